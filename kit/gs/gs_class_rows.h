// The graphics system's classes that have no class family of their own: the cache nodes and the
// material cache, the base module, device and view, and the Gi traits implementations. Each
// row is registered under its name with its parent (and a creation function where the class
// can be made through its descriptor) while the graphics system's module runs.
#pragma once

#include <string_view>

class QvRxClass;

// Registers the rows (those registered already are left as they are); the count of starts is
// kept, so that only the last stop unregisters.
void qvRegisterGsClassRows();
void qvUnregisterGsClassRows();

// One row by its registered name (code 5 for a name no row has): its descriptor (null while
// not registered); registered (code 312 when it is); unregistered (code 254 when it is not).
QvRxClass* qvGsClassRowClass(std::string_view name);
void qvRegisterGsClassRow(std::string_view name);
void qvUnregisterGsClassRow(std::string_view name);
