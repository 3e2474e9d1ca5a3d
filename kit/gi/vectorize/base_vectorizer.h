// The base vectorizer: the one object a drawable draws into. It is the world and viewport draw,
// their geometry and the sub-entity traits at once; it keeps the traits a drawable sets,
// resolves them into effective traits (by layer through the layer traits taker, by block from
// the enclosing drawable), drops what is hidden, numbers selection markers, keeps the chain of
// nested drawables, and passes every visible primitive into the head of a conveyor: world
// primitives through the model-to-view processor (model transforms, clip boundaries), device
// primitives through a transform stage past it. Both meet in the output connector, where a
// user attaches its sink. Users derive from it; it counts no references.
#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_map>

#include "kit/gi/conveyor/model_to_view.h"
#include "kit/gi/drawable.h"
#include "kit/gi/text_style.h"
#include "kit/gi/vectorize/conveyor_context.h"
#include "kit/gi/vectorize/layer_traits_taker.h"
#include "kit/gi/vectorize/material_traits_taker.h"
#include "kit/gi/world_draw_impl.h"

// Bits of a drawable description's selection flags.
inline constexpr std::uint32_t kQvGiSelectionDone = 0x01;       // reported, or skip the rest
inline constexpr std::uint32_t kQvGiSelectionOutside = 0x02;    // a part left an enclosing shape
inline constexpr std::uint32_t kQvGiSelectionMarkerOut = 0x04;  // the same, since the last marker
inline constexpr std::uint32_t kQvGiSelectionTested = 0x08;     // some primitive was tested
inline constexpr std::uint32_t kQvGiSelectionMarkerTested = 0x10;  // the same, since the last marker
inline constexpr std::uint32_t kQvGiSelectionSelected = 0x20;   // the receiver took it

// The drawable being drawn, with the description of the one around it.
struct QvGiDrawableDesc : QvGiPathNode {
  const QvGiDrawableDesc* parentDesc = nullptr;
  QvDbStub* id = nullptr;
  const QvGiDrawable* object = nullptr;
  std::uint32_t drawFlags = 0;
  std::int32_t marker = -1;
  // What selection stages note while the drawable is drawn (kQvGiSelection... bits).
  mutable std::uint32_t selectionFlags = 0;

  const QvGiPathNode* parent() const override { return parentDesc; }
  QvDbStub* drawableId() const override { return id; }
  const QvGiDrawable* drawable() const override { return object; }
  std::int32_t selectionMarker() const override { return marker; }
};

class QvGiBaseVectorizer : public QvGiWorldDrawImpl,
                           public QvGiViewportDraw,
                           public QvGiViewportGeometry,
                           public QvGiConveyorContext,
                           public QvGiDeviation {
 public:
  // Vectorizer flags.
  static constexpr std::uint32_t kWorldOnly = 0x1;
  static constexpr std::uint32_t kDrawInvisible = 0x2;  // also outlines every clip boundary
  static constexpr std::uint32_t kDrawOffLayers = 0x4;
  static constexpr std::uint32_t kDrawFrozenLayers = 0x8;
  static constexpr std::uint32_t kInsideDimension = 0x10;
  static constexpr std::uint32_t kOffLayerNarrow = 0x20;
  static constexpr std::uint32_t kAttributeSection = 0x40;

  QvGiBaseVectorizer();
  ~QvGiBaseVectorizer() override;

  // The world draw, the viewport draw, the world geometry, the viewport geometry, the traits.
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  QvRxClass* runtimeClass() const override { return QvRxObject::staticClass(); }
  void addReference() override {}
  void releaseReference() override {}
  long referenceCount() const override { return 1; }

  std::uint32_t flags() const { return flags_; }
  void setFlags(std::uint32_t flags) { flags_ = flags; }
  std::int32_t selectionMarker() const { return marker_; }
  bool inAttributeSection() const { return (flags_ & kAttributeSection) != 0; }
  void setEyeToOutputTransform(const QvGeTransform3d& matrix);
  const QvGeTransform3d& eyeToOutputTransform() const { return modelToView_.eyeToOutput(); }
  QvGiModelToViewProc& modelToViewProc() { return modelToView_; }

  // Where the user attaches its sink.
  virtual QvGiConveyorOutput& outputConnector() { return output_; }
  // Loads a layer into the taker; the id of the layer that opened, or null.
  virtual QvDbStub* loadLayerTraits(QvDbStub* layer);
  virtual const QvGiLayerTraitsData& layerTraitsData() const { return layerTaker_.data(); }
  // The traits of the material of the resolved traits (resolving first when they changed).
  const QvGiMaterialTraitsData& effectiveMaterialTraits();
  virtual bool isLayerVisible(QvDbStub*) const { return true; }
  void invalidateEffectiveTraits() { dirty_ = true; }
  // The effective traits become traits until they are next marked out of date (geometry drawn
  // again as it was recorded).
  void setResolvedTraits(const QvGiSubEntityTraitsData& traits) {
    resolved_ = traits;
    dirty_ = false;
  }
  // Resolves traits in place against the enclosing drawable's resolved traits (null at top
  // level) and the layer in force.
  virtual void resolveEffectiveTraits(const QvGiSubEntityTraitsData* parent,
                                      QvGiSubEntityTraitsData& traits);
  virtual void onSelectionMarkerChanging() {}
  virtual void beginViewVectorization();
  // Ends a view's vectorization; drawables left out since its beginning for lying in more than
  // kMaxNesting blocks are told in one warning to the system services: "N drawables nested
  // deeper than 32 levels left out", and the block references and entities in them left out
  // past the bound of those: "N entities of block references left out: the view's block
  // references draw more than 1000000 entities".
  virtual void endViewVectorization();
  // Blocks (drawables whose content takes by-block values from them) a drawable may lie in and
  // still be drawn; the toolkit's renderer stops at the same depth.
  static constexpr std::int32_t kMaxNesting = 32;
  // Drawables left out since the view's vectorization began for lying deeper than kMaxNesting.
  std::int64_t nestedLeftOut() const { return nestedLeftOut_; }
  // Nested block references (drawables passing by-block values on, inside another drawable)
  // and drawables inside block references that one view's vectorization draws at most, each
  // counting one, as the toolkit's renderer bounds the cells of references and the entities
  // they draw: blocks that double at every level, or a multiple insert of millions of cells,
  // would otherwise keep a view busy for days.
  static constexpr std::int64_t kMaxBlockReferences = 1000000;
  // The bound in force from the next vectorization on (defaultBlockReferenceBound() until set).
  void setBlockReferenceBound(std::int64_t bound) { referenceBound_ = bound; }
  // The bound vectorizers made from now on start with: kMaxBlockReferences until set. A
  // harness that draws arbitrary bytes by the thousand sets a smaller one, so that no input
  // keeps one draw busy for more than a few seconds.
  static void setDefaultBlockReferenceBound(std::int64_t bound) { defaultReferenceBound_.store(bound); }
  static std::int64_t defaultBlockReferenceBound() { return defaultReferenceBound_.load(); }
  // Nested block references and drawables inside block references left out since the view's
  // vectorization began for the bound.
  std::int64_t referencesLeftOut() const { return referencesLeftOut_; }
  // Puts the traits back to their defaults and has the drawable set its own; its draw flags.
  virtual std::uint32_t resetEntityTraits(const QvGiDrawable& drawable);
  // The fill type the traits are put back to (never filled here).
  virtual std::uint32_t defaultFillType() const { return kQvGiFillNever; }
  // World drawing, then viewport drawing when the world drawing is not complete and the
  // vectorizer is not world-only; the world drawing's answer.
  virtual bool drawWorldThenViewport(const QvGiDrawable& drawable);
  // Draws a top-level drawable: its traits reset and set, then drawWorldThenViewport.
  void draw(const QvGiDrawable& drawable);

  // Common draw.
  std::uint32_t regenerationKind() const override { return kQvGiRegenStandard; }
  bool isDrawAborted() const override { return context()->isDrawAborted(); }
  QvGiSubEntityTraits& subEntityTraits() override { return *this; }
  QvGiGeometry& primitiveSink() override { return QvGiWorldDrawImpl::primitiveSink(); }
  std::int32_t isolinesCount() const override { return QvGiWorldDrawImpl::isolinesCount(); }
  QvGiContext* context() const override { return QvGiWorldDrawImpl::context(); }
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const override;
  // Viewport draw: there is no viewport here (code 4).
  QvGiViewport& viewport() const override;
  QvGiViewportGeometry& viewportGeometry() override { return *this; }

  // Traits: a change sets the dirty flag.
  void setColorIndex(std::uint16_t index) override;
  void setTrueColor(const std::uint32_t& color) override;
  void setLayer(QvDbStub* layer) override;
  void setLinetype(QvDbStub* linetype) override;
  void setSelectionMarker(std::int32_t marker) override;
  void setFillType(std::uint32_t fillType) override;
  void setLineweight(std::int32_t lineweight) override;
  void setLinetypeScale(double scale) override;
  void setThickness(double thickness) override;
  void setPlotStyleName(std::uint32_t kind, QvDbStub* id) override;
  void setMaterial(QvDbStub* material) override;
  void setMapper(const QvGiMappingSettings* mapper) override;
  void setVisualStyle(QvDbStub* style) override;
  void setTransparency(const std::uint32_t& value) override;
  void setAuxFlags27(std::uint32_t value) override;
  void setAuxSwitch28(bool value) override;
  void setAuxMode29(std::uint32_t value) override;
  void setAuxSwitch30(bool value) override;

  // Geometry.
  QvGeTransform3d modelToWorldTransform() const override;
  QvGeTransform3d worldToModelTransform() const override;
  void pushModelTransform(const QvGeTransform3d& matrix) override;
  void pushModelTransformByNormal(const QvGeVector3d& normal) override;
  void popModelTransform() override;
  void drawCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                         const QvGePoint3d& third) override;
  void drawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) override;
  void drawArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                      std::int32_t arcKind) override;
  void drawArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
               const QvGeVector3d& startVector, double sweep, std::int32_t arcKind) override;
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                    std::int32_t baseMarker) override;
  void drawPolygon(std::int32_t count, const QvGePoint3d* points) override;
  void drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment,
                 std::uint32_t segmentCount) override;
  void drawMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                const QvGiVertexAttributes* vertexData) override;
  void drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                 std::int32_t faceListLength, const std::int32_t* faceList,
                 const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                 const QvGiVertexAttributes* vertexData) override;
  void drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal,
                      const QvGeVector3d& direction, const char16_t* characters,
                      std::int32_t count, bool raw, const QvGiTextStyle& style) override;
  void drawText(const QvGePoint3d& position, const QvGeVector3d& normal,
                const QvGeVector3d& direction, double height, double widthFactor,
                double obliquingAngle, const QvString& text) override;
  void drawXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void drawRay(const QvGePoint3d& base, const QvGePoint3d& through) override;
  void drawNurbs(const QvGeNurbCurve3d& curve) override;
  void drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                    std::int32_t arcKind) override;
  void drawDrawable(const QvGiDrawable* drawable) override;
  void pushClipBoundary(const QvGiClipBoundary& boundary) override;
  void popClipBoundary() override;
  void drawWorldLine(const QvGePoint3d& first, const QvGePoint3d& second) override;
  const QvGiPathNode* syncSelectionMarker() override;
  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override {}
  void startAttributeSection() override;
  void drawPolylineEye(std::int32_t count, const QvGePoint3d* points) override;
  void drawPolygonEye(std::int32_t count, const QvGePoint3d* points) override;
  void drawPolylineDc(std::int32_t count, const QvGePoint3d* points) override;
  void drawPolygonDc(std::int32_t count, const QvGePoint3d* points) override;
  void drawRasterImageDc(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                         const QvGiRasterImage* image, const QvGePoint2d* boundary,
                         std::uint32_t boundaryCount, bool transparency, double brightness,
                         double contrast, double fade) override;
  void drawMetafileDc(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                      const QvRxObject* metafile, bool deviceAligned,
                      bool clippingAllowed) override;

  // Conveyor context.
  QvGiContext* giContext() const override { return context(); }
  const QvGiSubEntityTraitsData& resolvedTraits() override;
  const QvGiDrawableDesc* currentDrawableDesc() const override { return current_; }
  const QvGiDrawable* currentDrawable() const override;
  bool conveyorDrawAborted() const override { return isDrawAborted(); }
  const QvGiPathNode* currentDrawableDescMarked() override { return syncSelectionMarker(); }
  const QvGiDeviation& drawDeviation() const override { return *this; }
  const QvGiDeviation& modelDeviation() const override;
  const QvGiDeviation& eyeDeviation() const override;

 protected:
  // The primitive gate: false when the resolved traits hide the geometry or drawing is
  // aborted; otherwise tells beforeGeometry and answers true.
  bool admits();
  // The extrusion of the resolved thickness along normal (null without thickness).
  const QvGeVector3d* extrusionAlong(const QvGeVector3d& normal);
  QvGiConveyorGeometry& modelSink() { return modelRoute_ != nullptr ? *modelRoute_ : *model_.sink(); }
  // Where the primitives about to be drawn in model coordinates go instead of the model-to-view
  // stage's model input (null: there); a derived vectorizer sets it before each primitive.
  void setModelRoute(QvGiConveyorGeometry* route) { modelRoute_ = route; }
  // Where primitives already in eye coordinates enter the model-to-view stage.
  QvGiConveyorGeometry& eyeSink() { return *eye_.sink(); }
  // The connector feeding the model-to-view stage's eye input; stages of a derived vectorizer
  // attach to it.
  QvGiConveyorConnector& eyeConnector() { return eye_; }
  bool isDrawableVisible(std::uint32_t drawFlags);

 private:
  // Stores value into field and marks the traits dirty when it differs.
  template <class T>
  void change(T& field, const T& value);
  void loadLayerOf(QvGiSubEntityTraitsData& traits);
  // The by-block and by-layer linetypes stand for the parent's and the layer's.
  void resolveLinetype(const QvGiSubEntityTraitsData* parent, QvGiSubEntityTraitsData& traits);
  // A material taken from the enclosing drawable or the layer becomes the effective one.
  void takeMaterial(QvGiSubEntityTraitsData& traits, QvDbStub* material);
  void setMaterialCacheModes(std::uint32_t mode);
  // The nested drawable's traits and drawing, under the draw flags of the one around it.
  void drawNested(const QvGiDrawable& drawable, QvGiDrawableDesc& desc, std::uint32_t parentFlags);
  void drawClipOutline(const QvGiClipBoundary& boundary);
  void sendText(const QvGePoint3d& position, const QvGeVector3d& normal,
                const QvGeVector3d& direction, const QvGeVector3d& up,
                const char16_t* characters, std::int32_t count, bool raw);

  QvGiSubEntityTraitsData resolved_;
  QvDbStub* requestedLayer_ = nullptr;
  // The by-block or by-layer answer of each linetype asked about.
  std::unordered_map<QvDbStub*, std::uint32_t> linetypeKinds_;
  QvDbStub* loadedLayer_ = nullptr;
  bool layerRequested_ = false;
  QvGiLayerTraitsTaker layerTaker_{*this};
  // The material the drawable set, and the material in force after resolution.
  QvGiTraitsCache entityMaterial_;
  QvGiTraitsCache effectiveMaterialCache_;
  QvDbStub* effectiveMaterial_ = nullptr;
  std::int32_t marker_ = -1;
  std::int32_t previousMarker_ = -1;
  bool dirty_ = true;
  QvGiTextStyle textStyle_;
  QvGeVector3d extrusion_;
  QvGiConveyorEntryPoint entry_;
  QvGiXform deviceTransform_;
  QvGiConveyorConnector eye_, model_, output_;
  QvGiConveyorGeometry* modelRoute_ = nullptr;
  QvGiModelToViewProc modelToView_;
  QvGiDrawableDesc* current_ = nullptr;
  std::int32_t nesting_ = 0;  // blocks around the drawable being drawn
  std::int64_t nestedLeftOut_ = 0;
  std::int64_t referencesDrawn_ = 0;  // nested block references since the view began
  std::int64_t referencesLeftOut_ = 0;
  std::int64_t referenceBound_ = defaultReferenceBound_.load();
  static inline std::atomic<std::int64_t> defaultReferenceBound_{kMaxBlockReferences};
  // Counts a drawable about to draw with its flags set when it is a block reference or lies in
  // one (parentFlags, those of the drawable around it, pass by-block values on); false
  // (counted as left out) for one past the bound.
  bool takeBlockReference(std::uint32_t parentFlags);
  std::uint32_t drawFlags_ = 0;
  std::uint32_t flags_ = kWorldOnly;
  const QvGiSubEntityTraitsData* parentTraits_ = nullptr;
};
