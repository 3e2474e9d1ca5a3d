/*
 * Sets up the font support that drawn texts rely on and takes it down again, sharing it through
 * the system registry. The registry gets a TrueType engine and a font services object under fixed
 * names, and the services reach a drawing's host through the hostOf callback. Stopping withdraws
 * things in the opposite order to starting.
 */
#include "kit/host/db_root_module.h"

#include "kit/db/core/database/database.h"
#include "kit/gi/fonts/font_classes.h"
#include "kit/gi/fonts/font_table.h"
#include "kit/gi/fonts/style_font_services.h"
#include "kit/gi/fonts/truetype_font.h"
#include "kit/rx/font_map.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_dictionary.h"

namespace {

// The host services of the database whose texts are drawn, and its file.
QvDbHostAppServices* hostOf(QvDbDatabase* database, QvString& drawingFile) {
  // A null database leaves drawingFile as the caller had it.
  if (database == nullptr) return nullptr;
  drawingFile = database->filename();
  return database->appServices();
}

// The one TrueType engine of the process; counting does nothing on it.
QvFreeTypeEngine* trueTypeEngine() {
  // Built on the first call and kept until the process ends, so removing its registry entry does
  // not destroy it.
  static QvStaticRxObject<QvFreeTypeEngine> engine;
  return &engine;
}

}  // namespace

void QvDbRootModule::startModule() {
  qvRegisterFontClasses();
  qvSystemRegistry()->setItem(kQvTrueTypeEngineName, trueTypeEngine());
  qvCreateFontTable();
  QvDbBaseHostAppServices::registerClass();
  QvStyleFontServices::setHostLookup(hostOf);
  const QvSmartPtr<QvStyleFontServices> services =
      QvRxObjectImpl<QvStyleFontServices>::createObject();
  qvSystemRegistry()->setItem(kQvFontServicesName, services.get());
}

void QvDbRootModule::stopModule() {
  // The registry may already be gone here; the remaining steps still run.
  if (const QvRxDictionaryPtr registry = qvSystemRegistryOrNull())
    registry->removeByName(kQvFontServicesName);
  QvStyleFontServices::setHostLookup(nullptr);
  QvDbBaseHostAppServices::unregisterClass();
  qvReleaseFontTable();
  if (const QvRxDictionaryPtr registry = qvSystemRegistryOrNull())
    registry->removeByName(kQvTrueTypeEngineName);
  qvUnregisterFontClasses();
  qvReleaseFontMapper();
}

QvRxModule* qvDbRootModuleEntry(const QvString& name) {
  return new QvRxStaticModule<QvDbRootModule>(name);
}
