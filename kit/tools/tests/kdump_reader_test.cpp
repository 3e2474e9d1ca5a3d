// The kit's reader against the toolkit's: kitdump and hctdump of every R13-R2000 corpus DWG
// give the same HEADER (the variables hctdump keeps), HEADER-INTERNAL, CLASSES and TABLE
// sections VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID and DIMSTYLE, apart from the
// differences kKdumpAllowed lists, each with its reason. Anything else that differs fails the
// test, naming file and record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/module/tests/kwrite_dump_lines.h"
#include "kit/rx/tests/kit_temp_folder.h"
#include "kit/tools/tests/kdump_records.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"

namespace {

// A section's records by their first line ("LAYER \"0\"", a header line's variable name), each
// with its attribute lines.
using KdumpRecords = std::map<std::string, std::vector<std::string>>;
using KdumpSections = std::map<std::string, KdumpRecords>;

bool kdumpCompared(const std::string& section) {
  static const std::set<std::string> kSections = {
      "HEADER",      "HEADER-INTERNAL", "CLASSES", "TABLE VPORT", "TABLE LTYPE", "TABLE LAYER",
      "TABLE STYLE", "TABLE VIEW",  "TABLE UCS",   "TABLE APPID",   "TABLE DIMSTYLE"};
  return kSections.count(section) != 0;
}

KdumpSections kdumpParse(const std::string& text) {
  KdumpSections sections;
  std::istringstream in(text);
  std::string line, section, record;
  bool on = false;
  while (std::getline(in, line)) {
    if (line.rfind("SECTION ", 0) == 0) {
      section = line.substr(8);
      on = kdumpCompared(section);
      if (on) sections[section];
    } else if (line == "ENDSEC") {
      on = false;
    } else if (on && section.rfind("HEADER", 0) == 0) {
      const std::size_t space = line.find(' ');
      sections[section][line.substr(0, space)] = {line.substr(space)};
    } else if (on && line.rfind(" ", 0) == 0) {
      sections[section][record].push_back(line);
    } else if (on) {
      record = line;
      sections[section][record];
    }
  }
  return sections;
}

struct KdumpPair {
  KdumpSections kit, toolkit;
  bool oldFile = false;  // R13 or R14
};

// Applies change to every attribute line of both dumps (or of the toolkit's only).
template <class Change>
void kdumpEachLine(KdumpPair& pair, const std::string& sectionPrefix, bool kitToo, Change change) {
  for (KdumpSections* dump : {&pair.toolkit, &pair.kit}) {
    if (dump == &pair.kit && !kitToo) continue;
    for (auto& [section, records] : *dump)
      if (section.rfind(sectionPrefix, 0) == 0)
        for (auto& [head, lines] : records) {
          for (std::string& line : lines) change(head, line);
          lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
        }
  }
}

void kdumpDropVariables(KdumpPair& pair, std::initializer_list<const char*> names, bool kitToo) {
  for (const char* name : names) {
    pair.toolkit["HEADER"].erase(name);
    if (kitToo) pair.kit["HEADER"].erase(name);
  }
}

// The value of an attribute line " <code> <value>" when its code is code, else nullptr.
const char* kdumpValueOf(const std::string& line, const char* code) {
  const std::string prefix = std::string(" ") + code + " ";
  return line.rfind(prefix, 0) == 0 ? line.c_str() + prefix.size() : nullptr;
}

// The records of a section the kit cannot read yet (its "# N not read: ..." line): the toolkit's
// are left out, with the line.
void kdumpDropUnread(KdumpPair& pair, const char* section) {
  KdumpRecords& kit = pair.kit[section];
  for (auto it = kit.begin(); it != kit.end();) {
    if (it->first.rfind("# ", 0) != 0) {
      ++it;
      continue;
    }
    it = kit.erase(it);
    pair.toolkit[section].clear();
  }
}

struct KdumpAllowed {
  const char* reason;
  void (*apply)(KdumpPair& pair);
};

const KdumpAllowed kKdumpAllowed[] = {
    {"editor settings the file carries (snap, grid, object snap, dialogs...): the kit keeps none",
     [](KdumpPair& p) {
       kdumpDropVariables(p, {"$ATTDIA", "$ATTREQ", "$AXISMODE", "$AXISUNIT", "$BLIPMODE", "$COORDS",
                              "$DELOBJ", "$DRAGMODE", "$FASTZOOM", "$FLATLAND", "$GRIDMODE", "$GRIDUNIT",
                              "$HANDLING", "$OSMODE", "$PICKSTYLE", "$SNAPANG", "$SNAPBASE", "$SNAPISOPAIR",
                              "$SNAPMODE", "$SNAPSTYLE", "$SNAPUNIT"},
                          false);
     }},
    {"the view variables live in the kit's active viewport record, not in its header",
     [](KdumpPair& p) { kdumpDropVariables(p, {"$VIEWCTR", "$VIEWDIR", "$VIEWSIZE", "$VIEWTWIST"}, false); }},
    {"HEADER-INTERNAL: the kit keeps no R12 values",
     [](KdumpPair& p) {
       KdumpRecords& internal = p.toolkit["HEADER-INTERNAL"];
       for (auto it = internal.begin(); it != internal.end();)
         it = it->first.rfind("r12", 0) == 0 ? internal.erase(it) : std::next(it);
     }},
    {"HEADER-INTERNAL: R13-R14 arrowhead blocks are named; the kit resolves the names to block "
     "records when a load completes, and kitdump reads on demand",
     [](KdumpPair& p) {
       if (!p.oldFile) return;
       for (const char* name : {"dimblkHandle", "dimblk1Handle", "dimblk2Handle", "dimldrblkHandle"}) {
         p.toolkit["HEADER-INTERNAL"].erase(name);
         p.kit["HEADER-INTERNAL"].erase(name);
       }
     }},
    {"$TDUUPDATE: the toolkit keeps no universal update date and prints 0 0",
     [](KdumpPair& p) { kdumpDropVariables(p, {"$TDUUPDATE"}, true); }},
    {"R13-R14: variables the file does not hold print each reader's default; hctdump prints the "
     "version it converts to",
     [](KdumpPair& p) {
       if (p.oldFile)
         kdumpDropVariables(p, {"$ACADVER", "$DIMDSEP", "$INSUNITS", "$FINGERPRINTGUID", "$VERSIONGUID"}, true);
     }},
    {"R14: the values an R14 file keeps for later versions in its round-trip records are the "
     "kit's from the open on; hctdump prints the file's own",
     [](KdumpPair& p) {
       if (p.oldFile) kdumpDropVariables(p, {"$DIMLWD", "$DIMLWE"}, true);
     }},
    {"arrowhead blocks: hctdump has names from R13-R14 files only (else \"\"), the kit ids of block "
     "records (not built: it prints their handles; R13-R14 names wait for them to resolve)",
     [](KdumpPair& p) { kdumpDropVariables(p, {"$DIMBLK", "$DIMBLK1", "$DIMBLK2", "$DIMLDRBLK"}, true); }},
    {"R13-R14: the files spell BYLAYER and BYBLOCK in capitals, the toolkit renames them",
     [](KdumpPair& p) {
       if (!p.oldFile) return;
       for (auto* dump : {&p.toolkit, &p.kit}) {
         KdumpRecords& ltypes = (*dump)["TABLE LTYPE"];
         ltypes.erase("LTYPE \"BYLAYER\"");
         ltypes.erase("LTYPE \"BYBLOCK\"");
         ltypes.erase("LTYPE \"ByLayer\"");
         ltypes.erase("LTYPE \"ByBlock\"");
         auto& celtype = (*dump)["HEADER"]["$CELTYPE"];
         for (std::string& line : celtype)
           for (const char* name : {"ByLayer", "ByBlock"})
             if (line == std::string(" 6 \"") + name + "\"") {
               std::string upper = line;
               std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
               line = upper;
             }
       }
     }},
    {"table records: the kit's DXF filing leaves out the DWG flag 64 that hctdump prints in 70",
     [](KdumpPair& p) {
       kdumpEachLine(p, "TABLE ", false, [](const std::string&, std::string& line) {
         if (const char* value = kdumpValueOf(line, "70")) line = " 70 " + std::to_string(std::atoi(value) & ~64);
       });
     }},
    {"CLASSES 280: the kit says whether it knows the class (what its writer files), hctdump the "
     "file's flag",
     [](KdumpPair& p) {
       kdumpEachLine(p, "CLASSES", true, [](const std::string&, std::string& line) {
         if (kdumpValueOf(line, "280") != nullptr) line.clear();
       });
     }},
    {"CLASSES: hctdump completes the list with its default R2000 classes; the kit lists the file's",
     [](KdumpPair& p) {
       static const std::set<std::string> kDefaults = {
           "ARCALIGNEDTEXT", "DICTIONARYVAR",   "HATCH",        "IDBUFFER",   "IMAGE",
           "IMAGEDEF",       "IMAGEDEF_REACTOR", "LAYER_INDEX", "LWPOLYLINE", "OBJECT_PTR",
           "OLE2FRAME",      "PLOTSETTINGS",    "RASTERVARIABLES", "RTEXT",  "SORTENTSTABLE",
           "SPATIAL_FILTER", "SPATIAL_INDEX",   "VBA_PROJECT",  "WIPEOUT",    "WIPEOUTVARIABLES",
           "XRECORD"};
       KdumpRecords& toolkit = p.toolkit["CLASSES"];
       for (auto it = toolkit.begin(); it != toolkit.end();) {
         const std::string name = it->first.substr(7, it->first.size() - 8);  // CLASS "NAME"
         const bool added = p.kit["CLASSES"].count(it->first) == 0 && kDefaults.count(name) != 0;
         it = added ? toolkit.erase(it) : std::next(it);
       }
     }},
    {"CLASSES: a class both readers build in prints each one's application name and proxy flags; "
     "R13-R14 records get the R13-format flag 32768 cleared by hctdump",
     [](KdumpPair& p) {
       static const std::set<std::string> kBuiltIn = {"CLASS \"HATCH\"", "CLASS \"LWPOLYLINE\"",
                                                      "CLASS \"XRECORD\"", "CLASS \"ACDBPLACEHOLDER\"",
                                                      "CLASS \"LAYOUT\"", "CLASS \"SORTENTSTABLE\"",
                                                      "CLASS \"IDBUFFER\"", "CLASS \"ACDBDICTIONARYWDFLT\"",
                                                      "CLASS \"SPATIAL_INDEX\"", "CLASS \"IMAGEDEF\"", "CLASS \"IMAGEDEF_REACTOR\"",
                                                      "CLASS \"RASTERVARIABLES\"", "CLASS \"WIPEOUTVARIABLES\""};
       const bool old = p.oldFile;
       for (auto* dump : {&p.toolkit, &p.kit})
         for (auto& [head, lines] : (*dump)["CLASSES"])
           for (std::string& line : lines) {
             const bool ownRow = kdumpValueOf(line, "3") != nullptr || kdumpValueOf(line, "90") != nullptr;
             if (kBuiltIn.count(head) != 0 && ownRow) line = " <registration>";
             if (const char* value = kdumpValueOf(line, "90"); value != nullptr && old)
               line = " 90 " + std::to_string(std::atoi(value) & ~32768);
           }
     }},
    {"R13-R14 layers have no plot style; hctdump gives them the drawing's default one",
     [](KdumpPair& p) {
       if (!p.oldFile) return;
       kdumpEachLine(p, "TABLE LAYER", true, [](const std::string&, std::string& line) {
         if (kdumpValueOf(line, "390") != nullptr) line.clear();
       });
     }},
    {"R13-R14 layers: the kit takes the lineweight and the plotting a newer program kept in the "
     "layer's round-trip record back (370, 290); hctdump prints the file's fields",
     [](KdumpPair& p) {
       if (!p.oldFile) return;
       kdumpEachLine(p, "TABLE LAYER", true, [](const std::string&, std::string& line) {
         if (kdumpValueOf(line, "370") != nullptr || kdumpValueOf(line, "290") != nullptr) line.clear();
       });
     }},
    {"DEFPOINTS: the kit files the layer as never plotted (290 0)",
     [](KdumpPair& p) {
       kdumpEachLine(p, "TABLE LAYER", true, [](const std::string& head, std::string& line) {
         if (head == "LAYER \"DEFPOINTS\"" && kdumpValueOf(line, "290") != nullptr) line.clear();
       });
     }},
    {"records of classes not built are counted in a '# N not read' line of the kit's section",
     [](KdumpPair& p) {
       for (const char* section : {"TABLE VPORT", "TABLE VIEW"}) kdumpDropUnread(p, section);
     }},
    {"after a load the special layers an older save renamed have their '*' back, thawed, unlocked "
     "and without the description the save gave them",
     [](KdumpPair& p) {
       KdumpRecords& layers = p.toolkit["TABLE LAYER"];
       for (const std::string name : {"ADSK_SYSTEM_LIGHTS", "ADSK_CONSTRAINTS"}) {
         const auto found = layers.find("LAYER \"" + name + "\"");
         if (found == layers.end()) continue;
         std::vector<std::string> lines = std::move(found->second);
         layers.erase(found);
         for (std::string& line : lines) {
           if (const char* flags = kdumpValueOf(line, "70")) line = " 70 " + std::to_string(std::atoi(flags) & ~5);
           if (line == " 1000 \"Special layer for Autodesk lights, do not use\"") line = " 1000 \"\"";
         }
         layers["LAYER \"*" + name + "\""] = std::move(lines);
       }
     }},
    {"after a load the dimension styles hold the later variables that older files keep as "
     "application data, and that data is gone",
     [](KdumpPair& p) {
       static const std::set<std::string> kTaken = {
           "\"ACAD_DSTYLE_DIMTEXT_FILL\"", "\"ACAD_DSTYLE_DIMEXT_ENABLED\"",
           "\"ACAD_DSTYLE_DIMEXT_LENGTH\"", "\"ACAD_DSTYLE_DIMJOGGED_JOGANGLE_SYMBOL\"",
           "\"ACAD_DSTYLE_DIMARC_LENGTH_SYMBOL\"", "\"ACAD_DSTYLE_DIM_LINETYPE\"",
           "\"ACAD_DSTYLE_DIM_EXT1_LINETYPE\"", "\"ACAD_DSTYLE_DIM_EXT2_LINETYPE\""};
       for (auto& [head, lines] : p.toolkit["TABLE DIMSTYLE"]) {
         bool taken = false;
         std::vector<std::string> kept;
         for (const std::string& line : lines) {
           if (const char* app = kdumpValueOf(line, "1001")) taken = kTaken.count(app) != 0;
           if (!taken) kept.push_back(line);
         }
         lines = std::move(kept);
       }
     }},
};

// The differences left between the two dumps: one line per record or variable.
std::vector<std::string> kdumpDifferences(const KdumpPair& pair) {
  std::vector<std::string> out;
  for (const auto& [section, toolkit] : pair.toolkit) {
    const auto found = pair.kit.find(section);
    if (found == pair.kit.end()) {
      out.push_back(section + ": not in kitdump");
      continue;
    }
    const KdumpRecords& kit = found->second;
    for (const auto& [head, lines] : toolkit) {
      const auto record = kit.find(head);
      if (record == kit.end()) {
        out.push_back(section + ": " + head + " only in hctdump");
      } else if (record->second != lines) {
        std::string text = section + ": " + head + " differs:";
        for (const std::string& line : lines) text += " [hct" + line + "]";
        for (const std::string& line : record->second) text += " [kit" + line + "]";
        out.push_back(text);
      }
    }
    for (const auto& [head, lines] : kit)
      if (toolkit.count(head) == 0) out.push_back(section + ": " + head + " only in kitdump");
  }
  return out;
}

// The BLOCKS section of a dump with each block's LINE records only, in their order (lines are
// the entities the kit builds; the kit counts the others in a not-read line). Left out as
// known differences: the lineweight (370) and the "ACAD" extended data, where the kit keeps an
// "RTLwPs" round-trip item that hctdump reads as the lineweight; linetype names are compared
// without case (R13-R14 files spell CONTINUOUS in capitals, the toolkit renames it). The kit
// names anonymous blocks and further paper spaces with their numbers ("*D10",
// "*Paper_Space0") where hctdump does not, and lists the blocks in another order: the numbers
// are taken out and the blocks sorted (each keeps its lines in order).
// With strokesOf, the "*X" blocks of lines that its blocks do not hold are left out: the
// block an R13 file keeps for a hatch's strokes, which the kit reads as the hatch.
std::string kdumpBlockLines(const std::string& text, const std::string* strokesOf = nullptr) {
  static const std::regex kNumbered("^BLOCK \"(\\*[A-Za-z]|\\*Paper_Space)[0-9]+\"$", std::regex::icase);
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> blocks;
  bool on = false, keep = false;
  while (std::getline(in, line)) {
    if (line == "SECTION BLOCKS") on = true;
    if (!on) continue;
    if (line == "ENDSEC") break;
    if (line.rfind(" ", 0) != 0) keep = line.rfind("BLOCK ", 0) == 0 || line.rfind("ENTITY LINE ", 0) == 0;
    const int code = line.rfind(" ", 0) == 0 ? std::atoi(line.c_str()) : 0;
    const bool known = code == 370 || code >= 1000;
    if (!keep || known) continue;
    if (line.rfind(" 6 ", 0) == 0) std::transform(line.begin(), line.end(), line.begin(), ::toupper);
    if (line.rfind("BLOCK ", 0) == 0) blocks.push_back(std::regex_replace(line, kNumbered, "BLOCK \"$1\""));
    if (blocks.empty()) blocks.emplace_back();
    blocks.back() += (line.rfind("BLOCK ", 0) == 0 ? "" : line) + "\n";
  }
  std::sort(blocks.begin(), blocks.end());
  std::string out;
  for (const std::string& block : blocks)
    if (strokesOf == nullptr || block.rfind("BLOCK \"*X\"\n", 0) != 0 || strokesOf->find(block) != std::string::npos)
      out += block;
  return out;
}

TEST(KdumpReader, KitdumpAndHctdumpAgreeOnEveryR13ToR2000Drawing) {
  const std::filesystem::path dwg = std::filesystem::path(testDrawingsDir()) / "dwg";
  std::vector<std::string> names = {"r13-example.dwg", "r14-example.dwg", "r14-sample.dwg"};
  for (const auto& entry : std::filesystem::directory_iterator(dwg)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("r2000-", 0) == 0 && entry.path().extension() == ".dwg") names.push_back(name);
  }
  ASSERT_GT(names.size(), 6u) << "the R2000 drawings of the corpus";
  const KittoolRun variables = kittoolRun("hctdump", "--header-variables", false);
  ASSERT_EQ(variables.status, 0);
  // In a folder of its own: runs of the test in other build trees must not share the list.
  const QvTestFolder folder;
  const std::string list = folder.write("variables.txt", variables.out);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string drawing = (dwg / name).string();
    const KittoolRun kit = kittoolRun("kitdump", drawing + " --variables " + list, false);
    const KittoolRun toolkit = kittoolRun("hctdump", drawing, false);
    ASSERT_EQ(kit.status, 0);
    ASSERT_EQ(toolkit.status, 0);
    // The kit reads the long names an R13/R14 file keeps for its records back.
    const std::string toolkitOut = kwriteThroughRestoredNames(toolkit.out);
    KdumpPair pair{kdumpParse(kit.out), kdumpParse(toolkitOut), name.rfind("r1", 0) == 0};
    EXPECT_GT(pair.kit["TABLE LAYER"].size(), 0u);
    EXPECT_GT(pair.kit["HEADER"].size(), 150u);
    // Every block, and in each every LINE in list order with its common properties and ends:
    // the block lists walk through the entities of classes not built.
    const std::string kitBlocks = kdumpBlockLines(kit.out);
    EXPECT_EQ(kitBlocks, kdumpBlockLines(toolkitOut, name == "r13-example.dwg" ? &kitBlocks : nullptr));
    for (const KdumpAllowed& allowed : kKdumpAllowed) allowed.apply(pair);
    const std::vector<std::string> left = kdumpDifferences(pair);
    std::string text;
    for (const std::string& line : left) text += line + "\n";
    EXPECT_TRUE(left.empty()) << left.size() << " differences not listed as legitimate:\n" << text;
  }
}

}  // namespace

namespace {

// The HATCH records; a solid fill's pattern name as DXF writes it ("SOLID" whatever suffix the
// file stored).
std::vector<std::string> kdumpHatches(const std::string& text) {
  std::vector<std::string> hatches = kdumpRecords(text, {"ENTITY HATCH "});
  const std::regex solid("\n 2 \"SOLID[^\n]*\n");
  for (std::string& hatch : hatches) hatch = std::regex_replace(hatch, solid, "\n 2 \"SOLID\"\n");
  return hatches;
}

}  // namespace

TEST(KdumpReader, KitdumpPrintsEveryHatchAsHctdumpDoes) {
  for (const char* name : {"r2000-sample.dwg", "r14-sample.dwg"}) {
    SCOPED_TRACE(name);
    const std::string drawing = (std::filesystem::path(testDrawingsDir()) / "dwg" / name).string();
    const KittoolRun kit = kittoolRun("kitdump", drawing, false);
    const KittoolRun toolkit = kittoolRun("hctdump", drawing, false);
    ASSERT_EQ(kit.status, 0);
    ASSERT_EQ(toolkit.status, 0);
    const std::vector<std::string> hatches = kdumpHatches(kwriteThroughRestoredNames(toolkit.out));
    EXPECT_EQ(hatches.size(), 8u);
    EXPECT_EQ(kdumpHatches(kit.out), hatches);
  }
}


// A heavy polyline is followed by its vertices and face records, as hctdump prints them.
TEST(KdumpReader, KitdumpPrintsHeavyPolylinesWithTheirVerticesAsHctdumpDoes) {
  for (const auto& [name, records] : {std::pair{"r2000-sample.dwg", 14u}, std::pair{"r14-example.dwg", 15u}}) {
    SCOPED_TRACE(name);
    const std::string drawing = (std::filesystem::path(testDrawingsDir()) / "dwg" / name).string();
    const KittoolRun kit = kittoolRun("kitdump", drawing, false);
    const KittoolRun toolkit = kittoolRun("hctdump", drawing, false);
    ASSERT_EQ(kit.status, 0);
    ASSERT_EQ(toolkit.status, 0);
    const std::vector<std::string> heavy =
        kdumpRecords(kwriteThroughRestoredNames(toolkit.out), {"ENTITY POLYLINE ", "ENTITY VERTEX "});
    EXPECT_EQ(heavy.size(), records);
    EXPECT_EQ(kdumpRecords(kit.out, {"ENTITY POLYLINE ", "ENTITY VERTEX "}), heavy);
  }
}

// A group's members print sorted by handle, as hctdump prints them, whatever order the group
// keeps them in (the file's: 69D down to 698 in the sample).
TEST(KdumpReader, KitdumpPrintsGroupsAsHctdumpDoes) {
  const std::string drawing = (std::filesystem::path(testDrawingsDir()) / "dwg" / "r2000-sample.dwg").string();
  const KittoolRun kit = kittoolRun("kitdump", drawing, false);
  const KittoolRun toolkit = kittoolRun("hctdump", drawing, false);
  ASSERT_EQ(kit.status, 0);
  ASSERT_EQ(toolkit.status, 0);
  const std::vector<std::string> groups = kdumpRecords(toolkit.out, {"OBJECT GROUP "});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_NE(groups.front().find(" 340 698\n 340 699\n"), std::string::npos);
  EXPECT_EQ(kdumpRecords(kit.out, {"OBJECT GROUP "}), groups);
}
