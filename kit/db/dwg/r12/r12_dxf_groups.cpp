/*
 * Appends DXF groups to one growing text: every value goes through code() for its first line, and
 * points are made up of real() groups.
 */
#include "kit/db/dwg/r12/r12_dxf_groups.h"

#include <charconv>

void QvR12DxfGroups::code(int value) {
  text_ += std::to_string(value);
  text_ += '\n';
}

void QvR12DxfGroups::text(int group, std::string_view value) {
  code(group);
  // The cast keeps bytes from 0x80 up: as a signed char, 0xE9 is -23 and would become a blank.
  for (const char c : value) text_ += std::uint8_t(c) < 0x20 ? ' ' : c;
  text_ += '\n';
}

void QvR12DxfGroups::integer(int group, std::int64_t value) {
  code(group);
  text_ += std::to_string(value);
  text_ += '\n';
}

void QvR12DxfGroups::real(int group, double value) {
  code(group);
  char buffer[32];
  // Gives the shortest digits that read back as the same double, whatever the locale.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text_.append(buffer, result.ptr);
  text_ += '\n';
}

void QvR12DxfGroups::point(int group, double x, double y, double z) {
  point(group, x, y);
  real(group + 20, z);
}

void QvR12DxfGroups::point(int group, double x, double y) {
  real(group, x);
  real(group + 10, y);
}
