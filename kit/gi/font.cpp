/*
 * Defines the run-time members of two font classes and finds the registered font services.
 */
#include "kit/gi/font.h"

#include "kit/gi/font_services.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_dictionary.h"

QV_RX_DEFINE_MEMBERS(QvFont, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbFontServices, QvRxObject, nullptr)

QvSmartPtr<QvDbFontServices> qvFontServices() {
  const QvRxDictionaryPtr registry = qvSystemRegistryOrNull();
  // Without a registry or a class descriptor there is nothing to look up or cast to.
  if (!registry || QvDbFontServices::staticClass() == nullptr) return nullptr;
  return QvSmartPtr<QvDbFontServices>::cast(registry->itemByName(QvString(kQvFontServicesKey)).get());
}
