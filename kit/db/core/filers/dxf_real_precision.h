// Precision arguments of the DXF filers' real writers beyond a count of digits.
#pragma once

// The shortest text that reads back as the same value: an item copied from one filer to
// another keeps its value exactly (the filer's own precision may round it).
inline constexpr int kQvDxfShortestPrecision = -2;
