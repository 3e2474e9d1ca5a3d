// The hatch record through the DWG form (a copy filer answering the version) and the DXF form
// (a recording filer): every field of pattern, solid and gradient hatches with edge and
// polyline loops returns in each version; the gradient items by version; edges of unknown kind;
// counts beyond the record; the seed point and gradient repairs; spline edges of fit points
// alone; in a DXF file, a count past its groups, or a spline edge that gives no curve, refusing
// its record alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/entities/line.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/hatch/mpolygon.h"
#include "kit/db/hatch/tests/hatch_describe.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/ge/ellip_arc2d.h"
#include "kit/ge/knot_vector.h"
#include "kit/ge/nurb_curve.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"
#include "kit/db/core/object/core_messages.h"

namespace {

using Loop = QvDbHatchImpl::Loop;
using QvDbHatchPtr = QvSmartPtr<QvDbHatch>;

// The gradient fields, described apart: versions before 2004 do not file them.
std::string describeGradient(const QvDbHatchImpl& h) {
  std::ostringstream out;
  out << h.gradientFill << ' ' << h.patternAngle << ' ' << h.gradientShift << ' ' << h.gradientOneColor << ' '
      << h.gradientTint << ' ' << h.gradientName.narrowText();
  for (std::uint32_t i = 0; i < h.gradientColors.length(); ++i)
    out << " [" << h.gradientValues[i] << ' ' << h.gradientColors[i].colorIndex() << ']';
  return out.str();
}

}  // namespace

class HatchFilingTest : public StartedDwgModule {
 protected:
  QvDbHatchPtr patternHatch() { return filedPatternHatch(); }
  // A solid fill of one polyline loop, not associative and without seed points.
  QvDbHatchPtr solidHatch() {
    QvDbHatchPtr hatch = QvDbHatch::newInstance();
    hatch->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
    hatch->assignAssociative(false);
    hatch->addBoundaryLoop(QvDbHatchImpl::kExternal, bulgedSquare());
    return hatch;
  }
  // A two-colour gradient "INVCYLINDER" over the edge loop.
  QvDbHatchPtr gradientHatch() {
    QvDbHatchPtr hatch = QvDbHatch::newInstance();
    QvArray<QvCmColor> colors;
    QvArray<double> values;
    for (const int index : {5, 2}) {
      QvCmColor color;
      color.setColorIndex(index);
      colors.append(color);
      values.append(index / 10.0);
    }
    hatch->assignGradient(u"INVCYLINDER", colors, values);
    hatch->assignPatternAngle(0.5);
    hatch->assignGradientShift(0.25);
    hatch->assignGradientTint(0.75);
    hatch->assignGradientOneColor(false);
    QvHatchEdgeList edges = squareEdges();
    hatch->addBoundaryLoop(QvDbHatchImpl::kExternal, edges);
    QvArray<QvGePoint2d> seeds;
    seeds.append(QvGePoint2d(5, 5));
    hatch->assignSeedPoints(seeds);
    return hatch;
  }

  static QvDbHatchPtr readDwg(QvDbDwgFiler& filer) {
    filer.seek(0, kQvSeekFromStart);
    QvDbHatchPtr back = QvDbHatch::newInstance();
    back->hatchImpl()->readDwgFields(back.get(), &filer);
    return back;
  }
  static QvDbHatchPtr dwgRoundTrip(const QvDbHatch& hatch, int version) {
    VersionedCopyFiler filer(version);
    hatch.hatchImpl()->writeDwgFields(&filer);
    QvDbHatchPtr back = readDwg(filer);
    EXPECT_EQ(qvDwgUnitsLeft(&filer), 0u);
    return back;
  }
  static QvDbHatchPtr dxfRoundTrip(const QvDbHatch& hatch, int version) {
    RecordingDxfFiler filer;
    filer.version = version;
    hatch.hatchImpl()->writeDxfFields(&filer);
    EXPECT_EQ(filer.nextGroupCode(), 100);  // the subclass marker
    QvDbHatchPtr back = QvDbHatch::newInstance();
    back->hatchImpl()->readDxfFields(back.get(), &filer);
    EXPECT_EQ(filer.itemsLeft(), 0u);
    return back;
  }
};

TEST_F(HatchFilingTest, EveryFieldReturnsThroughBothFormsInEachVersion) {
  const std::vector<std::pair<const char*, std::function<QvDbHatchPtr()>>> hatches = {
      {"pattern", [&] { return patternHatch(); }},
      {"solid", [&] { return solidHatch(); }},
      {"gradient", [&] { return gradientHatch(); }},
  };
  for (const auto& [what, make] : hatches) {
    const QvDbHatchPtr hatch = make();
    const std::string expected = describe(*hatch->hatchImpl());
    for (const int version : {23, 24, 25, 27, 29}) {
      SCOPED_TRACE(std::string(what) + " in version " + std::to_string(version));
      const QvDbHatchPtr fromDwg = dwgRoundTrip(*hatch, version);
      const QvDbHatchPtr fromDxf = dxfRoundTrip(*hatch, version);
      EXPECT_EQ(describe(*fromDwg->hatchImpl()), expected);
      EXPECT_EQ(describe(*fromDxf->hatchImpl()), expected);
      if (version >= 24) {
        EXPECT_EQ(describeGradient(*fromDwg->hatchImpl()), describeGradient(*hatch->hatchImpl()));
        EXPECT_EQ(describeGradient(*fromDxf->hatchImpl()), describeGradient(*hatch->hatchImpl()));
      }
    }
  }
}

TEST_F(HatchFilingTest, AssignedNamesLoseTheirIslandSuffixAndSolidNeedsAPredefinedKind) {
  const QvDbHatchPtr hatch = patternHatch();
  EXPECT_EQ(hatch->patternName().compare(u"ANSI37"), 0);
  EXPECT_EQ(hatch->islandStyle(), QvDbHatchImpl::kOuter);
  const QvDbHatchPtr solid = QvDbHatch::newInstance();
  solid->assignPattern(QvDbHatchImpl::kPredefined, u"solid");
  EXPECT_TRUE(solid->isSolidFill());
  for (const std::int32_t kind : {QvDbHatchImpl::kUserDefined, QvDbHatchImpl::kCustomDefined}) {
    try {
      hatch->assignPattern(kind, u"SOLID");
      ADD_FAILURE() << "assigned";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), eQvInvalidInput);
    }
  }
  EXPECT_EQ(hatch->patternName().compare(u"ANSI37"), 0);
}

// From version 24 the record starts with the gradient items, also for a hatch without a
// gradient, and a pattern hatch files its angle twice.
TEST_F(HatchFilingTest, GradientItemsLeadTheRecordFrom2004) {
  const QvDbHatchPtr pattern = patternHatch();
  const QvDbHatchPtr solid = solidHatch();
  {
    VersionedCopyFiler filer(23);
    pattern->hatchImpl()->writeDwgFields(&filer);
    filer.seek(0, kQvSeekFromStart);
    EXPECT_DOUBLE_EQ(filer.readDouble(), 4.5);  // the elevation comes first
  }
  for (const int version : {24, 25}) {
    SCOPED_TRACE(version);
    VersionedCopyFiler filer(version);
    solid->hatchImpl()->writeDwgFields(&filer);
    filer.seek(0, kQvSeekFromStart);
    EXPECT_EQ(filer.readInt32(), 0);  // no gradient
    EXPECT_EQ(filer.readInt32(), 0);  // reserved
    EXPECT_DOUBLE_EQ(filer.readDouble(), 0.0);
    EXPECT_DOUBLE_EQ(filer.readDouble(), 0.0);
    EXPECT_EQ(filer.readInt32(), 1);  // one colour
    EXPECT_DOUBLE_EQ(filer.readDouble(), 0.0);
    EXPECT_EQ(filer.readInt32(), 0);  // no colours
    EXPECT_TRUE(filer.readString().isEmpty());
    EXPECT_DOUBLE_EQ(filer.readDouble(), 0.0);  // the elevation

    VersionedCopyFiler twice(version);
    pattern->hatchImpl()->writeDwgFields(&twice);
    twice.seek(0, kQvSeekFromStart);
    twice.readInt32();
    twice.readInt32();
    EXPECT_DOUBLE_EQ(twice.readDouble(), 0.25);
  }
  // The reader takes the later angle.
  VersionedCopyFiler filer(24);
  pattern->hatchImpl()->writeDwgFields(&filer);
  filer.seek(0, kQvSeekFromStart);
  filer.writeInt32(0);
  filer.writeInt32(0);
  filer.writeDouble(9.0);
  EXPECT_DOUBLE_EQ(readDwg(filer)->patternAngle(), 0.25);
}

TEST_F(HatchFilingTest, SolidFillsFileNoPatternAndNameThemselvesSolidInDxf) {
  const QvDbHatchPtr solid = solidHatch();
  solid->hatchImpl()->patternName = u"_Solid";
  RecordingDxfFiler filer;
  solid->hatchImpl()->writeDxfFields(&filer);
  for (const RecordedItem& item : filer.items) {
    EXPECT_TRUE(item.code != 52 && item.code != 41 && item.code != 77 && item.code != 78) << item.code;
    if (item.code == 2) {
      EXPECT_EQ(item.text.compare(u"SOLID"), 0);
    }
    EXPECT_NE(item.code, 450);  // no gradient colours: no gradient groups
  }
}

// Edges of another geometry kind are written with type 255 and dropped on reading; in DXF they
// are written -1 and end the read with 67.
TEST_F(HatchFilingTest, EdgesOfOtherKindsAreDroppedFromDwgAndRefusedFromDxf) {
  QvDbHatchPtr hatch = solidHatch();
  auto edges = std::make_unique<QvHatchEdgeList>(squareEdges());
  edges->append(new QvGeLine2d(QvGePoint2d(0, 0), QvGePoint2d(1, 1)));
  Loop loop;  // a solid fill takes no such loop through the API, which chains it
  loop.takeEdges(std::move(edges));
  hatch->hatchImpl()->boundaryLoops.append(loop);
  const QvDbHatchPtr back = dwgRoundTrip(*hatch, 23);
  ASSERT_EQ(back->loopCount(), 2);
  EXPECT_EQ(back->loopAt(1).edges->length(), 4u);

  RecordingDxfFiler filer;
  hatch->hatchImpl()->writeDxfFields(&filer);
  EXPECT_EQ(filer.nextGroupCode(), 100);  // the subclass marker
  QvDbHatchPtr fromDxf = QvDbHatch::newInstance();
  try {
    fromDxf->hatchImpl()->readDxfFields(fromDxf.get(), &filer);
    ADD_FAILURE() << "read";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvInvalidGroupCode);
  }
}

// A hand-written R2000 record whose counts claim more than the record holds: 83 before any
// array is sized by them. Dashes a count allows (as many as the units left) that the record
// does not hold stop the read at its end: 46.
TEST_F(HatchFilingTest, CountsBeyondTheRecordAreRefused) {
  const auto start = [](QvDbDwgFiler& filer, bool solid) {
    filer.writeDouble(0.0);
    qvDwgWriteNormal(&filer, QvGeVector3d(0, 0, 1));
    filer.writeString(solid ? u"SOLID" : u"ANSI31");
    filer.writeBoolean(solid);
    filer.writeBoolean(false);
  };
  const auto oneLoop = [&](QvDbDwgFiler& filer, bool solid) {
    start(filer, solid);
    filer.writeInt32(1);
    filer.writeInt32(QvDbHatchImpl::kPolyline);
    filer.writeBoolean(false);
    filer.writeBoolean(true);
    filer.writeInt32(1);
    filer.writePoint2d(QvGePoint2d(0, 0));
    filer.writeInt32(0);  // sources
    filer.writeInt16(0);
    filer.writeInt16(1);
  };
  // One loop, then the pattern's angle, scale and double flag and a count of lines.
  const auto pattern = [&](QvDbDwgFiler& filer, std::int16_t lines) {
    oneLoop(filer, false);
    filer.writeDouble(0.0);
    filer.writeDouble(1.0);
    filer.writeBoolean(false);
    filer.writeInt16(lines);
  };
  // A pattern line's five values and a count of dashes.
  const auto line = [&](QvDbDwgFiler& filer, std::int16_t dashes) {
    for (int i = 0; i < 5; ++i) filer.writeDouble(0.0);
    filer.writeInt16(dashes);
  };
  struct Record {
    const char* what;
    std::function<void(QvDbDwgFiler&)> write;
    QvResultCode code = eQvObjectImproperlyRead;
  };
  const std::vector<Record> records = {
      {"loops", [&](QvDbDwgFiler& f) { start(f, true); f.writeInt32(0x7FFFFFFF); }},
      {"negative loops", [&](QvDbDwgFiler& f) { start(f, true); f.writeInt32(-1); }},
      {"edges", [&](QvDbDwgFiler& f) { start(f, true); f.writeInt32(1); f.writeInt32(0); f.writeInt32(1 << 30); }},
      {"vertices", [&](QvDbDwgFiler& f) {
         start(f, true);
         f.writeInt32(1);
         f.writeInt32(QvDbHatchImpl::kPolyline);
         f.writeBoolean(true);
         f.writeBoolean(true);
         f.writeInt32(1 << 30);
       }},
      {"pattern lines", [&](QvDbDwgFiler& f) { pattern(f, 32000); }},
      {"dashes", [&](QvDbDwgFiler& f) { pattern(f, 1); line(f, -5); }},
      {"dashes cut short", [&](QvDbDwgFiler& f) { pattern(f, 1); line(f, 3); f.writeDouble(0.5); }, eQvUnexpectedEof},
      {"many dashes cut short", [&](QvDbDwgFiler& f) {
         pattern(f, 1);
         line(f, 17);
         for (int i = 0; i < 3; ++i) f.writeDouble(0.5);
       },
       eQvUnexpectedEof},
      {"seed points", [&](QvDbDwgFiler& f) { oneLoop(f, true); f.writeInt32(1000000); }},
  };
  for (const auto& [what, write, code] : records) {
    SCOPED_TRACE(what);
    VersionedCopyFiler filer(23);
    write(filer);
    try {
      readDwg(filer);
      ADD_FAILURE() << "read";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), code);
    }
  }
}

TEST_F(HatchFilingTest, AThousandSeedPointsReturn) {
  QvDbHatchPtr hatch = solidHatch();
  QvArray<QvGePoint2d> seeds;
  for (int i = 0; i < 1000; ++i) seeds.append(QvGePoint2d(i, -i));
  hatch->assignSeedPoints(seeds);
  EXPECT_EQ(dwgRoundTrip(*hatch, 23)->seedPoints().length(), 1000u);
  EXPECT_EQ(dxfRoundTrip(*hatch, 23)->seedPoints().length(), 1000u);
}

// Pattern lines read from DWG and from DXF keep their dashes bit for bit, among many different
// runs too; a line whose dashes match those of an earlier line in length and in every bit shares
// that line's buffer (-0 and 0 are told apart), and a write to either leaves the other as it was.
TEST_F(HatchFilingTest, PatternLinesShareOnlyDashesEqualBitForBit) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> dashes;  // of each line
    std::vector<int> sharesWith;              // of each line: the earlier line, or -1
  };
  const std::vector<double> many(20, 0.125);
  std::vector<double> otherMany = many;
  otherMany.back() = 0.25;
  // Runs that begin alike, enough of them to meet every earlier run a later one could be
  // taken for, then their first dash alone.
  std::vector<std::vector<double>> different;
  for (int i = 1; i <= 400; ++i) different.push_back({0.5, i * -0.25});
  different.push_back({0.5});
  // Five zeros in each of their 32 sign patterns: equal values, no two alike bit for bit.
  std::vector<std::vector<double>> zeros;
  for (int signs = 0; signs < 32; ++signs) {
    zeros.emplace_back();
    for (int i = 0; i < 5; ++i) zeros.back().push_back((signs >> i & 1) != 0 ? -0.0 : 0.0);
  }
  const std::vector<Case> cases = {
      {"the same twice", {{0.5, -0.25}, {0.5, -0.25}}, {-1, 0}},
      {"across a line", {{0.5, -0.25}, {1.0}, {0.5, -0.25}}, {-1, -1, 0}},
      {"a signed zero", {{0.0}, {-0.0}, {0.0}}, {-1, -1, 0}},
      {"a longer run", {{0.5}, {0.5, -0.25}, {0.5}}, {-1, -1, 0}},
      {"continuous lines", {{}, {}, {2.0}}, {-1, -1, -1}},
      {"many dashes", {many, otherMany, {0.125}}, {-1, -1, -1}},
      {"many different runs", different, std::vector<int>(different.size(), -1)},
      {"signed zeros in every pattern", zeros, std::vector<int>(zeros.size(), -1)},
  };
  const std::vector<std::pair<const char*, std::function<void(const QvArray<QvHatchPatternLine>&,
                                                              QvArray<QvHatchPatternLine>&)>>>
      forms = {
          {"DWG",
           [](const QvArray<QvHatchPatternLine>& written, QvArray<QvHatchPatternLine>& lines) {
             VersionedCopyFiler filer(23);
             qvWriteDwgPatternLines(&filer, written);
             filer.seek(0, kQvSeekFromStart);
             qvReadDwgPatternLines(&filer, lines);
           }},
          {"DXF",
           [](const QvArray<QvHatchPatternLine>& written, QvArray<QvHatchPatternLine>& lines) {
             RecordingDxfFiler filer;
             qvWriteDxfPatternLines(&filer, written);
             EXPECT_EQ(filer.nextGroupCode(), 78);
             qvReadDxfPatternLines(&filer, lines);
             EXPECT_EQ(filer.itemsLeft(), 0u);
           }},
      };
  for (const auto& [form, readBack] : forms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(form) + ": " + c.what);
      QvArray<QvHatchPatternLine> written;
      for (std::size_t i = 0; i < c.dashes.size(); ++i) {
        QvHatchPatternLine line;
        line.angle = double(i);
        for (const double dash : c.dashes[i]) line.dashes.append(dash);
        written.append(line);
      }
      QvArray<QvHatchPatternLine> lines;
      readBack(written, lines);
      ASSERT_EQ(lines.length(), written.length());
      for (std::uint32_t i = 0; i < lines.length(); ++i) {
        SCOPED_TRACE(i);
        const QvArray<double>& dashes = lines[i].dashes;
        EXPECT_EQ(lines[i].angle, double(i));
        ASSERT_EQ(dashes.length(), c.dashes[i].size());
        if (dashes.isEmpty()) continue;
        EXPECT_EQ(std::memcmp(dashes.begin(), c.dashes[i].data(), sizeof(double) * dashes.length()), 0);
        for (std::uint32_t j = 0; j < i; ++j)
          EXPECT_EQ(dashes.begin() == lines[j].dashes.begin(), int(j) == c.sharesWith[i]) << "line " << j;
      }
      for (std::uint32_t i = 0; i < lines.length(); ++i) {
        if (c.sharesWith[i] < 0) continue;
        lines.at(i).dashes.setAt(0, 7.0);
        EXPECT_EQ(lines[i].dashes[0], 7.0);
        const QvArray<double>& earlier = lines[std::uint32_t(c.sharesWith[i])].dashes;
        EXPECT_EQ(std::memcmp(earlier.begin(), c.dashes[i].data(), sizeof(double)), 0);
      }
    }
  }
}

// An associative hatch read without seed points gets (0, 0); a gradient read as a pattern fill
// becomes a predefined solid fill.
TEST_F(HatchFilingTest, ReadersRepairSeedPointsAndGradientFlags) {
  QvDbHatchPtr hatch = solidHatch();
  EXPECT_EQ(dwgRoundTrip(*hatch, 23)->seedPoints().length(), 0u);
  hatch->assignAssociative(true);
  for (const QvDbHatchPtr& back : {dwgRoundTrip(*hatch, 23), dxfRoundTrip(*hatch, 23)}) {
    ASSERT_EQ(back->seedPoints().length(), 1u);
    EXPECT_EQ(back->seedPoints()[0].x, 0.0);
  }

  // DWG from 2004 on carries the gradient items whatever the fill; in DXF group 70 says 0.
  QvDbHatchPtr gradient = gradientHatch();
  gradient->hatchImpl()->solidFill = false;
  gradient->hatchImpl()->patternKind = QvDbHatchImpl::kCustomDefined;
  RecordingDxfFiler dxf;
  dxf.version = 25;
  gradientHatch()->hatchImpl()->writeDxfFields(&dxf);
  for (RecordedItem& item : dxf.items) {
    if (item.code == 70) item.integer = 0;
    if (item.code == 76) item.integer = QvDbHatchImpl::kCustomDefined;
  }
  EXPECT_EQ(dxf.nextGroupCode(), 100);
  QvDbHatchPtr fromDxf = QvDbHatch::newInstance();
  fromDxf->hatchImpl()->readDxfFields(fromDxf.get(), &dxf);
  for (const QvDbHatchPtr& back : {dwgRoundTrip(*gradient, 25), fromDxf}) {
    EXPECT_TRUE(back->isSolidFill());
    EXPECT_EQ(back->patternKind(), QvDbHatchImpl::kPredefined);
    EXPECT_TRUE(back->isGradient());
  }
}

// A gradient colour may come as its true colour alone, without the index group before it, as
// other programs write it: each value keeps its colour.
TEST_F(HatchFilingTest, DxfGradientColoursWithoutTheirIndexGroupAreRead) {
  QvDbHatchPtr hatch = gradientHatch();
  QvArray<QvCmColor> colors;
  for (const std::uint8_t blue : {0, 255}) {
    QvCmColor color;
    color.setRGB(255 - blue, 0, blue);
    colors.append(color);
  }
  hatch->assignGradient(u"CYLINDER", colors, hatch->hatchImpl()->gradientValues);
  RecordingDxfFiler dxf;
  dxf.version = 25;
  hatch->hatchImpl()->writeDxfFields(&dxf);
  std::erase_if(dxf.items, [](const RecordedItem& item) { return item.code == 63; });
  EXPECT_EQ(dxf.nextGroupCode(), 100);
  QvDbHatchPtr back = QvDbHatch::newInstance();
  back->hatchImpl()->readDxfFields(back.get(), &dxf);
  EXPECT_EQ(dxf.itemsLeft(), 0u);
  EXPECT_TRUE(back->isGradient());
  const QvArray<QvCmColor>& read = back->hatchImpl()->gradientColors;
  ASSERT_EQ(read.length(), 2u);
  EXPECT_EQ(read[0].blue(), 0);
  EXPECT_EQ(read[0].red(), 255);
  EXPECT_EQ(read[1].blue(), 255);
  EXPECT_EQ(describeGradient(*back->hatchImpl()), describeGradient(*hatch->hatchImpl()));
}

TEST_F(HatchFilingTest, DxfElevationComesFromTheZOfGroupTen) {
  RecordingDxfFiler filer;
  solidHatch()->hatchImpl()->writeDxfFields(&filer);
  ASSERT_EQ(filer.items[1].code, 10);
  filer.items[1].point = QvGePoint3d(5, 7, 2.5);
  EXPECT_EQ(filer.nextGroupCode(), 100);  // the subclass marker
  QvDbHatchPtr back = QvDbHatch::newInstance();
  back->hatchImpl()->readDxfFields(back.get(), &filer);
  EXPECT_DOUBLE_EQ(back->elevation(), 2.5);
}

// Edges of a DWG loop: an unknown type code is dropped with nothing read for it, an edge its
// curve refuses (a zero major axis) is dropped and reported, an ellipse of axis ratio 0 is kept
// as stored and reported.
TEST_F(HatchFilingTest, DamagedEdgesAreDroppedOrKeptAndReported) {
  QvSmartPtr<RecordingServices> services = QvRxObjectImpl<RecordingServices>::createObject();
  QvDbDatabasePtr database = qvCreateDatabase(services.get(), false, 0);
  const auto writeEllipse = [](QvDbDwgFiler& filer, const QvGeVector2d& major, double ratio) {
    filer.writeUInt8(3);
    filer.writePoint2d(QvGePoint2d(0, 0));
    filer.writeVector2d(major);
    filer.writeDouble(ratio);
    filer.writeDouble(0.0);
    filer.writeDouble(1.0);
    filer.writeBoolean(true);
  };
  VersionedCopyFiler filer(23);
  filer.writeDouble(0.0);
  qvDwgWriteNormal(&filer, QvGeVector3d(0, 0, 1));
  filer.writeString(u"SOLID");
  filer.writeBoolean(true);
  filer.writeBoolean(false);
  filer.writeInt32(1);  // one loop of four edges
  filer.writeInt32(QvDbHatchImpl::kExternal);
  filer.writeInt32(4);
  filer.writeUInt8(5);  // unknown: nothing follows it
  writeEllipse(filer, QvGeVector2d(0, 0), 0.5);
  writeEllipse(filer, QvGeVector2d(2, 0), 0.0);
  filer.writeUInt8(1);
  filer.writePoint2d(QvGePoint2d(2, 0));
  filer.writePoint2d(QvGePoint2d(-2, 0));
  filer.writeInt32(0);  // sources
  filer.writeInt16(0);
  filer.writeInt16(1);
  filer.writeInt32(0);  // seed points
  filer.seek(0, kQvSeekFromStart);
  QvDbHatchPtr hatch = QvDbHatch::newInstance();
  database->addObject(hatch.get());
  hatch->hatchImpl()->readDwgFields(hatch.get(), &filer);
  EXPECT_EQ(qvDwgUnitsLeft(&filer), 0u);
  ASSERT_EQ(hatch->loopCount(), 1);
  const QvHatchEdgeList& edges = *hatch->hatchImpl()->boundaryLoops[0].edges;
  ASSERT_EQ(edges.length(), 2u);
  EXPECT_EQ(edges[0]->kind(), kEllipArc2d);
  EXPECT_EQ(static_cast<const QvGeEllipArc2d*>(edges[0])->minorRadius(), 0.0);
  EXPECT_EQ(edges[1]->kind(), kLineSeg2d);
  ASSERT_EQ(services->warnings.size(), 3u) << "the two edges, then the loop left open";
  for (const std::u16string& warning : services->warnings)
    EXPECT_NE(warning.find(u"Hatch has invalid boundary data"), std::u16string::npos);
  database.release();
}

// Other programs write a loop's spline edge's fit data in files of any version, or leave them
// out in any: after the control points come a fit count with its points and tangents, a count
// of 0 with or without tangents, tangents alone, or nothing. Read where they stand, they stay
// the edge's, ahead of the next edge or of the loop's own source count, which shares the fit
// count's group; the loop after comes back whole.
TEST_F(HatchFilingTest, FitDataOfASplineEdgeAreReadWhereTheyStandInAnyVersion) {
  enum Form { kFitAndTangents, kZeroCount, kZeroAndTangents, kTangentsOnly, kNothing };
  const struct {
    const char* name;
    Form form;
    int fitCount;
    bool tangents;
  } forms[] = {
      {"fit points and tangents", kFitAndTangents, 3, true}, {"97 0", kZeroCount, 0, false},
      {"97 0 and tangents", kZeroAndTangents, 0, true},      {"tangents only", kTangentsOnly, 0, true},
      {"no fit data", kNothing, 0, false},
  };
  for (const auto& form : forms)
    for (const bool last : {true, false})
      for (const int version : {25, 29}) {
        SCOPED_TRACE(testing::Message() << form.name << (last ? ", last edge" : ", first edge") << ", version "
                                        << version);
        QvHatchEdgeList edges = squareEdges();  // the spline last
        if (!last) {
          QvHatchEdgeList splineFirst;
          for (const std::uint32_t i : {3u, 0u, 1u, 2u}) splineFirst.append(edges[i]);
          edges = splineFirst;
        }
        const std::uint32_t spline = last ? 3 : 0;
        QvGePoint2dArray fit;
        for (int i = 0; i < 3; ++i) fit.append(QvGePoint2d(-0.5 * i, 10.0 - 5.0 * i));
        static_cast<QvGeNurbCurve2d*>(edges[spline])->storeFitData(fit, QvGeVector2d(-1, 0), QvGeVector2d(1, 0));
        QvDbHatchPtr hatch = solidHatch();
        hatch->addBoundaryLoop(QvDbHatchImpl::kExternal, edges);
        hatch->addBoundaryLoop(QvDbHatchImpl::kExternal, bulgedSquare());
        RecordingDxfFiler filer;
        filer.version = 29;
        hatch->hatchImpl()->writeDxfFields(&filer);
        // The spline's fit data as written: its fit count to its end tangent.
        std::vector<RecordedItem>& items = filer.items;
        auto type = std::find_if(items.begin(), items.end(), [](const RecordedItem& i) { return i.code == 72 && i.integer == 4; });
        const auto count = std::find_if(type, items.end(), [](const RecordedItem& i) { return i.code == 97; });
        const auto endTangent = std::find_if(count, items.end(), [](const RecordedItem& i) { return i.code == 13; });
        ASSERT_NE(endTangent, items.end());
        std::vector<RecordedItem> given;
        if (form.form == kZeroCount || form.form == kZeroAndTangents) given.push_back({.code = 97, .integer = 0});
        if (form.form == kFitAndTangents) given.assign(count, endTangent - 1);
        if (form.tangents) given.insert(given.end(), endTangent - 1, endTangent + 1);
        items.insert(items.erase(count, endTangent + 1), given.begin(), given.end());

        filer.version = version;
        EXPECT_EQ(filer.nextGroupCode(), 100);  // the subclass marker
        QvDbHatchPtr back = QvDbHatch::newInstance();
        back->hatchImpl()->readDxfFields(back.get(), &filer);
        EXPECT_EQ(filer.itemsLeft(), 0u);
        EXPECT_EQ(describe(*back->hatchImpl()), describe(*hatch->hatchImpl()));
        ASSERT_EQ(back->hatchImpl()->boundaryLoops.length(), 3u);
        const auto& read = *static_cast<const QvGeNurbCurve2d*>((*back->hatchImpl()->boundaryLoops[1].edges)[spline]);
        EXPECT_EQ(read.fitPoints().length(), std::uint32_t(form.fitCount));
        EXPECT_EQ(read.hasStartTangent(), form.tangents);
        EXPECT_EQ(read.endTangent(), form.tangents ? QvGeVector2d(1, 0) : QvGeVector2d());
      }
}

// Other programs write a spline edge by its fit points alone: degree 3, no control points and
// knots of no use. It reads as the cubic through the fit points, leaving them along the end
// tangents, its fit data kept as read, in a file of any version; of two fit points closer than
// the knot tolerance (1e-9) it passes through the first.
TEST_F(HatchFilingTest, ASplineEdgeOfFitPointsAloneIsTheCubicThroughThem) {
  const QvGeVector2d start(-1, -2), end(2, -1);
  const std::vector<QvGePoint2d> through = {QvGePoint2d(0, 10), QvGePoint2d(-1, 5), QvGePoint2d(0, 0)};
  const struct {
    const char* what;
    std::vector<QvGePoint2d> fit;  // as read; the curve passes through those of `through`
  } fits[] = {
      {"three fit points", through},
      {"the first two 1e-12 apart",
       {QvGePoint2d(0, 10), QvGePoint2d(0, 10 - 1e-12), QvGePoint2d(-1, 5), QvGePoint2d(0, 0)}},
      {"the last two 1e-12 apart", {QvGePoint2d(0, 10), QvGePoint2d(-1, 5), QvGePoint2d(0, 1e-12), QvGePoint2d(0, 0)}},
  };
  for (const auto& f : fits)
    for (const bool tangents : {true, false})
      for (const int version : {25, 29}) {
        SCOPED_TRACE(testing::Message() << f.what << ", " << (tangents ? "tangents" : "no tangents") << ", version "
                                        << version);
        QvGePoint2dArray fit;
        for (const QvGePoint2d& p : f.fit) fit.append(p);
        QvHatchEdgeList square = squareEdges();
        QvDbHatchPtr hatch = solidHatch();
        hatch->addBoundaryLoop(QvDbHatchImpl::kExternal, square);
        auto* spline = new QvGeNurbCurve2d();
        spline->storeFitData(fit, tangents ? start : QvGeVector2d(), tangents ? end : QvGeVector2d());
        QvHatchEdgeList& edges = *hatch->hatchImpl()->boundaryLoops[1].edges;
        delete edges[3];
        edges.setAt(3, spline);
        RecordingDxfFiler filer;
        filer.version = 29;
        hatch->hatchImpl()->writeDxfFields(&filer);
        const auto degree =
            std::find_if(filer.items.begin(), filer.items.end(), [](const RecordedItem& i) { return i.code == 94; });
        ASSERT_NE(degree, filer.items.end());
        degree->integer = 3;
        filer.version = version;
        EXPECT_EQ(filer.nextGroupCode(), 100);  // the subclass marker
        QvDbHatchPtr back = QvDbHatch::newInstance();
        back->hatchImpl()->readDxfFields(back.get(), &filer);
        EXPECT_EQ(filer.itemsLeft(), 0u);
        ASSERT_EQ(back->hatchImpl()->boundaryLoops.length(), 2u);
        const auto& read = *static_cast<const QvGeNurbCurve2d*>((*back->hatchImpl()->boundaryLoops[1].edges)[3]);
        ASSERT_EQ(read.controlPointCount(), 5);
        EXPECT_EQ(read.degree(), 3);
        for (int j = 0; j < 3; ++j)
          EXPECT_LT(read.evaluatePoint(read.knotAt(3 + j)).distance(through[std::size_t(j)]), 1e-9)
              << "fit point " << j;
        EXPECT_EQ(read.fitPoints().length(), fit.length());
        EXPECT_EQ(read.startTangent(), tangents ? start : QvGeVector2d());
        EXPECT_EQ(read.endTangent(), tangents ? end : QvGeVector2d());
        if (!tangents) continue;
        const QvGeVector2d first = read.controlPointAt(1) - read.controlPointAt(0);
        const QvGeVector2d last = read.controlPointAt(4) - read.controlPointAt(3);
        EXPECT_NEAR(first.x * start.y - first.y * start.x, 0.0, 1e-9);
        EXPECT_GT(first.x * start.x + first.y * start.y, 0.0);
        EXPECT_NEAR(last.x * end.y - last.y * end.x, 0.0, 1e-9);
        EXPECT_GT(last.x * end.x + last.y * end.y, 0.0);
      }
}

// A reading takes the groups in any order, so only the writing holds their order: each fill
// in the versions that differ (spline fit data from 2010, gradient groups from 2004).
TEST_F(HatchFilingTest, DxfGroupsComeInTheirOrderByFillAndVersion) {
  // The plane, the name and flags, then the outer edge loop (line, arc, ellipse, spline, no
  // sources; fit data from 2010), the derived polyline loop with its bulges and the pattern.
  const std::string planeAndEdges =
      "10 210 2 70 71 91 92 93 72 10 11 72 10 40 50 51 73 72 10 11 40 50 51 73 72 94 73 74 95 96 40 40 40 40 40 "
      "40 40 40 10 10 10 10";
  const std::string polylineAndPattern =
      "92 72 73 93 10 42 10 42 10 42 10 42 97 75 76 52 41 77 78 53 43 44 45 46 79 53 43 44 45 46 79 49 49 49 47 98 "
      "10 10";
  const std::string gradient = "10 210 2 70 71 91 92 93 72 10 11 72 10 40 50 51 73 72 10 11 40 50 51 73 72 94 73 "
                               "74 95 96 40 40 40 40 40 40 40 40 10 10 10 10 97 75 76 98 10";
  struct Case {
    const char* what;
    std::function<QvDbHatchPtr()> make;
    int version;
    std::string groups;
  };
  const Case cases[] = {
      {"pattern", [&] { return patternHatch(); }, 23, planeAndEdges + " 97 " + polylineAndPattern},
      {"pattern", [&] { return patternHatch(); }, 29, planeAndEdges + " 97 97 " + polylineAndPattern},
      {"solid", [&] { return solidHatch(); }, 25, "10 210 2 70 71 91 92 72 73 93 10 42 10 42 10 42 10 42 97 75 76 98"},
      {"gradient", [&] { return gradientHatch(); }, 23, gradient},
      {"gradient", [&] { return gradientHatch(); }, 25, gradient + " 450 451 460 461 452 462 453 463 63 463 63 470"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " in version " + std::to_string(c.version));
    RecordingDxfFiler filer;
    filer.version = c.version;
    c.make()->hatchImpl()->writeDxfFields(&filer);
    EXPECT_EQ(groupsAfterMarker(filer), c.groups);
  }
}

// Groups of no kind the hatch knows are passed over wherever they stand, between the groups of
// the record and after a repeated group's last entry.
TEST_F(HatchFilingTest, DxfReadingPassesOverGroupsItDoesNotKnow) {
  for (const int version : {23, 25}) {
    SCOPED_TRACE(version);
    const QvDbHatchPtr hatch = gradientHatch();
    RecordingDxfFiler filer;
    filer.version = version;
    hatch->hatchImpl()->writeDxfFields(&filer);
    std::vector<RecordedItem> items;
    for (const RecordedItem& item : filer.items) {
      items.push_back(item);
      if (item.code == 97 || item.code == 76 || item.code == 63) items.push_back(RecordedItem{1, 0, 0.0, u"x", {}, {}});
    }
    items.push_back(RecordedItem{90, 12, 0.0, {}, {}, {}});
    filer.items = items;
    EXPECT_EQ(filer.nextGroupCode(), 100);
    QvDbHatchPtr back = QvDbHatch::newInstance();
    back->hatchImpl()->readDxfFields(back.get(), &filer);
    EXPECT_EQ(filer.itemsLeft(), 0u);
    EXPECT_EQ(describe(*back->hatchImpl()), describe(*hatch->hatchImpl()));
    if (version >= 24) {
      EXPECT_EQ(describeGradient(*back->hatchImpl()), describeGradient(*hatch->hatchImpl()));
    }
  }
}

namespace {

// A closed square polyline of side 4 without bulges, its corner at (x, 0).
QvGePolyline2d fileSquare(double x) {
  QvGePolyline2d polyline;
  for (const QvGePoint2d p : {QvGePoint2d(x, 0), QvGePoint2d(x + 4, 0), QvGePoint2d(x + 4, 4), QvGePoint2d(x, 4)})
    polyline.vertices().append(p);
  polyline.setClosed(true);
  return polyline;
}

// The text with one value of the first record named name changed: from the record's start,
// the group of each code of walk is found in turn, and the last one found gets value.
std::string withGroupValue(const std::string& text, const char* name, const std::vector<int>& walk, const char* value) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  const auto plain = [](std::string line) {
    line.erase(0, line.find_first_not_of(' '));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  };
  std::size_t at = 0;
  while (at + 1 < lines.size() && !(plain(lines[at]) == "0" && plain(lines[at + 1]) == name)) at += 2;
  for (const int code : walk) {
    do at += 2;
    while (at + 1 < lines.size() && plain(lines[at]) != "0" && plain(lines[at]) != std::to_string(code));
    if (at + 1 >= lines.size() || plain(lines[at]) == "0") return std::string();
  }
  lines[at + 1] = std::string(value) + "\r";
  std::string changed;
  for (std::size_t i = 0; i < lines.size(); ++i) changed += lines[i] + (i + 1 < lines.size() ? "\n" : "");
  return changed;
}

class HatchFileCountsTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    text_ = drawingText(filedPatternHatchWithFitData());
  }

  // A drawing of the hatch, an MPolygon of a bulged loop and a loop without bulges, and a line,
  // written as a DXF text of 2010; their handles into handles_ (the same for every drawing).
  std::string drawingText(QvSmartPtr<QvDbHatch> hatch) {
    handles_.clear();
    QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
    appendTo(*drawing, hatch.get());
    hatch.release();
    QvSmartPtr<QvDbMPolygon> mpolygon = QvDbMPolygon::newInstance();
    mpolygon->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
    mpolygon->appendLoop(bulgedSquare(), QvDbHatchImpl::kExternal);
    mpolygon->appendLoop(fileSquare(10));
    appendTo(*drawing, mpolygon.get());
    mpolygon.release();
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignEndPoint(QvGePoint3d(1, 1, 0));
    appendTo(*drawing, line.get());
    line.release();
    QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
    drawing->writeFile(stream.get(), 1, QvDbFileVersion(kQvDwgVersionR2010), false);
    std::string text(std::size_t(stream->length()), '\0');
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(text.data(), std::uint32_t(text.size()));
    return text;
  }

  // A pattern hatch (an edge loop whose spline edge has fit data, a bulged polyline loop, two
  // pattern lines, two seed points).
  static QvSmartPtr<QvDbHatch> filedPatternHatchWithFitData() {
    QvSmartPtr<QvDbHatch> hatch = filedPatternHatch();
    QvGePoint2dArray fit;
    for (const QvGePoint2d p : {QvGePoint2d(0, 10), QvGePoint2d(-1, 5), QvGePoint2d(0, 0)}) fit.append(p);
    static_cast<QvGeNurbCurve2d*>((*hatch->hatchImpl()->boundaryLoops[0].edges)[3])
        ->storeFitData(fit, QvGeVector2d(-1, 0), QvGeVector2d(1, 0));
    return hatch;
  }
  // Appends entity to the drawing's model space, its handle to handles_.
  void appendTo(QvDbDatabase& drawing, QvDbEntity* entity) {
    QvDbBlockTableRecordPtr model =
        QvDbBlockTableRecordPtr::cast(drawing.modelSpaceId().safeOpenObject(kQvDbForWrite).get());
    handles_.push_back(model->appendEntity(entity).handle());
  }

  // Which of the hatch, the MPolygon and the line the text gives back, as "hml" less the
  // letters of those missing ("error" and the code of a reading that fails); the warnings
  // telling a record dropped into dropped.
  std::string readBack(std::string text, std::vector<std::u16string>& dropped) {
    QvStaticRxObject<RecordingServices> services;
    QvDbDatabasePtr copy = qvCreateDatabase(&services, false, 0);
    try {
      copy->readFile(QvFlatMemStream::newStream(text.data(), text.size()).get(), false);
    } catch (const QvError& error) {
      return "error " + std::to_string(error.code());
    }
    std::string found;
    for (std::size_t i = 0; i < handles_.size(); ++i) {
      QvDbObjectPtr read;
      if (copy->idFromHandle(handles_[i]).openObjectWithResult(read, kQvDbForRead) == eQvOk) found += "hml"[i];
    }
    for (const std::u16string& warning : services.warnings)
      if (warning.find(u"dropped") != std::u16string::npos) dropped.push_back(warning);
    return found;
  }

  std::vector<QvDbHandle> handles_;
  std::string text_;
};

// A count past the groups that follow it in a hatch's or an MPolygon's record refuses that
// record alone: its reading stops at the first group of something else, the loader tells the
// record dropped and goes on at the next, so the records after it come back.
TEST_F(HatchFileCountsTest, ACountPastItsGroupsInAFileDropsOnlyItsRecord) {
  std::vector<std::u16string> dropped;
  ASSERT_EQ(readBack(text_, dropped), "hml");
  EXPECT_TRUE(dropped.empty());

  const struct {
    const char* what;
    const char* record;
    std::vector<int> walk;  // to the count changed
  } cases[] = {
      {"a loop's edges", "HATCH", {93}},
      {"a spline edge's knots", "HATCH", {95}},
      {"a spline edge's control points", "HATCH", {96}},
      {"a spline edge's fit points", "HATCH", {96, 97}},
      {"a loop's sources", "HATCH", {13, 97}},
      {"a polyline loop's vertices", "HATCH", {92, 92, 93}},
      {"pattern lines", "HATCH", {78}},
      {"a pattern line's dashes", "HATCH", {79}},
      {"seed points", "HATCH", {98}},
      {"an MPolygon loop's vertices", "MPOLYGON", {92, 92, 93}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string damaged = withGroupValue(text_, c.record, c.walk, "30000");
    ASSERT_FALSE(damaged.empty());
    dropped.clear();
    const bool hatch = std::string(c.record) == "HATCH";
    EXPECT_EQ(readBack(damaged, dropped), hatch ? "ml" : "hl");
    EXPECT_EQ(dropped.size(), 1u);
    if (!dropped.empty()) EXPECT_NE(dropped[0].find(hatch ? u"AcDbHatch" : u"AcDbMPolygon"), std::u16string::npos);
  }
}

// Other programs write a spline edge by its fit points alone (degree 3, no control points,
// knots of no use): such a hatch reads, also when its first two fit points lie closer than the
// knot tolerance. One whose fit points give no curve (all at one place) refuses its hatch
// alone, told, and the records after it come back.
TEST_F(HatchFileCountsTest, ASplineEdgeOfFitPointsAloneReadsOrDropsOnlyItsHatch) {
  const auto fitPointsAlone = [&](std::initializer_list<QvGePoint2d> points) {
    QvSmartPtr<QvDbHatch> hatch = filedPatternHatch();
    QvGePoint2dArray fit;
    for (const QvGePoint2d& p : points) fit.append(p);
    auto* spline = new QvGeNurbCurve2d();
    spline->storeFitData(fit, QvGeVector2d(-1, 0), QvGeVector2d(1, 0));
    QvHatchEdgeList& edges = *hatch->hatchImpl()->boundaryLoops[0].edges;
    delete edges[3];
    edges.setAt(3, spline);
    return withGroupValue(drawingText(std::move(hatch)), "HATCH", {94}, "3");
  };
  const struct {
    const char* what;
    std::string text;
    const char* found;
  } cases[] = {
      {"fit points alone", fitPointsAlone({QvGePoint2d(0, 10), QvGePoint2d(-1, 5), QvGePoint2d(0, 0)}), "hml"},
      {"fit points alone, all at one place", fitPointsAlone({QvGePoint2d(0, 0), QvGePoint2d(0, 0)}), "ml"},
      {"fit points alone, the first two 1e-12 apart",
       fitPointsAlone({QvGePoint2d(0, 10), QvGePoint2d(0, 10 - 1e-12), QvGePoint2d(-1, 5), QvGePoint2d(0, 0)}), "hml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.text.empty());
    std::vector<std::u16string> dropped;
    EXPECT_EQ(readBack(c.text, dropped), c.found);
    const bool refused = std::string(c.found) == "ml";
    ASSERT_EQ(dropped.size(), refused ? 1u : 0u);
    if (refused) {
      EXPECT_NE(dropped[0].find(u"AcDbHatch"), std::u16string::npos);
    }
  }
}

}  // namespace
