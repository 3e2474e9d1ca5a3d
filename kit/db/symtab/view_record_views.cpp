// The view protocol of named view and viewport records: the camera is the record's target,
// view centre, direction and twist; the drawing aids are the viewport record's (a named view
// answers fixed values and ignores their setters). A viewport record that keeps no UCS of its
// own reports the drawing's current model-space one.
#include "kit/db/symtab/view_record_views.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/view_zoom.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/gi/abstract_view.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

using Record = QvDbAbstractViewTableRecord;

// The smart pointer returned lives to the end of the full expression, so a one-line call such as
// recordOf(view)->width() holds the record for its duration. Methods that use the record more than
// once keep the pointer in a local.
QvSmartPtr<Record> recordOf(QvRxObject* view) { return QvSmartPtr<Record>(view); }

// Builds the camera afresh from the record's fields on each call and caches nothing, so target(),
// direction() and upVector() follow the record's present values.
QvStoredCamera cameraOf(const Record& record) {
  QvStoredCamera camera;
  camera.target = record.target();
  camera.centre = record.centerPoint();
  const QvGeVector3d direction = record.viewDirection();
  // A zero direction would give the camera no line of sight, so (0, 0, 0) is replaced by (0, 0,
  // 1), a look straight down the Z axis. The comparison has no tolerance: a tiny vector such as
  // (0, 0, 1e-12) passes through unchanged. The record itself is not altered.
  const bool zero = direction.x == 0.0 && direction.y == 0.0 && direction.z == 0.0;
  camera.direction = zero ? QvGeVector3d(0, 0, 1) : direction;
  camera.twist = record.viewTwist();
  return camera;
}

QvDbObjectId idOf(QvDbStub* stub) { return QvDbObjectId(stub); }

// What named view and viewport records share.
class QvDbAbstractViewportDataForAbstractViewTabRec : public QvDbAbstractViewportData {
 public:
  // Answers the camera's seenTarget() rather than the stored target, because the record splits the
  // view position between a target and a view centre. Code that needs the raw field has to ask the
  // record.
  QvGePoint3d target(QvRxObject* view) const override { return cameraOf(*recordOf(view)).seenTarget(); }
  QvGeVector3d direction(QvRxObject* view) const override { return cameraOf(*recordOf(view)).direction; }
  // The record has no up vector of its own: setView() lets the camera turn the caller's up into a
  // twist, and this rebuilds the vector from the stored direction and twist.
  QvGeVector3d upVector(QvRxObject* view) const override { return cameraOf(*recordOf(view)).upVector(); }
  double fieldWidth(QvRxObject* view) const override { return recordOf(view)->width(); }
  double fieldHeight(QvRxObject* view) const override { return recordOf(view)->height(); }
  bool isPerspective(QvRxObject* view) const override { return recordOf(view)->perspectiveEnabled(); }
  // The view centre as stored, converted from point to vector; unlike target(), it does not go
  // through the camera.
  QvGeVector2d viewCenterOffset(QvRxObject* view) const override {
    const QvGePoint2d centre = recordOf(view)->centerPoint();
    return {centre.x, centre.y};
  }
  void setView(QvRxObject* view, const QvGePoint3d& target, const QvGeVector3d& direction, const QvGeVector3d& up,
               double width, double height, bool perspective, const QvGeVector2d& offset) const override {
    const auto record = recordOf(view);
    QvStoredCamera camera;
    // assign() must run before the setters below, since the target, centre and twist they store
    // are its results. The direction, size and perspective flag go to the record as the caller
    // gave them.
    camera.assign(target, direction, up, offset);
    // Stores the caller's direction, not one read back from the camera; the replacement of a zero
    // direction takes place on reading, in cameraOf().
    record->setViewDirection(direction);
    record->setTarget(camera.target);
    record->setCenterPoint(camera.centre);
    record->setHeight(height);
    record->setWidth(width);
    record->setPerspectiveEnabled(perspective);
    record->setViewTwist(camera.twist);
  }
  void setLensLength(QvRxObject* view, double length) const override { recordOf(view)->setLensLength(length); }
  double lensLength(QvRxObject* view) const override { return recordOf(view)->lensLength(); }
  bool isFrontClipOn(QvRxObject* view) const override { return recordOf(view)->frontClipEnabled(); }
  void setFrontClipOn(QvRxObject* view, bool on) const override { recordOf(view)->setFrontClipEnabled(on); }
  bool isBackClipOn(QvRxObject* view) const override { return recordOf(view)->backClipEnabled(); }
  void setBackClipOn(QvRxObject* view, bool on) const override { recordOf(view)->setBackClipEnabled(on); }
  bool isFrontClipAtEye(QvRxObject* view) const override { return recordOf(view)->frontClipAtEye(); }
  void setFrontClipAtEye(QvRxObject* view, bool on) const override { recordOf(view)->setFrontClipAtEye(on); }
  double frontClipDistance(QvRxObject* view) const override { return recordOf(view)->frontClipDistance(); }
  void setFrontClipDistance(QvRxObject* view, double d) const override { recordOf(view)->setFrontClipDistance(d); }
  double backClipDistance(QvRxObject* view) const override { return recordOf(view)->backClipDistance(); }
  void setBackClipDistance(QvRxObject* view, double d) const override { recordOf(view)->setBackClipDistance(d); }
  void setRenderMode(QvRxObject* view, std::int32_t mode) const override {
    // The range test comes before the narrowing to eight bits, which would otherwise wrap: 257
    // would turn into 1 and -1 into 255, where both now become 0. Anything from 0 to 255 reaches
    // the record's setter as it is.
    recordOf(view)->setRenderMode(mode < 0 || mode > 255 ? std::uint8_t(0) : std::uint8_t(mode));
  }
  std::int32_t renderMode(QvRxObject* view) const override { return recordOf(view)->renderMode(); }
  std::int32_t orthoUcsKind(QvRxObject* view) const override {
    const auto record = recordOf(view);
    int kind = 0;
    // isUcsOrthographic() fills kind through its reference parameter, and kind counts only when
    // the call returns true; otherwise the answer is 0, not orthographic. The viewport class below
    // replaces this test with its own.
    return record->isUcsOrthographic(kind, record->database()) ? kind : 0;
  }
  void setUcs(QvRxObject* view, const QvGePoint3d& origin, const QvGeVector3d& xAxis,
              const QvGeVector3d& yAxis) const override {
    recordOf(view)->setUcs(origin, xAxis, yAxis);
  }
  void setNamedUcs(QvRxObject* view, QvDbStub* ucs) const override { recordOf(view)->setUcsByName(idOf(ucs)); }
  void setOrthoUcs(QvRxObject* view, std::int32_t kind) const override {
    const auto record = recordOf(view);
    // Passes the record's own database, the same one orthoUcsKind() asks with, so that setting and
    // reading a kind refer to the same drawing.
    record->setUcsByOrthoType(kind, record->database());
  }
  QvDbStub* namedUcs(QvRxObject* view) const override { return recordOf(view)->ucsName().stub(); }
  void ucs(QvRxObject* view, QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis) const override {
    recordOf(view)->getUcs(origin, xAxis, yAxis);
  }
  double elevation(QvRxObject* view) const override { return recordOf(view)->elevation(); }
  void setElevation(QvRxObject* view, double value) const override { recordOf(view)->setElevation(value); }

 protected:
  // Tests the erased state of the id alone; the object is not opened.
  bool isLiveRecord(QvDbStub* id) const override { return !QvDbObjectId(id).isErased(); }
};

// Named views: no screen rectangle, no extents, and drawing aids of fixed values.
class QvDbAbstractViewportDataForDbViewTabRec : public QvDbAbstractViewportDataForAbstractViewTabRec {
 public:
  // The comma operator evaluates viewOf(view) and discards it, so the argument still goes through
  // the conversion to a named view record before the fixed corner is returned. upperRightCorner()
  // and viewExtents() do the same. Together the corners give the unit square, (0, 0) to (1, 1).
  QvGePoint2d lowerLeftCorner(QvRxObject* view) const override { return viewOf(view), QvGePoint2d(0, 0); }
  QvGePoint2d upperRightCorner(QvRxObject* view) const override { return viewOf(view), QvGePoint2d(1, 1); }
  void setViewport(QvRxObject*, const QvGePoint2d&, const QvGePoint2d&) const override {}
  // The same flag answers ucsPerViewport(): for a named view, having a UCS and having one of its
  // own are one thing.
  bool hasUcs(QvRxObject* view) const override { return viewOf(view)->isUcsSaved(); }
  // The box is left untouched, so a caller may read it only after a true result.
  bool viewExtents(QvRxObject* view, QvGeBoundBlock3d&) const override { return viewOf(view), false; }
  bool ucsPerViewport(QvRxObject* view) const override { return viewOf(view)->isUcsSaved(); }
  void setUcsPerViewport(QvRxObject* view, bool on) const override {
    // Only switching off has an effect. Switching on is ignored, so a view without a saved UCS
    // still answers false to ucsPerViewport() afterwards.
    if (!on) viewOf(view)->setUcsSaved(false);
  }
  bool ucsFollow(QvRxObject*) const override { return false; }
  void setUcsFollow(QvRxObject*, bool) const override {}
  // This and the other fixed answers below are paired with empty setters: a value copied from a
  // viewport record onto a named view is dropped without an error, and reading it back gives the
  // constant.
  std::int16_t circleSides(QvRxObject*) const override { return 100; }
  void setCircleSides(QvRxObject*, std::int16_t) const override {}
  bool isGridOn(QvRxObject*) const override { return false; }
  void setGridOn(QvRxObject*, bool) const override {}
  QvGeVector2d gridIncrement(QvRxObject*) const override { return {0, 0}; }
  void setGridIncrement(QvRxObject*, const QvGeVector2d&) const override {}
  bool isUcsIconVisible(QvRxObject*) const override { return true; }
  void setUcsIconVisible(QvRxObject*, bool) const override {}
  bool isUcsIconAtOrigin(QvRxObject*) const override { return true; }
  void setUcsIconAtOrigin(QvRxObject*, bool) const override {}
  bool isSnapOn(QvRxObject*) const override { return false; }
  void setSnapOn(QvRxObject*, bool) const override {}
  bool isIsometricSnap(QvRxObject*) const override { return false; }
  void setIsometricSnap(QvRxObject*, bool) const override {}
  double snapAngle(QvRxObject*) const override { return 0.0; }
  void setSnapAngle(QvRxObject*, double) const override {}
  QvGePoint2d snapBase(QvRxObject*) const override { return {0, 0}; }
  void setSnapBase(QvRxObject*, const QvGePoint2d&) const override {}
  QvGeVector2d snapIncrement(QvRxObject*) const override { return {1, 1}; }
  void setSnapIncrement(QvRxObject*, const QvGeVector2d&) const override {}
  std::int16_t snapIsoPair(QvRxObject*) const override { return 0; }
  void setSnapIsoPair(QvRxObject*, std::int16_t) const override {}
  std::int32_t auxiliaryValue(QvRxObject*) const override { return 0; }
  void setAuxiliaryValue(QvRxObject*, std::int32_t) const override {}
  // A named view keeps no link to a graphics view, so callers get null even right after
  // setLinkedGsView().
  QvRxObject* linkedGsView(QvRxObject*) const override { return nullptr; }
  void setLinkedGsView(QvRxObject*, QvRxObject*) const override {}

 private:
  static QvSmartPtr<QvDbViewTableRecord> viewOf(QvRxObject* view) { return QvSmartPtr<QvDbViewTableRecord>(view); }
};

// The model-space box of what the viewport record shows, in its eye coordinates: the drawing's
// measured extents, else its limits (false when those are a single point).
bool modelSpaceEyeBox(QvDbDatabase& database, const QvGeTransform3d& worldToEye, QvGeBoundBlock3d& box) {
  QvGeExtents3d world;
  // Measured extents come first; the limits are used only when the measurement reports false.
  if (qvModelSpaceExtents(database, world)) {
    box = qvEyeBoxOf(world.minPoint(), world.maxPoint(), worldToEye);
    return true;
  }
  // The limits are two-dimensional, so their corners are placed on the plane z = 0 before the
  // transform to eye coordinates.
  const QvGePoint2d low = database.valueLIMMIN(), high = database.valueLIMMAX();
  box.setMinMax(QvGePoint3d(low.x, low.y, 0), QvGePoint3d(high.x, high.y, 0));
  box.applyTransform(worldToEye);
  // Compares the untransformed limits, after the box has already been filled, so the box is
  // written even when the result is false. Limits of (0, 0) to (12, 9) give true, while (5, 5) to
  // (5, 5) gives false.
  return !(low == high);
}

// Viewport records, whose drawing aids are read from and written to the record. The UCS readers
// choose between the record and its database through currentUcsSource(), but the inherited UCS
// setters address the record alone. As long as isUcsSaved() is false for a record in a database,
// elevation() therefore answers the database's value, whatever setElevation() stored.
class QvDbAbstractViewportDataForDbVpTabRec : public QvDbAbstractViewportDataForAbstractViewTabRec {
 public:
  QvGePoint2d lowerLeftCorner(QvRxObject* view) const override { return vportOf(view)->lowerLeftCorner(); }
  QvGePoint2d upperRightCorner(QvRxObject* view) const override { return vportOf(view)->upperRightCorner(); }
  void setViewport(QvRxObject* view, const QvGePoint2d& lowerLeft, const QvGePoint2d& upperRight) const override {
    const auto record = vportOf(view);
    record->setLowerLeftCorner(lowerLeft);
    record->setUpperRightCorner(upperRight);
  }
  // True even when the record saves no UCS, since ucs() then falls back to the drawing's current
  // one; ucsPerViewport() tells the two cases apart.
  bool hasUcs(QvRxObject*) const override { return true; }
  std::int32_t orthoUcsKind(QvRxObject* view) const override {
    const auto record = vportOf(view);
    // Reads the stored type directly instead of asking isUcsOrthographic() as the base class does.
    // A stored type of 3 is reported as 3 when the UCS is saved and as 0 when it is not, with no
    // fallback to the database.
    return record->isUcsSaved() ? record->viewImpl()->orthoType : 0;
  }
  QvDbStub* namedUcs(QvRxObject* view) const override {
    const auto record = vportOf(view);
    QvDbDatabase* database = currentUcsSource(*record);
    return (database != nullptr ? database->valueUCSNAME() : record->ucsName()).stub();
  }
  void ucs(QvRxObject* view, QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis) const override {
    const auto record = vportOf(view);
    QvDbDatabase* database = currentUcsSource(*record);
    // Origin and both axes come from one source, either all from the record or all from the
    // database, so a mixed coordinate system cannot result.
    if (database == nullptr) return record->getUcs(origin, xAxis, yAxis);
    origin = database->valueUCSORG();
    xAxis = database->valueUCSXDIR();
    yAxis = database->valueUCSYDIR();
  }
  double elevation(QvRxObject* view) const override {
    const auto record = vportOf(view);
    QvDbDatabase* database = currentUcsSource(*record);
    // Uses the same choice of source as ucs(), so the elevation belongs to the coordinate system
    // reported there.
    return database != nullptr ? database->valueELEVATION() : record->elevation();
  }
  bool viewExtents(QvRxObject* view, QvGeBoundBlock3d& box) const override {
    const auto record = vportOf(view);
    QvDbDatabase* database = record->database();
    // Without a database there are neither extents nor limits to read, so this raises an error,
    // whereas the UCS readers fall back to the record.
    if (database == nullptr) qvRaise(eQvNoDatabase);
    return modelSpaceEyeBox(*database, worldToEye(view), box);
  }
  bool ucsPerViewport(QvRxObject* view) const override { return vportOf(view)->isUcsSaved(); }
  // Passes on both states, unlike the named view's version. No UCS values are copied here:
  // switching on makes the readers above answer what the record already holds.
  void setUcsPerViewport(QvRxObject* view, bool on) const override { vportOf(view)->setUcsSaved(on); }
  bool ucsFollow(QvRxObject* view) const override { return vportOf(view)->ucsFollowMode(); }
  void setUcsFollow(QvRxObject* view, bool on) const override { vportOf(view)->setUcsFollowMode(on); }
  std::int16_t circleSides(QvRxObject* view) const override { return vportOf(view)->circleSides(); }
  void setCircleSides(QvRxObject* view, std::int16_t sides) const override { vportOf(view)->setCircleSides(sides); }
  bool isGridOn(QvRxObject* view) const override { return vportOf(view)->gridEnabled(); }
  void setGridOn(QvRxObject* view, bool on) const override { vportOf(view)->setGridEnabled(on); }
  // The record keeps grid and snap increments as points while the protocol uses vectors, hence the
  // conversions here and in the three related methods.
  QvGeVector2d gridIncrement(QvRxObject* view) const override { return vectorOf(vportOf(view)->gridIncrements()); }
  void setGridIncrement(QvRxObject* view, const QvGeVector2d& value) const override {
    vportOf(view)->setGridIncrements(QvGePoint2d(value.x, value.y));
  }
  bool isUcsIconVisible(QvRxObject* view) const override { return vportOf(view)->iconEnabled(); }
  void setUcsIconVisible(QvRxObject* view, bool on) const override { vportOf(view)->setIconEnabled(on); }
  bool isUcsIconAtOrigin(QvRxObject* view) const override { return vportOf(view)->iconAtOrigin(); }
  void setUcsIconAtOrigin(QvRxObject* view, bool on) const override { vportOf(view)->setIconAtOrigin(on); }
  bool isSnapOn(QvRxObject* view) const override { return vportOf(view)->snapEnabled(); }
  void setSnapOn(QvRxObject* view, bool on) const override { vportOf(view)->setSnapEnabled(on); }
  bool isIsometricSnap(QvRxObject* view) const override { return vportOf(view)->isometricSnapEnabled(); }
  void setIsometricSnap(QvRxObject* view, bool on) const override { vportOf(view)->setIsometricSnapEnabled(on); }
  double snapAngle(QvRxObject* view) const override { return vportOf(view)->snapAngle(); }
  void setSnapAngle(QvRxObject* view, double angle) const override { vportOf(view)->setSnapAngle(angle); }
  QvGePoint2d snapBase(QvRxObject* view) const override { return vportOf(view)->snapBase(); }
  void setSnapBase(QvRxObject* view, const QvGePoint2d& base) const override { vportOf(view)->setSnapBase(base); }
  QvGeVector2d snapIncrement(QvRxObject* view) const override { return vectorOf(vportOf(view)->snapIncrements()); }
  void setSnapIncrement(QvRxObject* view, const QvGeVector2d& value) const override {
    vportOf(view)->setSnapIncrements(QvGePoint2d(value.x, value.y));
  }
  std::int16_t snapIsoPair(QvRxObject* view) const override { return vportOf(view)->snapPair(); }
  void setSnapIsoPair(QvRxObject* view, std::int16_t pair) const override { vportOf(view)->setSnapPair(pair); }
  std::int32_t auxiliaryValue(QvRxObject* view) const override { return vportOf(view)->transientTag(); }
  void setAuxiliaryValue(QvRxObject* view, std::int32_t value) const override { vportOf(view)->setTransientTag(value); }
  // In this pair the record is the parameter named viewport, and view is the graphics view linked
  // to it; elsewhere in the class view is the record.
  QvRxObject* linkedGsView(QvRxObject* viewport) const override { return vportOf(viewport)->graphicsView(); }
  void setLinkedGsView(QvRxObject* viewport, QvRxObject* view) const override {
    vportOf(viewport)->setGraphicsView(view);
  }

 private:
  static QvDbViewportTableRecordPtr vportOf(QvRxObject* view) { return QvDbViewportTableRecordPtr(view); }
  static QvGeVector2d vectorOf(const QvGePoint2d& p) { return {p.x, p.y}; }
  // The database whose current UCS the record reports: none when the record keeps its own UCS
  // or is not in a database.
  static QvDbDatabase* currentUcsSource(const QvDbViewportTableRecord& record) {
    // Null covers both cases in which the record must answer for itself, so callers test a single
    // pointer and need no check of their own for a missing database.
    return record.isUcsSaved() ? nullptr : record.database();
  }
};

// Returned by reference because the attach function takes the object's address; it has to stay
// alive while the class holds it as an extension.
QvStaticRxObject<QvDbAbstractViewportDataForDbViewTabRec>& viewRecordViews() {
  return qvStaticRxObject<QvDbAbstractViewportDataForDbViewTabRec>();
}
QvStaticRxObject<QvDbAbstractViewportDataForDbVpTabRec>& viewportRecordViews() {
  return qvStaticRxObject<QvDbAbstractViewportDataForDbVpTabRec>();
}

// Registers one object under two protocols, the general view protocol and the database viewport
// one, so a lookup by either reaches the same implementation. Both registrations must be undone by
// detachFrom().
void attachTo(QvRxClass* cls, QvRxObject* extension) {
  cls->attachProtocolExtension(QvAbstractViewPE::staticClass(), extension);
  cls->attachProtocolExtension(QvDbAbstractViewportData::staticClass(), extension);
}

// Removes the two registrations in the reverse order of attachTo(). A protocol added there needs
// its counterpart here.
void detachFrom(QvRxClass* cls) {
  cls->detachProtocolExtension(QvDbAbstractViewportData::staticClass());
  cls->detachProtocolExtension(QvAbstractViewPE::staticClass());
}

}  // namespace

// Both record classes must be registered before this runs, because the staticClass() results are
// used without a null test. Named views and viewports get different extension objects, as their
// answers differ.
void qvAttachViewRecordViews() {
  attachTo(QvDbViewTableRecord::staticClass(), &viewRecordViews());
  attachTo(QvDbViewportTableRecord::staticClass(), &viewportRecordViews());
}

// Has to run while both record classes are still registered, and undoes the attachments in reverse
// order, viewport records first.
void qvDetachViewRecordViews() {
  detachFrom(QvDbViewportTableRecord::staticClass());
  detachFrom(QvDbViewTableRecord::staticClass());
}
