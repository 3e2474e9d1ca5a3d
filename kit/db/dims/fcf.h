// The feature control frame (geometric tolerance): one formatted text of frame rows, placed at
// a location, oriented by a direction and a normal, sized and coloured by its dimension style.
// Codes of the text such as "{\Fgdt;j}" are kept as they are, known or not.
#pragma once

#include <deque>
#include <vector>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/db/text/mtext_fragments.h"
#include "kit/db/symtab/style_refs.h"
#include "kit/ge/point3d.h"
#include "kit/rx/shared_array.h"
#include "kit/ge/vector3d.h"

// A frame laid out at one annotation scale: the texts to draw and, per row, the x of its vertical
// lines from left to right, with each row's half height; in the frame's own x and y around the
// origin (drawing places them at the location, turned onto the direction and normal). Laid out
// when rows is not empty.
struct QvFcfLayout {
  double scale = 1.0;  // the annotation scale's factor; 1 for the frame's own drawing
  std::vector<QvTextFragmentData> fragments;
  std::vector<std::vector<double>> rows;
  std::vector<double> rowHalfHeights;
};

class QvDbFcfImpl : public QvDimStyleRef<QvDbEntityImpl> {
 public:
  // An annotative kind: it keeps context data.
  QvDbFcfImpl() { newContextDataManager(); }
  QvGePoint3d location;
  QvString text;
  QvGeVector3d direction{1.0, 0.0, 0.0};
  QvGeVector3d normal{0.0, 0.0, 1.0};
  double legacyValue = 0.0;  // only R13 and R14 records carry it
  // The layouts kept per annotation scale (never filed), cleared by every change that moves what
  // they hold: the text, the dimension style and its values, a transform, a read.
  mutable std::deque<QvFcfLayout> layoutCache;

  // The frame's own location and direction become those of contextData; 63 for data that is
  // no frame's.
  void takeContextData(QvDbObject* object, const QvDbObject* contextData, int flag) override;
  // The entry of scale (within 1e-10), a new empty one appended when none matches.
  QvFcfLayout& layoutForScale(double scale) const;
  // All: every entry removed; else the entries of scale emptied (they stay).
  void invalidateLayout(bool all, double scale = 1.0) const;
};

class QvDbFcf : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbFcf)

  explicit QvDbFcf(QvDbFcfImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbFcfImpl* fcfImpl() const { return static_cast<QvDbFcfImpl*>(impl()); }
  // For R12 and older (write access): what the frame explodes into there; none for newer files.
  void substituteForSave(QvDbObjectPtr& replacement, QvDbObjectId& replacementId, int version) const override;

  // Getters require read access (61), setters write access (62). An annotative frame's location
  // and direction are those of its data of the drawing's current annotation scale: set there
  // (and as the frame's own too when that is the default data), read from there. Every change
  // that moves the layout clears the layouts it kept.
  void setText(const QvString& text);
  QvString text() const;
  void setLocation(const QvGePoint3d& point);
  QvGePoint3d location() const;
  void setNormalAndDirection(const QvGeVector3d& normal, const QvGeVector3d& direction);
  QvGeVector3d normal() const;
  QvGeVector3d direction() const;
  // A frame closed once watches its style (it is among the style's persistent reactors): the
  // watch moves to the new style. The same style changes nothing.
  void assignDimStyleId(const QvDbObjectId& id);
  QvDbObjectId dimStyleId() const;
  // The frame as laid out: its four corners (top left, top right, bottom right, bottom left)
  // in points, resized to four; its outline appended to points, from the top left corner round
  // the right side of each row to the bottom left corner (the left side closes it). An
  // annotative frame's at its data of the drawing's current annotation scale, laid out at that
  // scale. Read access; QvError_InvalidIndex for a frame laid out without a row (an empty text).
  void boundingPoints(QvArray<QvGePoint3d>& points) const;
  void outlinePoints(QvArray<QvGePoint3d>& points) const;

  // Its text in boxes and the boxes' lines (the outline's box for the extents), from the layout
  // kept for the scale drawn (laid out first when there is none); a frame whose text gives no
  // row draws nothing.
  bool drawWorld(QvGiWorldDraw* draw) const override;

  // The drawing's current dimension style becomes the frame's.
  void applySubclassDefaults(QvDbDatabase* database, bool passOn) override;
  // A new frame closed (outside a file's read) starts watching its style; a close after a change
  // clears the layouts.
  void onClose() override;
  // A change of the frame's style (not by undo, outside a file's read or a conversion) reaches
  // the frame's watcher, which opens it for change: its close lays it out again.
  void modifyNotice(const QvDbObject* object) override;

  // 137 (nothing changes) for a matrix that is not uniformly scaled and orthogonal; else the
  // location, direction and normal move (every annotation scale's location and direction too)
  // and DIMGAP and DIMTXT are overridden scaled.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;

  // DWG: R13 and R14 lead with three values; the text of a file before 2007 in its narrow
  // form. DXF: "AcDbFcf" with 3, 10, 1, 210 and 11; nothing for R12.
  QV_ROW_FILING_OVERRIDES;
};

// Attach and detach the frame's evaluation watcher (at the database module's start and stop).
void qvAttachFcfWatcher();
void qvDetachFcfWatcher();

// The tolerance frame's rows.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbFcfImpl>& qvFcfFields();
