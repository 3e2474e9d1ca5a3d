// The base of every graphical object: the common properties every entity carries (layer,
// linetype and its scale, colour, transparency, lineweight, plot style, material, visibility,
// shadows, visual styles), the neighbour links of the R13-R2000 entity lists and the graphics
// bytes of its file record. The properties live in QvDbEntityImpl; QvDbEntity reads and
// changes them with the access checks of the object base.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/db/core/object/color.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/rows/normal_audit.h"
#include "kit/db/entities/subentity_path.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/shared_array.h"

class QvDbBlockTableRecord;
class QvDbDictionary;
class QvDbEntity;
class QvEntityContainer;
class QvGePlane;
class QvGiWorldDraw;

// A material mapper as an entity keeps it: how a material's texture is projected, tiled and
// placed (a new one projects 1, tiles 1 by 1, transforms automatically, identity placement).
struct QvDbMaterialMapper {
  std::int16_t projection = 1;
  std::int16_t uTiling = 1;
  std::int16_t vTiling = 1;
  std::int16_t autoTransform = 1;
  QvGeTransform3d transform;
};

// A grip as the grip operations hand it: its point and a kind of the supplying class's own.
struct QvDbGripData {
  QvGePoint3d point;
  std::int32_t kind = 0;
};

// The previous and next entity of an entity in its owner's list as DWG files up to R2000 keep
// them; copies of an entity share the pair.
struct QvDbNeighbourLinks {
  QvDbObjectId previous;
  QvDbObjectId next;
};

class QvDbEntityImpl : public QvDbObjectImpl {
 public:
  // Bits of the property flags.
  static constexpr std::uint8_t kNoReceiveShadows = 0x01;
  static constexpr std::uint8_t kNoCastShadows = 0x02;
  static constexpr std::uint8_t kInvisible = 0x04;
  static constexpr std::uint8_t kMaterialKindMask = 0x18;
  static constexpr std::uint8_t kMaterialByBlock = 0x08;
  static constexpr std::uint8_t kMaterialGlobal = 0x10;
  static constexpr std::uint8_t kMaterialExplicit = 0x18;
  static constexpr std::uint8_t kMapperCached = 0x20;
  static constexpr std::int16_t kLineWeightByLayer = -1;

  // A new entity: by layer throughout, visible, casting and receiving shadows; the object is
  // marked modified for the graphics system.
  QvDbEntityImpl();

  // Setting also marks the object modified; clearing clears the changed, modified and
  // extended-data-modified bits.
  void setUndoRecorded(bool on) override;
  // The common audit (entity_audit.cpp).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // The round-trip items of older versions are added before a DWG save and restored after a
  // load (entity_round_trip.cpp).
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;
  QvArray<std::uint8_t>* graphicsBytes() override { return &graphics; }
  // 15 The entity's annotation context data; null for kinds that keep none.
  QvDbContextDataManager* contextDataManager() const override { return contextData_.get(); }
  // Gives the entity a new, empty context data manager (the annotative kinds' constructors).
  void newContextDataManager() { contextData_.renew(); }
  // The manager when it has been used, else null (nothing to load or write back).
  QvDbContextDataManager* builtContextDataManager() const { return contextData_.built(); }
  // The context data of the database's current annotation scale, else the default entry of the
  // entity's annotation scale set; null without a database, a manager or such data.
  QvDbObjectContextDataPtr currentContextData(const QvDbObject* entity) const;
  // After a reading: the manager takes the data filed under entity's extension dictionary (a
  // damaged set leaves it with what it read).
  void loadContextData(const QvDbObject* entity);
  // Whether the entity keeps no neighbour links.
  bool keepsNoNeighbourLinks() const { return !links_; }

  // The linetype: null reads as the database's by-layer linetype (cached when it is the
  // entity's database's).
  virtual QvDbObjectId linetypeId();
  // Stores id; the entity takes the id's database when it has none.
  virtual void storeLinetypeId(QvDbObjectId id, bool passOn);
  // The material: null reads as the database's material of the kind bits.
  virtual QvDbObjectId materialId();
  // 0 by block, 256 by layer, 257 none, 1-255 an index (code 5 otherwise, nothing changed);
  // the colour object id is cleared.
  virtual void storeColorIndex(int index, bool passOn);
  // The colour's word. A named colour of an entity in a database names its entry of the
  // colour dictionary ("ACAD_COLOR", made when missing; a true colour missing from it is added
  // as a new colour object) as the colour object when that object's colour is the word; any
  // other colour keeps no colour object.
  virtual void storeColor(const QvCmColor& color, bool passOn);
  // Stores id; a colour object's colour becomes the colour word (the open's code thrown, 63
  // for an object that is no colour object).
  virtual void storeColorObjectId(QvDbObjectId id, bool passOn);
  virtual void storeLayerId(QvDbObjectId id, bool passOn);
  virtual double thickness() const { return 0.0; }
  virtual void storeThickness(double) {}
  // Copies the common properties of other (not the visual styles, the mapper cache, the
  // graphics or the neighbour links).
  virtual void copyCommonProperties(QvDbEntityImpl& other, bool passOn);
  // Kind 3 also stores id; the kind is stored always.
  virtual void storePlotStyleName(std::uint8_t kind, QvDbObjectId id, bool passOn);
  virtual void storeLinetypeScale(double scale, bool passOn);
  // 1 sets the invisible bit; any other value clears it.
  virtual void storeVisibility(int visibility, bool passOn);
  virtual void storeLineWeight(std::int16_t lineWeight, bool passOn);
  virtual void storeStyleIdOfKind(QvDbObjectId id, int kind, bool passOn);
  // Stores id with the kind bits 0x18 (explicit) for a non-null id, 0 for a null one.
  void storeMaterialId(QvDbObjectId id, bool passOn);
  // The graphics bytes resized to size; their address (null when size is 0).
  std::uint8_t* resizeGraphicsData(std::uint32_t size);
  // The address and length of the graphics bytes.
  void graphicsData(const std::uint8_t*& data, std::uint32_t& length) const;
  // What entity draws, recorded into bytes as a proxy graphics stream for a file of version:
  // the stream's size and record count, then a record per primitive (for version 21 and below
  // every transform is folded into the points). The recorder is the one the database module
  // puts in place (qvProxyGraphicsRecorder); without it, code 254.
  virtual void saveProxyGraphics(const QvDbEntity& entity, QvArray<std::uint8_t>& bytes, std::int32_t version);
  // Called after the entity's properties were copied from another; nothing in the base.
  virtual void afterCopyHook() {}
  // The cached material mapper (valid while the kMapperCached bit is set).
  std::shared_ptr<const QvDbMaterialMapper> mapperCache;

  // The layer: null reads as the database's layer "0" (cached when it is the entity's
  // database's).
  QvDbObjectId layerId();
  QvString layerName();
  QvString linetypeName();
  // The stored plot style id; when null, the plot style name dictionary's default entry
  // (null while that dictionary is not there).
  QvDbObjectId plotStyleNameId();
  // The owned-entity list of entities that have one (polylines and meshes, block references
  // and minserts); null here.
  virtual QvEntityContainer* ownedEntityContainer() const { return nullptr; }
  // Takes the neighbour links out of the entity (none afterwards); null when it has none.
  std::shared_ptr<QvDbNeighbourLinks> takeNeighbourLinks() { return std::move(links_); }
  void setNeighbourLinks(QvDbObjectId previous, QvDbObjectId next);
  const QvDbNeighbourLinks* neighbourLinks() const { return links_.get(); }

  // The stored values, for the entity's filing and audit.
  QvDbObjectId plotStyleId;
  QvDbObjectId storedLinetypeId;
  QvDbObjectId storedMaterialId;
  std::uint32_t colorWord;
  QvDbObjectId colorObjectId;
  std::uint32_t transparency = 0;
  double linetypeScale = 1.0;
  std::int16_t lineWeight = kLineWeightByLayer;
  QvDbObjectId storedLayerId;
  std::uint8_t plotStyleKind = 0;
  std::uint8_t propertyFlags = 0;
  // The graphics bytes of the file record (proxy graphics), written back as read.
  QvArray<std::uint8_t> graphics;
  std::uint32_t expectedGraphicsSize = 0;
  std::array<QvDbObjectId, 3> visualStyleIds;

 protected:
  // Runs change on the owned entities when passOn is set and the entity has a list.
  template <class Change>
  void passOnChange(bool passOn, Change change);

 private:
  std::shared_ptr<QvDbNeighbourLinks> links_;
  QvDbEntityContextData contextData_;
};

class QvDbEntity : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbEntity)

  explicit QvDbEntity(QvDbEntityImpl* impl);
  QvDbEntityImpl* entityImpl() const { return static_cast<QvDbEntityImpl*>(impl()); }

  // A changed entity whose context data manager is in use writes its data back under its
  // extension dictionary.
  void onClose() override;

  // Hands the common properties (layer, colour, linetype and scale, lineweight, thickness, plot
  // style, material, transparency) to sub-entity traits; the draw flags mark an entity, and an
  // invisible one. Other traits objects get nothing.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  // Draws the graphics the entity keeps through the stored-graphics extension its class holds
  // (QvDbEntityWithGrDataPE), else nothing; true: the drawing is complete.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // The parts of the entity by selection marker: the paths of the parts a marker of type names
  // (paths emptied first; insertStack the block references the entity is drawn through, the
  // innermost first), the markers of a path, a new entity standing for a path's part, and
  // deleting the parts of paths. An entity without parts answers 4 (and null).
  virtual QvResultCode subentityPaths(std::int32_t type, std::int32_t marker, const QvGePoint3d& pick,
                                      const QvGeTransform3d& view, std::vector<QvDbFullSubentPath>& paths,
                                      const std::vector<QvDbObjectId>& insertStack) const;
  virtual QvResultCode selectionMarkers(const QvDbFullSubentPath& path, std::vector<std::int32_t>& markers) const;
  virtual QvSmartPtr<QvDbEntity> subentityObject(const QvDbFullSubentPath& path) const;
  virtual QvResultCode deleteSubentityPaths(const std::vector<QvDbFullSubentPath>& paths);
  // The entity's geometric extents (through the extents overrules).
  QvResultCode drawableExtents(QvGeExtents3d& extents) const override {
    return geometricExtents(extents);
  }

  // Filing of the common part (entity_dwg_filing.cpp, entity_dxf_filing.cpp).
  // DXF: a file filer's entity starts in model space (group 67 may move it).
  QvResultCode readDxf(QvDbDxfFiler* filer) override;
  // R12 filers write only the classes R12 has (class numbers 1 to 37); others leave it out.
  QvResultCode writeDxf(QvDbDxfFiler* filer) const override;
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  QvResultCode readDxfR12Fields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfR12Fields(QvDbDxfFiler* filer) const override;
  // The neighbour links go to the replacing entity (63 when it is none).
  void onHandOver(QvDbObject* newObject) override;
  // The neighbour links of the two entities are exchanged (write access here, the other entity
  // opened for write: 63 when it is none).
  void onSwapIdWith(QvDbObjectId otherId, bool swapExtensionData, bool swapExtDict) override;
  // The object copy, then this entity's owned-entity list becomes copies of the other entity's
  // (QvEntityContainer::copyFrom) when both have one.
  void assignFrom(const QvRxObject* other) override;
  // A record of the entity class carries one 16-bit value, read and passed over; other records
  // go to the object base.
  void replayUndoRecord(QvDbDwgFiler* filer, const QvRxClass* classTag) override;
  // The object base's clone, which must be an entity (63), with the source's graphics-modified
  // flag when it is open for write.
  void cloneDeep(QvDbObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping, bool isPrimary) const override;
  void cloneForWblock(QvRxObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping,
                      bool isPrimary) const override;
  // A clone joins the entity list of owner (a block definition or a complex entity); an owner
  // without one: the object base's rule.
  void addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) override;

  // Setters: write access (62); getters: read access (61). passOn hands the change to owned
  // entities.
  // 0-257 (code 5 otherwise).
  QvResultCode assignColorIndex(int index, bool passOn = true);
  QvResultCode assignColor(const QvCmColor& color, bool passOn = true);
  // 63 when id names no colour object.
  QvResultCode assignColorObjectId(QvDbObjectId id, bool passOn = true);
  QvResultCode assignTransparency(std::uint32_t transparency, bool passOn = true);
  QvResultCode assignPlotStyleNameId(std::uint8_t kind, QvDbObjectId id, bool passOn = true);
  // 448 when the current or the new layer is hidden (its name begins with "*"), unless
  // skipCheck; nothing changes then.
  QvResultCode assignLayerId(QvDbObjectId id, bool passOn = true, bool skipCheck = false);
  // 122 without a database, 26 for a name the layer table does not have (thrown).
  QvResultCode assignLayerByName(const QvString& name, bool passOn = true, bool skipCheck = false);
  QvResultCode assignLinetypeId(QvDbObjectId id, bool passOn = true);
  // 122 without a database, 37 for a name the linetype table does not have (thrown).
  QvResultCode assignLinetypeByName(const QvString& name, bool passOn = true);
  QvResultCode assignMaterialId(QvDbObjectId id, bool passOn = true);
  // Kind above 2: 28 without a change.
  QvResultCode assignStyleIdOfKind(QvDbObjectId id, int kind, bool passOn = true);
  QvResultCode assignLinetypeScale(double scale, bool passOn = true);
  QvResultCode assignVisibility(int visibility, bool passOn = true);
  QvResultCode assignLineWeight(std::int16_t lineWeight, bool passOn = true);
  bool castsShadows() const;
  void assignCastsShadows(bool casts);
  bool receivesShadows() const;
  void assignReceivesShadows(bool receives);

  // The colour object's value when one is referenced, else the stored word.
  std::uint32_t packedColor() const;
  // The colour object's colour with its names when one is referenced (a reference to an object
  // of another class reads as none), else the stored word without names.
  QvCmColor color() const;
  // 256 by layer, 0 by block, the nearest index of a true colour, 7 foreground, 257 none.
  int colorIndex() const;
  QvDbObjectId layerId() const;
  QvString layerName() const;
  QvDbObjectId linetypeId() const;
  QvString linetypeName() const;
  QvDbObjectId materialId() const;
  double linetypeScale() const;
  std::int16_t lineWeight() const;
  // 1 when invisible, else 0.
  int visibility() const;
  std::uint32_t transparency() const;
  std::uint8_t plotStyleKind() const;
  QvDbObjectId plotStyleNameId() const;
  QvDbObjectId visualStyleId(int kind) const;

  // Takes the current values of database (the entity's own when it has one: 40 for another,
  // 122 when there is none at all; thrown before any change).
  void applyDatabaseDefaults(QvDbDatabase* database = nullptr, bool passOn = true);
  // Hook after the common defaults; nothing here.
  virtual void applySubclassDefaults(QvDbDatabase* database, bool passOn);
  // Copies other's common properties (write access here, read access there).
  void copyPropertiesFrom(const QvDbEntity* other, bool passOn = true);

  // The geometric entry points; the base answers 4 (not applicable) and an empty result.
  virtual bool liesInPlane() const { return false; }
  virtual QvResultCode applyTransform(const QvGeTransform3d& matrix);
  virtual QvResultCode computeExtents(QvGeExtents3d& extents) const;
  // With overruling off (nothing turns it on) these reach the entity's own operations.
  QvResultCode transformWithOverrules(const QvGeTransform3d& matrix);
  QvResultCode geometricExtents(QvGeExtents3d& extents) const;
  // Copies the entity and transforms the copy; the transform's code, and no copy on failure.
  virtual QvResultCode transformedCopy(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const;
  // Explodes into what the entity draws (153 when it draws nothing an entity can be made of).
  virtual QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const;
  // Explodes into the geometry the entity shows: what it draws, here as for explode; a block
  // reference gives its block's entities with their by-block values resolved and its
  // attributes as texts.
  virtual QvResultCode explodeGeometry(QvArray<QvRxObjectPtr>& pieces) const;
  // The pieces of explode (explodeIntoBlock) or explodeGeometry (explodeGeometryIntoBlock)
  // appended to block, their new ids to ids when given; the explode's code with nothing
  // appended when it fails.
  virtual QvResultCode explodeIntoBlock(QvDbBlockTableRecord* block, QvArray<QvDbObjectId>* ids = nullptr) const;
  virtual QvResultCode explodeGeometryIntoBlock(QvDbBlockTableRecord* block, QvArray<QvDbObjectId>* ids = nullptr) const;
  // Through the transform overrules (the entity's own operations while overruling is off).
  QvResultCode transformedCopyWithOverrules(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const;
  QvResultCode explodeWithOverrules(QvArray<QvRxObjectPtr>& pieces) const;
  // Through the sub-entity overrules.
  QvResultCode subentityPathsWithOverrules(std::int32_t type, std::int32_t marker, const QvGePoint3d& pick,
                                           const QvGeTransform3d& view, std::vector<QvDbFullSubentPath>& paths,
                                           const std::vector<QvDbObjectId>& insertStack) const;
  QvResultCode selectionMarkersWithOverrules(const QvDbFullSubentPath& path, std::vector<std::int32_t>& markers) const;
  // The world drawing through the drawable overrules.
  virtual bool drawThroughOverrules(QvGiWorldDraw* draw) const;
  // The entity's own placement of a compound entity; identity and 4 in the base.
  virtual QvResultCode compoundTransform(QvGeTransform3d& matrix) const;
  // The plane of a planar entity; 4 in the base.
  virtual QvResultCode planeOf(QvGePlane& plane, std::int32_t& kind) const;
  // Highlights (on) or unhighlights the entity in the graphics system's model that caches it:
  // the whole entity without a path, else each part the path's selection markers name.
  // Nothing when no model caches it.
  virtual void highlightPath(bool on, const QvDbFullSubentPath* path = nullptr) const;

  // Grip and snap operations, each forwarded to the grip-points protocol extension of the
  // entity's class (entity_grip_points.h) with the entity first; 3 without one. Snap queries:
  // the snap points of a snap mode near pick (last the previous point, view the view's
  // matrix), with the geometry ids they lie on, or seen through an insertion matrix.
  virtual QvResultCode gripPeOperation7(std::int32_t osnapMode, std::int32_t marker, const QvGePoint3d& pick,
                                        const QvGePoint3d& last, const QvGeTransform3d& view,
                                        QvArray<QvGePoint3d>& snapPoints, QvArray<std::int32_t>& geometryIds) const;
  virtual QvResultCode gripPeOperation6(std::int32_t osnapMode, std::int32_t marker, const QvGePoint3d& pick,
                                        const QvGePoint3d& last, const QvGeTransform3d& view,
                                        QvArray<QvGePoint3d>& snapPoints) const;
  virtual QvResultCode gripPeOperation7b(std::int32_t osnapMode, std::int32_t marker, const QvGePoint3d& pick,
                                         const QvGePoint3d& last, const QvGeTransform3d& insertion,
                                         const QvGeTransform3d& view, QvArray<QvGePoint3d>& snapPoints) const;
  // Grips: with their data for a view (its unit size, the grip size in pixels, its direction
  // and matrix, flags of the caller), the plain grip points, with the snap modes and geometry
  // ids of each, and those of a sub-entity; the stretch points.
  virtual QvResultCode gripPeOperation6b(QvArray<QvDbGripData>& grips, double viewUnitSize, std::int32_t gripSize,
                                         const QvGeVector3d& viewDirection, const QvGeTransform3d& view,
                                         std::int32_t flags) const;
  virtual QvResultCode gripPeOperation1(QvArray<QvGePoint3d>& grips) const;
  virtual QvResultCode gripPeOperation3(QvArray<QvGePoint3d>& grips, QvArray<std::int32_t>& osnapModes,
                                        QvArray<std::int32_t>& geometryIds) const;
  virtual QvResultCode gripPeOperation4(const QvDbFullSubentPath& path, QvArray<QvDbGripData>& grips,
                                        double viewUnitSize, std::int32_t flags) const;
  virtual QvResultCode gripPeOperation1b(QvArray<QvGePoint3d>& stretchPoints) const;
  // Moves the grips (gripPeMoveByOffset) or stretch points (gripPeMoveByOffset2) of indices by
  // offset. Without an extension: 5 for no indices, else the whole entity is moved by offset.
  virtual QvResultCode gripPeMoveByOffset(const QvArray<std::int32_t>& indices, const QvGeVector3d& offset);
  virtual QvResultCode gripPeMoveByOffset2(const QvArray<std::int32_t>& indices, const QvGeVector3d& offset);

  // Whether object snaps may use the entity; true in the base.
  virtual bool allowsObjectSnap() const { return true; }

  // Fixed answers of the interface: true, true, false; 4 (eQvNotApplicable) for the queries
  // that apply to no entity; 3 (eQvNotImplementedYet), the interface's own answer, for the two
  // five-argument operations; the hooks do nothing.
  virtual bool alwaysTrueQuery() const { return true; }
  virtual bool alwaysTrueQuery2() const { return true; }
  virtual bool alwaysFalseQuery() const { return false; }
  virtual QvResultCode notApplicableQuery1() const;
  virtual QvResultCode notApplicableQuery2() const;
  virtual QvResultCode notApplicableQuery3() const;
  virtual QvResultCode notApplicableQuery4() const;
  virtual QvResultCode notApplicableQuery5() const;
  virtual QvResultCode unimplementedOperation5(QvRxObject* first, QvRxObject* second, QvRxObject* third,
                                               QvRxObject* fourth, QvRxObject* fifth);
  virtual QvResultCode unimplementedOperation6(QvRxObject* first, QvRxObject* second, QvRxObject* third,
                                               QvRxObject* fourth, QvRxObject* fifth);
  virtual void reservedHook1() {}
  virtual void reservedHook2() {}
  virtual void reservedHook3() {}
  virtual void reservedHook4() {}

  // The material by its name in the material dictionary ("ACAD_MATERIAL", made when missing):
  // write access, 122 without a database, 37 for a name it does not hold (thrown).
  QvResultCode assignMaterialByName(const QvString& name, bool passOn = true);
  // The plot style by its name in the plot style name dictionary (made with "Normal" when
  // missing; 63 when it is of another class): write access, 122 without a database, 26 for a
  // name it does not hold (thrown).
  QvResultCode assignPlotStyleNameByText(const QvString& name, bool passOn = true);
  // The material mapper of the "ACAD_MATERIAL_MAPPER" extended data (with the tiling of
  // "ACAD_MATERIAL_MAPPER_2"), cached; null for none or damaged data.
  std::shared_ptr<const QvDbMaterialMapper> materialMapper() const;
  // Writes the mapper's extended data (null removes it).
  void assignMaterialMapper(const QvDbMaterialMapper* mapper, bool passOn = true);

  // The neighbour links as the entity keeps them (null ids when none).
  QvDbObjectId previousEntityId() const;
  QvDbObjectId nextEntityId() const;
  // The handle a file record's links are read against, for an entity that reads them outside
  // the database (false: such an entity passes over them).
  virtual bool linkHandleOutsideDatabase(QvDbHandle& handle) const {
    (void)handle;
    return false;
  }

 protected:
  // The entity's owner is the database's model-space or paper-space block.
  bool isOwnedByModelSpace() const;
  bool isOwnedByPaperSpace() const;
};

using QvDbEntityPtr = QvSmartPtr<QvDbEntity>;

// An index of a colour: 0-256 pass; any other value is one error (reported, and with fixing
// 256). True when it passed.
bool qvAuditColorIndexValue(int& index, QvAuditInfo* info, QvDbHostAppServices* services,
                            const QvDbObject* object);
// A colour of an index checked as qvAuditColorIndexValue does; a failed one becomes by layer
// when fixing. Other methods pass.
bool qvAuditIndexColor(QvCmColor& color, QvAuditInfo* info, QvDbHostAppServices* services,
                       const QvDbObject* object = nullptr);

// How entities reach the block records (set by the database module): appends entity to block
// as the block's own append does, answering its new id.
using QvDbBlockEntityAppender = QvDbObjectId (*)(QvDbBlockTableRecord& block, QvDbEntity* entity);
QvDbBlockEntityAppender& qvBlockEntityAppender();
// How entities reach the named colour objects (set by the database module): the colour of a
// colour object (false for an object of another class), and a new colour object.
struct QvDbColorObjectOps {
  bool (*colorOf)(const QvDbObject& object, QvCmColor& color) = nullptr;
  QvDbObjectPtr (*make)(const QvCmColor& color) = nullptr;
};
QvDbColorObjectOps& qvColorObjectOps();
// The colour of the colour object id names; false when it does not open or is none.
bool qvColorObjectColor(QvDbObjectId id, QvCmColor& color);
// An entity's colour: its colour object's, with the book and colour names, when it has one that
// opens; else its colour word (a colour read from a DWG file keeps its index alone beside the
// object).
QvCmColor qvEntityColor(const QvDbEntityImpl& impl);
// The anonymous entry ("*" name) of a colour dictionary whose colour object holds color's
// true colour and names; null when none does. Such entries hold a named colour whose own entry
// (the one under its names) holds another colour.
QvDbObjectId qvAnonymousColorEntry(const QvDbDictionary& dictionary, const QvCmColor& color);
// The entry of database's colour dictionary that names color (its book and colour names) when
// that entry's colour is word; when that entry holds another colour, an anonymous entry holding
// word and the names. A true colour the dictionary lacks is added, under its names or, beside
// an entry of its names in another colour, under an anonymous name. Null for a colour without
// a name or without a database, and for a colour of another method whose entry holds another
// colour.
QvDbObjectId qvNamedColorEntry(QvDbDatabase* database, const QvCmColor& color, std::uint32_t word);
// qvNamedColorEntry for a colour a file names: a colour dictionary the file left damaged (not
// a dictionary, an entry of another class) ties nothing instead of failing the read.
QvDbObjectId qvNamedColorEntryOfFile(QvDbDatabase* database, const QvCmColor& color, std::uint32_t word);
