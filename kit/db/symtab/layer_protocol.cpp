/*
 * Gives code outside the database a layer's name and its off and frozen states through a protocol
 * extension on the layer record class. Each method wraps the object it is handed in a layer
 * pointer and calls the record's own accessors; the setters go through writeThen, which takes
 * write access when needed. Attaching registers one shared instance, and detaching removes it by
 * the protocol's class.
 */
#include "kit/db/symtab/layer_protocol.h"

#include "kit/db/core/object/layer_layout_protocols.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

using QvDbLayerPtr = QvSmartPtr<QvDbLayerTableRecord>;

class QvDbBaseLayerPEImpl : public QvDbBaseLayerPE {
 public:
  // A null layer is accepted throughout this class: the name is empty, the states read false and
  // the setters do nothing.
  QvString layerName(const QvRxObject* layer) const override {
    return layer == nullptr ? QvString() : QvDbLayerPtr(layer)->recordName();
  }
  bool isLayerOff(const QvRxObject* layer) const override { return layer != nullptr && QvDbLayerPtr(layer)->isOff(); }
  bool isLayerFrozen(const QvRxObject* layer) const override {
    return layer != nullptr && QvDbLayerPtr(layer)->isFrozen();
  }
  void setLayerOff(QvRxObject* layer, bool off) const override {
    if (layer != nullptr) writeThen(QvDbLayerPtr(layer), [off](QvDbLayerTableRecord& record) { record.setIsOff(off); });
  }
  void setLayerFrozen(QvRxObject* layer, bool frozen) const override {
    if (layer != nullptr)
      writeThen(QvDbLayerPtr(layer), [frozen](QvDbLayerTableRecord& record) { record.setIsFrozen(frozen); });
  }

 private:
  // Stores through the record's setter, upgrading a record open for read and closing the
  // write phase again afterwards (the caller keeps it open for read).
  template <class Store>
  static void writeThen(const QvDbLayerPtr& record, Store store) {
    // Noted before the upgrade, because it decides the close below: a record the caller already
    // had open for write must stay writable after the store.
    const bool wasWritable = record->isWriteEnabled();
    if (!wasWritable) record->upgradeToWrite();
    store(*record);
    if (!wasWritable) record->closeObject();
  }
};

// The instance is static, so the pointer handed to the class stays valid after the attaching call
// returns.
QvStaticRxObject<QvDbBaseLayerPEImpl>& layerProtocol() { return qvStaticRxObject<QvDbBaseLayerPEImpl>(); }

}  // namespace

void qvAttachLayerProtocol() {
  QvDbLayerTableRecord::staticClass()->attachProtocolExtension(QvDbBaseLayerPE::staticClass(), &layerProtocol());
}

void qvDetachLayerProtocol() {
  QvDbLayerTableRecord::staticClass()->detachProtocolExtension(QvDbBaseLayerPE::staticClass());
}
