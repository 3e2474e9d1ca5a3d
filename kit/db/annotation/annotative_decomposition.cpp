#include "kit/db/annotation/annotative_decomposition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/dimension_context_data.h"
#include "kit/db/annotation/mleader.h"
#include "kit/db/annotation/mleader_context_data.h"
#include "kit/db/objects/styles/recompose_list.h"
#include "kit/db/blocks/annotation_scale_records.h"
#include "kit/db/blocks/block_explode.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/deep_clone.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/rows/text_list_row.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/entities/xdata_items.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/symtab/xrecord_rows.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

const char16_t kDecompositionBlock[] = u"*U";
const char16_t kMarkerData[] = u"AnnotativeData";

using Data = QvDbAnnotScaleObjectContextData;

// ---- the kinds whose copies take a scale's data

// Text: its points, rotation and horizontal mode as the data holds them, its height as the
// text at that scale shows it (ratio: the default scale's factor over this scale's).
void textTakes(QvDbEntity& entity, const Data& data, double ratio) {
  auto& text = static_cast<QvDbText&>(entity);
  const QvDbTextObjectContextDataImpl& values = *static_cast<const QvDbTextObjectContextData&>(data).textDataImpl();
  const QvDbTextImpl& impl = *text.textImpl();
  text.assignHorizontalMode(values.horizontalMode);
  text.assignRotation(values.rotation);
  text.assignHeight(impl.height * ratio);
  text.assignPosition(impl.planeToWorld(impl.planePoint(values.position)));
  text.assignAlignmentPoint(impl.planeToWorld(impl.planePoint(values.alignmentPoint)));
}

// Multiline text: its location, direction, attachment and sizes as the data holds them, its
// text height as the text at that scale shows it.
void mtextTakes(QvDbEntity& entity, const Data& data, double ratio) {
  QvDbMTextImpl& impl = *static_cast<QvDbMText&>(entity).mtextImpl();
  const QvDbMTextObjectContextDataImpl& values = *static_cast<const QvDbMTextObjectContextData&>(data).mtextDataImpl();
  entity.requireWriteAccess();
  impl.insertionPoint = values.insertionPoint;
  impl.xDirection = values.xDirection;
  impl.attachment = values.attachment;
  impl.referenceWidth = values.referenceWidth;
  impl.definedHeight = values.definedHeight;
  impl.textHeight *= ratio;
}

// Leaders and feature control frames take the data through their own hook.
void ownHookTakes(QvDbEntity& entity, const Data& data, double) {
  entity.requireWriteAccess();
  entity.entityImpl()->takeContextData(&entity, &data, 0);
}

// Multileader: the data's whole context record.
void mleaderTakes(QvDbEntity& entity, const Data& data, double) {
  entity.requireWriteAccess();
  static_cast<QvDbMLeader&>(entity).mleaderImpl()->defaultContext =
      static_cast<const QvDbMLeaderObjectContextData&>(data).record();
}

// Dimension: the text placement and the block of that scale (its own block rebuilt when the
// data keeps none that opens).
void dimensionTakes(QvDbEntity& entity, const Data& data, double) {
  auto& dimension = static_cast<QvDbDimension&>(entity);
  const QvDbDimensionObjectContextDataImpl& values =
      *static_cast<const QvDbDimensionObjectContextData&>(data).dimensionDataImpl();
  dimension.requireWriteAccess();
  QvDbDimensionImpl& impl = *dimension.dimensionImpl();
  if (!values.defaultTextPosition) {
    impl.textPosition.x = values.textPosition.x;
    impl.textPosition.y = values.textPosition.y;
  }
  QvDbObjectPtr block;
  if (!values.blockId.isNull() && values.blockId.openObjectWithResult(block, kQvDbForRead) == eQvOk)
    dimension.assignBlockId(values.blockId, false);
  else
    dimension.recomputeBlock(true);
}

// Block reference: its position, rotation and scale factors.
void blockReferenceTakes(QvDbEntity& entity, const Data& data, double) {
  auto& reference = static_cast<QvDbBlockReference&>(entity);
  const QvDbBlkRefObjectContextDataImpl& values = *static_cast<const QvDbBlkRefObjectContextData&>(data).blkRefDataImpl();
  reference.setPosition(values.position);
  reference.setRotation(values.rotation);
  const QvResultCode scaled = reference.setScaleFactors({values.scale.sx, values.scale.sy, values.scale.sz});
  if (scaled != eQvOk) qvRaise(scaled);
}

struct Kind {
  QvRxClass* (*entity)();
  QvRxClass* (*data)();
  void (*takes)(QvDbEntity&, const Data&, double);
  bool exact;          // the entity class itself, not one derived from it
  bool dimensionLike;  // takes the override of the reciprocal scale
};

const Kind kKinds[] = {
    {&QvDbText::staticClass, &QvDbTextObjectContextData::staticClass, &textTakes, true, false},
    {&QvDbMText::staticClass, &QvDbMTextObjectContextData::staticClass, &mtextTakes, true, false},
    {&QvDbBlockReference::staticClass, &QvDbBlkRefObjectContextData::staticClass, &blockReferenceTakes, true, false},
    {&QvDbLeader::staticClass, &QvDbLeaderObjectContextData::staticClass, &ownHookTakes, true, false},
    {&QvDbFcf::staticClass, &QvDbFcfObjectContextData::staticClass, &ownHookTakes, true, true},
    {&QvDbMLeader::staticClass, &QvDbMLeaderObjectContextData::staticClass, &mleaderTakes, true, false},
    {&QvDbDimension::staticClass, &QvDbDimensionObjectContextData::staticClass, &dimensionTakes, false, true},
};

// The kind of entity's class; null for a class no kind names.
const Kind* kindOfClass(const QvDbEntity& entity) {
  const QvRxClass* cls = entity.runtimeClass();
  for (const Kind& kind : kKinds)
    if (kind.exact ? cls == kind.entity() : cls->isDescendantOf(kind.entity())) return &kind;
  return nullptr;
}

const QvDbContextDataSet* scaleSet(const QvDbObject& object) {
  const QvDbContextDataManager* manager = object.impl()->contextDataManager();
  return manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
}

// The entity's kind when every data of its set is of the kind's data class; else null.
const Kind* kindOf(const QvDbEntity& entity, const QvDbContextDataSet& set) {
  const Kind* kind = kindOfClass(entity);
  if (kind == nullptr) return nullptr;
  const bool all = std::all_of(set.entries().begin(), set.entries().end(), [&](const auto& entry) {
    return entry.second.data && entry.second.data->runtimeClass()->isDescendantOf(kind->data());
  });
  return all ? kind : nullptr;
}

// The scale's factor: 20 (thrown) when its scale does not open, 5 when it is no finite
// positive number.
double factorOf(const QvDbObjectContextData* data) {
  const auto* scaled = dynamic_cast<const Data*>(data);
  if (scaled == nullptr) qvRaise(eQvNotThatKindOfClass);
  double factor = 0.0;
  const QvResultCode code = scaled->getScaleFactor(factor);
  if (code != eQvOk) qvRaise(code);
  if (!std::isfinite(factor) || factor <= 0.0) qvRaise(eQvInvalidInput);
  return factor;
}

// ---- the marker

}  // namespace

// 1001 the application, 1000 "AnnotativeData", 1002 "{", 1070 1, 1070 1, 1002 "}".
void qvMarkDecomposed(QvDbObject& object, const char16_t* application) {
  object.database()->registerApplication(QvString(application));
  auto text = [](int code, const char16_t* value) {
    QvResBufPtr item = QvResBuf::create(code);
    item->setString(QvString(value));
    return item;
  };
  const QvXDataItems items{text(kQvXDataAppName, application),
                           text(kQvXDataText, kMarkerData),
                           text(kQvXDataControl, u"{"),
                           qvNewResBufInt16(kQvXDataInt16, 1),
                           qvNewResBufInt16(kQvXDataInt16, 1),
                           text(kQvXDataControl, u"}")};
  object.setXData(qvXDataChainOf(items).get());
}

namespace {

// ---- the layers of the scales

QvString formatted(const char* format, const QvString& name, double value, int number = 0) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, format, value, number);
  buffer[std::clamp(length, 0, int(sizeof buffer) - 1)] = '\0';
  QvString result(name);
  return result.appendNarrowText(buffer);
}

class ScaleLayers {
 public:
  ScaleLayers(QvDbDatabase& database, QvDbObjectId sourceLayer, QvDbObjectId scale)
      : layers_(database.layerTableId().safeOpenObject(kQvDbForWrite)), source_(sourceLayer), scale_(scale) {}

  // The layer of the scale for objects of the source layer: the source itself when it is of
  // the scale; "name @ 1/factor" when free or of the scale; else the first "name @ 1/factor
  // (n)" free or of the scale, the plain name becoming "(1)" when it is of another scale.
  QvDbObjectId layerFor(double factor) {
    const QvDbSymbolTableRecordPtr source(source_.safeOpenObject(kQvDbForRead));
    if (qvLayerScaleId(*source) == scale_) return source_;
    const QvString name = source->recordName();
    const double reciprocal = 1.0 / factor;
    const QvString plain = formatted(" @ %g", name, reciprocal);
    if (layers_->lookupRecordId(numbered(name, reciprocal, 1)).isNull()) {
      const QvDbObjectId found = layers_->lookupRecordId(plain);
      if (found.isNull()) return made(*source, plain);
      if (ofScale(found)) return found;
      QvDbSymbolTableRecordPtr(found.safeOpenObject(kQvDbForWrite))->setRecordName(numbered(name, reciprocal, 1));
    }
    for (int number = 1;; ++number) {
      const QvString candidate = numbered(name, reciprocal, number);
      const QvDbObjectId found = layers_->lookupRecordId(candidate);
      if (found.isNull()) return made(*source, candidate);
      if (ofScale(found)) return found;
    }
  }

 private:
  static QvString numbered(const QvString& name, double reciprocal, int number) {
    return formatted(" @ %g (%d)", name, reciprocal, number);
  }
  bool ofScale(QvDbObjectId layer) const { return qvAnnotationScaleInfoIds(layer) == scale_; }
  // A copy of the source layer under name, with the scale's record and the marker.
  QvDbObjectId made(const QvDbSymbolTableRecord& source, const QvString& name) {
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    layer->assignFrom(&source);
    layer->setRecordName(name);
    const QvDbObjectId id = layers_->addRecord(layer.get());
    qvWriteLayerScaleRecord(*layer, scale_, source_);
    qvMarkDecomposed(*layer);
    return id;
  }

  QvDbSymbolTablePtr layers_;
  QvDbObjectId source_;
  QvDbObjectId scale_;
};

// ---- the copies

// The scales' set of object (its data loaded first); 26 (thrown) when it has none.
QvDbContextDataSet& loadedSet(QvDbObject& object, QvDbContextDataManager*& manager) {
  QvDbObjectImpl& impl = *object.impl();
  if (auto* entity = dynamic_cast<QvDbEntity*>(&object)) entity->entityImpl()->loadContextData(entity);
  manager = impl.contextDataManager();
  QvDbContextDataSet* set = manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
  if (set == nullptr) qvRaise(eQvKeyNotFound);
  return *set;
}

// Leaves the object's set with the data of its own scale alone, as its default.
void keepOnlyScale(QvDbObject& copy, const QvDbObjectContext& context) {
  QvDbContextDataManager* manager = nullptr;
  QvDbContextDataSet& set = loadedSet(copy, manager);
  std::vector<QvDbObjectContextPtr> others;
  for (const auto& [identifier, entry] : set.entries())
    if (identifier != context.uniqueIdentifier()) others.emplace_back(entry.data->contextObject());
  for (const QvDbObjectContextPtr& other : others)
    if (other) set.removeContext(other.get());
  if (set.setDefaultContext(&context) != eQvOk) qvRaise(eQvKeyNotFound);
  manager->saveToObject(&copy);
}

// The override of DIMSCALE (group 40) at the reciprocal of factor.
void overrideDimensionScale(QvDbEntity& copy, double factor) { qvOverrideDIMSCALE(copy, 1.0 / factor); }

// Each attribute of the reference holding data of the context takes it as a text does.
void attributesTake(QvDbBlockReference& reference, const QvDbObjectContext& context, double ratio) {
  for (QvDbObjectIteratorPtr it = reference.attributeIterator(); !it->done(); it->step()) {
    const QvDbEntityPtr attribute(it->objectId().safeOpenObject(kQvDbForWrite));
    QvDbContextDataManager* manager = nullptr;
    attribute->entityImpl()->loadContextData(attribute.get());
    manager = attribute->entityImpl()->contextDataManager();
    const QvDbContextDataSet* set = manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
    const QvDbObjectContextDataPtr data = set != nullptr ? set->findByContext(&context) : QvDbObjectContextDataPtr();
    if (data && dynamic_cast<QvDbText*>(attribute.get()) != nullptr &&
        data->runtimeClass()->isDescendantOf(QvDbTextObjectContextData::staticClass()))
      textTakes(*attribute, static_cast<const Data&>(*data), ratio);
  }
}

// Moves entity (open for write) to the layer of data's scale; a dimension-like one takes the
// override of DIMSCALE at the reciprocal of the scale's factor.
void moveToScaleLayer(QvDbEntity& entity, const Data& data, bool dimensionLike) {
  const double factor = factorOf(&data);
  if (dimensionLike) overrideDimensionScale(entity, factor);
  ScaleLayers layers(*entity.database(), entity.layerId(), data.scaleId());
  const QvResultCode moved = entity.assignLayerId(layers.layerFor(factor), false, false);
  if (moved != eQvOk) qvRaise(moved);
}

// A deep copy of entity in block showing data's scale, on that scale's layer.
void placeCopy(QvDbEntity& entity, QvDbObjectId block, const Data& data, const Kind& kind, double defaultFactor) {
  QvDbDatabase& database = *entity.database();
  const QvDbObjectContextPtr context(data.contextObject());
  if (!context) qvRaise(eQvNullObjectPointer);
  const double factor = factorOf(&data);
  QvDbIdMappingPtr mapping = QvDbIdMapping::create();
  qvDeepCloneObjects(database, {entity.objectId()}, block, *mapping);
  QvDbIdMappingPair pair{entity.objectId(), QvDbObjectId()};
  if (!mapping->lookup(pair) || pair.value.isNull()) qvRaise(eQvNotThatKindOfClass);
  QvDbEntityPtr copy(pair.value.safeOpenObject(kQvDbForWrite));
  kind.takes(*copy, data, defaultFactor / factor);
  if (auto* reference = dynamic_cast<QvDbBlockReference*>(copy.get())) {
    attributesTake(*reference, *context, defaultFactor / factor);
    qvPrepareDecomposedReference(*reference, data);
  } else
    keepOnlyScale(*copy, *context);
  moveToScaleLayer(*copy, data, kind.dimensionLike);
}

// ---- the reference

// The copies at each scale into a new "*U" block, whose new reference takes the entity's id;
// the entity's extension dictionary (its scales' data) leaves the file with it.
void decompose(QvDbEntity& entity, const QvDbContextDataSet& set, const Kind& kind) {
  QvDbDatabase& database = *entity.database();
  // The copies are cloned from the stored data: a scale attached since the entity last stored
  // its data goes with them too.
  if (QvDbContextDataManager* manager = entity.entityImpl()->contextDataManager()) {
    entity.requireWriteAccess();
    const QvResultCode stored = manager->saveToObject(&entity);
    if (stored != eQvOk) qvRaise(stored);
  }
  const double defaultFactor = factorOf(set.defaultEntry().get());
  QvDbBlockReferencePtr reference = qvReferenceToNewBlock(entity, {}, QvString(kDecompositionBlock));
  // The default scale's copy first: the read makes the entity again from the first copy.
  const QvDbObjectContextDataPtr first = set.defaultEntry();
  placeCopy(entity, reference->blockTableRecord(), static_cast<const Data&>(*first), kind, defaultFactor);
  for (const auto& [identifier, entry] : set.entries())
    if (entry.data.get() != first.get())
      placeCopy(entity, reference->blockTableRecord(), static_cast<const Data&>(*entry.data), kind, defaultFactor);
  const QvDbObjectId id = entity.objectId();
  const QvDbObjectId extension = entity.extensionDictionary();
  entity.transferIdentityTo(reference.get(), false, false);
  if (QvDbObjectPtr dictionary = extension.isErased() ? QvDbObjectPtr() : extension.openObject(kQvDbForWrite))
    dictionary->erase();
  qvMarkDecomposed(*reference);
  qvAddUniqueIdToResBufChain(&database, id);
}

}  // namespace

namespace {

// Whether the host asks for visual fidelity (on without a host).
bool visualFidelity(const QvDbDatabase& database) {
  const QvDbHostAppServices* services = database.appServices();
  return services == nullptr || services->readSAVEFIDELITY() != 0;
}

// An entity saved at the data of the current scale (or the default). When that data is the
// default's, or with visual fidelity, the entity moves to the layer of that scale (dimensions
// and frames with the DIMSCALE override) and is listed as decomposed; otherwise that data
// becomes the default.
// Answers whether the entity moved.
bool saveAtCurrentScale(QvDbEntity& entity, bool fidelity) {
  QvDbContextDataManager* manager = nullptr;
  QvDbContextDataSet& set = loadedSet(entity, manager);
  const QvDbObjectContextDataPtr found = entity.entityImpl()->currentContextData(&entity);
  const QvDbObjectContextDataPtr standing = set.defaultEntry();
  if (!found || !standing) return false;
  if (found.get() == standing.get() || fidelity) {
    const auto* data = dynamic_cast<const Data*>(found.get());
    if (data == nullptr) qvRaise(eQvNotThatKindOfClass);
    const Kind* kind = kindOfClass(entity);
    entity.requireWriteAccess();
    moveToScaleLayer(entity, *data, kind != nullptr && kind->dimensionLike);
    qvAddUniqueIdToResBufChain(entity.database(), entity.objectId());
    return true;
  }
  // The stored data objects take the exchange (the save's undo gives them back); the entity's
  // own copies stay as they are, so that nothing writes the exchange again after the undo.
  bool stored = false;
  for (const auto& [identifier, entry] : set.entries()) {
    if (entry.data.get() != found.get() && entry.data.get() != standing.get()) continue;
    if (entry.dataId.isNull()) continue;
    const QvDbObjectContextDataPtr data =
        QvDbObjectContextDataPtr::cast(entry.dataId.safeOpenObject(kQvDbForWrite).get());
    if (!data) qvRaise(eQvNotThatKindOfClass);
    data->setDefaultEntry(entry.data.get() == found.get());
    stored = true;
  }
  if (stored) return false;
  entity.requireWriteAccess();
  standing->setDefaultEntry(false);
  found->setDefaultEntry(true);
  const QvResultCode saved = manager->saveToObject(&entity);
  if (saved != eQvOk) qvRaise(saved);
  return false;
}

// Whether entity (annotative or not) is one whose copies at each scale take its place: visual
// fidelity, two or more scales, a decomposed kind with every scale's data of its kind.
bool decomposes(QvDbEntity& entity, bool fidelity) {
  if (!fidelity) return false;
  QvDbEntityImpl& impl = *entity.entityImpl();
  if (const QvDbContextDataManager* manager = impl.contextDataManager(); manager != nullptr && manager->sets().empty())
    impl.loadContextData(&entity);
  const QvDbContextDataSet* set = scaleSet(entity);
  if (set == nullptr || set->entries().size() < 2 || !set->defaultEntry() || kindOf(entity, *set) == nullptr) return false;
  try {
    return qvIsAnnotative(&entity);
  } catch (const QvError&) {
    return false;
  }
}

// Runs step inside a transaction of the entity's database: a QvError takes back all it made
// (the host is warned) and answers false; another error takes it back and goes on.
template <class Step>
bool inTransaction(QvDbDatabase& database, Step step) {
  database.startTransaction();
  try {
    step();
  } catch (const QvError& error) {
    database.abortTransaction();
    if (QvDbHostAppServices* services = database.appServices()) services->warnError(error);
    return false;
  } catch (...) {
    database.abortTransaction();
    throw;
  }
  database.endTransaction();
  return true;
}

}  // namespace

bool QvDbAnnotativeDecompositionPE::decomposeForSave(QvDbObject* object, int, int) const {
  auto* entity = dynamic_cast<QvDbEntity*>(object);
  QvDbDatabase* database = entity != nullptr ? entity->database() : nullptr;
  const QvDbContextDataSet* set = database != nullptr ? scaleSet(*entity) : nullptr;
  if (set == nullptr || !set->defaultEntry()) return false;
  const bool fidelity = visualFidelity(*database);
  // The attributes of a reference whose copies take (or took) its place go into the copies as
  // they stand; the reference's own attributes then belong to nothing the file holds.
  if (entity->ownerId().isNull()) return false;
  QvDbObjectPtr owner;
  if (entity->ownerId().openObjectWithResult(owner, kQvDbForRead) == eQvOk && owner) {
    auto* reference = dynamic_cast<QvDbBlockReference*>(owner.get());
    if (reference != nullptr &&
        (reference->hasXData(QvString(kQvAnnotativeDecompositionApplication)) || decomposes(*reference, fidelity)))
      return false;
  }
  // Each entity saved in the older form, on a layer of its scale or as copies at each scale,
  // is counted for the preparation to tell.
  std::int64_t& counted = database->databaseImpl()->annotativeObjectsDecomposed;
  if (decomposes(*entity, fidelity)) {
    const bool decomposed = inTransaction(*database, [&] { decompose(*entity, *set, *kindOf(*entity, *set)); });
    counted += decomposed ? 1 : 0;
    return decomposed;
  }
  bool moved = false;
  if (inTransaction(*database, [&] { moved = saveAtCurrentScale(*entity, fidelity); }) && moved) ++counted;
  return false;
}

void qvPrepareDecomposedReference(QvDbBlockReference& reference, const QvDbObjectContextData& data) {
  QvDbContextDataManager* manager = nullptr;
  QvDbContextDataSet& set = loadedSet(reference, manager);
  const QvDbObjectContextPtr context(data.contextObject());
  if (!context) qvRaise(eQvNullObjectPointer);
  const QvDbObjectContextDataPtr kept = QvDbObjectContextDataPtr::cast(data.duplicate().get());
  if (!kept) qvRaise(eQvNotThatKindOfClass);
  set.clear(true);
  kept->setDefaultEntry(true);
  set.addContextData(kept.get());
  manager->saveToObject(&reference);
  QvDbDatabase& database = *reference.database();
  for (QvDbObjectIteratorPtr it = reference.attributeIterator(); !it->done(); it->step()) {
    const QvDbEntityPtr attribute(it->objectId().safeOpenObject(kQvDbForWrite));
    QvDbContextDataManager* held = attribute->entityImpl()->contextDataManager();
    if (held != nullptr && !held->sets().empty()) {
      QvDbContextDataSet* own = held->findSet(kQvAnnotationScalesCollection);
      if (own != nullptr && own->hasContext(context.get())) keepOnlyScale(*attribute, *context);
    } else if (!attribute->extensionDictionary().isNull()) {
      attribute->entityImpl()->loadContextData(attribute.get());
      const QvDbContextDataSet* own = held != nullptr ? held->findSet(kQvAnnotationScalesCollection) : nullptr;
      if (own != nullptr && own->hasContext(context.get())) keepOnlyScale(*attribute, *context);
    }
    const auto* text = dynamic_cast<const QvDbAttribute*>(attribute.get());
    if (text != nullptr && text->isMultiline()) {
      qvMarkDecomposed(*attribute, kQvMultilineAttributeDecompositionApplication);
      qvAddUniqueIdToResBufChain(&database, attribute->objectId());
    }
    QvResBufPtr bare = QvResBuf::create(kQvXDataAppName);
    bare->setString(QvString(kQvAnnotativeApplication));
    attribute->setXData(bare.get());
  }
}

bool qvDecomposedKind(const QvDbEntity& entity) { return kindOfClass(entity) != nullptr; }

QvDbAnnotativeDecompositionPE& QvDbAnnotativeDecompositionPE::instance() {
  static QvStaticRxObject<QvDbAnnotativeDecompositionPE> decomposing;
  return decomposing;
}
