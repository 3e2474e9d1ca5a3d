// Picking records out of a dump printed by kitdump or hctdump.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

// The records of a dump whose head line begins with one of heads, in their order: each its head
// line and the lines under it.
inline std::vector<std::string> kdumpRecords(const std::string& text, std::initializer_list<const char*> heads) {
  std::vector<std::string> records;
  std::istringstream in(text);
  bool inRecord = false;
  for (std::string line; std::getline(in, line);) {
    if (std::any_of(heads.begin(), heads.end(), [&](const char* head) { return line.rfind(head, 0) == 0; })) {
      records.push_back(line + "\n");
      inRecord = true;
    } else if (inRecord && line.rfind(" ", 0) == 0) {
      records.back() += line + "\n";
    } else {
      inRecord = false;
    }
  }
  return records;
}

// The records sorted: the kit lists blocks in another order than hctdump does.
inline std::vector<std::string> kdumpSorted(std::vector<std::string> records) {
  std::sort(records.begin(), records.end());
  return records;
}
