// A database's whole dump through kitdump's sections (header, tables, blocks, objects), for
// comparing a database with itself before and after an operation.
#pragma once

#include <sstream>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/tools/header_dump.h"
#include "kit/tools/record_dump.h"

// The whole dump without its notes ("#" lines): an add that was undone leaves its object
// erased, which the dump notes but which is no record.
inline std::string dumpAll(const QvDbDatabase& database) {
  std::ostringstream out;
  QvDumpSectionOptions all;
  all.all = true;
  qvDumpHeader(database, nullptr, out);
  qvDumpTables(database, all, out);
  qvDumpBlocks(database, all, out);
  qvDumpObjects(database, all, out);
  std::istringstream lines(out.str());
  std::string records;
  for (std::string line; std::getline(lines, line);)
    if (line.empty() || line[0] != '#') records += line + "\n";
  return records;
}

// The first line where two dumps part (with its neighbour), empty when they are equal: a whole
// drawing's dumps are too long for a full difference to be worked out.
inline std::string firstDifference(const std::string& actual, const std::string& expected) {
  std::istringstream a(actual);
  std::istringstream e(expected);
  std::string previous;
  for (std::string left, right;;) {
    const bool moreLeft = bool(std::getline(a, left));
    const bool moreRight = bool(std::getline(e, right));
    if (!moreLeft && !moreRight) return "";
    if (!moreLeft || !moreRight || left != right) return previous + "\n< " + left + "\n> " + right;
    previous = left;
  }
}
