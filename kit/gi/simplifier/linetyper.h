// QvGiLinetyper: the conveyor stage that lays a dashed linetype on the curves passing through
// it. Lines, polylines, polygon outlines and lightweight polylines (segment by segment as the
// simplifier breaks them down) are dashed along their points; circles, arcs, elliptical arcs
// and NURBS curves are first sampled within the deviation and dashed along their samples, a
// circle with its pattern stretched to fit the closed figure. Dashes and dots go on to the
// destination as polylines (a dot as a one-point polyline), or, for curves that keep their
// kind, as pieces of their own kind; on a wide lightweight polyline a
// dash is the piece of its band, sent as a polygon, and a dot a bar across the band. Without a dashed pattern (none
// loaded, a continuous one, or one too fine for the device to show) every primitive goes to the destination unchanged; so do filled polygons,
// meshes, shells, text, shapes, rays, infinite lines, raster images and metafiles. The shapes
// and texts a complex linetype places along its elements go to the destination as shapes and
// texts in the element's text style, turned with the curve (or from the X axis) and sized by
// the element's scale. The linetyper is a conveyor node, a kit class under QvGiConveyorNode:
// the view in front of it hands it the linetype in force (setLinetype), and its sources skip
// it while it has nothing to dash.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/simplifier/linetype_applier.h"
#include "kit/gi/simplifier/width_evaluators.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/text_style.h"
#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/conveyor/deviation.h"
#include "kit/gi/linetype_traits.h"

class QvGiLinetyper : public QvGiConveyorNodeImpl {
  QV_RX_DECLARE_MEMBERS(QvGiLinetyper)
  // The state flags setLinetype answers: bits a linetype record sets (by block, by layer,
  // continuous), the pattern too fine to be seen, the node switched off. Every other bit the
  // record answers is kept and answered too. Too fine is also answered for a continuous
  // linetype (nothing to see); kPatternTooFine only for a pattern of elements (neither by
  // block, by layer nor continuous) whose scaled cycle is below the shortest length, where a
  // view may try the pattern at another scale.
  enum StateFlags : std::uint32_t {
    kByBlock = 0x0200,
    kByLayer = 0x0400,
    kContinuous = 0x0800,
    kPatternTooFine = 0x1000,
    kTooFine = 0x2000,
    kSwitchedOff = 0x4000,
    kPassThrough = kByBlock | kByLayer | kContinuous | kTooFine,
  };

  virtual void setDrawContext(QvGiConveyorContext* context) = 0;
  virtual void setDeviationSource(const QvGiDeviation* deviation) = 0;
  virtual void setDeviationValues(const QvGiDeviationTable& values) = 0;
  // Loads the linetype of id (opened through the draw context's drawing context) at the
  // scale; a pattern whose scaled cycle is below shortest is too fine. Answers the state flags
  // and re-routes the sources.
  virtual std::uint32_t setLinetype(QvDbStub* id, double scale, double shortest) = 0;
  // What a linetype record writes its pattern through.
  virtual QvGiLinetypeTraits& linetypeTraits() = 0;
  virtual void activate() = 0;
  virtual bool isActive() const = 0;
  virtual void deactivate() = 0;
  // Whether circles and circular arcs keep their kind: dashed along the exact arc, their dashes
  // go on as arcs (off: dashed along their samples as polylines); and whether elliptical arcs
  // and NURBS curves do: measured along their samples, their dashes are cut from the curve
  // itself and go on as elliptical arcs and NURBS curves.
  virtual void setKeepCircularArcs(bool keep) = 0;
  virtual bool keepsCircularArcs() const = 0;
  virtual void setKeepFreeCurves(bool keep) = 0;
  virtual bool keepsFreeCurves() const = 0;
};

// The linetyper itself. Its sources deliver into it while it dashes (switched on, a pattern
// loaded that is neither continuous, by block, by layer nor too fine) and straight into its
// sink otherwise; fed directly (as a sink of its own), it passes on unchanged what it would
// not dash. One made through the QvGiLinetyper class is counted; one held as a member lives
// as long as its holder.
class QvGiLinetyperImpl : public QvGiLinetyper,
                          public QvGiGeometrySimplifier,
                          private QvGiLinetypeApplier::SegTaker {
 public:
  explicit QvGiLinetyperImpl(QvGiConveyorGeometry* destination = nullptr);

  // The output end's sink.
  void setDestination(QvGiConveyorGeometry* destination) { output().setSink(destination); }
  // The simplifier's, forgetting the linetype last followed.
  void setDrawContext(QvGiConveyorContext* context) override {
    QvGiGeometrySimplifier::setDrawContext(context);
    followed_ = false;
    styleLoaded_ = false;
  }
  void setDeviationSource(const QvGiDeviation* deviation) override { setDeviation(deviation); }
  void setDeviationValues(const QvGiDeviationTable& values) override { setDeviation(values); }
  std::uint32_t setLinetype(QvDbStub* id, double scale, double shortest) override;
  QvGiLinetypeTraits& linetypeTraits() override { return linetypeTraits_; }
  // The state flags as they stand.
  std::uint32_t stateFlags() const { return stateFlags_; }

  // Loads the pattern at the scale; answers whether curves are dashed from now on: not for a
  // pattern without gaps or symbols, nor one whose scaled cycle is below shortest (the
  // length of a device unit) or whose average element is below twice that, unless it is a
  // dot and a gap.
  bool setPattern(const QvGiLinetypePattern& pattern, double scale, double shortest = 0.0);
  // Back to continuous lines.
  void clearPattern();
  // With a draw context, and until setLinetype is called, the linetyper follows the traits in
  // force: before each primitive it loads their linetype (by block and by layer already
  // resolved), laid at their linetype scale times the drawing's times the scale the record
  // hands over with its pattern (an annotation scale's), with shortest as in setPattern.
  // Without a context the pattern set last holds.
  void setShortestPattern(double shortest) { shortest_ = shortest; }
  // Units of the geometry the linetyper receives per drawing unit (1 at first): a linetyper
  // behind a view's transform to its device lays patterns scaled by the view's.
  void setPatternUnits(double unitsPerDrawingUnit) {
    if (unitsPerDrawingUnit != units_) followed_ = false;
    units_ = unitsPerDrawingUnit;
  }
  bool isDashing() const { return dashing_; }
  // Switched off, the linetyper passes every primitive on unchanged whatever its pattern;
  // it is made switched on. Each re-routes the sources when it changes the switch.
  void activate() override;
  void deactivate() override;
  bool isActive() const override { return (stateFlags_ & kSwitchedOff) == 0; }
  void setKeepCircularArcs(bool keep) override { keepCircularArcs_ = keep; }
  bool keepsCircularArcs() const override { return keepCircularArcs_; }
  void setKeepFreeCurves(bool keep) override { keepFreeCurves_ = keep; }
  bool keepsFreeCurves() const override { return keepFreeCurves_; }

  QV_GI_CONVEYOR_GEOMETRY_OVERRIDES;

 private:
  // Whether primitives are dashed now.
  bool dashes() const { return dashing_ && isActive(); }
  QvGiConveyorGeometry* intakeGeometry() override { return dashes() ? this : nullptr; }
  // Sets whether curves are dashed, re-routing the sources when that changes.
  void setDashing(bool dashing);

  // The linetype traits a record writes its pattern through: into the node's pattern and
  // effective scale; counted as the node is.
  class LinetypeTraits : public QvGiLinetypeTraits {
   public:
    explicit LinetypeTraits(QvGiLinetyperImpl& node) : node_(node) {}
    void addReference() override { node_.addReference(); }
    void releaseReference() override { node_.releaseReference(); }
    // Recomputed from the elements (and then kept) while no valid length is held.
    double cycleLength() override { return node_.pattern_.validCycleLength(); }
    std::vector<QvGiLinetypeElement> elements() const override { return node_.pattern_.elements; }
    double patternScale() const override { return node_.effectiveScale_; }
    // Clears the valid length and the linetype id last loaded.
    void assignElements(const std::vector<QvGiLinetypeElement>& elements) override;
    void assignPatternScale(double scale) override { node_.effectiveScale_ = scale; }
    // Valid when longer than 1e-10; a zero length is recomputed on demand.
    void assignCycleLength(double length) override;

   private:
    QvGiLinetyperImpl& node_;
  };
  // The text style traits a text style record writes its style through.
  class TextStyleTraits : public QvGiTextStyleTraits {
   public:
    explicit TextStyleTraits(QvGiLinetyperImpl& node) : node_(node) {}
    void addReference() override { node_.addReference(); }
    void releaseReference() override { node_.releaseReference(); }
    void textStyle(QvGiTextStyle& style) const override { style = node_.loadedStyle_; }
    void assignTextStyle(const QvGiTextStyle& style) override { node_.loadedStyle_ = style; }

   private:
    QvGiLinetyperImpl& node_;
  };
  // Dashes a curve kept as its kind: measured along measured (the curve itself, or a caching
  // curve of its samples), its pieces cut from curve.
  void dashKeptCurve(const QvGeCurve3d& measured, const QvGeCurve3d& curve, const QvGeVector3d& normal,
                     const QvGeVector3d* extrusion, double deviation);
  // The piece of the kept curve between two of its parameters, as its own kind of curve.
  void keptPieceOut(double from, double to);
  // The point at a parameter and the unit tangent there, on the chain or the kept curve.
  QvGePoint3d frameAt(double param, QvGeVector3d& tangent) const;
  void putDot(double param) override;
  void putDash(double from, double to) override;
  void putSymbol(double param, const QvGiLinetypeElement& element) override;
  bool shouldStop() override { return isDrawAborted(); }
  // Dashes the chain of points with the closing mode; a chain the pattern cannot be laid on
  // and that has no visible dash gets a dot at each vertex.
  void dashChain(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                 const QvGeVector3d* extrusion, std::int32_t closingMode);
  QvGePoint3d pointAt(double param, std::size_t& segment) const;
  // The unit direction of the chain at a segment, coincident vertices skipped; the X axis on a
  // chain that never leaves its first point.
  QvGeVector3d tangentAt(std::size_t segment) const;
  // Opens the text style record of id through the drawing context into the loaded style;
  // answers whether it opened (the last id and answer are kept).
  bool loadTextStyle(QvDbStub* id);
  // The working style for one symbol and its direction and up vectors, sized by scale (times
  // the style's height unless it is a shape file), the style's backward and upside-down flags
  // turned into negated vectors; false for a size that is not finite.
  bool prepareSymbolStyle(const QvGeVector3d& direction, double scale, QvGeVector3d& directionOut,
                          QvGeVector3d& upOut);
  void followTraits();
  void appendSegment(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                     std::uint32_t segment, std::vector<QvGePoint3d>& chain);
  // The band of one wide segment (whose chain of points is given), or of a uniformly wide
  // chain; answers the factor by which lengths along the segment are measured longer (an
  // arc's on the middle of its outer half).
  double setSegmentBand(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                        std::uint32_t segment, const std::vector<QvGePoint3d>& chain);
  void setChainBand(double width, const QvGeTransform3d* transform);
  void clearBand();
  // Dashes the chain with lengths measured factor times longer.
  void dashChainMeasured(std::vector<QvGePoint3d>& chain, const QvGeVector3d* normal,
                         const QvGeVector3d* extrusion, std::int32_t closingMode, double factor);
  // From the centre line at a chord length to one edge of the band.
  QvGeVector3d bandOffset(double param, const QvGePoint3d& point) const {
    return width_->offsetAt(param * widthParamScale_, point);
  }
  // The piece in piece_ (at the chord lengths in pieceAlong_) as polygons of its band, one per
  // run of points without a repeated vertex.
  void wideDashOut();

  QvGiLinetypeApplier applier_;
  bool dashing_ = false;
  std::uint32_t stateFlags_ = kContinuous;
  // What setLinetype loaded: the pattern, the id and scale asked for, and the scale the
  // pattern is laid at; set, the traits in force are no longer followed.
  QvGiLinetypePattern pattern_;
  QvDbStub* cachedLinetype_ = nullptr;
  double requestedScale_ = 1.0;
  double effectiveScale_ = 1.0;
  bool linetypeSet_ = false;
  LinetypeTraits linetypeTraits_{*this};
  TextStyleTraits textStyleTraits_{*this};
  // The curve kept as its kind while it is dashed (null for a chain of points).
  const QvGeCurve3d* kept_ = nullptr;
  bool keepCircularArcs_ = false;
  bool keepFreeCurves_ = false;
  bool followed_ = false;
  QvDbStub* linetype_ = nullptr;
  double scale_ = 1.0;
  double shortest_ = 0.0;
  double units_ = 1.0;
  std::int32_t tessellationMode_ = QvGiLinetypeApplier::kOpen;
  // The chain being dashed: its points and the chord length from its start to each of them.
  const QvGePoint3d* chain_ = nullptr;
  std::vector<double> along_;
  const QvGeVector3d* normal_ = nullptr;
  // The plane normal of the chain for its symbols: the one given, else one fitted.
  QvGeVector3d planeNormal_;
  bool hasPlaneNormal_ = false;
  const QvGeVector3d* extrusion_ = nullptr;
  std::vector<QvGePoint3d> piece_;
  std::vector<double> pieceAlong_;
  std::vector<QvGePoint3d> outline_;
  std::vector<double> outlineParams_;
  // The band of the wide polyline being dashed (no evaluator on a thin one): a straight
  // segment's (its chord lengths taken to the segment's 0 to 1 by widthParamScale_), an arc
  // segment's, or, while a chain is dashed, a uniform width across it (chainWidth_ and
  // chainTransform_, the transform carrying the polyline's coordinates to the chain's).
  LinetypeWidthEvaluator* width_ = nullptr;
  double widthParamScale_ = 1.0;
  QvGeLineSeg3d bandLine_;
  QvGeCircArc3d bandArc_;
  std::optional<LineSegWidthEvaluator> lineBand_;
  std::optional<CircArcWidthEvaluator> arcBand_;
  bool chainBand_ = false;
  double chainWidth_ = 0.0;
  const QvGeTransform3d* chainTransform_ = nullptr;
  double dashScale_ = 1.0;
  // The pattern places shapes or texts (their frames need the chain's plane).
  bool symbols_ = false;
  QvDbStub* styleId_ = nullptr;
  bool styleLoaded_ = false;
  bool styleFound_ = false;
  QvGiTextStyle loadedStyle_;
  QvGiTextStyle workingStyle_;
};
