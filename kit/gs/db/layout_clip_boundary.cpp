// The outline of a paper-space viewport's clip entity, drawn through a vectorizer whose
// conveyor ends in a collector that strings the drawn polylines into contours.
#include <vector>

#include "kit/gs/db/layout_helper.h"
#include "kit/db/entities/entity.h"
#include "kit/gi/conveyor/conveyor_ends.h"
#include "kit/gi/conveyor/pline_breakdown.h"
#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/vectorize/base_vectorizer.h"
#include "kit/rx/error.h"

namespace {

class BoundaryLoops : public QvGiGeometrySimplifier {
 public:
  // The centre line only: widths and thickness leave the outline as it is.
  void onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform, std::uint32_t first,
               std::uint32_t count) override {
    qvGiBreakPline(polyline, transform, first, count, *this);
  }
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    polylineOut(count, points);
  }
  // A piece that starts where the last contour ends and is itself open continues it;
  // anything else starts a contour.
  void polylineOut(std::int32_t count, const QvGePoint3d* points) override {
    if (count < 2) return;
    if (!counts.empty() && points[0] == this->points.back() && !(points[0] == points[count - 1])) {
      this->points.insert(this->points.end(), points + 1, points + count);
      counts.back() += count - 1;
      return;
    }
    counts.push_back(count);
    this->points.insert(this->points.end(), points, points + count);
  }

  std::vector<std::int32_t> counts;
  std::vector<QvGePoint3d> points;
};

}  // namespace

bool qvBuildClipBoundary(QvDbObjectId entityId, QvGiContext* context, double deviation,
                         std::vector<std::int32_t>& counts, std::vector<QvGePoint3d>& points) {
  counts.clear();
  points.clear();
  QvDbObjectPtr opened;
  if (entityId.isNull() || entityId.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return false;
  const auto* entity = dynamic_cast<const QvDbEntity*>(opened.get());
  if (entity == nullptr) throw QvError_NotThatKindOfClass(opened->runtimeClass(), QvDbEntity::staticClass());
  QvGiBaseVectorizer builder;
  // Hidden pieces of the outline count as well.
  builder.setFlags(builder.flags() | QvGiBaseVectorizer::kDrawInvisible);
  builder.setContext(context);
  BoundaryLoops loops;
  loops.setDrawContext(&builder);
  QvGiDeviationTable deviations;
  for (int kind = 0; kind < 5; ++kind) deviations.append(deviation > 0 ? deviation : 1e-3);
  loops.setDeviation(deviations);
  builder.outputConnector().setSink(&loops);
  builder.beginViewVectorization();
  builder.draw(*entity);
  builder.endViewVectorization();
  builder.outputConnector().setSink(qvGiEmptySink());
  counts = std::move(loops.counts);
  points = std::move(loops.points);
  return !counts.empty();
}
