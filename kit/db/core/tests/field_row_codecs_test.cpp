// The value kinds of field rows through the filers: every kind read back as written from a DWG
// stream of each version and from DXF groups, the compact DWG forms, defaults left out of DXF,
// the normal's audit, the reference kinds, and the reading steps around the rows.
#include "kit/db/core/rows/field_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/tests/record_log_filer.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/rx/error.h"
#include "kit/rx/tests/kit_test_support.h"

// Its own namespace: test sources are compiled in batches, and the field-row tests keep a
// record and row list of the same names.
namespace field_row_codecs {
namespace {

struct Sample {
  bool flag = false;
  std::uint8_t byte = 0;
  std::int16_t shortValue = 0;
  std::int16_t flagged = 0;
  std::int32_t longValue = 0;
  std::int32_t rawLong = 0;
  double real = 0.0;
  double coded = 0.0;
  double raw = 0.0;
  double angle = 0.0;
  QvString text;
  QvGePoint2d flat;
  QvGePoint3d point;
  QvGeVector3d direction;
  QvGeVector2d offset;
  QvGeVector3d normal{0.0, 0.0, 1.0};
  QvGeVector3d extrusion{0.0, 0.0, 1.0};
  double thickness = 0.0;
  QvCmColor color;
  int afterReads = 0;
};

using Context = QvFieldContext<Sample>;
const QvFieldValue kUnitZ = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 1.0));

void countAfterRead(Context& context, QvDbFiler*) { ++context.impl.afterReads; }

constexpr QvDxfWrite kUnlessDefault = QvDxfWrite::kUnlessDefault;

QV_FIELD_ROWS_BEGIN(Sample)
    {QV_MEMBER(flag), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain},
    {QV_MEMBER(byte), .type = QvFieldType::kUInt8, .dxf = 280, .dwg = kQvDwgPlain},
    {QV_MEMBER(shortValue), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain},
    {QV_MEMBER(flagged), .type = QvFieldType::kInt16, .dxf = 71, .dwg = kQvDwgFlag},
    {QV_MEMBER(longValue), .type = QvFieldType::kInt32, .dxf = 90, .dxfWrite = kUnlessDefault, .dwg = kQvDwgPlain},
    {QV_MEMBER(rawLong), .type = QvFieldType::kInt32, .dxf = 91, .dwg = kQvDwgRaw},
    {QV_MEMBER(real), .type = QvFieldType::kReal, .dxf = 40, .dxfWrite = kUnlessDefault, .dwg = kQvDwgPlain},
    {QV_MEMBER(coded), .type = QvFieldType::kReal, .dxf = 41, .dwg = kQvDwgDefault,
     .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(raw), .type = QvFieldType::kReal, .dxf = 42, .dwg = kQvDwgRaw},
    {QV_MEMBER(angle), .type = QvFieldType::kAngle, .dxf = 50, .dwg = kQvDwgPlain},
    {QV_MEMBER(text), .type = QvFieldType::kText, .dxf = 1, .dxfWrite = kUnlessDefault, .dwg = kQvDwgPlain},
    {QV_MEMBER(flat), .type = QvFieldType::kPoint2d, .dxf = 10, .dwg = kQvDwgPlain},
    {QV_MEMBER(point), .type = QvFieldType::kPoint3d, .dxf = 11, .dxfWrite = kUnlessDefault, .dwg = kQvDwgPlain},
    {QV_MEMBER(direction), .type = QvFieldType::kVector3d, .dxf = 12, .dwg = kQvDwgPlain},
    {QV_MEMBER(offset), .type = QvFieldType::kVector2d, .dxf = 13, .dwg = kQvDwgPlain},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .dxfWrite = kUnlessDefault, .dwg = kQvDwgPlain,
     .byDefault = kUnitZ},
    {QV_MEMBER(extrusion), .type = QvFieldType::kNormal, .dxf = 211, .dwg = kQvDwgExtrusion, .byDefault = kUnitZ},
    {QV_MEMBER(thickness), .type = QvFieldType::kThickness, .dxf = 39, .dxfWrite = kUnlessDefault,
     .dwg = kQvDwgPlain, .accepts = qvFieldIsFinite},
    {QV_MEMBER(color), .type = QvFieldType::kColour, .dxf = 62, .dxfWrite = kUnlessDefault, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END_AFTER(sampleRows, countAfterRead)

// Every field away from its default; the colour by index, which every version keeps.
Sample setSample() {
  Sample sample;
  sample.flag = true;
  sample.byte = 200;
  sample.shortValue = -12;
  sample.flagged = 1;
  sample.longValue = -70000;
  sample.rawLong = 0x12345678;
  sample.real = 2.5;
  sample.coded = 1.25;
  sample.raw = -0.125;
  sample.angle = 1.5;
  sample.text = QvString(u"note");
  sample.flat = QvGePoint2d(3.0, -4.0);
  sample.point = QvGePoint3d(1.0, 2.0, 3.0);
  sample.direction = QvGeVector3d(0.0, -2.0, 0.5);
  sample.offset = QvGeVector2d(-1.5, 2.0);
  sample.normal = QvGeVector3d(0.6, 0.0, 0.8);
  sample.extrusion = QvGeVector3d(0.0, 0.8, -0.6);
  sample.thickness = -7.0;
  sample.color.setColorIndex(5);
  return sample;
}

void expectSame(const Sample& read, const Sample& written) {
  EXPECT_EQ(read.flag, written.flag);
  EXPECT_EQ(read.byte, written.byte);
  EXPECT_EQ(read.shortValue, written.shortValue);
  EXPECT_EQ(read.flagged, written.flagged);
  EXPECT_EQ(read.longValue, written.longValue);
  EXPECT_EQ(read.rawLong, written.rawLong);
  EXPECT_EQ(read.real, written.real);
  EXPECT_EQ(read.coded, written.coded);
  EXPECT_EQ(read.raw, written.raw);
  EXPECT_EQ(read.angle, written.angle);
  EXPECT_EQ(read.text, written.text);
  EXPECT_TRUE(read.flat == written.flat);
  EXPECT_TRUE(read.point == written.point);
  EXPECT_TRUE(read.direction == written.direction);
  EXPECT_EQ(read.offset.x, written.offset.x);
  EXPECT_EQ(read.offset.y, written.offset.y);
  EXPECT_TRUE(read.normal == written.normal);
  EXPECT_TRUE(read.extrusion == written.extrusion);
  EXPECT_EQ(read.thickness, written.thickness);
  EXPECT_TRUE(read.color == written.color);
}

// The read starts from values that differ from both cases written.
Sample scrambled() {
  Sample sample = setSample();
  sample.flag = false;
  sample.text = QvString(u"old");
  sample.thickness = 99.0;
  sample.normal = QvGeVector3d(1.0, 0.0, 0.0);
  sample.extrusion = QvGeVector3d(1.0, 0.0, 0.0);
  return sample;
}

TEST(FieldRowCodecs, EveryKindReadsBackFromDwgOnEveryVersion) {
  for (int version : {kQvDwgVersionR14, kQvDwgVersionR2000, kQvDwgVersionR2004}) {
    for (const Sample& written : {Sample(), setSample()}) {
      SCOPED_TRACE(std::to_string(version) + (written.flag ? " set" : " defaults"));
      Sample source = written;
      VersionedCopyFiler filer(version);
      sampleRows.writeDwg(source, &filer);
      filer.seek(0, kQvSeekFromStart);
      Sample read = scrambled();
      Context context{read, nullptr, false};
      sampleRows.readDwg(context, &filer);
      EXPECT_EQ(filer.tell(), filer.length());
      expectSame(read, written);
      EXPECT_EQ(read.afterReads, 1);
    }
  }
}

// The bytes of a copy filer's stream, from its start.
std::vector<std::uint8_t> streamBytes(VersionedCopyFiler& filer) {
  std::vector<std::uint8_t> bytes(std::size_t(filer.length()));
  filer.seek(0, kQvSeekFromStart);
  if (!bytes.empty()) filer.readBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// A row writes its member straight, not through the value slot: the walk writes the bytes the
// slot's codec writes, and so does each row in every kind a form may file it as (a width of the
// form's own) with its codec (the reads are the round trip's).
TEST(FieldRowCodecs, MembersAreWrittenAsTheirValuesThroughTheSlot) {
  for (int version : {kQvDwgVersionR14, kQvDwgVersionR2004}) {
    for (const Sample& written : {Sample(), setSample()}) {
      SCOPED_TRACE(std::to_string(version) + (written.flag ? " set" : " defaults"));
      Sample source = written;
      VersionedCopyFiler straight(version);
      sampleRows.writeDwg(source, &straight);
      VersionedCopyFiler slot(version);
      for (const QvFieldRow<Sample>* row : sampleRows.dwgOrder())
        qvWriteFieldDwg(row->form(), row->get(source), &slot);
      EXPECT_EQ(streamBytes(straight), streamBytes(slot));

      for (const QvFieldRow<Sample>& row : sampleRows.rows()) {
        for (int kind = 0; kind <= int(QvFieldType::kHand); ++kind) {
          QvFieldForm form = row.form();
          form.type = QvFieldType(kind);
          VersionedCopyFiler member(version);
          row.writeDwgMember(source, form, &member);
          VersionedCopyFiler value(version);
          qvWriteFieldDwg(form, row.get(source), &value);
          EXPECT_EQ(streamBytes(member), streamBytes(value)) << row.member << " as kind " << kind;
        }
      }
    }
  }
}

TEST(FieldRowCodecs, EveryKindReadsBackFromDxfAndDefaultsAreLeftOut) {
  struct Case {
    const char* what;
    Sample written;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"set", setSample(), {290, 280, 70, 71, 90, 91, 40, 41, 42, 50, 1, 10, 11, 12, 13, 210, 211, 39, 62}},
      {"defaults", Sample(), {290, 280, 70, 71, 91, 41, 42, 50, 10, 12, 13, 211}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sample source = c.written;
    RecordingDxfFiler filer;
    sampleRows.writeDxf(Context{source, nullptr, false}, &filer);
    std::vector<int> codes;
    for (const RecordedItem& item : filer.items) codes.push_back(item.code);
    EXPECT_EQ(codes, c.codes);

    // Read from the defaults, as a record read from DXF starts.
    Sample read = scrambled();
    Context context{read, nullptr, false};
    sampleRows.startRead(context);
    sampleRows.readDxfSubclass(context, &filer, [](int) { return false; });
    expectSame(read, c.written);
    EXPECT_EQ(read.afterReads, 1);
  }
}

// A colour row takes the groups of its colour past its own: a true colour's group comes back
// whole as it is written, and taken alone too, with no index group before it.
TEST(FieldRowCodecs, AColourRowTakesItsTrueColourGroup) {
  Sample source = setSample();
  source.color.setRGB(10, 20, 30);
  RecordingDxfFiler written;
  sampleRows.writeDxf(Context{source, nullptr, false}, &written);
  RecordingDxfFiler alone;
  for (const RecordedItem& item : written.items)
    if (item.code == 420) alone.items.push_back(item);
  ASSERT_EQ(alone.items.size(), 1u);
  for (RecordingDxfFiler* filer : {&written, &alone}) {
    Sample read = scrambled();
    read.color.setColorIndex(1);
    Context context{read, nullptr, false};
    sampleRows.readDxfSubclass(context, filer, [](int) { return false; });
    EXPECT_TRUE(read.color == source.color) << filer->items.size() << " groups";
  }
}

// A record of the R12 form's flat rule: two points (one of them flat), a normal and flags (a
// namespace of its own: one row list a namespace).
namespace flat {
struct FlatSample {
  QvGePoint3d corner{1.0, 2.0, 3.0};
  QvGePoint3d kept{4.0, 5.0, 6.0};
  QvGeVector3d normal{0.6, 0.0, 0.8};
  std::int16_t flags = 3;
};

QV_FIELD_ROWS_BEGIN(FlatSample)
    {QV_MEMBER(corner), .type = QvFieldType::kPoint3d, .dxf = 10, .inR12 = true, .flatInR12 = true},
    {QV_MEMBER(kept), .type = QvFieldType::kPoint3d, .dxf = 11, .inR12 = true},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .inR12 = true, .flatInR12 = true},
    {QV_MEMBER(flags), .type = QvFieldType::kInt16, .dxf = 70, .inR12 = true, .flatInR12 = true},
QV_FIELD_ROWS_END(flatRows)
}  // namespace flat
using flat::FlatSample;
using flat::flatRows;

// The R12 form of the versions up to R9 writes a flat row's point in x and y and leaves its
// other flat rows out, in list order and in an order of the form's own; later versions and the
// other forms keep every row whole.
TEST(FieldRowCodecs, FlatRowsLoseTheirZAndTheirOtherGroupsInTheOldestR12Form) {
  struct Case {
    int version;
    bool r12;
    std::vector<int> codes;
    double cornerZ;
  };
  const Case cases[] = {
      {kQvDwgVersionR9, true, {10, 11}, 0.0},
      {kQvDwgVersionR9 + 1, true, {10, 11, 210, 70}, 3.0},
      {kQvDwgVersionR9, false, {10, 11, 210, 70}, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.r12 ? " R12 form" : ""));
    FlatSample sample;
    const QvFieldContext<FlatSample> context{sample, nullptr, c.r12};
    RecordingDxfFiler inList;
    inList.version = c.version;
    flatRows.writeDxf(context, &inList);
    RecordingDxfFiler inOrder;
    inOrder.version = c.version;
    flatRows.writeDxfRows(context, &inOrder, {"corner", "kept", "normal", "flags"});
    for (const RecordingDxfFiler* filer : {&inList, &inOrder}) {
      std::vector<int> codes;
      for (const RecordedItem& item : filer->items) codes.push_back(item.code);
      ASSERT_EQ(codes, c.codes);
      EXPECT_EQ(filer->items[0].point.x, 1.0);
      EXPECT_EQ(filer->items[0].point.z, c.cornerZ);
      EXPECT_EQ(filer->items[1].point.z, 6.0);
    }
  }
}

// The items of the compact forms that depend on the version: a thickness of 0 and an extrusion
// along z are a set flag alone from version 22 on; before it the value alone. A value coded as
// a flag is the flag alone in every version.
TEST(FieldRowCodecs, ThicknessAndExtrusionTakeTheirCompactFormFromVersion22) {
  struct Case {
    const char* what;
    QvFieldType type;
    QvDwgCodec codec;
    QvFieldValue value;
    int version;
    std::vector<std::string> flags;
  };
  const Case cases[] = {
      {"thickness 0", QvFieldType::kThickness, kQvDwgPlain, QvFieldValue::of(0.0), 23, {"B 1"}},
      {"thickness 1e-11", QvFieldType::kThickness, kQvDwgPlain, QvFieldValue::of(1e-11), 23, {"B 1"}},
      {"thickness 2", QvFieldType::kThickness, kQvDwgPlain, QvFieldValue::of(2.0), 23, {"B 0"}},
      {"thickness 0 in R14", QvFieldType::kThickness, kQvDwgPlain, QvFieldValue::of(0.0), 21, {}},
      {"extrusion z", QvFieldType::kNormal, kQvDwgExtrusion, kUnitZ, 23, {"B 1"}},
      {"extrusion x", QvFieldType::kNormal, kQvDwgExtrusion, QvFieldValue::of(QvGeVector3d(1.0, 0.0, 0.0)), 23,
       {"B 0"}},
      {"extrusion z in R14", QvFieldType::kNormal, kQvDwgExtrusion, kUnitZ, 21, {}},
      {"plain normal z", QvFieldType::kNormal, kQvDwgPlain, kUnitZ, 23, {}},
      // A 16-bit value coded as a flag: the flag alone, set for any value but 0.
      {"flag of 1", QvFieldType::kInt16, kQvDwgFlag, QvFieldValue::of(std::int32_t(1)), 23, {"B 1"}},
      {"flag of -3", QvFieldType::kInt16, kQvDwgFlag, QvFieldValue::of(std::int32_t(-3)), 21, {"B 1"}},
      {"flag of 0", QvFieldType::kInt16, kQvDwgFlag, QvFieldValue::of(std::int32_t(0)), 21, {"B 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordLogFiler filer(kQvFileFiler, c.version);
    QvFieldForm form;
    form.type = c.type;
    form.dwg = c.codec;
    qvWriteFieldDwg(form, c.value, &filer);
    EXPECT_EQ(filer.log, c.flags);
  }
}

// A normal read is made a unit vector: the DXF form through the audit, the DWG form too after
// its own rule for a vector along z (x and y exactly 0).
TEST(FieldRowCodecs, NormalsReadAreMadeUnitVectors) {
  struct Case {
    QvGeVector3d read;
    QvGeVector3d dxf;
    QvGeVector3d dwg;
  };
  const Case cases[] = {
      {{0.0, 0.0, 2.0}, {0.0, 0.0, 1.0}, {0.0, 0.0, 1.0}},
      {{0.0, 0.0, -3.0}, {0.0, 0.0, -1.0}, {0.0, 0.0, -1.0}},
      {{3.0, 4.0, 0.0}, {0.6, 0.8, 0.0}, {0.6, 0.8, 0.0}},
      {{0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, {0.0, 0.0, -1.0}},  // DWG: z not positive points down
      {{0.6, 0.0, 0.8}, {0.6, 0.0, 0.8}, {0.6, 0.0, 0.8}},
  };
  QvFieldForm form;
  form.type = QvFieldType::kNormal;
  form.dxf = 210;
  form.dwg = kQvDwgPlain;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.read.x) + " " + std::to_string(c.read.y) + " " + std::to_string(c.read.z));
    RecordingDxfFiler dxf;
    dxf.writeVector3d(210, c.read, 16);
    dxf.nextGroupCode();
    EXPECT_TRUE(qvReadFieldDxf(form, &dxf, QvDbObjectId()).vector == c.dxf);

    VersionedCopyFiler dwg(kQvDwgVersionR2000);
    dwg.writeVector3d(c.read);
    dwg.seek(0, kQvSeekFromStart);
    EXPECT_TRUE(qvReadFieldDwg(form, &dwg, QvDbObjectId()).vector == c.dwg);
  }
}

TEST(FieldRowCodecs, ReferencesAreFiledAsTheirKind) {
  struct Case {
    QvDbReferenceType kind;
    const char* logged;
  };
  const Case cases[] = {
      {kQvSoftPointerRef, "SP null"},
      {kQvHardPointerRef, "HP null"},
      {kQvSoftOwnerRef, "SO null"},
      {kQvHardOwnerRef, "HO null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    QvFieldForm form;
    form.type = QvFieldType::kId;
    form.reference = c.kind;
    form.dwg = kQvDwgPlain;
    RecordLogFiler filer(kQvFileFiler, kQvDwgVersionR2000);
    qvWriteFieldDwg(form, QvFieldValue::of(QvDbObjectId()), &filer);
    EXPECT_EQ(filer.log, std::vector<std::string>{c.logged});
  }
}

TEST(FieldRowCodecs, SettersTakeOnlyWhatTheRowAccepts) {
  const QvFieldValue finite = QvFieldValue::of(4.0);
  EXPECT_STREQ(sampleRows.accepted("thickness", finite).member, "thickness");
  for (const char* member : {"thickness", "nothing"}) {
    SCOPED_TRACE(member);
    try {
      sampleRows.accepted(member, QvFieldValue::of(std::numeric_limits<double>::infinity()));
      ADD_FAILURE() << "accepted";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), eQvInvalidInput);
    }
  }
}

}  // namespace
}  // namespace field_row_codecs
