// Lines of hctdump and kitdump texts as the re-save tests compare them.
#pragma once

#include <string>
#include <vector>

#include "kit/db/core/header/lineweight_index.h"

// The lines of text.
inline std::vector<std::string> kwriteLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The original's dump without the lineweight round-trip items of R13/R14 ("ACAD" holding
// "RTLwPs" and its value alone), its entity's lineweight (370) the one they give: the R2000
// load restores the lineweight from them (index = value - 128) and takes them out.
inline std::string kwriteWithoutLineWeightItems(const std::string& original) {
  const std::vector<std::string> lines = kwriteLines(original);
  std::vector<std::string> kept;
  std::size_t lineWeightAt = 0;  // the entity's 370 line among kept (0: none yet)
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (lines[at][0] != ' ') lineWeightAt = 0;
    if (lines[at].rfind(" 370 ", 0) == 0) lineWeightAt = kept.size();
    const bool items = lines[at] == " 1001 \"ACAD\"" && at + 2 < lines.size() && lines[at + 1] == " 1000 \"RTLwPs\"" &&
                       lines[at + 2].rfind(" 1070 ", 0) == 0 &&
                       (at + 3 == lines.size() || lines[at + 3].rfind(" 10", 0) != 0 || lines[at + 3].rfind(" 1001 ", 0) == 0);
    if (!items) {
      kept.push_back(lines[at]);
      continue;
    }
    if (lineWeightAt != 0)
      kept[lineWeightAt] = " 370 " + std::to_string(qvLineWeightFromIndexTable(std::stoi(lines[at + 2].substr(6)) - 128));
    at += 2;
  }
  std::string text;
  for (const std::string& line : kept) text += line + "\n";
  return text;
}
