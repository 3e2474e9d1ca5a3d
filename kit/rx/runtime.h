// Start and stop of the kit's run time: the dynamic linker with the system services and the
// system registry, the class and service dictionaries, the command stack, the protocol reactor
// manager service and the descriptors of the core classes (core_classes.def). Starts nest: each
// start is ended by one stop; the last stop unloads the modules and ends the run time.
#pragma once

#include "kit/rx/dynamic_linker.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/system_services.h"

// True when it started the run time with services (held by the linker until the last stop);
// false when the run time was running (one more stop is then needed).
bool qvRuntimeInitialize(QvRxSystemServices* services);
// Ends one start. Code 254 when the kit is not running; code 312 when a module is still
// referenced (the kit keeps running with one start left).
void qvStopDrawingKit();
bool qvIsKitRunning();

// Code 254 while the kit is stopped.
QvRxDynamicLinkerPtr qvDynamicLinker();
QvRxSystemServices* qvSystemServices();
QvRxDictionaryPtr qvSystemRegistry();
// The registry, or null while the kit is stopped.
QvRxDictionaryPtr qvSystemRegistryOrNull();
// The registry's "ClassDictionary" and "ServiceDictionary" (null when absent; code 63 when the
// entry is not a dictionary); code 254 while the kit is stopped.
QvRxDictionaryPtr qvClassDictionary();
QvRxDictionaryPtr qvServiceDictionary();

// The rows of the core class table.
enum class QvCoreClass : int {
#define QV_CORE_CLASS(name, parent, group) name,
#define QV_CORE_CLASS_BUILT(name, group) name,
#include "kit/rx/core_classes.def"
#undef QV_CORE_CLASS
#undef QV_CORE_CLASS_BUILT
  Count
};
// The descriptor slot of a core class whose interface is defined higher in the kit: its
// staticClass returns this slot (null while the kit is stopped).
QvRxClass*& qvCoreClassSlot(QvCoreClass row);
// The descriptor of any row (built classes answer their own staticClass).
QvRxClass* qvCoreClass(QvCoreClass row);
