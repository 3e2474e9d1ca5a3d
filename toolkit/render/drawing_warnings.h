// The lines the renderer keeps for the host about what a drawing's pages left out or drew
// only in part (solids the solid renderer refuses, hatches, images and damaged entities),
// each naming the entity ("HATCH 2A: ...").
#pragma once

#include <string>
#include <vector>

struct HctHandle;

// Keeps one line. Lines past the first 1,000 kept since the last take are dropped, so a
// drawing of many damaged entities cannot grow the list without bound.
void hctAddDrawingWarning(std::string line);

// The lines kept since the last call, taken.
std::vector<std::string> hctTakeDrawingWarnings();

// A type name and a handle in upper-case hexadecimal without leading zeros, as the lines
// begin: "LEADER 2A".
std::string hctWarningEntityName(const char* typeName, const HctHandle& handle);
