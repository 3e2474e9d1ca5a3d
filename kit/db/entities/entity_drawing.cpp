// What the plain entities hand the drawing interfaces: their common properties as traits, and
// the geometry of lines, rays and construction lines, circles, arcs, ellipses, splines and 3D faces.
#include <cmath>

#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/core/database/database.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/face.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/ray.h"
#include "kit/db/entities/spline.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/extents3d.h"
#include "kit/gi/context.h"
#include "kit/gi/drawable.h"
#include "kit/gi/geometry.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"

// Translates entities into calls on the drawing interfaces, in two separate steps. setDrawTraits
// copies the common properties into a traits object and answers the draw flags; these are worked
// out first, so a traits object that takes no sub-entity traits still gets the visibility answer.
// Each drawWorld then sends its shape to the draw's geometry, mostly as one primitive in world
// terms, and returns true. The face alone also looks at the regeneration kind and the database,
// and sets a linetype of its own.
std::uint32_t QvDbEntity::setDrawTraits(QvGiDrawableTraits* traits) const {
  const std::uint32_t flags = kQvGiDrawEntity | (visibility() != 0 ? kQvGiDrawInvisible : 0);
  auto entity = QvSmartPtr<QvGiSubEntityTraits>::cast(traits);
  if (entity.isNull()) return flags;
  QvDbEntity& self = const_cast<QvDbEntity&>(*this);
  entity->setLayer(layerId().stub());
  entity->setTrueColor(packedColor());
  entity->setLinetype(self.entityImpl()->linetypeId().stub());
  entity->setMaterial(self.entityImpl()->materialId().stub());
  if (const std::shared_ptr<const QvDbMaterialMapper> mapper = materialMapper()) {
    // A local record passed by address, so the pointer given to setMapper holds only during that
    // call.
    QvGiMappingSettings settings;
    settings.projection = mapper->projection;
    settings.tiling = mapper->uTiling;
    settings.autoTransform = mapper->autoTransform;
    settings.transform = mapper->transform;
    entity->setMapper(&settings);
  } else {
    entity->setMapper(nullptr);
  }
  entity->setLineweight(lineWeight());
  entity->setLinetypeScale(linetypeScale());
  entity->setThickness(entityImpl()->thickness());
  entity->setPlotStyleName(plotStyleKind(), plotStyleNameId().stub());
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
  // The arc goes out as a start vector from the centre and a sweep: a start angle of 1.0 and an
  // end parameter of 2.5 give a sweep of 1.5.
  draw->geometry().drawArc(impl.center, impl.radius, impl.normal, startVector,
                           impl.endParameter() - start, 0);
  return true;
}

bool QvDbEllipse::drawWorld(QvGiWorldDraw* draw) const {
  const QvGeVector3d major = majorAxis(), minor = minorAxis();
  // Each axis is split into direction and length: a major axis (4,0,0) goes in as (1,0,0) with
  // radius 4.
  const QvGeEllipArc3d arc(center(), major.unitCopy(), minor.unitCopy(), major.length(),
                           minor.length(), startAngle(), endAngle());
  draw->geometry().drawEllipArc(arc);
  return true;
}

bool QvDbSpline::drawWorld(QvGiWorldDraw* draw) const {
  draw->geometry().drawNurbs(*splineImpl());
  return true;
}

// A 2 x 2 mesh of corners 0, 1, 3, 2; its edges in mesh order are the face's edges 0, 2, 3, 1.
bool QvDbFace::drawWorld(QvGiWorldDraw* draw) const {
  const QvDbFaceImpl& impl = *faceImpl();
  if (draw->regenerationKind() == kQvGiRegenExtents) {
    // Extents need the corners alone, so hidden edges still count and no traits are touched.
    QvGeExtents3d box;
    for (const QvGePoint3d& corner : impl.corners) box.addPoint(corner);
    draw->geometry().setExtents(box.minPoint(), box.maxPoint());
    return true;
  }
  // A face outside a database takes the one being drawn; with neither, the linetype stays as it
  // was and no edge is hidden.
  QvDbDatabase* base = database() != nullptr ? database() : draw->context()->database();
  const bool hidesEdges = base != nullptr && !base->valueSPLFRAME();
  if (base != nullptr) draw->subEntityTraits().setLinetype(base->continuousLinetypeId().stub());
  const QvGePoint3d* c = impl.corners.data();
  // The mesh wants rows, 0-1 then 3-2, while the corners run round the face; unswapped, the
  // outline would cross itself.
  const QvGePoint3d vertices[4] = {c[0], c[1], c[3], c[2]};
  std::uint8_t shows[4];
  const unsigned faceEdge[4] = {0, 2, 3, 1};
  // Mesh edge 1 joins corners 3 and 2, which is face edge 2, so shows[1] comes from there.
  for (int i = 0; i < 4; ++i) shows[i] = impl.isEdgeVisibleAt(faceEdge[i]) ? 1 : 0;
  QvGiEdgeAttributes edges;
  edges.visibility = shows;
  draw->geometry().drawMesh(2, 2, vertices, hidesEdges ? &edges : nullptr);
  return true;
}
