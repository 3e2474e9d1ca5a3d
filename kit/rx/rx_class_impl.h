// The implementation layers of a registered class descriptor, each deriving from the one
// before: owner module, parent and overrule chains; creation function; class name; the drawing
// file facts (DXF record name, application, proxy flags, versions). Every registered descriptor
// is a QvDxfClassImpl counted by QvRxObjectImpl.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "kit/rx/rx_class.h"
#include "kit/rx/rx_members.h"

// One node of an overrule chain. What the overrule holds and how a chain is searched belongs to
// the overrule machinery; the descriptor only owns the nodes.
struct QvRxOverruleNode {
  QvRxObjectPtr overrule;
  QvRxOverruleNode* next = nullptr;
};

inline constexpr int kQvOverruleKinds = 9;

class QvRxBaseClassImpl : public QvRxClassProtocolExtImpl {
 public:
  QvRxBaseClassImpl(QvRxModule* module, QvRxClass* parent) : module_(module), parent_(parent) {}
  ~QvRxBaseClassImpl() override;

  QvRxClass* parentClass() const override { return parent_; }
  QvRxModule* ownerModule() const override { return module_; }
  // The head of the overrule chain of the kind (0 to 8); code 28 for another kind.
  QvRxOverruleNode*& overruleChain(int kind);
  // Frees every overrule chain.
  void dropOverrules();

 private:
  QvRxModule* module_;
  QvRxClass* parent_;
  std::array<QvRxOverruleNode*, kQvOverruleKinds> overrules_{};
};

// Whether any descriptor has handed out an overrule chain since the program started.
bool qvOverruleChainsHandedOut();

class QvRxClassConsImpl : public QvRxBaseClassImpl {
 public:
  // A null creation function is stored as null: createInstance then fails with code 4.
  QvRxClassConsImpl(QvRxModule* module, QvRxClass* parent, QvRxCreationFunction creation)
      : QvRxBaseClassImpl(module, parent), creation_(creation) {}

  QvRxObject* createInstance() const override;
  QvRxCreationFunction creationFunction() const override { return creation_; }
  // A null function stores the default one, which creates nothing.
  void setCreationFunction(QvRxCreationFunction function) override;

 private:
  QvRxCreationFunction creation_;
};

class QvRxNamedClassImpl : public QvRxClassConsImpl {
 public:
  // The name is taken over (a copy a caller passes is shared, not copied again).
  QvRxNamedClassImpl(QvRxModule* module, QvRxClass* parent, QvRxCreationFunction creation,
                     QvString name)
      : QvRxClassConsImpl(module, parent, creation), name_(std::move(name)) {}
  QvString className() const override { return name_; }
  // The same name without a copy.
  const QvString& name() const { return name_; }

 private:
  QvString name_;
};

class QvDxfClassImpl : public QvRxNamedClassImpl {
 public:
  // Versions are kept as 16-bit values; the texts are taken over as for the name. nameHash is
  // QvKeyLessNoCase::hash of the name's units.
  QvDxfClassImpl(QvRxModule* module, QvRxClass* parent, QvRxCreationFunction creation,
                 QvString name, QvString dxfName, QvString appName, const QvRxClassFacts& facts,
                 std::uint32_t nameHash);

  // Descriptors are made many to a block (descriptor_blocks.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* room, std::size_t size) noexcept;

  QvString dxfRecordName() const override { return dxfName_; }
  QvString applicationName() const override { return appName_; }
  std::uint32_t proxyCapabilities() const override { return proxyFlags_; }
  int classVersion(int* maintenanceVersion = nullptr) const override;

  // The class dictionary's hash of the name (its keys' order is QvKeyLessNoCase), taken once
  // for the entry and its removal.
  std::uint32_t nameHash() const { return nameHash_; }

  // Whether registration took a reference to the parent's module (released on unregistration).
  bool holdsParentModule = false;

 private:
  std::uint32_t nameHash_;
  QvString dxfName_;
  QvString appName_;
  std::uint32_t proxyFlags_;
  std::uint16_t maintenanceVersion_;
  std::uint16_t drawingVersion_;
};
