// The view of a vectorizing device: a base vectorizer through which its root drawables are
// drawn, with a camera (position, target, up vector, field, lens, projection kind) and the
// matrices derived from it, a place on its device (a rectangle in device coordinates and a
// window on the normalized square) and its own validity. Drawing runs the root drawables
// through the vectorizer's conveyor, whose output is in device coordinates; a derived view
// attaches what consumes them to the output connector.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/ge/bound_block3d.h"
#include "kit/ge/point2d.h"
#include "kit/gi/context.h"
#include "kit/gi/conveyor/embranchment.h"
#include "kit/gi/conveyor/ortho_clipper.h"
#include "kit/gi/conveyor/transform_stage.h"
#include "kit/gi/simplifier/linetyper.h"
#include "kit/gi/vectorize/base_vectorizer.h"
#include "kit/gi/viewport.h"
#include "kit/gs/background.h"
#include "kit/gs/base_device.h"
#include "kit/gs/culling_volume.h"
#include "kit/gs/gs_view_impl.h"
#include "kit/gs/light_traits_data.h"
#include "kit/gs/spatial_index.h"
#include "kit/rx/color_word.h"

class QvGiExtAccum;
class QvGsExtAccum;
class QvGiSelectProc;
class QvGiSelectionReceiver;
class QvGsBaseModel;
class QvGsLayerNode;
class QvGsMaterialNode;
class QvGsModel;
class QvGsNode;
class QvGiVisualStyle;
class QvGsProperties;

class QvGsBaseVectorizeView : public QvGsViewImpl, public QvGiBaseVectorizer {
 public:
  // View flags (bits of the vectorizer's flags word).
  static constexpr std::uint32_t kFillPlaneSet = 0x80;
  static constexpr std::uint32_t kFrontClipped = 0x100;
  static constexpr std::uint32_t kBackClipped = 0x200;
  static constexpr std::uint32_t kPerspective = 0x1000;
  static constexpr std::uint32_t kBorderVisible = 0x2000;
  static constexpr std::uint32_t kBypassViewPath = 0x4000;
  static constexpr std::uint32_t kFixedDeviations = 0x8000;
  static constexpr std::uint32_t kNeedsRedrawing = 0x10000;
  static constexpr std::uint32_t kHidden = 0x40000;
  static constexpr std::uint32_t kHighlightedDrawing = 0x200000;
  static constexpr std::uint32_t kNeverAborted = 0x400000;
  static constexpr std::uint32_t kUsesPlotStyles = 0x800000;
  static constexpr std::uint32_t kCullingExact = 0x1000000;
  static constexpr std::uint32_t kSelectionStopped = 0x2000000;  // a hit asked the selection to stop
  static constexpr std::uint32_t kExtentsPass = 0x4000000;       // viewExtents is drawing
  // Projection kind of setView.
  static constexpr std::int32_t kPerspectiveProjection = 1;

  QvGsBaseVectorizeView();
  ~QvGsBaseVectorizeView() override;
  QvGsBaseVectorizeView(const QvGsBaseVectorizeView&) = delete;
  QvGsBaseVectorizeView& operator=(const QvGsBaseVectorizeView&) = delete;

  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  // Itself for the view class, else the vectorizer's answer.
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setDrawContext(QvGiContext* context);

  // Camera. Code 5 when width and height are both 0 or the position is the target; nothing
  // changes when everything equals what is stored.
  void setView(const QvGePoint3d& position, const QvGePoint3d& target, const QvGeVector3d& up,
               double fieldWidth, double fieldHeight, std::int32_t projection = 0);
  const QvGePoint3d& position() const { return position_; }
  const QvGePoint3d& target() const { return target_; }
  const QvGeVector3d& upVector() const { return up_; }
  const QvGeVector3d& eyeVector() const { return eye_; }
  const QvGeVector3d& xAxisVector() const { return xAxis_; }
  bool isPerspective() const { return (flags() & kPerspective) != 0; }
  double lensLength() const { return lens_; }
  // A lens length that is not a positive finite number (a damaged viewport's 0, say) keeps the
  // lens the view has: the perspective divides by it.
  void setLensLength(double length);
  std::int32_t renderMode() const { return renderMode_; }
  // A change invalidates the view.
  virtual void setRenderMode(std::int32_t mode);
  // Render mode -1 draws for extents (kind 7), every other the standard kind.
  std::uint32_t regenerationKind() const override;
  // The effective field: the requested one widened to the proportions of the view's window on
  // the device.
  double fieldWidth() const;
  double fieldHeight() const;
  double focalLength() const;
  double deviceAspectRatio() const;
  // The camera moves: position and target along the camera's axes; the up vector and x axis
  // turned about the eye vector; the camera turned about its target (orbit) or the target
  // about the camera (pan), by a about the x axis and then b about the up vector.
  void moveCamera(double dx, double dy, double dz);
  void moveCameraBy(const QvGeVector3d& shift) { moveCamera(shift.x, shift.y, shift.z); }
  void rollCamera(double angle);
  void orbitCamera(double aboutX, double aboutUp);
  void panCamera(double aboutX, double aboutUp);
  // Divides the field by factor; nothing for factor <= 0 or a perspective view in render
  // mode 0.
  void zoom(double factor);

  // Lineweights (hundredths of a millimetre) become device widths either by the scale or, when
  // the view has a table, by the table's entry at the lineweight's standard index (code 28 past
  // the table's end). A new scale empties the table; each change invalidates the view.
  double lineweightScale() const { return lineweightScale_; }
  void setLineweightScale(double scale);
  void setLineweightTable(std::int32_t count, const std::uint8_t* widths);
  std::int32_t lineweightToPixels(std::int32_t lineweight) const;

  // The clip region: contours of counts[i] points each, in device coordinates (none: the
  // whole rectangle). A change invalidates the view.
  void setViewportClipRegion(std::int32_t contours, const std::int32_t* counts, const QvGePoint2d* points);
  const std::vector<std::int32_t>& clipRegionCounts() const { return clipCounts_; }
  const std::vector<QvGePoint2d>& clipRegionPoints() const { return clipPoints_; }
  // The same in whole pixels: given as x, y pairs (code 9 when their copy cannot be had),
  // answered rounded by the device rule (code 308 beyond the int32 range).
  void setViewportClipRegionPixels(std::int32_t contours, const std::int32_t* counts, const std::int32_t* points);
  void viewportClipRegionPixels(std::vector<std::int32_t>& counts, std::vector<std::int32_t>& points) const;
  // The border drawn last at each update while visible: along the clip region's contours,
  // else round the field, in the device colour (0x00BBGGRR) and width in pixels given. Neither
  // invalidates.
  void setViewportBorderProperties(std::uint32_t color, std::int32_t width);
  std::uint32_t viewportBorderColor() const { return borderColor_; }
  std::int32_t viewportBorderWidth() const { return borderWidth_; }
  void viewportBorderProperties(std::uint32_t& color, std::int32_t& width) const {
    color = borderColor_;
    width = borderWidth_;
  }
  // The clip region's counts and points as stored (empty: none).
  void viewportClipRegion(std::vector<std::int32_t>& counts, std::vector<QvGePoint2d>& points) const {
    counts = clipCounts_;
    points = clipPoints_;
  }
  // An interactive session's frame rate, its end and a flush of what is drawn mean nothing to
  // a view that draws each update whole; the optional query answers no, the optional setting
  // (an object for the view) is not taken, the empty query answers none.
  void beginInteractivity(double /*frameRate*/) {}
  void endInteractivity() {}
  void flush() {}
  bool optionalQueryA() const { return false; }
  void optionalSettingD(QvRxObject* /*object*/) {}
  QvRxObjectPtr emptyQuery(std::int32_t /*first*/, std::int32_t /*second*/) const { return {}; }
  void setViewportBorderVisibility(bool visible);
  bool isViewportBorderVisible() const { return (flags() & kBorderVisible) != 0; }

  // Clipping planes, at distances from the target along the eye vector. A setter given what
  // the view has does nothing; any other value invalidates the view.
  void setEnableFrontClip(bool on);
  void setEnableBackClip(bool on);
  bool isFrontClipped() const { return (flags() & kFrontClipped) != 0; }
  bool isBackClipped() const { return (flags() & kBackClipped) != 0; }
  void setFrontClip(double distance);
  void setBackClip(double distance);
  double frontClip() const { return frontClip_; }
  double backClip() const { return backClip_; }

  // The two settings of the view's linetyper, handed to it and read from it unchanged.
  void setLinetyperSwitch1(bool on) { linetyper_.setKeepCircularArcs(on); }
  bool linetyperSwitch1() const { return linetyper_.keepsCircularArcs(); }
  void setLinetyperSwitch2(bool on) { linetyper_.setKeepFreeCurves(on); }
  bool linetyperSwitch2() const { return linetyper_.keepsFreeCurves(); }

  // The client view words, word 0 replaced by the view number.
  QvGsClientViewInfo viewportRecord() const;
  // 0 sets flag kRegenerateNever; 1 clears it and sets kRegenerateAuto; any other clears both.
  // The view's constructor sets mode 2.
  void setRegenerationMode(std::int32_t mode);
  static constexpr std::uint32_t kRegenerateNever = 0x80000;
  static constexpr std::uint32_t kRegenerateAuto = 0x100000;
  // Gives other this view's settings: render mode, camera, window and rectangle, clipping,
  // clip region, border, lens, frozen layers, lineweights and visibility (not its drawables).
  // A setter of other that refuses a value stops the copy there.
  void copyViewTo(QvGsBaseVectorizeView& other) const;

  // The viewport object whose settings the view draws with (a paper-space viewport or a
  // viewport record); null for none. Asking it notes the dependency.
  void setViewportObjectId(QvDbStub* id) { viewportObject_ = id; }
  QvDbStub* viewportObjectId() const override;

  // The view as the viewport its drawables draw for: its camera, matrices, pixel density,
  // number, linetype scale factor and frozen layers, each answer noted as a dependency.
  QvGiViewport& viewport() const override;
  const QvGiViewport* giViewport() const override { return &viewport_; }
  // Whether a view of that number lives on the view's device.
  bool isIdVisible(std::uint32_t viewNumber) const override;
  // The factor the view's linetype patterns are scaled by (1 by default), and the one used
  // where a pattern would draw too dense at the first; a change invalidates the view.
  void setLinetypeScaleFactor(double factor);
  double linetypeScaleFactor() const { return linetypeScaleFactor_; }
  void setAlternateLinetypeScaleFactor(double factor);
  double alternateLinetypeScaleFactor() const { return alternateLinetypeScaleFactor_; }
  // The drawing length of two pixels at the origin; 0 without a pixel density.
  double twoPixelLength() const;
  // The field's corners in eye coordinates: the target's eye point less and plus half the
  // effective field.
  void fieldCorners(QvGePoint2d& lowerLeft, QvGePoint2d& upperRight) const;
  // Makes the view's viewport properties when missing and refreshes them from the viewport
  // object for the kinds of flags; true (the properties exist).
  bool updateViewportProperties(std::int32_t flags);
  // Applies the viewport properties for the kinds of flags; whether the view has them.
  bool applyViewportProperties(std::int32_t flags);
  // With background properties, refreshes them from the object of id.
  void setBackgroundProperties(QvDbStub* id);
  QvDbStub* backgroundProperties() const;
  // With visual style properties, refreshes them from the object of id and puts the style
  // into the view.
  void setVisualStyleProperties(QvDbStub* id);
  // The style data of the visual style properties copied into out; false without them.
  bool visualStyleProperties(QvGiVisualStyle& out) const;
  // The visual style the view draws with; null without one.
  QvDbStub* visualStyle() const;
  // The view's visual style becomes the traits' visual style (the data given is not read).
  void applyVisualStyle(const QvGiVisualStyle* style);

  // Layers frozen in this view. Each call marks the view to be checked again; the update's
  // reconciliation turns a real change of the list into a redraw.
  void freezeLayer(QvDbStub* layer);
  void thawLayer(QvDbStub* layer);
  void clearFrozenLayers();
  const std::vector<QvDbStub*>& frozenLayers() const { return frozen_; }
  // The first step of each update: the frozen list against the one of the last reconciliation.
  // Layers frozen or thawed since invalidate the view, their layer nodes' records for it and
  // what its models recorded hanging on the frozen list; no change leaves the view to be
  // checked no more. The drawing's layer traits record starts afresh.
  virtual void syncFrozenLayers();

  // The box, in eye coordinates, of what the root drawables draw; false when they draw
  // nothing (or the view has no drawing context for drawables held by id).
  bool sceneExtents(QvGeBoundBlock3d& box) const;
  // The box of what the root drawables draw, layouts left out, measured by a pass of the
  // view's own drawing (every root drawn directly, nothing reaching the device, no clipping,
  // layers that are off included) into its extents accumulator: in eye coordinates, or as
  // the world box round it; false when they draw nothing of any size. The view is left as it
  // was found.
  bool viewExtents(QvGeBoundBlock3d& box) override;
  bool viewExtents(QvGeExtents3d& box) const;
  // Gathers the extents of the root drawables into the view's extents accumulator (made at the
  // first call), until the drawing is aborted: a
  // cached root through its node's update, its model's accumulator on the embranchment's second
  // output; any other drawn into the accumulator alone, or, when the view makes it a device
  // object, into that object (to the device only when toDevice), its area repainted.
  void collectRootExtents(bool toDevice);
  // The view's output end: the embranchment's first output.
  QvGiConveyorOutput& outputConnector() override { return embranchment_.output(); }
  // A model transform pushed or popped is carried to the model-to-eye stage as well.
  void pushModelTransform(const QvGeTransform3d& matrix) override;
  void pushModelTransformByNormal(const QvGeVector3d& normal) override;
  void popModelTransform() override;
  // Whether a device point lies in the view: inside an odd number of the clip region's
  // contours (a contour inside another is a hole), else within the rounded device rectangle,
  // its edges included.
  bool isPointInViewport(const QvGePoint2d& point) const;

  // World to eye: the target at the origin, the camera on +z, looking toward -z.
  QvGeTransform3d viewingMatrix() const;
  // Eye to the normalized square (the window's corners).
  QvGeTransform3d projectionMatrix() const;
  // The normalized square onto the view's device rectangle.
  QvGeTransform3d screenMatrix() const;
  QvGeTransform3d eyeToDeviceMatrix() const { return screenMatrix() * projectionMatrix(); }
  QvGeTransform3d worldToDeviceMatrix();
  // World to device after the model-to-view stage's current model transform (cached as the
  // world-to-device matrix is).
  QvGeTransform3d objectToDeviceMatrix();
  // The identity, but for a perspective view -1 / focal length at row 3, column 2.
  QvGeTransform3d perspectiveMatrix() const;
  // The depth of what the view's extents accumulator gathered, in eye coordinates: front its
  // largest z, back its smallest; false without an accumulator or with nothing gathered.
  bool depthRange(double& front, double& back) const;
  // A view whose device renders itself gives the depth limits its projection fits into; the
  // base view answers false (either place may be null).
  virtual bool deviceRendersItself(double* lower, double* upper) const;
  // The accumulator of what the view draws (not held); none until a drawing sets one, the
  // view's own from its first collectRootExtents.
  void setExtentsAccumulator(QvGiExtAccum* accumulator) { extAccum_ = accumulator; }
  // Eye point (x, y, z) to (x, y, z) / (1 - z / f); false (point unchanged) when the view is
  // parallel or the point is at or behind the camera.
  bool doPerspective(QvGePoint3d& point) const;
  // The drawing context's plot style mode, taken at the start of each vectorization.
  std::uint32_t plotStyleMode() const { return plotStyleMode_; }
  // The plot style of what is being drawn: in wireframe, with named plot styles the style of
  // the traits' plot style name, with colour-dependent ones that of the traits' colour index
  // (each filled by the drawing context only when it changed); otherwise, and for a colour
  // given other than by index, the default record.
  const QvGiPlotStyleRecord& currentPlotStyle();
  // The second record, which the drawing code fills as it needs.
  QvGiPlotStyleRecord& secondPlotStyle() { return secondPlotStyle_; }
  // Device units across one drawing unit in the view's plane (at the target for perspective).
  double deviceUnitsPerDrawingUnit() const;
  bool doInversePerspective(QvGePoint3d& point) const;

  // Where the view lies: its window on the normalized square, its device rectangle.
  // The window: nothing when both corners are the stored ones within 1e-100, else the
  // matrices and the culling volume follow and the view is invalidated.
  void setViewport(const QvGePoint2d& lowerLeft, const QvGePoint2d& upperRight);
  void setViewportWindow(const QvGePoint2d& lowerLeft, const QvGePoint2d& upperRight) { setViewport(lowerLeft, upperRight); }
  void viewportWindow(QvGePoint2d& lowerLeft, QvGePoint2d& upperRight) const;
  QvGsPixelRect viewportRectPixels() const { return qvGsPixelsOf(rect_); }
  void setViewportRect(const QvGsDeviceRect& rect);
  void setViewportRectPixels(const QvGsPixelRect& rect);
  const QvGsDeviceRect& viewportRect() const { return rect_; }
  // The device rectangle rounded to pixels (code 308 beyond the int32 range).
  QvGsPixelRect pixelRect() const;
  // The window's two device corners, each coordinate rounded half away from zero (code 308
  // beyond the int32 range).
  QvGsPixelRect roundedPixelRect() const;
  // The window's two corners on the device (through the screen matrix).
  void deviceCorners(QvGePoint2d& lower, QvGePoint2d& upper) const;
  // The whole pixels the device corners reach into, ordered per axis.
  QvGsPixelRect coveredPixelRect() const;
  // The device's invalid rectangles cut to the pixels the view covers, those outside it left
  // out, in the device's order.
  std::vector<QvGsPixelRect> invalidRectsInView() const;
  bool isOnDevice() const;

  // Validity: an invalid view tells its device the area it covers.
  void invalidate();
  void markInvalid() { setFlags(flags() | kNeedsRedrawing); }
  // Valid: neither to be redrawn nor checked again, on a device not to be redrawn whole, its
  // cached roots' models holding fresh data for it (a root drawn uncached keeps the view
  // invalid), and no rectangle of the device to repaint meeting it. A model found stale marks
  // the view to be checked again.
  bool isValid() const;
  bool isVisible() const { return (flags() & kHidden) == 0; }
  void hide();
  void show();

  // Root drawables: held by reference, or by id and opened through the drawing context at
  // each update. Adding invalidates the view.
  void addDrawable(const QvGiDrawable* drawable);
  void addDrawableId(QvDbStub* id);
  // A root drawable cached in model: drawn through its node, made at the first update. On a
  // device that sorts by render type a root joins after those that weigh no more than it (its
  // model's render type, else the device's default, through the device's weights). The
  // model is told that the view shows it.
  void addDrawable(const QvGiDrawable* drawable, QvGsModel* model);
  void addDrawableId(QvDbStub* id, QvGsModel* model);
  void eraseAllDrawables();
  // The last root that is drawable leaves the view: its model hears that it was erased and
  // that the view no longer shows it, and the area of its extents is repainted. False when no
  // root is drawable; code 20 for null (as for the additions).
  bool eraseDrawable(const QvGiDrawable* drawable);
  // Each model of the roots (once) drops what it cached for this view that depends on mask,
  // and forgets what it knew of the view.
  void invalidateModels(std::uint32_t mask);
  void invalidateCachedGeometry() { invalidateModels(0x3FFFF); }
  std::int32_t numRootDrawables() const { return std::int32_t(roots_.size()); }

  // The background painted behind the root drawables at every update, from its record (none:
  // nothing). Invalidates the view.
  void setBackground(QvGsBackground* background, const QvGsBackgroundRecord& record);
  QvGsBackground* background() const { return background_.get(); }

  // Draws every root drawable; one that fails is left out and counted, and the update goes on.
  // It is the geometry pass (the models told of the view, the culling volume set) and the
  // screen pass (area, background, roots, border) at once; the screen pass leaves the view
  // valid unless the drawing was aborted. A device updating in two passes runs the geometry
  // pass, which then also brings the caches up to date and gathers the roots' extents and
  // device objects, over all its views before the screen passes, which draw what it gathered.
  virtual void update();
  void updateGeometryPass();
  // The geometry pass; false when the view needed no more than the check of its frozen list.
  bool regenerationPass();
  void updateScreenPass();
  // Before the models are told of the view: the stale mark of each model's record of the view
  // and the changed marks of the root nodes (and a root container's children) are cleared.
  void settleModelChanges();
  // Whether every model of the roots holds a record of this view.
  bool modelsHaveViewData() const;
  // The view must be checked again at the next update (an aborted pass).
  static constexpr std::uint32_t kNeedsRecheck = 0x20000;
  void setNeedsRecheck(bool on) { setFlags(on ? flags() | kNeedsRecheck : flags() & ~kNeedsRecheck); }
  // Reports to receiver the drawables that the shape of points (device coordinates, taken by
  // mode as the selection process takes them) selects, with the path to each; the roots are
  // drawn afresh into the selection process instead of the device. A perspective view selects
  // nothing.
  void select(const QvGePoint2d* points, std::int32_t count, QvGiSelectionReceiver* receiver,
              std::int32_t mode);
  // The drawables left out by the last update, and the code of the first of them.
  std::int32_t failedDrawables() const { return failed_; }
  QvResultCode firstFailure() const { return firstFailure_; }

  // Infinite lines and rays are cut to the view's field in eye coordinates (and to its
  // clipping planes while they are on) before they go on as what is left of them.
  void drawXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void drawRay(const QvGePoint3d& base, const QvGePoint3d& through) override;

  void beginViewVectorization() override;
  // False with kNeverAborted set; while selecting, true once the drawable's description asks
  // to skip the rest of it or a receiver took a drawable (its answer's bit 0 stops the
  // selection); else the drawing context's answer.
  bool isDrawAborted() const override;
  // Each drawable's drawing begins here, before its world drawing.
  virtual void onDrawableBegin(const QvGiDrawable& drawable);
  // While selecting, the selection process hears when each sub-entity and drawable is complete.
  // While a cached root is drawn, its model's highlight branch of the drawable is current, and
  // the highlighting in force before the drawable is in force again after it.
  bool drawWorldThenViewport(const QvGiDrawable& drawable) override;
  void onSelectionMarkerChanging() override;
  // While a cached block is selected in, only those of its entities are drawn that its
  // spatial index finds under the pick shape (and those it cannot place).
  void drawDrawable(const QvGiDrawable* drawable) override;
  // Before each primitive: the highlighting of its sub-entity, while a cached root is drawn.
  void beforeGeometry() override;
  void endViewVectorization() override;

  // What is drawn now belongs to a highlighted drawable or sub-entity (what a device makes of
  // it is its own business).
  bool isHighlighted() const { return (flags() & kHighlightedDrawing) != 0; }
  void setHighlighted(bool on) { setFlags(on ? flags() | kHighlightedDrawing : flags() & ~kHighlightedDrawing); }
  // Draws the drawable of a highlighted node: whole (every primitive highlighted, in wireframe
  // whatever the render mode) or by its highlighted sub-entities.
  void drawHighlighted(const QvGiDrawable& drawable, bool whole);
  // The device objects of the graphics cache's recordings. A new device object keeps what the
  // view's output delivers while it is the target (in device coordinates, with the effective
  // traits of each primitive); null while nothing consumes the output, while selecting or
  // drawing highlighted. Beginning one makes it the output's target, ending it gives the
  // output back; playing one delivers its geometry to the output with the traits of each of
  // its runs, those on layers frozen in the view left out.
  virtual QvRxObjectPtr createDeviceObject();
  virtual void beginDeviceObject(QvRxObject* object);
  virtual void endDeviceObject(QvRxObject* object);
  virtual void playDeviceObject(const QvRxObject* object);
  // The material of what is being recorded changed (its node in the model's material cache);
  // a view that renders materials takes it, this one does not.
  virtual void onMaterialChange(QvDbStub*, QvGsMaterialNode*) {}
  // The layer set goes to the model recording the drawing as well.
  void setLayer(QvDbStub* layer) override;
  // A recording may stand for a drawing: not while selecting or drawing highlighted.
  bool mayReplay() const { return selecting_ == nullptr && !isHighlighted(); }
  // A drawing may be recorded into device objects: something consumes the output and the view
  // may replay.
  bool mayRecord();
  // Draws drawable as it is, leaving out geometry on layers that are off even while a cached
  // root (whose recordings keep it) is drawn.
  void drawLive(const QvGiDrawable& drawable);
  // The render type in force: the model's, or without one the device's default; a change is
  // handed to setRenderType, which the base view only stores.
  void selectRenderType(const QvGsModel* model);
  virtual void setRenderType(std::int32_t type) { renderType_ = type; }
  std::int32_t renderType() const { return renderType_; }
  // The model whose cached root is being drawn (null: none).
  QvGsBaseModel* currentCacheModel() const { return cacheModel_; }
  // Opens the layer of id for the drawing: while a cached root is drawn, the model's node of
  // the layer gives the traits record the drawing takes (currentDrawableRecord) and the answer
  // is the layer it holds (null without one); with no node, or no model current, the layer is
  // opened through the drawing context.
  const QvGiDrawable* openDrawableForDraw(QvDbStub* id, QvSmartPtr<QvGiDrawable>& holder);
  // The layer traits the drawing takes: the record of the current model's layer node for this
  // view while a cached root is drawn and one is set, else the vectorizer's own.
  const QvGiLayerTraitsData& currentDrawableRecord() const;
  const QvGiLayerTraitsData& layerTraitsData() const override { return currentDrawableRecord(); }
  // The vectorizer's own record is loaded, and the current model's node of the layer opened.
  QvDbStub* loadLayerTraits(QvDbStub* layer) override;
  // The view as the graphics-system view of what its conveyor draws.
  QvRxObject* gsView() const override;
  // The plane of the area about to be drawn (null: none), for the fill rule below.
  void setFillPlane(const QvGeVector3d* normal) override;
  bool fillPlane(QvGeVector3d& normal) const override;
  // A layer is visible unless it is frozen in this view.
  bool isLayerVisible(QvDbStub* layer) const override;
  // The base resolution, then the view's rules: the linetype rules below while recording into
  // a cache or in wireframe, else continuous, bypassing the view's path; a colour given by pen
  // number becomes the pen palette's true colour in wireframe (pen 0 and the shaded modes:
  // colour index 7).
  void resolveEffectiveTraits(const QvGiSubEntityTraitsData* parent,
                              QvGiSubEntityTraitsData& traits) override;
  // The linetype rules of the view: in wireframe an area always filled whose plane is given
  // is filled only when seen face on; a linetype scale that comes to nothing (the traits'
  // times the drawing's) draws continuous and bypasses the view's path; any other is scaled
  // by the view's linetype scale factor (the drawing's scale is the linetyper's to apply).
  void applyLinetypeTraits(const QvGiSubEntityTraitsData* parent, QvGiSubEntityTraitsData& traits);
  // Whether the primitive about to be drawn skips the view's model stage and linetyper: no
  // linetype is to be applied by the view, or the plot style in force gives a linetype of
  // its own.
  bool bypassesViewPath();
  // A fill asked for depends on the render mode (an awareness bit of the graphics cache).
  void setFillType(std::uint32_t fillType) override;
  // A drawable's traits start never filled in the wireframe modes (below 2), always filled in
  // the others.
  std::uint32_t defaultFillType() const override { return renderMode_ < 2 ? kQvGiFillNever : kQvGiFillAlways; }
  // The pen palette's red, green and blue of pen (0 to 255; black above).
  static QvRgb penColor(std::int32_t pen);
  // The largest distance a tessellation of kind may stray at point: half a pixel of the view.
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const override;
  double computeDeviation(std::uint32_t kind, const QvGePoint3d& point) const;
  // The fixed deviation of kind (0 to 4) the last vectorization of cached roots computed.
  double fixedDeviation(std::uint32_t kind) const { return deviations_[kind]; }
  // The deviation of each of the five kinds at the origin, as the view's stages are given it.
  QvGiDeviationTable deviationTable() const;

  // What the drawing in progress asked of the view (awareness bits of the graphics cache).
  std::uint32_t viewDependencies() const { return dependencies_; }
  void setViewDependencies(std::uint32_t bits) { dependencies_ = bits; }
  void noteViewDependency(std::uint32_t bits) const { dependencies_ |= bits; }
  // Client flags: a view of one viewport of a paper sheet, the view of the whole sheet.
  bool isViewportView() const { return (info_.words[3] & 0x1) != 0; }
  bool isSheetView() const { return (info_.words[3] & 0x2) != 0; }

  // The culling volume, set from the camera at each update: an ortho volume for a parallel
  // view, a frustum for a perspective one. Without one everything touches and lies inside.
  // A viewport's view of a sheet takes the sheet view's volume instead, carried over to its
  // own camera through the two views' places on the device.
  void updateCullingVolume();
  bool hasCullingVolume() const { return culling_.get() != nullptr; }
  // Whether the culling volume may be trusted to hold all the view shows: set with a volume
  // of the view's own, and for a viewport's volume carried over from the sheet when the
  // viewport lies on the sheet.
  bool isCullingExact() const { return (flags() & kCullingExact) != 0; }
  // Moves the culling volume (nothing without one).
  void transformCullingVolume(const QvGeTransform3d& m);
  bool cullingTouches(const QvGsCullingPrimitive& primitive) const;
  std::int32_t cullingClassify(const QvGsCullingPrimitive& primitive) const;
  // The shape a spatial index over world boxes is asked with for what the view may show of
  // extents: with count pixel points (x, y pairs), the box round them one pixel wider on each
  // side, else the view's field, each as deep as the extents reach within the clipping
  // planes; everything for invalid extents or a perspective view, nothing when the clipping
  // planes or the extents leave no depth. The view's own culling box answers, so it holds
  // until the next call.
  const QvSiShape& queryShape(const QvGeExtents3d& extents, std::int32_t count = 0,
                              const std::int32_t* points = nullptr);
  // The device area of a box in world coordinates is repainted at the next update.
  void invalidateExtents(const QvGeExtents3d& box);
  // The device area of the drawable at the end of path is repainted at the next update, when
  // the path starts at one of the view's roots (matched by id, else by drawable, from the last
  // root) and the drawable's cache node knows its extents; nothing while the view is invalid.
  void invalidateDrawablePath(const QvGiPathNode& path);
  // What the view's extents accumulator gathered, taken through the model-to-view stage's
  // eye-to-output transform; false without an accumulator, with nothing gathered or for a box
  // of no size.
  bool takeAccumulatedExtents(QvGeBoundBlock3d& box) const;
  // The lights that are on, in world coordinates, which a container's display hands a view
  // rendering in a mode above 2; a derived view that shades uses them, this one does not.
  virtual void addPointLight(const QvGiPointLightTraitsData&) {}
  virtual void addSpotLight(const QvGiSpotLightTraitsData&) {}
  virtual void addDistantLight(const QvGiDistantLightTraitsData&) {}

 protected:
  // The hooks of the update: the view's area is prepared before the drawables are drawn.
  virtual void prepareViewArea() {}
  // The first part of the display step, before the background and the drawables.
  virtual void displayViewportProperties() {}
  // Draws the roots in order: a cached one through its node (brought up to date first when
  // updateCaches), any other directly or by playing the device object made for it.
  virtual void drawRoots(bool updateCaches = true);
  virtual void drawViewportBorder();
  // The stage that lays linetypes on what the view draws; a derived view puts it where its
  // geometry should be dashed.
  QvGiLinetyperImpl& linetyper() { return linetyper_; }

 private:
  // The view's viewport interface: answers from the view, reference counting the view's.
  class ViewportPart : public QvGiViewport {
   public:
    explicit ViewportPart(const QvGsBaseVectorizeView& view) : view_(view) {}
    void addReference() override;
    void releaseReference() override;
    long referenceCount() const override;
    QvGeTransform3d modelToEyeTransform() const override;
    QvGeTransform3d eyeToModelTransform() const override;
    QvGeTransform3d worldToEyeTransform() const override;
    QvGeTransform3d eyeToWorldTransform() const override;
    bool isPerspective() const override;
    bool doPerspective(QvGePoint3d& point) const override;
    bool doInversePerspective(QvGePoint3d& point) const override;
    QvGeVector2d pixelDensity(const QvGePoint3d& point) const override;
    std::int32_t viewportNumber() const override;
    std::int32_t clientWindowId() const override;
    double linetypeScaleFactor() const override;
    double twoPixelLength() const override;
    bool isLayerVisible(QvDbStub* layer) const override;
    QvGePoint3d cameraLocation() const override;
    QvGePoint3d cameraTarget() const override;
    QvGeVector3d cameraUpVector() const override;
    QvGeVector3d eyeVector() const override;
    void fieldCorners(QvGePoint2d& lowerLeft, QvGePoint2d& upperRight) const override;
    bool clipPlanes(bool& frontOn, bool& backOn, double& front, double& back) const override;

   private:
    const QvGsBaseVectorizeView& view_;
  };

  struct Root {
    QvRxObjectPtr holder;
    const QvGiDrawable* drawable = nullptr;
    QvDbStub* id = nullptr;
    QvRxObjectPtr model;  // a QvGsModel, or none
    // The drawable's last known extents in world coordinates (invalid until known), and the
    // device object collectRootExtents made for it (played once by the next drawing).
    QvGeExtents3d extents;
    QvRxObjectPtr deviceObject;
  };
  // The root's drawable: the one given, else its id opened through the drawing context (held
  // by holder); null when it does not open.
  const QvGiDrawable* openRecordDrawable(const Root& root, QvSmartPtr<QvGiDrawable>& holder) const;
  std::int32_t rootWeight(const Root& root) const;
  void addRoot(Root root);
  // The root's node in its model (made when missing); null without a model, or when the
  // drawable is cached in another model or does not open.
  QvGsNode* rootNode(const Root& root, QvSmartPtr<QvGiDrawable>& holder);
  // Each model of the roots once: told the view's properties, and of a changed frozen list.
  void attachModels();
  // The models of the roots forget this view.
  void leaveModels();
  void dropMatrixCaches() { worldToDeviceValid_ = objectToDeviceValid_ = false; }
  // The five fixed deviations: each the largest power of two not above the one computed at the
  // world origin (parallel) or at the target (perspective).
  void computeFixedDeviations();
  // The depth limits of a device that renders itself: the drawables' depth range widened by
  // one, kept within the clipping planes (and the focal length), fitted into lower..upper.
  void fitDepth(double& zMin, double& zMax, double lower, double upper) const;
  std::int32_t numCachedRoots() const;
  void refreshCamera();
  // The viewport's culling volume carried over from its device's sheet view; false (nothing
  // changed) when the view is no viewport of a sheet, is perspective or the sheet has none.
  bool takeSheetCulling();
  void turnCamera(double aboutX, double aboutUp, bool pan);
  void effectiveField(double& width, double& height) const;
  void drawRoot(const Root& root, bool updateCaches);
  void drawInfinite(const QvGePoint3d& first, const QvGePoint3d& second, bool ray);
  // The extents pass of viewExtents (layouts left out when skipLayouts), in eye coordinates.
  bool measureRoots(QvGeBoundBlock3d& eye, bool skipLayouts);
  // The model-to-eye stage takes the model-to-view stage's matrix (framed as that stage's).
  void refreshModelToEye();
  // The device's pixels per unit of the eye field along x and y.
  void pixelDensity(double& x, double& y) const;
  // The viewport properties' answer for kind, or none.
  QvSmartPtr<QvGsProperties> propertiesOfKind(std::int32_t kind) const;

  QvSmartPtr<QvGsBackground> background_;
  QvGsBackgroundRecord backgroundRecord_;

 protected:
  std::int32_t renderMode_ = 0;

 private:
  QvGeTransform3d worldToDevice_;
  bool worldToDeviceValid_ = false;
  QvGeTransform3d objectToDevice_;
  bool objectToDeviceValid_ = false;
  QvGiExtAccum* extAccum_ = nullptr;
  std::uint32_t plotStyleMode_ = 0;
  std::int32_t plotStyleColorIndex_ = -1;
  QvDbStub* plotStyleNameId_ = nullptr;
  QvGiPlotStyleRecord plotStyle_;
  QvGiPlotStyleRecord secondPlotStyle_;
  std::vector<Root> roots_;
  double deviations_[5] = {0, 0, 0, 0, 0};
  QvGePoint3d position_{0, 0, -1};
  QvGePoint3d target_{0, 0, 0};
  QvGeVector3d up_{0, 1, 0};
  QvGeVector3d xAxis_{1, 0, 0};
  QvGeVector3d eye_{0, 0, 1};
  double lens_ = 50.0;
  double width_ = 0.0, height_ = 0.0;
  QvGsDeviceRect rect_{0, 0, 1, 1};
  double frontClip_ = 1.0, backClip_ = 0.0;
  std::vector<QvDbStub*> frozen_;
  double lineweightScale_ = 1.0;
  std::vector<std::uint8_t> lineweightTable_;
  QvGePoint2d windowLow_{0, 0}, windowHigh_{1, 1};
  std::int32_t failed_ = 0;
  QvResultCode firstFailure_ = 0;
  QvGeVector3d fillPlane_{0, 0, 1};
  std::vector<std::int32_t> clipCounts_;
  std::vector<QvGePoint2d> clipPoints_;
  std::uint32_t borderColor_ = 0;
  std::int32_t borderWidth_ = 0;
  // The view's own conveyor: primitives in model coordinates enter at the model entry and pass
  // the model-to-eye stage and the linetyper into the vectorizer's eye input; infinite lines
  // and rays enter the eye feed and pass the clipper and the linetyper. The vectorizer's output
  // ends in the embranchment, whose first output the device consumes and whose second takes
  // extents accumulators while collectRootExtents runs.
  QvGiConveyorConnector modelEntry_;
  QvGiXform modelToEye_;
  QvGiLinetyperImpl linetyper_;
  QvGiConveyorEmbranchmentImpl embranchment_;
  QvSmartPtr<QvGsExtAccum> viewAccum_;  // the view's own, made at the first collectRootExtents
  bool collectedForScreen_ = false;      // the geometry pass gathered what the screen pass draws
  QvGeTransform3d eyeFrame_;             // the model-to-eye stage's output frame, while framed
  bool eyeFramed_ = false;
  // The clipper of infinite lines and rays (made at the first), fed through the eye feed.
  QvSmartPtr<QvGiOrthoClipper> eyeClipper_;
  QvGiConveyorConnector eyeFeed_;
  QvDbStub* viewportObject_ = nullptr;
  QvRxObjectPtr viewportProperties_;  // a QvGsViewportProperties once refreshed
  mutable std::uint32_t dependencies_ = 0;
  QvSmartPtr<QvGsCullingVolume> culling_;
  QvSi::BBox cullingBox_;
  std::vector<QvDbStub*> frozenAtLastUpdate_;
  QvGeTransform3d deviceMatrixAtLastUpdate_;
  std::int32_t renderModeAtLastUpdate_ = 0;
  std::int32_t renderType_ = 0;
  bool deviceMatrixKept_ = false;
  QvGiSelectProc* selecting_ = nullptr;  // the selection in progress
  class Keeping;
  // The traits in force start a run of the device object being recorded into.
  void keepTraits();
  Keeping* keeping_ = nullptr;                       // the device object being recorded into
  QvGiConveyorGeometry* keptDestination_ = nullptr;  // the output's target before it
  QvGsBaseModel* cacheModel_ = nullptr;
  QvGsLayerNode* layerNode_ = nullptr;  // whose record the drawing takes (of cacheModel_)
  struct PickedChildren;
  const PickedChildren* picked_ = nullptr;  // of the cached block being selected in
  std::int32_t pickDepth_ = 0;              // nesting below that block's drawing
  double linetypeScaleFactor_ = 1.0;
  double alternateLinetypeScaleFactor_ = 1.0;
  ViewportPart viewport_{*this};
};

// Whether a ray from point toward +x crosses an odd number of the contour's edges (the closing
// edge from the last point to the first included): whether the point lies inside it.
bool qvRayCrossingsOdd(const QvGePoint2d& point, const QvGePoint2d* contour, std::int32_t count);

// A box taken into eye coordinates: its minimum corner through toEye, grown by each of its
// edges that has a length, each through toEye.
QvGeExtents3d qvGsEyeExtentsOf(const QvGeExtents3d& box, const QvGeTransform3d& toEye);
