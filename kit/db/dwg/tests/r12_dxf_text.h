// The DXF text the R12 reader hands on, as groups: for the R12 reader's and writer's tests.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

using Groups = std::vector<std::pair<int, std::string>>;

inline Groups groupsOf(const std::string& dxf) {
  Groups groups;
  std::istringstream in(dxf);
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);)
    groups.emplace_back(std::stoi(code), value);
  return groups;
}

// The runs of a section ("ENTITIES", "HEADER"), each its groups from its 0 group (from its 9
// group in the header).
inline std::vector<Groups> runsOf(const std::string& dxf, const std::string& section) {
  std::vector<Groups> runs;
  bool inside = false;
  for (const auto& [code, value] : groupsOf(dxf)) {
    if (code == 2 && value == section) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (code == 0 && value == "ENDSEC") break;
    if (code == 0 || (code == 9 && section == "HEADER")) runs.emplace_back();
    if (!runs.empty()) runs.back().emplace_back(code, value);
  }
  return runs;
}

inline std::vector<Groups> entitiesOf(const std::string& dxf) { return runsOf(dxf, "ENTITIES"); }

inline std::string valueOf(const Groups& groups, int code) {
  for (const auto& [c, value] : groups)
    if (c == code) return value;
  return "(none)";
}
