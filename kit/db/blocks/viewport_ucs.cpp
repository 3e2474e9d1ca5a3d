// A viewport's UCS made the drawing's: the overall viewport's is the paper-space UCS, any
// other viewport's the model-space UCS. Making a sheet current publishes them.
#include "kit/db/blocks/drawing_extents.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/abstract_view_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// Callers get a reference, so a viewport that is not in a database ends in eQvNoDatabase here and
// no later step has to test for null.
QvDbDatabase& databaseOf(const QvDbViewport& viewport) {
  QvDbDatabase* database = viewport.database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  return *database;
}

// The stored ortho type when the viewport's base UCS is the drawing's, else 0.
std::int16_t orthoTypeAgainst(const QvDbViewportImpl& impl, QvDbObjectId base) {
  // An ortho type only means something relative to its base UCS. A viewport holding type 3 against
  // base A publishes 3 while the drawing's base is A, and 0 once it is B.
  return impl.baseUcs == base ? std::int16_t(impl.ucsOrthoType) : std::int16_t(0);
}

// viewport (open for write) made a plan view of the UCS whose normal is normal and X axis xAxis.
void makePlanView(QvDbViewport& viewport, const QvGeVector3d& normal, const QvGeVector3d& xAxis) {
  viewport.setViewTarget(QvGePoint3d());
  viewport.setViewCenter(QvGePoint2d());
  viewport.setViewDirection(normal);
  // The twist is the angle, about the normal, between the X axis and the perpendicular
  // somePerpendicular picks; it is 0 when the two coincide.
  viewport.setTwistAngle(xAxis.angleAroundReference(normal.somePerpendicular(), normal));
  // The zoom comes last so that it works with the new direction and twist, not those of the old
  // view.
  qvZoomViewportToDrawing(viewport);
}

// The sheet's viewports but the overall one that follow the UCS become plan views of it.
void followUcs(QvDbViewport& publisher, const QvGeVector3d& normal, const QvGeVector3d& xAxis) {
  const QvDbLayoutPtr layout = qvLayoutOfViewport(publisher);
  if (!layout) return;
  QvDbObjectIteratorPtr it = layout->newViewportIterator();
  // The iterator's first viewport is taken to be the overall one and is skipped. The done() test
  // keeps a layout without viewports from being stepped past its end.
  if (!it->done()) it->step();
  for (; !it->done(); it->step()) {
    // Each remaining viewport is opened for write before its flag is read, so those that do not
    // follow are opened too. A raise here leaves the viewports already visited changed.
    const auto viewport = QvDbViewportPtr::cast(it->objectId().safeOpenObject(kQvDbForWrite).get());
    if (!viewport) qvRaise(eQvNotThatKindOfClass);
    if (viewport->hasFlag(kQvViewportUcsFollow)) makePlanView(*viewport, normal, xAxis);
  }
}

}  // namespace

void QvDbViewport::publishPaperUcs() {
  requireReadAccess();
  const QvDbViewportImpl& impl = *viewportImpl();
  if (!impl.ucsPerViewport) return;
  QvDbDatabase& database = databaseOf(*this);
  // The elevation goes out before the UCS group, so it stays assigned even when the group
  // assignment returns false and the method stops.
  database.assignPELEVATION(impl.ucsElevation);
  if (!database.assignPaperUcsGroup(impl.ucsOrigin, impl.ucsXAxis, impl.ucsYAxis, impl.namedUcs,
                                    orthoTypeAgainst(impl, database.valuePUCSBASE())))
    return;
  const QvDbLayoutPtr owner = qvLayoutOfViewport(*this);
  if (!owner) return;
  // The layout is opened again by its id, for write, since its own copy of the UCS is about to
  // change.
  const QvDbLayoutPtr layout(owner->objectId().safeOpenObject(kQvDbForWrite, true));
  QvDbLayoutImpl& sheet = *layout->layoutImpl();
  sheet.ucsOrigin = impl.ucsOrigin;
  sheet.ucsXAxis = impl.ucsXAxis;
  sheet.ucsYAxis = impl.ucsYAxis;
  // The layout takes the ortho type unfiltered because it also takes the base it refers to; the
  // drawing got it through orthoTypeAgainst.
  sheet.ucsOrthoType = impl.ucsOrthoType;
  sheet.elevation = impl.ucsElevation;
  sheet.baseUcsId = impl.baseUcs;
  sheet.namedUcsId = impl.namedUcs;
}

// Follows the same order as publishPaperUcs, but ends by turning the following viewports instead
// of updating the layout. When assignUcsGroup returns false, no viewport is turned.
void QvDbViewport::publishModelUcs() {
  requireReadAccess();
  const QvDbViewportImpl& impl = *viewportImpl();
  if (!impl.ucsPerViewport) return;
  QvDbDatabase& database = databaseOf(*this);
  database.assignELEVATION(impl.ucsElevation);
  if (!database.assignUcsGroup(impl.ucsOrigin, impl.ucsXAxis, impl.ucsYAxis, impl.namedUcs,
                               orthoTypeAgainst(impl, database.valueUCSBASE())))
    return;
  // The normal is X cross Y: (1,0,0) and (0,1,0) give (0,0,1). It has unit length because setUcs
  // stores perpendicular unit axes.
  followUcs(*this, impl.ucsXAxis.cross(impl.ucsYAxis), impl.ucsXAxis);
}

// Gives the stored UCS whether or not ucsPerViewport is set; choosing between it and the drawing's
// is left to the caller.
void QvDbViewport::getUcs(QvGePoint3d& origin, QvGeVector3d& xAxis, QvGeVector3d& yAxis) const {
  requireReadAccess();
  const QvDbViewportImpl& impl = *viewportImpl();
  origin = impl.ucsOrigin;
  xAxis = impl.ucsXAxis;
  yAxis = impl.ucsYAxis;
}

void QvDbViewport::setUcs(const QvGePoint3d& origin, const QvGeVector3d& xAxis, const QvGeVector3d& yAxis) {
  const QvGeVector3d unitX = xAxis.unitCopy(qvGeZeroTolerance);
  const QvGeVector3d unitY = yAxis.unitCopy(qvGeZeroTolerance);
  // The axes are checked before write access is asked for, so a rejected pair leaves the viewport
  // as it was. (2,0,0) with (0,5,0) is stored as (1,0,0) and (0,1,0); (1,0,0) with (1,1,0) raises.
  if (!unitX.isPerpendicularWith(unitY)) qvRaise(eQvInvalidAxis);
  requireWriteAccess();
  QvDbViewportImpl& impl = *viewportImpl();
  impl.ucsOrigin = origin;
  impl.ucsXAxis = unitX;
  impl.ucsYAxis = unitY;
  // Free axes belong to no named or orthographic UCS, so those links are cleared. The elevation
  // and the ucsPerViewport flag are left alone.
  impl.namedUcs = QvDbObjectId();
  impl.baseUcs = QvDbObjectId();
  impl.ucsOrthoType = 0;
}

void QvDbViewport::setUcsByOrthoType(int type) {
  QvDbDatabase& database = databaseOf(*this);
  const bool modelSpace = number() != 1;
  QvGePoint3d origin;
  QvGeVector3d xAxis, yAxis;
  qvOrthoUcsFromBase(&database, modelSpace, type, origin, xAxis, yAxis);
  setUcs(origin, xAxis, yAxis);
  // The type and base are written after setUcs, which has just cleared both and has obtained write
  // access.
  viewportImpl()->ucsOrthoType = type;
  viewportImpl()->baseUcs = modelSpace ? database.valueUCSBASE() : database.valuePUCSBASE();
}

void QvDbViewport::setUcsByName(QvDbObjectId ucsId) {
  const QvSmartPtr<QvDbUCSTableRecord> ucs(ucsId.safeOpenObject(kQvDbForRead).get());
  setUcs(ucs->origin(), ucs->xAxis(), ucs->yAxis());
  // Set after setUcs, which clears the name. The axes are copied from the record as it stands at
  // this call.
  viewportImpl()->namedUcs = ucsId;
}

QvDbObjectId QvDbViewport::ucsName() const {
  requireReadAccess();
  return viewportImpl()->namedUcs;
}

std::int32_t QvDbViewport::ucsOrthoType() const {
  requireReadAccess();
  return viewportImpl()->ucsOrthoType;
}

double QvDbViewport::elevation() const {
  requireReadAccess();
  return viewportImpl()->ucsElevation;
}

void QvDbViewport::setElevation(double elevation) {
  requireWriteAccess();
  viewportImpl()->ucsElevation = elevation;
}
