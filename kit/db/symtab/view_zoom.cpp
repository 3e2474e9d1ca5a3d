/*
 * Fits a view's centre, height and width to a box, and gets the box of model space from an
 * extension attached to the viewport record class. A parallel view projects the box's corners on
 * the axes that axes() builds, while a perspective view with a positive lens length hands the box
 * to qvPerspectiveZoom in eye coordinates. Target, direction, twist and lens are read and never
 * changed.
 */
#include "kit/db/symtab/view_zoom.h"

#include <algorithm>
#include <cmath>

#include "kit/db/symtab/viewport_table_record.h"
#include "kit/gi/abstract_view.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbDrawingExtentsPE, QvRxObject, nullptr)

bool qvModelSpaceExtents(QvDbDatabase& database, QvGeExtents3d& box) {
  const QvRxClass* records = QvDbViewportTableRecord::staticClass();
  const QvRxClass* measure = QvDbDrawingExtentsPE::staticClass();
  if (records == nullptr || measure == nullptr) return false;
  QvRxObject* found = records->findProtocolExtension(measure);  // with a reference
  if (found == nullptr) return false;
  // Gives the reference back on each return below, after the return value is computed, so the
  // extension stays held while it measures.
  struct Release {
    QvRxObject* held;
    ~Release() { held->releaseReference(); }
  } release{found};
  const auto* extension = dynamic_cast<const QvDbDrawingExtentsPE*>(found);
  return extension != nullptr && extension->modelSpaceExtents(database, box);
}

// The frame the view protocol shows the camera in: the up vector is the reference Y axis of
// the direction turned by minus the twist, X lies across it.
void QvDbViewFrame::axes(QvGeVector3d& x, QvGeVector3d& y, QvGeVector3d& z) const {
  QvStoredCamera camera;
  // A direction too short to normalise counts as looking straight down Z.
  camera.direction = direction.length() > 1e-10 ? direction.unitCopy() : QvGeVector3d(0, 0, 1);
  camera.twist = twist;
  z = camera.direction;
  y = camera.upVector().unitCopy();
  x = y.cross(z).unitCopy();
}

void QvDbViewFrame::zoomTo(const QvGeExtents3d& box) {
  if (!box.isValidExtents()) return;
  const double aspect = height > 0.0 && width > 0.0 ? width / height : 1.0;
  if (perspective && lensLength > 0.0) return zoomPerspectiveTo(box, aspect);
  QvGeVector3d x, y, z;
  axes(x, y, z);
  double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
  const QvGePoint3d& a = box.minPoint();
  const QvGePoint3d& b = box.maxPoint();
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of corner pick the maximum side per axis: 5 is binary 101, so it takes b.x, a.y and
    // b.z.
    const QvGePoint3d p((corner & 1) != 0 ? b.x : a.x, (corner & 2) != 0 ? b.y : a.y,
                        (corner & 4) != 0 ? b.z : a.z);
    const double seen[2] = {(p - target).dot(x), (p - target).dot(y)};
    for (int k = 0; k < 2; ++k) {
      low[k] = std::min(low[k], seen[k]);
      high[k] = std::max(high[k], seen[k]);
    }
  }
  centre = QvGePoint2d((low[0] + high[0]) / 2, (low[1] + high[1]) / 2);
  // The larger demand wins: an extent 40 wide and 10 high at aspect 2 needs max(10, 20) = 20,
  // giving a width of 40.
  const double needed = std::max(high[1] - low[1], (high[0] - low[0]) / aspect);
  // Also stops NaN; the centre has already moved by then, only the size is kept.
  if (!(needed > 0.0) || !std::isfinite(needed)) return;
  height = needed;
  width = needed * aspect;
}

void QvDbViewFrame::zoomPerspectiveTo(const QvGeExtents3d& box, double aspect) {
  QvGeVector3d x, y, z;
  axes(x, y, z);
  QvGeTransform3d eyeToWorld;
  eyeToWorld.setFromFrame(target + x * centre.x + y * centre.y, x, y, z);
  QvGeBoundBlock3d eyeBox(box.minPoint(), box.maxPoint());
  eyeBox.applyTransform(eyeToWorld.inverted());
  const QvPerspectiveZoom zoom = qvPerspectiveZoom(eyeBox, eyeToWorld, aspect, 1.0, lensLength);
  const QvGePoint2d seen((zoom.target - target).dot(x), (zoom.target - target).dot(y));
  // Tested before the first assignment, so a failed result leaves the frame whole.
  if (!(zoom.height > 0.0) || !std::isfinite(zoom.height) || !std::isfinite(seen.x) || !std::isfinite(seen.y)) return;
  centre = seen;
  height = zoom.height;
  width = zoom.width;
}
