// Macro projects: the bytes in DWG records by version and filer kind, sizes the record cannot
// hold, the bytes a later file keeps in its own section through the file's controller, and the
// DXF record of the versions that have one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kit/db/core/filers/filer_controller.h"

#include "kit/db/core/object/core_messages.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/objects/vba_project.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// The controller of a 2004 file whose macro project section holds section's bytes (after its
// head); it refuses a count the section cannot give, as the file loaders do.
class SectionController : public QvDbFilerController {
 public:
  explicit SectionController(std::vector<std::uint8_t> bytes) : section(std::move(bytes)) {}
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return kR2004;
  }
  void readMacroProjectData(std::uint32_t count, std::uint8_t* out) override {
    ++asked;
    if (count > section.size()) qvRaise(eQvDwgFileNeedsRecovery);
    std::copy_n(section.begin(), count, out);
  }
  std::vector<std::uint8_t> section;
  int asked = 0;
};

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

// A 2004 file's record gives the count; the bytes come from the file's section, which is not
// asked for a project without bytes; a section holding fewer bytes, or a file filer without
// its file, refuses the record.
TEST_F(VbaProjectTest, LaterFilesTakeTheBytesFromTheirOwnSection) {
  const std::vector<std::uint8_t> bytes = {0xD0, 0xCF, 0x11, 0xE0, 0xA1};
  struct Case {
    std::vector<std::uint8_t> written;
    std::vector<std::uint8_t> section;
    bool controller;
    QvResultCode code;
    int asked;
  };
  const Case cases[] = {{bytes, bytes, true, eQvOk, 1},
                        {{}, {}, true, eQvOk, 0},
                        {bytes, {0xD0, 0xCF}, true, eQvDwgFileNeedsRecovery, 1},
                        {bytes, bytes, false, eQvObjectImproperlyRead, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written.size() * 10 + c.section.size());
    KindedCopyFiler filer(kQvFileFiler, kR2004);
    ASSERT_EQ(project(c.written)->writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    QvStaticRxObject<SectionController> controller(c.section);
    if (c.controller) filer.setController(&controller);
    QvDbVbaProjectPtr read = add<QvDbVbaProject>();
    EXPECT_EQ(qvCodeThrownBy([&] { read->readDwgFields(&filer); }), c.code);
    EXPECT_EQ(controller.asked, c.asked);
    if (c.code == eQvOk) {
      EXPECT_EQ(bytesOf(*read), c.written);
    }
  }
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
