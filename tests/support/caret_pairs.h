// The text a DXF text value's caret pair reads as: "^ " a caret, "^@" to "^_" the control
// character 64 below the second character, any other pair as it is written.
#pragma once

#include <string>

inline std::string caretPairRead(char second) {
  if (second == ' ') return "^";
  if (second >= '@' && second <= '_') return std::string(1, char(second - '@'));
  return std::string{'^', second};
}
