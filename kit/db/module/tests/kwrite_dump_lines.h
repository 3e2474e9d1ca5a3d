// Lines of hctdump and kitdump texts as the re-save tests compare them.
#pragma once

#include <map>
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

// The original's dump without the lineweight round-trip items of R13/R14 ("RTLwPs" and its
// value in "ACAD" data, the application going with them when it held nothing else), its
// entity's lineweight (370) the one they give: the R2000 load restores the lineweight from them
// (index = value - 128) and takes them out.
inline std::string kwriteWithoutLineWeightItems(const std::string& original) {
  const std::vector<std::string> lines = kwriteLines(original);
  const auto isItem = [&](std::size_t at) {
    return at < lines.size() && lines[at].rfind(" 10", 0) == 0 && lines[at].rfind(" 1001 ", 0) != 0;
  };
  std::vector<std::string> kept;
  std::size_t lineWeightAt = 0;  // the entity's 370 line among kept (0: none yet)
  bool inAcad = false;           // the lines are "ACAD" data
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (lines[at][0] != ' ') lineWeightAt = 0;
    if (lines[at].rfind(" 370 ", 0) == 0) lineWeightAt = kept.size();
    if (lines[at].rfind(" 1001 ", 0) == 0 || !isItem(at)) inAcad = lines[at] == " 1001 \"ACAD\"";
    const bool items = inAcad && lines[at] == " 1000 \"RTLwPs\"" && at + 1 < lines.size() &&
                       lines[at + 1].rfind(" 1070 ", 0) == 0;
    if (!items) {
      kept.push_back(lines[at]);
      continue;
    }
    if (lineWeightAt != 0)
      kept[lineWeightAt] = " 370 " + std::to_string(qvLineWeightFromIndexTable(std::stoi(lines[at + 1].substr(6)) - 128));
    at += 1;
    if (kept.back() == " 1001 \"ACAD\"" && !isItem(at + 1)) kept.pop_back();
  }
  std::string text;
  for (const std::string& line : kept) text += line + "\n";
  return text;
}

// A dump of an R13/R14 file with the names its records' round-trip xrecords give back, as the
// kit's read restores them: each pair (102 "EXTNAMES", 1 the short name the file holds, 2 the
// long name) makes every quoted use of the short name as a record's name read as the long one.
// Left as they are: the xrecords themselves, the multiline style names (a multiline's and a
// style's 2, CMLSTYLE), dictionary entry names (3) and class names, which name no record, and
// the spaces' blocks ("*MODEL_SPACE", "*PAPER_SPACE"), whose names the kit spells itself.
inline std::string kwriteThroughRestoredNames(const std::string& dump) {
  const std::vector<std::string> lines = kwriteLines(dump);
  std::map<std::string, std::string> names;
  for (std::size_t at = 0; at + 2 < lines.size(); ++at)
    if (lines[at] == " 102 \"EXTNAMES\"" && lines[at + 1].rfind(" 1 \"", 0) == 0 &&
        lines[at + 2].rfind(" 2 \"", 0) == 0 && lines[at + 1].rfind(" 1 \"*MODEL_SPACE", 0) != 0 &&
        lines[at + 1].rfind(" 1 \"*PAPER_SPACE", 0) != 0)
      names[lines[at + 1].substr(3)] = lines[at + 2].substr(3);
  std::string out;
  std::string head;
  for (std::string line : lines) {
    if (!line.empty() && line[0] != ' ') head = line;
    const bool styleName = ((head.rfind("ENTITY MLINE ", 0) == 0 || head.rfind("OBJECT MLINESTYLE ", 0) == 0) &&
                            line.rfind(" 2 ", 0) == 0) ||
                           line.rfind("$CMLSTYLE ", 0) == 0 || line.rfind("CLASS ", 0) == 0;
    const bool entryName = head.rfind("OBJECT DICTIONARY ", 0) == 0 && line.rfind(" 3 ", 0) == 0;
    const std::size_t quote = line.find('"');
    if (head.rfind("OBJECT XRECORD ", 0) != 0 && !styleName && !entryName && quote != std::string::npos) {
      const auto found = names.find(line.substr(quote));
      if (found != names.end()) line = line.substr(0, quote) + found->second;
    }
    out += line + "\n";
  }
  return out;
}
