#include "kit/tools/draw_trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/simplifier/linetyper.h"
#include "kit/gi/vectorize/base_vectorizer.h"
#include "kit/gs/base_view.h"
#include "kit/rx/code_page.h"
#include "kit/rx/color_word.h"
#include "kit/rx/rx_class.h"

namespace {

constexpr double kDeviceWidth = 10000.0;
constexpr double kDeviceHeight = 7071.0;
// Device units a millimetre of lineweight is wide. Model space is drawn as the converter draws
// it: lineweights are not shown there, every line is thin.
constexpr double kModelSpaceUnitsPerMillimetre = 0.0;

struct Figure {
  bool filled;
  int color;
  int lineweight;
  // The lineweight the drawing drawable's own traits resolve to: a device is told of each
  // change, even one that leaves the width it draws unchanged.
  std::int32_t tracedLineweight;
  std::vector<QvGePoint3d> points;
  // A filled face with holes: the points of each ring, one after the other.
  std::vector<int> ringCounts;
};

// A vectorizer that notes the lineweight each drawable's own traits resolve to, before its
// drawing changes them (a point's dot and a filled face are drawn thin whatever they name).
template <class Vectorizer>
class LineweightNoting : public Vectorizer {
 public:
  std::uint32_t resetEntityTraits(const QvGiDrawable& drawable) override {
    const std::uint32_t flags = Vectorizer::resetEntityTraits(drawable);
    noted = this->resolvedTraits().lineweight;
    return flags;
  }
  std::int32_t noted = 0;
};

// Keeps the simplified figures with the colour and lineweight they were drawn with.
class FigureCollector : public QvGiGeometrySimplifier {
 public:
  // noted: where the drawing drawable's lineweight is noted (null: the figure's own).
  FigureCollector(QvGiBaseVectorizer& from, const std::int32_t* noted) : noted_(noted) { setDrawContext(&from); }
  void polylineOut(std::int32_t count, const QvGePoint3d* points) override {
    add(false, count, points);
  }
  void polygonAsShell(std::int32_t count, const QvGePoint3d* points,
                      const QvGeVector3d*) override {
    add(count >= 3, count, points);
  }
  // A filled face is one polygon, as a device fills it, not the triangles it is cut into.
  void shellFacesOut(std::int32_t faceListLength, const std::int32_t* faceList,
                     const QvGiFaceAttributes* faces) override {
    shellFacesAsPolygons(faceListLength, faceList, faces, std::numeric_limits<std::int32_t>::max());
  }
  // A face with holes is filled as its rings at once, as a device fills it.
  void faceWithHolesOut(std::int32_t recordLength, const std::int32_t* record,
                        const QvGeVector3d&) override {
    Figure& figure = newFigure(true, 0, nullptr);
    for (std::int32_t at = 0; at < recordLength; at += std::abs(record[at]) + 1) {
      const std::int32_t count = std::abs(record[at]);
      figure.ringCounts.push_back(count);
      for (std::int32_t k = 1; k <= count; ++k) figure.points.push_back(vertices()[record[at + k]]);
    }
  }
  std::vector<Figure> figures;

 private:
  const std::int32_t* noted_;
  void add(bool filled, std::int32_t count, const QvGePoint3d* points) {
    if (count > 0) newFigure(filled, count, points);
  }
  Figure& newFigure(bool filled, std::int32_t count, const QvGePoint3d* points) {
    const QvGiSubEntityTraitsData& traits = drawContext()->resolvedTraits();
    const int weight = traits.lineweight > 0
                           ? int(std::lround(traits.lineweight / 100.0 * kModelSpaceUnitsPerMillimetre))
                           : 0;
    Figure& figure = figures.emplace_back();
    figure.filled = filled;
    figure.color = QvCmColorWord::colorIndexOf(traits.color);
    figure.lineweight = weight;
    figure.tracedLineweight = noted_ != nullptr ? *noted_ : traits.lineweight;
    if (points != nullptr) figure.points.assign(points, points + count);
    return figure;
  }
};

bool isOfKind(const QvDbObjectId& id, const std::set<std::string>& kinds) {
  if (kinds.empty()) return true;
  QvDbObjectPtr entity = id.openObject(kQvDbForRead);
  if (entity.isNull()) return false;
  const QvString name = entity->runtimeClass()->dxfRecordName();
  return std::any_of(kinds.begin(), kinds.end(), [&](const std::string& kind) {
    return name == QvString(kind.c_str(), kQvCodePageAnsi1252);
  });
}

}  // namespace

std::vector<QvDbObjectId> qvModelSpaceEntityIds(QvDbDatabase& database,
                                                const std::set<std::string>& kinds) {
  std::vector<QvDbObjectId> ids;
  QvDbObjectPtr opened =
      database.databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead);
  auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
  if (block.isNull()) return ids;
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step())
    if (isOfKind(it->objectId(), kinds)) ids.push_back(it->objectId());
  return ids;
}

namespace {

// Draws every entity that opens; one that fails to draw is left out.
void drawAll(QvGiBaseVectorizer& vectorizer, const std::vector<QvDbObjectId>& ids) {
  vectorizer.beginViewVectorization();
  for (const QvDbObjectId& id : ids) {
    QvDbObjectPtr entity = id.openObject(kQvDbForRead);
    if (entity.isNull()) continue;
    try {
      vectorizer.draw(*entity);
    } catch (const QvError&) {
    }
  }
  vectorizer.endViewVectorization();
}

// Prints as a device is driven: a stroke is its segments, each in whole device units, with a
// moveTo only where the pen is not already at its start and nothing for a segment that ends
// where the pen stands; a fill leaves the pen where nobody knows.
class TracePrinter {
 public:
  explicit TracePrinter(std::ostream& out) : out_(out) {}
  void figure(const Figure& f, const QvGeTransform3d& toDevice) {
    if (!lineweightKnown_ || f.tracedLineweight != tracedLineweight_) {
      out_ << "lineweight " << f.lineweight << '\n';
      tracedLineweight_ = f.tracedLineweight;
      lineweightKnown_ = true;
    }
    if (f.color != color_) out_ << "color " << (color_ = f.color) << '\n';
    if (!f.ringCounts.empty()) {
      rings(f, toDevice);
      return;
    }
    if (f.filled) {
      out_ << "polygon";
      for (const QvGePoint3d& p : f.points) {
        const Device d = device(p, toDevice);
        out_ << ' ' << d.x << ' ' << d.y;
      }
      out_ << '\n';
      penKnown_ = false;
      return;
    }
    Device from = device(f.points.front(), toDevice);
    for (std::size_t i = f.points.size() > 1 ? 1 : 0; i < f.points.size(); ++i) {
      const Device to = device(f.points[i], toDevice);
      if (!penKnown_ || from != pen_) {
        out_ << "moveTo " << from.x << ' ' << from.y << "\nlineTo " << to.x << ' ' << to.y << '\n';
      } else if (to != pen_) {
        out_ << "lineTo " << to.x << ' ' << to.y << '\n';
      }
      pen_ = from = to;
      penKnown_ = true;
    }
  }

 private:
  void rings(const Figure& f, const QvGeTransform3d& toDevice) {
    out_ << "polyPolygon " << f.ringCounts.size();
    std::size_t at = 0;
    for (const int count : f.ringCounts) {
      out_ << ' ' << count;
      for (int k = 0; k < count; ++k, ++at) {
        const Device d = device(f.points[at], toDevice);
        out_ << ' ' << d.x << ' ' << d.y;
      }
    }
    out_ << '\n';
    penKnown_ = false;
  }
  struct Device {
    long x, y;
    bool operator!=(const Device& other) const { return x != other.x || y != other.y; }
  };
  static Device device(QvGePoint3d p, const QvGeTransform3d& toDevice) {
    p.applyTransform(toDevice);
    return {std::lround(p.x), std::lround(p.y)};
  }
  std::ostream& out_;
  int color_ = -1;
  std::int32_t tracedLineweight_ = 0;
  bool lineweightKnown_ = false;
  Device pen_{0, 0};
  bool penKnown_ = false;
};

// The scale and placement that fit extents into the middle of the device rectangle.
struct Fit {
  double scale = 1.0;
  QvGeTransform3d toDevice;
};

Fit fitOf(const QvGeExtents3d& extents) {
  const QvGeVector3d size = extents.maxPoint() - extents.minPoint();
  const double scale = std::min(size.x > 0 ? kDeviceWidth / size.x : 1e300,
                                size.y > 0 ? kDeviceHeight / size.y : 1e300);
  Fit fit;
  fit.scale = scale < 1e300 ? scale : 1.0;
  const QvGePoint3d middle = extents.minPoint() + size * 0.5;
  fit.toDevice = QvGeTransform3d::translation(QvGeVector3d(-middle.x, -middle.y, 0));
  fit.toDevice.preMultiplyBy(QvGeTransform3d::scaling(fit.scale, fit.scale, 0));
  fit.toDevice.preMultiplyBy(
      QvGeTransform3d::translation(QvGeVector3d(kDeviceWidth / 2, kDeviceHeight / 2, 0)));
  return fit;
}

}  // namespace

bool qvDrawnExtents(QvDbDatabase& database, const std::vector<QvDbObjectId>& ids,
                    QvGeExtents3d& extents) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(&database);
  QvGiBaseVectorizer measuring;
  measuring.setContext(&context);
  QvGiExtAccum box;
  measuring.outputConnector().setSink(&box.geometry());
  drawAll(measuring, ids);
  return box.extents(extents);
}

void qvDrawModelSpaceTrace(QvDbDatabase& database, std::ostream& out,
                           const std::set<std::string>& kinds) {
  const std::vector<QvDbObjectId> ids = qvModelSpaceEntityIds(database, kinds);
  QvStaticRxObject<QvGiContextForDbDatabase> context(&database);

  // The geometry measured first gives the scale the curves are sampled for (a chord strays at
  // most one device unit); the page is then fitted to the chords drawn, as a device sees them.
  QvGeExtents3d extents;
  if (!qvDrawnExtents(database, ids, extents)) return;
  const double scale = fitOf(extents).scale;

  LineweightNoting<QvGiBaseVectorizer> drawing;
  drawing.setContext(&context);
  FigureCollector collector(drawing, &drawing.noted);
  QvGiDeviationTable deviations;
  for (int kind = 0; kind < 5; ++kind) deviations.append(1.0 / scale);
  collector.setDeviation(deviations);
  // Linetypes are laid in front of the collector; a pattern shorter than a device unit draws
  // as a continuous line.
  QvGiLinetyper linetyper(&collector);
  linetyper.setDrawContext(&drawing);
  linetyper.setDeviation(deviations);
  linetyper.setShortestPattern(1.0 / scale);
  drawing.outputConnector().setSink(&linetyper);
  // The conveyor's own chords (where a clip boundary cuts a curve) stray as far.
  drawing.modelToViewProc().setDeviationTable(deviations);
  drawAll(drawing, ids);
  QvGeExtents3d drawn;
  for (const Figure& figure : collector.figures)
    for (const QvGePoint3d& p : figure.points) drawn.addPoint(p);
  if (!drawn.isValidExtents()) return;
  const Fit fit = fitOf(drawn);
  TracePrinter printer(out);
  for (const Figure& figure : collector.figures) printer.figure(figure, fit.toDevice);
}

namespace {

// The figures a view draws of its root drawables, curves within deviation device units.
std::vector<Figure> figuresThrough(QvGsBaseVectorizeView& view, double deviation,
                                   const std::int32_t* noted = nullptr) {
  FigureCollector collector(view, noted);
  QvGiDeviationTable deviations;
  for (int kind = 0; kind < 5; ++kind) deviations.append(deviation);
  collector.setDeviation(deviations);
  QvGiLinetyper linetyper(&collector);
  linetyper.setDrawContext(&view);
  linetyper.setDeviation(deviations);
  linetyper.setShortestPattern(1.0);
  linetyper.setPatternUnits(view.deviceUnitsPerDrawingUnit());
  view.outputConnector().setSink(&linetyper);
  view.beginViewVectorization();
  // The conveyor's own chords (where a clip boundary cuts a curve) stray as far as the
  // collector's, in drawing units, instead of the view's half pixel: as on the direct path.
  QvGiDeviationTable drawn;
  for (int kind = 0; kind < 5; ++kind) drawn.append(deviation / view.deviceUnitsPerDrawingUnit());
  view.modelToViewProc().setDeviationTable(drawn);
  view.update();
  view.endViewVectorization();
  view.outputConnector().setSink(qvGiEmptySink());
  return std::move(collector.figures);
}

// The camera looks down on the middle of the box between two corners, the box its field.
void lookAt(QvGsBaseVectorizeView& view, const QvGePoint3d& low, const QvGePoint3d& high) {
  const QvGeVector3d size = high - low;
  const QvGePoint3d middle = low + size * 0.5;
  const QvGePoint3d target(middle.x, middle.y, 0);
  const double width = std::fabs(size.x), height = std::fabs(size.y);
  view.setView(target + QvGeVector3d(0, 0, 1), target, QvGeVector3d(0, 1, 0), width > 0 ? width : 1.0,
               height > 0 ? height : 1.0);
}

}  // namespace

double qvFitViewToChords(QvGsBaseVectorizeView& view, const QvGeExtents3d& extents) {
  lookAt(view, extents.minPoint(), extents.maxPoint());
  const double measuredWidth = view.fieldWidth();
  QvGeExtents3d drawn;
  for (const Figure& figure : figuresThrough(view, 1.0))
    for (const QvGePoint3d& p : figure.points) drawn.addPoint(p);
  if (!drawn.isValidExtents()) return 1.0;
  const QvGeTransform3d toWorld = view.worldToDeviceMatrix().inverted();
  QvGePoint3d low = drawn.minPoint(), high = drawn.maxPoint();
  lookAt(view, low.applyTransform(toWorld), high.applyTransform(toWorld));
  return measuredWidth / view.fieldWidth();
}

void qvDrawModelSpaceTraceGs(QvDbDatabase& database, std::ostream& out,
                             const std::set<std::string>& kinds) {
  const std::vector<QvDbObjectId> ids = qvModelSpaceEntityIds(database, kinds);
  QvGeExtents3d extents;
  if (!qvDrawnExtents(database, ids, extents)) return;
  QvStaticRxObject<QvGiContextForDbDatabase> context(&database);

  // A view of the device rectangle whose conveyor delivers device coordinates. Its y runs
  // down from the top, as on a screen (the view keeps the turn of curves so), and is turned
  // up again for printing.
  QvRxObjectImpl<LineweightNoting<QvGsBaseVectorizeView>> view;
  view.setDrawContext(&context);
  view.setViewportRect({0, kDeviceHeight, kDeviceWidth, 0});
  for (const QvDbObjectId& id : ids) view.addDrawableId(id.stub());
  const double deviation = qvFitViewToChords(view, extents);
  const std::vector<Figure> figures = figuresThrough(view, deviation, &view.noted);
  view.eraseAllDrawables();
  QvGeTransform3d yUp;
  yUp(1, 1) = -1.0;
  yUp(1, 3) = kDeviceHeight;
  TracePrinter printer(out);
  for (const Figure& figure : figures) printer.figure(figure, yUp);
}
