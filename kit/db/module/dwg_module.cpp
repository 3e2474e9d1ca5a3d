#include "kit/db/module/dwg_module.h"

#include "kit/db/core/database.h"
#include "kit/db/core/editor.h"
#include "kit/db/core/filing_classes.h"
#include "kit/db/core/object_context_manager.h"
#include "kit/db/core/object_reactor.h"
#include "kit/db/core/standard_names.h"
#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/dwg/stream_with_crc.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"

namespace {

QvDwgModule* moduleObject = nullptr;
QvDwgModule* startedModule = nullptr;

constexpr const char16_t* kEditorKey = u"QvEditor";
constexpr const char16_t* kEventKey = u"QvRxEvent";

void enterEditor() {
  QvSmartPtr<QvEditorImpl> editor = QvEditorImpl::newInstance();
  QvRxDictionaryPtr registry = qvSystemRegistry();
  registry->setItem(kEditorKey, editor.get(), nullptr);
  registry->setItem(kEventKey, editor.get(), nullptr);
}

void removeEditor() {
  QvRxDictionaryPtr registry = qvSystemRegistry();
  registry->removeByName(kEditorKey);
  registry->removeByName(kEventKey);
}

void registerDatabaseClasses() {
  QvDbDatabase::registerClass();
  QvDbDatabaseReactor::registerClass();
}

void unregisterDatabaseClasses() {
  QvDbDatabaseReactor::unregisterClass();
  QvDbDatabase::unregisterClass();
}

// The support classes of the filers and the object base.
void registerSupportClasses() {
  qvRegisterFilingClasses();
  QvStreamWithCrc::registerClass();
  QvStreamWithCrc16::registerClass();
  QvStreamWithCrc32::registerClass();
  QvDwgStream::registerClass();
  QvDbObjectReactor::registerClass();
}

void unregisterSupportClasses() {
  QvDbObjectReactor::unregisterClass();
  QvDwgStream::unregisterClass();
  QvStreamWithCrc32::unregisterClass();
  QvStreamWithCrc16::unregisterClass();
  QvStreamWithCrc::unregisterClass();
  qvUnregisterFilingClasses();
}

}  // namespace

QvDwgModule::QvDwgModule() { moduleObject = this; }

QvDwgModule::~QvDwgModule() {
  if (moduleObject == this) moduleObject = nullptr;
}

void QvDwgModule::startModule() {
  qvAssignStandardNames();
  startedModule = this;
  // The root and graphics-interface modules are not built: nothing to acquire.
  qvRegisterEventClasses();
  enterEditor();
  // The list of open databases is not built.
  QvDbObject::registerClass();
  registerDatabaseClasses();
  registerSupportClasses();
  // Protocol extensions, proxies, overrules, fields, selection, layouts and the system
  // variable dictionaries are not built.
  QvDbObjectContextManager::registerClass();
  // The long transaction manager and the database extensions are not built.
}

void QvDwgModule::stopModule() {
  QvDbObjectContextManager::unregisterClass();
  unregisterSupportClasses();
  unregisterDatabaseClasses();
  QvDbObject::unregisterClass();
  removeEditor();
  qvUnregisterEventClasses();
  startedModule = nullptr;
  qvClearStandardNames();
}

QvRxModule* qvDwgModuleEntry(const QvString& name) {
  return new QvRxStaticModule<QvDwgModule>(name);
}

QvDwgModule* qvDwgModuleObject() { return moduleObject; }

QvDwgModule* qvCurrentDwgModule() { return startedModule; }
