/*
 * Keeps the properties that entities have in common, such as layer, colour, linetype, material and
 * visibility, and gives default answers for operations that an entity class may override. A public
 * call first asks for read or write access and then works on the implementation record, whose
 * store methods check no access themselves. When passOn is set, the change is repeated on the
 * entities held in the record's own container. A layer, linetype or material id that is null is
 * resolved from the database when it is read, so a null field is a normal state.
 */
#include "kit/db/entities/entity.h"
#include "kit/db/entities/explode_sink.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_class.h"
#include "kit/db/entities/entity_container.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/color_word.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/symtab_messages.h"

// Registered under its drawing class name, the parent of every entity class.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbEntity, "AcDbEntity", QvDbObject, qvNullCreationFunction, kQvDwgVersionR13, 0, 0)

namespace {

constexpr int kMaxColorIndex = 257;
// The highest index taken for visualStyleIds; kinds 0, 1 and 2 are accepted.
constexpr int kMaxStyleKind = 2;
// The one plot style kind for which storePlotStyleName writes the id.
constexpr int kPlotStyleById = 3;

// The record of id opened for read as a symbol-table record; null when it does not open.
QvSmartPtr<QvDbSymbolTableRecord> openRecord(QvDbObjectId id) {
  QvDbObjectPtr object;
  // A failed open becomes null here instead of an exception, so isHiddenLayer answers false for an
  // id that is null or cannot be opened.
  if (id.isNull() || id.openObjectWithResult(object, kQvDbForRead, true) != 0) return nullptr;
  return QvSmartPtr<QvDbSymbolTableRecord>::cast(object.get());
}

// Whether id names a layer record whose name begins with "*".
bool isHiddenLayer(QvDbObjectId id) {
  QvSmartPtr<QvDbSymbolTableRecord> layer = openRecord(id);
  // The cast to a layer record matters: a record of another table whose name begins with "*" does
  // not count.
  return layer && QvSmartPtr<QvDbLayerTableRecord>::cast(layer.get()) && layer->recordName().startsWith(u"*");
}

// The id of name in the table of tableId (the open's code thrown); null when absent.
QvDbObjectId lookUpRecord(QvDbObjectId tableId, const QvString& name) {
  QvSmartPtr<QvDbSymbolTable> table = QvSmartPtr<QvDbSymbolTable>::cast(tableId.safeOpenObject(kQvDbForRead).get());
  // The open succeeded but gave something other than a symbol table; a failed open has already
  // thrown above.
  if (!table) qvRaise(eQvNotThatKindOfClass);
  return table->lookupRecordId(name);
}

}  // namespace

// ---- the implementation record

QvDbEntityImpl::QvDbEntityImpl() : colorWord(std::uint32_t(kQvColorByLayer) << 24) {
  // A new entity counts as graphically changed until setUndoRecorded(false) clears the flag.
  setState(kQvOpenGraphicsModified);
}

// Switching on marks the graphics as modified even if nothing has changed yet; switching off
// clears the three change flags together, so earlier changes no longer show in them.
void QvDbEntityImpl::setUndoRecorded(bool on) {
  QvDbObjectImpl::setUndoRecorded(on);
  if (on) {
    setState(kQvOpenGraphicsModified);
  } else {
    clearState(kQvOpenChanged | kQvOpenGraphicsModified | kQvOpenXDataModified);
  }
}

template <class Change>
void QvDbEntityImpl::passOnChange(bool passOn, Change change) {
  // An entity without a container of its own has nothing to pass on to. The changes given here
  // call the store methods with passOn false, so they go one level down and no further, and they
  // reach the records directly, without the access check of the public calls.
  if (!passOn) return;
  if (QvEntityContainer* owned = ownedEntityContainer()) owned->forEachEntity(change);
}

// The id by layer is remembered on first use, which is why this getter is not const. Without a
// database it answers null and remembers nothing, so the id can still be resolved later.
QvDbObjectId QvDbEntityImpl::linetypeId() {
  if (!storedLinetypeId.isNull()) return storedLinetypeId;
  if (database() == nullptr) return QvDbObjectId();
  const QvDbObjectId byLayer = database()->byLayerLinetypeId();
  // An id from another database is handed back but not kept, so the record does not hold on to a
  // foreign id.
  if (byLayer.database() == database()) storedLinetypeId = byLayer;
  return byLayer;
}

void QvDbEntityImpl::storeLinetypeId(QvDbObjectId id, bool passOn) {
  adoptDatabase(id.database());
  storedLinetypeId = id;
  passOnChange(passOn, [id](QvDbEntity& entity) { entity.entityImpl()->storeLinetypeId(id, false); });
}

// Unlike linetypeId, this stores nothing: a null id is resolved anew on each call, by the kind
// bits of propertyFlags, and so follows the database's current answer.
QvDbObjectId QvDbEntityImpl::materialId() {
  if (!storedMaterialId.isNull() || database() == nullptr) return storedMaterialId;
  switch (propertyFlags & kMaterialKindMask) {
    case kMaterialByBlock: return database()->byBlockMaterialId();
    case kMaterialGlobal: return database()->globalMaterialId();
    default: return database()->byLayerMaterialId();
  }
}

void QvDbEntityImpl::storeMaterialId(QvDbObjectId id, bool passOn) {
  adoptDatabase(id.database());
  storedMaterialId = id;
  // The kind bits must change together with the id: they are cleared first, then set to explicit
  // for a real id, or left at 0 for a null one.
  propertyFlags = std::uint8_t((propertyFlags & ~kMaterialKindMask) | (id.isNull() ? 0 : kMaterialExplicit));
  passOnChange(passOn, [id](QvDbEntity& entity) { entity.entityImpl()->storeMaterialId(id, false); });
}

void QvDbEntityImpl::storeColorIndex(int index, bool passOn) {
  // Checked before anything is written; 0 and 257 are both accepted, -1 and 258 throw.
  if (index < 0 || index > kMaxColorIndex) qvRaise(eQvInvalidInput);
  QvCmColorWord::setColorIndexOf(colorWord, index);
  // An index replaces a named colour, so the link to the colour object has to go, or it would
  // contradict the new colour word.
  colorObjectId.setNull();
  passOnChange(passOn, [index](QvDbEntity& entity) { entity.entityImpl()->storeColorIndex(index, false); });
}


void QvDbEntityImpl::storeColor(const QvCmColor& color, bool passOn) {
  // Set before the next line, which passes colorWord to the lookup of the named entry.
  colorWord = color.trueColorValue();
  colorObjectId = qvNamedColorEntry(database(), color, colorWord);
  passOnChange(passOn, [color](QvDbEntity& entity) { entity.entityImpl()->storeColor(color, false); });
}

void QvDbEntityImpl::storeColorObjectId(QvDbObjectId id, bool passOn) {
  if (!id.isNull()) {
    const QvDbObjectPtr object = id.safeOpenObject(kQvDbForRead);
    QvCmColor named;
    // Throws both when no colour operation is installed and when the object is not a colour, in
    // either case before the record has changed.
    if (qvColorObjectOps().colorOf == nullptr || !qvColorObjectOps().colorOf(*object, named))
      qvRaise(eQvNotThatKindOfClass);
    // The colour is copied into the word, so colorIndex can answer without opening the colour
    // object.
    colorWord = named.trueColorValue();
  }
  // A null id removes only the link; the colour word keeps its last value.
  colorObjectId = id;
  passOnChange(passOn, [id](QvDbEntity& entity) { entity.entityImpl()->storeColorObjectId(id, false); });
}

void QvDbEntityImpl::storeLayerId(QvDbObjectId id, bool passOn) {
  adoptDatabase(id.database());
  storedLayerId = id;
  passOnChange(passOn, [id](QvDbEntity& entity) { entity.entityImpl()->storeLayerId(id, false); });
}

void QvDbEntityImpl::copyCommonProperties(QvDbEntityImpl& other, bool passOn) {
  adoptDatabase(other.database());
  storedLayerId = other.storedLayerId;
  colorWord = other.colorWord;
  colorObjectId = other.colorObjectId;
  transparency = other.transparency;
  linetypeScale = other.linetypeScale;
  lineWeight = other.lineWeight;
  // Goes through linetypeId(), so the id copied is the resolved one, and other may remember it on
  // the way. The layer above is copied as stored, so a null there stays null.
  storeLinetypeId(other.linetypeId(), false);
  plotStyleId = other.plotStyleId;
  plotStyleKind = other.plotStyleKind;
  // The kMapperCached bit is left behind, since no mapper is copied along with the flags.
  propertyFlags = std::uint8_t(other.propertyFlags & ~kMapperCached);
  storedMaterialId = other.storedMaterialId;
  storeThickness(other.thickness());
  // Nothing is passed on at this level; QvDbEntity::copyPropertiesFrom visits the owned entities
  // itself.
  static_cast<void>(passOn);
}

void QvDbEntityImpl::storePlotStyleName(std::uint8_t kind, QvDbObjectId id, bool passOn) {
  // For other kinds the id argument is ignored and the earlier plotStyleId stays in the record.
  if (kind == kPlotStyleById) plotStyleId = id;
  plotStyleKind = kind;
  passOnChange(passOn, [kind, id](QvDbEntity& entity) { entity.entityImpl()->storePlotStyleName(kind, id, false); });
}

void QvDbEntityImpl::storeLinetypeScale(double scale, bool passOn) {
  linetypeScale = scale;
  passOnChange(passOn, [scale](QvDbEntity& entity) { entity.entityImpl()->storeLinetypeScale(scale, false); });
}

void QvDbEntityImpl::storeVisibility(int visibility, bool passOn) {
  // Only 1 hides the entity; 0 and every other value make it visible.
  if (visibility == 1) {
    propertyFlags |= kInvisible;
  } else {
    propertyFlags = std::uint8_t(propertyFlags & ~kInvisible);
  }
  passOnChange(passOn, [visibility](QvDbEntity& entity) { entity.entityImpl()->storeVisibility(visibility, false); });
}

void QvDbEntityImpl::storeLineWeight(std::int16_t weight, bool passOn) {
  lineWeight = weight;
  passOnChange(passOn, [weight](QvDbEntity& entity) { entity.entityImpl()->storeLineWeight(weight, false); });
}

void QvDbEntityImpl::storeStyleIdOfKind(QvDbObjectId id, int kind, bool passOn) {
  // The kind is used as an index without a check, so callers must keep it within 0 to 2, as
  // assignStyleIdOfKind does.
  visualStyleIds[std::size_t(kind)] = id;
  passOnChange(passOn, [id, kind](QvDbEntity& entity) { entity.entityImpl()->storeStyleIdOfKind(id, kind, false); });
}

// Resolves a null layer to layer zero and, as linetypeId does, keeps the id only when it belongs
// to this record's database.
QvDbObjectId QvDbEntityImpl::layerId() {
  if (!storedLayerId.isNull() || database() == nullptr) return storedLayerId;
  const QvDbObjectId zero = database()->layerZeroId();
  if (zero.database() == database()) storedLayerId = zero;
  return zero;
}

// Both names go through the resolving getters, so an entity in a database with no stored layer
// gives the name of layer zero.
QvString QvDbEntityImpl::layerName() { return qvRecordNameOfId(layerId()); }
QvString QvDbEntityImpl::linetypeName() { return qvRecordNameOfId(linetypeId()); }


void QvDbEntityImpl::setNeighbourLinks(QvDbObjectId previous, QvDbObjectId next) {
  // A new pair replaces the old one instead of being written into it, so anyone still sharing the
  // earlier pair sees its values unchanged.
  links_ = std::make_shared<QvDbNeighbourLinks>(QvDbNeighbourLinks{previous, next});
}

// ---- the public class

QvDbEntity::QvDbEntity(QvDbEntityImpl* impl) : QvDbObject(impl) {}

QvResultCode QvDbEntity::assignColorIndex(int index, bool passOn) {
  requireWriteAccess();
  // An index out of range leaves as an exception from the store method; eQvOk is the only code
  // returned.
  entityImpl()->storeColorIndex(index, passOn);
  return eQvOk;
}

QvResultCode QvDbEntity::assignColor(const QvCmColor& color, bool passOn) {
  requireWriteAccess();
  entityImpl()->storeColor(color, passOn);
  return eQvOk;
}


QvResultCode QvDbEntity::assignTransparency(std::uint32_t value, bool passOn) {
  requireWriteAccess();
  entityImpl()->transparency = value;
  // Owned entities are changed through the public call, so each one is also asked for write
  // access, unlike with the store methods.
  if (passOn && entityImpl()->ownedEntityContainer() != nullptr)
    entityImpl()->ownedEntityContainer()->forEachEntity([value](QvDbEntity& entity) { entity.assignTransparency(value, false); });
  return eQvOk;
}

QvResultCode QvDbEntity::assignPlotStyleNameId(std::uint8_t kind, QvDbObjectId id, bool passOn) {
  requireWriteAccess();
  entityImpl()->storePlotStyleName(kind, id, passOn);
  return eQvOk;
}

QvResultCode QvDbEntity::assignLayerId(QvDbObjectId id, bool passOn, bool skipCheck) {
  if (!skipCheck) {
    requireReadAccess();
    // Moving off a hidden layer is refused as well as moving onto one. The refusal is returned,
    // not thrown, and comes before write access is asked for; skipCheck saves opening the two
    // layer records.
    if (isHiddenLayer(entityImpl()->storedLayerId) || isHiddenLayer(id)) return eQvHiddenLayerNotAllowed;
  }
  requireWriteAccess();
  entityImpl()->storeLayerId(id, passOn);
  return eQvOk;
}

QvResultCode QvDbEntity::assignLayerByName(const QvString& name, bool passOn, bool skipCheck) {
  QvDbDatabase* owner = database();
  if (owner == nullptr) qvRaise(eQvNoDatabase);
  const QvDbObjectId id = lookUpRecord(owner->layerTableId(), name);
  // A missing database or an unknown name throws, whereas a hidden layer comes back as a code from
  // assignLayerId.
  if (id.isNull()) qvRaise(eQvKeyNotFound);
  return assignLayerId(id, passOn, skipCheck);
}

QvResultCode QvDbEntity::assignLinetypeId(QvDbObjectId id, bool passOn) {
  requireWriteAccess();
  entityImpl()->storeLinetypeId(id, passOn);
  return eQvOk;
}

QvResultCode QvDbEntity::assignLinetypeByName(const QvString& name, bool passOn) {
  requireWriteAccess();
  QvDbDatabase* owner = database();
  if (owner == nullptr) qvRaise(eQvNoDatabase);
  const QvDbObjectId id = lookUpRecord(owner->linetypeTableId(), name);
  // An unknown linetype name throws a different code from an unknown layer name, so callers that
  // handle both must expect both.
  if (id.isNull()) qvRaise(eQvInvalidSymbolTableName);
  entityImpl()->storeLinetypeId(id, passOn);
  return eQvOk;
}

QvResultCode QvDbEntity::assignMaterialId(QvDbObjectId id, bool passOn) {
  requireWriteAccess();
  entityImpl()->storeMaterialId(id, passOn);
  return eQvOk;
}

QvResultCode QvDbEntity::assignStyleIdOfKind(QvDbObjectId id, int kind, bool passOn) {
  // Tested before write access, and returned as a code; the getter visualStyleId throws for the
  // same range.
  if (kind < 0 || kind > kMaxStyleKind) return eQvInvalidIndex;
  requireWriteAccess();
  entityImpl()->storeStyleIdOfKind(id, kind, passOn);
  return eQvOk;
}

QvResultCode QvDbEntity::assignLinetypeScale(double scale, bool passOn) {
  requireWriteAccess();
  entityImpl()->storeLinetypeScale(scale, passOn);
  return eQvOk;
}

QvResultCode QvDbEntity::assignVisibility(int visibility, bool passOn) {
  requireWriteAccess();
  entityImpl()->storeVisibility(visibility, passOn);
  return eQvOk;
}

QvResultCode QvDbEntity::assignLineWeight(std::int16_t weight, bool passOn) {
  requireWriteAccess();
  entityImpl()->storeLineWeight(weight, passOn);
  return eQvOk;
}

bool QvDbEntity::castsShadows() const {
  requireReadAccess();
  // The bit records the absence of shadows, so an entity with no flags set casts them;
  // receivesShadows works the same way.
  return (entityImpl()->propertyFlags & QvDbEntityImpl::kNoCastShadows) == 0;
}

void QvDbEntity::assignCastsShadows(bool casts) {
  requireWriteAccess();
  std::uint8_t& flags = entityImpl()->propertyFlags;
  flags = casts ? std::uint8_t(flags & ~QvDbEntityImpl::kNoCastShadows) : std::uint8_t(flags | QvDbEntityImpl::kNoCastShadows);
}

bool QvDbEntity::receivesShadows() const {
  requireReadAccess();
  return (entityImpl()->propertyFlags & QvDbEntityImpl::kNoReceiveShadows) == 0;
}

void QvDbEntity::assignReceivesShadows(bool receives) {
  requireWriteAccess();
  std::uint8_t& flags = entityImpl()->propertyFlags;
  flags = receives ? std::uint8_t(flags & ~QvDbEntityImpl::kNoReceiveShadows)
                   : std::uint8_t(flags | QvDbEntityImpl::kNoReceiveShadows);
}



int QvDbEntity::colorIndex() const {
  requireReadAccess();
  return QvCmColorWord::colorIndexOf(entityImpl()->colorWord);
}

QvDbObjectId QvDbEntity::layerId() const {
  requireReadAccess();
  // Read access is enough, although the record may store the resolved id while answering.
  return entityImpl()->layerId();
}

QvString QvDbEntity::layerName() const {
  requireReadAccess();
  return entityImpl()->layerName();
}

QvDbObjectId QvDbEntity::linetypeId() const {
  requireReadAccess();
  return entityImpl()->linetypeId();
}

QvString QvDbEntity::linetypeName() const {
  requireReadAccess();
  return entityImpl()->linetypeName();
}

QvDbObjectId QvDbEntity::materialId() const {
  requireReadAccess();
  return entityImpl()->materialId();
}

double QvDbEntity::linetypeScale() const {
  requireReadAccess();
  return entityImpl()->linetypeScale;
}

std::int16_t QvDbEntity::lineWeight() const {
  requireReadAccess();
  return entityImpl()->lineWeight;
}

int QvDbEntity::visibility() const {
  requireReadAccess();
  return (entityImpl()->propertyFlags & QvDbEntityImpl::kInvisible) != 0 ? 1 : 0;
}

std::uint32_t QvDbEntity::transparency() const {
  requireReadAccess();
  return entityImpl()->transparency;
}

std::uint8_t QvDbEntity::plotStyleKind() const {
  requireReadAccess();
  return entityImpl()->plotStyleKind;
}

QvDbObjectId QvDbEntity::plotStyleNameId() const {
  requireReadAccess();
  return entityImpl()->plotStyleNameId();
}

QvDbObjectId QvDbEntity::visualStyleId(int kind) const {
  requireReadAccess();
  if (kind < 0 || kind > kMaxStyleKind) qvRaise(eQvInvalidIndex);
  return entityImpl()->visualStyleIds[std::size_t(kind)];
}

void QvDbEntity::applyDatabaseDefaults(QvDbDatabase* source, bool passOn) {
  requireWriteAccess();
  QvDbDatabase* owner = database();
  // An entity outside any database takes source as its database. One that already has a database
  // accepts only that same one or null, and throws for another.
  if (owner == nullptr) owner = source;
  if (owner == nullptr) qvRaise(eQvNoDatabase);
  if (source != nullptr && source != owner) qvRaise(eQvWrongDatabase);
  QvDbEntityImpl& impl = *entityImpl();
  impl.adoptDatabase(owner);
  const QvDbDatabaseImpl& values = *owner->databaseImpl();
  // Layer, linetype and material are not passed on from here; with passOn, the owned entities
  // receive them in the loop below, where each applies the defaults itself.
  impl.storeLayerId(values.header.clayer, false);
  impl.storeLinetypeId(values.header.celtype, false);
  impl.storeMaterialId(values.header.cmaterial, false);
  assignColor(values.header.cecolor, passOn);
  impl.storeLinetypeScale(values.header.celtscale, passOn);
  impl.storeLineWeight(values.header.celweight, passOn);
  impl.storePlotStyleName(std::uint8_t(values.header.cepsntype), values.header.cepsnid, passOn);
  // Makes the entity visible and replaces the two lowest bits with those of cshadow: low bits 01
  // with a cshadow of 2 become 10. The bits outside the two masks are kept.
  impl.propertyFlags = std::uint8_t((impl.propertyFlags & ~(QvDbEntityImpl::kInvisible | 0x03)) |
                                    (values.header.cshadow & 0x03));
  if (passOn && impl.ownedEntityContainer() != nullptr)
    impl.ownedEntityContainer()->forEachEntity([owner](QvDbEntity& entity) { entity.applyDatabaseDefaults(owner, true); });
  // Runs last, so a class can set its own defaults over the common ones.
  applySubclassDefaults(owner, passOn);
}

// Does nothing for classes without defaults of their own.
void QvDbEntity::applySubclassDefaults(QvDbDatabase*, bool) {}

void QvDbEntity::copyPropertiesFrom(const QvDbEntity* other, bool passOn) {
  requireWriteAccess();
  if (other == nullptr) qvRaise(eQvNullObjectPointer);
  // The source is only read, but it must be open for that as well.
  other->requireReadAccess();
  entityImpl()->copyCommonProperties(*other->entityImpl(), passOn);
  // Each owned entity copies straight from other, not from this one, and passes nothing further
  // down.
  if (passOn && entityImpl()->ownedEntityContainer() != nullptr)
    entityImpl()->ownedEntityContainer()->forEachEntity([other](QvDbEntity& entity) { entity.copyPropertiesFrom(other, false); });
}

// The answer for classes without a transform: a code to be checked, not an exception, with nothing
// changed.
QvResultCode QvDbEntity::applyTransform(const QvGeTransform3d&) { return eQvNotApplicable; }

// Leaves the extents passed in untouched, so the caller must look at the code before using them.
QvResultCode QvDbEntity::computeExtents(QvGeExtents3d&) const { return eQvNotApplicable; }


// An entity with no explode of its own comes apart into what it draws.
QvResultCode QvDbEntity::explode(QvArray<QvRxObjectPtr>& pieces) const {
  // Collects what the entity draws and turns it into the pieces.
  QvGiDrawObjectForExplode sink;
  return sink.explodeEntity(*this, pieces);
}

// The qualified name bypasses virtual dispatch: a class that overrides only explode still comes
// apart here into what it draws.
QvResultCode QvDbEntity::explodeGeometry(QvArray<QvRxObjectPtr>& pieces) const { return QvDbEntity::explode(pieces); }

void QvDbEntity::addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) {
  // An owner that holds no entity container is left to the general object behaviour; otherwise the
  // owner is about to change, so it needs write access before the append.
  QvEntityContainer* list = qvEntityContainerOf(owner);
  if (list == nullptr) {
    QvDbObject::addCloneToOwner(pair, owner, mapping);
    return;
  }
  owner->requireWriteAccess();
  list->append(this);
}

void QvDbEntity::onHandOver(QvDbObject* newObject) {
  auto* replacement = dynamic_cast<QvDbEntity*>(newObject);
  // Only another entity can take over the links, so any other object, or null, is refused before
  // the links are taken.
  if (replacement == nullptr) qvRaise(eQvNotThatKindOfClass);
  // The links go to the replacement as a new pair; if this entity has none, the replacement's own
  // are not touched.
  if (std::shared_ptr<QvDbNeighbourLinks> links = entityImpl()->takeNeighbourLinks())
    replacement->entityImpl()->setNeighbourLinks(links->previous, links->next);
}

QvDbObjectId QvDbEntity::previousEntityId() const {
  const QvDbNeighbourLinks* links = entityImpl()->neighbourLinks();
  // No links and a null id in the links look alike to the caller; the same holds for nextEntityId.
  return links != nullptr ? links->previous : QvDbObjectId();
}

QvDbObjectId QvDbEntity::nextEntityId() const {
  const QvDbNeighbourLinks* links = entityImpl()->neighbourLinks();
  return links != nullptr ? links->next : QvDbObjectId();
}

bool QvDbEntity::isOwnedByModelSpace() const {
  QvDbDatabase* owner = database();
  // The test for a null owner keeps an entity without an owner from matching a model space id that
  // is itself null.
  return owner != nullptr && !ownerId().isNull() && ownerId() == owner->modelSpaceId();
}

bool QvDbEntity::isOwnedByPaperSpace() const {
  QvDbDatabase* owner = database();
  return owner != nullptr && !ownerId().isNull() && ownerId() == owner->paperSpaceId();
}

QvResultCode QvDbEntity::subentityPaths(std::int32_t, std::int32_t, const QvGePoint3d&, const QvGeTransform3d&,
                                        std::vector<QvDbFullSubentPath>& paths, const std::vector<QvDbObjectId>&) const {
  // Emptied even though nothing is found, so entries from an earlier call are not taken for an
  // answer; selectionMarkers does the same.
  paths.clear();
  return eQvNotApplicable;
}

QvResultCode QvDbEntity::selectionMarkers(const QvDbFullSubentPath&, std::vector<std::int32_t>& markers) const {
  markers.clear();
  return eQvNotApplicable;
}

// Answers with a null pointer, which callers have to test for, as no code goes with it.
QvSmartPtr<QvDbEntity> QvDbEntity::subentityObject(const QvDbFullSubentPath&) const { return {}; }

QvResultCode QvDbEntity::deleteSubentityPaths(const std::vector<QvDbFullSubentPath>&) { return eQvNotApplicable; }
