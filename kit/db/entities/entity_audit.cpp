// The audit of the entity's common properties and the checks entity readers share (normals,
// colour indexes).
#include <string_view>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/audit_memo.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/color_word.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_messages.h"

namespace {

constexpr int kLastColorIndex = 256;

QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// The colour: an index outside 0-256 is one error, repaired to by layer when fixing.
int auditColor(QvDbEntityImpl& impl, const QvDbObject* named, QvAuditInfo* info) {
  if (QvCmColorWord::methodOf(impl.colorWord) != kQvColorByAci) return 0;
  int index = QvCmColorWord::colorIndexOf(impl.colorWord);
  if (qvAuditColorIndexValue(index, info, servicesOf(impl), named)) return 0;
  QvDbHostAppServices* services = servicesOf(impl);
  info->printObjectError(named, qvAuditMessage(services, eQvColorValueText), QvString(), QvString());
  if (info->shouldFixErrors()) QvCmColorWord::setColorIndexOf(impl.colorWord, kLastColorIndex);
  return 0;
}

// The linetype scale must be 0 or above (a number).
int auditLinetypeScale(QvDbEntityImpl& impl, const QvDbObject* named, QvAuditInfo* info) {
  if (impl.linetypeScale >= 0.0) return 0;
  QvDbHostAppServices* services = servicesOf(impl);
  info->printObjectError(named, qvAuditMessage(services, eQvNameAndRealText, QvString(u"LinetypeScale"), impl.linetypeScale),
                         qvAuditMessage(services, eQvNotPositiveText), qvAuditMessage(services, eQvSetToRealText, 1.0));
  if (info->shouldFixErrors()) impl.linetypeScale = 1.0;
  return 1;
}

// Whether cls or one of its parents is named name.
bool isOfClassNamed(const QvRxClass* cls, std::u16string_view name) {
  for (; cls != nullptr; cls = cls->parentClass()) {
    const QvString own = cls->className();
    if (std::u16string_view(own.c_str(), std::size_t(own.length())) == name) return true;
  }
  return false;
}

// Whether id opens as an entry of the dictionary dictionaryId (erased ones too); false when
// either does not open.
bool isEntryOf(QvDbObjectId dictionaryId, QvDbObjectId id, const char16_t* className) {
  try {
    QvDbObjectPtr entry, opened;
    if (id.isNull() || id.openObjectWithResult(entry, kQvDbForRead, true) != eQvOk) return false;
    if (className != nullptr && !isOfClassNamed(entry->runtimeClass(), className)) return false;
    if (dictionaryId.isNull() || dictionaryId.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return false;
    const QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(opened.get());
    return dictionary && dictionary->hasId(id);
  } catch (const QvError&) {
    return false;
  }
}

// A plot style by id must be an entry of the plot style name dictionary (a dictionary with
// default); when fixing it becomes by layer.
int auditPlotStyle(QvDbEntityImpl& impl, const QvDbObject* named, QvAuditInfo* info) {
  if (impl.plotStyleKind != 3 || impl.database() == nullptr) return 0;
  const QvDbObjectId id = impl.plotStyleNameId();
  QvDbObjectId dictionaryId;
  try {
    dictionaryId = impl.database()->plotStyleNameDictionaryId(false);
    QvDbObjectPtr opened;
    if (dictionaryId.openObjectWithResult(opened, kQvDbForRead) != eQvOk ||
        !QvDbDictionaryWithDefaultPtr::cast(opened.get()))
      dictionaryId = QvDbObjectId();
  } catch (const QvError&) {
    dictionaryId = QvDbObjectId();
  }
  if (isEntryOf(dictionaryId, id, nullptr)) return 0;
  QvDbHostAppServices* services = servicesOf(impl);
  info->printObjectError(named, qvAuditMessage(services, eQvPlotStyleIdText, qvAuditIdText(id)),
                         qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSetToByLayerText));
  if (info->shouldFixErrors()) {
    impl.plotStyleKind = 0;
    impl.plotStyleId = QvDbObjectId();
  }
  return 1;
}

// A material must be a material of the material dictionary (not made when missing); when
// fixing the entity takes the "ByLayer" material.
int auditMaterial(QvDbEntityImpl& impl, const QvDbObject* named, QvAuditInfo* info) {
  if (impl.database() == nullptr) return 0;
  const QvDbObjectId id = impl.materialId();
  if (id.isNull()) return 0;
  QvDbObjectId dictionaryId;
  try {
    dictionaryId = impl.database()->materialDictionaryId(false);
  } catch (const QvError&) {
  }
  // Entities share a few materials: each is found in the dictionary once an audit.
  if (qvAuditHolds(QvAuditFact::MaterialEntry, id, dictionaryId,
                   [&] { return isEntryOf(dictionaryId, id, u"AcDbMaterial"); }))
    return 0;
  QvDbHostAppServices* services = servicesOf(impl);
  info->printObjectError(named, qvAuditMessage(services, eQvMaterialIdText, qvAuditIdText(id)),
                         qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSetToByLayerText));
  if (info->shouldFixErrors()) {
    impl.storedMaterialId = impl.database()->byLayerMaterialId();
    impl.propertyFlags = std::uint8_t(impl.propertyFlags & ~QvDbEntityImpl::kMaterialKindMask);
  }
  return 1;
}

// The failed check of a field row: printed on info and, when fixing, fixed; one error.
[[gnu::noinline]] int reportRow(QvDbEntityImpl& impl, const QvFieldRow<QvDbEntityImpl>* row, const QvDbObject* named,
                                QvAuditInfo* info) {
  QvDbHostAppServices* services = servicesOf(impl);
  info->printObjectError(named, qvFieldValueText(row->form(), row->valueText, row->get(impl), services),
                         qvAuditMessage(services, row->ruleText), row->fix(impl, services, info->shouldFixErrors()));
  return 1;
}

// The field row's check (layer, linetype); the count of errors. Inline, so that each row's
// check is called from a place of its own (one call place taking turns between the rows'
// checks would see its target change at every entity).
[[gnu::always_inline]] inline int auditRow(QvDbEntityImpl& impl, const QvFieldRow<QvDbEntityImpl>* row,
                                           const QvDbObject* named, QvAuditInfo* info) {
  if (row == nullptr || row->check == nullptr || !row->isIn(impl) || row->check(impl)) return 0;
  return reportRow(impl, row, named, info);
}

}  // namespace

void QvDbEntityImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  int errors = auditPlotStyle(*this, object, info);
  errors += auditColor(*this, object, info);
  errors += auditLinetypeScale(*this, object, info);
  // The rows are found once: the list of entity fields never changes.
  static const QvFieldRow<QvDbEntityImpl>* const linetypeRow = qvEntityFields().rowOf("linetypeId");
  static const QvFieldRow<QvDbEntityImpl>* const layerRow = qvEntityFields().rowOf("layerId");
  errors += auditRow(*this, linetypeRow, object, info);
  errors += auditRow(*this, layerRow, object, info);
  errors += auditMaterial(*this, object, info);
  if (errors == 0) return;
  info->countErrorsFound(errors);
  if (info->shouldFixErrors()) info->countErrorsFixed(errors);
}

bool qvAuditColorIndexValue(int& index, QvAuditInfo* info, QvDbHostAppServices* services, const QvDbObject* object) {
  if (index >= 0 && index <= kLastColorIndex) return true;
  info->countErrorsFound(1);
  info->printObjectError(object, qvAuditMessage(services, eQvColorIndexText, index),
                         qvAuditMessage(services, eQvColorIndexOrByRule),
                         qvAuditMessage(services, eQvSetToByLayerText));
  if (info->shouldFixErrors()) {
    index = kLastColorIndex;
    info->countErrorsFixed(1);
  }
  return false;
}


bool qvAuditIndexColor(QvCmColor& color, QvAuditInfo* info, QvDbHostAppServices* services, const QvDbObject* object) {
  if (color.colorMethod() != kQvColorByAci) return true;
  int index = QvCmColorWord::colorIndexOf(color.entityColor());
  if (qvAuditColorIndexValue(index, info, services, object)) return true;
  if (info->shouldFixErrors()) color.setColorMethod(kQvColorByLayer);
  return false;
}
