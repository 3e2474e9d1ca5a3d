// A record of the viewport table: one tiled model-space viewport of a configuration (its view
// data and, besides, the rectangle it takes on the screen, grid, snap, UCS icon and zoom
// settings). Several records may share a name.
#pragma once

#include <cstdint>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/abstract_view_table_record.h"

class QvDbViewportTableRecordImpl : public QvDbAbstractViewTableRecordImpl {
 public:
  QvDbViewportTableRecordImpl();

  // Several records share a name ("*Active"): stored without the uniqueness check; the owning
  // table sorts its index again before its next lookup.
  void setName(const QvString& name) override;
  // The abstract record's step, then the record's round-trip block for versions 17 to 21 (see
  // qvViewportRecordRoundTrip) and the ambient colour 250 when a file older than 27 goes to 27.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load, the round-trip block taken back out of the record's xrecord into the record.
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // The abstract record's audit, then snap and grid spacing (the default spacing by
  // MEASUREMENT), unit UCS axes and a centre within 1e10.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // The view centred on model space and just large enough to show it; as it was when model
  // space draws nothing.
  void zoomToDrawing();

  QvGePoint2d lowerLeft;
  QvGePoint2d upperRight{1, 1};
  QvGePoint2d snapBase;
  QvGePoint2d snapSpacing{0.5, 0.5};
  QvGePoint2d gridSpacing{0.5, 0.5};
  double snapAngle = 0.0;
  std::int16_t group68 = 0;  // read from DXF, never written
  std::int16_t group69 = 0;
  std::int16_t circleSides = 100;
  std::int16_t snapIsopair = 0;
  std::int32_t transientTag = 0;  // neither filed nor copied
  QvRxObject* graphicsView = nullptr;  // the view that shows the record; neither filed nor copied
  bool fastZoom = true;
  bool iconOn = true;
  bool iconAtOrigin = true;
  bool gridOn = false;
  bool snapOn = false;
  bool isometricSnap = false;
  bool iconFlag4 = false;
  std::int16_t gridFlags = 3;
};

// The viewport record's fields as rows, walked by its filing, its accessors and kitdump.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbViewportTableRecordImpl>& qvViewportFields();

class QvDbViewportTableRecord : public QvDbAbstractViewTableRecord {
  QV_RX_DECLARE_MEMBERS(QvDbViewportTableRecord)

  explicit QvDbViewportTableRecord(QvDbViewportTableRecordImpl* impl)
      : QvDbAbstractViewTableRecord(impl) {}
  static QvRxObject* constructInstance();

  // Each corner coordinate must lie in 0..1, else code 5 and no change. The corners are not
  // checked against each other here; the load check does that.
  QvGePoint2d lowerLeftCorner() const;
  void setLowerLeftCorner(const QvGePoint2d& corner);
  QvGePoint2d upperRightCorner() const;
  void setUpperRightCorner(const QvGePoint2d& corner);
  bool ucsFollowMode() const;
  void setUcsFollowMode(bool on);
  std::int16_t circleSides() const;
  void setCircleSides(std::int16_t sides);
  bool iconEnabled() const;
  void setIconEnabled(bool on);
  bool iconAtOrigin() const;
  void setIconAtOrigin(bool on);
  bool gridEnabled() const;
  void setGridEnabled(bool on);
  QvGePoint2d gridIncrements() const;
  void setGridIncrements(const QvGePoint2d& spacing);
  bool snapEnabled() const;
  void setSnapEnabled(bool on);
  bool isometricSnapEnabled() const;
  void setIsometricSnapEnabled(bool on);
  std::int16_t snapPair() const;
  void setSnapPair(std::int16_t pair);
  double snapAngle() const;
  void setSnapAngle(double radians);
  QvGePoint2d snapBase() const;
  void setSnapBase(const QvGePoint2d& base);
  QvGePoint2d snapIncrements() const;
  // Both parts at least 1e-13, else code 5 and no change.
  void setSnapIncrements(const QvGePoint2d& spacing);
  void setFastZoom(bool on);
  // Read access for both.
  std::int32_t transientTag() const;
  void setTransientTag(std::int32_t tag);
  // The graphics view (its root object, not owned) that shows the record; read access for
  // both, the setter neither marks the record changed nor records undo.
  QvRxObject* graphicsView() const;
  void setGraphicsView(QvRxObject* view);

  // The abstract record's part, then corners, UCS follow, circle sides, fast zoom, icon and
  // grid flags, grid spacing, snap (angle and base left out at version 26), the UCS above 21
  // and the grid flags and major above 25. Reading ends with the rectangle check.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;
  // The abstract record's copy, then the viewport fields but grid flags and transient tag.
  void assignFrom(const QvRxObject* other) override;

  QvDbViewportTableRecordImpl* viewportImpl() const {
    return static_cast<QvDbViewportTableRecordImpl*>(recordImpl());
  }
};

using QvDbViewportTableRecordPtr = QvSmartPtr<QvDbViewportTableRecord>;

// The load check of the rectangle: each coordinate in 0..1 (NaN is outside), lower left below
// and left of upper right. A bad one is reported through the filer's audit record (else
// warned) and becomes (0,0)..(1,1).
void qvValidateViewportCorners(QvDbViewportTableRecord* record, QvDbFiler* filer);
// The values of a new drawing's "*Active" record, metric or imperial.
void qvResetViewportRecordDefaults(QvDbViewportTableRecord* record, bool metric);
// "VTR_%04.3f_%04.3f_%04.3f_%04.3f_" of the record's corners.
QvString qvViewportRecordPrefix(const QvDbViewportTableRecord* record);
// The round-trip block a save of version keeps for the record (its UCS and render mode, for
// DWG files of versions 17 to 21); null when that save keeps none.
QvResBufPtr qvViewportRecordRoundTrip(const QvDbViewportTableRecord* record, int fileKind,
                                      int version);
