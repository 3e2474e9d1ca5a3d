// The descriptor of a class named in a drawing file's class list (the DWG classes section, the
// DXF CLASSES section) when the kit registers no class of that name: it keeps what the file
// said so that the class list is written back unchanged, and stands for the class in the
// database's class map.
#pragma once

#include <cstdint>

#include "kit/rx/rx_class.h"

class QvProxyClass : public QvRxClass {
  QV_RX_DECLARE_MEMBERS(QvProxyClass)

  // A new empty proxy class (zombie flag set) holding one reference; the creation function of
  // the registered descriptor "QvProxyClass".
  static QvRxObject* constructInstance();

  // Code 301 unless other is a class descriptor: takes its names, proxy flags and versions;
  // the entity flag becomes whether it descends from the entity class. The zombie flag stays.
  void assignFrom(const QvRxObject* other) override;

  // Protocol extensions do not attach to a proxy class: code 4.
  QvRxObjectPtr attachProtocolExtension(const QvRxClass* protocol,
                                        QvRxObject* extension) override;
  QvRxObject* findProtocolExtension(const QvRxClass* protocol) const override;
  QvRxObjectPtr detachProtocolExtension(const QvRxClass* protocol) override;
  // An object of the class registered under the class name since the file was read; else
  // null while the proxy entity and proxy object classes are not registered.
  QvRxObject* createInstance() const override;
  // A proxy standing for an object of the class, whether or not a class of its name is
  // registered; null while the proxy classes are not registered.
  QvRxObject* createProxyInstance() const;
  QvString applicationName() const override { return applicationName_; }
  QvString dxfRecordName() const override { return dxfRecordName_; }
  QvString className() const override { return className_; }
  int classVersion(int* maintenanceVersion = nullptr) const override;
  std::uint32_t proxyCapabilities() const override { return proxyFlags_; }
  // The entity class's answer with the entity flag set, else the object class's.
  bool isDescendantOf(const QvRxClass* cls) const override;
  // The root class.
  QvRxClass* parentClass() const override;
  QvRxModule* ownerModule() const override { return nullptr; }
  QvRxCreationFunction creationFunction() const override { return nullptr; }
  // Does nothing.
  void setCreationFunction(QvRxCreationFunction) override {}

  void setClassName(const QvString& name) { className_ = name; }
  void setDxfRecordName(const QvString& name) { dxfRecordName_ = name; }
  void setApplicationName(const QvString& name) { applicationName_ = name; }
  void setProxyFlags(std::uint32_t flags) { proxyFlags_ = flags; }
  void setVersions(int drawingVersion, int maintenanceVersion);
  bool isZombie() const { return zombie_; }
  void setZombie(bool zombie) { zombie_ = zombie; }
  bool isEntity() const { return entity_; }
  void setEntity(bool entity) { entity_ = entity; }

 private:
  QvString className_;
  QvString dxfRecordName_;
  QvString applicationName_;
  bool zombie_ = true;
  bool entity_ = false;
  std::uint32_t proxyFlags_ = 0;
  std::int32_t maintenanceVersion_ = 0;
  std::int32_t drawingVersion_ = 0;
};

using QvProxyClassPtr = QvSmartPtr<QvProxyClass>;

// cls as a proxy class; null when it is none. What a dynamic cast answers, found through the
// descriptors while the proxy class is registered.
const QvProxyClass* qvAsProxyClass(const QvRxClass& cls);

// What the object base knows of a proxy's data (QvProxyStuff of the proxy library, answered by
// QvDbObjectImpl::proxyStuff): the class the proxy stands for.
class QvProxyClassLink {
 public:
  // Null until known.
  virtual QvRxClass* originalClass() const = 0;
  // Keeps cls (counted).
  virtual void setOriginalClass(QvRxClass* cls) = 0;

 protected:
  ~QvProxyClassLink() = default;
};
