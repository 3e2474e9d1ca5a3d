// A body taken apart into drawing entities: each face of it a region (a planar face) or a solid
// holding that one face, the curves of its free wires lines, ellipses and splines; a body of
// one face and no wires gives the curves of its edges.
#include <memory>
#include <vector>

#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/spline.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/tolerance.h"
#include "kit/modeler/modeler_curve_chains.h"
#include "kit/modeler/modeler_geometry_impl.h"
#include "kit/modeler/region.h"
#include "kit/modeler/solid_3d.h"

namespace {

constexpr double kKnotTolerance = 1e-9;

QvDbEntityPtr lineOf(const QvGeLineSeg3d& segment) {
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->assignStartPoint(segment.startPoint());
  line->assignEndPoint(segment.endPoint());
  return QvDbEntityPtr(line);
}

QvDbEntityPtr ellipseOf(const QvGeEllipArc3d& arc) {
  const double ratio = arc.minorRadius() / arc.majorRadius();
  QvSmartPtr<QvDbEllipse> ellipse = QvDbEllipse::newInstance();
  ellipse->set(arc.center(), arc.normal(), arc.majorAxis() * arc.majorRadius(), ratio,
               qvEllipseAngle(arc.startAngle(), ratio), qvEllipseAngle(arc.endAngle(), ratio));
  return QvDbEntityPtr(ellipse);
}

QvDbEntityPtr splineOf(const QvGeNurbCurve3d& curve) {
  QvSmartPtr<QvDbSpline> spline = QvDbSpline::newInstance();
  spline->splineImpl()->storeCurve(curve, kKnotTolerance);
  return QvDbEntityPtr(spline);
}

}  // namespace

// A line, an ellipse or a spline of the curve; null for other kinds and for curves the entity
// refuses (a degenerate ellipse, say).
QvDbEntityPtr QvModelerGeometryNRImpl::curveToEntity(const QvGeCurve3d& curve) {
  try {
    if (const auto* segment = dynamic_cast<const QvGeLineSeg3d*>(&curve)) return lineOf(*segment);
    if (const auto* arc = dynamic_cast<const QvGeEllipArc3d*>(&curve)) return ellipseOf(*arc);
    if (const auto* nurbs = dynamic_cast<const QvGeNurbCurve3d*>(&curve)) return splineOf(*nurbs);
  } catch (...) {
  }
  return QvDbEntityPtr();
}

// A region when the model is a planar region, else a solid; the body takes the model over.
QvDbEntityPtr QvModelerGeometryNRImpl::modelToEntity(std::unique_ptr<ACIS::File> model) {
  if (!model) return QvDbEntityPtr();
  QvSmartPtr<QvModelerGeometryImpl> body = QvModelerGeometryImpl::newInstance();
  body->setAcisFile(std::move(model));
  if (body->bodyKind() == 3) {
    QvDbRegionPtr region = QvDbRegion::newInstance();
    region->setBody(body.get());
    return QvDbEntityPtr(region);
  }
  QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
  solid->setBody(body.get());
  return QvDbEntityPtr(solid);
}

void QvModelerGeometryNRImpl::placeByBody(QvDbEntity& entity) {
  QvGeTransform3d placed;
  if (getBodyTransform(placed) && placed != QvGeTransform3d()) entity.transformWithOverrules(placed);
}

bool QvModelerGeometryNRImpl::explodeToEntities(QvArray<QvRxObjectPtr>& pieces) {
  if (!model_ || model_->firstBody() == nullptr) return false;
  const auto first = pieces.length();
  try {
    std::vector<std::unique_ptr<ACIS::File>> models;
    std::vector<std::unique_ptr<QvGeCurve3d>> curves;
    if (!model_->explode(models, curves)) return false;
    pieces.reserve(first + models.size() + curves.size());
    for (auto& model : models) {
      if (QvDbEntityPtr entity = modelToEntity(std::move(model))) pieces.append(QvRxObjectPtr(entity));
    }
    for (const auto& curve : curves) {
      if (QvDbEntityPtr entity = curveToEntity(*curve)) pieces.append(QvRxObjectPtr(entity));
    }
    for (auto i = first; i < pieces.length(); ++i) placeByBody(*static_cast<QvDbEntity*>(pieces[i].get()));
    return true;
  } catch (...) {
    return false;
  }
}
