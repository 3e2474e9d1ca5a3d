// Filters: persistent objects choosing some of a block record's entities for an index of the
// matching kind. A layer filter names layers; a spatial filter holds the clip boundary of a
// block reference (kept in the reference's extension dictionary, "ACAD_FILTER" under
// "SPATIAL"): a planar polygon with optional front and back clipping planes and the two
// transforms that place it.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/gi/clip_boundary.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;

class QvDbFilter : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbFilter)

  explicit QvDbFilter(QvDbObjectImpl* impl) : QvDbObject(impl) {}
  // The class of the index that answers this kind of filter.
  virtual QvRxClass* indexClass() const = 0;

  // DXF: 100 "AcDbFilter" with no groups of its own; a reader passes over whatever that
  // subclass holds.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};

class QvDbLayerFilterImpl : public QvDbObjectImpl {
 public:
  // In the order added; a name may repeat.
  std::vector<QvString> layers;
};

class QvDbLayerFilter : public QvDbFilter {
  QV_RX_DECLARE_MEMBERS(QvDbLayerFilter)

  explicit QvDbLayerFilter(QvDbLayerFilterImpl* impl) : QvDbFilter(impl) {}
  static QvRxObject* constructInstance();
  QvDbLayerFilterImpl* layerFilterImpl() const { return static_cast<QvDbLayerFilterImpl*>(impl()); }

  QvRxClass* indexClass() const override;
  void addLayer(const QvString& name);
  std::int32_t layerCount() const;
  // Code 28 for an index outside the list.
  QvString layerAt(std::int32_t index) const;
  // Whether every name is a layer of database (the filter's own when null): false without a
  // database; a filter naming no layer is valid.
  virtual bool isValid(const QvDbDatabase* database = nullptr) const;

  // DWG: the count, then each name. DXF: 100 "AcDbLayerFilter", then 8 for each name.
  QV_ROW_FILING_OVERRIDES;
};
using QvDbLayerFilterPtr = QvSmartPtr<QvDbLayerFilter>;

class QvDbSpatialFilterImpl : public QvDbObjectImpl {
 public:
  // A clipping plane that is not there stands at this distance.
  static constexpr double kNoPlane = 1e300;

  QvGeVector3d normal;
  QvGePoint3d origin;
  // In the boundary plane's own coordinates.
  std::vector<QvGePoint2d> boundary;
  // The boundary is placed by clipSpaceTransform times the inverse of inverseBlockTransform.
  QvGeTransform3d clipSpaceTransform;
  QvGeTransform3d inverseBlockTransform;
  double frontDistance = kNoPlane;
  double backDistance = kNoPlane;
  bool frontClip = false;
  bool backClip = false;
  bool enabled = true;
};

class QvDbSpatialFilter : public QvDbFilter {
  QV_RX_DECLARE_MEMBERS(QvDbSpatialFilter)

  explicit QvDbSpatialFilter(QvDbSpatialFilterImpl* impl) : QvDbFilter(impl) {}
  static QvRxObject* constructInstance();
  QvDbSpatialFilterImpl* spatialFilterImpl() const { return static_cast<QvDbSpatialFilterImpl*>(impl()); }

  QvRxClass* indexClass() const override;
  bool isEnabled() const;
  // The boundary for drawing, enabled set from the filter. Its outline is drawn by the
  // database's frame setting (FRAME when it is 2 or less, else XCLIPFRAME): when plotting only
  // for 1, else for any setting but 0; never for a filter in no database.
  void clipBoundaryDefinition(QvGiClipBoundary& boundary, bool& enabled, bool plotting) const;

  // DWG: the point count (16-bit) and points, the normal, the origin, the enabled flag, the
  // front and back flags each followed by its distance when set, then the first three rows of
  // the inverse block transform and of the clip space transform. DXF: 100
  // "AcDbSpatialFilter", 70 and the 10 points, 210 the normal, 11 the origin, 71, 72 (40), 73
  // (41), then the 24 matrix values under 40.
  QV_ROW_FILING_OVERRIDES;
};
using QvDbSpatialFilterPtr = QvSmartPtr<QvDbSpatialFilter>;

// The clip boundary of an enabled spatial filter, as block references draw inside it; false
// for other objects and disabled filters.
bool qvReadSpatialClip(const QvDbObject& filter, QvGiClipBoundary& boundary, bool plotting);
