// The feature control frame (geometric tolerance): one formatted text of frame rows, placed at
// a location, oriented by a direction and a normal, sized and coloured by its dimension style.
// Codes of the text such as "{\Fgdt;j}" are kept as they are, known or not.
#pragma once

#include "kit/db/entities/entity.h"
#include "kit/db/symtab/style_refs.h"
#include "kit/ge/point3d.h"
#include "kit/rx/shared_array.h"
#include "kit/ge/vector3d.h"

class QvDbFcfImpl : public QvDimStyleRef<QvDbEntityImpl> {
 public:
  // An annotative kind: it keeps context data.
  QvDbFcfImpl() { newContextDataManager(); }
  QvGePoint3d location;
  QvString text;
  QvGeVector3d direction{1.0, 0.0, 0.0};
  QvGeVector3d normal{0.0, 0.0, 1.0};
  double legacyValue = 0.0;  // only R13 and R14 records carry it
};

class QvDbFcf : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbFcf)

  explicit QvDbFcf(QvDbFcfImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbFcfImpl* fcfImpl() const { return static_cast<QvDbFcfImpl*>(impl()); }
  // For R12 and older (write access): what the frame explodes into there; none for newer files.
  void substituteForSave(QvDbObjectPtr& replacement, QvDbObjectId& replacementId, int version) const override;

  // Getters require read access (61), setters write access (62).
  void setText(const QvString& text);
  QvString text() const;
  void setLocation(const QvGePoint3d& point);
  QvGePoint3d location() const;
  void setNormalAndDirection(const QvGeVector3d& normal, const QvGeVector3d& direction);
  QvGeVector3d normal() const;
  QvGeVector3d direction() const;
  void assignDimStyleId(const QvDbObjectId& id);
  QvDbObjectId dimStyleId() const;
  // The frame as laid out: its four corners (top left, top right, bottom right, bottom left)
  // in points, resized to four; its outline appended to points, from the top left corner round
  // the right side of each row to the bottom left corner (the left side closes it). Read
  // access; QvError_InvalidIndex for a frame laid out without a row.
  void boundingPoints(QvArray<QvGePoint3d>& points) const;
  void outlinePoints(QvArray<QvGePoint3d>& points) const;

  // Its text in boxes and the boxes' lines (the outline's box for the extents); a frame whose
  // text gives no row draws nothing.
  bool drawWorld(QvGiWorldDraw* draw) const override;

  // 137 (nothing changes) for a matrix that is not uniformly scaled and orthogonal; else the
  // location, direction and normal move and DIMGAP and DIMTXT are overridden scaled.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;

  // DWG: R13 and R14 lead with three values; the text of a file before 2007 in its narrow
  // form. DXF: "AcDbFcf" with 3, 10, 1, 210 and 11; nothing for R12.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

 private:
  // Notes the text style an override names as a reference of the record.
  void noteTextStyleOverride(QvDbDwgFiler* filer) const;
};

// The tolerance frame's rows.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbFcfImpl>& qvFcfFields();
