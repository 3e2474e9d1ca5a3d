// Class descriptors: every kit class that can be created, queried for or extended at run time
// has one. This holds the abstract descriptor, its protocol-extension layer (the objects that
// queryProtocol hands out on a class's behalf) and the root class's own static descriptor.
// Registered descriptors add the layers of rx_class_impl.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvRxModule;

class QvRxClass : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxClass)

  // Attaches extension for protocol; the extension attached before (holding a reference), or
  // null. A null extension detaches.
  virtual QvRxObjectPtr attachProtocolExtension(const QvRxClass* protocol,
                                                QvRxObject* extension) = 0;
  // The extension this descriptor holds for protocol (its own list only), holding one
  // reference; null when none.
  virtual QvRxObject* findProtocolExtension(const QvRxClass* protocol) const = 0;
  // Removes the extension for protocol and returns it (holding a reference), or null.
  virtual QvRxObjectPtr detachProtocolExtension(const QvRxClass* protocol) = 0;
  // A new object of the class holding one reference.
  virtual QvRxObject* createInstance() const = 0;
  virtual QvString applicationName() const = 0;
  virtual QvString dxfRecordName() const = 0;
  virtual QvString className() const = 0;
  // The drawing version; the maintenance version through the out-argument when one is given.
  virtual int classVersion(int* maintenanceVersion = nullptr) const = 0;
  virtual std::uint32_t proxyCapabilities() const = 0;
  // True when cls is this descriptor or one of its ancestors.
  virtual bool isDescendantOf(const QvRxClass* cls) const;
  virtual QvRxClass* parentClass() const = 0;
  virtual QvRxModule* ownerModule() const = 0;
  virtual QvRxCreationFunction creationFunction() const = 0;
  virtual void setCreationFunction(QvRxCreationFunction function) = 0;

  // Whether an extension for this class as a protocol was ever attached to a descriptor: the
  // mark is set before the first one is attached and never cleared, so an unmarked class is
  // extended by no descriptor. Read without a lock.
  bool mayBeExtended() const { return extended_.load(std::memory_order_acquire); }
  // Sets the mark; done by attachProtocolExtension before it attaches an extension for this
  // class.
  void markExtended() const { extended_.store(true, std::memory_order_release); }

 private:
  mutable std::atomic<bool> extended_{false};
};

// Whether some descriptor may hold an extension for protocol (its mark; false for null). False
// means none does: a walk for protocol then answers the object itself or null, by its classes
// alone. Inline: an open asks it for the object class every time.
inline bool qvProtocolMayBeExtended(const QvRxClass* protocol) {
  return protocol != nullptr && protocol->mayBeExtended();
}

// The protocol-extension layer: a list of (protocol, extension) nodes, newest first, each
// holding a reference to both. Answers no instance, empty names, version 0, no flags, no
// parent and no module.
class QvRxClassProtocolExtImpl : public QvRxClass {
 public:
  QvRxClassProtocolExtImpl() = default;
  QvRxClassProtocolExtImpl(const QvRxClassProtocolExtImpl&) = delete;
  QvRxClassProtocolExtImpl& operator=(const QvRxClassProtocolExtImpl&) = delete;
  ~QvRxClassProtocolExtImpl() override;

  QvRxObjectPtr attachProtocolExtension(const QvRxClass* protocol, QvRxObject* extension) override;
  QvRxObject* findProtocolExtension(const QvRxClass* protocol) const override;
  QvRxObjectPtr detachProtocolExtension(const QvRxClass* protocol) override;
  QvRxObject* createInstance() const override { return nullptr; }
  QvString applicationName() const override { return QvString(); }
  QvString dxfRecordName() const override { return QvString(); }
  QvString className() const override { return QvString(); }
  int classVersion(int* maintenanceVersion = nullptr) const override;
  std::uint32_t proxyCapabilities() const override { return 0; }
  QvRxClass* parentClass() const override { return nullptr; }
  QvRxModule* ownerModule() const override { return nullptr; }
  QvRxCreationFunction creationFunction() const override { return nullptr; }
  void setCreationFunction(QvRxCreationFunction) override;

 private:
  struct Node;
  Node* findNode(const QvRxClass* protocol) const;
  Node* head_ = nullptr;
};
