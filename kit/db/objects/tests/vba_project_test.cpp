// Macro projects: the bytes in DWG records by version and filer kind, sizes the record cannot
// hold, and the DXF record of the versions that have one.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/objects/vba_project.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class VbaProjectTest : public ObjectTest {
 protected:
  QvDbVbaProjectPtr project(std::vector<std::uint8_t> bytes) {
    QvDbVbaProjectPtr made = add<QvDbVbaProject>();
    QvArray<std::uint8_t> data;
    for (std::uint8_t byte : bytes) data.append(byte);
    made->setProjectData(data);
    return made;
  }
  static std::vector<std::uint8_t> bytesOf(const QvDbVbaProject& made) {
    QvArray<std::uint8_t> data;
    made.projectData(data);
    return std::vector<std::uint8_t>(data.begin(), data.end());
  }
  // A project read from a record holding the common part, size and then the given bytes.
  QvResultCode readRecord(std::int32_t size, const std::vector<std::uint8_t>& bytes) {
    KindedCopyFiler filer(kQvFileFiler, kR2000);
    EXPECT_EQ(project({})->QvDbObject::writeDwgFields(&filer), 0u);
    filer.writeInt32(size);
    if (!bytes.empty()) filer.writeBytes(bytes.data(), std::uint32_t(bytes.size()));
    filer.seek(0, 0);
    return qvCodeThrownBy([&] { add<QvDbVbaProject>()->readDwgFields(&filer); });
  }
};

TEST_F(VbaProjectTest, RecordsHoldTheBytesUpToR2000AndOnlyTheirCountInLaterFiles) {
  const std::vector<std::uint8_t> bytes = {0xD0, 0xCF, 0x00, 0x11};
  QvDbVbaProjectPtr made = project(bytes);
  for (int kind : {kQvFileFiler, kQvCopyFiler}) {
    SCOPED_TRACE(kind);
    KindedCopyFiler filer(kind, kR2000);
    ASSERT_EQ(made->writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    QvDbVbaProjectPtr copy = add<QvDbVbaProject>();
    ASSERT_EQ(copy->readDwgFields(&filer), 0u);
    EXPECT_EQ(bytesOf(*copy), bytes);
  }
  KindedCopyFiler later(kQvFileFiler, kR2004);
  ASSERT_EQ(made->writeDwgFields(&later), 0u);
  KindedCopyFiler countOnly(kQvFileFiler, kR2004);
  ASSERT_EQ(made->QvDbObject::writeDwgFields(&countOnly), 0u);
  countOnly.writeInt32(4);
  EXPECT_EQ(later.tell(), countOnly.tell());
}

TEST_F(VbaProjectTest, SizesTheRecordCannotHoldAreRefused) {
  EXPECT_EQ(readRecord(0, {}), eQvOk);
  EXPECT_EQ(readRecord(3, {1, 2, 3}), eQvOk);
  EXPECT_EQ(readRecord(-1, {}), eQvObjectImproperlyRead);
  EXPECT_EQ(readRecord(0x7FFFFFFF, {1, 2}), eQvObjectImproperlyRead);
}

TEST_F(VbaProjectTest, DxfRecordsFromR2000OnTakeTheBytesOfTheirChunks) {
  QvDbVbaProjectPtr made = project({7, 8, 9});
  EXPECT_TRUE(dxfItems(*made, kR14).empty());
  std::vector<RecordedItem> items = dxfItems(*made, kR2000);
  EXPECT_EQ(ownCodes(items), (std::vector<int>{90, 310}));
  for (RecordedItem& item : items)
    if (item.code == 90) item.integer = 99;
  EXPECT_EQ(bytesOf(*dxfObject<QvDbVbaProject>(items)), (std::vector<std::uint8_t>{7, 8, 9}));
  EXPECT_TRUE(bytesOf(*dxfObject<QvDbVbaProject>({})).empty());
}

}  // namespace
