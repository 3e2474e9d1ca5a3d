// Reads the .shp text form of a shape font: records "*number,bytes,name" followed by their
// byte list ("*0" the font info, "*UNIFONT,6,name" a unifont's info, "*BIGFONT n,r,first,
// last,..." a big font's escape ranges). ";" starts a comment; numbers with a leading 0
// are hexadecimal ("014", "-03"), others decimal; parentheses are ignored.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mireval::shx {

// One shape: its number, name and definition bytes (ending in 0).
struct ShpShape {
  uint16_t number = 0;
  std::string name;
  std::vector<uint8_t> bytes;
};

// One big-font escape range of lead bytes.
struct ShpRange {
  uint16_t first = 0;
  uint16_t last = 0;
};

enum class ShpKind { Shapes, Unifont, BigFont };

// A parsed .shp text. info is the font-info record ("*0" or "*UNIFONT"), number 0.
struct ShpFont {
  ShpKind kind = ShpKind::Shapes;
  bool hasInfo = false;
  ShpShape info;
  std::vector<ShpShape> shapes;  // in file order, without the info record
  std::vector<ShpRange> ranges;  // big fonts only
};

// A .shp text that cannot be read; what() names the line and the problem.
struct ShpError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses a .shp text. Throws ShpError for a malformed record, a number out of range, a
// byte list without a record, or a duplicate shape number.
ShpFont parseShp(std::string_view text);

}  // namespace mireval::shx
