// What hctsat prints of a drawing's solids: per solid its handle, the parse result and each
// record name counted.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

struct HctsatBody {
  std::string handle;
  int result = 0;
  std::map<std::string, int> records;
};

// The 3D solids in the order printed.
inline std::vector<HctsatBody> hctsatBodies(const std::string& out) {
  std::vector<HctsatBody> bodies;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    if (line.rfind("  -", 0) == 0 && !bodies.empty()) {
      ++bodies.back().records[second];
    } else if (first == "3DSOLID") {
      bodies.push_back(HctsatBody{second, 0, {}});
      const std::size_t at = line.find(" result ");
      if (at != std::string::npos) bodies.back().result = std::stoi(line.substr(at + 8));
    }
  }
  return bodies;
}
