// The single-line text: one line of characters placed by an insertion point and, for the
// justified modes, an alignment point, with its own height, rotation, width factor, obliquing
// angle, mirror flags and text style. Both points are kept in the object coordinate system of
// the normal, sharing one elevation; the getters and setters speak world coordinates.
#pragma once

#include <cstdint>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/ge/point2d.h"
#include "kit/gi/text_style.h"

class QvGiCommonDraw;
class QvGiGeometry;
class QvGiViewportDraw;

class QvDbTextImpl : public QvDbEntityImpl, public QvDb2dEntityImpl {
 public:
  // An annotative kind: it keeps context data.
  QvDbTextImpl() { newContextDataManager(); }
  // Generation flags: the only two that exist; every store masks with their sum.
  static constexpr std::uint8_t kMirroredInX = 2;
  static constexpr std::uint8_t kMirroredInY = 4;
  static constexpr std::uint8_t kGenerationMask = kMirroredInX | kMirroredInY;

  double thickness() const override { return thicknessValue; }
  void storeThickness(double value) override { thicknessValue = value; }
  // The entity's audit, then height and width factor not above 0, an obliquing angle beyond
  // 85 degrees and a style that does not open as a text style (or is a shape file): each
  // reported, and repaired when fixing (height: the database's TEXTSIZE).
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  // The style; a null one becomes the database's first text style (and stays so).
  QvDbObjectId resolvedTextStyleId();
  // The string as a file before 2007 holds it: the runs in the code page of the style's big
  // font, or the drawing's code page, kept narrow inside the returned string.
  QvString textForOldFile();
  // Maps both points, the normal and the thickness by matrix; turns the rotation and scales
  // the height with it. A mirroring matrix toggles a mirror flag when mirrorText is set
  // (upside down when mirrorInY), else moves the text so that it stays readable.
  void transformBy(const QvGeTransform3d& matrix, bool mirrorText, bool mirrorInY);
  // The extents of the whole string in the text's style at its size, width factor, obliquing
  // angle and mirrors (min, max), and the box's width and height: each negated, with min.x
  // respectively min.y, when the text is backward respectively upside down. All 0 when nothing
  // measures the string.
  struct TextBox {
    QvGePoint3d min, max;
    double width = 0.0, height = 0.0;
    bool upsideDown = false;  // by the generation flags or the style
  };
  TextBox textBox() const;
  // The readable form of a text a mirror reversed: along is the baseline before the transform
  // and alongMoved after it, the rotation already alongMoved's. Reversed along the baseline, it
  // turns half round and moves back over the box's width; otherwise it moves across the
  // box's height as its vertical mode places it.
  void keepReadable(const QvGeVector3d& along, const QvGeVector3d& alongMoved);
  // Takes source's text: its plane, points, sizes, angles, mirrors, string, style and modes.
  void takeTextFrom(const QvDbTextImpl& source);
  // Stores the string (an attribute's multiline form takes it as its contents too).
  virtual void assignTextString(const QvString& string) { text = string; }
  // Takes the per-scale data toLoad into the text, current being the data of the values the
  // text holds now (both read through the text classes' scale extension): with a scale factor
  // in both the height follows their ratio; rotation, position, alignment point and horizontal
  // mode become toLoad's. Nothing for data that is no text's or without the extension.
  virtual void applyContextData(QvDbObject* object, const QvDbObject* toLoad, const QvDbObject* current);
  // The per-scale copies of the text transformed by matrix as the text is: each loaded into the
  // text, the text transformed, the copy taking the result back; then the text's own values
  // again (their snapshot taken before). Nothing for a text without per-scale data.
  void transformScaleData(QvDbObject* object, const QvGeTransform3d& matrix, bool mirrorText, bool mirrorInY);

  // The point in entity coordinates with the elevation as z, and a world point taken into
  // entity coordinates (the elevation becomes its z).
  QvGePoint3d planePoint(const QvGePoint2d& point) const { return {point.x, point.y, elevation}; }
  QvGePoint2d storePlanePoint(const QvGePoint3d& world);

  QvDbObjectId textStyleId;
  std::uint8_t generationFlags = 0;
  double elevation = 0.0;
  QvGePoint2d position;
  QvGePoint2d alignmentPoint;
  std::uint8_t horizontalMode = 0;  // 0 left, 1 center, 2 right, 3 aligned, 4 middle, 5 fit
  std::uint8_t verticalMode = 0;    // 0 baseline, 1 bottom, 2 middle, 3 top
  double height = 1.0;
  double rotation = 0.0;
  double widthFactor = 1.0;
  double oblique = 0.0;
  QvString text;
};

class QvDbText : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbText)

  explicit QvDbText(QvDbTextImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbTextImpl* textImpl() const { return static_cast<QvDbTextImpl*>(impl()); }

  // Getters require read access (61), setters write access (62). Points are world points.
  QvGePoint3d position() const;
  void assignPosition(const QvGePoint3d& point);
  QvGePoint3d alignmentPoint() const;
  void assignAlignmentPoint(const QvGePoint3d& point);
  QvGeVector3d normal() const;
  // 5 for a vector too short to normalise.
  void assignNormal(const QvGeVector3d& normal);
  double thickness() const;
  void assignThickness(double thickness);
  double oblique() const;
  // Reduced into (-π, π]; 5 (before the access check) beyond 85 degrees either way.
  void assignOblique(double angle);
  double rotation() const;
  void assignRotation(double angle);
  double height() const;
  void assignHeight(double height);
  double widthFactor() const;
  void assignWidthFactor(double factor);
  bool isMirroredInX() const;
  void assignMirroredInX(bool mirrored);
  bool isMirroredInY() const;
  void assignMirroredInY(bool mirrored);
  QvString textString() const;
  void assignTextString(const QvString& text);
  // The style; null reads as the database's first text style.
  QvDbObjectId textStyle() const;
  void assignTextStyle(QvDbObjectId id);
  int horizontalMode() const;
  void assignHorizontalMode(int mode);
  int verticalMode() const;
  void assignVerticalMode(int mode);

  // Places the insertion point from the alignment point (or, for aligned and fit text, the
  // rotation, height and width factor from both points). The modes that need the string's
  // measured width keep their stored values while no font can measure it. 122 (thrown)
  // without any database.
  virtual void adjustAlignment(QvDbDatabase* database = nullptr);
  // A modified text runs the alignment when it closes, unless a file is being read.
  void onClose() override;

  // DWG: from R2000 in files the compact form behind a data-flags byte, else the plain form;
  // the string narrowed for files before 2007. DXF: "AcDbText" twice (73 in the second).
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  bool liesInPlane() const override { return true; }
  // 137 for a matrix that is not uniformly scaled and orthogonal; the text is unchanged.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // A text does not come apart into other entities (4); explodeGeometry gives what it draws.
  QvResultCode explode(QvArray<QvRxObjectPtr>&) const override { return eQvNotApplicable; }
  // A copy transformed by matrix (137 as above): its per-scale data and its own values, a
  // mirrored text turned upside down whatever MIRRTEXT says, and its extended data.
  QvResultCode transformedCopy(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const override;
  // The text style and height of database (its TEXTSTYLE and TEXTSIZE).
  void applySubclassDefaults(QvDbDatabase* database, bool passOn) override;

  // The style's fonts with the text's height, width factor, obliquing angle and mirrors.
  QvGiTextStyle drawingStyle() const;
  // The baseline's direction in world coordinates (the rotation in the plane of the normal).
  QvGeVector3d direction() const;
  // The string at the insertion point in the drawing style. An annotative text is drawn at the
  // annotation scale of the view (qvSyncAnnotationScales: that scale's position and rotation,
  // its size in the ratio of the scales, or nothing), in the world draw too, as the kit's views
  // draw world only; explode, recorded graphics and extents take its own values.
  // A text with a "TEXT" field shows the field's value, its field parts on grey boxes, while
  // fields are displayed (FIELDDISPLAY not 0) on screens: not in plots, extents, explodes or
  // proxy graphics, which show the text string.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  void drawViewport(QvGiViewportDraw* draw) const override;
  // string at the text's place as the draw's annotation scale has it; with marked (string with
  // each field's value between "%<" and ">%") the field parts first get their grey boxes.
  void drawString(QvGiCommonDraw& draw, QvGiGeometry& geometry, const QvString& string,
                  const QvString& marked = QvString()) const;

 protected:
  // The text string, or the field's value with its marked form while fields are displayed.
  void drawText(QvGiCommonDraw& draw, QvGiGeometry& geometry) const;
  // A grey box behind each field part of marked, the text drawn at position along direction in
  // style.
  void drawFieldBackground(QvGiCommonDraw& draw, QvGiGeometry& geometry, const QvString& marked,
                           const QvGiTextStyle& style, const QvGeVector3d& direction, const QvGePoint3d& position) const;
  // The transform of a copy made by transformedCopy (an attribute's multiline form follows).
  virtual void transformCopy(const QvGeTransform3d& matrix);
};

using QvDbTextPtr = QvSmartPtr<QvDbText>;

// Whether entity is drawn per annotation scale in draw: annotative, and not drawn for an
// explode, recorded graphics or extents (those take the entity's own values).
bool qvDrawsPerScale(const QvGiCommonDraw& draw, const QvDbEntity& entity);

// The drawing style of a text style record (a null id: the database's first); the defaults
// when the id opens as none.
QvGiTextStyle qvDrawingStyleFromTextStyleId(QvDbObjectId id, QvDbDatabase* database);
// The first record of the text style table of database (null when it has none).
QvDbObjectId qvFirstTextStyleId(QvDbDatabase* database);
// The style named in database's text style table (null when absent); 122 without a database.
QvDbObjectId qvTextStyleIdByName(QvDbDatabase* database, const QvString& name);
// Group 7 of the text records: the style named is looked up in the database of record, else of
// the filer (122 with neither); a name not found keeps current and, with an audit record,
// reports "Text Style (name)" as an error found and fixed.
QvDbObjectId qvReadDxfTextStyle(QvDbObject* record, QvDbDxfFiler* filer, QvDbObjectId current);

// The single-line text the explode makes of a drawn string (explode_sink.h): its plane,
// rotation, size and mirrors from the drawing, the string without its trailing spaces (control
// codes of a raw string kept literal, underline and overline as codes in front) in the text
// style of that name, else the first whose fonts and flags match, else a new "EXPLODED<n>"
// record made for them. Null for a string of spaces only.
struct QvDrawnText;
QvDbEntityPtr qvTextOfDrawnString(QvDbDatabase* database, const QvDrawnText& drawn);
