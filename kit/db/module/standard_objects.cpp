// The standard objects every drawing holds, checked after a file is read: the linetypes
// "ByBlock", "ByLayer" and "Continuous", a standard text style and dimension style, the
// viewport "*Active", the named-object dictionary with "ACAD_GROUP" and "ACAD_MLINESTYLE"
// (holding "Standard") and the application table with "ACAD". What is there is cached and
// left as it is (but for a "Continuous" behind other linetypes, moved to the front); what is missing is reported and, when fixing, made. A table or dictionary of
// another kind (kept as the file had it) is passed over: the audit judges it; one that does not
// open (a damaged record) is reported and passed over.
#include "kit/db/module/standard_objects.h"

#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/module/default_contents.h"
#include "kit/db/module/module_messages.h"
#include "kit/db/objects/mline_style.h"
#include "kit/db/symtab/acad_regapp_check.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/rx/common_messages.h"

namespace {

// A header id that no longer leads to a live object.
bool isDangling(QvDbObjectId id) { return id.isNull() || id.isErased(); }

// The first live record of table, opened for read; null for an empty table.
template <class Keep>
QvDbObjectId firstRecordWhere(const QvDbSymbolTable& table, Keep keep) {
  for (QvDbSymbolTableIteratorPtr it = table.createIterator(); !it->done(); it->step()) {
    const QvDbObjectId id = it->getRecordId();
    QvDbObjectPtr record;
    if (id.openObjectWithResult(record, kQvDbForRead) == eQvOk && keep(record.get())) return id;
  }
  return QvDbObjectId();
}

class StandardObjects {
 public:
  StandardObjects(QvDbDatabase& database, QvAuditInfo* info, bool fix)
      : database_(database), record_(*database.databaseImpl()), info_(info),
        fix_(info != nullptr ? info->shouldFixErrors() : fix), services_(database.appServices()),
        metric_(database.valueMEASUREMENT() != 0) {}

  // Steps on a table or dictionary of another kind are passed over.
  void run() {
    linetypes();
    textStyle();
    dimStyle();
    activeViewport();
    if (namedObjects()) {
      groups();
      mlineStyles();
    }
    regApps();
  }

 private:
  // One missing object: counted and reported (on object, or on the database when null) with
  // value and "Created"; whether it is to be made.
  bool missing(const QvDbObject* object, const QvString& value) {
    if (info_ == nullptr) return fix_;
    info_->countErrorsFound(1);
    const QvString empty, created = qvAuditMessage(services_, eQvCreatedText);
    if (object != nullptr) {
      info_->printObjectError(object, value, empty, created);
    } else {
      info_->printError(qvAuditMessage(services_, eQvDatabaseText), value, empty, created);
    }
    if (fix_) info_->countErrorsFixed(1);
    return fix_;
  }

  // The object of id opened in mode as T; null when it is another kind of object (a record
  // kept as the file had it, which the audit judges) or when it does not open (a damaged
  // record: reported with the open's code, and its step passed over).
  template <class T>
  QvSmartPtr<T> openAs(QvDbObjectId id, QvDbOpenMode mode) {
    QvDbObjectPtr object;
    const QvResultCode code = id.openObjectWithResult(object, mode);
    if (code != eQvOk) unopened(id, code);
    return QvSmartPtr<T>::cast(object.get());
  }

  // One table or dictionary that does not open: counted and reported under its handle with
  // the open's code; nothing is made in its place.
  void unopened(QvDbObjectId id, QvResultCode code) {
    if (info_ == nullptr || id.isNull()) return;
    info_->countErrorsFound(1);
    const QvString empty;
    info_->printError(qvAuditIdText(id), qvAuditMessage(services_, code), empty, empty);
  }

  void linetypes() {
    const auto table = openAs<QvDbLinetypeTable>(database_.linetypeTableId(), kQvDbForWrite);
    if (!table) return;
    const auto ensure = [&](const QvString& name, const char16_t* description) {
      QvDbObjectId id = table->lookupRecordId(name);
      if (id.isNull() && missing(table.get(), qvAuditMessage(services_, eQvContinuousMissingText, name)))
        id = qvAddLinetype(database_, name, description);
      return id;
    };
    ensure(qvDbNameByBlock, u"");
    ensure(qvDbNameByLayer, u"");
    const QvDbObjectId listed = table->lookupRecordId(qvDbNameContinuous);
    if (!listed.isNull()) keepFirst(*table, listed);
    const QvDbObjectId continuous = ensure(qvDbNameContinuous, u"Solid line");
    if (fix_ && !continuous.isNull()) record_.continuousLinetypeIdCache = continuous;
  }

  // "Continuous" found in the table but not first: reported with its place and, when fixing,
  // moved to the front (the record stays in the table). A record just made is left where it
  // was added.
  void keepFirst(QvDbLinetypeTable& table, QvDbObjectId continuous) {
    QvDbSymbolTableImpl& impl = *table.tableImpl();
    // The ordinary list, past erased records (the ByBlock and ByLayer slots are not in it).
    const auto& items = impl.items();
    const auto first = std::find_if(items.begin(), items.end(), [](QvDbObjectId id) { return !id.isErased(); });
    if (first == items.end() || *first == continuous) return;
    if (info_ != nullptr) {
      info_->countErrorsFound(1);
      info_->printObjectError(&table, qvAuditMessage(services_, eQvContinuousIndexText, int(impl.indexOfId(continuous))),
                              qvAuditMessage(services_, eQvNotText, 0), qvAuditMessage(services_, eQvSetToText, 0));
      if (fix_) info_->countErrorsFixed(1);
    }
    if (fix_) impl.moveRecordToFront(continuous);
  }

  void textStyle() {
    const auto table = openAs<QvDbTextStyleTable>(database_.textStyleTableId(), kQvDbForWrite);
    if (!table) return;
    QvDbObjectId id = table->lookupRecordId(qvDbNameStandard);
    if (id.isNull() && record_.sourceFormat != 1) {
      id = firstRecordWhere(*table, [](QvDbObject* record) {
        const auto style = QvSmartPtr<QvDbTextStyleTableRecord>::cast(record);
        return style && !style->isShapeFile();
      });
    }
    if (id.isNull() && missing(nullptr, qvAuditMessage(services_, eQvTextStyleMissingText)))
      id = qvAddStandardTextStyle(database_, metric_ ? 1 : 0);
    if (!fix_ || id.isNull()) return;
    record_.standardTextStyleCache = id;
    if (isDangling(database_.valueTEXTSTYLE())) record_.storeHeaderTEXTSTYLE(id);
    if (isDangling(database_.valueDIMTXSTY())) record_.storeHeaderDIMTXSTY(id);
  }

  void dimStyle() {
    const auto table = openAs<QvDbDimStyleTable>(database_.dimStyleTableId(), kQvDbForWrite);
    if (!table) return;
    QvDbObjectId id = table->lookupRecordId(metric_ ? qvDbNameIso25 : qvDbNameStandard);
    if (id.isNull()) id = firstRecordWhere(*table, [](QvDbObject*) { return true; });
    if (id.isNull() && missing(table.get(), qvAuditMessage(services_, eQvDimStyleMissingText)))
      id = qvAddStandardDimStyle(database_, metric_ ? 1 : 0, record_.standardTextStyleCache);
    if (!fix_ || id.isNull()) return;
    record_.standardDimStyleCache = id;
    if (isDangling(database_.valueDIMSTYLE())) record_.storeHeaderDIMSTYLE(id);
  }

  void activeViewport() {
    const auto table = openAs<QvDbViewportTable>(database_.viewportTableId(), kQvDbForWrite);
    if (!table) return;
    if (table->activeRecordId().isNull() &&
        missing(table.get(), qvAuditMessage(services_, eQvActiveViewportMissingText)))
      qvAddActiveViewport(database_, metric_ ? 1 : 0);
    if (!fix_ || !record_.layerZeroIdCache.isNull()) return;
    if (const auto layers = openAs<QvDbLayerTable>(database_.layerTableId(), kQvDbForRead))
      record_.layerZeroIdCache = layers->lookupRecordId(qvDbNameLayerZero);
  }

  // Whether the named-object dictionary is there (made when missing and fixing) as a
  // dictionary.
  bool namedObjects() {
    if (!database_.namedObjectsDictionaryId().hasObject()) {
      if (!missing(nullptr, qvAuditMessage(services_, eQvNamedObjectsMissingText))) return false;
      QvDbDictionaryPtr made = QvDbDictionary::newInstance();
      record_.namedObjectsDictId = database_.addObject(made.get());
      return true;
    }
    return bool(openAs<QvDbDictionary>(database_.namedObjectsDictionaryId(), kQvDbForRead));
  }

  void groups() {
    if (!database_.groupDictionaryId(true).isNull() ||
        !missing(nullptr, qvAuditMessage(services_, eQvDictionaryMissingText, qvDbNameAcadGroup)))
      return;
    QvDbDictionaryPtr named = openAs<QvDbDictionary>(database_.namedObjectsDictionaryId(), kQvDbForWrite);
    if (!named) return;
    QvDbDictionaryPtr made = QvDbDictionary::newInstance();
    made->setMergeStyle(1);
    record_.groupDictionaryIdCache = named->putEntry(qvDbNameAcadGroup, made.get());
  }

  void mlineStyles() {
    const QvDbObjectId id = database_.mlineStyleDictionaryId(true);
    QvDbObjectPtr opened;
    if (!id.isNull() && id.openObjectWithResult(opened, kQvDbForRead) != eQvOk) opened = QvDbObjectPtr();
    QvDbDictionaryPtr styles = QvDbDictionaryPtr::cast(opened.get());
    if (opened && !styles) return;
    if (!styles) {
      if (!missing(nullptr, qvAuditMessage(services_, eQvDictionaryMissingText, qvDbNameAcadMlineStyle))) return;
      styles = madeMlineStyleDictionary(!id.isNull());
      if (!styles) return;
    }
    if (styles->hasName(qvDbNameStandard) ||
        !missing(styles.get(), qvAuditMessage(services_, eQvMlineStyleMissingText)))
      return;
    if (!styles->isWriteEnabled()) styles->upgradeToWrite();
    QvDbMlineStylePtr style = qvNewStandardMlineStyle(database_.byLayerLinetypeId());
    styles->putEntry(qvDbNameStandard, style.get());
  }

  // A new "ACAD_MLINESTYLE" in the named-object dictionary, in place of the entry there; null
  // when that dictionary does not open for write.
  QvDbDictionaryPtr madeMlineStyleDictionary(bool replacing) {
    QvDbDictionaryPtr named = openAs<QvDbDictionary>(database_.namedObjectsDictionaryId(), kQvDbForWrite);
    if (!named) return named;
    if (replacing) named->removeByName(qvDbNameAcadMlineStyle);
    QvDbDictionaryPtr made = QvDbDictionary::newInstance();
    record_.mlineStyleDictionaryIdCache = named->putEntry(qvDbNameAcadMlineStyle, made.get());
    return made;
  }

  void regApps() {
    if (!database_.regAppTableId().isNull()) {
      const auto table = openAs<QvDbRegAppTable>(database_.regAppTableId(), fix_ ? kQvDbForWrite : kQvDbForRead);
      if (table) qvCheckAcadRegApp(table.get(), info_);
      return;
    }
    if (!missing(nullptr, qvAuditMessage(services_, eQvRegAppTableMissingText))) return;
    QvSmartPtr<QvDbRegAppTable> table = QvDbRegAppTable::newInstance();
    record_.regAppTableId = database_.addObject(table.get());
    table.release();
    database_.registerApplication(qvDbNameAcad);
  }

  QvDbDatabase& database_;
  QvDbDatabaseImpl& record_;
  QvAuditInfo* info_;
  bool fix_;
  QvDbHostAppServices* services_;
  bool metric_;
};

}  // namespace

void qvEnsureStandardObjects(QvDbDatabase& database, QvAuditInfo* info, bool fix) {
  StandardObjects(database, info, fix).run();
}
