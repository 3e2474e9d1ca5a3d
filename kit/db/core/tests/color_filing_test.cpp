/*
 * Writes colours into in-memory DWG and DXF filers and reads them back, checking which parts of a
 * colour survive each file version. Small helpers build the colours and the packed 32-bit word,
 * and writeNamedRecord lays out a raw 2004 record that the colour's own writer would not produce.
 * DWG tests write, seek to the start, then read; DXF tests queue groups and count what the reader
 * leaves. The last tests send bad palette indexes through the DXF repair and compare the audit
 * lines or warnings that come out.
 */
#include <gtest/gtest.h>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/color.h"
#include "kit/db/core/tests/color_test_support.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/message_table.h"
#include "kit/rx/tests/kit_test_support.h"

namespace colour_filing_tests {

// The method sits in the top byte and the low 24 bits hold an index or an RGB value, so word(195,
// 5) is 0xC3000005.
std::uint32_t word(int method, std::uint32_t low = 0) { return std::uint32_t(method) << 24 | low; }

QvCmColor withMethod(int method) { return QvCmColor(method); }

QvCmColor indexed(int index) { return qvTestIndexedColor(index); }

QvCmColor named(const char16_t* colorName, const char16_t* bookName) {
  return qvTestGreenColor(colorName, bookName);
}

// What remains of a colour when only its palette index was filed. Method 196 reports index 7, for
// example, and therefore comes back as the plain index colour 7.
QvCmColor fromIndexOf(const QvCmColor& color) { return indexed(color.colorIndex()); }

// A 2004 colour record of colourWord flagging both names, "Leaf" of the book "GREENS", the
// filer put back at its start.
void writeNamedRecord(QvDbDwgFiler& filer, std::uint32_t colourWord) {
  // The reader takes these fields in exactly this order: a 16-bit index, the word, the flag byte,
  // then the names that the flags announce.
  filer.writeInt16(0);
  filer.writeInt32(std::int32_t(colourWord));
  // Both low bits are set, so two strings have to follow, the colour name before the book name.
  filer.writeUInt8(3);
  filer.writeString(u"Leaf");
  filer.writeString(u"GREENS");
  filer.seek(0, kQvSeekFromStart);
}

struct RoundTrip {
  const char* what;
  QvCmColor color;
};

// True colour appears with and without names because the two take different paths: names add
// strings in DWG and one more group in DXF.
RoundTrip everyMethod[] = {
    {"by layer", withMethod(192)},    {"by block", withMethod(193)},
    {"true colour", named(u"", u"")}, {"index 5", indexed(5)},
    {"method 196", withMethod(196)},  {"method 197", withMethod(197)},
    {"none", withMethod(200)},        {"named true colour", named(u"Leaf", u"GREENS")},
};

TEST(ColorFiling, EveryMethodSurvivesTheDwgFormsOfVersions23And25) {
  for (const RoundTrip& c : everyMethod) {
    SCOPED_TRACE(c.what);
    for (int version : {kQvDwgVersionR2000, kQvDwgVersionR2004}) {
      VersionedCopyFiler filer(version);
      c.color.writeDwg(&filer);
      filer.seek(0, kQvSeekFromStart);
      QvCmColor back;
      back.readDwg(&filer);
      // Reading must end exactly where writing ended. A field too many or too few would shift
      // whatever follows the colour in a real record.
      EXPECT_EQ(filer.tell(), filer.length());
      // Up to 23 only the index travels; after it the word and a true colour's names.
      if (version == kQvDwgVersionR2000)
        EXPECT_TRUE(back == fromIndexOf(c.color)) << std::hex << back.entityColor();
      else
        EXPECT_TRUE(back == c.color) << std::hex << back.entityColor();
    }
  }
}

TEST(ColorFiling, EveryMethodSurvivesTheDxfGroups) {
  for (const RoundTrip& c : everyMethod) {
    SCOPED_TRACE(c.what);
    for (int version : {kQvDwgVersionR2000, kQvDwgVersionR2004}) {
      RecordingDxfFiler filer;
      filer.version = version;
      c.color.writeDxf(&filer, 1);
      // Gives the reader something to stop at; the check on itemsLeft fails if it swallows this
      // group.
      filer.writeInt16(0, 0);  // the next record
      // The offset of 1 moves group 62 to 63. A full colour adds the true colour group and, when
      // named, one group for both names, so with the closing 0 group there are 3 or 4 items; an
      // index alone gives 2.
      const bool full = version > kQvDwgVersionR2000 && c.color.isByColor();
      EXPECT_EQ(filer.items[0].code, 63);
      EXPECT_EQ(filer.items[0].integer, c.color.colorIndex());
      EXPECT_EQ(filer.items.size(), full ? (c.color.colorName().isEmpty() ? 3u : 4u) : 2u);
      QvCmColor back;
      back.readDxf(&filer, 1);
      // In DXF only a true colour past version 23 comes back whole. The other methods are rebuilt
      // from their index even in the newer version, unlike in the DWG form above.
      EXPECT_TRUE(back == (full ? c.color : fromIndexOf(c.color)));
      EXPECT_EQ(filer.itemsLeft(), 1u);  // the next record stays
    }
  }
}

TEST(ColorFiling, The2004FormOfAnIndexColourIsIndexZeroTheWordAndNoFlags) {
  CopyFiler filer;
  indexed(5).writeDwgR18(&filer);
  filer.seek(0, kQvSeekFromStart);
  EXPECT_EQ(filer.readInt16(), 0);
  EXPECT_EQ(std::uint32_t(filer.readInt32()), word(195, 5));
  EXPECT_EQ(filer.readUInt8(), 0);
  EXPECT_EQ(filer.tell(), filer.length());
}

TEST(ColorFiling, AnUncheckedIndexFromA2004FileReadsAsBlack) {
  // The 2004 form stores the word as it comes; an index past the palette must not wrap
  // round to another palette entry (257 would read as red) or read outside the table.
  for (std::uint32_t index : {257u, 300u, 0xFFFFu}) {
    CopyFiler filer;
    filer.writeInt16(0);
    filer.writeInt32(std::int32_t(word(195, index)));
    filer.writeUInt8(0);
    filer.seek(0, kQvSeekFromStart);
    QvCmColor color;
    color.readDwgR18(&filer);
    // The word keeps the bad index unchanged; only the RGB view answers black.
    EXPECT_EQ(color.entityColor(), word(195, index));
    EXPECT_EQ((QvRgb{color.red(), color.green(), color.blue()}), (QvRgb{0, 0, 0})) << index;
  }
}

TEST(ColorFiling, NamesFlaggedOnAColourOtherThanATrueColourAreReadPastAndDropped) {
  // No writer flags names for these methods; keeping them would give a colour that changes
  // when written and read again. The true colour keeps its names.
  for (std::uint32_t colourWord : {word(195, 4), word(0, 0x300004), word(194, 0x102030)}) {
    // Bytes are written by hand here, since the colour's own writer would leave the names out for
    // two of these words.
    CopyFiler filer;
    writeNamedRecord(filer, colourWord);
    QvCmColor color;
    color.readDwgR18(&filer);
    EXPECT_EQ(filer.tell(), filer.length()) << std::hex << colourWord;
    // The shift leaves only the method byte: 0xC2102030 >> 24 is 194.
    const bool trueColour = colourWord >> 24 == 194;
    EXPECT_EQ(color.colorName() == u"Leaf", trueColour) << std::hex << colourWord;
    EXPECT_EQ(color.bookName() == u"GREENS", trueColour) << std::hex << colourWord;
    // A second trip through the 2004 form must change nothing, which would fail if a dropped name
    // were still held after the first read.
    CopyFiler again;
    color.writeDwgR18(&again);
    again.seek(0, kQvSeekFromStart);
    QvCmColor back;
    back.readDwgR18(&again);
    EXPECT_TRUE(back == color) << std::hex << colourWord;
  }
}

// A colour read from the 2004 form holds its word as stored; assigning it passes the word
// through the copy rule (stray bits dropped, an index or method outside the rule refused with
// the target left as it was) and takes its names.
TEST(ColorFiling, AssigningAColourReadFromA2004FileAppliesTheCopyRule) {
  struct Case {
    std::uint32_t stored;
    std::uint32_t assigned;  // 0: refused
  } cases[] = {
      {word(195, 0x120005), word(195, 5)},     {word(192, 0x1234), word(192)},
      {word(196, 0xAB0007), word(196, 7)},     {word(194, 0x223344), word(194, 0x223344)},
      {word(193, 0x10), word(193)},            {word(197, 3), word(195, 7)},
      {word(195, 300), 0},                     {word(199, 1), 0},
  };
  for (const Case& c : cases) {
    CopyFiler filer;
    writeNamedRecord(filer, c.stored);
    QvCmColor read;
    read.readDwgR18(&filer);
    // The target starts with names of its own, so a refused assignment that had already cleared or
    // replaced them would show in the comparison with before.
    QvCmColor target = named(u"Moss", u"BOOK");
    const QvCmColor before = target;
    if (c.assigned == 0) {
      EXPECT_EQ(qvCodeThrownBy([&] { target = read; }), eQvInvalidInput) << std::hex << c.stored;
      EXPECT_TRUE(target == before) << std::hex << c.stored;
      continue;
    }
    target = read;
    EXPECT_EQ(target.entityColor(), c.assigned) << std::hex << c.stored;
    // For methods other than true colour the reader has dropped the names, so here both sides are
    // empty and the target's "Moss" and "BOOK" must be gone.
    EXPECT_EQ(qvText(target.colorName()), qvText(read.colorName())) << std::hex << c.stored;
    EXPECT_EQ(qvText(target.bookName()), qvText(read.bookName())) << std::hex << c.stored;
  }
}

TEST(ColorFiling, AnIndexGroupFollowedByATrueColourGivesTheTrueColour) {
  RecordingDxfFiler filer;
  filer.writeInt16(62, 5);
  filer.writeInt32(420, 0x00FF00);
  // A subclass marker ends the colour's groups and has to stay unread for the next reader.
  filer.writeString(100, u"AcDbNext");
  QvCmColor color = named(u"old", u"book");
  color.readDxf(&filer);
  EXPECT_EQ(color.entityColor(), word(194, 0x00FF00));
  EXPECT_EQ((QvRgb{color.red(), color.green(), color.blue()}), (QvRgb{0, 255, 0}));
  EXPECT_EQ(qvText(color.colorName()), u"old");  // at the subclass end the names stay
  EXPECT_EQ(filer.itemsLeft(), 1u);

  RecordingDxfFiler only420;  // group 62 is optional; top bits of 420 cannot change the method
  only420.writeInt32(420, 0x01102030);
  only420.writeInt16(70, 1);
  QvCmColor other = named(u"old", u"book");
  other.readDxf(&only420);
  EXPECT_EQ(other.entityColor(), word(194, 0x102030));
  EXPECT_TRUE(other.colorName().isEmpty());  // no 430 before other groups: the names go
  EXPECT_TRUE(other.bookName().isEmpty());
  EXPECT_EQ(only420.itemsLeft(), 1u);
}

// Keeps the four texts of each report in the order name, value, validation, default, so a test can
// compare a whole line at once.
class RecordingAudit : public QvAuditInfo {
 public:
  void printError(const QvString& name, const QvString& value, const QvString& validation,
                  const QvString& defaultValue) override {
    lines.push_back({qvText(name), qvText(value), qvText(validation), qvText(defaultValue)});
  }
  std::vector<std::vector<std::u16string>> lines;
};

TEST(ColorFiling, AnIndexOutsideTheFileRangeIsReportedAndBecomesByLayer) {
  QvStaticRxObject<RecordingServices> services;
  TestController controller;
  controller.services = &services;
  RecordingAudit audit;

  // The same bad index is read twice. With an audit record the repair goes into its lines; without
  // one it becomes a warning of the host services, so each side ends with a single entry.
  for (bool audited : {true, false}) {
    controller.setAuditRecord(audited ? &audit : nullptr);
    RecordingDxfFiler filer;
    filer.setController(&controller);
    filer.writeInt16(62, 300);
    QvCmColor color = indexed(5);
    color.readDxf(&filer);
    // The colour started as index 5, so by layer can only come from the repair and not from a
    // value left in place.
    EXPECT_TRUE(color.isByLayer());
    EXPECT_EQ(color.entityColor(), word(192));
  }
  ASSERT_EQ(audit.lines.size(), 1u);
  EXPECT_EQ(audit.lines[0], (std::vector<std::u16string>{u"", u"Color index 300",
                                                          u"Not 1..255, ByBlock, or ByLayer",
                                                          u"Set to 256"}));
  EXPECT_EQ(audit.errorsFoundCount(), 1);
  EXPECT_EQ(audit.errorsFixedCount(), 1);
  EXPECT_EQ(services.warnings, std::vector<std::u16string>{u"Color index 300"});

  // Indexes of the file range pass untouched, also without a filer.
  for (std::int16_t index : {0, 7, 256, 257}) {
    std::int16_t kept = index;
    qvColorFromDxfIndexGroup(kept, nullptr, nullptr);
    EXPECT_EQ(kept, index);
  }
  // Values below zero are repaired like those above the range, and the repair works with neither a
  // filer nor an object to report to.
  std::int16_t negative = -1;
  qvColorFromDxfIndexGroup(negative, nullptr, nullptr);
  EXPECT_EQ(negative, 256);
}

// Stands in for a loader in the middle of a file: it answers with the record being read, which
// names the culprit when the caller has no object to pass.
class RecordController : public TestControllerBase {
 public:
  QvDbObjectId record;
  QvDbObjectId currentRecordId() const override { return record; }
};

class ColorRepairNaming : public ObjectBaseTest {};

TEST_F(ColorRepairNaming, TheReportNamesTheObjectGivenOrTheRecordTheLoaderReads) {
  QvStaticRxObject<RecordingServices> services;
  QvStaticRxObject<RecordController> controller;
  controller.services = &services;
  RecordingAudit audit;
  controller.setAuditRecord(&audit);
  RecordingDxfFiler filer;
  filer.setController(&controller);

  // The two handles differ so that the report shows which source was used: 2A for the object
  // passed in, 1F0 for the controller's record.
  const QvDbObjectId given = addClosed("given", 0x2A);
  controller.record = addClosed("read", 0x1F0);
  std::int16_t index = 999;
  {
    QvDbObjectPtr object = given.openObject(kQvDbForRead);
    qvColorFromDxfIndexGroup(index, &filer, object.get());
  }
  EXPECT_EQ(index, 256);
  index = -5;
  qvColorFromDxfIndexGroup(index, &filer, nullptr);
  // From here the repair has no audit to write to, so index 258 must turn up among the warnings,
  // with the object's name in front, and the audit must stay at two lines.
  controller.setAuditRecord(nullptr);
  index = 258;
  qvColorFromDxfIndexGroup(index, &filer, nullptr);

  ASSERT_EQ(audit.lines.size(), 2u);
  EXPECT_EQ(audit.lines[0][0], u"LoggedObject(2A)");
  EXPECT_EQ(audit.lines[1][0], u"LoggedObject(1F0)");
  EXPECT_EQ(audit.lines[1][1], u"Color index -5");
  EXPECT_EQ(services.warnings, std::vector<std::u16string>{u"LoggedObject(1F0): Color index 258"});
  EXPECT_EQ(qvText(qvAuditObjectText(nullptr)), u"Null");
  EXPECT_EQ(qvText(qvAuditIdText(QvDbObjectId())), u"(0)");
}

}  // namespace colour_filing_tests
