// The groups of a text DXF file as tests walk them: each group's code and value, their spaces
// and line ends trimmed, in file order.
#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<std::string, std::string>> textDxfGroups(std::istream& in) {
  const auto trimmed = [](std::string text) {
    text.erase(0, text.find_first_not_of(" \r"));
    text.erase(text.find_last_not_of(" \r") + 1);
    return text;
  };
  std::vector<std::pair<std::string, std::string>> groups;
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);)
    groups.emplace_back(trimmed(code), trimmed(value));
  return groups;
}
