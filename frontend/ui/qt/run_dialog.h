// The dialog road of the program: one dialog per user, the window, and the Qt event loop.
#pragma once

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/kit_resave.h"
#include "frontend/settings/converter_settings.h"

// Runs the main dialog until it is closed and returns the exit status: 0 after a normal
// close, and 0 at once when another copy runs its dialog (that copy is asked to raise its
// window). A stop signal (StopRequested) closes the window as the user would.
int RunMainDialog(int& argc, char** argv, DrawingSource& source, KitOperations& kit,
                  bool chinese);

// Runs the options dialog alone over settings (already loaded) and returns true when it
// ended with OK; the caller saves. Starts the Qt application unless one runs. A stop signal
// (StopRequested) cancels it.
bool RunOptionsDialog(int& argc, char** argv, CConverterSettings& settings, bool chinese);
