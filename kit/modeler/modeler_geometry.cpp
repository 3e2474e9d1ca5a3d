#include "kit/modeler/modeler_geometry.h"

#include "kit/rx/rx_class.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_dictionary.h"

QV_RX_DEFINE_MEMBERS(QvModelerGeometry, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvModelerGeometryCreator, QvRxObject, nullptr)

QvModelerGeometryCreatorPtr qvModelerGeometryCreator() {
  const QvRxObjectPtr entry = qvClassDictionary()->itemByName(u"QvModelerGeometryCreator");
  auto* cls = dynamic_cast<QvRxClass*>(entry.get());
  if (cls == nullptr || cls->creationFunction() == nullptr) return QvModelerGeometryCreatorPtr();
  const QvRxObjectPtr made = QvRxObjectPtr::adopt(cls->createInstance());
  return QvModelerGeometryCreatorPtr(made);
}
