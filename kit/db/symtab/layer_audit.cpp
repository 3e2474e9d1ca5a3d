// The layer record's audit: its colour, linetype, plot style and material.
#include "kit/db/core/audit_info.h"
#include "kit/db/core/database.h"
#include "kit/db/core/standard_names.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/standard_record_ids.h"
#include "kit/rx/error.h"
#include "kit/rx/result_codes.h"

namespace {

constexpr int kRepairedColorIndex = 7;

// Whether id is an entry of the dictionary dictionaryId names (false when it does not open).
bool isEntryOf(QvDbObjectId dictionaryId, QvDbObjectId id) {
  const QvDbObjectPtr opened = dictionaryId.openObject(kQvDbForRead);
  QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(opened.get());
  return dictionary && !dictionary->nameOf(id).isEmpty();
}

// The standard dictionary getter answers; null when the named-object dictionary gives none.
QvDbObjectId standardDictionary(QvDbDatabase* database,
                                QvDbObjectId (QvDbDatabase::*getter)(bool)) {
  try {
    return (database->*getter)(false);
  } catch (const QvError&) {
    return QvDbObjectId();
  }
}

bool opens(QvDbObjectId id, bool openErased = false) {
  return !id.openObject(kQvDbForRead, openErased).isNull();
}

}  // namespace

void QvDbLayerTableRecordImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvPlotStyleRef<QvDbSymbolTableRecordImpl>::audit(object, info);
  QvDbDatabase* db = database();
  if (db == nullptr) return;
  const QvDbObjectPtr opened = objectId().openObject(kQvDbForRead);
  const QvDbObject* named = opened ? opened.get() : object;
  QvDbHostAppServices* services = db->appServices();
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  const auto report = [&](const QvString& value, QvResultCode validation, const QvString& fixed) {
    ++errors;
    info->printObjectError(named, value, qvAuditMessage(services, validation), fixed);
    return fix;
  };

  const int method = color.colorMethod();
  const int index = method == kQvColorByAci ? int(color.entityColor() & 0xFFFF) : 0;
  if (method == kQvColorByAci && (index == 0 || index > 255)) {
    if (report(qvAuditMessage(services, eQvColorIndexText, index), eQvColorIndexRule,
               qvAuditMessage(services, eQvSetToText, kRepairedColorIndex)))
      color.setColorIndex(kRepairedColorIndex);
  } else if (method != kQvColorByColor && method != kQvColorByAci && method != kQvColorForeground) {
    if (report(qvAuditMessage(services, eQvColorMethodText, method), eQvColorMethodRule,
               qvAuditMessage(services, eQvSetToByAciText)))
      color.setColorIndex(kRepairedColorIndex);
  }

  const QvDbObjectId linetype = linetypeId();
  if (!opens(linetype) &&
      report(qvAuditMessage(services, eQvLinetypeIdText, qvAuditIdText(linetype)),
             eQvInvalidText,
             qvAuditMessage(services, eQvSetToDefaultLinetypeText, QvString(qvDbNameContinuous))))
    storeLinetypeId(qvContinuousLinetypeIdOf(db));

  const QvDbObjectId plotStyles = standardDictionary(db, &QvDbDatabase::plotStyleNameDictionaryId);
  if (!plotStyleNameId.isNull() &&
      !(opens(plotStyleNameId) && isEntryOf(plotStyles, plotStyleNameId)) &&
      report(qvAuditMessage(services, eQvPlotStyleIdText, qvAuditIdText(plotStyleNameId)),
             eQvInvalidText, qvAuditMessage(services, eQvSetToNullText)))
    plotStyleNameId = QvDbObjectId();

  const QvDbObjectId material = materialId();
  const QvDbObjectId global = db->globalMaterialId();
  const QvDbObjectId materials = standardDictionary(db, &QvDbDatabase::materialDictionaryId);
  if (!material.isNull() &&
      !(opens(material, true) && !material.isErased() && isEntryOf(materials, material)) &&
      report(qvAuditMessage(services, eQvMaterialIdText, qvAuditIdText(material)), eQvInvalidText,
             qvAuditMessage(services, global.isNull() || global.isErased() ? eQvSetToNullText
                                                                            : eQvSetToGlobalText)))
    storeMaterialId(global);

  info->countErrorsFound(errors);
  if (fix) info->countErrorsFixed(errors);
}
