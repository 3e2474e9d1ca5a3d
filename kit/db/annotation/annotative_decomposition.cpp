#include "kit/db/annotation/annotative_decomposition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/recompose_list.h"
#include "kit/db/blocks/annotation_scale_records.h"
#include "kit/db/blocks/block_explode.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/deep_clone.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/rows/text_list_row.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/xdata_items.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/symtab/xrecord_rows.h"
#include "kit/db/text/text.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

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

// Block reference: its position, rotation and scale factors.
void referenceTakes(QvDbEntity& entity, const Data& data, double) {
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
};

constexpr Kind kKinds[] = {
    {&QvDbText::staticClass, &QvDbTextObjectContextData::staticClass, &textTakes},
    {&QvDbBlockReference::staticClass, &QvDbBlkRefObjectContextData::staticClass, &referenceTakes},
};

const QvDbContextDataSet* scaleSet(const QvDbObject& object) {
  const QvDbContextDataManager* manager = object.impl()->contextDataManager();
  return manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
}

// The entity's kind when every data of its set is of the kind's data class; else null.
const Kind* kindOf(const QvDbEntity& entity, const QvDbContextDataSet& set) {
  if (!qvDecomposedKind(entity)) return nullptr;
  for (const Kind& kind : kKinds) {
    if (entity.runtimeClass() != kind.entity()) continue;
    const bool all = std::all_of(set.entries().begin(), set.entries().end(), [&](const auto& entry) {
      return entry.second.data && entry.second.data->runtimeClass() == kind.data();
    });
    return all ? &kind : nullptr;
  }
  return nullptr;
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
void qvMarkDecomposed(QvDbObject& object) {
  object.database()->registerApplication(QvString(kQvAnnotativeDecompositionApplication));
  auto text = [](int code, const char16_t* value) {
    QvResBufPtr item = QvResBuf::create(code);
    item->setString(QvString(value));
    return item;
  };
  const QvXDataItems items{text(kQvXDataAppName, kQvAnnotativeDecompositionApplication),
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
  bool ofScale(QvDbObjectId layer) const {
    return qvLayerScaleId(*QvDbObjectPtr(layer.safeOpenObject(kQvDbForRead))) == scale_;
  }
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

// Leaves the copy's set with the data of its own scale alone, as its default.
void keepOnlyScale(QvDbEntity& copy, const QvDbObjectContext& context) {
  QvDbEntityImpl& impl = *copy.entityImpl();
  impl.loadContextData(&copy);
  QvDbContextDataManager* manager = impl.contextDataManager();
  QvDbContextDataSet* set = manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
  if (set == nullptr) qvRaise(eQvKeyNotFound);
  std::vector<QvDbObjectContextPtr> others;
  for (const auto& [identifier, entry] : set->entries())
    if (identifier != context.uniqueIdentifier()) others.emplace_back(entry.data->contextObject());
  for (const QvDbObjectContextPtr& other : others)
    if (other) set->removeContext(other.get());
  if (set->setDefaultContext(&context) != eQvOk) qvRaise(eQvKeyNotFound);
  manager->saveToObject(&copy);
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
  keepOnlyScale(*copy, *context);
  ScaleLayers layers(database, copy->layerId(), data.scaleId());
  const QvResultCode moved = copy->assignLayerId(layers.layerFor(factor), false, false);
  if (moved != eQvOk) qvRaise(moved);
}

// ---- the reference

// The copies at each scale into a new "*U" block, whose new reference takes the entity's id;
// the entity's extension dictionary (its scales' data) leaves the file with it.
void decompose(QvDbEntity& entity, const QvDbContextDataSet& set, const Kind& kind) {
  QvDbDatabase& database = *entity.database();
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
  qvListDecomposed(database, id);
}

}  // namespace

bool QvDbAnnotativeDecompositionPE::decomposeForSave(QvDbObject* object, int, int) const {
  auto* entity = dynamic_cast<QvDbEntity*>(object);
  QvDbDatabase* database = entity != nullptr ? entity->database() : nullptr;
  const QvDbContextDataSet* set = database != nullptr ? scaleSet(*entity) : nullptr;
  const Kind* kind = set != nullptr && set->defaultEntry() ? kindOf(*entity, *set) : nullptr;
  if (kind == nullptr) return false;
  database->startTransaction();
  try {
    decompose(*entity, *set, *kind);
  } catch (const QvError& error) {
    database->abortTransaction();
    if (QvDbHostAppServices* services = database->appServices()) services->warnError(error);
    return false;
  } catch (...) {
    database->abortTransaction();
    throw;
  }
  database->endTransaction();
  return true;
}

bool qvDecomposedKind(const QvDbEntity& entity) {
  const QvRxClass* kind = entity.runtimeClass();
  if (kind == QvDbText::staticClass()) return true;
  // Attributes stay with the entity they belong to: a reference with attributes is saved whole.
  const auto* reference = dynamic_cast<const QvDbBlockReference*>(&entity);
  return kind == QvDbBlockReference::staticClass() && reference->attributeIterator()->done();
}

QvDbAnnotativeDecompositionPE& QvDbAnnotativeDecompositionPE::instance() {
  static QvStaticRxObject<QvDbAnnotativeDecompositionPE> decomposing;
  return decomposing;
}

// What the save and the read of annotative entities leave out so far.
[[maybe_unused]] static void annotativeSaveStepsLeft() {
  QV_NOT_BUILT_NOOP("the decomposition of annotative kinds other than texts and block references (dimensions and "
                    "tolerances with the override of the reciprocal scale, multiline texts, leaders, hatches)");
  QV_NOT_BUILT_NOOP("the save of an annotative entity of one scale, or without visual fidelity: the move to the "
                    "layer of its current scale and the exchange of the default entries");
  QV_NOT_BUILT_NOOP("the read's step giving an entity on a layer of a scale outside an anonymous block that scale");
}
