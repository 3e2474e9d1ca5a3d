// The field-row walker on a small record: DWG items in their own order and versions, DXF groups
// in list order with their versions, defaults left out, the R12 form, reading back, hand code
// at its place, and the groups kitdump prints.
#include "kit/db/core/rows/field_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/tests/record_log_filer.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

struct Sample {
  bool shown = true;
  std::int16_t weight = -3;
  std::uint8_t alignment = 'A';
  QvString note;
  int handWrites = 0;
};

using Context = QvFieldContext<Sample>;

constexpr QvFieldVersions kAbove21{21};

// A hand row: DWG writes one 16-bit 7, DXF its group with the count of hand writes so far.
void writeDwgMark(Sample& sample, QvDbDwgFiler* filer) {
  ++sample.handWrites;
  filer->writeInt16(7);
}
void writeDxfMark(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, std::int16_t(context.impl.handWrites));
}
bool readDxfMark(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.handWrites = filer->readInt16();
  return true;
}

const QvFieldHand<Sample> kNoHand{};
const QvFieldHand<Sample> kMarkHand{&writeDwgMark, nullptr, &writeDxfMark, &readDxfMark};

// DXF order: note, shown, mark, alignment, weight. DWG order: weight, alignment, mark, shown
// (the note has no DWG item).
#define QV_FIELD QV_FIELD_ROW
#define QV_FIELD_HAND QV_FIELD_HAND_ROW
QV_FIELD_ROWS_BEGIN(Sample)
QV_FIELD(note, Text, 3, kQvEveryVersion, UnlessDefault, true, kQvNoVersion, 0, 2, QvString(),
         impl.note, impl.note = value, kNoHand, nullptr, Ok, Ok, nullptr)
QV_FIELD(shown, Bool, 290, kAbove21, UnlessDefault, false, kQvEveryVersion, 4, 0, true,
         impl.shown, impl.shown = value, kNoHand, nullptr, Ok, Ok, nullptr)
QV_FIELD_HAND(mark, 999, kQvEveryVersion, true, kQvEveryVersion, 3, 3, kMarkHand)
QV_FIELD(alignment, UInt8, 72, kQvEveryVersion, Always, true, kAbove21, 2, 1, std::uint8_t('A'),
         impl.alignment, impl.alignment = value, kNoHand, nullptr, Ok, Ok, nullptr)
QV_FIELD(weight, Int16, 370, kAbove21, Always, false, kQvEveryVersion, 1, 0, std::int16_t(-3),
         impl.weight, impl.weight = value, kNoHand, nullptr, Ok, Ok, nullptr)
QV_FIELD_ROWS_END(sampleRows)
#undef QV_FIELD
#undef QV_FIELD_HAND

RecordedItem itemOf(int code, std::int64_t integer = 0) {
  RecordedItem item;
  item.code = code;
  item.integer = integer;
  return item;
}

std::vector<int> codesOf(const RecordingDxfFilerBase& filer) {
  std::vector<int> codes;
  for (const RecordedItem& item : filer.items) codes.push_back(item.code);
  return codes;
}

TEST(FieldRows, DwgItemsFollowTheirOwnOrderAndVersions) {
  struct Case {
    int version;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {21, {"I16 -3", "I16 7", "B 0"}},
      {23, {"I16 -3", "U8 66", "I16 7", "B 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Sample sample;
    sample.shown = false;
    sample.alignment = 'B';
    RecordLogFiler filer(kQvFileFiler, c.version);
    sampleRows.writeDwg(sample, &filer);
    EXPECT_EQ(filer.log, c.log);
    EXPECT_EQ(sample.handWrites, 1);
  }
}

// The rows' statements store the items read in DWG order, the rows of the version only (the
// hand row reads nothing).
TEST(FieldRows, DwgItemsReadBackThroughTheRowsStatements) {
  for (int version : {21, 23}) {
    SCOPED_TRACE(version);
    VersionedCopyFiler filer(version);
    filer.writeInt16(-40);
    if (version > 21) filer.writeUInt8('Q');
    filer.writeBoolean(false);
    filer.seek(0, kQvSeekFromStart);
    Sample sample;
    Context context{sample, nullptr, false};
    sampleRows.readDwg(context, &filer);
    EXPECT_EQ(filer.tell(), filer.length());
    EXPECT_EQ(sample.weight, -40);
    EXPECT_EQ(sample.alignment, version > 21 ? 'Q' : 'A');
    EXPECT_FALSE(sample.shown);
  }
}

TEST(FieldRows, DxfGroupsFollowTheListWithTheirVersionsAndDefaults) {
  struct Case {
    int version;
    bool r12;
    bool atDefaults;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {23, false, false, {3, 290, 999, 72, 370}},
      {23, false, true, {999, 72, 370}},  // the note empty and shown at its default
      {21, false, false, {3, 999, 72}},
      {21, true, false, {3, 999, 72}},
      {23, true, false, {3, 999, 72}},  // the R12 form keeps its rows only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.r12 ? " R12" : "") + (c.atDefaults ? " defaults" : ""));
    Sample sample;
    if (!c.atDefaults) {
      sample.note = QvString(u"n");
      sample.shown = false;
    }
    RecordingDxfFiler filer;
    filer.version = c.version;
    sampleRows.writeDxf(Context{sample, nullptr, c.r12}, &filer);
    EXPECT_EQ(codesOf(filer), c.codes);
  }
}

TEST(FieldRows, DxfGroupsReadBackIntoTheirFieldsAndOthersAreLeft) {
  RecordingDxfFiler filer;
  for (int code : {3, 290, 999, 72, 370, 8}) filer.items.push_back(itemOf(code));
  filer.items[0].text = QvString(u"note");
  filer.items[2].integer = 5;
  filer.items[3].integer = 'R';
  filer.items[4].integer = 25;
  Sample sample;
  Context context{sample, nullptr, false};
  std::vector<int> left;
  while (filer.itemsLeft() != 0) {
    const int code = filer.nextGroupCode();
    if (!sampleRows.readDxf(context, &filer, code)) left.push_back(code);
  }
  EXPECT_EQ(sample.note, u"note");
  EXPECT_FALSE(sample.shown);
  EXPECT_EQ(sample.handWrites, 5);
  EXPECT_EQ(sample.alignment, 'R');
  EXPECT_EQ(sample.weight, 25);
  EXPECT_EQ(left, std::vector<int>{8});

  // The R12 form takes only its own rows.
  RecordingDxfFiler r12;
  r12.items.push_back(itemOf(370, 40));
  Sample untouched;
  Context r12Context{untouched, nullptr, true};
  EXPECT_FALSE(sampleRows.readDxf(r12Context, &r12, r12.nextGroupCode()));
  EXPECT_EQ(untouched.weight, -3);
}

// A row only some records have: one that lacks it files neither its DWG item nor its group,
// and leaves the group to others when read.
namespace counted {
struct Record {
  bool counted = false;
  std::int16_t weight = 2;
  std::int16_t count = 4;
};
bool isCounted(const Record& record) { return record.counted; }
QV_FIELD_ROWS_BEGIN(Record)
    {QV_MEMBER(weight), .type = QvFieldType::kInt16, .dxf = 370, .dwg = kQvDwgPlain},
    {QV_MEMBER(count), .present = isCounted, .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END(rows)
}  // namespace counted

TEST(FieldRows, ARowARecordLacksIsNeitherFiledNorTaken) {
  struct Case {
    bool counted;
    std::vector<std::string> dwg;
    std::vector<int> dxf;
  };
  const Case cases[] = {
      {true, {"I16 2", "I16 4"}, {370, 70}},
      {false, {"I16 2"}, {370}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counted);
    counted::Record record;
    record.counted = c.counted;
    RecordLogFiler dwg(kQvFileFiler, 23);
    counted::rows.writeDwg(record, &dwg);
    EXPECT_EQ(dwg.log, c.dwg);
    QvFieldContext<counted::Record> context{record, nullptr, false};
    RecordingDxfFiler dxf;
    counted::rows.writeDxf(context, &dxf);
    EXPECT_EQ(codesOf(dxf), c.dxf);

    RecordingDxfFiler read;
    read.items.push_back(itemOf(70, 9));
    EXPECT_EQ(counted::rows.readDxf(context, &read, read.nextGroupCode()), c.counted);
    EXPECT_EQ(record.count, c.counted ? 9 : 4);
  }
}

// The DWG order is made once per list and kept: each list's order is the stable sort of its rows
// by place (rows sharing a place in list order), asked for again the same kept order.
// The rows with a DWG item (a codec), whatever the versions they have it in.
TEST(FieldRows, TheKeptDwgOrderIsTheStableSortOfItsRowsByPlace) {
  const auto row = [](const char* member, int place, QvDwgCodec codec = kQvDwgPlain) {
    QvFieldRow<Sample> made;
    made.member = member;
    made.dwgPlace = place;
    made.dwg = codec;
    return made;
  };
  static const QvFieldRow<Sample> ties[] = {row("a", 2), row("b", 1), row("c", 2), row("d", 0),
                                            row("e", 1), row("f", 2), row("g", 0)};
  static const QvFieldRow<Sample> inOrder[] = {row("a", 0), row("b", 0), row("c", 5), row("d", 9)};
  static const QvFieldRow<Sample> reversed[] = {row("a", 9), row("b", 5), row("c", 3), row("d", -1)};
  static const QvFieldRow<Sample> someFiled[] = {row("a", 0, kQvDwgNone), row("b", 2), row("c", 1, kQvDwgNone),
                                                 row("d", 1, kQvDwgRaw), row("e", 0, kQvDwgNone)};
  const QvFieldRows<Sample> tieRows(ties, std::size(ties));
  const QvFieldRows<Sample> inOrderRows(inOrder, std::size(inOrder));
  const QvFieldRows<Sample> reversedRows(reversed, std::size(reversed));
  const QvFieldRows<Sample> someFiledRows(someFiled, std::size(someFiled));
  const QvFieldRows<Sample> noRows;
  const std::pair<const char*, const QvFieldRows<Sample>*> lists[] = {
      {"made at first use", &sampleRows}, {"ties", &tieRows},         {"in order", &inOrderRows},
      {"reversed", &reversedRows},        {"some without", &someFiledRows}, {"no rows", &noRows}};
  for (const auto& [what, rows] : lists) {
    SCOPED_TRACE(what);
    std::vector<const QvFieldRow<Sample>*> sorted;
    for (const QvFieldRow<Sample>& each : rows->rows())
      if (each.dwg != kQvDwgNone) sorted.push_back(&each);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->dwgPlace < b->dwgPlace; });
    const void* const* kept = rows->keptDwgOrder();
    EXPECT_EQ(rows->dwgOrder(), sorted);
    EXPECT_EQ(rows->keptDwgOrder(), kept) << "kept, not made again";
  }
}

TEST(FieldRows, KitdumpGroupsComeInTheirPlaces) {
  EXPECT_EQ(sampleRows.dumpGroups(), (std::vector<int>{72, 3, 999}));
  EXPECT_EQ(sampleRows.dumpTextGroups(), std::vector<int>{3});
}

// Rows whose defaults are numbers, points, vectors or ids are constant: a list of them is kept
// in the program's data as built, with nothing written into it at its first use (constinit
// stops the build when one of these defaults is made at run time).
struct Placed {
  std::int16_t count = 0;
  double scale = 0.0;
  QvGePoint3d origin;
  QvGeVector3d normal;
  QvDbObjectId owner;
};
constinit const QvFieldRow<Placed> kConstantRows[] = {
    {.member = "count", .type = QvFieldType::kInt16, .byDefault = qvFieldValueOf(std::int16_t(6))},
    {.member = "scale", .type = QvFieldType::kReal, .byDefault = QvFieldValue::of(0.5)},
    {.member = "origin", .type = QvFieldType::kPoint3d, .byDefault = qvFieldValueOf(QvGePoint2d(1.0, 2.0))},
    {.member = "normal", .type = QvFieldType::kNormal, .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 1.0))},
    {.member = "owner", .type = QvFieldType::kId, .byDefault = QvFieldValue::of(QvDbObjectId())},
};

TEST(FieldRows, NumberPointVectorAndIdDefaultsAreConstant) {
  EXPECT_EQ(kConstantRows[0].byDefault.integer, 6);
  EXPECT_EQ(kConstantRows[1].byDefault.real, 0.5);
  EXPECT_EQ(kConstantRows[2].byDefault.point, QvGePoint3d(1.0, 2.0, 0.0));
  EXPECT_EQ(kConstantRows[3].byDefault.vector, QvGeVector3d(0.0, 0.0, 1.0));
  EXPECT_TRUE(kConstantRows[4].byDefault.id.isNull());
  for (const QvFieldRow<Placed>& row : kConstantRows) EXPECT_TRUE(row.byDefault.text.isEmpty()) << row.member;
}

}  // namespace
