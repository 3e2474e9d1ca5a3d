// Multiline styles: the name rules, the flags' DWG form, the linetypes of the elements as table
// positions in files and as names in DXF, the round trips, and the audit's repairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/objects/mline_style.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// These tests build multiline styles in a test database, send them through DWG fields, DXF items
// or the audit, and compare the results with literal values. The fixture supplies styles entered
// in the dictionary or left loose, a copy made by writing, rewinding and reading one filer, and an
// audit run that returns its log lines. Where a test needs a state the checked calls refuse, it
// writes to the object behind styleImpl() and lets the audit repair it. Copies join the same
// database before they are read, so their linetype ids compare directly with the source's.
constexpr double kRightAngle = std::numbers::pi / 2.0;

class MlineStyleTest : public EntityTest {
 protected:
  // A new style in the database's multiline style dictionary under name (as stored, unchecked).
  QvDbMlineStylePtr style(const char16_t* name) {
    QvDbMlineStylePtr made = QvDbMlineStyle::newInstance();
    // Setting the name on the implementation object bypasses assignName, which would throw for a
    // name such as "a b". The dictionary entry gets the same text, so the audit finds an entry to
    // rename along with the style.
    made->styleImpl()->name = QvString(name);
    styles()->putEntry(QvString(name), made.get());
    return made;
  }
  // A new style in the database that no dictionary owns: its copies through a filer of any kind
  // carry no owner links.
  QvDbMlineStylePtr looseStyle(const char16_t* name) {
    QvDbMlineStylePtr made = QvDbMlineStyle::newInstance();
    made->styleImpl()->name = QvString(name);
    database_->addObject(made.get());
    return made;
  }
  QvDbDictionaryPtr styles() {
    return QvDbDictionaryPtr(database_->mlineStyleDictionaryId().safeOpenObject(kQvDbForWrite));
  }
  // A copy through the DWG fields of filer kind and version.
  QvDbMlineStylePtr copyOf(const QvDbMlineStyle& source, int kind, int version = kR2000) {
    // One filer serves both directions, so it must be rewound between the write and the read. The
    // copy joins the database first, because a linetype position means something only against a
    // linetype table. The checks are EXPECT and not ASSERT since a fatal gtest assertion cannot
    // stand in a function that returns a value.
    KindedCopyFiler filer(kind, version);
    EXPECT_EQ(source.writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    QvDbMlineStylePtr copy = QvDbMlineStyle::newInstance();
    database_->addObject(copy.get());
    EXPECT_EQ(copy->readDwgFields(&filer), 0u);
    return copy;
  }
  // The audit's lines ("value -> fix") of style, fixing when fix.
  std::vector<std::string> audit(QvDbMlineStyle& style, bool fix, int* errors = nullptr) {
    // The log carries the fix switch: without it the audit reports the same kind of line but
    // leaves the style unchanged. A null errors means the caller wants the lines alone.
    EntityAuditLog log(fix);
    style.styleImpl()->audit(&style, &log);
    if (errors != nullptr) *errors = log.errorsFoundCount();
    return log.lines;
  }
};

TEST_F(MlineStyleTest, NamesWithSpacesOrOver31CharactersAreRefused) {
  // The limit is tested from both sides, 31 characters passing and 32 failing. An empty name is
  // accepted, while a single space is refused.
  const struct {
    std::u16string name;
    bool valid;
  } cases[] = {
      {u"a b", false}, {std::u16string(31, u'x'), true}, {std::u16string(32, u'x'), false},
      {u"Standard", true}, {u" ", false}, {u"", true},
  };
  QvDbMlineStylePtr made = QvDbMlineStyle::newInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(entityNarrow(QvString(c.name.c_str())));
    // Each case starts from a known name, so a refusal must leave "kept" in place. Without the
    // reset, the 32-character case would find the 31-character name accepted just before it.
    made->styleImpl()->name = QvString(u"kept");
    const QvResultCode code = qvCodeThrownBy([&] { made->assignName(QvString(c.name.c_str())); });
    EXPECT_EQ(code, c.valid ? eQvOk : eQvInvalidInput);
    EXPECT_EQ(made->name(), c.valid ? QvString(c.name.c_str()) : QvString(u"kept"));
  }
}

TEST_F(MlineStyleTest, FlagsSwapBitsInTheirDwgForm) {
  // Three pairs of bits trade places: 0x1 with 0x2, 0x20 with 0x40, and 0x200 with 0x400. 0x10 and
  // 0x100 stay where they are, and 0x8 has no DWG form. The bits that do travel add up to 0x773,
  // which is what 0xFFFF becomes.
  const struct {
    std::uint16_t memory;
    std::uint16_t dwg;
  } cases[] = {
      {0x1, 0x2},     {0x2, 0x1},     {0x10, 0x10},   {0x20, 0x40},  {0x40, 0x20},
      {0x100, 0x100}, {0x200, 0x400}, {0x400, 0x200}, {0x8, 0x0},    {0xFFFF, 0x773},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memory);
    EXPECT_EQ(qvMlineStyleFlagsToDwg(c.memory), c.dwg);
    // Bits dropped on the way out cannot come back, so the expected value is masked: 0x8 returns
    // as 0 and 0xFFFF as 0x773.
    EXPECT_EQ(qvMlineStyleFlagsFromDwg(c.dwg), c.memory & 0x773);
    QvDbMlineStylePtr made = looseStyle(u"Flags");
    made->assignFlags(c.memory);
    EXPECT_EQ(copyOf(*made, kQvFileFiler)->flags(), c.memory & 0x773);
  }
}

TEST_F(MlineStyleTest, ElementLinetypesTravelAsTablePositionsInFilesAndNamesInDxf) {
  QvDbMlineStylePtr made = looseStyle(u"Kinds");
  const QvDbObjectId byLayer = database_->byLayerLinetypeId();
  const QvDbObjectId byBlock = database_->byBlockLinetypeId();
  const QvDbObjectId continuous = database_->continuousLinetypeId();
  for (QvDbObjectId linetype : {byLayer, byBlock, continuous}) made->addElement(1.0, QvCmColor(), linetype);

  // The file form: the table position, 32767 for ByLayer and 32766 for ByBlock.
  KindedCopyFiler objectPart(kQvFileFiler, kR2000);
  // The qualified call writes the base class part alone, and its length tells where the style's
  // own fields begin in the full record. Both filers need the same kind and version, or the two
  // base parts could differ in length.
  made->QvDbObject::writeDwgFields(&objectPart);
  KindedCopyFiler filer(kQvFileFiler, kR2000);
  ASSERT_EQ(made->writeDwgFields(&filer), 0u);
  filer.seek(std::int64_t(objectPart.tell()), 0);
  EXPECT_EQ(filer.readString(), QvString(u"Kinds"));
  // Description, flags, fill colour and both angles are read merely to move past them. Skipping
  // one, or reading it as another type, would put the element count at the wrong place.
  filer.readString();
  filer.readInt16();
  QvCmColor ignored;
  ignored.readDwg(&filer);
  filer.readDouble();
  filer.readDouble();
  ASSERT_EQ(filer.readUInt8(), 3);
  std::vector<std::int16_t> positions;
  for (int i = 0; i < 3; ++i) {
    filer.readDouble();
    ignored.readDwg(&filer);
    positions.push_back(filer.readInt16());
  }
  EXPECT_EQ(positions[0], 32767);
  EXPECT_EQ(positions[1], 32766);
  // The position of Continuous depends on the table's contents, so the test asks only that it is
  // not negative.
  EXPECT_GE(positions[2], 0);

  for (int kind : {kQvFileFiler, kQvCopyFiler}) {
    QvDbMlineStylePtr copy = copyOf(*made, kind);
    ASSERT_EQ(copy->elementCount(), 3);
    EXPECT_EQ(copy->element(0).linetype, byLayer) << kind;
    EXPECT_EQ(copy->element(1).linetype, byBlock) << kind;
    EXPECT_EQ(copy->element(2).linetype, continuous) << kind;
  }

  std::vector<QvString> names;
  for (const RecordedItem& item : dxfItems(*made))
    if (item.code == 6) names.push_back(item.text);
  EXPECT_EQ(names, (std::vector<QvString>{QvString(u"BYLAYER"), QvString(u"BYBLOCK"), QvString(u"Continuous")}));
}

TEST_F(MlineStyleTest, APositionTheTableDoesNotHoldReadsAsContinuous) {
  QvDbMlineStylePtr made = looseStyle(u"Lost");
  KindedCopyFiler filer(kQvFileFiler, kR2000);
  // The record is put together by hand after a genuine base part, because addElement takes an id
  // and offers no way to store a position outside the table. The writes must follow the order in
  // which readDwgFields reads.
  made->QvDbObject::writeDwgFields(&filer);
  filer.writeString(QvString(u"Lost"));
  filer.writeString(QvString());
  filer.writeInt16(0);
  QvCmColor().writeDwg(&filer);
  filer.writeDouble(kRightAngle);
  filer.writeDouble(kRightAngle);
  filer.writeUInt8(1);
  filer.writeDouble(0.25);
  QvCmColor().writeDwg(&filer);
  filer.writeInt16(900);
  filer.seek(0, 0);
  QvDbMlineStylePtr copy = QvDbMlineStyle::newInstance();
  database_->addObject(copy.get());
  ASSERT_EQ(copy->readDwgFields(&filer), 0u);
  ASSERT_EQ(copy->elementCount(), 1);
  EXPECT_EQ(copy->element(0).linetype, database_->continuousLinetypeId());
  // Only the linetype is replaced; the offset stored beside it is kept.
  EXPECT_EQ(copy->element(0).offset, 0.25);
}

TEST_F(MlineStyleTest, EveryFieldSurvivesDwgAndDxf) {
  QvDbMlineStylePtr made = looseStyle(u"Full");
  made->assignDescription(QvString(u"two walls"));
  made->assignFlags(kQvMlineFillOn | kQvMlineOuterArcEndCap | kQvMlineInnerArcStartCaps);
  QvCmColor fill;
  fill.setColorIndex(3);
  made->assignFillColor(fill);
  // The two angles differ, as do the fill's index 3 and the element's index 1, so fields exchanged
  // on the way would show up.
  made->assignStartAngle(0.5);
  made->assignEndAngle(2.5);
  QvCmColor red;
  red.setColorIndex(1);
  made->addElement(0.75, red, database_->continuousLinetypeId());
  made->addElement(-0.25, QvCmColor(), database_->byLayerLinetypeId());

  QvDbMlineStylePtr fromDxf = QvDbMlineStyle::newInstance();
  database_->addObject(fromDxf.get());
  MarkerDxfFiler reader;
  reader.items = dxfItems(*made);
  ASSERT_EQ(fromDxf->readDxfFields(&reader), 0u);
  // One set of checks covers two file versions, the copy filer and DXF. The angles get a tolerance
  // because DXF holds them in degrees and the conversion may round, while the offsets must match
  // exactly.
  for (const QvDbMlineStylePtr& copy : {copyOf(*made, kQvFileFiler, kR2000), copyOf(*made, kQvFileFiler, kR2010),
                                        copyOf(*made, kQvCopyFiler), fromDxf}) {
    EXPECT_EQ(copy->name(), QvString(u"Full"));
    EXPECT_EQ(copy->description(), QvString(u"two walls"));
    EXPECT_EQ(copy->flags(), made->flags());
    EXPECT_EQ(copy->fillColor().colorIndex(), 3);
    EXPECT_NEAR(copy->startAngle(), 0.5, 1e-12);
    EXPECT_NEAR(copy->endAngle(), 2.5, 1e-12);
    ASSERT_EQ(copy->elementCount(), 2);
    EXPECT_EQ(copy->element(0).offset, 0.75);
    EXPECT_EQ(copy->element(0).color.colorIndex(), 1);
    EXPECT_EQ(copy->element(0).linetype, database_->continuousLinetypeId());
    EXPECT_EQ(copy->element(1).linetype, database_->byLayerLinetypeId());
  }
  // DXF puts the flags (70) before the description (3), the reverse of the DWG order. Group 71
  // gives the element count, and each of the two elements then adds 49, 62 and 6.
  EXPECT_EQ(ownCodes(dxfItems(*made)), (std::vector<int>{2, 70, 3, 62, 51, 52, 71, 49, 62, 6, 49, 62, 6}));
}

TEST_F(MlineStyleTest, ADxfLinetypeNameTheTableDoesNotHoldLeavesNoLinetypeForTheAudit) {
  QvDbMlineStylePtr made = looseStyle(u"Named");
  made->addElement(0.0, QvCmColor(), database_->continuousLinetypeId());
  std::vector<RecordedItem> items = dxfItems(*made);
  for (RecordedItem& item : items)
    if (item.code == 6) item.text = QvString(u"NOSUCH");
  QvDbMlineStylePtr copy = QvDbMlineStyle::newInstance();
  database_->addObject(copy.get());
  MarkerDxfFiler reader;
  reader.items = items;
  ASSERT_EQ(copy->readDxfFields(&reader), 0u);
  ASSERT_EQ(copy->elementCount(), 1);
  // The reading succeeds with a null id, unlike the DWG case where an unknown position becomes
  // Continuous. The audit then turns the null id into ByLayer, so the two formats end with
  // different linetypes for a similar loss.
  EXPECT_TRUE(copy->element(0).linetype.isNull());
  EXPECT_EQ(audit(*copy, true), (std::vector<std::string>{"Element(0) linetype Id (0) -> ByLayer"}));
  EXPECT_EQ(copy->element(0).linetype, database_->byLayerLinetypeId());
}

// A group the style does not know is passed over alone: the group after it is still read (the
// name, the first of the style's groups; the element count, which the elements' groups follow).
TEST_F(MlineStyleTest, ADxfGroupTheStyleDoesNotKnowIsPassedOverAlone) {
  QvDbMlineStylePtr made = looseStyle(u"Plain");
  made->addElement(0.0, QvCmColor(), database_->continuousLinetypeId());
  for (int before : {2, 71}) {
    std::vector<RecordedItem> items = dxfItems(*made);
    const auto at = std::find_if(items.begin(), items.end(), [&](const RecordedItem& item) { return item.code == before; });
    ASSERT_NE(at, items.end()) << before;
    RecordedItem unknown;
    unknown.code = 300;
    unknown.text = QvString(u"unknown");
    // The unknown group lands directly in front of the group under test. A reader that dropped one
    // group too many would lose the name in the first case and the elements in the second.
    items.insert(at, unknown);
    QvDbMlineStylePtr copy = QvDbMlineStyle::newInstance();
    database_->addObject(copy.get());
    MarkerDxfFiler reader;
    reader.items = items;
    ASSERT_EQ(copy->readDxfFields(&reader), 0u) << before;
    EXPECT_EQ(copy->name(), QvString(u"Plain")) << before;
    ASSERT_EQ(copy->elementCount(), 1) << before;
    EXPECT_EQ(copy->element(0).linetype, database_->continuousLinetypeId()) << before;
  }
}

TEST_F(MlineStyleTest, TheAuditKeepsEndAnglesBetween10And170Degrees) {
  // Both limits are inclusive, even after the conversion to radians, yet 9.9999 and 170.0001 fail,
  // so any slack in the comparison must be below 0.0001 degree.
  const struct {
    double degrees;
    bool passes;
  } cases[] = {{5.0, false}, {10.0, true}, {9.9999, false}, {90.0, true}, {170.0, true}, {170.0001, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    // The standard style gives the audit nothing else to report, so the error count comes from the
    // angles alone.
    QvDbMlineStylePtr made = qvNewStandardMlineStyle(database_->byLayerLinetypeId());
    database_->addObject(made.get());
    made->assignStartAngle(c.degrees * kDegree);
    made->assignEndAngle(c.degrees * kDegree);
    int errors = 0;
    const std::vector<std::string> lines = audit(*made, true, &errors);
    EXPECT_EQ(errors, c.passes ? 0 : 2);
    EXPECT_EQ(lines.size(), c.passes ? 0u : 2u);
    // A bad angle is reset to 90 degrees and not moved to the nearest limit: 5 becomes 90, not 10.
    // Start and end are counted separately, hence two errors.
    const double kept = c.passes ? c.degrees * kDegree : kRightAngle;
    EXPECT_NEAR(made->startAngle(), kept, 1e-12);
    EXPECT_NEAR(made->endAngle(), kept, 1e-12);
  }
}

TEST_F(MlineStyleTest, TheAuditGivesAStyleOneToSixteenElements) {
  QvDbMlineStylePtr empty = style(u"Empty");
  EXPECT_EQ(audit(*empty, false), (std::vector<std::string>{"Segments amount 0 -> Set to 1"}));
  // Without fixing, the line already says "Set to 1" but the style still has no elements; the
  // second audit adds the one.
  EXPECT_EQ(empty->elementCount(), 0);
  audit(*empty, true);
  ASSERT_EQ(empty->elementCount(), 1);
  EXPECT_EQ(empty->element(0).offset, 0.0);
  EXPECT_EQ(empty->element(0).linetype, database_->byLayerLinetypeId());

  // addElement stops at 16; a file may hold more, which the audit cuts back.
  QvDbMlineStylePtr many = looseStyle(u"Many");
  // addElement returns the index of the new element, or -1 once sixteen are present.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(many->addElement(i, QvCmColor(), database_->byLayerLinetypeId()), i);
  EXPECT_EQ(many->addElement(16, QvCmColor(), database_->byLayerLinetypeId()), -1);
  // appendElement on the implementation has no such limit, and the file copy below keeps all 20 as
  // well, which leaves the cut to the audit.
  for (int i = 16; i < 20; ++i) many->styleImpl()->appendElement(i, QvCmColor(), database_->byLayerLinetypeId());
  QvDbMlineStylePtr copy = copyOf(*many, kQvFileFiler);
  EXPECT_EQ(copy->elementCount(), 20);
  EXPECT_EQ(audit(*copy, true), (std::vector<std::string>{"Segments amount 20 -> Set to 16"}));
  EXPECT_EQ(copy->elementCount(), 16);
  // The cut takes elements from the end, so the sixteenth still has its offset of 15.
  EXPECT_EQ(copy->element(15).offset, 15.0);
}

TEST_F(MlineStyleTest, TheAuditRepairsAnInvalidNameAndItsDictionaryEntry) {
  // Spaces become underscores and the result is cut to 31 characters. If that name is taken, a
  // number counted from 0 is added; at full length it replaces the last character instead, so
  // "31_c" ends as "31_0".
  const struct {
    std::u16string name;
    std::vector<std::u16string> taken;
    std::u16string repaired;
  } cases[] = {
      {u"a b", {}, u"a_b"},
      {u"a b", {u"a_b"}, u"a_b0"},
      {u"a b", {u"a_b", u"a_b0"}, u"a_b1"},
      {u"the style with a name over 31 chars", {}, u"the_style_with_a_name_over_31_c"},
      {u"the style with a name over 31 chars", {u"the_style_with_a_name_over_31_c"},
       u"the_style_with_a_name_over_31_0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(entityNarrow(QvString(c.repaired.c_str())));
    for (const std::u16string& taken : c.taken) style(taken.c_str());
    QvDbMlineStylePtr made = style(c.name.c_str());
    // An element is needed here, or the audit would add a line about the segment amount.
    made->addElement(0.0, QvCmColor(), database_->byLayerLinetypeId());
    EXPECT_EQ(audit(*made, true),
              (std::vector<std::string>{"MLine Style name \"" + entityNarrow(QvString(c.name.c_str())) + "\" -> Repaired"}));
    EXPECT_EQ(made->name(), QvString(c.repaired.c_str()));
    // The entry must move with the style: the new name leads to the same object and the old name
    // is gone.
    EXPECT_EQ(styles()->lookupId(QvString(c.repaired.c_str())), made->objectId());
    EXPECT_FALSE(styles()->hasName(QvString(c.name.c_str())));
    // Clearing the entries lets the next case begin with only the names it lists as taken.
    for (const std::u16string& taken : c.taken) styles()->removeByName(QvString(taken.c_str()));
    styles()->removeByName(QvString(c.repaired.c_str()));
  }
}

TEST_F(MlineStyleTest, ANewDrawingHasTheStandardStyleAsItsCurrentOne) {
  const QvDbObjectId current = database_->valueCMLSTYLE();
  EXPECT_EQ(current, styles()->lookupId(QvString(u"Standard")));
  QvDbMlineStylePtr standard(current.safeOpenObject(kQvDbForWrite));
  ASSERT_EQ(standard->elementCount(), 2);
  EXPECT_EQ(standard->element(0).offset, 0.5);
  EXPECT_EQ(standard->element(1).offset, -0.5);
  EXPECT_TRUE(standard->element(0).color.isByLayer());
  EXPECT_EQ(standard->element(1).linetype, database_->byLayerLinetypeId());
  // The default style must pass the audit without a single line.
  EXPECT_EQ(audit(*standard, false), std::vector<std::string>{});
}

}  // namespace
