#include "kit/rx/class_registration.h"

#include <cstring>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "kit/rx/class_dictionary.h"
#include "kit/rx/code_page.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_class_impl.h"
#include "kit/rx/rx_module.h"
#include "kit/rx/system_services.h"

QvRxModule* qvCurrentModule = nullptr;

namespace {

void addReference(QvRxObject* object) {
  if (object != nullptr) object->addReference();
}

void releaseReference(QvRxObject* object) {
  if (object != nullptr) object->releaseReference();
}

// The descriptor as registration made it; null for any other kind.
QvDxfClassImpl* asRegistered(QvRxClass* descriptor) {
  return typeid(*descriptor) == typeid(QvRxObjectImpl<QvDxfClassImpl, QvRxClass>)
             ? static_cast<QvDxfClassImpl*>(descriptor)
             : nullptr;
}

// qvRegisterClassDescriptor with the name's hash in the class dictionary given.
QvRxClass* registerDescriptor(QvString name, std::uint32_t nameHash, QvRxClass* parent,
                              QvRxCreationFunction creation, const QvRxClassFacts& facts,
                              QvString dxfRecordName, QvString applicationName) {
  auto descriptor = QvRxObjectImpl<QvDxfClassImpl, QvRxClass>::createObject(
      qvCurrentModule, parent, creation, std::move(name), std::move(dxfRecordName),
      std::move(applicationName), facts, nameHash);
  auto* made = static_cast<QvDxfClassImpl*>(descriptor.get());
  if (QvRxClassDictionary* classes = qvSystemHooks().classDictionary)
    classes->setItemHashed(made->name(), made->nameHash(), made);
  descriptor.detach();
  if (made->ownerModule() != nullptr) {
    addReference(parent);
    QvRxModule* parentModule = parent != nullptr ? parent->ownerModule() : nullptr;
    made->holdsParentModule = parentModule != nullptr && parentModule != made->ownerModule();
    if (made->holdsParentModule) addReference(parentModule);
  }
  return made;
}

}  // namespace

QvRxDictionary* qvClassDictionaryForRegistration() { return qvSystemHooks().classDictionary; }

QvRxClass* qvRegisterClassDescriptor(QvString name, QvRxClass* parent,
                                     QvRxCreationFunction creation, int drawingVersion,
                                     int maintenanceVersion, std::uint32_t proxyFlags,
                                     QvString dxfRecordName, QvString applicationName) {
  const std::uint32_t nameHash = QvKeyLessNoCase::hash(qvKeyUnits(name));
  return registerDescriptor(std::move(name), nameHash, parent, creation,
                            {drawingVersion, maintenanceVersion, proxyFlags},
                            std::move(dxfRecordName), std::move(applicationName));
}

void qvUnregisterClassDescriptor(QvRxClass* descriptor) {
  if (descriptor == nullptr) return;
  QvDxfClassImpl* registered = asRegistered(descriptor);
  if (QvRxClassDictionary* classes = qvSystemHooks().classDictionary) {
    if (registered != nullptr)
      classes->removeByNameHashed(registered->name(), registered->nameHash(), nullptr);
    else
      classes->removeByName(descriptor->className());
  }
  if (QvRxModule* module = descriptor->ownerModule()) {
    QvRxClass* parent = descriptor->parentClass();
    // Only a parent of another module can have been held.
    QvRxModule* parentModule = parent != nullptr ? parent->ownerModule() : nullptr;
    if (parentModule != nullptr && parentModule != module) {
      if (registered == nullptr) registered = dynamic_cast<QvDxfClassImpl*>(descriptor);
      if (registered != nullptr && registered->holdsParentModule) releaseReference(parentModule);
    }
    releaseReference(parent);
  }
  descriptor->releaseReference();
}

namespace {

// Found by the name's units in the class dictionary, no string made.
QvRxClass* registeredClass(std::u16string_view name) {
  const QvRxClassDictionary* classes = qvSystemHooks().classDictionary;
  return classes == nullptr ? nullptr : classes->classNamed(name);
}

}  // namespace

QvRxClass* qvFindRegisteredClass(const QvString& name) {
  return registeredClass(std::u16string_view(name.c_str(), std::size_t(name.length())));
}

QvRxClass* qvFindRegisteredClass(const char16_t* name) {
  return name == nullptr ? nullptr : registeredClass(name);
}

QvRxObjectPtr qvCreateObjectByClassName(const QvString& name) {
  QvRxClass* descriptor = qvFindRegisteredClass(name);
  return descriptor == nullptr ? nullptr : QvRxObjectPtr::adopt(descriptor->createInstance());
}

namespace {

// A class's name as text: ASCII (every built class's, whose names are identifiers or such
// literals, so hold no backslash) widened unit for unit straight into its record, anything else
// read in the undefined code page. A byte over 0x7F is looked for once, its bits gathered in
// one loop without a branch.
QvString classNameText(const char* name) {
  const std::size_t length = name == nullptr ? 0 : std::strlen(name);
  unsigned char gathered = 0;
  for (std::size_t i = 0; i < length; ++i) gathered |= static_cast<unsigned char>(name[i]);
  if (length == 0 || gathered >= 0x80) return QvString(name, kQvCodePageUndefined);
  return QvString::fromPlainAscii(name, int(length));
}

// A fact's text; an empty one makes no string.
QvString factText(const char16_t* text) {
  return text == nullptr || *text == 0 ? QvString() : QvString(text);
}

// Whether the units of text, up to its 0 unit, are those of held (which holds no 0 unit).
bool sameUnits(const QvString& held, const char16_t* text) {
  const char16_t* units = held.c_str();
  for (std::size_t at = 0; units[at] == text[at]; ++at)
    if (text[at] == 0) return true;
  return false;
}

}  // namespace

// The text the same thread's call before gave is compared with the new one (most rows name the
// same application); each thread keeps its own, so no lock is taken.
QvString qvClassApplicationName(const char16_t* text) {
  if (text == nullptr || *text == 0) return QvString();
  thread_local QvString last;
  if (!sameUnits(last, text)) last = QvString(text);
  return last;
}

namespace {

// The slot's descriptor registered with the name given, its hash in the class dictionary and
// the facts; a slot that holds a descriptor already raises.
void registerSlot(QvRxClass*& slot, QvString name, std::uint32_t nameHash, QvRxClass* parent,
                  QvRxCreationFunction creation, const QvRxClassFacts& facts) {
  if (slot != nullptr) qvRaise(eQvExtendedError);
  slot = registerDescriptor(std::move(name), nameHash, parent, creation,
                            {facts.drawingVersion, facts.maintenanceVersion, facts.proxyFlags},
                            factText(facts.dxfRecordName),
                            qvClassApplicationName(facts.applicationName));
}

// registerSlot with the name's hash taken of its units.
void registerSlotHashing(QvRxClass*& slot, QvString name, QvRxClass* parent,
                         QvRxCreationFunction creation, const QvRxClassFacts& facts) {
  const std::uint32_t nameHash = QvKeyLessNoCase::hash(qvKeyUnits(name));
  registerSlot(slot, std::move(name), nameHash, parent, creation, facts);
}

}  // namespace

void qvRegisterClassSlot(QvRxClass*& slot, const char* name, QvRxClass* parent,
                         QvRxCreationFunction creation, const QvRxClassFacts& facts) {
  registerSlotHashing(slot, classNameText(name), parent, creation, facts);
}

void qvRegisterClassSlot(QvRxClass*& slot, const QvProgramText& name, QvRxClass* parent,
                         QvRxCreationFunction creation, const QvRxClassFacts& facts) {
  registerSlotHashing(slot, QvString(name), parent, creation, facts);
}

void qvRegisterClassSlotHashed(QvRxClass*& slot, const QvProgramText& name, std::uint32_t nameHash,
                               QvRxClass* parent, QvRxCreationFunction creation,
                               const QvRxClassFacts& facts) {
  registerSlot(slot, QvString(name), nameHash, parent, creation, facts);
}

// The root class is asked every time and the parent of the family or the root read through the
// slot chosen between them, so that choice takes no branch that follows the records; a parent
// by its function is rare.
void qvRegisterClass(const QvRxClassRegistration& registration) {
  QvRxClass* root = QvRxObject::staticClass();
  QvRxClass* const* parentSlot = registration.parentSlot != nullptr ? registration.parentSlot : &root;
  QvRxClass* parent = registration.parentClass != nullptr ? registration.parentClass() : *parentSlot;
  registerSlot(*registration.slot, QvString(registration.name), registration.nameHash, parent,
               registration.creation, registration.facts);
}

void qvUnregisterClass(const QvRxClassRegistration& registration) {
  qvUnregisterClassSlot(*registration.slot);
}

void qvUnregisterClassSlot(QvRxClass*& slot) {
  if (slot == nullptr) qvRaise(eQvNotInitializedYet);
  qvUnregisterClassDescriptor(std::exchange(slot, nullptr));
}

QvRxObject* qvCreateFromClassSlot(const QvRxClass* slot) {
  if (slot == nullptr) qvRaise(eQvNotInitializedYet);
  return slot->createInstance();
}
