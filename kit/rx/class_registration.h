// Registering class descriptors by name, and creating objects by class name.
#pragma once

#include <cstdint>

#include "kit/rx/rx_class.h"
#include "kit/rx/rx_dictionary.h"

class QvRxModule;

// The module the dynamic linker is starting at this moment; null outside a module start.
// Descriptors registered meanwhile belong to it.
extern QvRxModule* qvCurrentModule;

// The dictionary registration enters descriptors into (qvSystemHooks().classDictionary).
QvRxDictionary* qvClassDictionaryForRegistration();

// A new descriptor (holding the caller's reference), entered into the class dictionary under
// its name (replacing an entry of that name). A descriptor registered by a module holds its
// parent, and the parent's module when that is another module. The texts are taken over.
QvRxClass* qvRegisterClassDescriptor(QvString name, QvRxClass* parent,
                                     QvRxCreationFunction creation, int drawingVersion,
                                     int maintenanceVersion, std::uint32_t proxyFlags,
                                     QvString dxfRecordName, QvString applicationName);
// Removes the descriptor from the class dictionary, drops what registration took and releases
// the caller's reference. Null does nothing.
void qvUnregisterClassDescriptor(QvRxClass* descriptor);
// qvRegisterClassSlot of a text of the program with the name's hash in the class dictionary
// given (QvKeyLessNoCase::asciiHash of the name, made when the program is compiled).
void qvRegisterClassSlotHashed(QvRxClass*& slot, const QvProgramText& name, std::uint32_t nameHash,
                               QvRxClass* parent, QvRxCreationFunction creation,
                               const QvRxClassFacts& facts);
// A temporary name would leave the descriptor pointing at a record gone at the statement's end.
void qvRegisterClassSlotHashed(QvRxClass*& slot, const QvProgramText&& name, std::uint32_t nameHash,
                               QvRxClass* parent, QvRxCreationFunction creation,
                               const QvRxClassFacts& facts) = delete;
// An application name as a class's fact: empty for null or "", and the string the same thread's
// call before gave when that held the same text (most classes name one of a few applications).
QvString qvClassApplicationName(const char16_t* text);
// The descriptor registered under name (any case); null when there is none. The class
// dictionary holds it.
QvRxClass* qvFindRegisteredClass(const QvString& name);
// The same for a name ending in a 0 unit (no text is made).
QvRxClass* qvFindRegisteredClass(const char16_t* name);
// A new object of the class registered under name (any case); null when there is none.
QvRxObjectPtr qvCreateObjectByClassName(const QvString& name);
