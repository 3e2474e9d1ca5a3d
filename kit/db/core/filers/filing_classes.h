// The run-time classes of the filer interfaces and result buffers: "QvDbFiler",
// "QvDbDwgFiler", "QvDbDxfFiler", "QvDbDwgCopyFiler" and "QvResBuf".
#pragma once

// Registers them in that order (the kit must be running).
void qvRegisterFilingClasses();
// Ends their registrations, in the opposite order.
void qvUnregisterFilingClasses();
