// Zooming a view to what it shows. A view's camera (target, direction, twist) frames the
// drawing; the centre and height that show a box follow from the box's corners seen through
// that frame. The box of model space is measured by drawing it, which the areas above the
// tables do: the viewport record class holds the extension that measures it once the database
// module has started.
#pragma once

#include "kit/ge/extents3d.h"
#include "kit/ge/point2d.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;

class QvDbDrawingExtentsPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbDrawingExtentsPE)

  // The box of what model space draws; false, box untouched, when it draws nothing.
  virtual bool modelSpaceExtents(QvDbDatabase& database, QvGeExtents3d& box) const = 0;
};

// Model space measured through the extension; false when nothing is measured or no extension
// is attached (the database module not started).
bool qvModelSpaceExtents(QvDbDatabase& database, QvGeExtents3d& box);

// A view's camera and the size of its field.
struct QvDbViewFrame {
  QvGePoint3d target;
  QvGeVector3d direction{0, 0, 1};  // from target to camera
  double twist = 0.0;
  QvGePoint2d centre;  // of the field, in the view's own coordinates
  double height = 1.0;
  double width = 1.0;
  bool perspective = false;
  double lensLength = 50.0;

  // The axes of the view's own coordinates: X and Y across the field, Z towards the camera.
  void axes(QvGeVector3d& x, QvGeVector3d& y, QvGeVector3d& z) const;
  // The field centred on box and just large enough to show it, keeping the field's shape (a
  // field without a shape of its own is square). A box that shows no extent in the view keeps
  // the field's size. A perspective view keeps its target and lens and takes the centre and
  // height whose frustum just holds the box's corners (a lens length that is not positive zooms
  // as a parallel view).
  void zoomTo(const QvGeExtents3d& box);

 private:
  void zoomPerspectiveTo(const QvGeExtents3d& box, double aspect);
};
