// The toolkit's load-progress report, shown on the console of a command-line conversion.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// The progress text of a percentage: "Load Complete" at 100 (and above), otherwise
// "Now Loading:" followed by one ">" per percent (none for 0 or less).
std::string LoadProgressText(int16_t percent);

// Where ShowLoadProgress writes: a console run without "/Hide" passes its standard output;
// null (the start, the dialog, "/Hide") shows nothing.
void SetLoadProgressOutput(std::ostream* console);

// Progress host procedure: rewrites the progress line on the console ("\r" before the
// text, a line end after "Load Complete"); a percentage equal to the last one shown is
// not written again.
void ShowLoadProgress(int16_t percent);
