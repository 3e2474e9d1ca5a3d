// A hatch exploded: it draws itself into a collector that turns every two-point stroke into a
// line and every triangle of a fill into a 2D solid, with the hatch's properties.
#include <cmath>

#include "kit/db/entities/line.h"
#include "kit/db/entities/solid.h"
#include "kit/db/hatch/hatch_drawing.h"
#include "kit/gi/world_draw_impl.h"
#include "kit/rx/result_codes.h"

namespace {

class ExplodeCollector : public QvGiDrawsNothing<QvGiWorldDrawImpl> {
 public:
  ExplodeCollector(const QvDbHatch& hatch, QvArray<QvRxObjectPtr>& pieces) : hatch_(hatch), pieces_(pieces) {}

  std::uint32_t regenerationKind() const override { return kQvGiRegenExplode; }
  bool isDrawAborted() const override { return false; }
  double deviation(std::uint32_t, const QvGePoint3d&) const override { return 0.0; }
  QvGeTransform3d modelToWorldTransform() const override { return {}; }
  QvGeTransform3d worldToModelTransform() const override { return {}; }

  // Strokes, dots and outlines: a line per segment.
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal, std::int32_t) override {
    for (std::int32_t i = 1; i < count; ++i) {
      QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
      line->copyPropertiesFrom(&hatch_, true);
      line->assignStartPoint(points[i - 1]);
      line->assignEndPoint(points[i]);
      if (normal != nullptr) line->assignNormal(*normal);
      pieces_.append(QvRxObjectPtr(line));
    }
  }
  // A fill: a 2D solid per triangle.
  void drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t length, const std::int32_t* faces,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    for (std::int32_t f = 0; f + 3 < length; f += 1 + std::abs(faces[f])) {
      if (faces[f] != 3) continue;
      QvSmartPtr<QvDbSolid> solid = QvDbSolid::newInstance();
      solid->copyPropertiesFrom(&hatch_, true);
      solid->assignNormal(hatch_.normal());
      bool sound = true;
      for (unsigned corner = 0; corner < 4; ++corner) {
        const std::int32_t index = faces[f + 1 + std::min(corner, 2u)];
        if (index < 0 || index >= vertexCount) sound = false;
        if (sound) solid->assignPointAt(corner, vertices[index]);
      }
      if (sound) pieces_.append(QvRxObjectPtr(solid));
    }
  }

 private:
  const QvDbHatch& hatch_;
  QvArray<QvRxObjectPtr>& pieces_;
};

}  // namespace

QvResultCode QvDbHatch::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  const auto before = pieces.length();
  ExplodeCollector collector(*this, pieces);
  qvDrawHatchFill(*hatchImpl(), *this, collector);
  return pieces.length() > before ? eQvOk : eQvCannotExplode;
}
