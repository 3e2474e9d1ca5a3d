// The viewport record's audit: snap spacing, grid spacing, UCS axes and the view centre.
#include <cmath>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/symtab/audit_tally.h"
#include "kit/db/symtab/view_zoom.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

// A spacing below this counts as not positive, so tiny positive values are replaced along with
// zero and negative ones.
constexpr double kSmallestSnap = 1e-13;
constexpr double kLargestCentre = 1e10;

bool isUnitLength(const QvGeVector3d& axis) {
  return std::abs(axis.length() - 1.0) <= qvGeDefaultTolerance.equalVector;
}

// Checks one UCS axis; a zero one becomes fallback, another one is normalised.
bool auditAxis(QvGeVector3d& axis, const QvGeVector3d& fallback, bool fix) {
  // Zero is tested first because such an axis has no direction to normalise. The result is true
  // for a bad axis even when fix is false, so the caller still reports it; (0, 0, 2) becomes (0,
  // 0, 1) only when fixing.
  const bool zero = axis.isZeroWithin(qvGeZeroTolerance);
  if (!zero && isUnitLength(axis)) return false;
  if (fix) axis = zero ? fallback : QvGeVector3d(axis).unitCopy(qvGeZeroTolerance);
  return true;
}

}  // namespace

void QvDbViewportTableRecordImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  // Taken before the base audit, which may change the height; the comparison near the end depends
  // on this order.
  const double heightBefore = height;
  QvDbAbstractViewTableRecordImpl::audit(object, info);
  QvDbDatabase* db = database();
  const double spacing = db != nullptr && db->valueMEASUREMENT() == 1 ? 10.0 : 0.5;
  QvAuditTally tally(object, info);
  QvDbHostAppServices* services = tally.services();
  const bool fix = tally.fixing();
  const QvString notPositive = qvAuditMessage(services, eQvNotPositiveText);
  // Written as a negated comparison so that NaN fails it too.
  if (!(snapSpacing.x >= kSmallestSnap)) {
    tally.report(qvAuditMessage(services, eQvSnapXText, snapSpacing.x), notPositive,
           qvAuditMessage(services, eQvSetToRealText, spacing));
    // A usable Y spacing is preferred to the default: (0, 2) becomes (2, 2), while (0, 0) with a
    // default of 0.5 becomes (0.5, 0.5) once Y has copied X below.
    if (fix) snapSpacing.x = snapSpacing.y >= kSmallestSnap ? snapSpacing.y : spacing;
  }
  if (!(snapSpacing.y >= kSmallestSnap)) {
    tally.report(qvAuditMessage(services, eQvSnapYText, snapSpacing.y), notPositive,
           qvAuditMessage(services, eQvSetToRealText, spacing));
    // X must be handled first: when fixing, it is valid by this point.
    if (fix) snapSpacing.y = snapSpacing.x;
  }
  const QvString negative = qvAuditMessage(services, eQvNotNegativeText);
  const QvString zero = qvAuditMessage(services, eQvSetToRealText, 0.0);
  // The pairs hold pointers, so a repair writes into gridSpacing itself. Zero is accepted here,
  // unlike for the snap spacing.
  for (auto [part, text] : {std::pair{&gridSpacing.x, eQvGridXText}, {&gridSpacing.y, eQvGridYText}}) {
    if (!(*part < 0.0)) continue;
    tally.report(qvAuditMessage(services, text, *part), negative, zero);
    if (fix) *part = 0.0;
  }
  const QvString resized = qvAuditMessage(services, eQvResizedText);
  if (auditAxis(xAxis, {1, 0, 0}, fix))
    tally.report(qvAuditMessage(services, eQvUcsXAxisText), {}, resized);
  if (auditAxis(yAxis, {0, 1, 0}, fix))
    tally.report(qvAuditMessage(services, eQvUcsYAxisText), {}, resized);
  if (!(std::abs(centre.x) <= kLargestCentre && std::abs(centre.y) <= kLargestCentre)) {
    tally.report(qvAuditMessage(services, eQvViewportCentreText, centre.x, centre.y),
           qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvViewportCentreFixText));
    if (fix) {
      // Reset before zooming, so the centre stays at the origin if model space can't be measured.
      centre = {0, 0};
      info->markRegenWanted();
      zoomToDrawing();
    }
  }
  // A height the base audit repaired is the drawing's to decide.
  if (fix && !(height == heightBefore)) zoomToDrawing();
  tally.book();
}

// Runs the zoom on a temporary frame and copies back only centre, height and width; without a
// database or a measured box the record is left alone.
void QvDbViewportTableRecordImpl::zoomToDrawing() {
  QvGeExtents3d box;
  if (database() == nullptr || !qvModelSpaceExtents(*database(), box)) return;
  // The values follow the member order of QvDbViewFrame; height and width are both doubles, so
  // swapping them would still compile.
  QvDbViewFrame frame{target, direction, twist, centre, height, width, (viewMode & kPerspective) != 0, lensLength};
  frame.zoomTo(box);
  centre = frame.centre;
  height = frame.height;
  width = frame.width;
}
