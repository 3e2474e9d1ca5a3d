/*
 * Draws drawables by collecting their traits, resolving by-layer and by-block values and sending
 * the geometry through the transforms to the output. A drawable fills the raw traits through the
 * setters, which mark them dirty; the first primitive or visibility test that follows resolves
 * them into a separate copy. Each primitive then passes admits(), beforeGeometry() and a sink, in
 * that order. Nested drawables come in through drawDrawable, which saves the state around them and
 * puts it back when the scope ends. Layer, linetype and material data are cached for one view, so
 * beginViewVectorization must run before a view is drawn and endViewVectorization after it.
 */
#include "kit/gi/vectorize/base_vectorizer.h"

#include "kit/gi/linetype_traits.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "kit/rx/color_word.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/system_services.h"

namespace {

// Restores a value when the scope ends, also when drawing ends by an exception.
template <class T>
class Restore {
 public:
  // Place must outlive this object, because the destructor writes the saved copy back through the
  // reference.
  explicit Restore(T& place) : place_(place), saved_(place) {}
  ~Restore() { place_ = saved_; }
  const T& saved() const { return saved_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& place_;
  T saved_;
};

bool hasPoints(std::int32_t count, const QvGePoint3d* points) {
  return count > 0 && points != nullptr;
}

}  // namespace

QvGiBaseVectorizer::QvGiBaseVectorizer() {
  // Model and eye geometry enter the same conveyor at different inputs, so eye geometry passes by
  // the model transforms.
  modelToView_.modelInput().attachSource(model_);
  modelToView_.eyeInput().attachSource(eye_);
  modelToView_.setDrawContext(this);
  // Geometry put into entry_ goes through the device transform alone. Both paths end in output_,
  // which therefore needs both as sources.
  deviceTransform_.input().attachSource(entry_);
  output_.attachSource(modelToView_.output());
  output_.attachSource(deviceTransform_.output());
}

QvGiBaseVectorizer::~QvGiBaseVectorizer() = default;

QvRxObject* QvGiBaseVectorizer::queryProtocol(const QvRxClass* cls) const {
  // Each base answers for its own protocols, and the first answer wins. The order of the bases
  // matters when two of them know the same class.
  if (QvRxObject* answer = QvGiWorldDraw::queryProtocol(cls)) return answer;
  if (QvRxObject* answer = QvGiViewportDraw::queryProtocol(cls)) return answer;
  if (QvRxObject* answer = QvGiWorldGeometry::queryProtocol(cls)) return answer;
  if (QvRxObject* answer = QvGiViewportGeometry::queryProtocol(cls)) return answer;
  return QvGiSubEntityTraitsRecord::queryProtocol(cls);
}

void QvGiBaseVectorizer::setEyeToOutputTransform(const QvGeTransform3d& matrix) {
  // The matrix is held in two places, and both must change together, or geometry from entry_ would
  // no longer line up with geometry from the model.
  deviceTransform_.setMatrix(matrix);
  modelToView_.setEyeToOutput(matrix);
}

double QvGiBaseVectorizer::deviation(std::uint32_t, const QvGePoint3d&) const { return 0.0; }

// No viewport exists at this level, so asking for one throws.
QvGiViewport& QvGiBaseVectorizer::viewport() const { throw QvError(eQvNotApplicable); }

const QvGiDrawable* QvGiBaseVectorizer::currentDrawable() const {
  // Only drawDrawable sets the current drawable, so this is null while draw() runs a top-level
  // one.
  return current_ != nullptr ? current_->object : nullptr;
}

const QvGiDeviation& QvGiBaseVectorizer::modelDeviation() const {
  return modelToView_.modelDeviation();
}

const QvGiDeviation& QvGiBaseVectorizer::eyeDeviation() const {
  return modelToView_.eyeDeviation();
}

// ---- Views and top-level drawables -------------------------------------------------------

void QvGiBaseVectorizer::beginViewVectorization() {
  requestedLayer_ = loadedLayer_ = nullptr;
  // Tells "nothing asked yet" from a request for the null layer, which a null requestedLayer_
  // alone could not do.
  layerRequested_ = false;
  layerTaker_.reset();
  // The kinds are remembered for one view only, so a linetype edited between views is read again.
  linetypeKinds_.clear();
  current_ = nullptr;
  parentTraits_ = nullptr;
  // From here on both caches keep by-block and by-layer materials, until the end of the view
  // switches them off.
  setMaterialCacheModes(QvGiTraitsCache::kKeepByBlockOrByLayer);
  effectiveMaterial_ = nullptr;
  dirty_ = true;
  nesting_ = 0;
  nestedLeftOut_ = 0;
  referencesDrawn_ = 0;
  referencesLeftOut_ = 0;
}

void QvGiBaseVectorizer::endViewVectorization() {
  setMaterialCacheModes(QvGiTraitsCache::kOff);
  entityMaterial_.clear();
  effectiveMaterialCache_.clear();
  current_ = nullptr;
  parentTraits_ = nullptr;
  // The warnings need something left out, a running kit and system services; without them the view
  // ends silently.
  if ((nestedLeftOut_ == 0 && referencesLeftOut_ == 0) || !qvIsKitRunning()) return;
  QvRxSystemServices* services = qvSystemServices();
  if (services == nullptr) return;
  // The counters are 64 bits wide and the message takes 32, so a larger count is reported as
  // INT32_MAX.
  if (nestedLeftOut_ > 0)
    services->reportWarning(services->formatMessage(eQvNestedDrawablesLeftOutText,
                                                     std::int32_t(std::min<std::int64_t>(nestedLeftOut_, INT32_MAX)),
                                                     kMaxNesting));
  if (referencesLeftOut_ > 0)
    services->reportWarning(services->formatMessage(
        eQvBlockReferencesLeftOutText, std::int32_t(std::min<std::int64_t>(referencesLeftOut_, INT32_MAX)),
        std::int32_t(std::min<std::int64_t>(referenceBound_, INT32_MAX))));
}

bool QvGiBaseVectorizer::takeBlockReference(std::uint32_t parentFlags) {
  // A drawable counts when it passes by-block values itself or is drawn directly inside one that
  // does. drawFlags_ must already hold the new drawable's flags, so the call comes after
  // resetEntityTraits.
  const bool counted = ((drawFlags_ | parentFlags) & kQvGiDrawPassesByBlock) != 0;
  // The counter moves only for counted drawables, because the first test short-circuits. With a
  // bound of 2 the first two are taken, and the third returns false and raises referencesLeftOut_
  // to 1.
  if (!counted || ++referencesDrawn_ <= referenceBound_) return true;
  ++referencesLeftOut_;
  return false;
}

void QvGiBaseVectorizer::setMaterialCacheModes(std::uint32_t mode) {
  entityMaterial_.setMode(mode);
  effectiveMaterialCache_.setMode(mode);
}

std::uint32_t QvGiBaseVectorizer::resetEntityTraits(const QvGiDrawable& drawable) {
  // Starting from defaults keeps the previous drawable's colour, layer and other traits from
  // reaching this one. The drawable then sets its own through the setters and returns its draw
  // flags.
  traitsData() = QvGiSubEntityTraitsData();
  traitsData().fillType = defaultFillType();
  // The direct assignment above bypasses change(), so the resolved copy has to be marked stale by
  // hand.
  dirty_ = true;
  return QvGiDrawable::dispatchSetDrawTraits(drawable, &static_cast<QvGiSubEntityTraits&>(*this));
}

// The viewport pass runs only when the world pass returned false and the world-only flag is off.
// The result is that of the world pass alone.
bool QvGiBaseVectorizer::drawWorldThenViewport(const QvGiDrawable& drawable) {
  const bool complete = QvGiDrawable::dispatchDrawWorld(drawable, this);
  if (!complete && (flags_ & kWorldOnly) == 0) QvGiDrawable::dispatchDrawViewport(drawable, this);
  return complete;
}

void QvGiBaseVectorizer::draw(const QvGiDrawable& drawable) {
  // The flags stay in drawFlags_ because drawDrawable reads them as the parent's flags when this
  // drawable draws others. There is no visibility test here; geometry on a frozen or off layer is
  // stopped later by admits().
  drawFlags_ = resetEntityTraits(drawable);
  drawWorldThenViewport(drawable);
}

// ---- Effective traits --------------------------------------------------------------------

const QvGiSubEntityTraitsData& QvGiBaseVectorizer::resolvedTraits() {
  // Resolution works on a copy, so a raw by-layer or by-block value survives and can be resolved
  // again after the next change. The returned reference is to a member that the next resolution
  // overwrites; copy what must last longer.
  if (dirty_) {
    resolved_ = traitsData();
    resolveEffectiveTraits(parentTraits_, resolved_);
    dirty_ = false;
  }
  return resolved_;
}

void QvGiBaseVectorizer::loadLayerOf(QvGiSubEntityTraitsData& traits) {
  // Consecutive entities on one layer share the layer data already read; only a change of layer
  // opens a layer again.
  if (!layerRequested_ || traits.layer != requestedLayer_) {
    requestedLayer_ = traits.layer;
    layerRequested_ = true;
    loadedLayer_ = loadLayerTraits(traits.layer);
  }
  const std::uint32_t layerFlags = layerTraitsData().flags;
  // Assigning instead of combining drops the hidden bits of the layer loaded before, which matters
  // when the base-layer rule loads a second one.
  traits.flags = (layerFlags & kQvGiDrawFrozen) != 0 ? kQvGiHiddenFrozen : 0;
  // A layer that is not plotted counts as off when the context hides such layers.
  if ((layerFlags & kQvGiDrawOff) != 0 ||
      ((layerFlags & kQvGiDrawPlotted) == 0 && context()->hidesUnplottedLayers()))
    traits.flags |= kQvGiHiddenOff;
}

QvDbStub* QvGiBaseVectorizer::loadLayerTraits(QvDbStub* layer) {
  // Declared for the whole method so that a reference placed in it lasts until the layer's traits
  // have been read.
  QvSmartPtr<QvGiDrawable> held;
  const QvGiDrawable* opened = layer != nullptr ? context()->openDrawable(layer, held) : nullptr;
  if (opened == nullptr) {
    // A layer that cannot be opened leaves default layer traits, not those of the layer before it.
    layerTaker_.reset();
    return nullptr;
  }
  QvGiLayerTraits& takerTraits = layerTaker_;
  layerTaker_.data().flags = QvGiDrawable::dispatchSetDrawTraits(*opened, &takerTraits);
  if (!QvGiDrawable::dispatchDrawWorld(*opened, &static_cast<QvGiWorldDraw&>(layerTaker_)))
    QvGiDrawable::dispatchDrawViewport(*opened, &layerTaker_);
  // The id comes from the object that was opened, so loadedLayer_ can differ from requestedLayer_,
  // which keeps the id asked for.
  return opened->drawableId();
}

void QvGiBaseVectorizer::resolveEffectiveTraits(const QvGiSubEntityTraitsData* parent,
                                                QvGiSubEntityTraitsData& traits) {
  // The layer has to be settled first, since the later steps read layerTraitsData(). By-block
  // values come next and by-layer values last.
  loadLayerOf(traits);
  // Content on a base layer moves to the layer of the enclosing drawable. Loading again makes all
  // by-layer values below come from that layer.
  if (parent != nullptr && (layerTraitsData().flags & kQvGiDrawBaseLayer) != 0) {
    traits.layer = parent->layer;
    loadLayerOf(traits);
  }
  // The parent's traits were resolved before its content began, so its colour can be taken as it
  // is. Without a parent the foreground colour stands in.
  if (qvGiColorIsByBlock(traits.color))
    traits.color = parent != nullptr ? parent->color : kQvGiForegroundColor;
  if (traits.lineweight == kQvGiLineweightByBlock)
    traits.lineweight = parent != nullptr ? parent->lineweight : 0;
  if (traits.plotStyleNameKind == kQvGiPlotStyleByBlock) {
    traits.plotStyleNameKind = parent != nullptr ? parent->plotStyleNameKind : kQvGiPlotStyleByName;
    traits.plotStyleNameId = parent != nullptr ? parent->plotStyleNameId : nullptr;
  }
  // The material flags are those of the material the drawable set; a drawable that set none
  // keeps none, whatever the previous drawable's material said.
  const std::uint32_t materialFlags = traits.material != nullptr ? entityMaterial_.flags() : 0;
  if (parent != nullptr && (materialFlags & kQvGiMaterialByBlock) != 0)
    takeMaterial(traits, parent->material);
  // A top byte of 1 takes the parent's transparency and, further down, a top byte of 0 takes the
  // layer's. Thus 0x01000000 without a parent becomes kQvGiOpaqueTransparency.
  if ((traits.transparency >> 24) == 1)
    traits.transparency = parent != nullptr ? parent->transparency : kQvGiOpaqueTransparency;
  const QvGiLayerTraitsData& layer = layerTraitsData();
  if (qvGiColorIsByLayer(traits.color)) traits.color = layer.color;
  if (traits.lineweight == kQvGiLineweightByLayer) traits.lineweight = layer.lineweight;
  // Comes after the by-layer step because the layer itself may say "default": a by-layer
  // lineweight first turns into the layer's default and then into the context's number.
  if (traits.lineweight == kQvGiLineweightDefault)
    traits.lineweight = context()->defaultLineweight();
  if (traits.plotStyleNameKind == kQvGiPlotStyleByLayer) {
    traits.plotStyleNameKind = layer.plotStyleNameKind;
    traits.plotStyleNameId = layer.plotStyleNameId;
  }
  // A layer can also be hidden by isLayerVisible without being frozen itself; both cases end in
  // the same bit.
  if ((traits.flags & kQvGiHiddenFrozen) == 0 && !isLayerVisible(loadedLayer_))
    traits.flags |= kQvGiHiddenFrozen;
  if ((materialFlags & kQvGiMaterialByLayer) != 0 && layer.material != traits.material)
    takeMaterial(traits, layer.material);
  if ((traits.transparency >> 24) == 0) traits.transparency = layer.transparency;
  resolveLinetype(parent, traits);
  // Still different here means that neither the by-block nor the by-layer step took a material, so
  // the drawable's own material traits become the effective ones.
  if (traits.material != effectiveMaterial_) {
    effectiveMaterial_ = traits.material;
    if (effectiveMaterial_ != nullptr) effectiveMaterialCache_.data() = entityMaterial_.data();
  }
}

void QvGiBaseVectorizer::resolveLinetype(const QvGiSubEntityTraitsData* parent,
                                         QvGiSubEntityTraitsData& traits) {
  if (traits.linetype == nullptr || context() == nullptr) return;
  // Each linetype is opened once per view to learn whether it stands for by-layer or by-block. A
  // kind of 0 is stored too, so ordinary linetypes are not opened again either.
  auto found = linetypeKinds_.find(traits.linetype);
  if (found == linetypeKinds_.end()) {
    QvStaticRxObject<QvGiLinetypePatternTraits> loaded;
    const std::uint32_t kind = qvGiLoadLinetype(*context(), traits.linetype, loaded) &
                               (kQvGiLinetypeByBlock | kQvGiLinetypeByLayer);
    found = linetypeKinds_.emplace(traits.linetype, kind).first;
  }
  // The replacement is taken as it is and not looked up in turn. A by-block linetype without a
  // parent becomes null.
  if ((found->second & kQvGiLinetypeByLayer) != 0)
    traits.linetype = layerTraitsData().linetype;
  else if ((found->second & kQvGiLinetypeByBlock) != 0)
    traits.linetype = parent != nullptr ? parent->linetype : nullptr;
}

// The material is loaded into the effective cache (kept for the view whatever its flags) and
// made the effective material at once, so that the end of the resolution does not put the
// drawable's own material traits over it.
void QvGiBaseVectorizer::takeMaterial(QvGiSubEntityTraitsData& traits, QvDbStub* material) {
  traits.material = material;
  // The data in the cache already belong to this material.
  if (material == effectiveMaterial_) return;
  effectiveMaterial_ = material;
  if (material != nullptr) effectiveMaterialCache_.lookup(material, *context(), true);
}

const QvGiMaterialTraitsData& QvGiBaseVectorizer::effectiveMaterialTraits() {
  // Called for its side effect: resolving is what brings the effective cache up to date with the
  // last trait changes.
  resolvedTraits();
  return effectiveMaterialCache_.data();
}

// An equal value leaves the resolved copy valid, so a drawable may repeat its traits before each
// primitive without causing a new resolution.
template <class T>
void QvGiBaseVectorizer::change(T& field, const T& value) {
  if (field == value) return;
  field = value;
  dirty_ = true;
}

void QvGiBaseVectorizer::setColorIndex(std::uint16_t index) {
  std::uint32_t& color = traitsData().color;
  // The index is compared only when the word does not hold a true colour; a true colour is always
  // replaced, whatever its bits give as an index.
  if (QvCmColorWord::methodOf(color) != kQvColorByColor &&
      QvCmColorWord::colorIndexOf(color) == index)
    return;
  QvCmColorWord::setColorIndexOf(color, index);
  dirty_ = true;
}

void QvGiBaseVectorizer::setTrueColor(const std::uint32_t& color) { change(traitsData().color, color); }
void QvGiBaseVectorizer::setLayer(QvDbStub* layer) { change(traitsData().layer, layer); }
void QvGiBaseVectorizer::setLinetype(QvDbStub* linetype) { change(traitsData().linetype, linetype); }
void QvGiBaseVectorizer::setFillType(std::uint32_t fillType) {
  change(traitsData().fillType, fillType);
}
void QvGiBaseVectorizer::setLineweight(std::int32_t lineweight) {
  change(traitsData().lineweight, lineweight);
}
void QvGiBaseVectorizer::setLinetypeScale(double scale) { change(traitsData().linetypeScale, scale); }
void QvGiBaseVectorizer::setThickness(double thickness) {
  change(traitsData().thickness, thickness);
}
void QvGiBaseVectorizer::setPlotStyleName(std::uint32_t kind, QvDbStub* id) {
  change(traitsData().plotStyleNameKind, kind);
  change(traitsData().plotStyleNameId, id);
}
void QvGiBaseVectorizer::setMaterial(QvDbStub* material) {
  if (traitsData().material == material) return;
  change(traitsData().material, material);
  // The lookup fills the flags that resolveEffectiveTraits reads to recognise by-block and
  // by-layer materials. For null the old entry may stay, as its flags are ignored then.
  if (material != nullptr) entityMaterial_.lookup(material, *context(), false);
}
void QvGiBaseVectorizer::setMapper(const QvGiMappingSettings* mapper) {
  QvGiSubEntityTraitsData& data = traitsData();
  // Null only clears the presence mark; the old settings stay in data.mapper, so readers must test
  // mapperPresent first.
  change(data.mapperPresent, mapper != nullptr);
  if (mapper != nullptr) change(data.mapper, *mapper);
}
void QvGiBaseVectorizer::setVisualStyle(QvDbStub* style) { change(traitsData().visualStyle, style); }
void QvGiBaseVectorizer::setTransparency(const std::uint32_t& value) {
  change(traitsData().transparency, value);
}
void QvGiBaseVectorizer::setAuxFlags27(std::uint32_t value) { change(traitsData().auxFlags27, value); }
void QvGiBaseVectorizer::setAuxSwitch28(bool value) { change(traitsData().auxSwitch28, value); }
void QvGiBaseVectorizer::setAuxMode29(std::uint32_t value) { change(traitsData().auxMode29, value); }
void QvGiBaseVectorizer::setAuxSwitch30(bool value) { change(traitsData().auxSwitch30, value); }

// ---- Selection markers and nested drawables ----------------------------------------------

void QvGiBaseVectorizer::setSelectionMarker(std::int32_t marker) {
  // Inside an attribute section the marker is managed by drawDrawable, and markers set by the
  // drawable are ignored.
  if (inAttributeSection()) return;
  // The hook runs while marker_ still holds the old value, so geometry already sent can be told
  // apart from what follows.
  if (marker != marker_) onSelectionMarkerChanging();
  previousMarker_ = marker_;
  marker_ = marker;
}

void QvGiBaseVectorizer::startAttributeSection() {
  flags_ |= kAttributeSection;
  // A negative marker is replaced by 0 so that counting in the section starts from there. The
  // section ends with the nested drawable that started it, when drawDrawable puts the bit back.
  if (marker_ < 0) {
    previousMarker_ = marker_;
    marker_ = 0;
  }
}

const QvGiPathNode* QvGiBaseVectorizer::syncSelectionMarker() {
  if (current_ == nullptr) return nullptr;
  // marker_ may have moved since the node was last written, so it is stored before the path is
  // handed out. At the top level there is no node, and the result is null.
  current_->marker = marker_;
  return current_;
}

bool QvGiBaseVectorizer::isDrawableVisible(std::uint32_t drawFlags) {
  // The drawable's own invisibility is tested first, since it needs no resolved traits.
  if ((drawFlags & kQvGiDrawInvisible) != 0 && (flags_ & kDrawInvisible) == 0) return false;
  const QvGiSubEntityTraitsData& resolved = resolvedTraits();
  if ((resolved.flags & kQvGiHiddenFrozen) != 0 && (flags_ & kDrawFrozenLayers) == 0)
    return false;
  // A drawable that passes by-block values is normally let through on an off layer, because its
  // content may lie on other layers and is tested by itself. The narrow option withdraws that
  // exemption.
  const std::uint32_t exempt = (flags_ & kOffLayerNarrow) != 0
                                   ? kQvGiDrawVisibleOnOffLayer
                                   : kQvGiDrawVisibleOnOffLayer | kQvGiDrawPassesByBlock;
  return (flags_ & kDrawOffLayers) != 0 || (drawFlags & exempt) != 0 ||
         (resolved.flags & kQvGiHiddenOff) == 0;
}

void QvGiBaseVectorizer::drawDrawable(const QvGiDrawable* drawable) {
  if (drawable == nullptr || isDrawAborted()) return;
  // The blocks around it: those around the drawable being drawn (none at the top), and that
  // one when it is a block reference (its content takes by-block values from it).
  const std::int32_t blocks =
      (current_ != nullptr ? nesting_ : 0) + ((drawFlags_ & kQvGiDrawPassesByBlock) != 0 ? 1 : 0);
  // Exactly kMaxNesting blocks are still drawn, and one more is left out and counted. This also
  // ends the recursion of a block that contains itself.
  if (blocks > kMaxNesting) {
    ++nestedLeftOut_;
    return;
  }
  Restore<std::int32_t> restoreNesting(nesting_);
  nesting_ = blocks;
  // The node lives on the stack and links to the parent's node, so the chain from current_ is the
  // path to the drawable. It is valid only until this method returns.
  QvGiDrawableDesc desc;
  desc.parentDesc = current_;
  desc.id = drawable->drawableId();
  desc.object = drawable;
  // The parent's node gets its marker now, before nested drawing changes marker_.
  if (current_ != nullptr) current_->marker = marker_;
  // These guards put the parent's state back on each way out, also by an exception; without the
  // first, current_ would point to a dead stack object.
  Restore<QvGiDrawableDesc*> restoreCurrent(current_);
  Restore<std::int32_t> restoreMarker(marker_);
  const std::uint32_t attributeBit = flags_ & kAttributeSection;
  // Only the attribute bit is put back, so changes to other flags during the nested drawing
  // remain.
  struct RestoreBit {
    std::uint32_t& flags;
    std::uint32_t bit;
    ~RestoreBit() { flags = (flags & ~kAttributeSection) | bit; }
  } restoreBit{flags_, attributeBit};
  Restore<std::uint32_t> restoreDrawFlags(drawFlags_);
  current_ = &desc;
  if (inAttributeSection()) {
    previousMarker_ = marker_;
    ++marker_;
  }
  // The parent's flags are passed from the saved copy because drawNested overwrites drawFlags_
  // with those of the nested drawable.
  drawNested(*drawable, desc, restoreDrawFlags.saved());
}

void QvGiBaseVectorizer::drawNested(const QvGiDrawable& drawable, QvGiDrawableDesc& desc,
                                    std::uint32_t parentFlags) {
  // A parent that passes no by-block values changes nothing about the by-block source:
  // parentTraits_ stays that of the next block outside.
  if ((parentFlags & kQvGiDrawPassesByBlock) == 0) {
    drawFlags_ = desc.drawFlags = resetEntityTraits(drawable);
    if (!takeBlockReference(parentFlags)) return;
    const int kind = drawable.drawableKind();
    // Kinds 1 to 3 are drawn whatever isDrawableVisible answers; admits() can still hold back
    // their geometry when the layer is frozen or off.
    if (isDrawableVisible(drawFlags_) || (kind >= 1 && kind <= 3)) drawWorldThenViewport(drawable);
    return;
  }
  // The content takes by-block values from the enclosing drawable: its traits, resolved, become
  // the parent traits while the nested one draws.
  const QvGiSubEntityTraitsData saved = traitsData();
  QvGiSubEntityTraitsData parentTraits = saved;
  // Declared after both copies, so it runs before they are destroyed and parentTraits_ never
  // points to a dead object. Marking the traits dirty is needed because resolved_ still describes
  // the content.
  struct RestoreTraits {
    QvGiBaseVectorizer& self;
    const QvGiSubEntityTraitsData& saved;
    const QvGiSubEntityTraitsData* parent;
    ~RestoreTraits() {
      self.traitsData() = saved;
      self.dirty_ = true;
      self.parentTraits_ = parent;
    }
  } restore{*this, saved, parentTraits_};
  // Must come before resetEntityTraits, which wipes the raw traits of the enclosing drawable. For
  // a red block reference this stores red, and a by-block line inside it then resolves to red.
  resolveEffectiveTraits(parentTraits_, parentTraits);
  parentTraits_ = &parentTraits;
  drawFlags_ = desc.drawFlags = resetEntityTraits(drawable);
  if (!takeBlockReference(parentFlags) || !isDrawableVisible(drawFlags_)) return;
  const std::uint32_t dimension = kQvGiDrawEntity | kQvGiDrawPassesByBlock | kQvGiDrawDimension;
  // All three bits must be set: only the content of a dimension entity is drawn with the
  // inside-dimension flag, which restoreFlags takes away again.
  if ((parentFlags & dimension) != dimension) {
    drawWorldThenViewport(drawable);
    return;
  }
  Restore<std::uint32_t> restoreFlags(flags_);
  flags_ |= kInsideDimension;
  drawWorldThenViewport(drawable);
}

// ---- Transforms and clip boundaries ------------------------------------------------------

QvGeTransform3d QvGiBaseVectorizer::modelToWorldTransform() const {
  return modelToView_.modelToWorld();
}
QvGeTransform3d QvGiBaseVectorizer::worldToModelTransform() const {
  return modelToView_.worldToModel();
}
void QvGiBaseVectorizer::pushModelTransform(const QvGeTransform3d& matrix) {
  modelToView_.pushModelTransform(matrix);
}
void QvGiBaseVectorizer::pushModelTransformByNormal(const QvGeVector3d& normal) {
  // The plane's own axes become the model axes until the matching popModelTransform.
  modelToView_.pushModelTransform(QvGeTransform3d::planeToWorld(normal));
}
void QvGiBaseVectorizer::popModelTransform() { modelToView_.popModelTransform(); }

void QvGiBaseVectorizer::pushClipBoundary(const QvGiClipBoundary& boundary) {
  // Drawn before the boundary is pushed, so the outline is not clipped by the boundary it shows.
  // The draw-invisible option shows outlines that are otherwise not drawn.
  if (boundary.drawBoundary || (flags_ & kDrawInvisible) != 0) drawClipOutline(boundary);
  modelToView_.pushClipBoundary(boundary);
}

void QvGiBaseVectorizer::popClipBoundary() { modelToView_.popClipBoundary(); }

void QvGiBaseVectorizer::drawClipOutline(const QvGiClipBoundary& boundary) {
  const std::vector<QvGePoint2d>& corners = boundary.points;
  if (corners.size() < 2) return;
  std::vector<QvGePoint2d> ring = corners;
  // Two points are opposite corners of a rectangle: (0,0) and (4,3) give (0,0), (0,3), (4,3),
  // (4,0).
  if (corners.size() == 2)
    ring = {corners[0], {corners[0].x, corners[1].y}, corners[1], {corners[1].x, corners[0].y}};
  // The first corner is repeated because a polyline does not close itself; the rectangle above is
  // sent as five points.
  ring.push_back(ring.front());
  // Corners go through the inverse of inverseBlockTransform first and through clipSpaceTransform
  // second.
  QvGeTransform3d place = boundary.inverseBlockTransform.inverted();
  place.preMultiplyBy(boundary.clipSpaceTransform);
  std::vector<QvGePoint3d> outline;
  for (const QvGePoint2d& corner : ring)
    outline.push_back(QvGePoint3d(corner.x, corner.y, 0).applyTransform(place));
  const QvGiSubEntityTraitsData& resolved = resolvedTraits();
  // Copied out because resolved refers to resolved_, which the second resolution below overwrites.
  const std::uint32_t color = resolved.color;
  QvDbStub* linetype = resolved.linetype;
  setColorIndex(kQvIndexForeground);
  setLinetype(nullptr);
  // This path does not call admits(), so the traits are resolved here before beforeGeometry(). The
  // outline is therefore drawn on a frozen or off layer too.
  resolvedTraits();
  beforeGeometry();
  modelSink().onPolyline(std::int32_t(outline.size()), outline.data(), nullptr, nullptr, -1);
  setTrueColor(color);
  setLinetype(linetype);
}

// ---- Primitives --------------------------------------------------------------------------

bool QvGiBaseVectorizer::admits() {
  // Besides testing, this brings the resolved traits up to date, which is why each primitive calls
  // it before beforeGeometry(). A nested drawable may have passed its own test and still be
  // stopped here.
  const std::uint32_t hidden = resolvedTraits().flags;
  if ((hidden & kQvGiHiddenOff) != 0 && (flags_ & kDrawOffLayers) == 0) return false;
  if ((hidden & kQvGiHiddenFrozen) != 0 && (flags_ & kDrawFrozenLayers) == 0) return false;
  return !isDrawAborted();
}

// Scales the normal to the thickness: thickness 5 and normal (0,0,2) give (0,0,5), and a negative
// thickness points the other way. Null means no extrusion, for a thickness within 1e-10 of 0 or a
// normal without length. The pointer refers to a member that the next call overwrites.
const QvGeVector3d* QvGiBaseVectorizer::extrusionAlong(const QvGeVector3d& normal) {
  const double thickness = resolvedTraits().thickness;
  const double length = normal.length();
  if (std::abs(thickness) <= 1e-10 || !(length > 0.0)) return nullptr;
  extrusion_ = normal * (thickness / length);
  return &extrusion_;
}

void QvGiBaseVectorizer::drawCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                           const QvGePoint3d& third) {
  if (!admits()) return;
  beforeGeometry();
  // Three points on one line give a zero normal, and extrusionAlong then answers null, so no
  // division by zero occurs.
  const QvGeVector3d normal = (second - first).cross(third - first);
  modelSink().onCircle3Points(first, second, third, extrusionAlong(normal));
}

void QvGiBaseVectorizer::drawCircle(const QvGePoint3d& center, double radius,
                                    const QvGeVector3d& normal) {
  if (!admits()) return;
  beforeGeometry();
  modelSink().onCircle(center, radius, normal, extrusionAlong(normal));
}

void QvGiBaseVectorizer::drawArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                        const QvGePoint3d& end, std::int32_t arcKind) {
  if (!admits()) return;
  beforeGeometry();
  // As with the circle, the plane comes from the three points; the order of the points decides
  // which way a thickness extends.
  const QvGeVector3d normal = (middle - start).cross(end - start);
  modelSink().onArc3Points(start, middle, end, arcKind, extrusionAlong(normal));
}

void QvGiBaseVectorizer::drawArc(const QvGePoint3d& center, double radius,
                                 const QvGeVector3d& normal, const QvGeVector3d& startVector,
                                 double sweep, std::int32_t arcKind) {
  if (!admits()) return;
  beforeGeometry();
  modelSink().onArc(center, radius, normal, startVector, sweep, arcKind, extrusionAlong(normal));
}

void QvGiBaseVectorizer::drawPolyline(std::int32_t count, const QvGePoint3d* points,
                                      const QvGeVector3d* normal, std::int32_t baseMarker) {
  // Traits are resolved even for an empty list, but beforeGeometry() is not reached, so nothing is
  // prepared for geometry that never comes.
  if (!admits() || !hasPoints(count, points)) return;
  beforeGeometry();
  // Without a normal there is no direction for the thickness, and the polyline is sent flat.
  modelSink().onPolyline(count, points, normal,
                         normal != nullptr ? extrusionAlong(*normal) : nullptr, baseMarker);
}

void QvGiBaseVectorizer::drawPolygon(std::int32_t count, const QvGePoint3d* points) {
  if (!admits() || !hasPoints(count, points)) return;
  beforeGeometry();
  modelSink().onPolygon(count, points, nullptr, nullptr);
}

void QvGiBaseVectorizer::drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment,
                                   std::uint32_t segmentCount) {
  if (!admits()) return;
  beforeGeometry();
  modelSink().onPline(polyline, nullptr, firstSegment, segmentCount);
}

void QvGiBaseVectorizer::drawMesh(std::int32_t rows, std::int32_t columns,
                                  const QvGePoint3d* vertices, const QvGiEdgeAttributes* edges,
                                  const QvGiFaceAttributes* faces,
                                  const QvGiVertexAttributes* vertexData) {
  // Empty grids and missing vertices are turned away before the traits are resolved.
  if (rows <= 0 || columns <= 0 || vertices == nullptr || !admits()) return;
  beforeGeometry();
  modelSink().onMesh(rows, columns, vertices, edges, faces, vertexData);
}

void QvGiBaseVectorizer::drawShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                   std::int32_t faceListLength, const std::int32_t* faceList,
                                   const QvGiEdgeAttributes* edges,
                                   const QvGiFaceAttributes* faces,
                                   const QvGiVertexAttributes* vertexData) {
  if (!admits()) return;
  beforeGeometry();
  modelSink().onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
}

void QvGiBaseVectorizer::drawXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  if (!admits()) return;
  beforeGeometry();
  modelSink().onXline(first, second);
}

void QvGiBaseVectorizer::drawRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  if (!admits()) return;
  beforeGeometry();
  modelSink().onRay(base, through);
}

void QvGiBaseVectorizer::drawNurbs(const QvGeNurbCurve3d& curve) {
  if (!admits()) return;
  beforeGeometry();
  modelSink().onNurbs(curve);
}

void QvGiBaseVectorizer::drawEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                                      std::int32_t arcKind) {
  if (!admits()) return;
  beforeGeometry();
  modelSink().onEllipArc(arc, endPoints, arcKind, nullptr);
}

void QvGiBaseVectorizer::drawWorldLine(const QvGePoint3d& first, const QvGePoint3d& second) {
  // The model sink applies the current model transform, so the ends are first taken back through
  // its inverse and come out at the world points given.
  const QvGeTransform3d toModel = worldToModelTransform();
  const QvGePoint3d ends[2] = {QvGePoint3d(first).applyTransform(toModel),
                               QvGePoint3d(second).applyTransform(toModel)};
  drawPolyline(2, ends, nullptr, -1);
}

void QvGiBaseVectorizer::drawPolylineEye(std::int32_t count, const QvGePoint3d* points) {
  if (!admits() || !hasPoints(count, points)) return;
  beforeGeometry();
  // Sent to the eye input, so the model transforms do not act on these points; the eye-to-output
  // step still does.
  eye_.sink()->onPolyline(count, points, nullptr, nullptr, -1);
}

void QvGiBaseVectorizer::drawPolygonEye(std::int32_t count, const QvGePoint3d* points) {
  if (!admits() || !hasPoints(count, points)) return;
  beforeGeometry();
  eye_.sink()->onPolygon(count, points, nullptr, nullptr);
}

void QvGiBaseVectorizer::drawPolylineDc(std::int32_t count, const QvGePoint3d* points) {
  if (!admits() || !hasPoints(count, points)) return;
  beforeGeometry();
  // Enters behind the model-to-view conveyor and meets only the device transform.
  entry_.sink()->onPolyline(count, points, nullptr, nullptr, -1);
}

void QvGiBaseVectorizer::drawPolygonDc(std::int32_t count, const QvGePoint3d* points) {
  if (!admits() || !hasPoints(count, points)) return;
  beforeGeometry();
  entry_.sink()->onPolygon(count, points, nullptr, nullptr);
}

void QvGiBaseVectorizer::drawRasterImageDc(const QvGePoint3d& origin, const QvGeVector3d& u,
                                           const QvGeVector3d& v, const QvGiRasterImage* image,
                                           const QvGePoint2d* boundary,
                                           std::uint32_t boundaryCount, bool transparency,
                                           double brightness, double contrast, double fade) {
  if (!admits()) return;
  beforeGeometry();
  modelSink().onRasterImage(origin, u, v, image, boundary, boundaryCount, transparency,
                            brightness, contrast, fade);
}

void QvGiBaseVectorizer::drawMetafileDc(const QvGePoint3d& origin, const QvGeVector3d& u,
                                        const QvGeVector3d& v, const QvRxObject* metafile,
                                        bool deviceAligned, bool clippingAllowed) {
  if (!admits()) return;
  beforeGeometry();
  modelSink().onMetafile(origin, u, v, metafile, deviceAligned, clippingAllowed);
}

// ---- Text --------------------------------------------------------------------------------

namespace {

// The direction and up vectors of a text: the direction carries the width, up the height and
// the slant of the obliquing angle.
struct TextFrame {
  QvGeVector3d direction, up;
};

TextFrame textFrame(const QvGeVector3d& normal, const QvGeVector3d& direction, double height,
                    double widthFactor, double oblique, bool backward, bool upsideDown) {
  // A zero height or width factor would give vectors without length, and a zero width factor would
  // also divide by zero in the slant below.
  if (height == 0.0) height = 1.0;
  if (widthFactor == 0.0) widthFactor = 1.0;
  QvGeVector3d along = direction;
  along.normalizeReturningLength();
  // Normal (0,0,1) and direction (1,0,0) give up (0,1,0). Both vectors are brought to unit length
  // so that only height and width factor decide the size.
  QvGeVector3d up = normal.cross(direction);
  up.normalizeReturningLength();
  TextFrame frame{along * (height * widthFactor), up * height};
  // Mirroring comes before the slant, so the slant follows the mirrored direction.
  if (backward) frame.direction = -frame.direction;
  if (upsideDown) frame.up = -frame.up;
  constexpr double kSteep = 1.4835298641951802;
  // Between about 85 and 275 degrees the slant is left out, as the tangent grows without limit
  // near 90. Dividing by the width factor undoes the scaling of the direction: height 2, factor
  // 0.5 and 45 degrees add a vector of length 2 to an up vector of length 2.
  if (std::abs(oblique) > 1e-10 && (oblique < kSteep || oblique > 2 * std::numbers::pi - kSteep))
    frame.up = frame.up + frame.direction * (std::tan(oblique) / widthFactor);
  return frame;
}

}  // namespace

void QvGiBaseVectorizer::sendText(const QvGePoint3d& position, const QvGeVector3d& normal,
                                  const QvGeVector3d& direction, const QvGeVector3d& up,
                                  const char16_t* characters, std::int32_t count, bool raw) {
  // textStyle_ must be filled before this call, because the sink receives its address.
  if (!admits()) return;
  beforeGeometry();
  modelSink().onText(position, direction, up, characters, count, raw, &textStyle_,
                     extrusionAlong(normal));
}

void QvGiBaseVectorizer::drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal,
                                        const QvGeVector3d& direction,
                                        const char16_t* characters, std::int32_t count, bool raw,
                                        const QvGiTextStyle& style) {
  const TextFrame frame = textFrame(normal, direction, style.textSize(), style.xScale(),
                                    style.obliquingAngle(), style.isBackward(),
                                    style.isUpsideDown());
  textStyle_ = style;
  // Size, width, slant and mirroring are already in the two frame vectors, so the copy is set to
  // neutral values; otherwise they would be applied twice. Fonts, tracking, underline, overline
  // and the vertical flag stay as in the given style.
  textStyle_.setBackward(false);
  textStyle_.setObliquingAngle(0.0);
  textStyle_.setTextSize(1.0);
  textStyle_.setUpsideDown(false);
  textStyle_.setXScale(1.0);
  sendText(position, normal, frame.direction, frame.up, characters, count, raw);
}

void QvGiBaseVectorizer::drawText(const QvGePoint3d& position, const QvGeVector3d& normal,
                                  const QvGeVector3d& direction, double height,
                                  double widthFactor, double obliquingAngle,
                                  const QvString& text) {
  context()->fillDefaultTextStyle(textStyle_);
  // Height, width factor and slant come from the arguments, and the text is neither backward nor
  // upside down; the default style is passed along with the text.
  const TextFrame frame =
      textFrame(normal, direction, height, widthFactor, obliquingAngle, false, false);
  sendText(position, normal, frame.direction, frame.up, text.c_str(), text.length(), true);
}
