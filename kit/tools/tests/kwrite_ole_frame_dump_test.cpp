// OLE2 frames built through the API, one in model space and one in paper space whose record
// claims model space, are saved as R2000 and as R14 and re-saved by the kit as R2000: the toolkit's check passes
// both files, hctdump prints the same OLE2FRAME records for both and kitdump the same as
// hctdump, and every OLE data record comes back byte for byte but the model-space flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/render/ole_frame.h"
#include "kit/db/render/tests/ole_test_bytes.h"
#include "kit/rx/memory_stream.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_scratch.h"

namespace {

using Bytes = OleBytes;

// An OLE data record whose corners start at x, whose model-space flag is 1, holding dataSize
// bytes.
Bytes recordAt(double x, std::size_t dataSize) {
  Bytes data(dataSize);
  for (std::size_t i = 0; i < dataSize; ++i) data[i] = std::uint8_t(i * 13 + 1);
  return oleRecord({QvGePoint3d(x, 5, 0), QvGePoint3d(x + 8, 5, 0), QvGePoint3d(x + 8, 1, 0), QvGePoint3d(x, 1, 0)}, 1,
                   1, data);
}

Bytes recordOf(QvDbDatabase& database, QvDbHandle handle) {
  QvDbOle2FramePtr frame(database.idFromHandle(handle).safeOpenObject(kQvDbForRead));
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  frame->ole2FrameImpl()->saveItem(stream.get());
  return oleBytesWritten(stream.get());
}

}  // namespace

class KwriteOleFrameTest : public KwriteTest {
 protected:
  // A frame holding record appended to space; its handle.
  QvDbHandle appendFrame(QvDbObjectId space, const Bytes& record) {
    QvDbOle2FramePtr frame = QvDbOle2Frame::newInstance();
    frame->ole2FrameImpl()->loadItem(oleStreamOf(record).get());
    frame->ole2FrameImpl()->r2000Value = 3;
    frame->ole2FrameImpl()->flag73 = 0;
    QvDbBlockTableRecordPtr block(space.openObject(kQvDbForWrite));
    return block->appendEntity(frame.get()).handle();
  }
};

TEST_F(KwriteOleFrameTest, OleFramesComeBackByteForByteButTheModelSpaceFlag) {
  kwriteBuild();
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  const QvDbHandle handles[] = {appendFrame(impl.modelSpaceIdCache, recordAt(0, 300)),
                                appendFrame(impl.fileValues.paperSpaceId, recordAt(20, 5))};
  const bool inModelSpace[] = {true, false};
  std::vector<Bytes> records;
  for (std::size_t i = 0; i < 2; ++i) {
    records.push_back(recordOf(*database_, handles[i]));
    EXPECT_EQ(records[i][kOleFlagAt], inModelSpace[i] ? 1 : 0) << "the flag follows the owner";
  }

  // The R2000 original keeps the frames' R2000 value 3 and flag 73 0; the R14 original's records
  // have neither, and re-saved as R2000 they carry 0 and 1.
  for (const int version : {23, 21}) {
    SCOPED_TRACE(version);
    const std::string originalName = "kwrite_ole_original_" + std::to_string(version) + ".dwg";
    const std::string copyName = "kwrite_ole_copy_" + std::to_string(version) + ".dwg";
    const Bytes original = kwriteBytes(*database_, version);
    std::string check;
    ASSERT_EQ(kwriteToolkitCheck(original, originalName, &check), 0) << check;
    Bytes copy = original;
    QvDbDatabasePtr read = loaderRead(copy, false);
    const Bytes resaved = kwriteBytes(*read, 23);
    ASSERT_EQ(kwriteToolkitCheck(resaved, copyName, &check), 0) << check;
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(recordOf(*read, handles[i]), records[i]) << i;
    Bytes again = resaved;
    QvDbDatabasePtr reread = loaderRead(again, false);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(recordOf(*reread, handles[i]), records[i]) << i;
      QvDbOle2FramePtr frame(reread->idFromHandle(handles[i]).safeOpenObject(kQvDbForRead));
      EXPECT_EQ(frame->ole2FrameImpl()->r2000Value, version == 23 ? 3 : 0);
      EXPECT_EQ(frame->ole2FrameImpl()->flag73, version == 23 ? 0 : 1);
    }

    std::string originalDump, copyDump;
    ASSERT_EQ(kwriteRunHctdump(testScratchPath(originalName), &originalDump), 0);
    ASSERT_EQ(kwriteRunHctdump(testScratchPath(copyName), &copyDump), 0);
    const std::vector<std::string> frames = kwriteRecords(originalDump, "ENTITY OLE2FRAME ");
    ASSERT_EQ(frames.size(), 2u) << originalDump;
    EXPECT_NE(frames[0].find(" 10 0.000000000 5.000000000 "), std::string::npos) << frames[0];
    EXPECT_NE(frames[0].find(" 11 8.000000000 1.000000000 "), std::string::npos) << frames[0];
    EXPECT_EQ(kwriteRecords(copyDump, "ENTITY OLE2FRAME "), frames);
    const KittoolRun kit = kittoolRun("kitdump", testScratchPath(originalName), false);
    ASSERT_EQ(kit.status, 0);
    EXPECT_EQ(kwriteRecords(kit.out, "ENTITY OLE2FRAME "), frames);
  }
}
