// The classes of the stages built on the simplifier that the graphics system's module
// registers when it starts (after the conveyor's own classes): the perspective preprocessor,
// the plot generator with its plot-style linetypes, the selection process, the selector and the
// rectangle intersection detector, the metafiler and the geometry metafile.
#pragma once

// Registers the classes not registered yet and builds the plot-style linetypes; false (and
// nothing done) while the conveyor's node class is not registered.
bool qvRegisterSimplifierStages();
// Unregisters what the registration made and empties the plot-style linetypes.
void qvUnregisterSimplifierStages();
