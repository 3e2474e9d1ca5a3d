// The MPolygon: a filled area drawn with its outline. Its closed polyline loops, pattern, solid
// fill or gradient live in a hatch of its own that never joins a database; the MPolygon adds
// a format code, a trailing value, the offset added to every loop vertex, and its own colour
// for the outline while the inner hatch's colour fills; it draws through hatch_drawing.h.
#pragma once

#include <cstdint>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/hatch/hatch.h"

class QvDbMPolygonImpl : public QvDbEntityImpl {
 public:
  QvDbMPolygonImpl();
  // Saved as R12 or older, the MPolygon is erased first: those files have no place for it.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;

  std::int16_t formatCode = 1;
  QvSmartPtr<QvDbHatch> innerHatch;
  std::int32_t tailValue = 0;

  QvDbHatchImpl& fill() const { return *innerHatch->hatchImpl(); }
};

class QvDbMPolygon : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbMPolygon)

  explicit QvDbMPolygon(QvDbMPolygonImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbMPolygonImpl* mpolygonImpl() const { return static_cast<QvDbMPolygonImpl*>(impl()); }

  // The inner hatch (write access): what the MPolygon holds, changed only through it.
  QvSmartPtr<QvDbHatch> hatch();
  double elevation() const;
  void assignElevation(double elevation);
  QvGeVector3d normal() const;
  void assignNormal(const QvGeVector3d& normal);

  // The pattern, as the hatch's operations of the same names (a predefined pattern's lines
  // come from the pattern files of the MPolygon's database).
  std::int32_t patternKind() const;
  QvString patternName() const;
  void assignPattern(std::int32_t kind, const QvString& name);
  double patternAngle() const;
  void assignPatternAngle(double angle);
  double patternScale() const;
  void assignPatternScale(double scale);
  bool patternCrossed() const;
  void assignPatternCrossed(bool crossed);
  bool isSolidFill() const;

  // The fill colour is the inner hatch's; the outline's is the MPolygon's own.
  QvCmColor fillColor() const;
  void assignFillColor(const QvCmColor& color);
  QvGeVector2d offsetVector() const;
  void assignOffsetVector(const QvGeVector2d& offset);

  // Loops: closed polylines. loopAt gives the vertices and, when some bulge is not 0, the
  // bulges (else leaves them as passed); 5 for an index at or past the count, 28 below 0.
  int loopCount() const;
  QvResultCode loopAt(int index, QvArray<QvGePoint2d>& vertices, QvArray<double>& bulges) const;
  // Appends a loop of polyline, closed whatever its flag says.
  void appendLoop(const QvGePolyline2d& polyline, std::int32_t flags = 0);

  QV_ROW_FILING_OVERRIDES;

  bool liesInPlane() const override { return true; }
  // Its outline in its own colour, then the inner hatch's fill in the fill colour.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // Moves the inner hatch (a matrix that is not a uniform scale: 137, nothing changes).
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // One closed lightweight polyline per loop, with the MPolygon's properties, plane and offset
  // vertices; the fill itself is not exploded.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
};
