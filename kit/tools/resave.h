// kitresave's work: a drawing read by the kit and written again as a DWG, never leaving a
// partial output behind.
#pragma once

#include <string>

class QvKitHostSession;

// The version kitresave writes (R2000).
inline constexpr int kQvResaveVersion = 23;

// Reads input with the started session and writes it as a DWG of kQvResaveVersion to a
// temporary file beside output, renamed to output once it is complete. Returns an empty text
// on success, else one line naming the file at fault and the reason ("in.dwg: ..."); then
// output is as it was before and no temporary file is left.
std::string qvResaveDrawing(QvKitHostSession& session, const std::string& input, const std::string& output);
