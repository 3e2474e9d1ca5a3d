#include "frontend/convert/drawing_source.h"

#include <string>

#include "frontend/platform/ascii_case.h"

std::size_t FindLayoutByName(const std::vector<std::string>& layouts, std::string_view name) {
  if (name.empty()) return 0;
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const std::string number = std::to_string(i);
    if (EqualsNoCase(layouts[i], name) || EqualsNoCase("LAYOUT " + number, name) ||
        EqualsNoCase("LAYOUT" + number, name))
      return i;
  }
  return 0;
}
