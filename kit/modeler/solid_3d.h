// The 3D solid: a closed ACIS body in a modeler record, and from 2007 the id of the solid's
// history object. Modelling operations, drawing and transforming the body wait for the modeler
// module.
#pragma once

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/modeler/modeler_geometry_record.h"
#include "kit/modeler/region.h"

class QvDb3dSolidImpl : public QvDbModelerGeometryImpl {
 public:
  // The history id goes with the other caches.
  void dropCaches() override;
  // Saved older than 2007 with SAVEROUNDTRIP on, the history id goes into the round-trip
  // xrecord with the solid's handle; a history of a class newer than 2007 is dropped when
  // saved as 2007 or older. The history object is prepared in turn.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load, the history id those items hold comes back when the handle kept is the
  // solid's own; the items are taken out of the xrecord either way (an error on the way
  // warns the host with its code).
  void convertForVersion(QvDbObject* object, int context, int version) override;

  // The solid's numbered operations by their own names, each passing its words to the body
  // (47 to 51 and 54 change the shape: the caches go first, the count rises on 0).
  QvResultCode operation38(Word a) { return operation(38, a); }
  QvResultCode operation44(Word a, Word b, Word c, Word d) { return operation(44, a, b, c, d); }
  QvResultCode operation45(Word a, Word b, Word c, Word d, Word e, Word f, Word g, Word h) {
    return operation(45, a, b, c, d, e, f, g, h);
  }
  QvResultCode operation46(Word a, Word b) { return operation(46, a, b); }
  QvResultCode operation47(Word a, Word b, Word c) { return operation(47, a, b, c); }
  QvResultCode operation48(Word a, Word b, Word c) { return operation(48, a, b, c); }
  QvResultCode operation49() { return operation(49); }
  QvResultCode operation50(Word a, Word b) { return operation(50, a, b); }
  QvResultCode operation51(Word a) { return operation(51, a); }
  QvResultCode operation54(Word a, Word b, Word c, Word d, Word e, Word f, Word g) {
    return operation(54, a, b, c, d, e, f, g);
  }

  QvDbObjectId historyId;

 private:
  // The history id made ready for a file of version; true when the history object stays.
  bool keepHistory(QvDbObject* object, int version);
};

class QvDb3dSolid : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDb3dSolid)

  explicit QvDb3dSolid(QvDb3dSolidImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDb3dSolidImpl* solidImpl() const { return static_cast<QvDb3dSolidImpl*>(impl()); }

  // The body, not counted (null when none); replacing it drops the wires and the history id.
  QvModelerGeometry* body() const;
  QvResultCode setBody(QvModelerGeometry* body);
  QvDbObjectId historyId() const;
  void setHistoryId(QvDbObjectId id);
  std::int32_t modificationCount() const;
  // The body made anew as a primitive centred on the origin (QvModelerGeometry's): 0; 5, the
  // solid as it was, for sizes that make no body; 3 without the modeler.
  QvResultCode makePrimitive(const QvModelerPrimitive& primitive);
  QvResultCode makeBox(double x, double y, double z);
  QvResultCode makeFrustum(double height, double baseMajor, double baseMinor, double topMajor);
  QvResultCode makeSphere(double radius);
  QvResultCode makeTorus(double major, double minor);
  QvResultCode makeWedge(double x, double y, double z);
  // The body made anew from the region: extruded by height with the taper angle (145 for
  // |height| <= 1e-6 or |taper| >= pi/2 - 1e-6), respectively turned by angle about the axis.
  // 5 for a null or empty region and for one the builder cannot sweep (the solid as it was).
  QvResultCode extrudeProfile(const QvDbRegion* profile, double height, double taper);
  QvResultCode revolveProfile(const QvDbRegion* profile, const QvGePoint3d& axisPoint,
                              const QvGeVector3d& axisDirection, double angle);

  // Its isolines (kept beside the body and replayed) and its edges in plain display, else its
  // wire form (see the modeler record's drawWorld); false, so the viewport drawing follows.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // Its silhouettes for the viewport being drawn (see the modeler record's drawSilhouettes).
  void drawViewport(QvGiViewportDraw* draw) const override;
  // Its body's parts as new entities with the solid's properties (regions and solids of its
  // faces, curves of its wires); a body that cannot be taken apart gives one body entity
  // sharing the solid's body instead, or 153 without the modeler.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
  // The entity part, the modeler record and, from 2007, the history id (a hard owner; DXF:
  // "AcDb3dSolid" and 350).
  QV_ROW_FILING_OVERRIDES;

  // Clears the history id and moves the body by an evenly scaled turn: 137 for other scaling,
  // 147 for a degenerate matrix.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
};

using QvDb3dSolidPtr = QvSmartPtr<QvDb3dSolid>;
