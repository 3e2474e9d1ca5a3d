// The surface: a sheet body kept as ACIS data in the modeler record, with the numbers of
// isolines it draws along each parameter direction. The plane surface is a surface made from a
// region's body and keeps nothing more (the kinds that keep how they were made are in
// surface_kinds.h). Both classes are newer than R2000: an R2000 copy lists them in its classes
// with recorded graphics.
#pragma once

#include <cstdint>

#include "kit/modeler/modeler_geometry_record.h"

class QvDbRegion;

class QvDbSurfaceImpl : public QvDbModelerGeometryImpl {
 public:
  std::int16_t isolineCountU = 6;  // a 16-bit count (setters keep the low 16 bits)
  std::int16_t isolineCountV = 6;
  // An extruded or swept surface: the version marker of files up to 2004 was put on by a save
  // (and is taken off again by the next), not read from a file.
  bool savedByMarked = false;

  // A surface draws its isolines by its own two counts.
  std::uint32_t isolineDrawMode() const override { return 0x10; }
  bool isolineCounts(std::int32_t (&counts)[2]) const override {
    counts[0] = std::uint16_t(isolineCountU);
    counts[1] = std::uint16_t(isolineCountV);
    return true;
  }
};

class QvDbSurface : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbSurface)

  explicit QvDbSurface(QvDbSurfaceImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbSurfaceImpl* surfaceImpl() const { return static_cast<QvDbSurfaceImpl*>(impl()); }

  std::uint16_t isolineCountU() const;
  void assignIsolineCountU(std::int32_t count);
  std::uint16_t isolineCountV() const;
  void assignIsolineCountV(std::int32_t count);

  QvModelerGeometry* body() const;
  QvResultCode setBody(QvModelerGeometry* body);
  // The body read anew from a SAT or SAB stream (the caches dropped first): the body's code.
  QvResultCode readBodyFromStream(QvStreamBuf* stream);
  // Its isolines by its own counts and its edges (see the modeler record's drawWorld).
  bool drawWorld(QvGiWorldDraw* draw) const override;

  // Its body's parts as new entities with this entity's properties: 0; 153 when the body
  // cannot be taken apart.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
  // DWG: the entity, the modeler record, then the two counts as 16-bit integers. DXF: the
  // entity, the modeler record, then "AcDbSurface" with 71 and 72; a record without that
  // marker keeps the counts it had.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // Moves the body (and the extended data) by an evenly scaled turn: 137 for other scaling,
  // 147 for a degenerate matrix.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
};

using QvDbSurfacePtr = QvSmartPtr<QvDbSurface>;

class QvDbPlaneSurfaceImpl : public QvDbSurfaceImpl {};

class QvDbPlaneSurface : public QvDbSurface {
  QV_RX_DECLARE_MEMBERS(QvDbPlaneSurface)

  explicit QvDbPlaneSurface(QvDbPlaneSurfaceImpl* impl) : QvDbSurface(impl) {}
  static QvRxObject* constructInstance();

  // The body made from a copy of the region's (5 for a region without body, else the codes of
  // the region's writing and the surface's reading of the body's SAT text).
  QvResultCode buildFromRegion(const QvDbRegion& region);
};

using QvDbPlaneSurfacePtr = QvSmartPtr<QvDbPlaneSurface>;
