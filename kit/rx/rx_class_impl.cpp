#include "kit/rx/rx_class_impl.h"

#include <atomic>

#include "kit/rx/descriptor_blocks.h"
#include "kit/rx/dictionary_key_order.h"
#include "kit/rx/error.h"

namespace {

QvRxObject* createNothing() { return nullptr; }

std::atomic<bool> chainsHandedOut{false};

}  // namespace

bool qvOverruleChainsHandedOut() { return chainsHandedOut.load(); }

// Until a chain is handed out every head is null: nothing to walk.
QvRxBaseClassImpl::~QvRxBaseClassImpl() {
  if (chainsHandedOut.load()) dropOverrules();
}

void QvRxBaseClassImpl::dropOverrules() {
  for (QvRxOverruleNode*& head : overrules_)
    while (QvRxOverruleNode* node = head) {
      head = node->next;
      delete node;
    }
}

QvRxOverruleNode*& QvRxBaseClassImpl::overruleChain(int kind) {
  if (kind < 0 || kind >= kQvOverruleKinds) qvRaiseInvalidIndex();
  chainsHandedOut.store(true);
  return overrules_[std::size_t(kind)];
}

QvRxObject* QvRxClassConsImpl::createInstance() const {
  if (creation_ == nullptr) qvRaise(eQvNotApplicable);
  return creation_();
}

void QvRxClassConsImpl::setCreationFunction(QvRxCreationFunction function) {
  creation_ = function != nullptr ? function : createNothing;
}

QvDxfClassImpl::QvDxfClassImpl(QvRxModule* module, QvRxClass* parent,
                               QvRxCreationFunction creation, QvString name, QvString dxfName,
                               QvString appName, const QvRxClassFacts& facts,
                               std::uint32_t nameHash)
    : QvRxNamedClassImpl(module, parent, creation, std::move(name)),
      nameHash_(nameHash),
      dxfName_(std::move(dxfName)),
      appName_(std::move(appName)),
      proxyFlags_(facts.proxyFlags),
      maintenanceVersion_(std::uint16_t(facts.maintenanceVersion)),
      drawingVersion_(std::uint16_t(facts.drawingVersion)) {}

static_assert(sizeof(QvRxObjectImpl<QvDxfClassImpl, QvRxClass>) <= kQvDescriptorSlotSize,
              "a registered descriptor fits a slot of a descriptor block");

void* QvDxfClassImpl::operator new(std::size_t size) { return qvDescriptorRoom(size); }

void QvDxfClassImpl::operator delete(void* room, std::size_t size) noexcept { qvFreeDescriptorRoom(room, size); }

int QvDxfClassImpl::classVersion(int* maintenanceVersion) const {
  if (maintenanceVersion != nullptr) *maintenanceVersion = maintenanceVersion_;
  return drawingVersion_;
}
