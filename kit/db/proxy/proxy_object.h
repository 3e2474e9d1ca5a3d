// The object that stands in a database for a non-graphical object of a class the kit does not
// have: everything of it the kit cannot interpret is kept in its proxy data and filed back
// unchanged. The proxy flags of the class it stands for decide whether it may be erased or
// cloned.
#pragma once

#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/proxy/proxy_stuff.h"

class QvDbProxyObjectImpl : public QvDbObjectImpl, public QvProxyStuff {
 public:
  QvDbEntityImpl* entityImpl() const override { return nullptr; }
  QvProxyClassLink* proxyStuff() const override { return const_cast<QvDbProxyObjectImpl*>(this); }
  void prepareForFiler(QvDbFiler* filer) override { checkWriteAsOriginal(filer); }
  QvRxClass* classToSaveAs(QvRxClass* cls) const override { return QvProxyStuff::classToSaveAs(cls); }
  // The object's audit, then the stored references.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // The object's step, then that of every owned object the references name.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
};

class QvDbProxyObject : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbProxyObject)

  explicit QvDbProxyObject(QvDbProxyObjectImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbProxyObjectImpl* proxyImpl() const { return static_cast<QvDbProxyObjectImpl*>(impl()); }

  // Each requires read access (61).
  std::uint32_t proxyFlags() const;
  QvString originalClassName() const;
  QvString originalDxfName() const;
  QvString applicationDescription() const;
  std::vector<QvProxyReference> references() const;

  // 208 unless the proxy flags allow erasing.
  QvResultCode checkErase(bool erasing) const override;
  // Flags 0: 1; else 2 with 0x100, 4 with 0x200, otherwise 1.
  int mergeStyle() const override;
  // 208 (thrown) unless the proxy flags allow cloning; then the object's clone.
  void cloneDeep(QvDbObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping, bool isPrimary) const override;
  void cloneForWblock(QvRxObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping, bool isPrimary) const override;

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};

using QvDbProxyObjectPtr = QvSmartPtr<QvDbProxyObject>;
