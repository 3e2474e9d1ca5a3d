#include "kit/rx/rx_class.h"

#include <atomic>
#include <cstdint>

#include "kit/rx/error.h"
#include "kit/rx/memory.h"

namespace {

// The protocols an extension was ever attached for, by any descriptor, as bits of a filter:
// a protocol's bit is set before its first extension is attached and never cleared, so a clear
// bit means no descriptor holds an extension for any protocol of that bit. Read without a lock.
// The protocol walk asks a level for its extension only when the wanted protocol's bit is set.
class ExtensionProtocols {
 public:
  bool mayHold(const QvRxClass* protocol) const {
    const std::size_t bit = bitOf(protocol);
    return (words_[bit / 64].load(std::memory_order_acquire) >> (bit % 64) & 1) != 0;
  }
  void add(const QvRxClass* protocol) {
    const std::size_t bit = bitOf(protocol);
    words_[bit / 64].fetch_or(std::uint64_t(1) << (bit % 64), std::memory_order_release);
  }

 private:
  static constexpr std::size_t kBits = 4096;
  static std::size_t bitOf(const QvRxClass* protocol) {
    return std::size_t((std::uintptr_t(protocol) >> 4) * 0x9E3779B97F4A7C15ull >> 52);
  }

  std::atomic<std::uint64_t> words_[kBits / 64] = {};
};

constinit ExtensionProtocols protocolsExtended;

}  // namespace

bool qvProtocolMayBeExtended(const QvRxClass* protocol) { return protocolsExtended.mayHold(protocol); }

QvRxObject* qvQueryProtocolLevel(const QvRxObject* object, const QvRxClass* level,
                                 const QvRxClass* wanted) {
  if (level == nullptr || wanted == nullptr) return nullptr;
  if (level == wanted) {
    auto* self = const_cast<QvRxObject*>(object);
    self->addReference();
    return self;
  }
  return protocolsExtended.mayHold(wanted) ? level->findProtocolExtension(wanted) : nullptr;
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
  protocolsExtended.add(protocol);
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
