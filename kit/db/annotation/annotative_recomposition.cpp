// Reading a file where a save left annotative entities as their copies at each scale: each
// reference standing for one gives its place back to the entity made whole from the copies, and
// the layers of the scales that hold nothing any more go.
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/annotative_decomposition.h"
#include "kit/db/objects/styles/recompose_list.h"
#include "kit/db/annotation/scale.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/entities/entity_container.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_context_protocol.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/blocks/annotation_scale_records.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

// One copy of the decomposed entity: the copy (open for write), its layer and the scale that
// layer names.
struct Copy {
  QvDbEntityPtr entity;
  QvDbObjectId layer;
  QvDbAnnotationScalePtr scale;
};

// The context of the scale a layer's record names; null when the layer names none or the id
// is no scale of the drawing.
QvDbAnnotationScalePtr scaleOfLayer(QvDbObjectId layerId) {
  QvDbAnnotationScalePtr context;
  try {
    context = qvAnnotationScaleOfInfo(layerId);
  } catch (const QvError&) {
    return {};
  }
  QvDbObjectPtr scale;
  if (!context || context->scaleId().openObjectWithResult(scale, kQvDbForRead) != eQvOk ||
      dynamic_cast<QvDbScale*>(scale.get()) == nullptr)
    return {};
  return context;
}

// The copies of the reference's block, in block order, when the block is an anonymous one
// holding one copy a scale, all of one decomposed kind and class, each on a layer that names a
// scale; empty otherwise.
std::vector<Copy> copiesOf(QvDbBlockTableRecord& block) {
  std::vector<Copy> copies;
  bool sound = block.blockImpl()->isAnonymous();
  std::set<std::uintptr_t> scales;
  for (QvDbObjectIteratorPtr it = block.newEntityIterator(); !it->done(); it->step()) {
    QvDbObjectPtr opened;
    if (it->objectId().openObjectWithResult(opened, kQvDbForWrite) != eQvOk) return {};
    const QvDbEntityPtr entity = QvDbEntityPtr::cast(opened.get());
    if (!entity) return {};
    const QvDbAnnotationScalePtr scale = scaleOfLayer(entity->layerId());
    sound = sound && scale && qvDecomposedKind(*entity) && scales.insert(scale->uniqueIdentifier()).second &&
            (copies.empty() || entity->runtimeClass() == copies.front().entity->runtimeClass());
    copies.push_back({entity, entity->layerId(), scale});
  }
  return sound ? copies : std::vector<Copy>{};
}

void raiseUnless(QvResultCode code) {
  if (code != eQvOk) qvRaise(code);
}

// The entity's data of scale: the data it holds for it, else new data taken from the entity;
// a copy of its own, not in the drawing.
QvDbObjectContextDataPtr dataOf(QvDbEntity& entity, const QvDbAnnotationScale& scale) {
  QvDbEntityImpl& impl = *entity.entityImpl();
  if (const QvDbContextDataManager* manager = impl.contextDataManager(); manager != nullptr && manager->sets().empty())
    impl.loadContextData(&entity);
  const QvSmartPtr<QvDbObjectContextPE> contexts = QvSmartPtr<QvDbObjectContextPE>::cast(qvObjectContextInterface(&entity).get());
  if (!contexts) qvRaise(eQvNotThatKindOfClass);
  QvDbObjectContextDataPtr data = contexts->dataForContext(&entity, scale);
  if (data) return QvDbObjectContextDataPtr(data->duplicate());
  data = contexts->newDataForContext(&entity, scale);
  if (!data) qvRaise(eQvNotThatKindOfClass);
  return data;
}

QvDbObjectContextDataPtr dataOf(const Copy& copy) { return dataOf(*copy.entity, *copy.scale); }

// The attributes of a reference, in order, open for write.
std::vector<QvDbEntityPtr> attributesOf(const QvDbEntity& entity) {
  std::vector<QvDbEntityPtr> attributes;
  const auto* reference = dynamic_cast<const QvDbBlockReference*>(&entity);
  if (reference == nullptr) return attributes;
  for (QvDbObjectIteratorPtr it = reference->attributeIterator(); !it->done(); it->step())
    attributes.emplace_back(it->objectId().safeOpenObject(kQvDbForWrite));
  return attributes;
}

// For each attribute index of the copies (references), each copy's data of its scale for the
// attribute there, in copy order; 5 (thrown) when the copies do not hold as many attributes.
std::vector<std::vector<QvDbObjectContextDataPtr>> attributeDataOf(const std::vector<Copy>& copies) {
  std::vector<std::vector<QvDbObjectContextDataPtr>> gathered;
  for (const Copy& copy : copies) {
    const std::vector<QvDbEntityPtr> attributes = attributesOf(*copy.entity);
    if (&copy != &copies.front() && attributes.size() != gathered.size()) qvRaise(eQvInvalidInput);
    gathered.resize(attributes.size());
    for (std::size_t index = 0; index < attributes.size(); ++index) {
      QvDbObjectContextDataPtr data = dataOf(*attributes[index], *copy.scale);
      data->setDefaultEntry(&copy == &copies.front());
      gathered[index].push_back(data);
    }
  }
  return gathered;
}

// Each attribute of the reference made whole takes the data gathered for its index, as its
// only data, and is annotative.
void restoreAttributeData(QvDbEntity& made, const std::vector<std::vector<QvDbObjectContextDataPtr>>& gathered) {
  const std::vector<QvDbEntityPtr> attributes = attributesOf(made);
  for (std::size_t index = 0; index < attributes.size() && index < gathered.size(); ++index) {
    QvDbEntity& attribute = *attributes[index];
    QvDbContextDataManager* manager = attribute.entityImpl()->contextDataManager();
    if (manager == nullptr) qvRaise(eQvNotThatKindOfClass);
    QvDbContextDataSet* set = manager->findSet(kQvAnnotationScalesCollection);
    if (set == nullptr) {
      manager->addSet(std::make_unique<QvDbContextDataSet>(QvString(kQvAnnotationScalesCollection)));
      set = manager->findSet(kQvAnnotationScalesCollection);
    }
    set->clear(true);
    for (const QvDbObjectContextDataPtr& data : gathered[index]) set->addContextData(data.get());
    raiseUnless(manager->saveToObject(&attribute));
    raiseUnless(qvAnnotativeObjectPE(&attribute).setAnnotative(&attribute, true));
  }
}

// A new entity in the first copy's state, with neither id, extension dictionary nor reactors.
QvDbEntityPtr duplicateOf(const QvDbEntity& first) {
  QvStaticRxObject<QvDbDwgCopyFiler> filer;
  filer.setDatabase(first.database());
  first.writeDwgRecord(&filer);
  filer.seek(0, kQvSeekFromStart);
  const QvDbEntityPtr made = QvDbEntityPtr::cast(QvRxObjectPtr::adopt(first.runtimeClass()->createInstance()).get());
  if (!made) qvRaise(eQvNotThatKindOfClass);
  made->readDwgRecord(&filer);
  return made;
}

// The reference's own placement, applied to the entity made whole: its axes made unit long when
// it does not scale alike in every direction.
void placeAsReference(QvDbEntity& entity, const QvGeTransform3d& placement) {
  if (placement == qvGeIdentity3d) return;
  QvGeTransform3d applied = placement;
  if (!applied.isUniformScaledOrthogonal()) {
    for (int column = 0; column < 3; ++column) {
      const double length = std::hypot(applied(0, column), applied(1, column), applied(2, column));
      if (length > 0.0)
        for (int row = 0; row < 3; ++row) applied(row, column) /= length;
    }
  }
  raiseUnless(entity.applyTransform(applied));
}

// What can fail on the copies is done before the entity takes the reference's place, and the
// copies go right after; transferred tells the caller whether the entity took it.
void recompose(QvDbBlockReference& reference, QvDbBlockTableRecord& block, const std::vector<Copy>& copies,
               bool& transferred) {
  QvDbDatabase& database = *reference.database();
  std::vector<QvDbObjectContextDataPtr> data;
  for (const Copy& copy : copies) data.push_back(dataOf(copy));
  const std::vector<std::vector<QvDbObjectContextDataPtr>> attributeData = attributeDataOf(copies);
  const QvDbEntityPtr made = duplicateOf(*copies.front().entity);
  // A reference made whole owns copies of the first copy's attributes, not theirs.
  if (QvEntityContainer* attributes = qvEntityContainerOf(made.get()); attributes != nullptr && !attributeData.empty()) {
    attributes->clear();
    QvEntityContainer* first = qvEntityContainerOf(copies.front().entity.get());
    if (first == nullptr) qvRaise(eQvNotThatKindOfClass);
    attributes->copyFrom(*first);
  }
  std::vector<QvDbObjectId> copiedAttributes;
  for (const Copy& copy : copies)
    for (const QvDbEntityPtr& attribute : attributesOf(*copy.entity)) copiedAttributes.push_back(attribute->objectId());
  const QvDbObjectId id = reference.objectId();
  const QvGeTransform3d placement = reference.blockTransform();
  made->entityImpl()->copyCommonProperties(*reference.entityImpl(), false);
  reference.transferIdentityTo(made.get(), false, true);
  transferred = true;
  for (const Copy& copy : copies) raiseUnless(copy.entity->erase(true));
  raiseUnless(block.erase(true));
  try {
    qvRecomposeListRemove(&database, id);
    for (const QvDbObjectId attribute : copiedAttributes) qvRecomposeListRemove(&database, attribute);
  } catch (const QvError&) {
    // a damaged list stays as it is
  }

  QvDbContextDataManager* manager = made->entityImpl()->contextDataManager();
  if (manager == nullptr) qvRaise(eQvNotThatKindOfClass);
  QvDbContextDataSet* set = manager->findSet(kQvAnnotationScalesCollection);
  if (set == nullptr) {
    manager->addSet(std::make_unique<QvDbContextDataSet>(QvString(kQvAnnotationScalesCollection)));
    set = manager->findSet(kQvAnnotationScalesCollection);
  }
  for (const QvDbObjectContextDataPtr& each : data) {
    each->setDefaultEntry(each.get() == data.front().get());
    set->addContextData(each.get());
  }
  raiseUnless(manager->saveToObject(made.get()));
  // A dimension's copies carry DIMSCALE at their scale's reciprocal; the whole one takes 0.
  if (made->runtimeClass()->isDescendantOf(QvDbDimension::staticClass())) qvOverrideDIMSCALE(*made, 0.0);
  raiseUnless(qvAnnotativeObjectPE(made.get()).setAnnotative(made.get(), true));
  restoreAttributeData(*made, attributeData);
  placeAsReference(*made, placement);
}

// Makes the entity of reference whole again; whether it took the reference's place (layers then
// holds the layers its copies were on). A QvError before that leaves everything as it stands.
bool recomposed(QvDbObjectId referenceId, std::vector<QvDbObjectId>& layers) {
  QvDbObjectPtr opened;
  if (referenceId.openObjectWithResult(opened, kQvDbForWrite) != eQvOk) return false;
  const QvDbBlockReferencePtr reference = QvDbBlockReferencePtr::cast(opened.get());
  if (!reference || reference->database() == nullptr) return false;
  bool transferred = false;
  try {
    QvDbObjectPtr held;
    if (reference->blockTableRecord().openObjectWithResult(held, kQvDbForWrite) != eQvOk) return false;
    const QvDbBlockTableRecordPtr block = QvDbBlockTableRecordPtr::cast(held.get());
    const std::vector<Copy> copies = block ? copiesOf(*block) : std::vector<Copy>{};
    for (const Copy& copy : copies) layers.push_back(copy.layer);
    if (!copies.empty()) recompose(*reference, *block, copies, transferred);
  } catch (const QvError&) {
  }
  return transferred;
}

// What a pass over the drawing finds: the references carrying the marker and how many entities
// each layer holds.
struct Survey {
  std::vector<QvDbObjectId> marked;
  std::map<QvDbObjectId, int> entitiesOnLayer;
  std::set<QvDbObjectId> emptied;  // the layers of recomposed copies
};

void countLayer(Survey& survey, const QvDbEntity& entity) { ++survey.entitiesOnLayer[entity.layerId()]; }

// The table of id, null when it does not open as one.
QvDbSymbolTablePtr tableOf(QvDbObjectId id) {
  QvDbObjectPtr opened;
  if (id.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return {};
  return QvDbSymbolTablePtr::cast(opened.get());
}

// Whether reference is a plain block reference carrying the marker.
bool carriesMarker(const QvDbBlockReference& reference) {
  return reference.runtimeClass() == QvDbBlockReference::staticClass() &&
         reference.hasXData(QvString(kQvAnnotativeDecompositionApplication));
}

// Counts the entity of id on its layer, and a block reference's attributes on theirs; a plain
// block reference carrying the marker is noted.
void surveyEntity(Survey& survey, QvDbObjectId id) {
  QvDbObjectPtr opened;
  if (id.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return;
  const QvDbEntityPtr entity = QvDbEntityPtr::cast(opened.get());
  if (!entity) return;
  countLayer(survey, *entity);
  const QvDbBlockReferencePtr reference = QvDbBlockReferencePtr::cast(entity.get());
  if (!reference) return;
  if (carriesMarker(*reference)) survey.marked.push_back(reference->objectId());
  reference->referenceImpl()->attributes.forEachLiveId([&](QvDbObjectId attributeId) {
    if (const QvDbEntityPtr attribute = QvDbEntityPtr::cast(attributeId.openObject(kQvDbForRead).get()))
      countLayer(survey, *attribute);
  });
}

// Calls step with the id of every live entity of every block, block after block.
template <class Step>
void forEachBlockEntity(QvDbDatabase& database, Step&& step) {
  const QvDbSymbolTablePtr blocks = tableOf(database.blockTableId());
  if (!blocks) return;
  for (QvDbSymbolTableIteratorPtr it = blocks->createIterator(); !it->done(); it->step()) {
    const QvDbBlockTableRecordPtr block = QvDbBlockTableRecordPtr::cast(it->getRecord().get());
    if (!block) continue;
    block->blockImpl()->entities.forEachLiveId(step);
  }
}

Survey surveyOf(QvDbDatabase& database) {
  Survey survey;
  forEachBlockEntity(database, [&](QvDbObjectId id) { surveyEntity(survey, id); });
  return survey;
}

// Whether some block holds a plain block reference carrying the marker: the references the
// survey notes, asked in the same order (a damaged one raises at the same place), without
// counting any layer. Each entity's class says whether it is a block reference.
bool holdsMarkedReference(QvDbDatabase& database) {
  bool found = false;
  forEachBlockEntity(database, [&](QvDbObjectId id) {
    QvDbObjectPtr opened;
    if (found || id.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return;
    if (qvIsKindOf(opened.get(), QvDbBlockReference::staticClass()))
      found = carriesMarker(*static_cast<const QvDbBlockReference*>(opened.get()));
  });
  return found;
}

// Every marked layer of a scale that held recomposed copies and holds no entity now goes (not
// the current layer, not layer 0).
void dropEmptyScaleLayers(QvDbDatabase& database, const Survey& survey) {
  const QvDbSymbolTablePtr layers = tableOf(database.layerTableId());
  if (!layers) return;
  std::vector<QvDbObjectId> empty;
  for (QvDbSymbolTableIteratorPtr it = layers->createIterator(); !it->done(); it->step()) {
    const QvDbObjectId id = it->getRecordId();
    const auto held = survey.entitiesOnLayer.find(id);
    if (held == survey.entitiesOnLayer.end() || held->second > 0 || survey.emptied.count(id) == 0) continue;
    const QvDbObjectPtr layer(it->getRecord().get());
    if (layer && layer->hasXData(QvString(kQvAnnotativeDecompositionApplication)) && !qvLayerScaleId(*layer).isNull())
      empty.push_back(id);
  }
  for (const QvDbObjectId id : empty)
    if (id != database.valueCLAYER() && id != database.layerZeroId())
      if (QvDbObjectPtr layer = id.openObject(kQvDbForWrite)) layer->erase(true);
}

}  // namespace

QvDbObjectId qvAnnotationScaleInfoIds(QvDbObjectId objectId, QvDbObjectId* second, bool mustExist) {
  const auto missing = [mustExist]() -> QvDbObjectId {
    if (mustExist) qvRaise(eQvNullObjectId);
    return {};
  };
  QvDbObjectPtr object;
  if (objectId.isNull() || objectId.openObjectWithResult(object, kQvDbForWrite, true) != eQvOk) return missing();
  if (object->extensionDictionary().isNull() || object->extensionDictionary().isErased()) return missing();
  QvDbObjectPtr xrecord;
  try {
    xrecord = object->xrecordInExtensionDictionary(QvString(kQvLayerScaleRecord), false);
  } catch (const QvError&) {
    // an entry that is no xrecord names nothing
  }
  if (!xrecord) return missing();
  const std::vector<QvDbObjectId> ids = qvScaleRecordIds(*object, kQvLayerScaleRecord);
  if (ids.empty() || ids.front().isNull()) return missing();
  if (second != nullptr) *second = ids.size() > 1 ? ids[1] : QvDbObjectId();
  return ids.front();
}

QvDbAnnotationScalePtr qvAnnotationScaleOfInfo(QvDbObjectId objectId) {
  const QvDbObjectId scale = qvAnnotationScaleInfoIds(objectId, nullptr, true);
  if (scale.isNull()) return {};
  const QvRxObjectPtr made = QvRxObjectPtr::adopt(QvDbAnnotationScale::constructInstance());
  QvDbAnnotationScalePtr context(made);
  context->bindScale(scale);
  return context;
}

namespace {

// The block record holding entity: its owner, or the owner's when that is an entity (an
// attribute's reference, a vertex's polyline); null when none opens.
QvDbBlockTableRecordPtr blockOf(const QvDbEntity& entity) {
  QvDbObjectId owner = entity.ownerId();
  for (int step = 0; step < 2; ++step) {
    QvDbObjectPtr opened;
    if (owner.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return {};
    if (QvDbBlockTableRecordPtr block = QvDbBlockTableRecordPtr::cast(opened.get())) return block;
    if (!QvDbEntityPtr::cast(opened.get())) return {};
    owner = opened->ownerId();
  }
  return {};
}

// Whether the entity's "AcadAnnotative" record says it is not annotative (its flag, the fifth
// item, is 0) in a drawing read from a file of 2007 or later, which holds annotative entities
// as such (an older file's save at one scale leaves that flag 0 on the layer of the scale).
bool saysNotAnnotative(const QvDbEntity& entity) {
  if (int(entity.database()->originalFileVersion()) < kQvDwgVersionR2007) return false;
  const QvResBufPtr chain = entity.xData(kQvAnnotativeApplication);
  const QvResBuf* item = chain.get();
  for (int step = 0; item != nullptr && step < 4; ++step) item = item->next().get();
  return item != nullptr && item->typeCode() == kQvXDataInt16 && item->getInt16() == 0;
}

// An entity on a marked layer of a scale (one a save left at that scale), outside anonymous
// blocks (the copies' blocks), takes that scale when it lacks it and is annotative; one whose
// record in a newer file says it is not annotative stays as the file gave it.
void takeScaleOfLayer(QvDbEntity& entity) {
  static const QvString application(kQvAnnotativeDecompositionApplication);  // made once: every entity read asks
  if (saysNotAnnotative(entity)) return;
  QvDbObjectPtr layer;
  if (entity.layerId().openObjectWithResult(layer, kQvDbForRead) != eQvOk || !layer->hasXData(application))
    return;
  layer.release();
  const QvDbBlockTableRecordPtr block = blockOf(entity);
  if (!block || block->blockImpl()->isAnonymous()) return;
  const QvDbAnnotationScalePtr scale = scaleOfLayer(entity.layerId());
  if (!scale) return;
  const QvSmartPtr<QvDbObjectContextInterface> contexts = qvObjectContextInterface(&entity);
  if (!contexts) qvRaise(eQvNotThatKindOfClass);
  QvDbEntityImpl& impl = *entity.entityImpl();
  if (QvDbContextDataManager* manager = impl.contextDataManager(); manager != nullptr && manager->sets().empty())
    impl.loadContextData(&entity);
  if (contexts->holdsContext(&entity, *scale)) return;
  raiseUnless(contexts->attachContext(&entity, *scale));
  QvDbContextDataManager* manager = impl.contextDataManager();
  if (manager == nullptr) qvRaise(eQvNotThatKindOfClass);
  raiseUnless(manager->saveToObject(&entity));
  raiseUnless(qvAnnotativeObjectPE(&entity).setAnnotative(&entity, true));
}

}  // namespace

void QvDbAnnotativeDecompositionPE::restoreAfterLoad(QvDbObject* object) const {
  // Every annotative entity read comes here: its class says what it is (no dynamic cast).
  if (!qvIsKindOf(object, QvDbEntity::staticClass())) return;
  auto* entity = static_cast<QvDbEntity*>(object);
  if (entity->database() == nullptr) return;
  // The entity's id stays in the recompose list: the list is the drawing's, and a reader of the
  // file saved next takes it as this one was given it.
  try {
    takeScaleOfLayer(*entity);
  } catch (const QvError&) {
    // the entity stays as far as the step came
  }
}

void qvRecomposeAnnotativeObjects(QvDbDatabase& database) {
  // No object carries the marker of an application the drawing does not know.
  const QvDbSymbolTablePtr applications = tableOf(database.regAppTableId());
  if (!applications || applications->lookupRecordId(QvString(kQvAnnotativeDecompositionApplication)).isNull()) return;
  try {
    // Without a marked reference nothing is made whole and no layer is emptied: no survey.
    if (!holdsMarkedReference(database)) return;
    Survey survey = surveyOf(database);
    for (const QvDbObjectId reference : survey.marked) {
      std::vector<QvDbObjectId> layers;
      if (recomposed(reference, layers))
        for (const QvDbObjectId layer : layers) {
          --survey.entitiesOnLayer[layer];
          survey.emptied.insert(layer);
        }
    }
    dropEmptyScaleLayers(database, survey);
  } catch (const QvError& error) {
    // The drawing stays as far as the pass came; the read itself stands.
    if (QvDbHostAppServices* services = database.appServices()) services->warnError(error);
  }
}
