// The graphics system's classes that have no class family of their own: the cache nodes and the
// material cache, the base module, device and view, and the Gi traits implementations. Each
// row is registered under its name with its parent (and a creation function where the class
// can be made through its descriptor) while the graphics system's module runs.
#pragma once

// Registers the rows (those registered already are left as they are); the count of starts is
// kept, so that only the last stop unregisters.
void qvRegisterGsClassRows();
void qvUnregisterGsClassRows();
