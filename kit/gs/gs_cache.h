// The graphics cache: what a view needs to draw drawables again without asking them. A model
// (QvGsBaseModel) owns every node of one cache. An entity node keeps the recordings of its
// entity (what each drawing depended on of the view, and the box it covered), a container node
// keeps the entity nodes of a block in drawing order with a spatial index over their boxes. A
// view tells each model it shows its properties at every update; the model keeps what it knew
// of the view and publishes the differences as change bits, and a recording whose dependencies
// meet them is made again. A layer node keeps the traits of a layer recordings drew on; a
// changed layer is read again at the next update and drops only the recordings on it. The
// owner of the drawables tells the model what was added, changed or erased. An entity's
// recording holds its geometry in runs, one per layer, each in a device object of the view it
// was drawn for; a display plays the runs instead of drawing the entity.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "kit/ge/extents3d.h"
#include "kit/ge/point2d.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/drawable.h"
#include "kit/gi/geometry.h"
#include "kit/gi/layer_traits.h"
#include "kit/gi/material_traits.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/rx/memory_stream.h"
#include "kit/gs/gs_ext_accum.h"
#include "kit/gs/light_traits_data.h"
#include "kit/gs/spatial_index.h"

class QvDbStub;
class QvGiContext;
class QvGsBaseModel;
class QvGsBaseVectorizeView;
class QvGsContainerNode;
class QvGsLayerNode;
class QvGsLightNode;
class QvGsMaterialCache;
class QvGsVisualStyleProperties;
class QvGiVisualStyle;

// What a drawing asked of a view, and what changed in a view: one bit per view property.
namespace QvGsAwareness {
inline constexpr std::uint32_t kViewportId = 0x1;
inline constexpr std::uint32_t kRegenerationKind = 0x2;
inline constexpr std::uint32_t kRenderMode = 0x4;
inline constexpr std::uint32_t kMatrices = 0x8;
inline constexpr std::uint32_t kPerspective = 0x10;
inline constexpr std::uint32_t kDeviation = 0x40;  // of kind k: kDeviation << k
inline constexpr std::uint32_t kPosition = 0x800;
inline constexpr std::uint32_t kTarget = 0x1000;
inline constexpr std::uint32_t kUpVector = 0x2000;
inline constexpr std::uint32_t kEyeVector = 0x4000;
inline constexpr std::uint32_t kField = 0x8000;
inline constexpr std::uint32_t kClipping = 0x10000;
inline constexpr std::uint32_t kFrozenLayers = 0x20000;
inline constexpr std::uint32_t kAll = 0x3FFFF;
inline constexpr std::uint32_t kStale = 0x80000000u;
}  // namespace QvGsAwareness

// What a model knew of one view at its last update.
struct QvGsModelViewRecord {
  std::int32_t viewportNumber = 0;
  std::uint32_t regenerationKind = 0;  // 0: the record is empty
  std::int32_t renderMode = 0;
  QvGeTransform3d worldToEye;
  QvGePoint3d position, target;
  QvGeVector3d upVector, eyeVector;
  QvGePoint2d fieldLow, fieldHigh;
  double deviations[5] = {0, 0, 0, 0, 0};
  double frontClip = std::numeric_limits<double>::max();
  double backClip = std::numeric_limits<double>::max();
  std::vector<QvDbStub*> frozenLayers;
  std::uint32_t changes = 0;

  bool isEmpty() const { return regenerationKind == 0; }
  // The view's properties now.
  static QvGsModelViewRecord of(const QvGsBaseVectorizeView& view);
  // The change bits between two records (everything when either is empty).
  static std::uint32_t compare(const QvGsModelViewRecord& now, const QvGsModelViewRecord& kept);
};

// Opens a drawable kept by id (null when it does not open).
using QvGsDrawableOpener = std::function<QvGiDrawable*(QvDbStub* id, QvSmartPtr<QvGiDrawable>& holder)>;
// An opener through a drawing context (which must outlive the model's use of it).
QvGsDrawableOpener qvGsContextOpener(QvGiContext* context);

class QvGsNode;

// A branch of a model's highlight tree: one drawable on the path of a highlighted sub-entity,
// with the markers of the highlighted sub-entities it owns and a branch for each drawable
// below it on such a path. It belongs to the entity node of its drawable when it has one.
class QvGsHighlightBranch : public QvGiPathNode {
 public:
  const QvGiPathNode* parent() const override { return parent_; }
  QvDbStub* drawableId() const override { return id_; }
  const QvGiDrawable* drawable() const override { return drawable_; }
  std::int32_t selectionMarker() const override { return -1; }
  const std::vector<std::int32_t>& markers() const { return markers_; }
  bool hasMarker(std::int32_t marker) const;
  // The branches below, newest first.
  std::vector<const QvGsHighlightBranch*> children() const;

 private:
  friend class QvGsBaseModel;
  QvGsHighlightBranch* parent_ = nullptr;
  QvDbStub* id_ = nullptr;
  const QvGiDrawable* drawable_ = nullptr;
  QvGsNode* node_ = nullptr;
  std::vector<std::unique_ptr<QvGsHighlightBranch>> children_;
  std::vector<std::int32_t> markers_;
};

// The link a drawable keeps to its cache node.
class QvGsCache : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
};

class QvGsNode : public QvGsCache {
 public:
  // Node flags.
  static constexpr std::uint32_t kById = 0x1;
  static constexpr std::uint32_t kContainer = 0x2;
  static constexpr std::uint32_t kHighlightedWhole = 0x4;
  static constexpr std::uint32_t kHighlighted = 0x8;
  static constexpr std::uint32_t kHighlightedMarkers = 0x10;
  static constexpr std::uint32_t kExtentsValid = 0x20;   // entity: extents; container: list collected
  static constexpr std::uint32_t kInIndex = 0x40;
  static constexpr std::uint32_t kNotShown = 0x80;       // display marker of the current pass
  static constexpr std::uint32_t kRecordingArray = 0x100;
  static constexpr std::uint32_t kPerView = 0x200;
  static constexpr std::uint32_t kInContainer = 0x400;
  static constexpr std::uint32_t kEveryUpdate = 0x800;
  static constexpr std::uint32_t kAtHead = 0x1000;
  static constexpr std::uint32_t kMayHide = 0x2000;
  static constexpr std::uint32_t kChanged = 0x80000000u;

  // Links itself to the drawable and appends itself to the model's nodes.
  QvGsNode(QvGsBaseModel* model, const QvGiDrawable& drawable);
  ~QvGsNode() override;
  QvGsNode(const QvGsNode&) = delete;
  QvGsNode& operator=(const QvGsNode&) = delete;
  // Nodes belong to their model, which deletes them; they count no references.
  void addReference() override {}
  void releaseReference() override {}

  QvGsBaseModel* model() const { return model_; }
  std::uint32_t nodeFlags() const { return flags_; }
  bool isContainer() const { return (flags_ & kContainer) != 0; }
  // An entity node (lights among them); layer, material and container nodes are not.
  virtual bool isEntity() const { return false; }
  // The whole drawable is drawn highlighted.
  bool isHighlighted() const { return (flags_ & kHighlightedWhole) != 0; }
  // The node's branch of its model's highlight tree (null: none).
  const QvGsHighlightBranch* highlightBranch() const { return branch_; }
  // The drawable (by id through the model's opener, else the pointer kept); null when it does
  // not open.
  const QvGiDrawable* openDrawable(QvSmartPtr<QvGiDrawable>& holder) const;
  QvDbStub* drawableId() const { return (flags_ & kById) != 0 ? id_ : nullptr; }
  // Forgets the drawable without touching it.
  void clearDrawableLink() {
    id_ = nullptr;
    drawable_ = nullptr;
  }
  // Opens the drawable and takes its link to this node off.
  void detachFromDrawable();
  // The node's changed mark (bit 31) is cleared.
  void clearChangedMark() { flags_ &= ~kChanged; }

  // Drops what is cached for view (null: every view) whose dependencies meet changes.
  virtual void invalidate(QvGsContainerNode* container, QvGsBaseVectorizeView* view, std::uint32_t changes) = 0;
  // Brings the cache up to date for view.
  virtual void update(QvGsBaseVectorizeView& view, QvGsContainerNode* container) = 0;
  // Draws the node into view.
  virtual void display(QvGsBaseVectorizeView& view) = 0;
  virtual bool extentsInView(const QvGsBaseVectorizeView&, QvGeExtents3d&) const { return false; }
  virtual bool extents(QvGeExtents3d&) const { return false; }

 protected:
  friend class QvGsBaseModel;
  QvGsNode* next_ = nullptr;      // newer node of the model
  QvGsNode* previous_ = nullptr;  // older node of the model
  QvGsBaseModel* model_;
  QvDbStub* id_ = nullptr;
  const QvGiDrawable* drawable_ = nullptr;
  std::uint32_t flags_ = 0;
  QvGsHighlightBranch* branch_ = nullptr;
};

// A view's device object: what an entity's drawing delivered to the view's output, in device
// coordinates, with the effective traits at each primitive's start. It stands while the view's
// world-to-device matrix and render mode are those it was drawn for.
class QvGsDeviceGeometry : public QvRxObject {
 public:
  struct Run {
    std::uint64_t start = 0;
    QvGiSubEntityTraitsData traits;
  };
  std::int32_t viewNumber = 0;
  QvGeTransform3d worldToDevice;
  std::int32_t renderMode = 0;
  QvMemoryStreamPtr stream;
  std::uint64_t size = 0;
  std::vector<Run> runs;
  // Something was delivered that a stream cannot keep beyond the drawing (text, shapes,
  // images, metafiles, lightweight polylines): the geometry cannot stand for the drawing.
  bool spoiled = false;
  bool fits(QvGsBaseVectorizeView& view) const;
};
using QvGsDeviceGeometryPtr = QvSmartPtr<QvGsDeviceGeometry>;

// One run of a recording: geometry drawn on one layer into one device object.
struct QvGsMetafileRun {
  QvDbStub* layer = nullptr;           // the layer it was recorded on (null: none set yet)
  QvGsLayerNode* layerNode = nullptr;  // not counted; null too when the layer does not open
  QvRxObjectPtr deviceObject;          // null when the view made none
  std::unique_ptr<QvGsMetafileRun> next;
};

// One recording of an entity: what its drawing asked of the view, the box it covered, and the
// chain of runs its geometry was recorded into.
class QvGsRecording : public QvRxObject {
 public:
  QvGsRecording() = default;
  ~QvGsRecording() override;
  QvGsRecording(const QvGsRecording&) = delete;
  QvGsRecording& operator=(const QvGsRecording&) = delete;

  std::uint32_t awareness = 0;
  QvGeExtents3d extents{{1e20, 1e20, 1e20}, {-1e20, -1e20, -1e20}};
  QvGsMetafileRun firstRun;
  // The layers the drawing drew on (each once, nested drawables' included): the recording
  // stands while their traits do.
  std::vector<QvGsLayerNode*> layers;
  // Whether the drawing's geometry went into the runs (false: the view made no device objects,
  // as while it selects or has no output).
  bool recorded = false;
  bool hasExtents() const;
  bool usesLayer(const QvGsLayerNode* layer) const;
  // A new run after the last one; it becomes the last.
  QvGsMetafileRun* appendRun(QvGsMetafileRun& after);
  // Whether the runs' geometry can be played into view instead of drawing the entity: it was
  // recorded, nothing in it is spoiled and each device object was made for view's matrix and
  // render mode.
  bool replayableIn(QvGsBaseVectorizeView& view) const;
  // Whether some device object holds what cannot be kept: the entity is drawn at each display.
  bool isSpoiled() const;
  std::int32_t runCount() const;
};
using QvGsRecordingPtr = QvSmartPtr<QvGsRecording>;

class QvGsEntityNode : public QvGsNode, public QvSiEntity {
 public:
  QvGsEntityNode(QvGsBaseModel* model, const QvGiDrawable& drawable);

  bool isEntity() const override { return true; }
  void invalidate(QvGsContainerNode* container, QvGsBaseVectorizeView* view, std::uint32_t changes) override;
  void update(QvGsBaseVectorizeView& view, QvGsContainerNode* container) override;
  // Skips the entity when its box lies outside the view's culling volume; otherwise plays its
  // recording, or draws it when the recording cannot be played there.
  void display(QvGsBaseVectorizeView& view) override;
  bool extentsInView(const QvGsBaseVectorizeView& view, QvGeExtents3d& box) const override;
  bool extents(QvGeExtents3d& box) const override;
  bool boundingBox(QvGeExtents3d& box) const override { return extents(box); }

  // The recording kept for view, and the one valid for it now (null: none).
  QvGsRecording* storedRecording(const QvGsBaseVectorizeView& view) const;
  QvGsRecording* validRecording(const QvGsBaseVectorizeView& view);
  // What this node asked of view in its recording (0: one recording for every view).
  std::uint32_t awarenessIn(const QvGsBaseVectorizeView& view) const;
  // Every recording is dropped when one of them drew on a layer whose traits are no longer
  // valid for view (they changed for every view).
  void propagateLayerChanges(const QvGsBaseVectorizeView& view);
  // Whether a recording kept drew on layer.
  bool usesLayer(const QvGsLayerNode* layer) const;

 private:
  friend class QvGsContainerNode;
  friend class QvGsBaseModel;
  void store(QvGsBaseVectorizeView& view, const QvGsRecordingPtr& recording);
  void putAt(std::size_t index, const QvGsRecordingPtr& recording);
  void makeViewDependent(const QvGsBaseVectorizeView& view);
  QvGsRecording* adoptCompatible(const QvGsBaseVectorizeView& view);
  // Whether the drawing goes into the recording for view, and the recording may stand for it:
  // the view may record, and nothing of the entity or its model is highlighted.
  bool recordsFor(QvGsBaseVectorizeView& view) const;
  // Plays the runs whose layer is neither off nor, while plotting, unplotted in view.
  void replay(const QvGsRecording& recording, QvGsBaseVectorizeView& view) const;
  void refreshExtents(const QvGsRecordingPtr& made);

  QvGsEntityNode* nextChild_ = nullptr;
  QvGsEntityNode* previousChild_ = nullptr;
  QvGsContainerNode* container_ = nullptr;
  QvGeExtents3d extents_{{1e20, 1e20, 1e20}, {-1e20, -1e20, -1e20}};
  QvGsRecordingPtr single_;
  std::vector<QvGsRecordingPtr> recordings_;
};

// A block or layout: its entity nodes in drawing order, with a spatial index over their boxes.
class QvGsContainerNode : public QvGsNode {
 public:
  friend class QvGsBaseModel;
  QvGsContainerNode(QvGsBaseModel* model, const QvGiDrawable& drawable);
  ~QvGsContainerNode() override;

  void invalidate(QvGsContainerNode* container, QvGsBaseVectorizeView* view, std::uint32_t changes) override;
  // Collects the children once (in the block's drawing order), then updates them unless
  // nothing they depend on changed in view.
  void update(QvGsBaseVectorizeView& view, QvGsContainerNode* container) override;
  // The children the view's culling volume meets, in list order.
  void display(QvGsBaseVectorizeView& view) override;
  bool extents(QvGeExtents3d& box) const override;

  // The drawable joins the list (at its head, to be re-sorted at the next update, or at its
  // end). A drawable already in a container is refused with code 5.
  void addChild(const QvGiDrawable& drawable, bool atHead);
  // A light met inside a child (in a block it inserts) joins the container's lights with the
  // transform it was found under; a light that has a node already keeps its transform.
  void addLight(const QvGiDrawable& drawable, const QvGeTransform3d& transform);
  void removeChild(QvGsEntityNode* node);
  // The lights found in the container, children and nested ones, in the order met.
  const std::vector<QvGsLightNode*>& lights() const { return lights_; }
  // Clears the repaint marks of the children.
  void clearRepaintMarks();
  // The children in list order (each once).
  std::vector<QvGsEntityNode*> children() const;
  QvSiSpatialIndex& spatialIndex() const { return *index_; }
  // Marks every view word changed.
  void markViewsChanged();
  // Drawables the block drew more than once, or that another container holds, met by the
  // collections so far (each left out after its first appearance).
  std::int32_t repeatedChildren() const { return repeated_; }

 private:
  friend class QvGsEntityNode;
  // Collects the children, or (reorder) re-links the nodes in the block's drawing order.
  bool collect(QvGsBaseVectorizeView& view, bool reorder);
  void linkLast(QvGsEntityNode* node);
  void noteRepeated();
  // The node leaves the lights (when it is one of them).
  void forgetLight(const QvGsNode* node);
  // Walks the child list and calls step on each node, stopping at a node met again.
  template <class Step>
  void forEachChild(Step step) const;

  QvGsEntityNode* first_ = nullptr;
  QvGsEntityNode* last_ = nullptr;
  QvSiSpatialIndexPtr index_;
  QvGsEntityNode* resume_ = nullptr;
  std::vector<QvGsLightNode*> lights_;  // not owned
  std::vector<std::uint32_t> viewWords_;
  std::int32_t repeated_ = 0;
};

// What a layer gives the geometry drawn on it, as the layer wrote it into a layer traits taker.
// The flags are the layer's draw flags (off 0x800, plottable 0x1000); bit 31 is the cache's
// own: set, the record is no longer valid; all bits set, it was never filled.
struct QvGsLayerRecord : QvGiLayerTraitsData {
  QvGsLayerRecord() { flags = kNeverFilled; }
  static constexpr std::uint32_t kNotValid = 0x80000000u;
  static constexpr std::uint32_t kNeverFilled = 0xFFFFFFFFu;
  // Whether a recording made with kept would draw otherwise with fresh: any trait, or any flag
  // but the off bit (read again at every display, so a layer turned off or on alone changes
  // nothing cached).
  static bool differ(const QvGiLayerTraitsData& kept, const QvGiLayerTraitsData& fresh);
};

// The traits of one layer, kept once for every view, or once per view number when the layer
// adapts them to the viewport. Recordings name the layer nodes they drew on; a layer whose
// traits change drops those recordings, and only those.
class QvGsLayerNode : public QvGsNode {
 public:
  static constexpr std::uint32_t kQueued = 0x20;              // modified; re-read at the next update
  static constexpr std::uint32_t kViewportDependent = 0x40;   // one record per view number
  static constexpr std::uint32_t kFrozenSomewhere = 0x80;     // some view of the device hides it

  QvGsLayerNode(QvGsBaseModel* model, const QvGiDrawable& layer);

  // Without a view every record is forgotten; with one, nothing.
  void invalidate(QvGsContainerNode* container, QvGsBaseVectorizeView* view, std::uint32_t changes) override;
  void update(QvGsBaseVectorizeView&, QvGsContainerNode*) override {}
  void display(QvGsBaseVectorizeView&) override {}

  // The record of a view number: the node's own one when the traits do not depend on the
  // viewport or for number 0; code 28 beyond the per-view records.
  const QvGsLayerRecord& record(std::int32_t viewNumber) const;
  bool isValid(std::int32_t viewNumber) const;
  bool isFilled(std::int32_t viewNumber) const;
  // The record of that view number is to be read again (its frozen state changed there).
  void markInvalid(std::int32_t viewNumber);
  bool isFrozenSomewhere() const { return (flags_ & kFrozenSomewhere) != 0; }
  bool isViewportDependent() const { return (flags_ & kViewportDependent) != 0; }
  std::int32_t viewRecordCount() const { return std::int32_t(views_.size()); }

 private:
  friend class QvGsBaseModel;
  // Whether the view number has a record: 0, any while the traits do not depend on the
  // viewport, else one of the per-view records; never a negative number.
  bool hasRecord(std::int32_t viewNumber) const;
  QvGsLayerRecord& recordAt(std::int32_t viewNumber);
  // Reads the traits for view unless its record is valid.
  void refresh(QvGsBaseVectorizeView& view);

  QvGsLayerRecord own_;
  std::vector<QvGsLayerRecord> views_;
  QvGsLayerNode* nextInQueue_ = nullptr;
};

// The traits of a material, read once and kept until the material changes. The device may hang
// an object of its own on it (released when the traits are no longer valid).
class QvGsMaterialNode : public QvGsNode {
 public:
  QvGsMaterialNode(QvGsBaseModel* model, const QvGiDrawable& material);

  // Without a view the traits are no longer valid; with one, nothing.
  void invalidate(QvGsContainerNode* container, QvGsBaseVectorizeView* view, std::uint32_t changes) override;
  void update(QvGsBaseVectorizeView&, QvGsContainerNode*) override {}
  void display(QvGsBaseVectorizeView&) override {}
  // The traits were read for view.
  virtual void markRefreshed(const QvGsBaseVectorizeView& view);

  const QvGiMaterialTraitsData& traits() const { return traits_; }
  bool isValid() const { return valid_; }
  bool refreshedInPass() const { return refreshedInPass_; }
  bool refreshedOnce() const { return refreshedOnce_; }
  // How often the traits were read.
  std::int32_t readings() const { return readings_; }
  void setDeviceObject(QvRxObject* object) { deviceObject_ = QvRxObjectPtr(object); }
  QvRxObject* deviceObject() const { return deviceObject_.get(); }

 private:
  friend class QvGsMaterialCache;
  // Reads the traits unless they are valid.
  void refresh(QvGsBaseVectorizeView& view);

  QvGiMaterialTraitsData traits_;
  bool valid_ = false;
  bool refreshedInPass_ = false;
  bool refreshedOnce_ = false;
  QvGsMaterialNode* previousItem_ = nullptr;
  QvGsMaterialNode* nextItem_ = nullptr;
  QvRxObjectPtr deviceObject_;
  std::int32_t readings_ = 0;
};

// The materials a model's recordings used, newest first, and the one that applies while a view
// records.
class QvGsMaterialCache : public QvRxObject {
 public:
  explicit QvGsMaterialCache(QvGsBaseModel* model) : model_(model) {}
  QvRxClass* runtimeClass() const override { return nullptr; }

  // The item of the material (made when missing, unless the material does not open: null),
  // which becomes current; an item found is read again first when its traits are no longer
  // valid, unless lookupOnly.
  QvGsMaterialNode* materialItem(QvGsBaseVectorizeView& view, QvDbStub* material, bool lookupOnly);
  // The item of the material leaves the list (the model deletes the node).
  void remove(QvDbStub* material);
  void unlink(QvGsMaterialNode* item);
  // Every item's traits are read again at their next use.
  void invalidateAll();
  // Forgets every item (the model is going).
  void clear();
  std::int32_t count() const { return count_; }
  QvGsMaterialNode* current() const { return current_; }

 private:
  std::int32_t count_ = 0;
  QvGsMaterialNode* first_ = nullptr;
  QvGsMaterialNode* current_ = nullptr;
  QvGsBaseModel* model_;
};
using QvGsMaterialCachePtr = QvSmartPtr<QvGsMaterialCache>;

// The traits a light hands over, by its kind (1 distant, 2 point, 3 spot).
using QvGsLightTraits = std::variant<QvGiDistantLightTraitsData, QvGiPointLightTraitsData, QvGiSpotLightTraitsData>;

// An entity node of a light, which also keeps the light's traits (read again whenever the node
// is invalidated) and the transform it was found under.
class QvGsLightNode : public QvGsEntityNode {
 public:
  // Code 5 when the drawable is no light (its kind is not 1 to 3).
  QvGsLightNode(QvGsBaseModel* model, const QvGiDrawable& light);
  static bool isLight(const QvGiDrawable& drawable);

  void invalidate(QvGsContainerNode* container, QvGsBaseVectorizeView* view, std::uint32_t changes) override;
  void update(QvGsBaseVectorizeView& view, QvGsContainerNode* container) override;
  const std::optional<QvGsLightTraits>& lightTraits() const { return traits_; }
  const QvGeTransform3d& transform() const { return transform_; }
  // Hands the light, when it is on, to the view: a copy of its traits with its geometry taken
  // through the node's transform.
  void giveTo(QvGsBaseVectorizeView& view) const;

 private:
  friend class QvGsContainerNode;
  // Reads the traits of the light; none when it does not open.
  void readTraits(const QvGiDrawable* light);

  QvGeTransform3d transform_;
  std::optional<QvGsLightTraits> traits_;
};

class QvGsModel : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setDrawableOpener(QvGsDrawableOpener opener) = 0;
  // What the next addition is: 0 newly appended (joins the end of its block's list), 1
  // restored (joins the head and is sorted into the drawing order at the next update).
  virtual void setInsertKind(std::int32_t kind) = 0;
  // The owner's notices: drawable added to, changed in or erased from parent (null: none).
  virtual void onAdded(const QvGiDrawable& drawable, const QvGiDrawable* parent) = 0;
  virtual void onModified(const QvGiDrawable& drawable, const QvGiDrawable* parent) = 0;
  virtual void onErased(const QvGiDrawable& drawable, const QvGiDrawable* parent) = 0;
  // The same with the parent given by id, opened through the drawable opener (none: no
  // parent, as when it does not open).
  virtual void onAddedById(const QvGiDrawable& drawable, QvDbStub* parent) = 0;
  virtual void onModifiedById(const QvGiDrawable& drawable, QvDbStub* parent) = 0;
  virtual void onErasedById(const QvGiDrawable& drawable, QvDbStub* parent) = 0;
  // Everything cached for view is dropped.
  virtual void invalidateView(QvGsBaseVectorizeView& view) = 0;
  // 0 nothing; 1 the view records emptied; 2 every node invalidated for every view, then the
  // records emptied; 3 every material read again at its next use. Another kind: code 5.
  virtual void invalidateKind(std::int32_t kind) = 0;
  // The drawable's node in this model, made when missing.
  virtual QvGsNode* newNode(const QvGiDrawable& drawable) = 0;
  virtual void detachNode(QvGsNode* node) = 0;
  // Takes view's properties at the start of its update.
  virtual void attachView(const QvGsBaseVectorizeView& view) = 0;
  // True when a filled record exists for that view number.
  virtual bool viewData(std::int32_t viewNumber) const = 0;
  // The transform applied to every drawable of the model (the identity at first).
  virtual void setTransform(const QvGeTransform3d& transform) = 0;
  virtual void transform(QvGeTransform3d& out) const = 0;
  // The render type, by which views order their roots (0 at first).
  virtual void setRenderType(std::int32_t type) = 0;
  virtual std::int32_t renderType() const = 0;
  // The render mode a view draws this model in (7: the view's own).
  virtual void setRenderModeOverride(std::int32_t mode) = 0;
  // A value kept for the owner; nothing reads it.
  virtual void setVisualStyleSetting(std::uintptr_t value) = 0;
  virtual std::uintptr_t visualStyleSetting() const = 0;
  // Null drops the visual style properties; another id makes them and refreshes them from the
  // style of that id (opened through the drawable opener).
  virtual void setVisualStyleId(QvDbStub* id) = 0;
  virtual QvDbStub* visualStyleId() const = 0;
  // The style data the properties keep: false without properties; setting it needs them
  // (code 5 without).
  virtual void setVisualStyleData(const QvGiVisualStyle* style) = 0;
  virtual bool visualStyleData(QvGiVisualStyle& out) const = 0;
  // Every layer node waiting to be read again is invalidated for every view, and the queue
  // emptied.
  virtual void invalidateQueuedLayers() = 0;
  // The recording of an entity's geometry for view into the chain that starts at first: the
  // view tells the layer it switches to and the traits each primitive is drawn with, and each
  // run of geometry on one layer goes into a device object of the view.
  virtual void beginRecording(QvGsBaseVectorizeView& view, QvGsMetafileRun& first) = 0;
  virtual void endRecording() = 0;
  virtual void recordTraits(QvDbStub* layer, QvDbStub* material, QvGsBaseVectorizeView& view) = 0;
  virtual void recordLayer(QvDbStub* layer, QvGsBaseVectorizeView& view) = 0;
};
using QvGsModelPtr = QvSmartPtr<QvGsModel>;

class QvGsBaseModel : public QvGsModel {
 public:
  QvGsBaseModel();
  ~QvGsBaseModel() override;

  void setDrawableOpener(QvGsDrawableOpener opener) override { opener_ = std::move(opener); }
  const QvGsDrawableOpener& drawableOpener() const { return opener_; }
  void setInsertKind(std::int32_t kind) override { insertKind_ = kind; }
  std::int32_t insertKind() const { return insertKind_; }
  void onAdded(const QvGiDrawable& drawable, const QvGiDrawable* parent) override;
  void onModified(const QvGiDrawable& drawable, const QvGiDrawable* parent) override;
  void onErased(const QvGiDrawable& drawable, const QvGiDrawable* parent) override;
  void onAddedById(const QvGiDrawable& drawable, QvDbStub* parent) override;
  void onModifiedById(const QvGiDrawable& drawable, QvDbStub* parent) override;
  void onErasedById(const QvGiDrawable& drawable, QvDbStub* parent) override;
  void setTransform(const QvGeTransform3d& transform) override { transform_ = transform; }
  void transform(QvGeTransform3d& out) const override { out = transform_; }
  void setRenderType(std::int32_t type) override { renderType_ = type; }
  std::int32_t renderType() const override { return renderType_; }
  void setRenderModeOverride(std::int32_t mode) override { renderModeOverride_ = mode; }
  std::int32_t renderModeOverride() const { return renderModeOverride_; }
  void setVisualStyleSetting(std::uintptr_t value) override { visualStyleSetting_ = value; }
  std::uintptr_t visualStyleSetting() const override { return visualStyleSetting_; }
  void setVisualStyleId(QvDbStub* id) override;
  QvDbStub* visualStyleId() const override;
  void setVisualStyleData(const QvGiVisualStyle* style) override;
  bool visualStyleData(QvGiVisualStyle& out) const override;
  void invalidateQueuedLayers() override;
  void beginRecording(QvGsBaseVectorizeView& view, QvGsMetafileRun& first) override;
  bool isRecording() const { return cursor_ != nullptr; }
  QvGsBaseVectorizeView* recordingView() const { return recordingView_; }
  void endRecording() override;
  void recordTraits(QvDbStub* layer, QvDbStub* material, QvGsBaseVectorizeView& view) override;
  void recordLayer(QvDbStub* layer, QvGsBaseVectorizeView& view) override;
  void invalidateView(QvGsBaseVectorizeView& view) override { invalidateViewChanges(view, QvGsAwareness::kAll); }
  void invalidateViewChanges(QvGsBaseVectorizeView& view, std::uint32_t changes);
  void invalidateKind(std::int32_t kind) override;
  QvGsNode* newNode(const QvGiDrawable& drawable) override;
  void detachNode(QvGsNode* node) override;
  void attachView(const QvGsBaseVectorizeView& view) override;
  bool viewData(std::int32_t viewNumber) const override;

  // The node of a layer, made on first use, its traits read for view when its record there is
  // not valid; null when the layer does not open.
  QvGsLayerNode* layerNode(QvDbStub* layer, QvGsBaseVectorizeView& view);
  std::int32_t layerNodeCount() const { return layerNodes_; }
  // Re-reads the layers modified since the last update (view's device's views by number);
  // the recordings that drew on a layer whose traits changed are dropped.
  void updateLayerNode(QvGsBaseVectorizeView& view);
  // The record of the layer's node for that view number is to be read again; nothing when the
  // layer has no node here.
  void markLayerInvalid(QvDbStub* layer, std::int32_t viewNumber);
  QvGsMaterialCache& materialCache() const { return *materials_; }
  // The accumulator the geometry recorded for an entity passes into: reset before each
  // recording, whose extents it then holds. Told a view (by whoever draws for that view's
  // extents) it widens each primitive by half its lineweight there.
  QvGsExtAccum& extentsAccumulator() const { return *extAccum_; }
  // Layers whose traits were found changed by the queued refreshes so far.
  std::int64_t changedLayers() const { return changedLayers_; }
  // Highlights (on) or unhighlights what path names; each node whose highlighting changes is
  // drawn again at the next update, the others are left as they are. A path whose marker is 0
  // names the drawable at its end, which is highlighted whole with each drawable the path
  // passes through; another marker names that sub-entity of the drawable, which joins the
  // highlight tree (or leaves it, with the branches left empty). A drawable that does not
  // open is skipped.
  void highlight(const QvGiPathNode& path, bool on);
  // The highlight tree's first level, newest first.
  std::vector<const QvGsHighlightBranch*> highlightBranches() const;
  // While a view draws: the branch whose markers are highlighted in the drawable about to be
  // drawn becomes current; the answer is the branch to put back when it is left.
  const QvGsHighlightBranch* selectionTarget(const QvGiDrawable& drawable, const QvGsBaseVectorizeView& view);
  void setSelectionTarget(const QvGiDrawable& drawable, const QvGsBaseVectorizeView& view,
                          const QvGsHighlightBranch* branch);
  void clearSelectionTarget() { current_ = saved_ = nullptr; }
  const QvGsHighlightBranch* currentHighlightBranch() const { return current_; }
  // Drops the drawable's branch with those below it; whether markers were dropped with it.
  bool dropHighlightBranch(const QvGiDrawable& drawable);
  // Before each primitive the view draws: with a current branch, the view draws highlighted
  // exactly while the sub-entity being drawn has a highlighted marker.
  void recordHighlight(QvGsBaseVectorizeView& view) const;

  // The stale mark (bit 31) of the record of that view number is cleared; nothing beyond the
  // records.
  void clearStaleMark(std::int32_t viewNumber);
  // The change bits of a view number (everything for a number without a record).
  std::uint32_t changesOf(std::int32_t viewNumber) const;
  // Code 28 beyond the records.
  const QvGsModelViewRecord& viewRecord(std::int32_t viewNumber) const;
  std::int32_t viewRecordCount() const { return std::int32_t(records_.size()); }
  // Appends view unless present; its position.
  std::int32_t addViewReference(QvGsBaseVectorizeView* view);
  void removeViewReference(QvGsBaseVectorizeView* view);
  // The area of drawable's old extents is repainted in every view of the model.
  void invalidateDrawableArea(const QvGiDrawable& drawable);
  std::int32_t nodeCount() const { return nodes_; }

  // A new empty recording; a derived model may refuse one (std::bad_alloc) as the memory can.
  virtual QvGsRecordingPtr newRecording();

  // Counts for callers that watch the cache at work: recordings made; drawings that could not
  // be recorded and were drawn uncached; entity nodes skipped by culling.
  std::int64_t recordingsMade() const { return recordingsMade_; }
  std::int64_t uncachedDrawings() const { return uncached_; }
  std::int64_t culledDisplays() const { return culled_; }
  // Displays that played a recording instead of drawing the entity.
  std::int64_t replays() const { return replays_; }
  void countReplay() { ++replays_; }
  void countRecording() { ++recordingsMade_; }
  void countUncached() { ++uncached_; }
  void countCulled() { ++culled_; }
  // Children whose update or display failed (each left out, the others drawn).
  std::int64_t failures() const { return failures_; }
  void countFailure() { ++failures_; }

 private:
  friend class QvGsNode;
  QvGsContainerNode* containerOf(const QvGiDrawable* parent) const;
  // The drawable of a path node: its pointer, else its id opened through the opener.
  const QvGiDrawable* pathDrawable(const QvGiPathNode& node, QvSmartPtr<QvGiDrawable>& holder) const;
  // The drawable of a path's level is modified within the drawable of the level above it.
  void modifiedOnPath(const QvGiPathNode& level, const QvGiDrawable& drawable);
  using BranchList = std::vector<std::unique_ptr<QvGsHighlightBranch>>;
  // The branch of path's last node through the branches of its parents (made when missing
  // and make is set); null when one is missing.
  QvGsHighlightBranch* branchOf(const QvGiPathNode& path, bool make);
  void addHighlightPath(const QvGiPathNode& path);
  void removeHighlightPath(const QvGiPathNode& path);
  // Deletes branch and then each branch above it left without markers and branches.
  void pruneBranch(QvGsHighlightBranch* branch);
  bool dropBranchOf(QvGsNode* node);
  void unlinkBranches(BranchList& list);

  BranchList highlightRoots_;
  const QvGsHighlightBranch* current_ = nullptr;
  const QvGsHighlightBranch* saved_ = nullptr;
  bool markersChanged_ = false;
  void queueLayer(QvGsLayerNode* layer);
  void unqueueLayer(QvGsLayerNode* layer);
  // The queued layers in their order, the queue left empty.
  std::vector<QvGsLayerNode*> takeLayerQueue();

  QvGsDrawableOpener opener_;
  QvGsNode* last_ = nullptr;
  std::int32_t nodes_ = 0;
  std::int32_t insertKind_ = 0;
  std::vector<QvGsBaseVectorizeView*> views_;
  std::vector<QvGsModelViewRecord> records_;
  std::int64_t recordingsMade_ = 0;
  std::int64_t uncached_ = 0;
  std::int64_t culled_ = 0;
  std::int64_t replays_ = 0;
  std::int64_t failures_ = 0;
  QvGsLayerNode* layerQueue_ = nullptr;
  // The layer nodes by layer: a layer shown in two models links to one node only.
  std::unordered_map<QvDbStub*, QvGsLayerNode*> layersById_;
  std::int32_t layerNodes_ = 0;
  std::int64_t changedLayers_ = 0;
  bool destroying_ = false;
  QvGsMaterialCachePtr materials_;
  QvSmartPtr<QvGsExtAccum> extAccum_;
  QvGsMetafileRun* cursor_ = nullptr;
  QvGsBaseVectorizeView* recordingView_ = nullptr;
  QvGeTransform3d transform_;
  std::int32_t renderType_ = 0;
  std::int32_t renderModeOverride_ = 7;
  std::uintptr_t visualStyleSetting_ = 0;
  QvSmartPtr<QvGsVisualStyleProperties> visualStyle_;
};
using QvGsBaseModelPtr = QvSmartPtr<QvGsBaseModel>;
