// The per-class descriptor family. A class declares it in its body with
// QV_RX_DECLARE_MEMBERS(QvXxx) and defines it in one source file with
// QV_RX_DEFINE_MEMBERS(QvXxx, Parent, creation function or nullptr[, facts...]), the optional
// facts initialising a QvRxClassFacts {drawing version, maintenance version, proxy flags,
// DXF record name, application name}. The family:
//   staticClass()     the descriptor, null while the class is not registered (inline: a
//                     load of the descriptor slot);
//   registerClass()   registers the class (code 312 when it already is; the first stays);
//   unregisterClass() ends the registration (code 254 when there is none);
//   newInstance()     a new object from the descriptor as the class (code 254 when not
//                     registered, QvError_NotThatKindOfClass when the object is another class);
//   runtimeClass() and queryProtocol() for the class's level of the protocol walk;
//   descriptorSlot()  the descriptor pointer itself, for a module that fills the class's
//                     descriptor from a table of its own instead of registerClass();
//   classRegistration what registerClass() registers, as a record made when the program is
//                     compiled, for a module that registers its classes from a table of these.
#pragma once

#include <cstdint>
#include <type_traits>

#include "kit/rx/dictionary_key_order.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvRxClass;
// Makes a new object holding one reference, or null.
using QvRxCreationFunction = QvRxObject* (*)();

// What a registration states about a class besides its name, parent and creation function.
struct QvRxClassFacts {
  int drawingVersion = 0;
  int maintenanceVersion = 0;
  std::uint32_t proxyFlags = 0;
  const char16_t* dxfRecordName = u"";
  const char16_t* applicationName = u"";
};

// The family's shared steps over a class's descriptor slot.
void qvRegisterClassSlot(QvRxClass*& slot, const char* name, QvRxClass* parent,
                         QvRxCreationFunction creation, const QvRxClassFacts& facts);
// The same with the name a text of the program, which the descriptor shares.
void qvRegisterClassSlot(QvRxClass*& slot, const QvProgramText& name, QvRxClass* parent,
                         QvRxCreationFunction creation, const QvRxClassFacts& facts);
// A temporary name would leave the descriptor pointing at a record gone at the statement's end.
void qvRegisterClassSlot(QvRxClass*& slot, const QvProgramText&& name, QvRxClass* parent,
                         QvRxCreationFunction creation, const QvRxClassFacts& facts) = delete;
void qvUnregisterClassSlot(QvRxClass*& slot);

// A class's registration as the family states it: its descriptor slot; its parent, as the
// parent's descriptor slot for a parent of the family, as neither slot nor function for
// QvRxObject (the root class), or as the parent's descriptor function for any other; its
// creation function, facts and name.
struct QvRxClassRegistration {
  QvRxClass** slot;
  QvRxClass* const* parentSlot;
  QvRxClass* (*parentClass)();
  QvRxCreationFunction creation;
  QvRxClassFacts facts;
  QvProgramText name;
  std::uint32_t nameHash;  // the class dictionary's hash of the name, made with the record
};
// registerClass() and unregisterClass() of the record's class.
void qvRegisterClass(const QvRxClassRegistration& registration);
void qvUnregisterClass(const QvRxClassRegistration& registration);

// The parent as a registration record holds it. Only a class declaring the family itself
// answers staticClass() from its own slot: a class below one, with a staticClass() of its own
// or none, is asked by its function.
template <class Parent>
constexpr bool qvParentHasSlot = requires {
  typename Parent::QvRxFamilyClass;
  requires std::is_same_v<typename Parent::QvRxFamilyClass, Parent>;
};
template <class Parent>
constexpr QvRxClass* const* qvParentSlotOf() {
  if constexpr (qvParentHasSlot<Parent>)
    return &Parent::descriptorSlot();
  else
    return nullptr;
}
template <class Parent>
constexpr QvRxClass* (*qvParentClassOf())() {
  if constexpr (qvParentHasSlot<Parent> || std::is_same_v<Parent, QvRxObject>)
    return nullptr;
  else
    return &Parent::staticClass;
}
// The descriptor's new object holding one reference; code 254 for an empty slot.
QvRxObject* qvCreateFromClassSlot(const QvRxClass* slot);

#define QV_RX_DECLARE_MEMBERS(Class)                                 \
 public:                                                             \
  static QvRxClass* staticClass() { return classDescriptor_; }       \
  static void registerClass();                                       \
  static void unregisterClass();                                     \
  static QvSmartPtr<Class> newInstance();                            \
  QvRxClass* runtimeClass() const override;                          \
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;    \
  static constexpr QvRxClass*& descriptorSlot() { return classDescriptor_; } \
  static const QvRxClassRegistration classRegistration;             \
  using QvRxFamilyClass = Class;                                     \
                                                                     \
 private:                                                            \
  static QvRxClass* classDescriptor_;                                \
                                                                     \
 public:

// The family under a registered name of its own (a drawing class name such as "AcDbEntity").
#define QV_RX_DEFINE_MEMBERS_NAMED(Class, Name, Parent, Creation, ...)                   \
  QvRxClass* Class::classDescriptor_ = nullptr;                                          \
  constinit const QvRxClassRegistration Class::classRegistration{                        \
      &Class::classDescriptor_, qvParentSlotOf<Parent>(), qvParentClassOf<Parent>(),     \
      Creation, QvRxClassFacts{__VA_ARGS__}, QV_PROGRAM_TEXT(Name),                     \
      QvKeyLessNoCase::asciiHash(u"" Name)};                                              \
  void Class::registerClass() { qvRegisterClass(classRegistration); }                    \
  void Class::unregisterClass() { qvUnregisterClass(classRegistration); }                \
  QvSmartPtr<Class> Class::newInstance() {                                               \
    return QvSmartPtr<Class>(QvRxObjectPtr::adopt(qvCreateFromClassSlot(classDescriptor_))); \
  }                                                                                      \
  QvRxClass* Class::runtimeClass() const { return classDescriptor_; }                    \
  QvRxObject* Class::queryProtocol(const QvRxClass* cls) const {                         \
    if (QvRxObject* answer = qvQueryProtocolLevel(this, classDescriptor_, cls)) return answer; \
    return Parent::queryProtocol(cls);                                                   \
  }
#define QV_RX_DEFINE_MEMBERS(Class, Parent, Creation, ...) \
  QV_RX_DEFINE_MEMBERS_NAMED(Class, #Class, Parent, Creation, __VA_ARGS__)
