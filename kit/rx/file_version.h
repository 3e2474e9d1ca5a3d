// Versions of the drawing file format, numbered in the order they appeared, and the version
// texts at the start of a drawing file.
#pragma once

#include <cstdint>

using QvDbFileVersion = std::int32_t;

inline constexpr QvDbFileVersion kQvDbFileVersionUnknown = 32766;

// The version a file's version text names (exact, case-sensitive, whole text); 32766 for any
// other text, and for null.
QvDbFileVersion qvDbFileVersionFromName(const char* name);
// The text a file of the version is written with; empty for versions without one.
const char* qvDbFileVersionName(QvDbFileVersion version);
