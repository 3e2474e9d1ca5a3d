#include "kit/rx/error.h"
#include "kit/tools/draw_trace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/layout.h"
#include "kit/gs/db/layout_views.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/object_iterator.h"
#include "kit/db/entities/ray.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/simplifier/linetyper.h"
#include "kit/gi/vectorize/base_vectorizer.h"
#include "kit/gs/base_view.h"
#include "kit/rx/code_page.h"
#include "kit/rx/color_word.h"
#include "kit/rx/file_path.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_module.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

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
  // A polygon never filled is its closed outline, as a device draws it in wireframe.
  void polygonAsShell(std::int32_t count, const QvGePoint3d* points,
                      const QvGeVector3d*) override {
    if (count > 1 && renderMode() == 0 && fillType() == kQvGiFillNever) {
      std::vector<QvGePoint3d> ring(points, points + count);
      ring.push_back(points[0]);
      add(false, count + 1, ring.data());
      return;
    }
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
  // Device units a millimetre of lineweight is wide.
  double unitsPerMillimetre = kModelSpaceUnitsPerMillimetre;

 private:
  const std::int32_t* noted_;
  void add(bool filled, std::int32_t count, const QvGePoint3d* points) {
    if (count > 0) newFigure(filled, count, points);
  }
  Figure& newFigure(bool filled, std::int32_t count, const QvGePoint3d* points) {
    const QvGiSubEntityTraitsData& traits = drawContext()->resolvedTraits();
    const int weight = traits.lineweight > 0
                           ? int(std::lround(traits.lineweight / 100.0 * unitsPerMillimetre))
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

// A block's entities in the order its drawing on a display draws them: as its draw-order
// table sorts them when SORTENTS asks for that, else as the block holds them.
QvDbObjectIteratorPtr inDrawOrder(QvDbBlockTableRecord& block) {
  return block.newEntityIterator(true, true, qvSortsEntitiesForDisplay(block.database()));
}

}  // namespace

std::vector<QvDbObjectId> qvModelSpaceEntityIds(QvDbDatabase& database,
                                                const std::set<std::string>& kinds) {
  std::vector<QvDbObjectId> ids;
  QvDbObjectPtr opened =
      database.databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead);
  auto block = QvSmartPtr<QvDbBlockTableRecord>::cast(opened.get());
  if (block.isNull()) return ids;
  for (QvDbObjectIteratorPtr it = inDrawOrder(*block); !it->done(); it->step())
    if (isOfKind(it->objectId(), kinds)) ids.push_back(it->objectId());
  return ids;
}

std::vector<QvDbObjectId> qvBoundedEntityIds(const std::vector<QvDbObjectId>& ids) {
  std::vector<QvDbObjectId> bounded;
  for (const QvDbObjectId& id : ids) {
    QvDbObjectPtr entity = id.openObject(kQvDbForRead);
    if (entity.isNull() || dynamic_cast<const QvDbRay*>(entity.get()) == nullptr) bounded.push_back(id);
  }
  return bounded;
}

namespace {

// A view draws what a drawable's world drawing leaves to it (a point's symbol) through its
// viewport drawing; a plain vectorizer draws the world part only.
void drawAsAView(QvGiBaseVectorizer& vectorizer) {
  vectorizer.setFlags(vectorizer.flags() & ~QvGiBaseVectorizer::kWorldOnly);
}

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
// where the pen stands; a fill leaves the pen where nobody knows. A point that lands at no
// finite place a device unit can name (a text 1e300 high, an infinite coordinate) is left out
// with the segments it ends, and the kit's services are told once how many were.
class TracePrinter {
 public:
  explicit TracePrinter(std::ostream& out) : out_(out) {}
  TracePrinter(const TracePrinter&) = delete;
  TracePrinter& operator=(const TracePrinter&) = delete;
  ~TracePrinter() {
    if (leftOut_ == 0 || !qvIsKitRunning()) return;
    try {
      if (QvRxSystemServices* services = qvSystemServices())
        services->reportWarning(qvPathFromUtf8(std::to_string(leftOut_) +
                                               (leftOut_ == 1 ? " point lies" : " points lie") +
                                               " at no finite place on the device and " +
                                               (leftOut_ == 1 ? "is" : "are") + " left out of the trace"));
    } catch (const std::exception&) {  // out of memory: the line is lost, the trace stands
    }
  }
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
      std::vector<Device> kept;
      for (const QvGePoint3d& p : f.points)
        if (const std::optional<Device> d = placed(p, toDevice)) kept.push_back(*d);
      if (kept.empty()) return;
      out_ << "polygon";
      for (const Device& d : kept) out_ << ' ' << d.x << ' ' << d.y;
      out_ << '\n';
      penKnown_ = false;
      return;
    }
    std::optional<Device> previous = placed(f.points.front(), toDevice);
    Device from = previous.value_or(Device{});
    for (std::size_t i = f.points.size() > 1 ? 1 : 0; i < f.points.size(); ++i) {
      const std::optional<Device> placedTo = i == 0 ? previous : placed(f.points[i], toDevice);
      if (!previous || !placedTo) {
        // A segment with an end at no finite place draws nothing; the pen is not moved.
        previous = placedTo;
        if (placedTo) from = *placedTo;
        continue;
      }
      const Device to = *placedTo;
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
  struct Device {
    long x, y;
    bool operator!=(const Device& other) const { return x != other.x || y != other.y; }
  };
  void rings(const Figure& f, const QvGeTransform3d& toDevice) {
    std::vector<std::vector<Device>> kept;
    std::size_t at = 0;
    for (const int count : f.ringCounts) {
      std::vector<Device> ring;
      for (int k = 0; k < count && at < f.points.size(); ++k, ++at)
        if (const std::optional<Device> d = placed(f.points[at], toDevice)) ring.push_back(*d);
      if (!ring.empty()) kept.push_back(std::move(ring));
    }
    penKnown_ = false;
    if (kept.empty()) return;
    out_ << "polyPolygon " << kept.size();
    for (const std::vector<Device>& ring : kept) {
      out_ << ' ' << ring.size();
      for (const Device& d : ring) out_ << ' ' << d.x << ' ' << d.y;
    }
    out_ << '\n';
  }
  // The point in whole device units; none (counted) when it lands at no finite place or so
  // far out that a whole number of device units cannot name it.
  std::optional<Device> placed(QvGePoint3d p, const QvGeTransform3d& toDevice) {
    p.applyTransform(toDevice);
    constexpr double kFarthest = 1e15;
    if (!(std::fabs(p.x) <= kFarthest && std::fabs(p.y) <= kFarthest)) {
      ++leftOut_;
      return std::nullopt;
    }
    return Device{std::lround(p.x), std::lround(p.y)};
  }
  std::ostream& out_;
  int color_ = -1;
  std::int32_t tracedLineweight_ = 0;
  bool lineweightKnown_ = false;
  Device pen_{0, 0};
  bool penKnown_ = false;
  long leftOut_ = 0;  // points at no finite place on the device
};

// The scale and placement that fit extents into the middle of the device rectangle.
struct Fit {
  double scale = 1.0;
  QvGePoint3d middle;
  QvGeTransform3d toDevice;
};

Fit fitOf(const QvGeExtents3d& extents) {
  const QvGeVector3d size = extents.maxPoint() - extents.minPoint();
  const double scale = std::min(size.x > 0 ? kDeviceWidth / size.x : 1e300,
                                size.y > 0 ? kDeviceHeight / size.y : 1e300);
  Fit fit;
  fit.scale = scale < 1e300 ? scale : 1.0;
  fit.middle = extents.minPoint() + size * 0.5;
  fit.toDevice = QvGeTransform3d::translation(QvGeVector3d(-fit.middle.x, -fit.middle.y, 0));
  fit.toDevice.preMultiplyBy(QvGeTransform3d::scaling(fit.scale, fit.scale, 0));
  fit.toDevice.preMultiplyBy(
      QvGeTransform3d::translation(QvGeVector3d(kDeviceWidth / 2, kDeviceHeight / 2, 0)));
  return fit;
}

// The vectorizer of the direct path: drawables whose world drawing is not complete go on to
// draw for a viewport, the view looking down on the middle of the fit at its scale.
class DirectVectorizer : public LineweightNoting<QvGiBaseVectorizer> {
 public:
  explicit DirectVectorizer(const Fit& fit) {
    drawAsAView(*this);
    const QvGePoint3d target(fit.middle.x, fit.middle.y, 0);
    camera_.setViewportRect({0, 0, kDeviceWidth, kDeviceHeight});
    camera_.setView(target + QvGeVector3d(0, 0, 1), target, QvGeVector3d(0, 1, 0), kDeviceWidth / fit.scale,
                    kDeviceHeight / fit.scale);
  }
  QvGiViewport& viewport() const override { return camera_.viewport(); }

 private:
  QvRxObjectImpl<QvGsBaseVectorizeView> camera_;
};

}  // namespace

bool qvDrawnExtents(QvDbDatabase& database, const std::vector<QvDbObjectId>& ids,
                    QvGeExtents3d& extents) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(&database);
  QvGiBaseVectorizer measuring;
  measuring.setContext(&context);
  drawAsAView(measuring);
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
  const Fit measured = fitOf(extents);
  const double scale = measured.scale;

  DirectVectorizer drawing(measured);
  drawing.setContext(&context);
  FigureCollector collector(drawing, &drawing.noted);
  QvGiDeviationTable deviations;
  for (int kind = 0; kind < 5; ++kind) deviations.append(1.0 / scale);
  collector.setDeviation(deviations);
  // Linetypes are laid in front of the collector; a pattern shorter than a device unit draws
  // as a continuous line.
  QvGiLinetyperImpl linetyper(&collector);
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
                                   const std::int32_t* noted = nullptr,
                                   double unitsPerMillimetre = kModelSpaceUnitsPerMillimetre) {
  FigureCollector collector(view, noted);
  collector.unitsPerMillimetre = unitsPerMillimetre;
  QvGiDeviationTable deviations;
  for (int kind = 0; kind < 5; ++kind) deviations.append(deviation);
  collector.setDeviation(deviations);
  QvGiLinetyperImpl linetyper(&collector);
  linetyper.setDrawContext(&view);
  linetyper.setDeviation(deviations);
  linetyper.setShortestPattern(1.0);
  // Patterns in the view's drawing units.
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
  // A field so vast (text 1e300 high) that the device's scale has no inverse keeps the view
  // fitted to the extents.
  QvGeTransform3d toWorld;
  try {
    toWorld = view.worldToDeviceMatrix().inverted();
  } catch (const QvError&) {
    return 1.0;
  }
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
  for (const QvDbObjectId& id : qvBoundedEntityIds(ids)) view.addDrawableId(id.stub());
  const double deviation = qvFitViewToChords(view, extents);
  view.eraseAllDrawables();
  for (const QvDbObjectId& id : ids) view.addDrawableId(id.stub());
  const std::vector<Figure> figures = figuresThrough(view, deviation, &view.noted);
  view.eraseAllDrawables();
  QvGeTransform3d yUp;
  yUp(1, 1) = -1.0;
  yUp(1, 3) = kDeviceHeight;
  TracePrinter printer(out);
  for (const Figure& figure : figures) printer.figure(figure, yUp);
}

// ---- Paper layouts ------------------------------------------------------------------------

namespace {

// The views of a plain vectorizing device, each noting its drawables' lineweights.
class TraceModule : public QvGsBaseModule {
 protected:
  QvGsBaseVectorizeDevice* createDeviceObject() override { return new QvRxObjectImpl<QvGsBaseVectorizeDevice>(); }
  QvGsBaseVectorizeView* createViewObject() override {
    return new QvRxObjectImpl<LineweightNoting<QvGsBaseVectorizeView>>();
  }
  QvGsBaseVectorizeDevice* createBitmapDeviceObject() override { return createDeviceObject(); }
  QvGsBaseVectorizeView* createBitmapViewObject() override { return createViewObject(); }
};

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper((unsigned char)x) == std::toupper((unsigned char)y);
         });
}

bool holdsViewport(QvDbBlockTableRecord& block) {
  for (QvDbObjectIteratorPtr it = block.newEntityIterator(); !it->done(); it->step()) {
    QvDbObjectPtr entity = it->objectId().openObject(kQvDbForRead);
    if (!entity.isNull() && dynamic_cast<const QvDbViewport*>(entity.get()) != nullptr) return true;
  }
  return false;
}

// Where a stroke or fill leaves the rectangle [low, high] of the device (y up or down).
struct DeviceBox {
  double x0, y0, x1, y1;
  bool inside(const QvGePoint3d& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// The part of segment a-b inside the box; false when none is.
bool clipSegment(const DeviceBox& box, QvGePoint3d& a, QvGePoint3d& b) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const QvGePoint3d from = a;
  a = QvGePoint3d(from.x + t0 * dx, from.y + t0 * dy, from.z);
  b = QvGePoint3d(from.x + t1 * dx, from.y + t1 * dy, from.z);
  return true;
}

// A polygon cut to the box, edge by edge.
std::vector<QvGePoint3d> clipPolygon(const DeviceBox& box, std::vector<QvGePoint3d> points) {
  for (int edge = 0; edge < 4 && !points.empty(); ++edge) {
    const auto in = [&](const QvGePoint3d& p) {
      switch (edge) {
        case 0: return p.x >= box.x0;
        case 1: return p.x <= box.x1;
        case 2: return p.y >= box.y0;
        default: return p.y <= box.y1;
      }
    };
    const auto cross = [&](const QvGePoint3d& a, const QvGePoint3d& b) {
      const double t = edge < 2 ? ((edge == 0 ? box.x0 : box.x1) - a.x) / (b.x - a.x)
                                : ((edge == 2 ? box.y0 : box.y1) - a.y) / (b.y - a.y);
      return QvGePoint3d(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z);
    };
    std::vector<QvGePoint3d> kept;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const QvGePoint3d& a = points[i];
      const QvGePoint3d& b = points[(i + 1) % points.size()];
      if (in(a)) {
        kept.push_back(a);
        if (!in(b)) kept.push_back(cross(a, b));
      } else if (in(b)) {
        kept.push_back(cross(a, b));
      }
    }
    points = std::move(kept);
  }
  return points;
}

// The figures cut to the box: strokes into the runs inside, fills to their part inside.
std::vector<Figure> clipFigures(const std::vector<Figure>& figures, const DeviceBox& box) {
  std::vector<Figure> kept;
  for (const Figure& figure : figures) {
    if (figure.filled || !figure.ringCounts.empty()) {
      if (!figure.ringCounts.empty()) {
        // A face with holes is kept whole when inside, else left out.
        if (std::all_of(figure.points.begin(), figure.points.end(), [&](const QvGePoint3d& p) { return box.inside(p); }))
          kept.push_back(figure);
        continue;
      }
      Figure cut = figure;
      cut.points = clipPolygon(box, figure.points);
      if (cut.points.size() >= 3) kept.push_back(std::move(cut));
      continue;
    }
    if (figure.points.size() == 1) {
      if (box.inside(figure.points.front())) kept.push_back(figure);
      continue;
    }
    Figure run = figure;
    run.points.clear();
    for (std::size_t i = 1; i < figure.points.size(); ++i) {
      QvGePoint3d a = figure.points[i - 1], b = figure.points[i];
      const bool whole = box.inside(a) && box.inside(b);
      if (!whole && !clipSegment(box, a, b)) continue;
      if (!run.points.empty() && !(run.points.back() == a)) {
        kept.push_back(run);
        run.points.clear();
      }
      if (run.points.empty()) run.points.push_back(a);
      run.points.push_back(b);
    }
    if (!run.points.empty()) kept.push_back(std::move(run));
  }
  return kept;
}

// The entities of the kinds asked for in a block (every kind: the block itself).
void addContent(QvGsBaseVectorizeView& view, QvDbBlockTableRecord& block, const std::set<std::string>& kinds) {
  view.eraseAllDrawables();
  if (kinds.empty()) {
    view.addDrawable(&block);
    return;
  }
  for (QvDbObjectIteratorPtr it = inDrawOrder(block); !it->done(); it->step())
    if (isOfKind(it->objectId(), kinds)) view.addDrawableId(it->objectId().stub());
}

}  // namespace

void qvFrameLayoutSheet(QvGsBaseVectorizeView& sheet, QvDbObjectId layoutId) {
  const QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
  QvGePoint3d low = layout->extentsMin(), high = layout->extentsMax();
  if (!(low.x <= high.x && low.y <= high.y)) {
    QvGeExtents3d drawn;
    for (const Figure& figure : figuresThrough(sheet, 1.0))
      for (const QvGePoint3d& p : figure.points) drawn.addPoint(p);
    if (!drawn.isValidExtents()) return;
    const QvGeTransform3d toWorld = sheet.worldToDeviceMatrix().inverted();
    low = drawn.minPoint();
    high = drawn.maxPoint();
    low.applyTransform(toWorld);
    high.applyTransform(toWorld);
  }
  lookAt(sheet, low, high);
}

double qvLayoutLineweightUnits(QvDbDatabase& database, QvGsBaseVectorizeView& sheet) {
  return sheet.deviceUnitsPerDrawingUnit() / (database.valueMEASUREMENT() == 0 ? 25.4 : 1.0);
}

std::vector<QvDbObjectId> qvDrawnLayouts(QvDbDatabase& database, std::vector<std::string>* names) {
  std::vector<QvDbObjectId> layouts;
  if (names != nullptr) names->clear();
  const QvDbObjectPtr model = database.modelSpaceId().openObject(kQvDbForRead);
  const auto* modelBlock = dynamic_cast<const QvDbBlockTableRecord*>(model.get());
  layouts.push_back(modelBlock != nullptr ? modelBlock->layoutId() : QvDbObjectId());
  if (names != nullptr) names->push_back("Model");
  const QvDbObjectPtr opened = database.layoutDictionaryId().openObject(kQvDbForRead);
  const auto* dictionary = dynamic_cast<const QvDbDictionary*>(opened.get());
  if (dictionary == nullptr) return layouts;
  for (QvDbDictionaryIteratorPtr it = dictionary->createIterator(kQvDictionaryItemOrder); !it->done(); it->next()) {
    const QvDbObjectPtr object = it->objectId().openObject(kQvDbForRead);
    const auto* layout = dynamic_cast<const QvDbLayout*>(object.get());
    if (layout == nullptr || layout->layoutName() == QvString(u"Model")) continue;
    const QvDbObjectPtr block = layout->blockTableRecordId().openObject(kQvDbForRead);
    auto* record = dynamic_cast<QvDbBlockTableRecord*>(block.get());
    if (record == nullptr || !holdsViewport(*record)) continue;
    layouts.push_back(it->objectId());
    if (names != nullptr) names->push_back(qvPathToUtf8(layout->layoutName()));
  }
  return layouts;
}

QvDbObjectId qvFindDrawnLayout(QvDbDatabase& database, const std::string& name) {
  std::vector<std::string> names;
  const std::vector<QvDbObjectId> layouts = qvDrawnLayouts(database, &names);
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const std::string number = std::to_string(i);
    if (sameIgnoringCase(name, names[i]) || sameIgnoringCase(name, "LAYOUT " + number) ||
        sameIgnoringCase(name, "LAYOUT" + number))
      return layouts[i];
  }
  return QvDbObjectId();
}

void qvDrawLayoutTrace(QvDbDatabase& database, QvDbObjectId layoutId, std::ostream& out,
                       const std::set<std::string>& kinds) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(&database);
  QvRxStaticModule<TraceModule> module{u"kitdraw-trace.gs"};
  module.startModule();
  QvGsDevicePtr device = module.createDevice();
  device->onSizePixels({0, std::int32_t(kDeviceHeight), std::int32_t(kDeviceWidth), 0});
  QvGsLayoutHelperPtr helper = qvSetupPaperLayoutViews(device.get(), layoutId, &context);
  auto& paper = static_cast<QvGsPaperLayoutHelper&>(*helper);
  helper->onSizePixels({0, std::int32_t(kDeviceHeight), std::int32_t(kDeviceWidth), 0});
  const QvGsViewPtr sheet = paper.sheetView();
  // What the converter draws of the sheet: its entities, not the paper under them.
  {
    const QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
    const QvDbObjectPtr block = layout->blockTableRecordId().safeOpenObject(kQvDbForRead);
    addContent(*sheet, static_cast<QvDbBlockTableRecord&>(*block), kinds);
  }
  sheet->setViewportRect({0, kDeviceHeight, kDeviceWidth, 0});
  qvFrameLayoutSheet(*sheet, layoutId);
  paper.placeViews();
  const QvDbObjectPtr model = database.modelSpaceId().safeOpenObject(kQvDbForRead);
  QvGeTransform3d yUp;
  yUp(1, 1) = -1.0;
  yUp(1, 3) = kDeviceHeight;
  // Lineweights are shown on the sheet, a millimetre of paper as wide as the sheet shows it
  // (a drawing of imperial measurement draws its sheet in inches).
  const double unitsPerMillimetre = qvLayoutLineweightUnits(database, *sheet);
  TracePrinter printer(out);
  for (std::int32_t i = 0; i < helper->numViews(); ++i) {
    QvGsBaseVectorizeView* view = helper->viewAt(i);
    if (!view->isVisible()) continue;
    auto& noting = static_cast<LineweightNoting<QvGsBaseVectorizeView>&>(*view);
    if (view == sheet.get()) {
      for (const Figure& figure : figuresThrough(*view, 1.0, &noting.noted, unitsPerMillimetre))
        printer.figure(figure, yUp);
      continue;
    }
    addContent(*view, static_cast<QvDbBlockTableRecord&>(*model), kinds);
    const QvGsDeviceRect& rect = view->viewportRect();
    const DeviceBox box{std::min(rect.xMin, rect.xMax), std::min(rect.yMin, rect.yMax),
                        std::max(rect.xMin, rect.xMax), std::max(rect.yMin, rect.yMax)};
    // Paper-space linetype scaling is the view's own (its linetype scale factor).
    for (const Figure& figure : clipFigures(figuresThrough(*view, 1.0, &noting.noted, unitsPerMillimetre), box))
      printer.figure(figure, yUp);
  }
  helper->eraseAllViews();
  device->setDrawContext(nullptr);
  module.stopModule();
}
