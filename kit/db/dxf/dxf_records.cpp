// The record level of the DXF loader: one record becomes one object (its handle, the class its
// name maps to, its groups read by the object), the map from record names to classes, and the
// fix-ups objects hand over while they read.
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/dxf/dxf_loader.h"
#include "kit/db/core/filers/dxf_structure.h"
#include "kit/db/dxf/dxf_messages.h"
#include "kit/db/dxf/dxf_record_names.h"
#include "kit/db/dxf/registered_class_casts.h"
#include "kit/rx/class_dictionary.h"
#include "kit/rx/format_arg.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"

namespace {


// Record names the class dictionary does not give: older names of classes, the names proxies
// are written under.
struct ExtraName {
  const char16_t* recordName;
  const char16_t* className;
};

// About the length of a record name (most are 4 to 24 units), for the room the index takes.
constexpr std::size_t kUnitsEachName = 16;

constexpr ExtraName kExtraNames[] = {
    {u"ACAD_ZOMBIE_ENTITY", u"AcDbProxyEntity"},
    {u"ACAD_ZOMBIE_OBJECT", u"AcDbProxyObject"},
    {u"3DLINE", u"AcDbLine"},
};

}  // namespace

QvString qvUpperRecordName(const QvString& name) {
  const std::u16string key = qvRecordNameKey(name);
  return QvString(key.c_str(), int(key.size()));
}

std::u16string qvRecordNameKey(const QvString& name) {
  std::u16string key;
  qvRecordNameKeyInto(name, key);
  return key;
}

void qvRecordNameKeyInto(const QvString& name, std::u16string& key) {
  key.assign(name.c_str(), std::size_t(name.length()));
  for (char16_t& c : key) c = qvRecordNameKeyUnit(c);
}

void qvRecordNameKeyInto(std::string_view plainBytes, std::u16string& key) {
  key.resize(plainBytes.size());
  for (std::size_t i = 0; i < plainBytes.size(); ++i) key[i] = qvRecordNameKeyUnit(char16_t(plainBytes[i]));
}

void qvRecordNameKeyOfInto(QvDbDxfFiler& filer, std::u16string& key) {
  if (const std::optional<std::string_view> bytes = filer.plainTextBytes()) return qvRecordNameKeyInto(*bytes, key);
  qvRecordNameKeyInto(filer.readStringValue(), key);
}

void QvDbDxfLoader::fillClassMap() {
  QvRxDictionaryPtr classes = qvClassDictionary();
  if (!classes) return;
  // Room for every class at once, which saves growing the index while it fills.
  classIndex_.reserve(std::size_t(std::max(classes->itemCount(), 0)) + std::size(kExtraNames), kUnitsEachName);
  const auto enter = [this](QvRxObject* object) {
    QvRxClass* cls = qvAsClassDescriptor(object);
    if (cls == nullptr) return;
    const QvString name = cls->dxfRecordName();
    if (!name.isEmpty()) setDxfClass(name, cls);
  };
  // The run time's own dictionary is walked in place; another put in its stead through its
  // iterator, in the same order.
  if (const QvRxClassDictionary* runTime = qvSystemHooks().classDictionary; runTime == classes.get()) {
    runTime->forEachEntryObject(enter);
  } else {
    for (QvRxDictionaryIteratorPtr it = classes->newIterator(kQvDictIterEntries); !it->done(); it->next())
      enter(it->object().get());
  }
  for (const ExtraName& extra : kExtraNames)
    if (QvRxClass* cls = qvRegisteredClassNamed({extra.className})) setDxfClass(extra.recordName, cls);
  classIndex_.markBuiltIn();
}

QvRxClass* QvDbDxfLoader::dxfClass(const std::u16string& key) const {
  return classIndex_.find(key);
}

void QvDbDxfLoader::setDxfClass(const QvString& recordName, QvRxClass* cls) {
  classIndex_.assign(recordName, cls);
}

void QvDbDxfLoader::addResolver(QvDbDxfLoadResolver* resolver) {
  if (resolver != nullptr) resolvers_.emplace_back(resolver);
}

void QvDbDxfLoader::runResolvers() {
  while (!resolvers_.empty()) {
    QvDbDxfLoadResolverPtr last = std::move(resolvers_.back());
    resolvers_.pop_back();
    last->resolve();
  }
}

QvDbObjectPtr QvDbDxfLoader::loadObject(QvDbDxfFiler* filer) {
  if (filer != filer_.get()) qvRaise(eQvInvalidInput);
  currentId_ = QvDbObjectId();
  if (filer_->nextGroupCode() != kQvDxfRecordStart) qvRaise(eQvInvalidGroupCode);
  // The name's key finds the class; its text, which only reports use, is made when one is (from
  // the bytes kept when they are plain ASCII).
  const std::optional<std::string_view> bytes = filer_->plainTextBytes();
  const bool plain = bytes.has_value();
  const std::string plainName = plain ? std::string(*bytes) : std::string();
  const QvString readName = plain ? QvString() : filer_->readStringValue();
  // The key in the loader's room, which a record read inside this one fills again: it is not
  // used once the object reads.
  if (plain) {
    qvRecordNameKeyInto(plainName, recordKey_);
  } else {
    qvRecordNameKeyInto(readName, recordKey_);
  }
  const std::u16string& key = recordKey_;
  const auto name = [&] {
    if (!plain) return readName;
    const std::u16string units(plainName.begin(), plainName.end());
    return QvString(units.c_str(), int(units.size()));
  };
  const QvDbObjectId id = recordId();
  const bool paperSpace = paperSpaceMark_;
  currentId_ = id;
  QvDbObjectPtr object;
  bool bad = false;
  if (id.stub()->object() != nullptr) {
    object = id.openObject(kQvDbForWrite);
  } else if (QvRxClass* cls = classOfRecord(key, bad)) {
    object = makeObject(*cls, id);
  } else if (bad) {
    reportBadRecord(name(), name(), id);
    id.stub()->markErasedPermanently();
  } else {
    ++unknownRecords_[key];
  }
  if (!object) {
    skipRecord();
    return object;
  }
  QvResultCode result = eQvOk;
  try {
    result = object->readDxf(filer_.get());
  } catch (const QvError& error) {
    if (auditRecord() == nullptr || error.code() == eQvOutOfMemory) throw;  // no damage of the file
    result = eQvObjectImproperlyRead;
  }
  if (result != eQvOk) return dropRecord(std::move(object), result, name());
  database()->ensureClassRegistered(object.get());
  loaded_.push_back(id);
  skipRecord();
  stepProgress();
  paperSpaceMark_ = paperSpace;  // as the record said, whatever the records it read said
  return object;
}

QvRxClass* QvDbDxfLoader::classOfRecord(const std::u16string& key, bool& bad) {
  const QvDxfRecordKind kind = recordKinds_.classOf(*filer_, key);
  if (!kind.shared) return dxfClass(key);
  bad = kind.className == nullptr;
  return bad ? nullptr : qvRegisteredClassNamed({kind.className});
}

// An object that refused its record is reported and dropped; its handle stays taken by an
// erased stub, so that references to it find nothing.
QvDbObjectPtr QvDbDxfLoader::dropRecord(QvDbObjectPtr object, QvResultCode, const QvString& name) {
  const QvDbObjectId id = object->objectId();
  reportBadRecord(name, object->runtimeClass()->className(), id);
  object.release();
  id.stub()->markErasedPermanently();
  skipRecord();
  return QvDbObjectPtr();
}

void QvDbDxfLoader::reportBadRecord(const QvString& name, const QvString& className, QvDbObjectId id) {
  const QvString idText = qvConcat(qvConcat(u"(", qvHandleHexText(id.handle())), u")");
  QvDbHostAppServices* services = appServices();
  if (QvAuditInfo* info = auditRecord()) {
    info->countErrorsFound(1);
    info->countErrorsFixed(1);
    if (services != nullptr)
      info->printError(name, idText, services->messageText(eQvInvalidText), QvString());
  } else if (services != nullptr) {
    const QvFormatArg args[] = {QvFormatArg(className), QvFormatArg(idText)};
    services->warnText(services->formatMessageArgs(eQvDroppedDxfRecordText, QvFormatArgs(args)));
  }
}

// Records no class reads lose their data: each name is told once, with how often it came.
void QvDbDxfLoader::reportUnknownRecords() {
  QvDbHostAppServices* services = appServices();
  if (services == nullptr) return;
  for (const auto& [name, count] : unknownRecords_) {
    const QvString recordName(name.c_str(), int(name.size()));
    const QvFormatArg args[] = {QvFormatArg(count), QvFormatArg(recordName)};
    const QvString text = services->formatMessageArgs(eQvUnknownDxfRecordText, QvFormatArgs(args));
    if (QvAuditInfo* info = auditRecord()) {
      info->printInfo(text);
    } else {
      services->warnText(text);
    }
  }
}
