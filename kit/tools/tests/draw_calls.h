// Comparing the device calls kitdraw and hctdraw print (one call a line: the verb, then the
// numbers).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

inline std::vector<std::string> traceLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The calls agree: the same verbs in the same order, every number within near device units
// (the two sides round device points differently). A polygon of the toolkit may repeat its
// last corner at the end.
inline void expectSameCalls(const std::string& kit, const std::string& toolkit, long near = 1) {
  const std::vector<std::string> drawn = traceLines(kit), expected = traceLines(toolkit);
  ASSERT_EQ(drawn.size(), expected.size()) << kit << "\n---\n" << toolkit;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    std::istringstream a(drawn[i]), b(expected[i]);
    std::string verbA, verbB;
    a >> verbA;
    b >> verbB;
    EXPECT_EQ(verbA, verbB) << "call " << i;
    for (long x = 0, y = 0; a >> x;) {
      ASSERT_TRUE(b >> y) << "call " << i << ": " << drawn[i] << " / " << expected[i];
      EXPECT_LE(std::abs(x - y), near) << "call " << i << ": " << drawn[i] << " / " << expected[i];
    }
  }
}

// The trace without its points (a moveTo and a lineTo to the same place), counted into
// *points when given: a dimension's definition points, on the layer "Defpoints", which the
// kit draws as a screen shows them and the toolkit leaves off its page, a plot.
inline std::string withoutPoints(const std::string& trace, std::size_t* points = nullptr) {
  const std::vector<std::string> lines = traceLines(trace);
  std::string out;
  std::size_t dropped = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool point = lines[i].rfind("moveTo ", 0) == 0 && i + 1 < lines.size() &&
                       lines[i + 1].rfind("lineTo ", 0) == 0 && lines[i].substr(7) == lines[i + 1].substr(7) &&
                       (i + 2 == lines.size() || lines[i + 2].rfind("lineTo ", 0) != 0);
    if (point) {
      ++dropped;
      ++i;
    } else {
      out += lines[i] + "\n";
    }
  }
  if (points) *points = dropped;
  return out;
}

// A trace whose polygons are written from their smallest corner on, in the direction of the
// smaller neighbour, repeated corners dropped: the same polygon walked from another corner or
// the other way round reads the same.
inline std::string canonicalPolygons(const std::string& trace) {
  std::string out;
  for (const std::string& line : traceLines(trace)) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb != "polygon") {
      out += line + "\n";
      continue;
    }
    std::vector<std::pair<long, long>> corners;
    for (long x = 0, y = 0; in >> x >> y;)
      if (corners.empty() || corners.back() != std::make_pair(x, y)) corners.emplace_back(x, y);
    while (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
    const std::size_t n = corners.size();
    std::size_t start = 0;
    for (std::size_t i = 1; i < n; ++i)
      if (corners[i] < corners[start]) start = i;
    const bool backwards = n > 2 && corners[(start + n - 1) % n] < corners[(start + 1) % n];
    out += "polygon";
    for (std::size_t k = 0; k < n; ++k) {
      const auto& c = corners[backwards ? (start + n - k) % n : (start + k) % n];
      out += " " + std::to_string(c.first) + " " + std::to_string(c.second);
    }
    out += "\n";
  }
  return out;
}
