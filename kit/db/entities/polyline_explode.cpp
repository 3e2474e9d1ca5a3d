// A lightweight polyline taken apart into the lines and arcs of its segments.
#include <cmath>

#include "kit/db/entities/arc.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/tolerance.h"

namespace {

constexpr double kStraightBulge = 1e-10;

QvGePoint3d worldPoint(const QvDbPolylineImpl& impl, const QvGePoint2d& point) {
  return impl.planeToWorld(QvGePoint3d(point.x, point.y, impl.elevation));
}

// An arc when the bulge is finite and above 1e-10 and the chord is not too short to bend.
bool bends(const QvGePoint2d& start, const QvGePoint2d& end, double bulge) {
  return std::isfinite(bulge) && std::fabs(bulge) > kStraightBulge &&
         (end - start).length() / 2 > qvGeDefaultTolerance.equalVector;
}

QvRxObjectPtr arcPiece(const QvDbPolylineImpl& impl, const QvGePoint2d& start, const QvGePoint2d& end,
                       double bulge) {
  const QvGeCircArc2d flat(start, end, bulge);
  const double from = (start - flat.center()).polarAngle();
  const double sweep = std::fabs(4.0 * std::atan(bulge));
  QvSmartPtr<QvDbArc> arc = QvDbArc::newInstance();
  arc->assignNormal(impl.normal);
  arc->assignCenter(worldPoint(impl, flat.center()));
  arc->assignRadius(flat.radius());
  arc->assignStartAngle(bulge > 0 ? from : from - sweep);
  arc->assignEndAngle(bulge > 0 ? from + sweep : from);
  arc->assignThickness(impl.thicknessValue);
  return QvRxObjectPtr(arc);
}

QvRxObjectPtr linePiece(const QvDbPolylineImpl& impl, const QvGePoint2d& start, const QvGePoint2d& end) {
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->assignStartPoint(worldPoint(impl, start));
  line->assignEndPoint(worldPoint(impl, end));
  line->assignNormal(impl.normal);
  line->assignThickness(impl.thicknessValue);
  return QvRxObjectPtr(line);
}

}  // namespace

QvResultCode QvDbPolyline::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  const QvDbPolylineImpl& impl = *polylineImpl();
  const std::size_t count = impl.points.size();
  if (count == 0) return eQvGeDegenerateGeometry;
  const std::size_t segments = count == 1 ? 1 : impl.closed ? count : count - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const QvGePoint2d& start = impl.points[i];
    const QvGePoint2d& end = impl.points[(i + 1) % count];
    const double bulge = i < impl.bulges.size() ? impl.bulges[i] : 0.0;
    QvRxObjectPtr piece = bends(start, end, bulge) ? arcPiece(impl, start, end, bulge) : linePiece(impl, start, end);
    static_cast<QvDbEntity*>(piece.get())->copyPropertiesFrom(this, true);
    pieces.append(piece);
  }
  return eQvOk;
}
