// Builds, serialises and writes the toolkit's init data file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/make_init_data/init_data_layout.h"

namespace mireval::init_data {

// Builds both fonts and every character table. hersheySimplexPath is the Hershey
// Roman simplex file (rowmans.jhf). Slots iconv cannot build are left empty and a
// line for each goes into notes. Throws std::runtime_error when a font cannot be made.
InitData buildInitData(const std::string& hersheySimplexPath, std::vector<std::string>* notes = nullptr);

// Serialises in the file layout; tables follow the fonts in slot order.
// Throws std::runtime_error when a font has the wrong count or block size or a table
// has more than 65,535 codes or mismatched arrays.
std::vector<std::uint8_t> serializeInitData(const InitData& data);

// Writes bytes to path through a temporary file in the same folder renamed into place,
// so a failed run never leaves a half-written file. Throws std::runtime_error with the
// path and the system's reason.
void writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace mireval::init_data
