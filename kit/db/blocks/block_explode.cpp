/*
 * Takes block references and other entities apart into the simpler entities they draw, either for
 * a caller who wants the pieces or to stand in for an entity in an older file. The block sink
 * first copies the reference's values into from_, then resolves each nested piece against them as
 * it is added. For a file version, qvExplodeEntity collects the pieces, wraps several of them in a
 * new block and may hand the entity's identity to the result. Pieces for R12 get a further
 * preparation once they are in the drawing.
 */
#include "kit/db/blocks/block_explode.h"

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/explode_sink_variants.h"
#include "kit/db/entities/version_explode.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_messages.h"

namespace {

const char16_t kAttributeDefinitionClass[] = u"AcDbAttributeDefinition";
const char16_t kExplodedBlockName[] = u"*X";
// Segments per quarter turn of a curve saved as R12 when no host says.
constexpr std::int16_t kDefaultR12Accuracy = 8;

// Lineweights as the files keep them.
constexpr std::int16_t kLineWeightByLayer = -1;
constexpr std::int16_t kLineWeightByBlock = -2;

// While this is null, explodeGeometry raises an error at the first attribute it meets; references
// without attributes do not need it.
QvAttributeTextMaker attributeTextMaker = nullptr;

// Gives null for a null id, a failed open or an object that is no layer; inheritBlockProperties
// then keeps the reference's by-layer value as it is.
QvSmartPtr<QvDbLayerTableRecord> openLayer(QvDbObjectId id) {
  QvDbObjectPtr opened;
  if (id.isNull() || id.openObjectWithResult(opened, kQvDbForRead, false) != eQvOk) return {};
  return QvSmartPtr<QvDbLayerTableRecord>::cast(opened.get());
}

}  // namespace

QvAttributeTextMaker& qvAttributeTextMaker() { return attributeTextMaker; }

QvResultCode QvGiDrawObjectForExplodeBlockRefGeometry::explodeReference(const QvDbBlockReference& reference,
                                                    QvArray<QvRxObjectPtr>& pieces) {
  reference.requireReadAccess();
  // Starts afresh, so a sink used again does not keep the standard ids of an earlier reference's
  // database.
  from_ = Inherited();
  from_.layer = reference.layerId();
  from_.linetype = reference.linetypeId();
  from_.material = reference.materialId();
  from_.lineWeight = reference.lineWeight();
  from_.color = reference.color();
  // Without a database these ids stay null, and the null checks in inheritBlockProperties skip
  // layer, linetype and material; lineweight and colour are still resolved, as they need no ids.
  if (QvDbDatabase* database = reference.database()) {
    from_.layerZero = database->layerZeroId();
    from_.byBlockLinetype = database->byBlockLinetypeId();
    from_.byLayerLinetype = database->byLayerLinetypeId();
    from_.byBlockMaterial = database->byBlockMaterialId();
    from_.byLayerMaterial = database->byLayerMaterialId();
  }
  return explodeEntity(reference, pieces);
}

// By-layer values of the reference stand for its layer's values once the piece is on another
// layer (a layer that does not open leaves them as the reference has them).
void QvGiDrawObjectForExplodeBlockRefGeometry::inheritBlockProperties(QvDbEntity& piece) const {
  // Has to come first, because the next step compares the layer the piece ends up on. A piece on
  // "0" under a reference on WALLS moves to WALLS, so by-layer values can stay by layer.
  if (!from_.layerZero.isNull() && piece.layerId() == from_.layerZero) piece.assignLayerId(from_.layer, true, true);
  // Opened only when the piece stays on a layer of its own. For a by-block piece on DOORS and a
  // by-layer reference on WALLS, "by layer" would now mean DOORS, so the value of WALLS is written
  // out instead.
  const QvSmartPtr<QvDbLayerTableRecord> layer =
      piece.layerId() != from_.layer ? openLayer(from_.layer) : QvSmartPtr<QvDbLayerTableRecord>();
  if (!from_.byBlockLinetype.isNull() && piece.linetypeId() == from_.byBlockLinetype)
    piece.assignLinetypeId(layer && from_.linetype == from_.byLayerLinetype ? layer->linetypeObjectId() : from_.linetype);
  // A piece at -2 takes the reference's weight: 35 gives 35, while -1 gives the weight of the
  // reference's layer if that was opened, and otherwise stays -1.
  if (piece.lineWeight() == kLineWeightByBlock)
    piece.assignLineWeight(layer && from_.lineWeight == kLineWeightByLayer ? layer->lineWeight() : from_.lineWeight);
  if (!from_.byBlockMaterial.isNull() && piece.materialId() == from_.byBlockMaterial)
    piece.assignMaterialId(layer && from_.material == from_.byLayerMaterial ? layer->materialId() : from_.material);
  if (piece.color().isByBlock()) piece.assignColor(layer && from_.color.isByLayer() ? layer->color() : from_.color);
}

void QvGiDrawObjectForExplodeBlockRefGeometry::drawDrawable(const QvGiDrawable* drawable) {
  // A drawable that is no entity gives null here and goes on to the plain sink.
  const auto* entity = dynamic_cast<const QvDbEntity*>(drawable);
  if (entity != nullptr && entity->runtimeClass()->className() == QvString(kAttributeDefinitionClass)) return;
  QvGiDrawObjectForExplode::drawDrawable(drawable);
}

void QvGiDrawObjectForExplodeBlockRefGeometry::addObject(const QvGiDrawable* object) {
  // The piece is changed in place before the base class receives it, so what is collected already
  // has its final values.
  if (const auto* piece = dynamic_cast<const QvDbEntity*>(object)) inheritBlockProperties(const_cast<QvDbEntity&>(*piece));
  QvGiDrawObjectForExplode::addObject(object);
}

QvResultCode QvDbBlockReference::explode(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  QvSmartPtr<QvDbBlockTableRecord> block(blockTableRecord().openObject(kQvDbForRead));
  if (!block || !block->isExplodable()) return eQvCannotExplode;
  // The plain sink is used here, so the resolving done by inheritBlockProperties does not take
  // place; explodeGeometry is the variant that does it.
  QvGiDrawObjectForExplode sink;
  return sink.explodeEntity(*this, pieces);
}

QvResultCode QvDbBlockReference::explodeGeometry(QvArray<QvRxObjectPtr>& pieces) const {
  requireReadAccess();
  QvGiDrawObjectForExplodeBlockRefGeometry sink;
  // Pieces are gathered apart from the caller's array, so a refusal leaves that array untouched
  // and entries already in it do not count as success.
  QvArray<QvRxObjectPtr> made;
  sink.explodeReference(*this, made);
  for (QvDbObjectIteratorPtr it = attributeIterator(); !it->done(); it->step()) {
    QvDbObjectPtr opened = it->entity(kQvDbForRead);
    auto* attribute = dynamic_cast<QvDbEntity*>(opened.get());
    if (attribute == nullptr) continue;
    if (qvAttributeTextMaker() == nullptr) qvRaise(eQvNotInitializedYet);
    QvDbEntityPtr text = qvAttributeTextMaker()(*attribute);
    if (!text) continue;
    // These texts do not pass through the sink's addObject, so they are resolved against the
    // reference here; from_ still holds its values from explodeReference above.
    sink.inheritBlockProperties(*text);
    made.append(QvRxObjectPtr(text));
  }
  if (made.isEmpty()) return eQvCannotExplode;
  for (const QvRxObjectPtr& piece : made) pieces.append(piece);
  return eQvOk;
}

QvDbBlockReferencePtr qvReferenceToNewBlock(QvDbEntity& entity, const QvArray<QvRxObjectPtr>& pieces,
                                            const QvString& blockName) {
  QvDbDatabase* database = entity.database();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  QvSmartPtr<QvDbBlockTable> table(database->blockTableId().openObject(kQvDbForWrite));
  if (!table) qvRaise(eQvNotThatKindOfClass);
  QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
  block->setRecordName(blockName);
  // The block joins the table before it is filled, so the pieces enter a record that already has
  // an id, which the reference below needs too. Pieces that are no entities are passed over.
  const QvDbObjectId blockId = table->addRecord(block.get());
  for (const QvRxObjectPtr& piece : pieces)
    if (auto* made = dynamic_cast<QvDbEntity*>(piece.get())) block->appendEntity(made);
  QvDbBlockReferencePtr reference = QvDbBlockReference::newInstance();
  reference->setBlockTableRecord(blockId);
  reference->copyPropertiesFrom(&entity, true);
  return reference;
}

namespace {

// The pieces of entity for a file of version: R12 kinds only for an R12 file, sampled as the
// host's R12 save accuracy and deviation ask.
QvArray<QvRxObjectPtr> piecesFor(const QvDbEntity& entity, int version) {
  QvArray<QvRxObjectPtr> pieces;
  // Any version above R12 takes the plain sink, and the host's accuracy and deviation play no
  // part.
  if (version > kQvDwgVersionR12) {
    QvGiDrawObjectForExplode sink;
    sink.explodeEntity(entity, pieces);
    return pieces;
  }
  QvDbDatabase* database = entity.database();
  const QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  QvGiDrawObjectForExplodeAsR12 sink(services != nullptr ? services->readR12SaveAccuracy() : kDefaultR12Accuracy,
                          services != nullptr ? services->readR12SaveDeviation() : 0.0);
  sink.explodeEntity(entity, pieces);
  return pieces;
}

// Pieces made for an R12 file can be of kinds it lacks themselves (a multileader's text comes
// out as a multi-line text): each piece in the drawing is prepared for the save as the
// drawing's own entities are, which turns those into R12 kinds in their turn (the R12 steps
// are the same for DWG and DXF files).
void preparePiecesForR12(const QvArray<QvRxObjectPtr>& pieces) {
  constexpr int kDwgFile = 0;
  for (const QvRxObjectPtr& piece : pieces) {
    auto* made = dynamic_cast<QvDbEntity*>(piece.get());
    // A piece without an object id is not in the drawing and is left as it is.
    if (made == nullptr || made->objectId().isNull()) continue;
    const QvDbObjectPtr opened = made->objectId().openObject(kQvDbForWrite);
    if (opened) opened->impl()->prepareForSave(opened.get(), kDwgFile, kQvDwgVersionR12);
  }
}

}  // namespace

QvDbEntityPtr qvExplodeEntity(QvDbEntity& entity, int version, bool replace) {
  const QvArray<QvRxObjectPtr> pieces = piecesFor(entity, version);
  if (pieces.isEmpty()) {
    // The host is told before the erase, while the entity is still in place to be named.
    qvTellLeftOutOfVersion(entity);
    entity.erase(true);
    return {};
  }
  QvDbEntityPtr result;
  // A single piece serves as the result itself, without a block around it; it must be an entity.
  if (pieces.length() == 1) {
    result = QvDbEntityPtr::cast(pieces[0].get());
    if (!result) qvRaise(eQvNotThatKindOfClass);
  } else {
    result = QvDbEntityPtr(qvReferenceToNewBlock(entity, pieces, QvString(kExplodedBlockName)).get());
  }
  if (replace) entity.transferIdentityTo(result.get(), true, true);
  // Follows the transfer because pieces without an object id are skipped: a single piece that
  // takes the entity's place belongs to the drawing only from then on.
  if (version <= kQvDwgVersionR12) preparePiecesForR12(pieces);
  // Null tells the caller that nothing is left to place; otherwise the caller receives the result
  // and the entity itself has not been replaced.
  return replace ? QvDbEntityPtr() : result;
}
