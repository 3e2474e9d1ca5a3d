// Capacities of the fixed text fields of records (bytes, terminator included).
#pragma once

#include <cstddef>

inline constexpr size_t kHctTextCapacity = 2048;          // TEXT
inline constexpr size_t kHctNameCapacity = 512;           // names and paths
inline constexpr size_t kHctAttdefTextCapacity = 1024;    // ATTDEF prompt, tag, default
inline constexpr size_t kHctAttribTagCapacity = 513;      // ATTRIB tag
inline constexpr size_t kHctAttribValueCapacity = 2049;   // ATTRIB value
inline constexpr size_t kHctMTextShortCapacity = 256;     // MTEXT text kept in the record
inline constexpr size_t kHctToleranceTextCapacity = 1024; // TOLERANCE
inline constexpr size_t kHctDimensionTextCapacity = 1024; // DIMENSION user text
inline constexpr size_t kHctRTextCapacity = 1024;         // RTEXT contents
inline constexpr size_t kHctArcTextCapacity = 1024;       // ARCALIGNEDTEXT text
