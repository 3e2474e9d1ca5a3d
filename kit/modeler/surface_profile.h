// A curve or entity a surface was made from, kept inside the surface's own record: its type
// number, then the ACIS data of its body (2D and 3D polylines, regions, solids, bodies) or the
// bit-coded block of its geometry (arcs, circles, lines, ellipses, splines, lightweight
// polylines, helixes and others). The surface keeps the entry as it was read, the body as a
// body and the block as its bytes, and files it again unchanged: the same block travels in DWG
// and in DXF, so a copy of any version carries what the input carried. An entry is made from
// an entity handed to a surface and gives that entity back on demand.
#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include "kit/db/entities/entity.h"
#include "kit/modeler/modeler_geometry.h"
#include "kit/rx/shared_array.h"

class QvDb3dPolyline;
class QvDbDwgFiler;
class QvDbDxfFiler;
class QvDbFilerController;
class QvGeTransform3d;

struct QvSurfaceProfile {
  std::int32_t type = 0;  // 0: no profile
  QvModelerGeometryPtr body;
  QvArray<std::uint8_t> geometry;  // the block, a whole number of 16-bit words

  bool present() const { return type != 0; }
  // Whether the entry travels as ACIS data (else as a geometry block).
  static bool carriesBody(std::int32_t type);
  // The body moved with the surface; a block of an arc, circle, line, ellipse, spline or
  // lightweight polyline is made anew from its entity moved (a block its entity cannot be
  // made from, or whose entity refuses the matrix, stays as it was).
  void transformBy(const QvGeTransform3d& matrix);

  // The entry kept for an entity handed to a surface: the entity's storage copy (see
  // qvProfileForStorage) filed by its type number; no profile for null and for an entity of a
  // class that has none. A 3D polyline travels as the ACIS wire qvWireSatFrom3dPolyline
  // makes (no body when it has no point).
  static QvSurfaceProfile fromEntity(const QvDbEntity* entity);
  // The entity the entry stands for, new, in no database and owning its own copy of a body:
  // null for no profile, for a wire whose edges do not chain and for ACIS data without body;
  // 28 (thrown) for a wire that draws no edge. A class met only in the file comes from the
  // file's controller (null without one). Errors of a damaged block (83) and of the entity's
  // setters pass through.
  QvDbEntityPtr entity(const QvDbFilerController* controller = nullptr) const;

  // DWG: BL type; ACIS data, or BL bit count and the block's bytes. Reading raises 83 for a
  // block longer than the record.
  void readDwg(QvDbDwgFiler* filer);
  void writeDwg(QvDbDwgFiler* filer) const;
  // DXF, the group that opens the entry read already (its value is the type): for ACIS data
  // group 70 and the SAT lines; for a block group 90 (69 when another group comes) and the
  // bytes under groups 310. A type of 0 leaves the entry as it was.
  QvResultCode readDxf(QvDbDxfFiler* filer);
  void writeDxf(QvDbDxfFiler* filer, int code) const;
};

// The number a profile entity is filed under: its DWG type number (15 2D polyline, 16 3D
// polyline, 17 arc, 18 circle, 19 line, 35 ellipse, 36 spline, 37 region, 38 3D solid, 39
// body, 77 lightweight polyline), 501 for a helix; 0 (no profile) for other classes.
std::int32_t qvProfileTypeNumber(const QvDbEntity& entity);
// The copy a surface keeps of an entity handed to it: a 2D polyline as a lightweight polyline
// or, spline-fit, as a clamped uniform spline through its frame's control points (degree 2
// for a quadratic fit, else 3; 5 thrown for too few of them); any other entity duplicated.
// Null for null.
QvDbEntityPtr qvProfileForStorage(const QvDbEntity* entity);
// The kept entries of entities in order (null ones and those without a type left out).
void qvStoreProfiles(std::vector<QvSurfaceProfile>& kept, const std::vector<const QvDbEntity*>& entities);

// The geometry block of an entity of a type that has one (17, 18, 19, 35, 36, 77): DWG bit
// codes, padded with 0xCC to whole 16-bit words; empty for the other types. The entity must be
// of its type's class (QvError_NotThatKindOfClass).
QvArray<std::uint8_t> qvWriteProfileGeometry(const QvDbEntity& entity, std::int32_t type);
// The block read into entity, a new entity of the type's class: 83 (thrown) for a block that
// ends before its fields or counts larger than it; other types read nothing.
void qvReadProfileGeometry(QvDbEntity& entity, std::int32_t type, const QvArray<std::uint8_t>& block);

// The SAT text (version 400) of a one-wire body along a 3D polyline: a straight edge between
// each two points of a simple polyline (closed by the first point again), or one B-spline edge
// of degree 2 or 3 through a spline-fit polyline's control points. Empty for a polyline
// without such points.
std::string qvWireSatText(const QvDb3dPolyline& polyline);
// body made from that text: 0, 5 (nothing made) for a polyline without points, else the
// reading's code.
QvResultCode qvWireSatFrom3dPolyline(const QvDb3dPolyline& polyline, QvModelerGeometryPtr& body);
