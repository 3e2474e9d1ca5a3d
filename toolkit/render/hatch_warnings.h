// The warnings of hatches that could not be drawn as stored, for the programs that report
// what a drawing's pages left out.
#pragma once

#include <string>
#include <vector>

// The warnings of hatches drawn since the last call ("hatch 2A: its pattern needs ..."),
// taken.
std::vector<std::string> hctTakeHatchWarnings();
