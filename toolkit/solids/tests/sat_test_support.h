// Parsing SAT texts in tests: fixtures by name, a recording diagnostics sink, record lists.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/sat/sat_parser.h"
#include "tests/support/test_paths.h"

// Keeps every diagnostic, "E: text" or "W: text".
class RecordedDiagnostics : public SatDiagnostics {
 public:
  void report(bool error, std::string_view text) override {
    lines.push_back((error ? "E: " : "W: ") + std::string(text));
  }
  std::vector<std::string> lines;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string satFixture(const std::string& name) {
  return readFile(std::string(testDataDir()) + "/" + name);
}

// A parse of one text (kept alive with the parser) read in chunks of the given size, or read
// in memory whole (kInMemory) from a copy of exactly its size, so that a read past its end is
// an overrun the sanitizer sees.
struct ParsedSat {
  static constexpr size_t kInMemory = SIZE_MAX;

  explicit ParsedSat(std::string satText, size_t chunk = 512)
      : text(std::move(satText)),
        exact(chunk == kInMemory ? std::vector<char>(text.begin(), text.end()) : std::vector<char>()),
        parser(chunk == kInMemory ? satParser(std::string_view(exact.data(), exact.size()), &diagnostics)
                                  : satParser(satTextReader(text, chunk), &diagnostics)) {
    resetSolidTolerances();
    result = parser.parse();
  }

  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> found;
    for (acis_Entity* record : parser.records()) {
      if (auto* typed = dynamic_cast<T*>(record)) found.push_back(typed);
    }
    return found;
  }

  // Every record's print form, one a line.
  std::string printed() const {
    std::ostringstream out;
    for (acis_Entity* record : parser.records()) {
      record->print(out);
      out << '\n';
    }
    return out.str();
  }

  std::string text;
  std::vector<char> exact;
  RecordedDiagnostics diagnostics;
  satParser parser;
  int result = 0;
};

// A version-400 text of the given records after a standard header.
inline std::string sat400(const std::string& records) {
  return "400 0 1 0\n7 mireval 8 ACIS 4.0 1 x\n1 9.9999999999999995e-007 1e-010\n" + records;
}

// What the ezdxf oracle prints for a text (tests/data/sat_oracle.py): the numbers of faces,
// loops, coedges, edges and vertices reached from the bodies, then the vertex positions
// rounded to 1e-6, sorted.
std::string topologySummary(satParser& parser);
