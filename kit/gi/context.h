// The drawing context: what a drawable learns about the drawing it belongs to (its database,
// the objects it names, the drawing settings), and the turning of text and shapes into
// geometry. qvGiDummyContext is the static context every world draw and vectorizer holds while
// none is attached: no database, nothing opens, the settings at their defaults, and text and
// shapes that draw and measure nothing.
#pragma once

#include <cstdint>

#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;
class QvDbStub;
class QvGiCommonDraw;
class QvGiConveyorGeometry;
class QvGiDrawable;
class QvGiTextStyle;
class QvString;

// A plot style as the drawing context hands it over: a colour (a true-colour word, white by
// default), then the pen and style values of the plot style table in its order, and the
// lineweight in millimetres (negative: none). The defaults are the record of a table without
// an entry.
struct QvGiPlotStyleRecord {
  std::uint32_t color = 0xC2FFFFFFu;
  std::int16_t physicalPen = 0;
  std::uint8_t flags = 0;
  std::int16_t screening = 100;
  std::int16_t virtualPen = -1;
  std::int16_t ditherPen = -1;
  std::int16_t linetype = 31;
  std::int16_t fillStyle = 73;
  std::int16_t endStyle = 4;
  std::int16_t joinStyle = 5;
  std::uint32_t words[2] = {0, 0};
  double lineweight = -1.0;
  bool operator==(const QvGiPlotStyleRecord&) const = default;
};

class QvGiContext : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual QvDbDatabase* database() const { return nullptr; }
  // The drawable of an id, opened for reading and held by drawable; null when none opens.
  virtual QvGiDrawable* openDrawable(QvDbStub* id, QvSmartPtr<QvGiDrawable>& drawable);
  virtual std::int32_t defaultLineweight() const { return 0; }
  virtual double linetypeScale() const { return 1.0; }
  virtual void fillDefaultTextStyle(QvGiTextStyle&) const {}
  // Draws one character into sink.
  virtual void drawTextRaw(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                           const QvGeVector3d& direction, const QvGeVector3d& up,
                           char16_t character, const QvGiTextStyle& style,
                           const QvGeVector3d* extrusion);
  virtual void drawShapeSimple(QvGiCommonDraw& draw, QvGePoint3d& position, std::int32_t code,
                               const QvGiTextStyle& style);
  virtual void drawText(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                        const QvGeVector3d& direction, const QvGeVector3d& up,
                        const char16_t* characters, std::int32_t count, bool raw,
                        const QvGiTextStyle& style, const QvGeVector3d* extrusion);
  virtual void drawTextSized(QvGiCommonDraw& draw, const QvGePoint3d& position, double height,
                             double widthFactor, double obliquingAngle, const QvString& text);
  virtual void drawShape(QvGiCommonDraw& draw, QvGePoint3d& position,
                         const std::int32_t* codes, std::int32_t count,
                         const QvGiTextStyle& style, std::uint32_t flags);
  // Corners (and the end position when asked) of a text; outputs untouched when nothing is
  // measured.
  virtual void textExtents(const QvGiTextStyle& style, const char16_t* characters,
                           std::int32_t count, bool raw, QvGePoint3d& minPoint,
                           QvGePoint3d& maxPoint, QvGePoint3d* endPosition) const;
  virtual void shapeExtents(const QvGiTextStyle& style, std::int32_t code, QvGePoint3d& minPoint,
                            QvGePoint3d& maxPoint) const;
  virtual std::int32_t viewportCircleZoomPercent(QvDbStub*) const { return 100; }
  // A drawing flag the host may set on a context bound to a drawing; false here.
  virtual bool databaseFlag24() const { return false; }
  // Geometry of layers that are not plotted is hidden while this answers true.
  virtual bool hidesUnplottedLayers() const { return false; }
  // Whether the output is being plotted (what shows on screen only is then left out).
  virtual bool isPlotting() const { return false; }
  virtual bool isTextFilled() const { return true; }
  virtual std::int32_t isolinesCount() const { return 4; }
  virtual bool quickTextMode() const { return false; }
  virtual std::uint32_t textQuality() const { return 50; }
  virtual bool isDrawAborted() const { return false; }
  // 0 no plot style table, 1 colour-dependent, 2 named.
  virtual std::uint32_t plotStyleMode() const { return 0; }
  // The plot style of a plot style name, or of a colour index, filled into record; the default
  // record when the table has no entry (as here, where there is no table).
  virtual void plotStyleByNameId(QvGiPlotStyleRecord& record, QvDbStub*) const { record = {}; }
  virtual void plotStyleByColorIndex(QvGiPlotStyleRecord& record, std::int16_t) const { record = {}; }
  virtual void onDrawableOpened(std::uint32_t, std::uint32_t) {}
  virtual void onDrawableClosed(std::uint32_t, std::uint32_t) {}
  virtual QvDbStub* objectIdFromHandle(std::uint64_t) const { return nullptr; }
  // The colour of the paper a layout's sheet is filled with, 0x00BBGGRR; black here, where
  // nothing keeps one.
  virtual std::uint32_t paperColor() const { return 0; }
  virtual void setPaperColor(std::uint32_t) {}
};

// The process's one static context (counting does nothing).
QvGiContext* qvGiDummyContext();
