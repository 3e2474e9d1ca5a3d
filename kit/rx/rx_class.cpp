#include "kit/rx/rx_class.h"

#include <atomic>
#include <cstdint>

#include "kit/rx/error.h"
#include "kit/rx/memory.h"

QvRxObject* qvQueryProtocolLevel(const QvRxObject* object, const QvRxClass* level,
                                 const QvRxClass* wanted) {
  if (level == nullptr || wanted == nullptr) return nullptr;
  if (level == wanted) {
    auto* self = const_cast<QvRxObject*>(object);
    self->addReference();
    return self;
  }
  return qvProtocolMayBeExtended(wanted) ? level->findProtocolExtension(wanted) : nullptr;
}

struct QvRxClassProtocolExtImpl::Node {
  QvRxObjectPtr protocol;
  QvRxObjectPtr extension;
  Node* next;

  static void* operator new(std::size_t size) {
    void* block = qvMemAlloc(size);
    if (block == nullptr) qvRaise(eQvOutOfMemory);
    return block;
  }
  static void operator delete(void* block) { qvMemFree(block); }
};

bool QvRxClass::isDescendantOf(const QvRxClass* cls) const {
  for (const QvRxClass* level = this; level != nullptr; level = level->parentClass())
    if (level == cls) return true;
  return false;
}

QV_RX_DEFINE_MEMBERS(QvRxClass, QvRxObject, nullptr)

QvRxClassProtocolExtImpl::~QvRxClassProtocolExtImpl() {
  while (Node* node = head_) {
    head_ = node->next;
    delete node;
  }
}

QvRxClassProtocolExtImpl::Node* QvRxClassProtocolExtImpl::findNode(
    const QvRxClass* protocol) const {
  for (Node* node = head_; node != nullptr; node = node->next)
    if (node->protocol.get() == protocol) return node;
  return nullptr;
}

QvRxObjectPtr QvRxClassProtocolExtImpl::attachProtocolExtension(const QvRxClass* protocol,
                                                                QvRxObject* extension) {
  if (extension == nullptr) return detachProtocolExtension(protocol);
  if (Node* node = findNode(protocol)) {
    QvRxObjectPtr previous = node->extension;
    if (node->extension.get() != extension) node->extension = QvRxObjectPtr(extension);
    return previous;
  }
  protocol->markExtended();
  head_ = new Node{QvRxObjectPtr(protocol), QvRxObjectPtr(extension), head_};
  return nullptr;
}

QvRxObject* QvRxClassProtocolExtImpl::findProtocolExtension(const QvRxClass* protocol) const {
  const Node* node = findNode(protocol);
  if (node == nullptr) return nullptr;
  node->extension->addReference();
  return node->extension.get();
}

QvRxObjectPtr QvRxClassProtocolExtImpl::detachProtocolExtension(const QvRxClass* protocol) {
  for (Node** link = &head_; *link != nullptr; link = &(*link)->next) {
    Node* node = *link;
    if (node->protocol.get() != protocol) continue;
    *link = node->next;
    QvRxObjectPtr extension = std::move(node->extension);
    delete node;
    return extension;
  }
  return nullptr;
}

int QvRxClassProtocolExtImpl::classVersion(int* maintenanceVersion) const {
  if (maintenanceVersion != nullptr) *maintenanceVersion = 0;
  return 0;
}

void QvRxClassProtocolExtImpl::setCreationFunction(QvRxCreationFunction) {}
