// The whole-file loop over the corpus: with the raw keeper standing in for every class, each
// record travels unchanged, so the file's structure is the writer's alone; every drawing reads
// and writes again in its own version (R2000 also from R13/R14 once the entity classes read
// their records), the toolkit's check passes, and the toolkit's dump of the copy agrees with
// that of the original.
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/module/tests/kwrite_dump_lines.h"
#include "kit/db/module/tests/kwrite_scale_layers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "kit/db/core/header/lineweight_index.h"
#include "kit/db/objects/group.h"
#include "kit/rx/file_path.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

// The lines of hctdump's output of path (empty when it fails).
std::string kwriteDump(const std::string& path) {
  std::string out;
  if (kwriteRunHctdump(path, &out) != 0) return "hctdump failed: " + out;
  return out;
}

// A line of a copy's dump that may stand for the original's line.
using KwriteAllowedDifference = std::function<bool(const std::string& copy, const std::string& original)>;

// Both lines start with start (they differ in the value only).
KwriteAllowedDifference kwriteValueOf(std::string start) {
  return [start](const std::string& copy, const std::string& original) {
    return copy.rfind(start, 0) == 0 && original.rfind(start, 0) == 0;
  };
}

// The copy's line is copyLine where the original's is originalLine.
KwriteAllowedDifference kwriteSpelling(std::string copyLine, std::string originalLine) {
  return [copyLine, originalLine](const std::string& copy, const std::string& original) {
    return copy == copyLine && original == originalLine;
  };
}

// Both lines start with start and a quoted name, the copy's the start of the original's in
// upper case (the name as an R13/R14 save shortens it).
KwriteAllowedDifference kwriteShortenedName(std::string start) {
  return [start](const std::string& copy, const std::string& original) {
    if (copy.rfind(start + "\"", 0) != 0 || original.rfind(start + "\"", 0) != 0 || copy.back() != '"') return false;
    std::string upper = original;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper.rfind(copy.substr(0, copy.size() - 1), 0) == 0;
  };
}

// Both lines give the same group a quoted name, the original's the copy's as an R13/R14 save
// shortens it (upper case, other characters than letters, digits, "_", "-", "$" and "*" as
// "_", maybe cut): the copy holds the long name the original's round-trip record kept.
KwriteAllowedDifference kwriteRestoredLongName() {
  return [](const std::string& copy, const std::string& original) {
    const std::size_t quote = copy.find('"');
    if (quote == std::string::npos || copy.compare(0, quote + 1, original, 0, quote + 1) != 0) return false;
    if (copy.back() != '"' || original.back() != '"' || original.size() > copy.size()) return false;
    for (std::size_t at = quote + 1; at + 1 < original.size(); ++at) {
      const unsigned char c = static_cast<unsigned char>(copy[at]);
      const bool kept = std::isalnum(c) || c == '_' || c == '-' || c == '$' || c == '*';
      if (original[at] != (kept ? char(std::toupper(c)) : '_')) return false;
    }
    return true;
  };
}

// The toolkit gives R13/R14 layers the plot style the drawing names "Normal": the copy names it
// so, as the newer program did, where the original has the name shortened ("NORMAL").
KwriteAllowedDifference kwriteNormalPlotStyleFound() {
  return [](const std::string& copy, const std::string& original) {
    return copy.rfind(" 390 ", 0) == 0 && original == " 390 0";
  };
}

// An MText character the file held as a "\U+00XX" escape the drawing's code page (Latin-1
// part) holds as a byte: the save writes the byte.
KwriteAllowedDifference kwriteEscapeAsByte() {
  return [](const std::string& copy, const std::string& original) {
    std::string unescaped = original;
    for (std::size_t at = unescaped.find("\\x5CU+00"); at != std::string::npos; at = unescaped.find("\\x5CU+00", at))
      unescaped.replace(at, 8 + 2, "\\x" + unescaped.substr(at + 8, 2));
    return unescaped == copy;
  };
}

// Differences of every re-save: the maintenance release the save writes, and the application
// name the kit's class list gives the classes the save preparation registers (R2000 files name
// them "AutoCAD 2000", R13/R14 files from newer programs "ObjectDBX Classes") and the wipeout
// variables.
const std::vector<KwriteAllowedDifference> kwriteEveryResave = {
    kwriteValueOf("$ACADMAINTVER 70 "),
    kwriteSpelling(" 3 \"ObjectDBX Classes\"", " 3 \"AutoCAD 2000\""),
    kwriteSpelling(" 3 \"AutoCAD 2000\"", " 3 \"ObjectDBX Classes\""),
    // The wipeout variables' class under the application name the kit registers it with.
    [](const std::string& copy, const std::string& original) {
      return copy.rfind(" 3 \"WipeOut|AutoCAD Express Tool|", 0) == 0 && original.rfind(" 3 \"", 0) == 0 &&
             original.find("WipeOut|") != std::string::npos;
    },
};

// The differences between the dumps of a copy and its original that are not allowed.
std::string kwriteUnexpectedDifferences(const std::string& copy, const std::string& original,
                                        const std::vector<KwriteAllowedDifference>& allowed = kwriteEveryResave) {
  const std::vector<std::string> a = kwriteLines(copy), b = kwriteLines(original);
  if (a.size() != b.size())
    return "line counts differ: " + std::to_string(a.size()) + " against " + std::to_string(b.size()) +
           (a.empty() ? "" : "; copy starts: " + a.front());
  const auto isAllowed = [&](const std::string& mine, const std::string& theirs) {
    return std::any_of(allowed.begin(), allowed.end(),
                       [&](const KwriteAllowedDifference& difference) { return difference(mine, theirs); });
  };
  std::string found;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !isAllowed(a[i], b[i])) found += "copy: " + a[i] + " | original: " + b[i] + "\n";
  return found;
}

// The original's dump without what a re-save as version legitimately leaves out:
// - dictionary entries without name and object (the kit drops them when it reads a
//   dictionary);
// - empty dictionaries the copy does not have (the load drops layer 0's empty extension
//   dictionary);
// - in R13/R14, the application data in which a newer program kept the 2007 dimension variables
//   (the load takes them into the style; writing them back to R13/R14 waits for round-trip
//   xrecords, R2000 has them back).
std::string kwriteWithoutLeftOut(const std::string& original, const std::string& copy, int version) {
  static const std::vector<std::string> kTakenApps = {
      " 1001 \"ACAD_DSTYLE_DIMTEXT_FILL\"", " 1001 \"ACAD_DSTYLE_DIM_LINETYPE\"",
      " 1001 \"ACAD_DSTYLE_DIM_EXT1_LINETYPE\"", " 1001 \"ACAD_DSTYLE_DIM_EXT2_LINETYPE\""};
  const std::vector<std::string> lines = kwriteLines(original);
  std::string kept;
  for (std::size_t at = 0; at < lines.size();) {
    const std::string& line = lines[at];
    if (line == " 3 \"\"" && at + 1 < lines.size() && lines[at + 1] == " 350 0") {
      at += 2;
      continue;
    }
    const bool emptyDictionary = line.rfind("OBJECT DICTIONARY ", 0) == 0 && at + 3 < lines.size() &&
                                 lines[at + 2] == " 360 0" && lines[at + 3][0] != ' ';
    if (emptyDictionary && copy.find(line + "\n") == std::string::npos) {
      at += 3;
      continue;
    }
    if (version <= 21 && std::find(kTakenApps.begin(), kTakenApps.end(), line) != kTakenApps.end()) {
      // The application's items: groups 1000 to 1071 up to the next application.
      const auto isItem = [](const std::string& item) {
        return item.size() > 6 && item.compare(0, 3, " 10") == 0 && std::isdigit(item[3]) &&
               std::isdigit(item[4]) && item[5] == ' ' && item.compare(0, 6, " 1001 ") != 0;
      };
      for (++at; at < lines.size() && isItem(lines[at]);) ++at;
      continue;
    }
    kept += line + "\n";
    ++at;
  }
  return kept;
}

// The lines [at, end) of a record without its "ASC_BOUNDS" section (which a load turns into
// reactors), and without the "ACAD" application line when nothing of it is left.
std::string kwriteWithoutBackReferences(const std::vector<std::string>& lines, std::size_t at, std::size_t end) {
  std::vector<std::string> kept;
  for (std::size_t k = at; k < end; ++k) {
    if (lines[k] == " 1000 \"ASC_BOUNDS\"" && k + 1 < end && lines[k + 1] == " 1002 \"{\"") {
      while (k < end && lines[k] != " 1002 \"}\"") ++k;
      continue;
    }
    kept.push_back(lines[k]);
  }
  std::string text;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const bool emptyApplication = kept[k] == " 1001 \"ACAD\"" && (k + 1 == kept.size() || kept[k + 1].rfind(" 1001 ", 0) == 0);
    if (!emptyApplication) text += kept[k] + "\n";
  }
  return text;
}

// The dump without what stands for a hatch in an R13 or R14 file, which a load turns back into
// the hatch and a save into a new block reference and block: the records holding the hatch's
// "R14_HATCH_DATA" items, hatch records, the "*X" blocks of lines alone (the strokes), the "*X"
// block records (the block's new handle sorts it elsewhere) and the boundaries' "ASC_BOUNDS"
// sections.
std::string kwriteWithoutHatchStandIns(const std::string& dump) {
  const std::vector<std::string> lines = kwriteLines(dump);
  std::string kept;
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = at + 1;
    while (end < lines.size() && lines[end][0] == ' ') ++end;
    const std::string& head = lines[at];
    bool drop = head.rfind("ENTITY HATCH ", 0) == 0 || head == "BLOCK_RECORD \"*X\"" ||
                std::find(lines.begin() + std::ptrdiff_t(at), lines.begin() + std::ptrdiff_t(end),
                          " 1000 \"R14_HATCH_DATA\"") != lines.begin() + std::ptrdiff_t(end);
    if (head == "BLOCK \"*X\"") {
      // The block with its entities, up to the next block or the section's end.
      bool linesOnly = true;
      for (; end < lines.size() && lines[end].rfind("BLOCK ", 0) != 0 && lines[end] != "ENDSEC"; ++end)
        if (lines[end][0] != ' ' && lines[end].rfind("ENTITY LINE ", 0) != 0) linesOnly = false;
      drop = linesOnly;
    }
    if (!drop) kept += kwriteWithoutBackReferences(lines, at, end);
    at = end;
  }
  return kept;
}

// The dump without the R14 block records' links back to their layouts ("ACAD_LAYOUTSELFREF"),
// their entries and the holes entries leave: the load takes them out, and the save writes them
// again under new handles. (The blocks' "Edit" xrecords of 2007 block values stay: the load
// empties them under their handles and the save fills them again.)
std::string kwriteWithoutLayoutSelfReferences(const std::string& dump) {
  const std::vector<std::string> lines = kwriteLines(dump);
  std::vector<std::string> handles;
  std::vector<bool> dropped(lines.size(), false);
  for (std::size_t at = 0; at + 1 < lines.size(); ++at) {
    const bool link = lines[at] == " 3 \"ACAD_LAYOUTSELFREF\"" && lines[at + 1].rfind(" 350 ", 0) == 0;
    const bool hole = lines[at] == " 3 \"\"" && lines[at + 1] == " 350 0";
    if (!link && !hole) continue;
    if (link) handles.push_back("OBJECT XRECORD " + lines[at + 1].substr(5));
    dropped[at] = dropped[at + 1] = true;
  }
  std::string kept;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (std::find(handles.begin(), handles.end(), lines[at]) != handles.end()) {
      dropped[at] = true;
      while (at + 1 < lines.size() && lines[at + 1][0] == ' ') dropped[++at] = true;
    }
  }
  for (std::size_t at = 0; at < lines.size(); ++at)
    if (!dropped[at]) kept += lines[at] + "\n";
  return kept;
}

// The dump without the viewports' sections of round-trip xrecords ("UCS", "VIEW",
// "NONRECTVIEWCLIP", "NEWVIEWCONTROL", "SHADEPLOT", each up to the next 102 item): the load
// takes them out and the save appends them again as the kit writes them (the shade-plot mode
// only when set, 280 by the viewport's active state), after the sections it does not know.
std::string kwriteWithoutViewportSections(const std::string& dump) {
  static const std::vector<std::string> kSections{" 102 \"UCS\"", " 102 \"VIEW\"", " 102 \"NONRECTVIEWCLIP\"",
                                                   " 102 \"NEWVIEWCONTROL\"", " 102 \"SHADEPLOT\""};
  std::string kept;
  bool xrecord = false, dropping = false;
  for (const std::string& line : kwriteLines(dump)) {
    if (line.empty() || line[0] != ' ') {
      xrecord = line.rfind("OBJECT XRECORD ", 0) == 0;
      dropping = false;
    } else if (xrecord && line.rfind(" 102 ", 0) == 0) {
      dropping = std::find(kSections.begin(), kSections.end(), line) != kSections.end();
    }
    if (!dropping) kept += line + "\n";
  }
  return kept;
}

// The kit's RTTcAl flags where a newer program wrote its own: the same palette index (the low
// byte) under the true-colour (0x92) or colour-book (0xD2) mark.
KwriteAllowedDifference kwriteRoundTripColorFlags() {
  return [](const std::string& copy, const std::string& original) {
    const std::string start = " 1070 ";
    if (copy.rfind(start, 0) != 0 || original.rfind(start, 0) != 0) return false;
    const int mine = std::stoi(copy.substr(start.size())), theirs = std::stoi(original.substr(start.size()));
    const int mark = (mine >> 8) & 0xFF;
    return (mine & 0xFF) == (theirs & 0xFF) && (mark == 0x92 || mark == 0xD2) && mine != theirs;
  };
}

// The true-colour round trip of a colour-book colour without the book's name: named colour
// objects are not built, so the load keeps the colour word only and the save names no book.
KwriteAllowedDifference kwriteColorBookName() {
  return [](const std::string& copy, const std::string& original) {
    return copy == " 1000 \"$$NoName$$\"" && original.rfind(" 1000 \"", 0) == 0 && original.find('$') != std::string::npos;
  };
}

// A layout's paper-space block named with the kit's number where the file has none.
KwriteAllowedDifference kwriteNumberedPaperSpace() {
  static const std::regex kNumbered(" 2 \"\\*Paper_Space[0-9]+\"");
  return [](const std::string& copy, const std::string& original) {
    return original == " 2 \"*Paper_Space\"" && std::regex_match(copy, kNumbered);
  };
}

// The records of a dump section: each a first line and the lines under it.
using KwriteRecord = std::vector<std::string>;

// The copy's dump without the numbers the kit gives anonymous block names, as R13/R14 files of
// other programs store them: "*D12" reads "*D" and "*PAPER_SPACE0" "*PAPER_SPACE" (whose block
// record then loses the anonymous flag the kit gives the paper spaces of further layouts), and a
// block's or block record's "*Paper_Space0" "*Paper_Space", as R2000 files name them; the
// block records and their blocks sorted again as hctdump sorts them (upper-case name, then
// handle).
std::string kwriteWithoutAnonymousNumbers(const std::string& dump) {
  static const std::regex kAnonymous("\"(\\*[A-Za-z])[0-9]+\"");
  static const std::regex kPaperSpace("\"(\\*PAPER_SPACE)[0-9]+\"");
  static const std::regex kAnyCasePaperSpace("\"(\\*PAPER_SPACE)[0-9]+\"", std::regex::icase);
  std::vector<std::string> lines = kwriteLines(dump);
  bool paperRecord = false;
  for (std::string& line : lines) {
    line = std::regex_replace(line, kAnonymous, "\"$1\"");
    const bool blockHead = line.rfind("BLOCK", 0) == 0;
    const bool blockName = blockHead || line.rfind(" 2 ", 0) == 0;
    const std::string unnumbered =
        blockName ? std::regex_replace(line, blockHead ? kAnyCasePaperSpace : kPaperSpace, "\"$1\"") : line;
    if (line.rfind("BLOCK_RECORD ", 0) == 0) paperRecord = unnumbered != line;
    line = unnumbered;
    if (paperRecord && line == " 70 65") line = " 70 64";
  }
  // Sections: BLOCK_RECORD records and BLOCKS groups (a BLOCK line and its entities), in turn.
  std::vector<KwriteRecord> records, blocks;
  std::vector<std::string> before, between, after;
  std::vector<std::string>* out = &before;
  std::string section;
  for (const std::string& line : lines) {
    if (line.rfind("SECTION ", 0) == 0) section = line.substr(8);
    const bool head = line[0] != ' ';
    if (section == "TABLE BLOCK_RECORD" && line.rfind("BLOCK_RECORD ", 0) == 0) {
      records.push_back({line});
      out = &between;
    } else if (section == "BLOCKS" && line.rfind("BLOCK ", 0) == 0) {
      blocks.push_back({line});
      out = &after;
    } else if (!head && section == "TABLE BLOCK_RECORD" && !records.empty() && out == &between && between.empty()) {
      records.back().push_back(line);
    } else if (section == "BLOCKS" && line != "ENDSEC" && !blocks.empty() && out == &after && after.empty()) {
      blocks.back().push_back(line);
    } else {
      out->push_back(line);
    }
  }
  if (records.size() != blocks.size()) return dump;
  const auto keyOf = [](const KwriteRecord& record) {
    std::string handle;
    for (const std::string& line : record)
      if (line.rfind(" 5 ", 0) == 0) handle = std::string(16 - std::min<std::size_t>(16, line.size() - 3), '0') + line.substr(3);
    std::string name = record.front();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return name + '\0' + handle;
  };
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keyOf(records[a]) < keyOf(records[b]); });
  std::string text;
  for (const std::string& line : before) text += line + "\n";
  for (std::size_t i : order)
    for (const std::string& line : records[i]) text += line + "\n";
  for (const std::string& line : between) text += line + "\n";
  for (std::size_t i : order)
    for (const std::string& line : blocks[i]) text += line + "\n";
  for (const std::string& line : after) text += line + "\n";
  return text;
}

// The records of a dump: each a head line and the lines under it.
std::vector<KwriteRecord> kwriteRecords(const std::string& dump) {
  std::vector<KwriteRecord> records;
  for (const std::string& line : kwriteLines(dump))
    if (line.empty() || line[0] != ' ' || records.empty())
      records.push_back({line});
    else
      records.back().push_back(line);
  return records;
}

// The dump without the long-name groups ("EXTNAMES" and its pairs) and the layers' plot style
// names ("PLOTSTYLENAMESTR" and its text) of round-trip xrecords, the xrecords left holding
// nothing, their extension dictionary entries and the extension dictionaries left without
// entries (their owners' 360 then 0). The kit shortens names by its own rule: the spaces' block
// records keep no pair (the writer spells their names), and dictionary entries and application
// names the newer program left long in the file are shortened, so the pairs and the records
// holding them differ; the names themselves are compared where they are used. A drawing of
// colour-dependent plot styles gives every layer the name of its colour, which the kit keeps
// for each layer, the newer program for some.
std::string kwriteWithoutNameRecords(const std::string& dump) {
  std::vector<KwriteRecord> records = kwriteRecords(dump);
  const auto handleOf = [](const std::string& head) { return head.substr(head.rfind(' ') + 1); };
  std::set<std::string> dropped;
  for (KwriteRecord& record : records) {
    if (record.front().rfind("OBJECT XRECORD ", 0) != 0) continue;
    const auto names = std::find(record.begin(), record.end(), " 102 \"EXTNAMES\"");
    auto end = names;
    if (names != record.end())
      for (++end; end != record.end() && (end->rfind(" 1 ", 0) == 0 || end->rfind(" 2 ", 0) == 0);) ++end;
    record.erase(names, end);
    const auto plotStyle = std::find(record.begin(), record.end(), " 102 \"PLOTSTYLENAMESTR\"");
    if (plotStyle != record.end()) record.erase(plotStyle, plotStyle + (plotStyle + 1 != record.end() ? 2 : 1));
    if (std::all_of(record.begin() + 1, record.end(), [](const std::string& line) {
          return line.rfind(" 330 ", 0) == 0 || line.rfind(" 360 0", 0) == 0 || line.rfind(" 280 ", 0) == 0;
        }))
      dropped.insert(handleOf(record.front()));
  }
  for (KwriteRecord& record : records) {
    if (record.front().rfind("OBJECT DICTIONARY ", 0) != 0) continue;
    for (std::size_t at = 1; at + 1 < record.size(); ++at)
      if (record[at] == " 3 \"ACAD_XREC_ROUNDTRIP\"" && dropped.count(record[at + 1].substr(5)) != 0)
        record.erase(record.begin() + std::ptrdiff_t(at), record.begin() + std::ptrdiff_t(at) + 2);
    if (std::none_of(record.begin(), record.end(), [](const std::string& line) { return line.rfind(" 3 ", 0) == 0; }))
      dropped.insert(handleOf(record.front()));
  }
  std::string text;
  for (const KwriteRecord& record : records) {
    if (record.front().rfind("OBJECT ", 0) == 0 && dropped.count(handleOf(record.front())) != 0) continue;
    for (const std::string& line : record)
      text += (line.rfind(" 360 ", 0) == 0 && dropped.count(line.substr(5)) != 0 ? " 360 0" : line) + "\n";
  }
  return text;
}

// The value of the first line of record starting with start (empty when none).
std::string kwriteValueIn(const KwriteRecord& record, const std::string& start) {
  for (std::size_t at = 1; at < record.size(); ++at)
    if (record[at].rfind(start, 0) == 0) return record[at].substr(start.size());
  return std::string();
}

// A dump without its gradient round-trip xrecords (102 "Gradient1"), the multileaders'
// round-trip xrecords, and the extension dictionaries holding them alone, and those records
// apart, each as its owner's handle and the xrecord's items, sorted. The load takes the
// xrecords out and the save makes them anew, under new handles.
std::pair<std::string, std::vector<std::string>> kwriteTakeGradientRecords(const std::string& dump) {
  const std::vector<KwriteRecord> records = kwriteRecords(dump);
  std::map<std::string, const KwriteRecord*> byHandle;
  for (const KwriteRecord& record : records) {
    const std::size_t space = record[0].rfind(' ');
    if (space != std::string::npos) byHandle[record[0].substr(space + 1)] = &record;
  }
  const auto ownerOf = [&](const KwriteRecord& record) -> const KwriteRecord* {
    const auto found = byHandle.find(kwriteValueIn(record, " 330 "));
    return found == byHandle.end() ? nullptr : found->second;
  };
  // Where a taken record's items start (at its gradient group, or after its flag); npos for a
  // record that is not taken.
  constexpr std::size_t kNotTaken = std::string::npos;
  const auto itemsOf = [&](const KwriteRecord& record) -> std::size_t {
    if (record[0].rfind("OBJECT XRECORD ", 0) != 0) return kNotTaken;
    const auto gradient = std::find(record.begin(), record.end(), " 102 \"Gradient1\"");
    if (gradient != record.end()) return std::size_t(gradient - record.begin());
    const KwriteRecord* dictionary = ownerOf(record);
    const KwriteRecord* entity = dictionary != nullptr ? ownerOf(*dictionary) : nullptr;
    const bool alone = dictionary != nullptr &&
                       std::count_if(dictionary->begin(), dictionary->end(),
                                     [](const std::string& line) { return line.rfind(" 3 ", 0) == 0; }) == 1 &&
                       kwriteValueIn(*dictionary, " 3 ") == "\"ACAD_XREC_ROUNDTRIP\"";
    if (entity == nullptr || !alone || (*entity)[0].rfind("ENTITY MULTILEADER ", 0) != 0) return kNotTaken;
    const auto flag = std::find_if(record.begin(), record.end(),
                                   [](const std::string& line) { return line.rfind(" 280 ", 0) == 0; });
    return flag == record.end() ? record.size() : std::size_t(flag - record.begin()) + 1;
  };
  std::vector<std::string> taken, dictionaries;
  for (const KwriteRecord& record : records) {
    const std::size_t items = itemsOf(record);
    if (items == kNotTaken) continue;
    const std::string dictionary = kwriteValueIn(record, " 330 ");
    dictionaries.push_back("OBJECT DICTIONARY " + dictionary);
    std::string owner;
    for (const KwriteRecord& holder : records)
      if (holder[0] == dictionaries.back()) owner = kwriteValueIn(holder, " 330 ");
    std::string text = owner;
    for (std::size_t line = items; line < record.size(); ++line) text += "\n" + record[line];
    taken.push_back(text);
  }
  std::string kept;
  for (const KwriteRecord& record : records) {
    const bool roundTrip = std::find(dictionaries.begin(), dictionaries.end(), record[0]) != dictionaries.end() ||
                           itemsOf(record) != kNotTaken;
    if (!roundTrip)
      for (const std::string& line : record) kept += line + "\n";
  }
  std::sort(taken.begin(), taken.end());
  return {kept, taken};
}

// A dump without the header round-trip dictionary and its xrecords, and those entries apart
// (name to items, owner and flag lines left out): the load takes the entries out and the save
// makes them anew, under new handles. The named dictionary's reference to it names no handle.
std::pair<std::string, std::map<std::string, std::string>> kwriteTakeHeaderRoundTrip(const std::string& dump) {
  const std::vector<KwriteRecord> records = kwriteRecords(dump);
  std::string handle;
  for (const KwriteRecord& record : records)
    for (std::size_t at = 1; at + 1 < record.size(); ++at)
      if (record[at] == " 3 \"ACDBHEADERROUNDTRIPXREC\"") handle = record[at + 1].substr(5);
  std::map<std::string, std::string> xrecords, entries;
  for (const KwriteRecord& record : records)
    if (!handle.empty() && record[0] == "OBJECT DICTIONARY " + handle)
      for (std::size_t at = 1; at + 1 < record.size(); ++at)
        if (record[at].rfind(" 3 ", 0) == 0) xrecords["OBJECT XRECORD " + record[at + 1].substr(5)] = record[at].substr(3);
  std::string kept;
  for (const KwriteRecord& record : records) {
    if (record[0] == "OBJECT DICTIONARY " + handle) continue;
    if (const auto named = xrecords.find(record[0]); named != xrecords.end()) {
      std::string& items = entries[named->second];
      for (std::size_t at = 1; at < record.size(); ++at)
        if (record[at].rfind(" 330 ", 0) != 0 && record[at].rfind(" 360 ", 0) != 0 && record[at].rfind(" 280 ", 0) != 0)
          items += record[at] + "\n";
      continue;
    }
    for (const std::string& line : record)
      kept += (!handle.empty() && line == " 350 " + handle ? std::string(" 350 (round trip)") : line) + "\n";
  }
  return {kept, entries};
}

// The pairs of a "DSTYLE" list (code and value lines), between its braces.
std::vector<std::string> kwriteDimStylePairs(const std::string& items) {
  const std::vector<std::string> lines = kwriteLines(items);
  std::vector<std::string> pairs;
  for (std::size_t at = 0; at + 1 < lines.size(); ++at)
    if (lines[at].rfind(" 1070 ", 0) == 0) pairs.push_back(lines[at] + "\n" + lines[at + 1]), ++at;
  return pairs;
}

// The differences of a copy's header round-trip entries from the original's, but for those
// the writers of the original files make otherwise than the kit:
// - the plot style ("CEPSNID"), which the kit does not keep there, and the colour and material
//   dictionaries ("COLORDICT", "MATERIALDICT"), which the kit records only for drawings first
//   read from a newer version; the R13 drawing's came from a newer program;
// - in the "DSTYLE" list, DIMCLRD, DIMCLRE and DIMTXSTY (176, 177, 340), which the kit lists as
//   every variable off its default while the older program left out what the header holds, and
//   the comma as separator (278 = 44), which the older program listed in a metric drawing where
//   it is the default.
std::string kwriteRoundTripDifferences(const std::map<std::string, std::string>& copy,
                                       const std::map<std::string, std::string>& original) {
  static const std::vector<std::string> kOnlyInOriginal = {"\"CEPSNID\"", "\"COLORDICT\"", "\"MATERIALDICT\""};
  static const std::vector<std::string> kOnlyInCopyPairs = {" 1070 176", " 1070 177", " 1070 340"};
  static const std::vector<std::string> kOnlyInOriginalPairs = {" 1070 278\n 70 44"};
  std::string differences;
  std::map<std::string, std::string> all = original;
  all.insert(copy.begin(), copy.end());
  for (const auto& [name, items] : all) {
    const auto inCopy = copy.find(name), inOriginal = original.find(name);
    if (inCopy != copy.end() && inOriginal != original.end() && inCopy->second == inOriginal->second) continue;
    if (inCopy == copy.end() && std::find(kOnlyInOriginal.begin(), kOnlyInOriginal.end(), name) != kOnlyInOriginal.end())
      continue;
    if (name != "\"DIMSTYLEDATA\"" || inCopy == copy.end() || inOriginal == original.end()) {
      differences += name + (inCopy == copy.end() ? " not in the copy\n" : " differs or is new\n");
      continue;
    }
    const std::vector<std::string> copyPairs = kwriteDimStylePairs(inCopy->second);
    const std::vector<std::string> originalPairs = kwriteDimStylePairs(inOriginal->second);
    for (const std::string& pair : copyPairs)
      if (std::find(originalPairs.begin(), originalPairs.end(), pair) == originalPairs.end() &&
          std::find(kOnlyInCopyPairs.begin(), kOnlyInCopyPairs.end(), pair.substr(0, pair.find('\n'))) ==
              kOnlyInCopyPairs.end())
        differences += "DSTYLE pair new in the copy: " + pair + "\n";
    for (const std::string& pair : originalPairs)
      if (std::find(copyPairs.begin(), copyPairs.end(), pair) == copyPairs.end() &&
          std::find(kOnlyInOriginalPairs.begin(), kOnlyInOriginalPairs.end(), pair) == kOnlyInOriginalPairs.end())
        differences += "DSTYLE pair not in the copy: " + pair + "\n";
  }
  return differences;
}

}  // namespace

class KwriteCorpusTest : public KwriteTest {
 protected:
  // Reads the corpus drawing name, writes it as version, expects the toolkit's check of the
  // copy to pass and answers the toolkit's dumps of the copy and of the original (empty when
  // the drawing does not read).
  // The copy's file name starts with prefix (tests running at once write copies of their own).
  // With keepFileClasses clear, the classes of the drawing the kit does not register read as
  // proxies, as they do outside tests.
  std::pair<std::string, std::string> kwriteLoopDumps(const char* name, int version = 23,
                                                      const std::string& prefix = "kwrite_copy_",
                                                      bool keepFileClasses = true) {
    std::vector<std::uint8_t> original = loaderCorpusBytes(name);
    const std::vector<QvString> kept = keepFileClasses ? kwriteKeepFileClasses(original) : std::vector<QvString>();
    std::pair<std::string, std::string> dumps;
    try {
      QvDbDatabasePtr database = loaderRead(original, false);
      const std::vector<std::uint8_t> copy = kwriteBytes(*database, version);
      std::string out;
      const std::string copyName = prefix + name;
      EXPECT_EQ(kwriteToolkitCheck(copy, copyName, &out), 0) << out;
      dumps = {kwriteDump(testScratchPath(copyName)),
               kwriteDump(std::string(testDrawingsDir()) + "/dwg/" + name)};
    } catch (const QvError& error) {
      ADD_FAILURE() << qvPathToUtf8(error.description());
    }
    kwriteForgetFileClasses(kept);
    return dumps;
  }
};

TEST_F(KwriteCorpusTest, R2000DrawingsReadAndWriteAsR2000ThroughTheRawKeeper) {
  keeperClasses_ = kwriteInstallRawKeeper(true);
  for (const char* name : {"r2000-ellipse.dwg", "r2000-entities-2d.dwg", "r2000-entities-3d.dwg",
                           "r2000-leader.dwg", "r2000-multiline.dwg", "r2000-polyline.dwg",
                           "r2000-sample.dwg", "r2000-spline.dwg", "r2000-text.dwg"}) {
    SCOPED_TRACE(name);
    const auto [copy, original] = kwriteLoopDumps(name);
    EXPECT_EQ(kwriteUnexpectedDifferences(copy, original), "");
  }
}

namespace {

// The dump without the round-trip "SHADEPLOT" sections that hold the default (70 0): the
// originals carry one for every viewport, an R2000 save writes it only when the mode is set.
std::string kwriteWithoutDefaultShadePlot(const std::string& original) {
  const std::vector<std::string> lines = kwriteLines(original);
  std::string text;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (lines[at] == " 102 \"SHADEPLOT\"" && at + 1 < lines.size() && lines[at + 1] == " 70 0") {
      ++at;
      continue;
    }
    text += lines[at] + "\n";
  }
  return text;
}

}  // namespace

// The same drawings through the built classes: with the keeper on the classes not built only,
// and with no keeper at all (objects of classes the kit does not build then open as proxies and
// go back from their proxy data, as in the program). The copy's dump is the original's but for
// what the load takes out and the save makes again (the gradient xrecords under new handles, so
// the handle seed moves; empty dictionaries; MText line spacing data), the
// anonymous and further paper-space block numbers (taken out of both dumps, which also takes
// the group names' numbers out), the viewports' default shade-plot sections and the
// true-colour round trip's flags and book name, and what the annotative steps change (an
// annotative entity of one scale saved on the layer of its scale, compared through the layer it
// came from; kwriteThroughScaleLayers).
TEST_F(KwriteCorpusTest, R2000DrawingsReadAndWriteAsR2000ThroughTheBuiltClasses) {
  std::vector<KwriteAllowedDifference> allowed = kwriteEveryResave;
  allowed.push_back(kwriteValueOf("$HANDSEED 5 "));
  allowed.push_back(kwriteRoundTripColorFlags());
  allowed.push_back(kwriteColorBookName());
  allowed.push_back(kwriteEscapeAsByte());
  allowed.push_back(kwriteNumberedPaperSpace());
  for (const bool keeper : {true, false}) {
    SCOPED_TRACE(keeper ? "keeper on the classes not built" : "no keeper");
    if (keeper) keeperClasses_ = kwriteInstallRawKeeper();
    for (const char* name : {"r2000-ellipse.dwg", "r2000-entities-2d.dwg", "r2000-entities-3d.dwg",
                             "r2000-leader.dwg", "r2000-multiline.dwg", "r2000-polyline.dwg",
                             "r2000-sample.dwg", "r2000-spline.dwg", "r2000-text.dwg"}) {
      SCOPED_TRACE(name);
      const auto [written, original] = kwriteThroughScaleLayers(
          kwriteLoopDumps(name, 23, keeper ? "kwrite_whole_copy_" : "kwrite_proxy_copy_", keeper));
      const auto [copy, copyGradients] =
          kwriteTakeGradientRecords(kwriteWithoutLayoutSelfReferences(
              kwriteWithoutAnonymousNumbers(kwriteWithoutDefaultShadePlot(written))));
      const auto [kept, gradients] = kwriteTakeGradientRecords(
          kwriteWithoutLayoutSelfReferences(kwriteWithoutAnonymousNumbers(
              kwriteWithoutDefaultShadePlot(original))));
      EXPECT_EQ(copyGradients, gradients);
      EXPECT_EQ(kwriteUnexpectedDifferences(copy, kwriteWithoutLeftOut(kept, copy, 23), allowed), "");
    }
    kwriteRemoveRawKeeper(keeperClasses_);
    keeperClasses_.clear();
  }
}

namespace {

// The lines of a dump's section name, its head and end included (empty when it has none).
std::string kwriteSection(const std::string& dump, const std::string& name) {
  const std::size_t at = dump.find("SECTION " + name + "\n");
  if (at == std::string::npos) return std::string();
  return dump.substr(at, dump.find("ENDSEC\n", at) + 7 - at);
}

}  // namespace

// The kit's own classes file what they have built (block records, their markers, lines,
// xrecords, dictionaries, draw-order tables and id buffers); the keeper stands in for the
// other classes only. Written as R2000, the toolkit finds every block, entity list (in order)
// and line of the original in the copy (an entity saved on the layer of its scale on the layer
// it came from, kwriteThroughScaleLayers).
TEST_F(KwriteCorpusTest, R2000DrawingsKeepTheirBlocksAndLinesThroughTheBuiltClasses) {
  // The further paper spaces' blocks carry the kit's numbers (kwriteWithoutAnonymousNumbers
  // takes them out with the other anonymous numbers); the true-colour round trip
  // carries the kit's flags (kwriteRoundTripColorFlags), and a colour-book colour keeps its
  // colour word without the book's name (named colour objects are not built).
  std::vector<KwriteAllowedDifference> allowed = kwriteEveryResave;
  allowed.push_back(kwriteRoundTripColorFlags());
  allowed.push_back(kwriteColorBookName());
  allowed.push_back(kwriteEscapeAsByte());
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const char* name : {"r2000-ellipse.dwg", "r2000-entities-2d.dwg", "r2000-entities-3d.dwg",
                           "r2000-leader.dwg", "r2000-multiline.dwg", "r2000-polyline.dwg", "r2000-sample.dwg",
                           "r2000-spline.dwg", "r2000-text.dwg"}) {
    SCOPED_TRACE(name);
    const auto [copy, original] = kwriteThroughScaleLayers(kwriteLoopDumps(name, 23, "kwrite_built_copy_"));
    const std::string blocks = kwriteSection(original, "BLOCKS");
    EXPECT_NE(blocks.find("ENTITY "), std::string::npos);
    // Anonymous block names carry the kit's numbers (kwriteWithoutAnonymousNumbers).
    EXPECT_EQ(kwriteUnexpectedDifferences(kwriteSection(kwriteWithoutAnonymousNumbers(copy), "BLOCKS"), blocks, allowed),
              "");
  }
}

namespace {

// The simple entities the kit builds.
const std::vector<std::string> kwriteSimpleKinds = {"CIRCLE", "ARC", "ELLIPSE", "POINT",      "3DFACE", "SOLID",
                                                    "TRACE",  "RAY", "XLINE",   "LWPOLYLINE", "SEQEND", "SPLINE"};

// Whether a dump's line is the "ENTITY <type> <handle>" line of an entity of the kinds given.
bool kwriteIsEntityOf(const std::string& line, const std::vector<std::string>& kinds) {
  return std::any_of(kinds.begin(), kinds.end(),
                     [&](const std::string& kind) { return line.rfind("ENTITY " + kind + " ", 0) == 0; });
}

// The records of the entities of the kinds given, in dump order: each "ENTITY <type> <handle>"
// line with the lines under it.
std::string kwriteEntitiesOf(const std::string& dump, const std::vector<std::string>& kinds = kwriteSimpleKinds) {
  std::string out;
  bool keep = false;
  for (const std::string& line : kwriteLines(dump)) {
    if (line[0] != ' ') keep = kwriteIsEntityOf(line, kinds);
    if (keep) out += line + "\n";
  }
  return out;
}

}  // namespace

// Circles, arcs, ellipses, points, faces, solids, traces, rays, construction lines,
// lightweight polylines, sequence ends and splines are read and written by their own classes
// (the keeper stands in for the classes not built): written as R2000, the toolkit finds each
// of them in the copy as in the original, centres in the plane of their normal, angles,
// corners, widths and bulges, knots, weights, control and fit points alike.
TEST_F(KwriteCorpusTest, R2000DrawingsKeepTheirSimpleEntitiesThroughTheirClasses) {
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const char* name : {"r2000-polyline.dwg", "r2000-ellipse.dwg", "r2000-entities-2d.dwg", "r2000-entities-3d.dwg",
                           "r2000-spline.dwg"}) {
    SCOPED_TRACE(name);
    const auto [copy, original] = kwriteLoopDumps(name, 23, "kwrite_simple_copy_");
    const std::string entities = kwriteEntitiesOf(original);
    EXPECT_NE(entities, "") << "the drawing holds simple entities";
    EXPECT_EQ(kwriteEntitiesOf(copy), entities);
  }
}

// Heavy polylines, polyface meshes, their vertices and face records and the sequence ends
// closing them are read and written by their own classes: re-saved as R2000 (the R14 drawing
// too, its R14 records in R2000 form), the toolkit finds each polyline with its flags, counts
// and vertices (positions, flags, widths, bulges, face indices) and its sequence end as in the
// original.
TEST_F(KwriteCorpusTest, HeavyPolylinesKeepTheirVerticesAndSequenceEndsThroughTheirClasses) {
  keeperClasses_ = kwriteInstallRawKeeper();
  const std::vector<std::string> kinds = {"POLYLINE", "VERTEX", "SEQEND"};
  for (const char* name : {"r2000-sample.dwg", "r14-example.dwg"}) {
    SCOPED_TRACE(name);
    const auto [copy, original] = kwriteLoopDumps(name, 23, "kwrite_heavy_copy_");
    const std::string entities = kwriteEntitiesOf(kwriteThroughRestoredNames(original), kinds);
    EXPECT_NE(entities.find("ENTITY VERTEX "), std::string::npos) << "the drawing holds heavy polylines";
    EXPECT_EQ(kwriteEntitiesOf(copy, kinds), entities);
  }
}

// Texts, multi-line texts and shapes are read and written by their own classes: written as
// R2000, the toolkit finds each of them in the copy as in the original (contents bytes, heights,
// alignment, rotation, style, the column and background data an R2000 file keeps in "ACAD"
// data, and the line spacing data newer programs write there too), but for an escape the
// drawing's code page holds as a byte (kwriteEscapeAsByte), the true-colour
// round trip's flags and book name (kwriteRoundTripColorFlags, kwriteColorBookName) and the
// annotative flag of a text the read gives the scale of its layer (kwriteThroughScaleLayers).
TEST_F(KwriteCorpusTest, R2000DrawingsKeepTheirTextsThroughTheirClasses) {
  const std::vector<std::string> kinds = {"TEXT", "MTEXT", "SHAPE"};
  const std::vector<KwriteAllowedDifference> allowed = {kwriteEscapeAsByte(), kwriteRoundTripColorFlags(),
                                                        kwriteColorBookName()};
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const char* name : {"r2000-text.dwg", "r2000-sample.dwg", "r2000-leader.dwg"}) {
    SCOPED_TRACE(name);
    const auto [copy, original] = kwriteThroughScaleLayers(kwriteLoopDumps(name, 23, "kwrite_text_copy_"));
    const std::string texts = kwriteEntitiesOf(original, kinds);
    EXPECT_NE(texts.find("ENTITY MTEXT "), std::string::npos) << "the drawing holds multi-line texts";
    EXPECT_EQ(kwriteUnexpectedDifferences(kwriteEntitiesOf(kwriteWithoutAnonymousNumbers(copy), kinds), texts, allowed), "");
  }
  // The sample drawing's splines (its other entities differ by what the classes not built
  // leave out).
  const auto [copy, original] = kwriteLoopDumps("r2000-sample.dwg", 23, "kwrite_simple_copy_");
  const std::string splines = kwriteEntitiesOf(original, {"SPLINE"});
  EXPECT_NE(splines, "");
  EXPECT_EQ(kwriteEntitiesOf(copy, {"SPLINE"}), splines);
}

// R13 and R14 drawings written in their own version: entity records keep their graphics flag
// before the size field, which versions up to R14 put there; the classes built file their
// records in the version's form, and the entities of classes not built link into their block's
// list through the keeper. Besides the differences of every re-save:
// - ATTDIA and OSMODE, which R13/R14 files hold for the host program, are not kept (the copy
//   has the defaults);
// - anonymous block names carry the kit's numbers (kwriteWithoutAnonymousNumbers);
// - application and dictionary entry names that R13/R14 do not allow (lower case, long) are
//   shortened by the save; the originals come from a newer program that kept them;
// - the DIMBLK arrowhead block, which these versions name, resolves to its block record when
//   the load completes, but the R13/R14 header writer writes no names yet (the copy names none);
// - the true-colour round trip carries the kit's flags (kwriteRoundTripColorFlags), and a
//   colour-book colour no book's name (kwriteColorBookName);
// - a class the kit builds (the draw-order table) is written with its registered proxy flags,
//   the R13-format flag 32768 among them, where these files have 0;
// - the block records' links back to their layouts (kwriteWithoutLayoutSelfReferences), which
//   take new handles and so move the handle seed;
// - what kwriteWithoutLeftOut leaves out of the original;
// - the gradient round-trip xrecords of hatches, which the load takes out and the save makes
//   anew under new handles (compared apart, kwriteTakeGradientRecords);
// - the viewports' round-trip sections (kwriteWithoutViewportSections);
// - the header round-trip entries, which the load takes out and the save makes anew under new
//   handles (compared apart, kwriteTakeHeaderRoundTrip), differing as kwriteRoundTripDifferences
//   allows;
// - the long names the round-trip records give back where the kit's save keeps them (the plot
//   style dictionary's entries; kwriteRestoredLongName) and the plot style the toolkit then
//   finds by that name (kwriteNormalPlotStyleFound); the long-name groups, the layers' plot
//   style names and the records holding only them (kwriteWithoutNameRecords);
// - what the annotative steps change: the entities the save adds to the list of decomposed
//   objects, the scale the read gives a text on a layer of a scale (kwriteThroughScaleLayers).
TEST_F(KwriteCorpusTest, R13AndR14DrawingsReadAndWriteInTheirOwnVersion) {
  std::vector<KwriteAllowedDifference> allowed = kwriteEveryResave;
  for (const char* start : {"$ATTDIA 70 ", "$OSMODE 70 ", "$DIMBLK 1 ", "dimblkHandle ", "$HANDSEED 5 "})
    allowed.push_back(kwriteValueOf(start));
  for (const char* start : {"APPID ", " 1001 ", " 3 "}) allowed.push_back(kwriteShortenedName(start));
  allowed.push_back(kwriteRoundTripColorFlags());
  allowed.push_back(kwriteColorBookName());
  allowed.push_back(kwriteSpelling(" 90 32768", " 90 0"));
  allowed.push_back(kwriteValueOf("$HANDSEED 5 "));
  allowed.push_back(kwriteEscapeAsByte());
  allowed.push_back(kwriteRestoredLongName());
  allowed.push_back(kwriteNormalPlotStyleFound());
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const auto& [name, version] : {std::pair{"r13-example.dwg", 19}, std::pair{"r14-example.dwg", 21},
                                      std::pair{"r14-sample.dwg", 21}}) {
    SCOPED_TRACE(name);
    const auto [written, original] = kwriteThroughScaleLayers(kwriteLoopDumps(name, version));
    const auto [copyRecords, copyGradients] = kwriteTakeGradientRecords(kwriteWithoutNameRecords(kwriteWithoutViewportSections(
        kwriteWithoutLayoutSelfReferences(kwriteWithoutHatchStandIns(kwriteWithoutAnonymousNumbers(written))))));
    const auto [keptRecords, gradients] = kwriteTakeGradientRecords(kwriteWithoutNameRecords(
        kwriteWithoutViewportSections(kwriteWithoutLayoutSelfReferences(kwriteWithoutHatchStandIns(original)))));
    EXPECT_EQ(copyGradients, gradients);
    const auto [copy, copyEntries] = kwriteTakeHeaderRoundTrip(copyRecords);
    const auto [kept, entries] = kwriteTakeHeaderRoundTrip(keptRecords);
    EXPECT_NE(entries.find("\"LWETCUNION\""), entries.end()) << "the drawing holds header round-trip entries";
    EXPECT_EQ(kwriteRoundTripDifferences(copyEntries, entries), "");
    EXPECT_EQ(kwriteUnexpectedDifferences(copy, kwriteWithoutLeftOut(kept, copy, version),
                                          allowed),
              "");
  }
}

namespace {

// The blocks' "Edit" xrecords of a dump, sorted: each the record under the handle its entry
// names (its head line and groups), "missing" when the dump lacks it.
std::vector<std::string> kwriteBlockDataXrecords(const std::string& dump) {
  const std::vector<std::string> lines = kwriteLines(dump);
  std::vector<std::string> records;
  for (std::size_t at = 0; at + 1 < lines.size(); ++at) {
    // R13/R14 copies hold the entry's name in upper case.
    if ((lines[at] != " 3 \"Edit\"" && lines[at] != " 3 \"EDIT\"") || lines[at + 1].rfind(" 350 ", 0) != 0) continue;
    const std::string head = "OBJECT XRECORD " + lines[at + 1].substr(5);
    const auto found = std::find(lines.begin(), lines.end(), head);
    std::string record = found == lines.end() ? head + " missing" : head;
    if (found != lines.end())
      for (auto line = found + 1; line != lines.end() && !line->empty() && (*line)[0] == ' '; ++line) record += "\n" + *line;
    records.push_back(record);
  }
  std::sort(records.begin(), records.end());
  return records;
}

}  // namespace

// The blocks' "Edit" xrecords of 2007 block values keep their handles and items through a
// re-save in the drawing's own version and as R2000: the load takes the items back and leaves
// each xrecord emptied under its handle, the save fills it again; the toolkit finds every one
// of the original's in the copy, and no other. An R14 file holds no cloning flag (the toolkit
// shows 280 0), so an R2000 copy of one carries the kit's.
TEST_F(KwriteCorpusTest, BlockDataXrecordsKeepTheirHandlesThroughAResave) {
  struct Row {
    const char* name;
    int version;
    const char* cloningFlag;  // of the copy's records where it differs from the original's
  };
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const Row& row : {Row{"r14-sample.dwg", 23, " 280 1"}, Row{"r14-sample.dwg", 21, nullptr},
                         Row{"r2000-sample.dwg", 23, nullptr}}) {
    SCOPED_TRACE(std::string(row.name) + " as " + std::to_string(row.version));
    const auto [copy, original] = kwriteLoopDumps(row.name, row.version, "kwrite_block_data_copy_");
    std::vector<std::string> records = kwriteBlockDataXrecords(original);
    EXPECT_EQ(records.size(), 4u);
    if (row.cloningFlag != nullptr)
      for (std::string& record : records) record = std::regex_replace(record, std::regex(" 280 0"), row.cloningFlag);
    EXPECT_EQ(kwriteBlockDataXrecords(copy), records);
  }
}

// R13/R14 files name the arrowhead blocks; a complete load resolves the names to the block
// records ("BOXBLANK" is the block "_BOXBLANK"). A load on demand resolves no name, but takes
// the same record from the id the file's round-trip records keep for later versions.
TEST_F(KwriteCorpusTest, R14ArrowheadNamesResolveToTheirBlockRecordsWhenTheLoadCompletes) {
  keeperClasses_ = kwriteInstallRawKeeper();
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r14-sample.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(bytes);
  EXPECT_EQ(loaderRead(bytes, false)->valueDIMBLK().handle(), 0xC80u);
  EXPECT_EQ(loaderRead(bytes, true)->valueDIMBLK().handle(), 0xC80u);
  kwriteForgetFileClasses(kept);
}

namespace {

// The record of class name in a dump's classes section (empty when it has none).
std::string kwriteClassRecord(const std::string& dump, const std::string& name) {
  const std::string classes = kwriteSection(dump, "CLASSES");
  const std::size_t at = classes.find("CLASS \"" + name + "\"\n");
  if (at == std::string::npos) return std::string();
  std::size_t end = classes.find("\nCLASS ", at + 1);
  if (end == std::string::npos) end = classes.find("\nENDSEC", at + 1);
  return classes.substr(at, end - at);
}

// The dump with the entities of the kinds given reduced to their "ENTITY" lines: the entity
// lists keep them in place, their groups are left out.
std::string kwriteHeadsOnly(const std::string& dump, const std::vector<std::string>& kinds) {
  std::string kept;
  bool body = false;
  for (const std::string& line : kwriteLines(dump)) {
    if (line[0] != ' ') {
      body = kwriteIsEntityOf(line, kinds);
    } else if (body) {
      continue;
    }
    kept += line + "\n";
  }
  return kept;
}

}  // namespace

// Hatches read through the hatch class and written again: the toolkit finds every hatch of the
// original in the copy, field by field (loops of every edge kind and polyline loops, pattern
// lines, solid fills, associativity) and the class record (an R14 copy's with the registered
// flags, the R13-format flag 32768 among them), the R14 drawing written as R2000 too now that
// its block references and attributes travel through their classes.
TEST_F(KwriteCorpusTest, HatchesTravelThroughTheHatchClass) {
  std::vector<KwriteAllowedDifference> allowed = kwriteEveryResave;
  allowed.push_back(kwriteSpelling(" 90 32768", " 90 0"));
  keeperClasses_ = kwriteInstallRawKeeper();
  // The drawing, the version written, the original's hatches and those the toolkit finds in
  // the copy (the first ones, in order).
  const std::tuple<const char*, int, std::size_t, std::size_t> drawings[] = {{"r2000-sample.dwg", 23, 8, 8},
                                                                             {"r2000-entities-2d.dwg", 23, 0, 0},
                                                                             {"r14-sample.dwg", 21, 8, 8},
                                                                             {"r14-sample.dwg", 23, 8, 8}};
  for (const auto& [name, version, count, found] : drawings) {
    SCOPED_TRACE(std::string(name) + " as " + std::to_string(version));
    const auto [copy, read] = kwriteLoopDumps(name, version, "kwrite_hatch_copy_");
    // A copy in R14 holds the short names again.
    const std::string original = version > 21 ? kwriteThroughRestoredNames(read) : read;
    const std::vector<std::string> hatches = kwriteHatches(original);
    EXPECT_EQ(hatches.size(), count);
    EXPECT_EQ(kwriteHatches(copy), std::vector<std::string>(hatches.begin(), hatches.begin() + std::ptrdiff_t(found)));
    const std::string copyClass = kwriteClassRecord(copy, "HATCH");
    EXPECT_FALSE(copyClass.empty());
    EXPECT_EQ(kwriteUnexpectedDifferences(copyClass, kwriteClassRecord(original, "HATCH"), allowed), "");
  }
}

// R13 and R14 drawings re-saved as R2000 through the built classes (the keeper for the classes
// not built only): the toolkit's check passes, its read cutting no entity list short at a
// record it cannot read, and every block of the copy holds the original's entity list (first
// and last entity, each entity's neighbours) with every entity's groups, lines first among
// them. Besides what the R2000 loop allows: shortened application names (kwriteShortenedName),
// what kwriteWithoutLeftOut leaves out of the original, an escape the code page holds as a byte
// (kwriteEscapeAsByte), the lineweights restored from the round-trip items
// (kwriteWithoutLineWeightItems: 158, index 30, is by block) and the annotative flag of a text
// the read gives the scale of its layer (kwriteThroughScaleLayers). Paper-space viewports compare by
// their place in the lists only: the R13/R14 form keeps the view's centre and height in "MVIEW"
// data, which the load does not take into the record yet.
TEST_F(KwriteCorpusTest, R13AndR14DrawingsKeepTheirBlocksAndLinesAsR2000) {
  const std::vector<std::string> listedOnly = {"VIEWPORT"};
  std::vector<KwriteAllowedDifference> allowed = kwriteEveryResave;
  allowed.push_back(kwriteRoundTripColorFlags());
  allowed.push_back(kwriteColorBookName());
  allowed.push_back(kwriteShortenedName(" 1001 "));
  allowed.push_back(kwriteEscapeAsByte());
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const char* name : {"r13-example.dwg", "r14-example.dwg", "r14-sample.dwg"}) {
    SCOPED_TRACE(name);
    const auto [saved, read] = kwriteLoopDumps(name, 23, "kwrite_r2000_copy_");
    const auto [written, original] = kwriteThroughScaleLayers(saved, kwriteThroughRestoredNames(read));
    const std::string blocks = kwriteWithoutHatchStandIns(
        kwriteWithoutLineWeightItems(kwriteSection(original, "BLOCKS")));
    const std::string copy = kwriteHeadsOnly(
        kwriteWithoutHatchStandIns(kwriteSection(kwriteWithoutAnonymousNumbers(written), "BLOCKS")), listedOnly);
    const std::string kept = kwriteHeadsOnly(kwriteWithoutLeftOut(blocks, written, 23), listedOnly);
    EXPECT_NE(kept.find("ENTITY LINE "), std::string::npos);
    EXPECT_EQ(kwriteUnexpectedDifferences(copy, kept, allowed), "");
  }
}

namespace {

// The entity records of kept whose heading line copy holds too, and the number of the others.
std::pair<std::string, int> kwriteRecordsReached(const std::string& kept, const std::string& copy) {
  std::pair<std::string, int> reached{std::string(), 0};
  bool keep = false;
  for (const std::string& line : kwriteLines(kept)) {
    if (line[0] != ' ') {
      keep = copy.find(line + "\n") != std::string::npos;
      if (!keep) ++reached.second;
    }
    if (keep) reached.first += line + "\n";
  }
  return reached;
}

}  // namespace

// Block references, their attributes with the sequence ends closing them, and attribute
// definitions are read and written by their own classes: re-saved as R2000 (the R14 drawing
// too), the toolkit finds each of them in the copy as in the original (block, position, scales,
// rotation, flags, tags, the lock flag as "AcDbAttr" data), but for the anonymous block numbers,
// the lineweight round-trip items of the R14 drawing and the true-colour round trip's flags.
TEST_F(KwriteCorpusTest, BlockReferencesAndAttributesTravelThroughTheirClasses) {
  const std::vector<std::string> kinds = {"INSERT", "ATTRIB", "ATTDEF", "SEQEND"};
  const std::vector<KwriteAllowedDifference> allowed = {kwriteRoundTripColorFlags(), kwriteColorBookName()};
  keeperClasses_ = kwriteInstallRawKeeper();
  for (const char* name : {"r2000-sample.dwg", "r14-sample.dwg"}) {
    SCOPED_TRACE(name);
    const auto [written, read] = kwriteLoopDumps(name, 23, "kwrite_insert_copy_");
    const std::string original = kwriteThroughRestoredNames(read);
    const std::string copy = kwriteEntitiesOf(kwriteWithoutAnonymousNumbers(written), kinds);
    const auto [kept, missed] = kwriteRecordsReached(
        kwriteEntitiesOf(kwriteWithoutLineWeightItems(kwriteWithoutAnonymousNumbers(original)), kinds), copy);
    EXPECT_EQ(missed, 0);
    for (const char* kind : {"ENTITY INSERT ", "ENTITY ATTRIB ", "ENTITY ATTDEF ", " 1001 \"AcDbAttr\""})
      EXPECT_NE(kept.find(kind), std::string::npos) << kind;
    EXPECT_EQ(kwriteUnexpectedDifferences(copy, kept, allowed), "");
  }
}

namespace {

// The members (340) of each GROUP of a DXF file in the file's order, by the group's handle.
std::map<std::string, std::vector<std::string>> kwriteDxfGroupMembers(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    line.erase(0, line.find_first_not_of(' '));
    lines.push_back(line);
  }
  std::map<std::string, std::vector<std::string>> groups;
  std::vector<std::string>* members = nullptr;
  for (std::size_t at = 0; at + 1 < lines.size(); at += 2) {
    const std::string &code = lines[at], &value = lines[at + 1];
    if (code == "0") members = nullptr;
    if (code == "0" && value == "GROUP" && at + 3 < lines.size() && lines[at + 2] == "5")
      members = &groups[lines[at + 3]];
    if (code == "340" && members != nullptr) members->push_back(value);
  }
  return groups;
}

// The member handles of the group of handle text in database, in the group's order.
std::vector<std::string> kwriteGroupMembers(QvDbDatabase& database, const std::string& handle) {
  const QvDbObjectPtr group = database.idFromHandle(QvDbHandle(std::stoull(handle, nullptr, 16)))
                                  .safeOpenObject(kQvDbForRead);
  std::vector<std::string> members;
  for (QvDbObjectId id : QvDbGroupPtr::cast(group.get())->allEntityIds()) {
    char text[17];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(id.handle()));
    members.push_back(text);
  }
  return members;
}

}  // namespace

// A group keeps its members in the file's order, as the program that made the drawing listed
// them in its DXF save of the same drawing (hctdump prints them sorted): read from the DWG and
// read back from the kit's R2000 copy.
TEST_F(KwriteCorpusTest, GroupsKeepTheirMembersInTheFilesOrder) {
  const auto expected = kwriteDxfGroupMembers(std::string(testDrawingsDir()) + "/dxf/sample_AC1015_ascii.dxf");
  ASSERT_EQ(expected.size(), 2u);
  keeperClasses_ = kwriteInstallRawKeeper();
  std::vector<std::uint8_t> original = loaderCorpusBytes("r2000-sample.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(original);
  QvDbDatabasePtr read = loaderRead(original, false);
  std::vector<std::uint8_t> copy = kwriteBytes(*read, 23);
  QvDbDatabasePtr back = loaderRead(copy, false);
  for (const auto& [group, members] : expected) {
    SCOPED_TRACE(group);
    ASSERT_GT(members.size(), 1u);
    EXPECT_FALSE(std::is_sorted(members.begin(), members.end())) << "an order a sort would not give";
    EXPECT_EQ(kwriteGroupMembers(*read, group), members);
    EXPECT_EQ(kwriteGroupMembers(*back, group), members);
  }
  back.release();
  read.release();
  kwriteForgetFileClasses(kept);
}
