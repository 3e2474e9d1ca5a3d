// Where the tool tests find the hctdraw program and the shared drawings.
#pragma once

#include <string>
#include "tests/support/test_paths.h"

namespace hctdraw_test {

inline const std::string kProgram = std::string(testBinDir()) + "/hctdraw";
inline const std::string kDrawings = testDrawingsDir();

}  // namespace hctdraw_test
