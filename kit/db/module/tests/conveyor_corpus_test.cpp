// Corpus drawings through the conveyor: each entity of a real drawing, drawn by a test
// drawable that sends its geometry, measures in the extents accumulator as its own box; and
// the splines of real drawings sample to chords that stay within the deviation asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/curve_extents.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/face.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/point.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/solid.h"
#include "kit/db/entities/spline.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/rx/tests/kit_test_support.h"
#include "loader_test_support.h"

namespace {

// What the drawing's entities are; null pointers when the entity is of another class.
template <class T>
QvSmartPtr<T> as(const QvDbObjectPtr& object) {
  return QvSmartPtr<T>::cast(object.get());
}

// A lightweight polyline segment by segment: straight ones as two-point polylines, bulged ones
// as arcs, each along the thickness.
void drawPline(const QvDbPolyline& pline, QvGiConveyorGeometry& g) {
  const QvGeVector3d extrusion = pline.normal() * pline.thickness();
  const QvGeVector3d* along = pline.thickness() != 0 ? &extrusion : nullptr;
  const unsigned count = pline.vertexCount();
  if (count == 1) {
    QvGePoint3d only;
    pline.worldPointOfVertex(0, only);
    g.onPolyline(1, &only, nullptr, along, -1);
  }
  const unsigned segments = count == 0 ? 0 : pline.isClosedCurve() ? count : count - 1;
  for (unsigned i = 0; i < segments; ++i) {
    QvGeCircArc3d arc;
    if (qvPolylineSegmentArc(pline, i, arc)) {
      g.onArc(arc.center(), arc.radius(), arc.normal(), arc.startPoint() - arc.center(),
              arc.endAngle() - arc.startAngle(), 0, along);
      continue;
    }
    QvGePoint3d ends[2];
    pline.worldPointOfVertex(i, ends[0]);
    pline.worldPointOfVertex(i + 1 < count ? i + 1 : 0, ends[1]);
    g.onPolyline(2, ends, nullptr, along, -1);
  }
}

// Sends the entity's geometry into g as a drawable would; false for a kind it does not draw.
// Of the corpus drawings' entities these are not drawn here: dimensions, attribute
// definitions, block references, shapes and text, whose drawing (text through fonts, blocks
// through their contents) is the vectorizer's and whose boxes the entities do not keep.
bool drawEntity(const QvDbObjectPtr& object, QvGiConveyorGeometry& g) {
  if (auto line = as<QvDbLine>(object)) {
    const QvGePoint3d ends[2] = {line->startPoint(), line->endPoint()};
    const QvGeVector3d extrusion = line->normal() * line->thickness();
    g.onPolyline(2, ends, nullptr, line->thickness() != 0 ? &extrusion : nullptr, -1);
  } else if (auto arc = as<QvDbArc>(object)) {
    QvGePoint3d start;
    arc->startPoint(start);
    double sweep = arc->endAngle() - arc->startAngle();
    if (sweep <= 0) sweep += 2 * M_PI;
    const QvGeVector3d extrusion = arc->normal() * arc->thickness();
    g.onArc(arc->center(), arc->radius(), arc->normal(), start - arc->center(), sweep, 0,
            arc->thickness() != 0 ? &extrusion : nullptr);
  } else if (auto circle = as<QvDbCircle>(object)) {
    const QvGeVector3d extrusion = circle->normal() * circle->thickness();
    g.onCircle(circle->center(), circle->radius(), circle->normal(),
               circle->thickness() != 0 ? &extrusion : nullptr);
  } else if (auto ellipse = as<QvDbEllipse>(object)) {
    const QvGeVector3d major = ellipse->majorAxis(), minor = ellipse->minorAxis();
    double start = 0, end = 0;
    ellipse->startParameter(start);
    ellipse->endParameter(end);
    while (end < start) end += 2 * M_PI;
    const QvGeEllipArc3d arc(ellipse->center(), major.unitCopy(), minor.unitCopy(), major.length(),
                             minor.length(), start, end);
    g.onEllipArc(arc, nullptr, 0, nullptr);
  } else if (auto spline = as<QvDbSpline>(object)) {
    g.onNurbs(*spline->splineImpl());
  } else if (auto pline = as<QvDbPolyline>(object)) {
    drawPline(*pline, g);
  } else if (auto point = as<QvDbPoint>(object)) {
    const QvGePoint3d at = point->position();
    const QvGeVector3d extrusion = point->normal() * point->thickness();
    g.onPolyline(1, &at, nullptr, point->thickness() != 0 ? &extrusion : nullptr, -1);
  } else if (auto face = as<QvDbFace>(object)) {
    const QvGePoint3d corners[4] = {face->vertexAt(0), face->vertexAt(1), face->vertexAt(2),
                                    face->vertexAt(3)};
    g.onPolygon(4, corners, nullptr, nullptr);
  } else if (auto trace = as<QvDbTrace>(object)) {
    const QvGePoint3d corners[4] = {trace->pointAt(0), trace->pointAt(1), trace->pointAt(3),
                                    trace->pointAt(2)};
    const QvGeVector3d extrusion = trace->normal() * trace->thickness();
    g.onPolygon(4, corners, nullptr, trace->thickness() != 0 ? &extrusion : nullptr);
  } else {
    return false;
  }
  return true;
}

std::string className(const QvDbObjectPtr& object) {
  const std::u16string text = qvText(object->runtimeClass()->className());
  return std::string(text.begin(), text.end());
}

class ConveyorCorpusTest : public LoaderTest {
 protected:
  // Every entity of the drawing's model space, opened for reading, in turn.
  template <class F>
  void forEachEntity(const char* name, const F& visit) {
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    QvDbDatabasePtr database = loaderRead(bytes, false);
    QvSmartPtr<QvDbBlockTableRecord> space = QvSmartPtr<QvDbBlockTableRecord>::cast(
        database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead).get());
    ASSERT_TRUE(space) << name;
    QvDbObjectIteratorPtr it = space->newEntityIterator();
    for (; !it->done(); it->step()) {
      QvDbObjectPtr entity = it->entity(kQvDbForRead);
      if (entity) visit(entity);
    }
  }
};

double coordinate(const QvGePoint3d& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

TEST_F(ConveyorCorpusTest, EachEntityMeasuresAsItsOwnBox) {
  for (const char* name : {"r2000-entities-2d.dwg", "r2000-entities-3d.dwg", "r2000-ellipse.dwg",
                           "r2000-spline.dwg", "r2000-polyline.dwg"}) {
    int measured = 0;
    forEachEntity(name, [&](const QvDbObjectPtr& object) {
      QvGeExtents3d own, drawn;
      if (QvDbEntityPtr::cast(object.get())->geometricExtents(own) != eQvOk) return;
      const double size = std::max(1.0, (own.maxPoint() - own.minPoint()).length());
      QvGiExtAccum accumulator;
      accumulator.setExtents(QvGeExtents3d());
      accumulator.setDeviation(1e-10 * size);  // splines' samples within 1e-10 of the curve
      if (!drawEntity(object, accumulator.geometry())) return;
      ASSERT_TRUE(accumulator.extents(drawn)) << name;
      const std::string what = std::string(name) + " " + className(object);
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(coordinate(drawn.minPoint(), axis), coordinate(own.minPoint(), axis), 1e-9 * size)
            << what << " axis " << axis;
        EXPECT_NEAR(coordinate(drawn.maxPoint(), axis), coordinate(own.maxPoint(), axis), 1e-9 * size)
            << what << " axis " << axis;
      }
      ++measured;
    });
    EXPECT_GT(measured, 0) << name;  // the drawing holds entities the drawable draws
  }
}

// The distance from point to the segment a-b.
double distanceToChord(const QvGePoint3d& p, const QvGePoint3d& a, const QvGePoint3d& b) {
  const QvGeVector3d d = b - a;
  const double length2 = d.dot(d);
  const double t = length2 > 0 ? std::clamp((p - a).dot(d) / length2, 0.0, 1.0) : 0.0;
  return p.distance(a + d * t);
}

TEST_F(ConveyorCorpusTest, SplinesSampleWithinTheDeviation) {
  for (const char* name : {"r2000-spline.dwg", "r2000-sample.dwg"}) {
    int splines = 0;
    forEachEntity(name, [&](const QvDbObjectPtr& object) {
      auto spline = as<QvDbSpline>(object);
      if (!spline) return;
      const QvGeNurbCurve3d& curve = *spline->splineImpl();
      QvGePoint3dArray coarse;
      curve.samplePoints(curve.startParameter(), curve.endParameter(), 0, coarse);
      QvGeExtents3d box;
      for (const QvGePoint3d& p : coarse) box.addPoint(p);
      const double size = (box.maxPoint() - box.minPoint()).length();
      for (const double share : {1e-2, 1e-3, 1e-4}) {
        const double deviation = share * size;
        QvGePoint3dArray points;
        QvGeDoubleArray params;
        curve.samplePoints(curve.startParameter(), curve.endParameter(), deviation, points, &params);
        ASSERT_GE(points.length(), 2u) << name;
        double worst = 0;
        for (std::uint32_t i = 0; i + 1 < points.length(); ++i)
          for (int k = 1; k < 8; ++k) {
            const double u = params[i] + (params[i + 1] - params[i]) * k / 8.0;
            worst = std::max(worst, distanceToChord(curve.evaluatePoint(u), points[i], points[i + 1]));
          }
        EXPECT_LE(worst, deviation * (1 + 1e-9)) << name << " deviation " << deviation;
      }
      ++splines;
    });
    EXPECT_GT(splines, 0) << name;
  }
}

}  // namespace
