// The linetype record: its cached pattern length, its element getters, its audit and its DWG,
// DXF and R12 DXF forms, with the text area of the file forms and the damage a reader meets;
// the linetype table's ByBlock and ByLayer slots.
#include "kit/db/symtab/linetype_table_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/symtab/symbol_lookups.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/gi/linetype_traits.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/db/symtab/tests/symtab_audit_log.h"
#include "kit/db/symtab/tests/symtab_classes.h"
#include "kit/db/symtab/tests/tstyle_dwg_round_trip.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

// Types 1, 2 and 4 are bits: absolute rotation, text and shape. A plain dash, type 0, keeps the
// default scale, rotation and offset, while the others get values that a lost field would not
// match.
QvLinetypeDash ltypeDash(double length, std::int16_t type = 0, std::int16_t number = 0,
                         const char16_t* text = u"") {
  QvLinetypeDash dash;
  dash.dashLength = length;
  dash.elementType = type;
  dash.shapeNumber = number;
  dash.text = text;
  if (type != 0) {
    dash.shapeScale = 0.1;
    dash.rotation = 0.5;
    dash.offset = {0.25, -0.125};
  }
  return dash;
}

std::string ltypeNarrow(const QvString& text) {
  std::string narrow;
  // Each UTF-16 unit is cut to one char, so this suits the ASCII names and texts of these tests.
  for (int i = 0; i < text.length(); ++i) narrow.push_back(char(text.charAt(i)));
  return narrow;
}

}  // namespace

// Holds a database with resident linetype records and helpers that write one record and read it
// into another. The classes are registered before the database is made and unregistered after it
// is gone.
class LtypeRecord : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    symtabRegisterClasses();
    QvDbLinetypeTableRecord::registerClass();
    database_ = QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  }
  void TearDown() override {
    // The database and its records go while their classes are still registered.
    database_.release();
    QvDbLinetypeTableRecord::unregisterClass();
    symtabUnregisterClasses();
    KitRunTime::TearDown();
  }
  // A resident record named name holding dashes, its pattern length left to recompute.
  QvDbLinetypeTableRecordPtr ltypeRecord(std::vector<QvLinetypeDash> dashes,
                                         const char16_t* name = u"DASHED") {
    QvDbLinetypeTableRecordPtr made = QvDbLinetypeTableRecord::newInstance();
    database_->addObject(made.get());
    qvAssignRecordName(made.get(), name);
    // The elements are put straight into the implementation, which leaves the cached length
    // untouched. It is marked as not valid so that the next patternLength sums the new elements.
    made->linetypeImpl()->dashes = std::move(dashes);
    made->linetypeImpl()->invalidatePatternLength();
    return made;
  }
  QvDbLinetypeTableRecordPtr ltypeRead(QvDbDwgFiler& filer, const QvDbLinetypeTableRecord& source,
                                       QvResultCode expected = eQvOk) {
    // The expected code applies to the reading; the writing must succeed. The filer is left at the
    // place where the reader stopped, which callers use to find the end of the record.
    EXPECT_EQ(source.writeDwgFields(&filer), eQvOk);
    filer.seek(0, 0);
    // The copy starts without elements and with an empty name, so whatever is compared later came
    // through the filer.
    QvDbLinetypeTableRecordPtr copy = ltypeRecord({}, u"");
    EXPECT_EQ(copy->readDwgFields(&filer), expected);
    return copy;
  }
  // The three kinds of element: a dash, a shape and a text.
  QvDbLinetypeTableRecordPtr ltypeMixed() {
    // Type 4 | 1 is a shape with absolute rotation. The lengths 0.5, -0.2 and -0.1 count by their
    // size, which gives the pattern length 0.8 expected below.
    QvDbLinetypeTableRecordPtr made = ltypeRecord(
        {ltypeDash(0.5), ltypeDash(-0.2, 4 | 1, 132), ltypeDash(-0.1, 2, 0, u"GAS")});
    // The style is made once per test, so source and copies are compared with one id. A linetype
    // record serves as its target because just the id is compared.
    if (style_.isNull()) style_ = ltypeRecord({}, u"SHAPES")->objectId();
    made->linetypeImpl()->dashes[1].styleId = style_;
    made->setDescription(u"Gas line");
    return made;
  }
  void ltypeExpectMixed(const QvDbLinetypeTableRecord& copy) {
    // An ASSERT in this helper ends the helper and not the test, but it keeps the index checks
    // below from running past a short list.
    ASSERT_EQ(copy.numDashes(), 3);
    EXPECT_EQ(copy.dashLength(0), 0.5);
    EXPECT_EQ(copy.dashLength(2), -0.1);
    EXPECT_EQ(copy.shapeNumberAt(1), 132);
    EXPECT_TRUE(copy.shapeIsUcsOrientedAt(1));
    EXPECT_FALSE(copy.shapeIsUcsOrientedAt(2));
    EXPECT_EQ(copy.shapeStyleAt(1), style_);
    EXPECT_EQ(copy.shapeScaleAt(2), 0.1);
    EXPECT_EQ(copy.shapeRotationAt(2), 0.5);
    EXPECT_EQ(copy.shapeOffsetAt(2).y, -0.125);
    EXPECT_EQ(ltypeNarrow(copy.textAt(2)), "GAS");
    EXPECT_EQ(ltypeNarrow(copy.description()), "Gas line");
    // The length is a sum of 0.5, 0.2 and 0.1, hence the comparison with a tolerance.
    EXPECT_DOUBLE_EQ(copy.patternLength(), 0.8);
  }

  QvDbDatabasePtr database_;
  // Null until ltypeMixed first makes the style; ltypeExpectMixed compares with it, so the mixed
  // record has to be made before.
  QvDbObjectId style_;
};

TEST_F(LtypeRecord, PatternLengthIsRecomputedOnlyWhileNotValid) {
  QvDbLinetypeTableRecordPtr record = ltypeRecord({ltypeDash(0.5), ltypeDash(-0.25), ltypeDash(0.0)});
  EXPECT_EQ(record->patternLength(), 0.75);
  // Writing to an element directly does not mark the length as not valid, so the earlier sum of
  // 0.75 is still answered.
  record->linetypeImpl()->dashes[0].dashLength = 2.0;
  EXPECT_EQ(record->patternLength(), 0.75) << "the computed length is kept";

  // A stored length counts only when it is not (nearly) zero.
  record->linetypeImpl()->storePatternLength(1e-11);
  // 1e-11 counts as zero, so the length is summed again and now includes the changed element: 2.0
  // + 0.25 + 0.0 is 2.25.
  EXPECT_EQ(record->patternLength(), 2.25);
  record->linetypeImpl()->storePatternLength(3.0);
  // A stored length is taken as given and not compared with the elements, whose sum is still 2.25.
  EXPECT_EQ(record->patternLength(), 3.0);
}

TEST_F(LtypeRecord, ElementGettersCheckTheIndexAndHideTheNumberOfTexts) {
  QvDbLinetypeTableRecordPtr record =
      ltypeRecord({ltypeDash(0.5), ltypeDash(-0.2, 4, 7), ltypeDash(-0.1, 2, 9, u"T")});
  EXPECT_EQ(record->shapeNumberAt(1), 7);
  // The element holds 9 in its number field, but its type is text, so the getter answers 0.
  EXPECT_EQ(record->shapeNumberAt(2), 0) << "a text element has no shape";
  // 3 is one past the last element and -1 is below the first. Both are refused by a throw, not
  // answered with a default.
  for (int index : {3, -1}) {
    EXPECT_EQ(qvCodeThrownBy([&] { record->dashLength(index); }), eQvInvalidIndex) << index;
    EXPECT_EQ(qvCodeThrownBy([&] { record->textAt(index); }), eQvInvalidIndex) << index;
  }
}

TEST_F(LtypeRecord, DrawTraitsHandOverThePatternOrTheByLayerAndByBlockKind) {
  QvStaticRxObject<QvGiLinetypePatternTraits> traits;
  QvDbLinetypeTableRecordPtr mixed = ltypeMixed();
  // 0 means that a pattern was handed over; the ByLayer and ByBlock records below return their
  // kind instead.
  EXPECT_EQ(mixed->setDrawTraits(&traits), 0u);
  const QvGiLinetypePattern& pattern = traits.pattern;
  ASSERT_EQ(pattern.elements.size(), 3u);
  EXPECT_DOUBLE_EQ(pattern.cycleLength, 0.8);
  EXPECT_EQ(pattern.elements[0].length, 0.5);
  // The type bits 4 and 1 of the record arrive as the shape and absolute rotation flags of the
  // drawing element.
  EXPECT_EQ(pattern.elements[1].flags, QvGiLinetypeElement::kShape | QvGiLinetypeElement::kAbsoluteRotation);
  EXPECT_EQ(pattern.elements[1].shapeNumber, 132);
  EXPECT_EQ(pattern.elements[1].textStyle, style_.stub());
  EXPECT_EQ(pattern.elements[2].text, u"GAS");
  EXPECT_EQ(pattern.elements[2].offset.y, -0.125);
  // The slot records answer their kind whatever the case of their name, and write nothing.
  for (auto [name, kind] : {std::pair{u"ByLayer", kQvGiLinetypeByLayer},
                            std::pair{u"BYBLOCK", kQvGiLinetypeByBlock}}) {
    // The pattern of the previous call is cleared, so an empty list afterwards shows that nothing
    // was written, although the record has two dashes.
    traits.pattern = QvGiLinetypePattern{};
    EXPECT_EQ(ltypeRecord({ltypeDash(0.5), ltypeDash(-0.5)}, name)->setDrawTraits(&traits),
              std::uint32_t(kind));
    EXPECT_TRUE(traits.pattern.elements.empty());
  }
}

TEST_F(LtypeRecord, DwgRoundTripsKeepEveryElementKindAtEachVersion) {
  for (int version : {21, 23, 25, 27, 29}) {
    SCOPED_TRACE(version);
    // A file filer and an undo filer are both tried, since the form written may depend on the
    // filer's kind as well as on the version.
    KindedCopyFiler file(kQvFileFiler, version);
    ltypeExpectMixed(*ltypeRead(file, *ltypeMixed()));
    // The file's own streams (2007 and later with their text stream).
    QvDbLinetypeTableRecordPtr streamed = ltypeRecord({}, u"");
    ASSERT_EQ(tstyleDwgRoundTrip(version, *ltypeMixed(), *streamed, database_.get()), eQvOk);
    ltypeExpectMixed(*streamed);
  }
  KindedCopyFiler undo(kQvUndoFiler, 29);
  ltypeExpectMixed(*ltypeRead(undo, *ltypeMixed()));

  // The DWG count is one byte: a longer pattern (from DXF) is refused, not cut, before the
  // record base's part is written.
  KindedCopyFiler file(kQvFileFiler, 29);
  // 255 is the largest count one byte can hold; 256 would wrap round to 0.
  QvDbLinetypeTableRecordPtr tooLong = ltypeRecord(std::vector<QvLinetypeDash>(256, ltypeDash(0.5)));
  EXPECT_EQ(qvCodeThrownBy([&] { tooLong->writeDwgFields(&file); }), eQvInvalidInput);
  // Nothing at all was written, so the refusal leaves no half record behind in the filer.
  EXPECT_EQ(file.tell(), 0u);
}

TEST_F(LtypeRecord, FilesCarryTheTextAreaByVersion) {
  struct Case {
    int version;
    std::uint32_t areaSize;
    std::string area;  // its start
  };
  // The texts lie one after another, each closed by a zero: XY takes characters 0 to 2 and Z
  // starts at 3. Version 25 uses one byte for a character, version 27 two with the low byte first,
  // so Z is then at byte 6. The plain dash between them takes no room.
  for (const Case& c : {Case{25, 256, std::string("XY\0Z\0", 5)},
                        Case{27, 512, std::string("X\0Y\0\0\0Z\0\0\0", 10)}}) {
    SCOPED_TRACE(c.version);
    KindedCopyFiler withText(kQvFileFiler, c.version);
    QvDbLinetypeTableRecordPtr texts =
        ltypeRecord({ltypeDash(0.5, 2, 0, u"XY"), ltypeDash(-0.5), ltypeDash(0.5, 2, 0, u"Z")});
    QvDbLinetypeTableRecordPtr copy = ltypeRead(withText, *texts);
    EXPECT_EQ(ltypeNarrow(copy->textAt(0)), "XY");
    EXPECT_EQ(ltypeNarrow(copy->textAt(2)), "Z");
    // In the file the number field of a text element holds the position of its text, 3 for Z. The
    // reader must not leave that position behind as a shape number.
    EXPECT_EQ(copy->linetypeImpl()->dashes[2].shapeNumber, 0);

    // After the read the filer stands at the end of the record, and the text area is the last
    // thing in it, so its start is found by counting back.
    const std::uint64_t end = withText.tell();
    std::string area(c.areaSize, '?');
    withText.seek(std::int64_t(end - c.areaSize), 0);
    withText.readBytes(area.data(), c.areaSize);
    EXPECT_EQ(area.substr(0, c.area.size()), c.area);
    // The rest of the area is filled with zeros.
    EXPECT_EQ(area.find_first_not_of('\0', c.area.size()), std::string::npos);

    // Without a text element the wide area is left out; the narrow one is always there.
    KindedCopyFiler plain(kQvFileFiler, c.version);
    ltypeRead(plain, *ltypeRecord({ltypeDash(0.5), ltypeDash(-0.5), ltypeDash(0.5)}));
    // The elements are the same in number and length, so the difference in size is the area alone:
    // 512 bytes at version 27 and nothing at 25.
    EXPECT_EQ(end - plain.tell(), c.version > 25 ? 512u : 0u);
  }
}

TEST_F(LtypeRecord, TextsTooLongForTheAreaReadBackEmptyWithoutTakingAnother) {
  for (int version : {25, 27}) {
    SCOPED_TRACE(version);
    // 300 characters are more than the 256 that either area can hold, terminating zero not
    // counted.
    const QvString longText(u'L', 300);
    KindedCopyFiler file(kQvFileFiler, version);
    QvDbLinetypeTableRecordPtr copy = ltypeRead(
        file, *ltypeRecord({ltypeDash(1.0, 2, 0, longText.c_str()), ltypeDash(1.0, 2, 0, u"Z")}));
    // The text that does not fit reads back as empty and not as Z, which is stored after it and
    // must keep its own place.
    EXPECT_EQ(copy->textAt(0).length(), 0);
    EXPECT_EQ(ltypeNarrow(copy->textAt(1)), "Z");
  }
  // No text fits the wide area: it is still written, as the reader expects it.
  KindedCopyFiler file(kQvFileFiler, 27);
  QvDbLinetypeTableRecordPtr copy =
      ltypeRead(file, *ltypeRecord({ltypeDash(1.0, 2, 0, QvString(u'L', 300).c_str())}));
  EXPECT_EQ(copy->textAt(0).length(), 0);
  // Nothing is left over, so the reader took the area too. Had it been left out or not read, the
  // two sides would disagree on where the record ends.
  EXPECT_EQ(qvDwgUnitsLeft(&file), 0u);
}

// A linetype's DWG part written by hand after the record base's: count elements of which only
// the first is there, then whatever tail writes.
class LtypeDamage : public LtypeRecord {
 protected:
  template <class Tail>
  QvResultCode ltypeReadHandMade(KindedCopyFiler& filer, std::uint8_t count, Tail tail) {
    // An empty record provides the base part, so the bytes that follow are the first ones under
    // the test's control.
    QvDbLinetypeTableRecordPtr source = ltypeRecord({});
    source->QvDbSymbolTableRecord::writeDwgFields(&filer);
    // These are the fields before the elements in file order: description, pattern length, the
    // alignment letter and the count in one byte.
    filer.writeString(QvString());
    filer.writeDouble(1.0);
    filer.writeUInt8('A');
    filer.writeUInt8(count);
    tail(filer);
    filer.seek(0, 0);
    // The copy is kept in a member so that a test can look at it after the read was refused.
    read_ = ltypeRecord({}, u"");
    return qvCodeThrownBy([&] { return read_->readDwgFields(&filer); });
  }
  QvDbLinetypeTableRecordPtr read_;
};

TEST_F(LtypeDamage, CountsBeyondTheBytesLeftAreRefusedBeforeSizing) {
  KindedCopyFiler filer(kQvFileFiler, 25);
  // 250 elements are announced and no bytes follow. The count has to be checked against what is
  // left before the list is sized, hence the empty list below.
  EXPECT_EQ(ltypeReadHandMade(filer, 250, [](QvDbDwgFiler&) {}), eQvObjectImproperlyRead);
  EXPECT_EQ(read_->linetypeImpl()->dashes.size(), 0u);
}

TEST_F(LtypeDamage, TextAreaPositionsAndEndingsAreBounded) {
  struct Case {
    int version;
    std::int16_t position;
    std::size_t expected;  // characters read
  };
  // From position p the reader gets 256 - p characters: 250 leaves 6 and 255 leaves 1. At 256 or
  // at a negative position the text is empty. At version 27 the position counts characters and not
  // bytes.
  for (const Case& c : {Case{25, 0, 256}, Case{25, 250, 6}, Case{25, 256, 0}, Case{25, -3, 0},
                        Case{27, 0, 256}, Case{27, 255, 1}, Case{27, 256, 0}}) {
    SCOPED_TRACE(std::to_string(c.version) + " at " + std::to_string(c.position));
    KindedCopyFiler filer(kQvFileFiler, c.version);
    const QvResultCode code = ltypeReadHandMade(filer, 1, [&](QvDbDwgFiler& f) {
      f.writeDouble(1.0);
      // For a text element the position takes the place of the shape number. The order here is
      // length, position, offset, scale, rotation, type and style, and it must match the reader's.
      f.writeInt16(c.position);
      f.writeVector2d({});
      f.writeDouble(1.0);
      f.writeDouble(0.0);
      f.writeInt16(QvLinetypeDash::kText);
      f.writeHardPointer(QvDbObjectId());
      // With no zero in the area, the end of the area is what stops the reader.
      const std::string full(c.version > 25 ? 512 : 256, 'T');  // no terminating zero
      f.writeBytes(full.data(), std::uint32_t(full.size()));
    });
    ASSERT_EQ(code, eQvOk);
    EXPECT_EQ(read_->textAt(0).length(), int(c.expected));
  }
}

// The DXF items after the common part of the record (from its description on).
std::vector<int> ltypeCodesFromDescription(const RecordingDxfFilerBase& filer) {
  std::vector<int> codes;
  bool started = false;
  for (const RecordedItem& item : filer.items) {
    // Once group 3 has been met the flag stays set, so the later groups are taken whatever their
    // code.
    started = started || item.code == 3;
    if (started) codes.push_back(item.code);
  }
  return codes;
}

TEST_F(LtypeRecord, DxfWritesShapeAndTextGroupsOnlyForTheirElements) {
  MarkerDxfFiler filer;
  ltypeRecord({ltypeDash(0.5), ltypeDash(0.0, 2, 9, u"T")})->writeDxfFields(&filer);
  // The plain dash writes just 49 and 74. The text element adds 75 and the style, scale, rotation
  // and offset groups, with its text in 9 at the end.
  EXPECT_EQ(ltypeCodesFromDescription(filer),
            (std::vector<int>{3, 72, 73, 40, 49, 74, 49, 74, 75, 340, 46, 50, 44, 45, 9}));
  // Counted from the end, the text element's groups are 9, 45, 44, 50, 46, 340 and then 75 in
  // seventh place. The 9 given as its shape number is not written.
  EXPECT_EQ(filer.items[filer.items.size() - 7].integer, 0) << "75 is 0 for a text element";

  MarkerDxfFiler r12;
  ltypeRecord({ltypeDash(0.5), ltypeDash(0.0, 2, 9, u"T")})->writeDxfR12Fields(&r12);
  // R12 keeps the two lengths and drops what makes the second element a text.
  EXPECT_EQ(ltypeCodesFromDescription(r12), (std::vector<int>{3, 72, 73, 40, 49, 49}));
}

TEST_F(LtypeRecord, DxfRoundTripKeepsEveryElementKind) {
  MarkerDxfFiler filer;
  ASSERT_EQ(ltypeMixed()->writeDxfFields(&filer), eQvOk);
  // The copy starts with an empty name, so the DASHED expected below was read from the items.
  QvDbLinetypeTableRecordPtr copy = ltypeRecord({}, u"");
  ASSERT_EQ(copy->readDxfFields(&filer), eQvOk);
  EXPECT_EQ(ltypeNarrow(copy->recordName()), "DASHED");
  ltypeExpectMixed(*copy);
}

TEST_F(LtypeRecord, DxfElementsBeyondTheAnnouncedCountAreInvalidIndexes) {
  MarkerDxfFiler filer;
  ltypeRecord({ltypeDash(0.5), ltypeDash(-0.5)})->writeDxfFields(&filer);
  RecordedItem third;
  third.code = 49;
  third.real = 0.25;
  // Group 73 announced two elements, so a third 49 would be element 2 of a list that holds 0 and
  // 1. The reader refuses it instead of growing the list.
  filer.items.push_back(third);
  EXPECT_EQ(qvCodeThrownBy([&] { ltypeRecord({}, u"")->readDxfFields(&filer); }), eQvInvalidIndex);
}

TEST_F(LtypeRecord, R12DashesReplaceTheStoredPatternLengthAndRespectTheCount) {
  auto items = [](int count) {
    MarkerDxfFiler filer;
    for (auto [code, value] : {std::pair{70, 0.0}, {73, double(count)}, {40, 1.0}, {49, 0.5},
                               {49, -0.25}}) {
      RecordedItem item;
      // The value is stored both as a real and as an integer, so the same loop serves the integer
      // groups 70 and 73 and the real groups 40 and 49.
      item.code = code;
      item.real = value;
      item.integer = std::int64_t(value);
      filer.items.push_back(item);
    }
    return filer;
  };
  MarkerDxfFiler two = items(2);
  QvDbLinetypeTableRecordPtr record = ltypeRecord({}, u"");
  ASSERT_EQ(record->readDxfR12Fields(&two), eQvOk);
  EXPECT_EQ(record->numDashes(), 2);
  // Group 40 said 1.0, but the length is taken from the dashes read: 0.5 + 0.25 is 0.75.
  EXPECT_EQ(record->patternLength(), 0.75);

  MarkerDxfFiler one = items(1);
  // One element is announced and two follow, so the second has no place and the read is refused.
  EXPECT_EQ(qvCodeThrownBy([&] { ltypeRecord({}, u"")->readDxfR12Fields(&one); }), eQvInvalidIndex);
}

namespace {

class LtypeAuditRecord : public QvDbAuditInfo {
 public:
  // The first argument, left unnamed here, is dropped; the value, the validation and the default
  // are joined into one line that a test can compare at once.
  void printError(const QvString&, const QvString& value, const QvString& validation,
                  const QvString& defaultValue) override {
    lines.push_back(ltypeNarrow(value) + " | " + ltypeNarrow(validation) + " | " +
                    ltypeNarrow(defaultValue));
  }
  std::vector<std::string> lines;
};

}  // namespace

TEST_F(LtypeRecord, AuditMendsSingleElementsUnknownTypesLengthsAndDescriptions) {
  // The standard names are set up for the audit and cleared again at the end of the test.
  qvAssignStandardNames();
  struct Case {
    std::vector<QvLinetypeDash> dashes;
    double storedLength;  // 0: left to recompute
    const char16_t* description;
    std::string line;
    std::size_t dashesAfter;
  };
  // Each case holds a single fault. A lone element is removed, which leaves a continuous line.
  // Type 8 has no text bit and becomes 0. A length of 2.0 without elements becomes 0. The tab and
  // the character 1 are taken out of the description, which leaves Dash.
  const std::vector<Case> cases = {
      {{ltypeDash(0.5)}, 0.0, u"", "Dash Count Less than 2 | Invalid | Continuous", 0},
      {{ltypeDash(0.5), ltypeDash(-0.5, 8, 3, u"T")}, 0.0, u"",
       "Bad complex linetype element type | Not <= 7 | Set to 0", 2},
      {{}, 2.0, u"", "Continuous pattern length is not zero | Not 0 | Set to 0", 0},
      {{ltypeDash(0.5), ltypeDash(-0.5)}, 0.0, u"Da\tsh\x01", "Description unprintable | Dash | ", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (bool fix : {false, true}) {
      // A new record is made for each pass, so the mending pass does not start from what the other
      // one left.
      QvDbLinetypeTableRecordPtr record = ltypeRecord(c.dashes);
      if (c.storedLength != 0.0) record->linetypeImpl()->storePatternLength(c.storedLength);
      // The description is stored directly in the implementation, so the audit meets the
      // characters as they are given.
      record->linetypeImpl()->description = c.description;
      LtypeAuditRecord audit;
      audit.setFixErrors(fix);
      record->linetypeImpl()->audit(record.get(), &audit);
      ASSERT_EQ(audit.lines.size(), 1u);
      // The wording is compared when mending; without it the pass checks the number of reports and
      // that none counts as mended.
      if (fix) {
        EXPECT_EQ(audit.lines[0], c.line);
      }
      EXPECT_EQ(audit.errorsFoundCount(), 1);
      EXPECT_EQ(audit.errorsFixedCount(), fix ? 1 : 0);
      if (!fix) continue;
      EXPECT_EQ(record->linetypeImpl()->dashes.size(), c.dashesAfter);
      if (c.dashesAfter == 0) {
        EXPECT_EQ(record->patternLength(), 0.0);
      }
      for (const QvLinetypeDash& dash : record->linetypeImpl()->dashes)
        EXPECT_EQ(dash.elementType & ~7, 0) << "an unknown element becomes a zero dot";
    }
  }
  // Files mark a text element's text with bit 3 besides the text bit; without the text bit it
  // is unknown.
  for (const auto& [type, findings] : {std::pair{10, 0u}, {11, 0u}, {8, 1u}, {12, 1u}}) {
    SCOPED_TRACE(type);
    // 10 is 8 + 2 and 11 is 8 + 2 + 1, both with the text bit and accepted. 8 alone and 12, which
    // is 8 + 4, lack it and give one finding.
    QvDbLinetypeTableRecordPtr marked = ltypeRecord({ltypeDash(0.5), ltypeDash(-0.5, type, 3, u"GAS")});
    LtypeAuditRecord audit;
    marked->linetypeImpl()->audit(marked.get(), &audit);
    EXPECT_EQ(audit.lines.size(), findings);
  }
  // The zero dot keeps nothing of the element it replaced.
  QvDbLinetypeTableRecordPtr record = ltypeRecord({ltypeDash(0.5), ltypeDash(-0.5, 9, 3, u"T")});
  LtypeAuditRecord audit;
  audit.setFixErrors(true);
  record->linetypeImpl()->audit(record.get(), &audit);
  EXPECT_EQ(record->dashLength(1), 0.0);
  EXPECT_EQ(record->textAt(1).length(), 0);
  qvClearStandardNames();
}

// Adds an open linetype table to the record fixture. Tests that need it closed release table_
// themselves.
class LtypeTable : public LtypeRecord {
 protected:
  void SetUp() override {
    LtypeRecord::SetUp();
    QvDbLinetypeTable::registerClass();
    table_ = QvDbLinetypeTable::newInstance().get();
    database_->addObject(table_.get());
  }
  void TearDown() override {
    // The table is closed before its class is unregistered, and the base fixture's database goes
    // after that.
    table_.release();
    QvDbLinetypeTable::unregisterClass();
    LtypeRecord::TearDown();
  }
  QvDbObjectId ltypeAdd(const char16_t* name) {
    QvDbLinetypeTableRecordPtr record = QvDbLinetypeTableRecord::newInstance();
    qvAssignRecordName(record.get(), name);
    return table_->addRecord(record.get());
  }
  QvDbLinetypeTableImpl& ltypeSlots() const {
    // The cast relies on table_ being a linetype table that is still open, so this may not be
    // called after table_ was released.
    return *static_cast<QvDbLinetypeTableImpl*>(table_->tableImpl());
  }
  QvSmartPtr<QvDbSymbolTable> table_;
};

// The name look-ups of the services answer as the table's own look-up, the slots too, whether
// the table is closed (found in place), open for read or open for write.
TEST_F(LtypeTable, TheServicesLookUpsAnswerAsTheTablesOwnOpenOrClosed) {
  const QvDbObjectId byLayer = ltypeAdd(u"ByLayer");
  const QvDbObjectId continuous = ltypeAdd(u"Continuous");
  const QvDbObjectId tableId = table_->objectId();
  table_.release();
  QvDbDatabaseImpl& impl = *database_->databaseImpl();
  // The linetype table is entered as both the application table and the layer table, so the two
  // general look-ups meet a table that keeps ByLayer in a slot outside its list.
  impl.regAppTableId = tableId;
  impl.layerTableId = tableId;
  QvDbSymbolLookupOps& lookups = *qvSymtabSymbolLookups();
  // The mode the table is held open in while looking up; -1: closed.
  for (int held : {-1, int(kQvDbForRead), int(kQvDbForWrite)}) {
    SCOPED_TRACE(held);
    // The pointer lives for the whole pass and so keeps the table open in the mode under test; for
    // -1 it is null and the table stays closed.
    const QvDbObjectPtr open = held < 0 ? QvDbObjectPtr() : tableId.safeOpenObject(QvDbOpenMode(held));
    for (const auto& [name, id] : {std::pair{u"bylayer", byLayer}, {u"CONTINUOUS", continuous}, {u"none", QvDbObjectId()}}) {
      EXPECT_EQ(lookups.regAppIdOfName(database_.get(), QvString(name)), id) << symtabNarrow(QvString(name));
      EXPECT_EQ(lookups.layerIdOfName(database_.get(), QvString(name)), id) << symtabNarrow(QvString(name));
    }
  }
  impl.regAppTableId = QvDbObjectId();
  impl.layerTableId = QvDbObjectId();
}

// The linetype table's cast answers as the C++ cast to a symbol table for the linetype table,
// another table, an object that is no table, and null; the look-ups by name go through it.
TEST_F(LtypeTable, TheLinetypeTableCastAnswersAsTheCppCast) {
  qvAssignStandardNames();
  const QvDbObjectId continuous = ltypeAdd(u"Continuous");
  const QvDbObjectId dashed = ltypeAdd(u"Dashed");
  QvDbTextStyleTable::registerClass();
  QvSmartPtr<QvDbSymbolTable> styles = QvDbTextStyleTable::newInstance().get();
  const QvDbLinetypeTableRecordPtr record = ltypeRecord({}, u"Apart");
  const struct {
    const char* what;
    QvDbObject* object;
  } cases[] = {{"the linetype table", table_.get()},
               {"a text style table", styles.get()},
               {"a linetype record", record.get()},
               {"null", nullptr}};
  for (const auto& [what, object] : cases)
    EXPECT_EQ(qvAsLinetypeTable(object), dynamic_cast<QvDbSymbolTable*>(object)) << what;
  // The text style table is let go before its class is unregistered.
  styles.release();
  QvDbTextStyleTable::unregisterClass();
  database_->databaseImpl()->linetypeTableId = table_->objectId();
  // The look-ups below have to open the table themselves, so it may not still be held open for
  // write.
  table_.release();  // closed
  EXPECT_EQ(qvContinuousLinetypeIdOf(database_.get()), continuous);
  EXPECT_EQ(qvLinetypeIdByName(database_.get(), u"DASHED"), dashed);
  EXPECT_TRUE(qvLinetypeIdByName(database_.get(), u"None").isNull());
  database_->databaseImpl()->linetypeTableId = QvDbObjectId();
  qvClearStandardNames();
}

TEST_F(LtypeTable, ByBlockAndByLayerLiveInSlotsFoundInAnyCase) {
  const QvDbObjectId byBlock = ltypeAdd(u"BYBLOCK");
  const QvDbObjectId byLayer = ltypeAdd(u"ByLayer");
  const QvDbObjectId continuous = ltypeAdd(u"Continuous");
  EXPECT_EQ(ltypeSlots().byBlockId, byBlock);
  EXPECT_EQ(ltypeSlots().byLayerId, byLayer);
  EXPECT_EQ(ltypeSlots().items().size(), 1u) << "the slots stay out of the ordinary list";
  // Adding a slot record also updates the database's own cached id, so the slot and the cache must
  // agree.
  EXPECT_EQ(database_->databaseImpl()->byLayerLinetypeIdCache, byLayer);
  EXPECT_EQ(database_->databaseImpl()->byBlockLinetypeIdCache, byBlock);
  EXPECT_EQ(table_->lookupRecordId(u"bylayer"), byLayer);
  EXPECT_EQ(table_->lookupRecordId(u"continuous"), continuous);
  EXPECT_TRUE(table_->hasRecordName(u"byBlock"));
  EXPECT_TRUE(table_->hasRecordId(byLayer));
  EXPECT_FALSE(table_->hasRecordId(QvDbObjectId()));
  EXPECT_EQ(table_->objectId(), byLayer.openObject(kQvDbForRead)->ownerId());

  // The check for duplicates covers the slots as well as the list and ignores case.
  EXPECT_EQ(qvCodeThrownBy([&] { ltypeAdd(u"byLayer"); }), eQvDuplicateRecordName);

  struct Case {
    QvDbObjectId id;
    std::int16_t index;
    const char* name;
  };
  // The slots answer with the fixed indices 32767 and 32766, far from the list positions that
  // start at 0. A null id is taken as ByLayer, so it has an index, but that index leads back to
  // the ByLayer record and the reverse check skips it.
  for (const Case& c : {Case{byLayer, 32767, "ByLayer"}, Case{QvDbObjectId(), 32767, "ByLayer"},
                        Case{byBlock, 32766, "ByBlock"}, Case{continuous, 0, "Continuous"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ltypeSlots().indexOfId(c.id), c.index);
    EXPECT_EQ(ltypeNarrow(ltypeSlots().nameAtIndex(c.index)), c.name);
    EXPECT_EQ(ltypeSlots().indexOfName(QvString(std::u16string(c.name, c.name + std::strlen(c.name)).c_str())),
              c.index);
    if (!c.id.isNull()) {
      EXPECT_EQ(ltypeSlots().idAtIndex(c.index), c.id);
    }
  }
}

TEST_F(LtypeTable, DwgCarriesBothSlotsAfterTheList) {
  const QvDbObjectId byBlock = ltypeAdd(u"ByBlock");
  const QvDbObjectId byLayer = ltypeAdd(u"ByLayer");
  ltypeAdd(u"Continuous");
  CopyFiler filer;
  ASSERT_EQ(table_->writeDwgFields(&filer), eQvOk);
  filer.seek(0, 0);
  QvSmartPtr<QvDbSymbolTable> copy = QvDbLinetypeTable::newInstance().get();
  // The copy is put into the same database, so the ids it reads are comparable with those of the
  // source table.
  database_->addObject(copy.get());
  ASSERT_EQ(copy->readDwgFields(&filer), eQvOk);
  const auto& slots = *static_cast<QvDbLinetypeTableImpl*>(copy->tableImpl());
  EXPECT_EQ(slots.byBlockId, byBlock);
  EXPECT_EQ(slots.byLayerId, byLayer);
  // Both slot records came back into their slots and not into the list, which holds Continuous
  // alone.
  EXPECT_EQ(slots.items().size(), 1u);
}

TEST_F(LtypeTable, DxfListsTheSlotsFirstButNotInR12) {
  for (int version : {kQvDwgVersionR12, kQvDwgVersionR2000}) {
    SCOPED_TRACE(version);
    // Each object goes once into a file: a new table of new records for each version.
    table_ = QvDbLinetypeTable::newInstance().get();
    const QvDbObjectId tableId = database_->addObject(table_.get());
    ltypeAdd(u"Continuous");
    // ByLayer is added before ByBlock, so the order expected below comes from the table and not
    // from the adding.
    ltypeAdd(u"ByLayer");
    ltypeAdd(u"ByBlock");
    table_.release();  // a file takes only closed objects
    table_ = QvSmartPtr<QvDbSymbolTable>(tableId.safeOpenObject(kQvDbForRead));
    MarkerDxfFiler filer;
    filer.version = version;
    ASSERT_EQ(table_->writeDxf(&filer), eQvOk);
    std::vector<std::string> names;
    // The table's own name, LTYPE, is also written under group 2 and is left out of the
    // comparison.
    for (const RecordedItem& item : filer.items)
      if (item.code == 2 && item.text != u"LTYPE") names.push_back(ltypeNarrow(item.text));
    const std::vector<std::string> expected =
        version == kQvDwgVersionR12 ? std::vector<std::string>{"Continuous"}
                                    : std::vector<std::string>{"ByBlock", "ByLayer", "Continuous"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(filer.items.back().text, u"ENDTAB");
  }
}

// The names of the ordinary records, then of the ByBlock and ByLayer slots.
std::vector<std::string> layrestLinetypeNames(const QvDbLinetypeTableImpl& table) {
  std::vector<std::string> names;
  for (QvDbObjectId id : table.items()) names.push_back(ltypeNarrow(qvRecordNameOfId(id)));
  // The bar marks where the list ends and the slots begin: the marked name is in the ByBlock slot
  // and the one after it in the ByLayer slot.
  names.push_back("|" + ltypeNarrow(qvRecordNameOfId(table.byBlockId)));
  names.push_back(ltypeNarrow(qvRecordNameOfId(table.byLayerId)));
  return names;
}

TEST_F(LtypeTable, TheAuditPutsSwappedAndMisplacedSlotRecordsRightOnlyWhenFixing) {
  qvAssignStandardNames();
  struct Case {
    const char* what;
    std::vector<std::string> before;  // as layrestLinetypeNames gives them
    std::vector<std::string> after;
    std::vector<std::string> reports;  // the start of each line's value when fixing
    // This can be smaller than the number of reports, since a finding about a record that mending
    // creates does not arise without mending.
    std::size_t reportedUnfixed;       // how many of them an audit that does not fix makes
  };
  const Case cases[] = {
      {"swapped", {"Continuous", "|ByLayer", "ByBlock"}, {"Continuous", "|ByBlock", "ByLayer"},
       {"Linetype ByBlock has invalid name \"ByLayer\"", "Linetype ByLayer has invalid name ByBlock"},
       2},
      {"another name in a slot, its record in the list",
       {"Continuous", "ByLayer", "|ByBlock", "DASHED"},
       {"Continuous", "DASHED", "|ByBlock", "ByLayer"},
       {"Linetype ByLayer has invalid name DASHED", "Linetype ByLayer placed in ordinary list"},
       2},
      {"no Continuous, nor first", {"DASHED", "|ByBlock", "ByLayer"},
       {"Continuous", "DASHED", "|ByBlock", "ByLayer"},
       {"Linetype Continuous missing", "Linetype Continuous has invalid index 1"},
       1},  // the index is that of the record made
      {"sound", {"Continuous", "|ByBlock", "ByLayer"}, {"Continuous", "|ByBlock", "ByLayer"}, {}, 0},
  };
  for (const Case& c : cases) {
    for (bool fix : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fix ? " fixing" : ""));
      table_ = QvDbLinetypeTable::newInstance().get();
      database_->addObject(table_.get());
      QvDbLinetypeTableImpl& slots = ltypeSlots();
      bool inSlots = false;
      for (const std::string& name : c.before) {
        // The flag stays set from the marked name on. That name fills the ByBlock slot and the
        // next one the ByLayer slot, whatever the names say.
        inSlots = inSlots || name[0] == '|';
        const std::string plain = name[0] == '|' ? name.substr(1) : name;
        QvDbLinetypeTableRecordPtr record = QvDbLinetypeTableRecord::newInstance();
        qvAssignRecordName(record.get(), QvString(std::u16string(plain.begin(), plain.end()).c_str()));
        // The records are owned by the table but placed by hand, because addRecord would put
        // ByBlock and ByLayer into their proper slots.
        const QvDbObjectId id = database_->addObject(record.get(), table_->objectId());
        if (!inSlots)
          slots.appendRecord(id, QvDbSymbolTableImpl::Position(slots.index().size()));
        else if (slots.byBlockId.isNull())
          slots.byBlockId = database_->databaseImpl()->byBlockLinetypeIdCache = id;
        else
          slots.byLayerId = database_->databaseImpl()->byLayerLinetypeIdCache = id;
      }
      // The records were appended in the order given, not by name, so the name index must not be
      // taken as sorted.
      slots.setSorted(false);
      SymtabAuditLog log(fix);
      slots.audit(table_.get(), &log);
      // With DASHED alone in the list, mending appends Continuous at index 1, reports that place
      // and moves it to the front: two reports. Without mending nothing is made, so the missing
      // record is the single report.
      const std::size_t reported = fix ? c.reports.size() : c.reportedUnfixed;
      ASSERT_EQ(log.lines.size(), reported);
      for (std::size_t i = 0; i < reported; ++i)
        EXPECT_NE(log.lines[i].find(": " + c.reports[i]), std::string::npos) << log.lines[i];
      EXPECT_EQ(log.errorsFoundCount(), int(reported));
      EXPECT_EQ(log.errorsFixedCount(), fix ? int(reported) : 0);
      // Without mending the names must stand exactly as they were laid out, even where errors were
      // reported.
      EXPECT_EQ(layrestLinetypeNames(slots), fix ? c.after : c.before);
      if (fix) {
        // Putting the slots right must carry the database's cached ids along, as they were filled
        // with the misplaced records above.
        EXPECT_EQ(database_->databaseImpl()->byBlockLinetypeIdCache, slots.byBlockId);
        EXPECT_EQ(database_->databaseImpl()->byLayerLinetypeIdCache, slots.byLayerId);
        // The results with four names are those that contain DASHED. It has to be found by name
        // after the audit has moved it.
        EXPECT_EQ(table_->lookupRecordId(u"DASHED").isNull(), c.after.size() < 4);
      }
    }
  }
  qvClearStandardNames();
}

TEST_F(LtypeTable, IterationVisitsByBlockAndByLayerBeforeTheOrdinaryRecords) {
  const QvDbObjectId dashed = ltypeAdd(u"DASHED");
  const QvDbObjectId byLayer = ltypeAdd(u"ByLayer");
  const QvDbObjectId continuous = ltypeAdd(u"Continuous");
  const QvDbObjectId byBlock = ltypeAdd(u"ByBlock");
  const auto walk = [&](bool forward) {
    std::vector<QvDbObjectId> ids;
    for (QvDbSymbolTableIteratorPtr it = table_->createIterator(forward); !it->done(); it->step())
      ids.push_back(it->getRecordId());
    return ids;
  };
  // The slots come first in a fixed order although they were added second and fourth. The ordinary
  // records follow in the order of adding, not by name, and the backward walk is the exact
  // reverse.
  EXPECT_EQ(walk(true), (std::vector<QvDbObjectId>{byBlock, byLayer, dashed, continuous}));
  EXPECT_EQ(walk(false), (std::vector<QvDbObjectId>{continuous, dashed, byLayer, byBlock}));
  QvDbSymbolTableIteratorPtr it = table_->createIterator();
  // Seeking works on a slot record too, and the next step passes from the ByLayer slot to the
  // first ordinary record.
  it->seekId(byLayer);
  it->step();
  EXPECT_EQ(it->getRecordId(), dashed);
  EXPECT_EQ(it->getRecord()->recordName(), u"DASHED");
}
