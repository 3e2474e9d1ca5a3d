/*
 * Resolves each kind's class through its lookup function, then attaches or detaches one extension
 * object under a protocol class. Attaching raises at the first class not yet registered; detaching
 * passes over it.
 */
#include "kit/db/annotation/scale_extension_support.h"

#include "kit/rx/raise.h"

void qvAttachToKinds(const QvRxClass* protocol, QvRxObject* extension, std::span<const QvClassOfKind> kinds) {
  if (protocol == nullptr) qvRaise(eQvNotInitializedYet);
  for (const QvClassOfKind kind : kinds) {
    QvRxClass* cls = kind();
    if (cls == nullptr) qvRaise(eQvNotInitializedYet);
    cls->attachProtocolExtension(protocol, extension);
  }
}

void qvDetachFromKinds(const QvRxClass* protocol, std::span<const QvClassOfKind> kinds) {
  for (const QvClassOfKind kind : kinds)
    if (QvRxClass* cls = kind(); cls != nullptr && protocol != nullptr) cls->detachProtocolExtension(protocol);
}
