#include "kit/db/proxy/stored_graphics.h"

#include <span>

#include "kit/db/core/database/database.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_with_gr_data_pe.h"
#include "kit/db/proxy/database_stream_references.h"
#include "kit/db/proxy/graphics_stream_replay.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/ge/extents3d.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/text_style.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/host_app_services.h"

namespace {

enum ProxyShow : std::int32_t { kShowNothing = 0, kShowGraphics = 1, kShowBox = 2 };

bool drawsFullGraphics(std::uint32_t kind) {
  return kind == kQvGiRegenExplode || kind == kQvGiRegenProxyGraphics || kind == kQvGiRegenExtents;
}

std::int32_t proxyShow(const QvDbDatabase* database) {
  const QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  return services != nullptr ? services->readPROXYSHOW() : kShowGraphics;
}

void drawPolyline(QvGiWorldDraw& draw, std::initializer_list<QvGePoint3d> points) {
  draw.geometry().drawPolyline(std::int32_t(points.size()), points.begin());
}

}  // namespace

bool qvDrawStoredGraphics(const QvDbEntity& entity, QvGiWorldDraw& draw, QvGrRecordTaker* taker) {
  QvDbDatabase* database = entity.database() != nullptr ? entity.database() : draw.context()->database();
  const std::int32_t show = proxyShow(database);
  if (show != kShowGraphics && !drawsFullGraphics(draw.regenerationKind())) {
    if (show == kShowBox) qvDrawExtentsBox(entity, draw, qvDrawnClassName(entity));
    return true;
  }
  QvArray<std::uint8_t>* stored = entity.impl()->graphicsBytes();
  if (stored == nullptr || stored->isEmpty()) return true;
  const std::span<std::uint8_t> bytes(stored->mutableData(), stored->length());
  const QvGrDatabaseReferences references(database);
  return qvReplayGraphicsStream(bytes, draw, references, taker).framingIntact;
}

QvString qvDrawnClassName(const QvDbEntity& entity) {
  const auto* proxy = dynamic_cast<const QvDbProxyEntity*>(&entity);
  return proxy != nullptr ? proxy->originalClassName() : entity.runtimeClass()->className();
}

void qvDrawExtentsBox(const QvDbEntity& entity, QvGiWorldDraw& draw, const QvString& name) {
  QvGeExtents3d box;
  if (entity.geometricExtents(box) != eQvOk) return;
  const QvGePoint3d low = box.minPoint();
  const QvGePoint3d high = box.maxPoint();
  const QvGiTextStyle style;
  draw.geometry().drawTextStyled(low, QvGeVector3d(0, 0, 1), QvGeVector3d(1, 0, 0), name.c_str(), std::int32_t(name.length()), false, style);
  const double x0 = low.x, y0 = low.y, z0 = low.z, x1 = high.x, y1 = high.y, z1 = high.z;
  drawPolyline(draw, {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {x0, y0, z0}});
  if (z0 == z1) return;
  drawPolyline(draw, {{x1, y1, z1}, {x1, y0, z1}, {x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}});
  for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x1, y0}, std::pair{x0, y0}, std::pair{x0, y1}})
    drawPolyline(draw, {{x, y, z1}, {x, y, z0}});
}

namespace {

class QvDbEntityWithGrDataPEImpl : public QvDbEntityWithGrDataPE {
 public:
  bool drawStoredGraphics(const QvDbEntity& entity, QvGiWorldDraw& draw) const override {
    qvDrawStoredGraphics(entity, draw);
    return true;
  }
};

}  // namespace

QvDbEntityWithGrDataPE& qvStoredGraphicsExtension() {
  static QvStaticRxObject<QvDbEntityWithGrDataPEImpl> extension;
  return extension;
}
