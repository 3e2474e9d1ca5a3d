// The MPolygon: its records through the DWG form (a copy filer answering the version) and the
// DXF form (a recording filer) keep what each form carries, an MPolygon without loops included;
// loops are closed polylines whose repeated closing vertex goes; exploding gives one closed
// lightweight polyline per loop moved by the offset; saving as R12 erases it; filers of
// references only get none of its items.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/hatch/mpolygon.h"
#include "kit/db/hatch/tests/hatch_describe.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace {

using QvDbMPolygonPtr = QvSmartPtr<QvDbMPolygon>;

// The loops, plane, fill kind, pattern name and kind, fill colour and offset: what both forms
// carry (the loop flags only when asked: DWG records have none).
std::string describeShape(const QvDbMPolygon& m, bool withFlags) {
  const QvDbHatchImpl& fill = m.mpolygonImpl()->fill();
  std::ostringstream out;
  out << "plane " << fill.planeNormal.x << ' ' << fill.planeNormal.y << ' ' << fill.planeNormal.z << ' '
      << fill.planeElevation << " solid " << fill.solidFill << " pattern " << fill.patternName.narrowText() << ' '
      << fill.patternKind << " fill " << m.fillColor().colorIndex() << " offset " << fill.originOffset.x << ' '
      << fill.originOffset.y << " format " << m.mpolygonImpl()->formatCode;
  for (const QvDbHatchImpl::Loop& loop : fill.boundaryLoops) {
    out << "\nloop " << (withFlags ? loop.loopFlags : loop.loopFlags & QvDbHatchImpl::kPolyline) << " closed " << loop.polyline->isClosed();
    for (const QvGePoint2d& v : loop.polyline->vertices()) out << " (" << v.x << ' ' << v.y << ')';
    if (loop.polyline->hasBulges())
      for (const double b : loop.polyline->bulges()) out << " b" << b;
  }
  return out.str();
}

// The pattern's angle, scale, double flag and line families: only the DWG form carries them.
std::string describePattern(const QvDbHatchImpl& fill) {
  std::ostringstream out;
  out << fill.patternAngle << ' ' << fill.patternScale << ' ' << fill.patternCrossed;
  for (const QvHatchPatternLine& line : fill.patternLines)
    out << " [" << line.angle << ' ' << line.offset.x << ' ' << line.offset.y << ' ' << line.dashes.length() << ']';
  return out.str();
}

std::string describeGradient(const QvDbHatchImpl& fill) {
  std::ostringstream out;
  out << fill.gradientFill << ' ' << (fill.gradientFill ? fill.patternAngle : 0.0) << ' ' << fill.gradientShift << ' ' << fill.gradientTint
      << ' ' << fill.gradientOneColor << ' ' << fill.gradientName.narrowText();
  for (std::uint32_t i = 0; i < fill.gradientColors.length(); ++i)
    out << " [" << fill.gradientValues[i] << ' ' << fill.gradientColors[i].colorIndex() << ']';
  return out.str();
}

QvGePolyline2d square(double x, double size) {
  QvGePolyline2d polyline;
  for (const QvGePoint2d p : {QvGePoint2d(x, 0), QvGePoint2d(x + size, 0), QvGePoint2d(x + size, size),
                              QvGePoint2d(x, size)})
    polyline.vertices().append(p);
  polyline.setClosed(true);
  return polyline;
}

QvCmColor indexColor(int index) {
  QvCmColor color;
  color.setColorIndex(std::uint16_t(index));
  return color;
}

}  // namespace

class MPolygonTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(nullptr, true, 0);
  }
  void TearDown() override {
    database_.release();
    StartedDwgModule::TearDown();
  }
  QvDbMPolygonPtr make() {
    QvDbMPolygonPtr made = QvDbMPolygon::newInstance();
    database_->addObject(made.get());
    return made;
  }

  // A user-defined double pattern over a bulged square and a square whose bulges are all 0, on
  // a plane facing down, offset (1, 2).
  QvDbMPolygonPtr patternMPolygon() {
    QvDbMPolygonPtr m = make();
    m->assignPatternAngle(0.5);
    m->assignPatternScale(2.0);
    m->assignPatternCrossed(true);
    QvGePolyline2d bulged = square(0, 10);
    for (const double b : {0.0, 0.5, 0.0, 0.0}) bulged.bulges().append(b);
    m->appendLoop(bulged, QvDbHatchImpl::kExternal);
    QvGePolyline2d straight = square(20, 5);
    for (int i = 0; i < 4; ++i) straight.bulges().append(0.0);
    m->appendLoop(straight);
    m->assignNormal(QvGeVector3d(0, 0, -1));
    m->assignElevation(3.5);
    m->assignOffsetVector(QvGeVector2d(1, 2));
    m->assignFillColor(indexColor(3));
    m->mpolygonImpl()->tailValue = 7;
    return m;
  }
  // A solid gradient in colours 5 and 2 over one square.
  QvDbMPolygonPtr gradientMPolygon() {
    QvDbMPolygonPtr m = make();
    m->appendLoop(square(0, 4));
    QvDbHatchImpl& fill = m->mpolygonImpl()->fill();
    m->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
    fill.gradientFill = true;
    fill.gradientName = u"INVSPHERICAL";
    fill.patternAngle = 0.25;
    fill.gradientShift = 0.5;
    fill.gradientTint = 0.75;
    fill.gradientOneColor = false;
    for (const int index : {5, 2}) {
      fill.gradientColors.append(indexColor(index));
      fill.gradientValues.append(index / 10.0);
    }
    m->assignFillColor(indexColor(5));
    return m;
  }

  QvDbMPolygonPtr dwgRoundTrip(const QvDbMPolygon& m, int version) {
    VersionedCopyFiler filer(version);
    EXPECT_EQ(m.writeDwgFields(&filer), eQvOk);
    filer.seek(0, kQvSeekFromStart);
    QvDbMPolygonPtr back = make();
    EXPECT_EQ(back->readDwgFields(&filer), eQvOk);
    EXPECT_EQ(qvDwgUnitsLeft(&filer), 0u);
    return back;
  }
  QvDbMPolygonPtr dxfRoundTrip(const QvDbMPolygon& m, int version) {
    MarkerDxfFiler filer;
    filer.version = version;
    EXPECT_EQ(m.writeDxfFields(&filer), eQvOk);
    QvDbMPolygonPtr back = make();
    EXPECT_EQ(back->readDxfFields(&filer), eQvOk);
    EXPECT_EQ(filer.itemsLeft(), 0u);
    return back;
  }

  QvDbDatabasePtr database_;
};

// DWG keeps everything, the gradient from 2004 on; DXF loses the pattern's angle, scale, double
// flag and lines and the trailing value, and keeps the gradient from 2004 on.
TEST_F(MPolygonTest, EachFormKeepsWhatItCarries) {
  const std::vector<std::pair<const char*, std::function<QvDbMPolygonPtr()>>> made = {
      {"pattern", [&] { return patternMPolygon(); }},
      {"gradient", [&] { return gradientMPolygon(); }},
      {"without loops", [&] { return make(); }},
  };
  struct Form {
    const char* what;
    bool dwg;
    int version;
  };
  const Form forms[] = {{"DWG R2000", true, 23}, {"DWG 2004", true, 25}, {"DWG 2010", true, 29},
                        {"DXF R2000", false, 23}, {"DXF 2004", false, 24}, {"DXF 2010", false, 29}};
  for (const auto& [what, make] : made) {
    for (const Form& form : forms) {
      SCOPED_TRACE(std::string(what) + " " + form.what);
      QvDbMPolygonPtr original = make();
      QvDbMPolygonPtr back = form.dwg ? dwgRoundTrip(*original, form.version) : dxfRoundTrip(*original, form.version);
      const QvDbHatchImpl& from = original->mpolygonImpl()->fill();
      const QvDbHatchImpl& to = back->mpolygonImpl()->fill();
      EXPECT_EQ(describeShape(*back, !form.dwg), describeShape(*original, !form.dwg)) << "DWG records carry no loop flags";
      EXPECT_EQ(to.islandStyle, QvDbHatchImpl::kNormal);
      const QvDbHatchImpl fresh;
      if (form.dwg) {
        EXPECT_EQ(back->mpolygonImpl()->tailValue, original->mpolygonImpl()->tailValue);
        if (!from.solidFill) {
          EXPECT_EQ(describePattern(to), describePattern(from));
        }
      } else {
        EXPECT_EQ(back->mpolygonImpl()->tailValue, 0);
        if (!from.solidFill) {
          EXPECT_EQ(describePattern(to), describePattern(fresh));
        }
      }
      const bool gradientFiled = form.version >= 24 && from.solidFill;
      EXPECT_EQ(describeGradient(to), describeGradient(gradientFiled ? from : fresh));
    }
  }
}

// Filers of references only get the entity's part alone, and a reading through one leaves the
// MPolygon as it was; a copy filer gets its items.
TEST_F(MPolygonTest, FilersOfReferencesOnlyGetNoneOfItsItems) {
  struct Case {
    const char* name;
    int kind;
    bool items;
  };
  for (const Case& c : {Case{"copy", kQvCopyFiler, true}, Case{"id translation", kQvIdXlateFiler, false},
                        Case{"id collection", kQvIdFiler, false}, Case{"unnamed id filer", 8, false}}) {
    SCOPED_TRACE(c.name);
    KindedCopyFiler filer(c.kind, 25);
    ASSERT_EQ(patternMPolygon()->writeDwgFields(&filer), eQvOk);
    filer.seek(0, kQvSeekFromStart);
    make()->QvDbEntity::readDwgFields(&filer);
    EXPECT_EQ(qvDwgUnitsLeft(&filer) != 0, c.items);
    if (c.items) continue;
    filer.seek(0, kQvSeekFromStart);
    QvDbMPolygonPtr kept = gradientMPolygon();
    ASSERT_EQ(kept->readDwgFields(&filer), eQvOk);
    EXPECT_EQ(describeShape(*kept, true), describeShape(*gradientMPolygon(), true));
    EXPECT_EQ(describeGradient(kept->mpolygonImpl()->fill()), describeGradient(gradientMPolygon()->mpolygonImpl()->fill()));
  }
}

// Loops are closed polylines: a loop written with its closing vertex repeated reads back
// without it, bulges are kept only where one is not 0; an index past the loops answers 5, a
// negative one raises 28.
TEST_F(MPolygonTest, LoopsAreClosedPolylinesAskedByIndex) {
  QvDbMPolygonPtr written = patternMPolygon();
  QvGePolyline2d& first = *written->mpolygonImpl()->fill().boundaryLoops.at(0).polyline;
  first.vertices().append(QvGePoint2d(0, 0));
  first.bulges().append(0.0);
  QvDbMPolygonPtr m = dwgRoundTrip(*written, 23);
  ASSERT_EQ(m->loopCount(), 2);
  QvArray<QvGePoint2d> vertices;
  QvArray<double> bulges;
  ASSERT_EQ(m->loopAt(0, vertices, bulges), eQvOk);
  EXPECT_EQ(vertices.length(), 4u);
  EXPECT_EQ(bulges.length(), 4u);
  EXPECT_EQ(bulges[1], 0.5);
  QvArray<double> untouched;
  untouched.append(9.0);
  ASSERT_EQ(m->loopAt(1, vertices, untouched), eQvOk);
  EXPECT_EQ(untouched.length(), 1u) << "a loop without bulges leaves the array as passed";
  EXPECT_EQ(m->loopAt(2, vertices, bulges), eQvInvalidInput);
  QvDbMPolygonPtr empty = QvDbMPolygon::newInstance();
  EXPECT_EQ(empty->loopAt(0, vertices, bulges), eQvInvalidInput);
  try {
    empty->loopAt(-1, vertices, bulges);
    ADD_FAILURE() << "a negative index is refused";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvInvalidIndex);
  }
}

// Exploding gives one closed lightweight polyline per loop in the MPolygon's plane and colour,
// its vertices moved by the offset and its bulges kept; the fill is not exploded.
TEST_F(MPolygonTest, ExplodingGivesTheOutlinesMovedByTheOffset) {
  QvDbMPolygonPtr m = patternMPolygon();
  m->assignColorIndex(6);
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(m->explode(pieces), eQvOk);
  ASSERT_EQ(pieces.length(), 2u);
  QvSmartPtr<QvDbPolyline> first(pieces[0]);
  EXPECT_TRUE(first->isClosedCurve());
  EXPECT_EQ(first->colorIndex(), 6);
  EXPECT_EQ(first->normal().z, -1.0);
  EXPECT_EQ(first->elevation(), 3.5);
  ASSERT_EQ(first->vertexCount(), 4u);
  QvGePoint2d corner;
  first->pointOfVertex(1, corner);
  EXPECT_EQ(corner.x, 11.0);
  EXPECT_EQ(corner.y, 2.0);
  EXPECT_EQ(first->bulgeOfVertex(1), 0.5);
  double startWidth = 0.0, endWidth = 0.0;
  first->widthsOfVertex(0, startWidth, endWidth);
  EXPECT_EQ(startWidth, 0.0);
  EXPECT_FALSE(QvSmartPtr<QvDbPolyline>(pieces[1])->hasAnyBulge());
}

// Saving as R12 erases the MPolygon before it is written; later versions keep it.
TEST_F(MPolygonTest, SavingAsR12ErasesIt) {
  for (const int version : {16, 23}) {
    QvDbMPolygonPtr m = patternMPolygon();
    const QvDbObjectId id = m->objectId();
    m->mpolygonImpl()->prepareForSave(m.get(), 0, version);
    EXPECT_EQ(id.isErased(), version == 16) << version;
  }
}

// The record's groups in the order written after its marker (a reading takes them in any
// order): a pattern's angle, scale and lines left out, the gradient groups last from 2004 on
// for every solid fill, one without colours too.
TEST_F(MPolygonTest, DxfGroupsComeInTheirOrderByFillAndVersion) {
  const std::string patternGroups =
      "70 10 210 2 71 91 92 73 72 93 10 42 10 42 10 42 10 42 92 73 72 93 10 10 10 10 76 63 11 99";
  const std::string solidGroups = "70 10 210 2 71 91 92 73 72 93 10 10 10 10 76 63 11 99";
  const auto solid = [&] {
    QvDbMPolygonPtr m = make();
    m->appendLoop(square(0, 4));
    m->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
    return m;
  };
  struct Case {
    const char* what;
    std::function<QvDbMPolygonPtr()> make;
    int version;
    std::string groups;
  };
  const Case cases[] = {
      {"pattern", [&] { return patternMPolygon(); }, 25, patternGroups},
      {"gradient", [&] { return gradientMPolygon(); }, 23, solidGroups},
      {"gradient", [&] { return gradientMPolygon(); }, 25, solidGroups + " 450 451 460 461 452 462 453 463 63 463 63 470"},
      {"solid", solid, 25, solidGroups + " 450 451 460 461 452 462 453 470"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " in version " + std::to_string(c.version));
    MarkerDxfFiler filer;
    filer.version = c.version;
    ASSERT_EQ(c.make()->writeDxfFields(&filer), eQvOk);
    EXPECT_EQ(groupsAfterMarker(filer), c.groups);
  }
}

// The fill's own groups, which the MPolygon does not write, are read into its inner hatch
// all the same (the pattern's angle, scale and double flag, the seed points), and groups of
// no kind it knows are passed over; its own groups 70 and 71 stay the format and the fill kind.
TEST_F(MPolygonTest, DxfReadingTakesTheFillsGroupsAndPassesOverOthers) {
  MarkerDxfFiler filer;
  filer.version = 25;
  ASSERT_EQ(patternMPolygon()->writeDxfFields(&filer), eQvOk);
  const auto add = [&](int code) -> RecordedItem& {
    filer.items.push_back(RecordedItem{code, 0, 0.0, {}, {}, {}});
    return filer.items.back();
  };
  add(52).real = 0.75;
  add(41).real = 3.0;
  add(77).integer = 1;
  add(1).text = u"unknown";
  add(98).integer = 1;
  add(10).point = QvGePoint3d(4, 5, 0);
  add(90).integer = 12;
  QvDbMPolygonPtr back = make();
  ASSERT_EQ(back->readDxfFields(&filer), eQvOk);
  EXPECT_EQ(filer.itemsLeft(), 0u);
  const QvDbHatchImpl& fill = back->mpolygonImpl()->fill();
  EXPECT_EQ(describePattern(fill), "0.75 3 1");
  ASSERT_EQ(fill.seedPoints.length(), 1u);
  EXPECT_EQ(fill.seedPoints[0], QvGePoint2d(4, 5));
  EXPECT_EQ(describeShape(*back, true), describeShape(*patternMPolygon(), true));
}
