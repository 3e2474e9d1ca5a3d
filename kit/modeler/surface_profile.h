// A curve or entity a surface was made from, kept inside the surface's own record: its type
// number, then the ACIS data of its body (2D and 3D polylines, regions, solids, bodies) or the
// bit-coded block of its geometry (arcs, circles, lines, ellipses, splines, lightweight
// polylines, helixes and others). The surface keeps the entry as it was read, the body as a
// body and the block as its bytes, and files it again unchanged: the same block travels in DWG
// and in DXF, so a copy of any version carries what the input carried.
#pragma once

#include <cstdint>

#include "kit/modeler/modeler_geometry.h"
#include "kit/rx/shared_array.h"

class QvDbDwgFiler;
class QvDbDxfFiler;
class QvGeTransform3d;

struct QvSurfaceProfile {
  std::int32_t type = 0;  // 0: no profile
  QvModelerGeometryPtr body;
  QvArray<std::uint8_t> geometry;  // the block, a whole number of 16-bit words

  bool present() const { return type != 0; }
  // Whether the entry travels as ACIS data (else as a geometry block).
  static bool carriesBody(std::int32_t type);
  // The body moved with the surface (a geometry block is kept as it is).
  void transformBy(const QvGeTransform3d& matrix);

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
