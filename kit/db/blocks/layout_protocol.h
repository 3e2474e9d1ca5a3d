// The layout extension of code outside the database, attached to the layout class while the
// database module runs.
#pragma once

#include "kit/ge/point3d.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbLayout;
class QvGiWorldDraw;

// How a host draws a layout's sheet itself: attached to the layout class, asked for each part
// with the part's four corners (lower left, upper left, upper right, lower right); true when
// the host drew the part, false to leave it to the layout's own polygon.
class QvDbLayoutPaperPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbLayoutPaperPE)

  // The filled sheet.
  virtual bool drawPaper(const QvDbLayout* layout, QvGiWorldDraw* draw, const QvGePoint3d corners[4]) = 0;
  // The sheet's outline.
  virtual bool drawBorder(const QvDbLayout* layout, QvGiWorldDraw* draw, const QvGePoint3d corners[4]) = 0;
  // The outline of the printable area.
  virtual bool drawMargins(const QvDbLayout* layout, QvGiWorldDraw* draw, const QvGePoint3d corners[4]) = 0;
};

// The sheet-drawing extension a host attached to the layout's class; null for none.
QvSmartPtr<QvDbLayoutPaperPE> qvLayoutPaperPE(const QvDbLayout* layout);

// The layout's extensions (and the class of the sheet-drawing one) while the database module runs.
void qvAttachLayoutProtocol();
void qvDetachLayoutProtocol();
