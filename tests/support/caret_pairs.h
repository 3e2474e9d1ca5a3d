// The text a DXF text value's caret pair reads as: "^ " a caret, "^A" to "^_" the control
// character 64 below the second character, any other pair ("^@" among them: a text holds no
// zero character) as it is written.
#pragma once

#include <string>

inline std::string caretPairRead(char second) {
  if (second == ' ') return "^";
  if (second >= 'A' && second <= '_') return std::string(1, char(second - '@'));
  return std::string{'^', second};
}
