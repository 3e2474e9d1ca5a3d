// Where the tool tests find the hctdraw program and the shared drawings.
#pragma once

#include <string>

namespace hctdraw_test {

inline const std::string kProgram = std::string(MIREVAL_BIN_DIR) + "/hctdraw";
inline const std::string kDrawings = MIREVAL_DRAWINGS_DIR;

}  // namespace hctdraw_test
