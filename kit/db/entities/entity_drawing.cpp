// What the plain entities hand the drawing interfaces: their common properties as traits, and
// the geometry of lines, circles, arcs, ellipses and splines.
#include <cmath>

#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/spline.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/gi/drawable.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"

std::uint32_t QvDbEntity::setDrawTraits(QvGiDrawableTraits* traits) const {
  const std::uint32_t flags = kQvGiDrawEntity | (visibility() != 0 ? kQvGiDrawInvisible : 0);
  auto entity = QvSmartPtr<QvGiSubEntityTraits>::cast(traits);
  if (entity.isNull()) return flags;
  QvDbEntity& self = const_cast<QvDbEntity&>(*this);
  entity->setTrueColor(packedColor());
  entity->setLayer(layerId().stub());
  entity->setLinetype(self.entityImpl()->linetypeId().stub());
  entity->setLinetypeScale(linetypeScale());
  entity->setLineweight(lineWeight());
  entity->setThickness(entityImpl()->thickness());
  entity->setPlotStyleName(plotStyleKind(), plotStyleNameId().stub());
  entity->setMaterial(self.entityImpl()->materialId().stub());
  entity->setTransparency(transparency());
  return flags;
}

bool QvDbLine::drawWorld(QvGiWorldDraw* draw) const {
  const QvGePoint3d ends[2] = {startPoint(), endPoint()};
  const QvGeVector3d along = normal();
  draw->geometry().drawPolyline(2, ends, &along);
  return true;
}

bool QvDbCircle::drawWorld(QvGiWorldDraw* draw) const {
  draw->geometry().drawCircle(center(), radius(), normal());
  return true;
}

bool QvDbArc::drawWorld(QvGiWorldDraw* draw) const {
  const QvDbArcImpl& impl = *arcImpl();
  const double start = impl.startAngle;
  const QvGeVector3d startVector = impl.pointAtAngle(start) - impl.center;
  draw->geometry().drawArc(impl.center, impl.radius, impl.normal, startVector,
                           impl.endParameter() - start, 0);
  return true;
}

bool QvDbEllipse::drawWorld(QvGiWorldDraw* draw) const {
  const QvGeVector3d major = majorAxis(), minor = minorAxis();
  const QvGeEllipArc3d arc(center(), major.unitCopy(), minor.unitCopy(), major.length(),
                           minor.length(), startAngle(), endAngle());
  draw->geometry().drawEllipArc(arc);
  return true;
}

bool QvDbSpline::drawWorld(QvGiWorldDraw* draw) const {
  draw->geometry().drawNurbs(*splineImpl());
  return true;
}
