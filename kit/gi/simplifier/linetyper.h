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
// the element's scale.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/simplifier/linetype_applier.h"
#include "kit/gi/simplifier/width_evaluators.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/text_style.h"

class QvGiLinetyper : public QvGiGeometrySimplifier, private QvGiLinetypeApplier::SegTaker {
 public:
  explicit QvGiLinetyper(QvGiConveyorGeometry* destination = nullptr);

  void setDestination(QvGiConveyorGeometry* destination);
  // The simplifier's, forgetting the linetype last followed.
  void setDrawContext(QvGiConveyorContext* context) {
    QvGiGeometrySimplifier::setDrawContext(context);
    followed_ = false;
    styleLoaded_ = false;
  }
  // Loads the pattern at the scale; answers whether curves are dashed from now on: not for a
  // pattern without gaps or symbols, nor one whose scaled cycle is below shortest (the
  // length of a device unit) or whose average element is below twice that, unless it is a
  // dot and a gap.
  bool setPattern(const QvGiLinetypePattern& pattern, double scale, double shortest = 0.0);
  // Back to continuous lines.
  void clearPattern() { dashing_ = false; }
  // With a draw context the linetyper follows the traits in force: before each primitive it
  // loads their linetype (by block and by layer already resolved), laid at their linetype
  // scale times the drawing's times the scale the record hands over with its pattern (an
  // annotation scale's), with shortest as in setPattern. Without a context the pattern set
  // last holds.
  void setShortestPattern(double shortest) { shortest_ = shortest; }
  // Units of the geometry the linetyper receives per drawing unit (1 at first): a linetyper
  // behind a view's transform to its device lays patterns scaled by the view's.
  void setPatternUnits(double unitsPerDrawingUnit) {
    if (unitsPerDrawingUnit != units_) followed_ = false;
    units_ = unitsPerDrawingUnit;
  }
  bool isDashing() const { return dashing_; }
  // Switched off, the linetyper passes every primitive on unchanged whatever its pattern;
  // it is made switched on.
  void activate() { active_ = true; }
  void deactivate() { active_ = false; }
  bool isActive() const { return active_; }
  // Whether circles and circular arcs keep their kind: dashed along the exact arc, their dashes
  // go on as arcs (off: dashed along their samples as polylines); and whether elliptical arcs
  // and NURBS curves do: measured along their samples, their dashes are cut from the curve
  // itself and go on as elliptical arcs and NURBS curves.
  void setKeepCircularArcs(bool keep) { keepCircularArcs_ = keep; }
  bool keepsCircularArcs() const { return keepCircularArcs_; }
  void setKeepFreeCurves(bool keep) { keepFreeCurves_ = keep; }
  bool keepsFreeCurves() const { return keepFreeCurves_; }

  QV_GI_CONVEYOR_GEOMETRY_OVERRIDES;

 private:
  // Whether primitives are dashed now.
  bool dashes() const { return dashing_ && active_; }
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

  QvGiConveyorGeometry* destination_;
  QvGiEmptyGeometry empty_;
  QvGiLinetypeApplier applier_;
  bool dashing_ = false;
  bool active_ = true;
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
