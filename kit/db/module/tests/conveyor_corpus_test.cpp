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
#include "kit/db/entities/face.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/point.h"
#include "kit/db/entities/solid.h"
#include "kit/db/entities/spline.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/rx/tests/kit_test_support.h"
#include "loader_test_support.h"

namespace {

// What the drawing's entities are; null pointers when the entity is of another class.
template <class T>
QvSmartPtr<T> as(const QvDbObjectPtr& object) {
  return QvSmartPtr<T>::cast(object.get());
}

// Sends the entity's geometry into g as a drawable would; false for a kind it does not draw.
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

TEST_F(ConveyorCorpusTest, EachEntityMeasuresAsItsOwnBox) {
  for (const char* name : {"r2000-entities-2d.dwg", "r2000-entities-3d.dwg"}) {
    int measured = 0;
    forEachEntity(name, [&](const QvDbObjectPtr& object) {
      QvGiExtAccum accumulator;
      accumulator.setExtents(QvGeExtents3d());
      if (!drawEntity(object, accumulator.geometry())) return;
      QvGeExtents3d own, drawn;
      ASSERT_EQ(QvDbEntityPtr::cast(object.get())->geometricExtents(own), eQvOk) << name;
      ASSERT_TRUE(accumulator.extents(drawn)) << name;
      const double size = std::max(1.0, (own.maxPoint() - own.minPoint()).length());
      const QvGePoint3d* ownCorners[2] = {&own.minPoint(), &own.maxPoint()};
      const QvGePoint3d* drawnCorners[2] = {&drawn.minPoint(), &drawn.maxPoint()};
      for (int k = 0; k < 2; ++k)
        EXPECT_LE(ownCorners[k]->distance(*drawnCorners[k]), 1e-9 * size)
            << name << " " << className(object) << " corner " << k;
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
