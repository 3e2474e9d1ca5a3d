// The filing template of row classes on a small record: its DXF part under its marker and read
// back, what a reading answers without the marker, out of order or on damage, what it starts
// from, the base's groups among its own, the DWG record's version word and the DXF form that
// starts at R13; the steps of records whose filing reaches past their rows, and those ahead of
// the base class's part.
#include "kit/db/core/rows/row_filing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/rx/raise.h"
#include "kit/rx/tests/kit_test_support.h"

// Its own namespace: test sources are compiled in batches.
namespace row_filing {
namespace {

struct Sample {
  std::int32_t count = 0;
  double size = 1.0;
  QvString name;
  int baseGroups = 0;  // groups of the base's rows taken
};

using Context = QvFieldContext<Sample>;
constexpr int kBaseGroup = 8;

// A size read below 0 is damage.
void storeSize(Context& context, QvFieldValue value, const QvDbFiler*) {
  if (value.real < 0.0) qvRaise(eQvInvalidInput);
  context.impl.size = value.real;
}

QV_FIELD_ROWS_BEGIN(Sample)
    {QV_MEMBER(count), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain},
    {.member = "size", .get = [](Sample& impl) { return qvFieldValueOf(impl.size); }, .set = storeSize,
     .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain, .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(name), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END(sampleRows)

void clearName(Context& context) { context.impl.name = QvString(u"cleared"); }
bool takeBaseGroup(Context& context, QvDbDxfFiler* filer, int code) {
  if (code != kBaseGroup) return false;
  filer->readStringValue();
  ++context.impl.baseGroups;
  return true;
}

const char16_t kMarker[] = u"AcDbSample";
const QvRowFiling<Sample> kPlain{.rows = sampleRows, .marker = kMarker};
const QvRowFiling<Sample> kStarting{
    .rows = sampleRows, .marker = kMarker, .startsAtDefaults = true, .startDxf = clearName, .others = takeBaseGroup};
const QvRowFiling<Sample> kStrict{.rows = sampleRows,
                                  .marker = kMarker,
                                  .withoutMarker = eQvBadDxfSequence,
                                  .inListOrder = true,
                                  .damageAnswers = true};
const QvRowFiling<Sample> kVersioned{.rows = sampleRows, .noDxfUpTo = kQvDwgVersionR12, .dwgRecordVersion = 2};

Sample setSample() {
  Sample sample;
  sample.count = 7;
  sample.size = 2.5;
  sample.name = QvString(u"kept");
  return sample;
}

std::vector<int> codesOf(const RecordingDxfFilerBase& filer) {
  std::vector<int> codes;
  for (const RecordedItem& item : filer.items) codes.push_back(item.code);
  return codes;
}

RecordedItem groupOf(int code, double real = 0.0, const char16_t* text = u"") {
  RecordedItem item;
  item.code = code;
  item.real = real;
  item.text = QvString(text);
  return item;
}

TEST(RowFiling, WritesItsPartUnderItsMarkerAndReadsItBack) {
  Sample written = setSample();
  MarkerDxfFiler filer;
  kPlain.writeDxf(written, nullptr, &filer);
  EXPECT_EQ(codesOf(filer), (std::vector<int>{100, 90, 40, 1}));
  EXPECT_EQ(filer.items[0].text, QvString(kMarker));

  Sample read;
  EXPECT_EQ(kPlain.readDxf(read, nullptr, &filer), eQvOk);
  EXPECT_EQ(read.count, 7);
  EXPECT_EQ(read.size, 2.5);
  EXPECT_EQ(read.name, QvString(u"kept"));
  EXPECT_EQ(filer.itemsLeft(), 0u);
}

// A reading from the rows' defaults and the start step, taking the base's groups among its
// own: the rows it lacks keep what the start gave them.
TEST(RowFiling, AReadingStartsWhereItsFilingSaysAndTakesTheBaseGroups) {
  MarkerDxfFiler filer;
  filer.items = {groupOf(100, 0.0, kMarker), groupOf(kBaseGroup, 0.0, u"layer"), groupOf(90), groupOf(kBaseGroup)};
  filer.items[2].integer = 4;
  Sample read = setSample();
  EXPECT_EQ(kStarting.readDxf(read, nullptr, &filer), eQvOk);
  EXPECT_EQ(read.count, 4);
  EXPECT_EQ(read.size, 1.0);
  EXPECT_EQ(read.name, QvString(u"cleared"));
  EXPECT_EQ(read.baseGroups, 2);
}

// What a reading answers: the group in the marker's place left to be read, a group out of list
// order, a value the record refuses; the values read before kept.
TEST(RowFiling, AReadingAnswersAMissingMarkerAGroupOutOfOrderAndDamage) {
  struct Case {
    const char* what;
    const QvRowFiling<Sample>* filing;
    std::vector<RecordedItem> groups;
    QvResultCode answer;
    std::int32_t count;
    std::size_t left;
  };
  const Case cases[] = {
      {"no marker", &kPlain, {groupOf(90)}, eQvOk, 0, 1},
      {"no marker, strict", &kStrict, {groupOf(90)}, eQvBadDxfSequence, 0, 1},
      {"out of order", &kStrict, {groupOf(100, 0.0, kMarker), groupOf(90), groupOf(1)}, eQvBadDxfSequence, 5, 1},
      {"damage", &kStrict, {groupOf(100, 0.0, kMarker), groupOf(90), groupOf(40, -1.0)}, eQvBadDxfSequence, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarkerDxfFiler filer;
    filer.items = c.groups;
    for (RecordedItem& item : filer.items)
      if (item.code == 90) item.integer = 5;
    Sample read;
    EXPECT_EQ(c.filing->readDxf(read, nullptr, &filer), c.answer);
    EXPECT_EQ(read.count, c.count);
    EXPECT_EQ(filer.itemsLeft(), c.left);
  }
  // Without damageAnswers the damage is thrown.
  MarkerDxfFiler filer;
  filer.items = {groupOf(100, 0.0, kMarker), groupOf(40, -1.0)};
  Sample read;
  EXPECT_THROW(kPlain.readDxf(read, nullptr, &filer), QvError);
}

// The DWG record opens with its version; one of a later version is not read, the values kept.
// The DXF form from R13 on: an R12 filer gets nothing.
TEST(RowFiling, TheDwgVersionWordAndTheDxfFormSinceR13) {
  Sample written = setSample();
  VersionedCopyFiler filer(kQvDwgVersionR2000);
  kVersioned.writeDwg(written, &filer);
  filer.seek(0, kQvSeekFromStart);
  EXPECT_EQ(filer.readInt32(), 2);
  filer.seek(0, kQvSeekFromStart);
  Sample read;
  EXPECT_EQ(kVersioned.readDwg(read, nullptr, &filer), eQvOk);
  EXPECT_EQ(read.count, 7);
  EXPECT_EQ(read.name, QvString(u"kept"));

  VersionedCopyFiler later(kQvDwgVersionR2000);
  later.writeInt32(3);
  sampleRows.writeDwg(written, &later);
  later.seek(0, kQvSeekFromStart);
  Sample unread;
  EXPECT_EQ(kVersioned.readDwg(unread, nullptr, &later), eQvOk);
  EXPECT_EQ(unread.count, 0);
  EXPECT_EQ(unread.name, QvString());

  MarkerDxfFiler r12;
  r12.version = kQvDwgVersionR12;
  EXPECT_FALSE(kVersioned.hasDxf(&r12));
  r12.version = kQvDwgVersionR13;
  EXPECT_TRUE(kVersioned.hasDxf(&r12));
  EXPECT_TRUE(kPlain.hasDxf(&r12));
  r12.version = kQvDwgVersionR12;
  EXPECT_TRUE(kPlain.hasDxf(&r12));
}

// ---- the forms with steps of the class's own

const char16_t kOldMarker[] = u"AcDbOldSample";
const char16_t* markerFor(const QvDbObject*, const QvDbFiler* filer) {
  return filer->dwgVersion() > kQvDwgVersionR2000 ? kMarker : kOldMarker;
}
// The count filed is the name's length, brought up to date before any writing.
void countName(Context& context, QvDbFiler*) { context.impl.count = std::int32_t(context.impl.name.length()); }
QvResultCode writeAhead(const Context&, QvDbDxfFiler* filer) {
  filer->writeString(kBaseGroup, QvString(u"ahead"));
  return eQvOk;
}
QvResultCode readAhead(Context& context, QvDbDxfFiler* filer) {
  if (filer->nextGroupCode() != kBaseGroup) return eQvBadDxfSequence;
  filer->readStringValue();
  ++context.impl.baseGroups;
  return eQvOk;
}
// The DWG items: the name alone; a reading of them starts from clearName.
QvResultCode writeNameOnly(Context& context, QvDbDwgFiler* filer) {
  filer->writeString(context.impl.name);
  return eQvOk;
}
QvResultCode readNameOnly(Context& context, QvDbDwgFiler* filer) {
  context.impl.name.append(QvString(u"+")).append(filer->readString());
  return eQvOk;
}
// The R12 form: the count alone.
QvResultCode writeCountR12(const Context& context, QvDbDxfFiler* filer) {
  filer->writeInt32(90, context.impl.count);
  return eQvOk;
}
const QvRowFiling<Sample> kOwnSteps{.rows = sampleRows,
                                   .startDwg = clearName,
                                   .markerOf = markerFor,
                                   .prepareWrite = countName,
                                   .writeDwgItems = writeNameOnly,
                                   .readDwgItems = readNameOnly,
                                   .beforeWriteDxf = writeAhead,
                                   .beforeDxfMarker = readAhead,
                                   .writeDxfR12By = writeCountR12};

// The marker of the filer's version after the part ahead of it, the values brought up to date
// first; a reading under another version's marker keeps its values. The DWG items in the rows'
// place, the start step before them.
TEST(RowFiling, TheStepFormsTakeTheMarkerOfTheVersionThePartAheadAndItemsOfTheirOwn) {
  for (std::int32_t version : {kQvDwgVersionR2000, kQvDwgVersionR2007}) {
    SCOPED_TRACE(version);
    Sample written = setSample();
    MarkerDxfFiler filer;
    filer.version = version;
    ASSERT_EQ(kOwnSteps.writeDxf(written, nullptr, &filer), eQvOk);
    EXPECT_EQ(codesOf(filer), (std::vector<int>{kBaseGroup, 100, 90, 40, 1}));
    EXPECT_EQ(filer.items[1].text, QvString(markerFor(nullptr, &filer)));
    EXPECT_EQ(filer.items[2].integer, 4);

    Sample read;
    EXPECT_EQ(kOwnSteps.readDxf(read, nullptr, &filer), eQvOk);
    EXPECT_EQ(read.baseGroups, 1);
    EXPECT_EQ(read.count, 4);
    EXPECT_EQ(read.name, QvString(u"kept"));

    MarkerDxfFiler other;
    other.items = filer.items;
    other.version = version == kQvDwgVersionR2000 ? kQvDwgVersionR2007 : kQvDwgVersionR2000;
    Sample unread;
    EXPECT_EQ(kOwnSteps.readDxf(unread, nullptr, &other), eQvOk);
    EXPECT_EQ(unread.baseGroups, 1);
    EXPECT_EQ(unread.count, 0);
    EXPECT_EQ(other.itemsLeft(), 4u);
  }
  MarkerDxfFiler noAhead;
  noAhead.items = {groupOf(100, 0.0, kMarker)};
  Sample refused;
  EXPECT_EQ(kOwnSteps.readDxf(refused, nullptr, &noAhead), eQvBadDxfSequence);

  Sample written = setSample();
  VersionedCopyFiler dwg(kQvDwgVersionR2000);
  ASSERT_EQ(kOwnSteps.writeDwg(written, nullptr, &dwg), eQvOk);
  dwg.seek(0, kQvSeekFromStart);
  Sample read;
  EXPECT_EQ(kOwnSteps.readDwg(read, nullptr, &dwg), eQvOk);
  EXPECT_EQ(read.name, QvString(u"cleared+kept"));
  EXPECT_EQ(read.count, 0);

  // The R12 form's own writer too takes the values brought up to date.
  Sample r12Sample = setSample();
  MarkerDxfFiler r12;
  r12.version = kQvDwgVersionR12;
  ASSERT_EQ(kOwnSteps.writeDxfR12(r12Sample, nullptr, &r12), eQvOk);
  ASSERT_EQ(codesOf(r12), (std::vector<int>{90}));
  EXPECT_EQ(r12.items[0].integer, 4);
}

// ---- the steps around the rows

const char16_t kOtherMarker[] = u"AcDbOtherSample";
const char16_t kBetweenMarker[] = u"AcDbBetween";
// The group the steps file after the rows: the count again, a row of a list of its own.
namespace step_rows {
QV_FIELD_ROWS_BEGIN(Sample)
    {QV_MEMBER(count), .type = QvFieldType::kInt32, .dxf = 91},
QV_FIELD_ROWS_END(kStepRows)
}  // namespace step_rows
int stepGroup() { return qvRowGroupOf(step_rows::kStepRows, "count"); }

const char16_t* otherMarker(const QvDbObject*, const QvDbFiler*) { return kOtherMarker; }
bool notForIds(const QvDbDwgFiler* filer) { return filer->filerKind() != kQvIdFiler; }
QvResultCode refuse(const Context&, QvDbDxfFiler*) { return eQvInvalidInput; }
QvResultCode writeStepGroup(const Context& context, QvDbDxfFiler* filer) {
  filer->writeInt32(stepGroup(), context.impl.count);
  return eQvOk;
}
bool takeStepGroup(Context& context, QvDbDxfFiler* filer, int code) {
  if (code != stepGroup()) return false;
  context.impl.baseGroups = filer->readInt32();
  return true;
}
QvResultCode writeStepItem(const Context& context, QvDbDwgFiler* filer) {
  filer->writeInt32(context.impl.count * 2);
  return eQvOk;
}
QvResultCode readStepItem(Context& context, QvDbDwgFiler* filer) {
  context.impl.baseGroups = filer->readInt32();
  return eQvOk;
}
// An own loop: every group counted, none read into the rows.
QvResultCode countGroups(Context& context, QvDbDxfFiler* filer) {
  while (!filer->atSubclassDataEnd()) {
    filer->nextGroupCode();
    filer->readInt32();
    ++context.impl.baseGroups;
  }
  return eQvOk;
}

const QvRowFiling<Sample> kChosenMarker{.rows = sampleRows, .marker = kMarker, .markerOf = otherMarker};
const QvRowFiling<Sample> kRefusing{.rows = sampleRows, .marker = kMarker, .beforeWriteDxf = refuse};
const QvRowFiling<Sample> kStepped{.rows = sampleRows,
                                   .marker = kMarker,
                                   .others = takeStepGroup,
                                   .filesDwg = notForIds,
                                   .beforeWriteDwg = writeStepItem,
                                   .afterWriteDxf = writeStepGroup,
                                   .beforeReadDwg = readStepItem,
                                   .markerBefore = kBetweenMarker};
const QvRowFiling<Sample> kOwnLoop{.rows = sampleRows, .marker = kMarker, .readDxfGroupsBy = countGroups};
const QvRowFiling<Sample> kOpening{.rows = sampleRows, .marker = kMarker, .opensAtMarker = true};

// The DXF steps: a marker the record chooses, a step that refuses the writing before anything
// is written, a group after the rows, a marker between taken when there, an own loop in place
// of the rows', a record that opens at its marker.
TEST(RowFiling, TheDxfStepsAroundTheRows) {
  const Sample written = setSample();
  {
    MarkerDxfFiler filer;
    Sample sample = written;
    EXPECT_EQ(kChosenMarker.writeDxf(sample, nullptr, &filer), eQvOk);
    EXPECT_EQ(filer.items[0].text, QvString(kOtherMarker));
    Sample read;
    EXPECT_EQ(kChosenMarker.readDxf(read, nullptr, &filer), eQvOk);
    EXPECT_EQ(read.count, 7);
  }
  {
    MarkerDxfFiler filer;
    Sample sample = written;
    EXPECT_EQ(kRefusing.writeDxf(sample, nullptr, &filer), eQvInvalidInput);
    EXPECT_TRUE(filer.items.empty());
  }
  for (const bool between : {false, true}) {
    SCOPED_TRACE(between ? "a marker between" : "no marker between");
    MarkerDxfFiler filer;
    if (between) filer.items.push_back(groupOf(100, 0.0, kBetweenMarker));
    Sample sample = written;
    EXPECT_EQ(kStepped.writeDxf(sample, nullptr, &filer), eQvOk);
    EXPECT_EQ(filer.items.back().code, stepGroup());
    Sample read;
    EXPECT_EQ(kStepped.readDxf(read, nullptr, &filer), eQvOk);
    EXPECT_EQ(read.count, 7);
    EXPECT_EQ(read.name, QvString(u"kept"));
    EXPECT_EQ(read.baseGroups, 7);
    EXPECT_EQ(filer.itemsLeft(), 0u);
  }
  {
    MarkerDxfFiler filer;
    filer.items = {groupOf(100, 0.0, kMarker), groupOf(90), groupOf(1, 0.0, u"not read")};
    Sample read;
    EXPECT_EQ(kOwnLoop.readDxf(read, nullptr, &filer), eQvOk);
    EXPECT_EQ(read.baseGroups, 2);
    EXPECT_EQ(read.name, QvString());
  }
  for (const bool opens : {false, true}) {
    SCOPED_TRACE(opens ? "opens at the marker" : "opens with another group");
    MarkerDxfFiler filer;
    filer.items = {groupOf(opens ? 100 : kBaseGroup, 0.0, kMarker), groupOf(90)};
    filer.items[1].integer = 3;
    EXPECT_EQ(kOpening.takesOpeningMarker(nullptr, &filer), opens);
    EXPECT_EQ(filer.itemsLeft(), opens ? 1u : 2u);
    EXPECT_FALSE(kPlain.takesOpeningMarker(nullptr, &filer));
  }
}

// The DWG steps: an item before the rows, written and read; a filer that gets no DWG part
// writes and reads nothing.
TEST(RowFiling, TheDwgStepsAroundTheRows) {
  Sample written = setSample();
  KindedCopyFiler filer(kQvFileFiler, kQvDwgVersionR2000);
  EXPECT_EQ(kStepped.writeDwg(written, nullptr, &filer), eQvOk);
  filer.seek(0, kQvSeekFromStart);
  EXPECT_EQ(filer.readInt32(), 14);
  filer.seek(0, kQvSeekFromStart);
  Sample read;
  EXPECT_EQ(kStepped.readDwg(read, nullptr, &filer), eQvOk);
  EXPECT_EQ(read.baseGroups, 14);
  EXPECT_EQ(read.count, 7);
  EXPECT_EQ(read.name, QvString(u"kept"));

  KindedCopyFiler ids(kQvIdFiler, kQvDwgVersionR2000);
  EXPECT_EQ(kStepped.writeDwg(written, nullptr, &ids), eQvOk);
  ids.writeInt32(5);
  ids.seek(0, kQvSeekFromStart);
  Sample unread;
  EXPECT_EQ(kStepped.readDwg(unread, nullptr, &ids), eQvOk);
  EXPECT_EQ(unread.count, 0);
  EXPECT_EQ(ids.readInt32(), 5);
}

// Before the base class's part: the rows a DXF writing puts first, and a check refusing a DWG
// writing before anything is written, for a filer that gets the DWG part only.
void refuseLargeCount(const Context& context) {
  if (context.impl.count > 5) qvRaise(eQvInvalidInput);
}
const QvRowFiling<Sample> kAhead{.rows = sampleRows,
                                 .marker = kMarker,
                                 .filesDwg = notForIds,
                                 .checkDwgWrite = refuseLargeCount,
                                 .rowsBeforeBase = {"name", "count"}};

TEST(RowFiling, TheStepsAheadOfTheBasePart) {
  Sample sample = setSample();
  MarkerDxfFiler ahead;
  kAhead.writeDxfBeforeBase(sample, nullptr, &ahead);
  EXPECT_EQ(codesOf(ahead), (std::vector<int>{1, 90}));
  MarkerDxfFiler none;
  kPlain.writeDxfBeforeBase(sample, nullptr, &none);
  EXPECT_TRUE(none.items.empty());

  struct Case {
    int kind;
    std::int32_t count;
    QvResultCode thrown;
  };
  for (const Case& c :
       {Case{kQvFileFiler, 7, eQvInvalidInput}, Case{kQvFileFiler, 5, eQvOk}, Case{kQvIdFiler, 7, eQvOk}}) {
    SCOPED_TRACE(c.kind);
    KindedCopyFiler filer(c.kind, kQvDwgVersionR2000);
    sample.count = c.count;
    EXPECT_EQ(qvCodeThrownBy([&] { kAhead.checkBeforeDwgBase(sample, nullptr, &filer); }), c.thrown);
    EXPECT_EQ(qvCodeThrownBy([&] { kPlain.checkBeforeDwgBase(sample, nullptr, &filer); }), eQvOk);
    EXPECT_EQ(filer.tell(), 0u);
  }
}

}  // namespace
}  // namespace row_filing
