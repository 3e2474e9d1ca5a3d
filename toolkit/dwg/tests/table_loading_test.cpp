// Reading every symbol table of real drawings into a drawing: all R13, R14 and R2000
// files of the collection, the R2000 sample against ezdxf's reading of the same drawing
// saved as DXF, the older-layout files, and damaged copies.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/header.h"
#include "toolkit/core/table_access.h"
#include "toolkit/dwg/detail/file_walk.h"
#include "toolkit/dwg/detail/r12_header.h"
#include "toolkit/dwg/detail/table_loading.h"
#include "toolkit/dwg/detail/table_readers.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "tests/support/test_paths.h"

namespace {

using file_test::drawing;

// A drawing loaded with the tables of one DWG file (R13 to R2000).
struct LoadedTables {
  HctFile* file = nullptr;
  HctDwgFile dwg;
  std::unique_ptr<HctHeader> header = std::make_unique<HctHeader>();
  HctDwgWalk walk;
  HctDrawing* target = hctNewDrawing();
  int walked = 0;
  int result = 0;

  LoadedTables(const std::string& path, int16_t version) {
    hctSetDefaultHeader(header.get());
    file = hctSysFopen(path.c_str());
    if (file == nullptr || target == nullptr) return;
    target->versionIndex = version;
    if (hctDwgFileBegin(&dwg, file, version) == 1) walked = hctWalkDwgFile(&dwg, header.get(), &walk);
    if (walked == 1) result = hctDwgReadTables(&dwg, walk, target);
  }
  ~LoadedTables() {
    hctFreePreview(&walk.preview);
    hctDwgFileEnd(&dwg);
    if (file != nullptr) hctSysFclose(file);
    hctFreeDrawing(target);
  }
};

// A drawing loaded with the tables of an older-layout file.
struct LoadedOldTables {
  HctDrawing* target = hctNewDrawing();
  int result = 0;

  LoadedOldTables(const std::string& path, int16_t version) {
    const std::vector<uint8_t> bytes = file_test::readAll(path);
    HctR12FileHeader header;
    if (bytes.size() < kHctR12FixedBlockSize ||
        hctReadR12FileHeader(bytes.data(), static_cast<uint32_t>(bytes.size()), version,
                             static_cast<uint32_t>(bytes.size()), &header) != 1)
      return;
    const uint32_t entities = static_cast<uint32_t>(header.sections.entitiesStart);
    if (entities > kHctR12FixedBlockSize && entities <= bytes.size())
      hctReadR12ExtensionTables(bytes.data() + kHctR12FixedBlockSize, entities - kHctR12FixedBlockSize, version,
                                &header);
    HctFile* file = hctSysFopen(path.c_str());
    if (file == nullptr) return;
    target->versionIndex = version;
    result = hctR12ReadTables(file, version, header, 1, target);
    hctSysFclose(file);
  }
  ~LoadedOldTables() { hctFreeDrawing(target); }
};

std::string fixed6(double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
  std::string s(text, end.ptr);
  return s == "-0.000000" ? "0.000000" : s;
}

// The tables in the line form of tests/data/tables_from_ezdxf.py.
std::multiset<std::string> tableLines(HctDrawing* d) {
  std::multiset<std::string> lines;
  auto n = [](int value) { return std::to_string(value); };
  HctLayerRecord layer;
  for (hctRewindLayers(d); hctNextLayer(d, &layer) == 1;)
    if (layer.deleted == 0)
      lines.insert("LAYER|" + std::string(layer.name) + "|" + n(layer.colour) + "|" + n(layer.flags & 7) + "|" +
                   n(layer.lineWeight) + "|" + n(layer.plotFlag));
  HctLinetypeRecord linetype;
  for (hctRewindLinetypes(d); hctNextLinetype(d, &linetype) == 1;)
    if (linetype.deleted == 0)
      lines.insert("LTYPE|" + std::string(linetype.name) + "|" + linetype.description + "|" + n(linetype.dashCount));
  HctTextStyleRecord style;
  for (hctRewindTextStyles(d); hctNextTextStyle(d, &style) == 1;)
    if (style.deleted == 0)
      lines.insert("STYLE|" + std::string(style.name) + "|" + style.fontFile + "|" + style.bigFontFile + "|" +
                   n(style.flags & 5));
  HctDimStyleRecord dimStyle;
  for (hctRewindDimStyles(d); hctNextDimStyle(d, &dimStyle) == 1;)
    if (dimStyle.deleted == 0) {
      const HctDimStyleRecord& r = dimStyle;
      lines.insert("DIMSTYLE|" + std::string(r.name));
      std::string vars = "DIMVARS|" + std::string(r.name);
      for (double v : {r.dimscale, r.dimasz, r.dimexo, r.dimtxt, r.dimgap, r.dimtfac, r.dimaltf, r.dimlfac})
        vars += "|" + fixed6(v);
      for (int v : {int{r.dimtih}, int{r.dimtoh}, int{r.dimtad}, int{r.dimzin}, int{r.dimdec}, int{r.dimclrd},
                    int{r.dimclrt}, int{r.dimlunit}, int{r.dimdsep}, int{r.dimtofl}, int{r.dimlwd}, int{r.dimlwe},
                    int{r.dimfit}, int{r.dimtmove}, int{r.dimjust}, int{r.dimupt}, int{r.dimsah}, int{r.dimtix}})
        vars += "|" + n(v);
      lines.insert(vars + "|" + r.dimpost);
    }
  HctAppIdRecord appId;
  for (hctRewindAppIds(d); hctNextAppId(d, &appId) == 1;)
    if (appId.deleted == 0) lines.insert("APPID|" + std::string(appId.name));
  HctBlockRecord block;
  for (hctRewindBlocks(d); hctNextBlock(d, &block) == 1;)
    if (block.placeholder == 0) lines.insert("BLOCKREC|" + std::string(block.name));
  HctVportRecord vport;
  for (hctRewindVports(d); hctNextVport(d, &vport) == 1;) {
    std::string name = vport.name;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (vport.deleted != 0 || name != "*ACTIVE") continue;
    lines.insert("VPORT|" + name + "|" + fixed6(vport.viewCenter.x) + "|" + fixed6(vport.viewCenter.y) + "|" +
                 fixed6(vport.viewHeight) + "|" + fixed6(vport.aspectRatio) + "|" + fixed6(vport.viewTarget.x) +
                 "," + fixed6(vport.viewTarget.y) + "," + fixed6(vport.viewTarget.z) + "|" +
                 fixed6(vport.viewDirection.x) + "," + fixed6(vport.viewDirection.y) + "," +
                 fixed6(vport.viewDirection.z));
  }
  HctViewRecord view;
  for (hctRewindViews(d); hctNextView(d, &view) == 1;)
    if (view.deleted == 0) lines.insert("VIEW|" + std::string(view.name));
  HctUcsRecord ucs;
  for (hctRewindUcs(d); hctNextUcs(d, &ucs) == 1;)
    if (ucs.deleted == 0) lines.insert("UCS|" + std::string(ucs.name));
  return lines;
}

// Anonymous block names carry their numbers only in DXF files ("*D" in the DWG file,
// "*D12" in the DXF file), and the DXF writer numbers further paper layouts
// ("*Paper_Space0"): both compare without the trailing digits.
std::string withoutBlockNumber(const std::string& line) {
  if (line.rfind("BLOCKREC|*", 0) != 0) return line;
  size_t end = line.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(line[end - 1])) != 0) --end;
  return line.substr(0, end);
}

// Records the DWG file holds that its DXF copy does not: an application id the DXF writer
// leaves out and the unnamed shape-file style of the complex linetypes.
const std::set<std::string> kOnlyInDwg = {"APPID|ACAD_SPLINE_DATA", "STYLE||ltypeshp.shx||1"};

std::multiset<std::string> expectedTableLines(const std::string& path) {
  std::multiset<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.insert(withoutBlockNumber(line));
  return lines;
}

// One table's reader: an entry the file does not hold (a handle beyond its objects, the null
// handle) is read as a record marked deleted under the entry's handle; layer "0" is refused by
// every reader but the layers'.
template <class Record, class Read>
void expectReaderMarksAbsentAndRefusesLayers(const char* table, Read read, const HctHandle& layerZero) {
  SCOPED_TRACE(table);
  HctHandle beyond{};
  std::memset(beyond.bytes, 0x7F, sizeof beyond.bytes);
  for (const HctHandle& entry : {beyond, HctHandle{}}) {
    Record record{};
    EXPECT_EQ(read(entry, &record), 1);
    EXPECT_EQ(record.deleted, 1);
    EXPECT_TRUE(record.handle == entry);
  }
  Record record{};
  const int expected = std::is_same_v<Record, HctLayerRecord> ? 1 : 0;
  EXPECT_EQ(read(layerZero, &record), expected);
}

class TableLoading : public ::testing::Test {
 protected:
  file_test::ScopedContext context_;
};

TEST_F(TableLoading, R2000SampleMatchesEzdxfReadingOfTheSameDrawing) {
  ASSERT_TRUE(context_.started());
  LoadedTables loaded(drawing("dwg/r2000-sample.dwg"), 7);
  ASSERT_EQ(loaded.walked, 1);
  ASSERT_EQ(loaded.result, 1) << hctGetLastError();
  std::multiset<std::string> ours;
  for (const std::string& line : tableLines(loaded.target))
    if (kOnlyInDwg.count(line) == 0) ours.insert(withoutBlockNumber(line));
  const std::multiset<std::string> theirs =
      expectedTableLines(std::string(testDataDir()) + "/r2000-sample-tables.txt");
  ASSERT_FALSE(theirs.empty());
  for (const std::string& line : theirs) EXPECT_EQ(ours.count(line), theirs.count(line)) << "missing: " << line;
  for (const std::string& line : ours) EXPECT_EQ(theirs.count(line), ours.count(line)) << "extra: " << line;
}

// Every R13, R14 and R2000 drawing of the collection: each table read whole, the stored
// counts those of the control objects, an "*ACTIVE" viewport.
TEST_F(TableLoading, EveryModernDrawingReadsAllItsTables) {
  ASSERT_TRUE(context_.started());
  struct Case {
    const char* name;
    int16_t version;
  };
  const Case cases[] = {
      {"dwg/r13-example.dwg", 5},       {"dwg/r14-example.dwg", 6},        {"dwg/r14-sample.dwg", 6},
      {"dwg/r2000-ellipse.dwg", 7},     {"dwg/r2000-entities-2d.dwg", 7},  {"dwg/r2000-entities-3d.dwg", 7},
      {"dwg/r2000-leader.dwg", 7},      {"dwg/r2000-multiline.dwg", 7},    {"dwg/r2000-polyline.dwg", 7},
      {"dwg/r2000-sample.dwg", 7},      {"dwg/r2000-spline.dwg", 7},       {"dwg/r2000-text.dwg", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedTables loaded(drawing(c.name), c.version);
    ASSERT_EQ(loaded.walked, 1);
    ASSERT_EQ(loaded.result, 1) << hctGetLastError();
    HctDrawing* d = loaded.target;
    const uint32_t* counts = loaded.walk.tableCounts;
    EXPECT_EQ(hctLayerCount(d), static_cast<int32_t>(counts[kHctControlLayers]));
    EXPECT_EQ(hctTextStyleCount(d), static_cast<int32_t>(counts[kHctControlTextStyles]));
    EXPECT_EQ(hctDimStyleCount(d), static_cast<int32_t>(counts[kHctControlDimStyles]));
    EXPECT_EQ(hctAppIdCount(d), static_cast<int32_t>(counts[kHctControlAppIds]));
    EXPECT_EQ(hctVportCount(d), static_cast<int32_t>(counts[kHctControlVports]));
    EXPECT_EQ(hctViewCount(d), static_cast<int32_t>(counts[kHctControlViews]));
    EXPECT_EQ(hctUcsCount(d), static_cast<int32_t>(counts[kHctControlUcs]));
    EXPECT_EQ(hctLinetypeCount(d), static_cast<int32_t>(counts[kHctControlLinetypes]));  // + ByBlock, ByLayer
    EXPECT_EQ(hctBlockCount(d), static_cast<int32_t>(counts[kHctControlBlocks]) + 2);     // + the two spaces
    HctHandle handle;
    EXPECT_EQ(hctFindVportByName(d, "*ACTIVE", &handle), 1);
    EXPECT_EQ(hctFindLayerByName(d, "0", &handle), 1);
    EXPECT_EQ(hctFindBlockByName(d, "*MODEL_SPACE", &handle), 1);
    EXPECT_EQ(handle, d->modelSpaceBlock);
    // The list ends with the two linetypes stored under the header's handles.
    HctLinetypeRecord linetype;
    std::vector<std::string> names;
    for (hctRewindLinetypes(d); hctNextLinetype(d, &linetype) == 1;) names.push_back(linetype.name);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "ByBlock");
    EXPECT_EQ(names.back(), "ByLayer");
  }
}

TEST_F(TableLoading, ReadersMarkAbsentEntriesDeletedAndRefuseOtherTablesRecords) {
  ASSERT_TRUE(context_.started());
  LoadedTables loaded(drawing("dwg/r2000-sample.dwg"), 7);
  ASSERT_EQ(loaded.result, 1) << hctGetLastError();
  HctHandle layer{};
  ASSERT_EQ(hctFindLayerByName(loaded.target, "0", &layer), 1);
  HctDwgFile* dwg = &loaded.dwg;
  HctDrawing* d = loaded.target;
  expectReaderMarksAbsentAndRefusesLayers<HctLayerRecord>(
      "layers", [&](const HctHandle& e, HctLayerRecord* r) { return hctDwgReadLayer(dwg, e, r, nullptr); }, layer);
  expectReaderMarksAbsentAndRefusesLayers<HctTextStyleRecord>(
      "styles", [&](const HctHandle& e, HctTextStyleRecord* r) { return hctDwgReadTextStyle(dwg, e, r, nullptr); },
      layer);
  expectReaderMarksAbsentAndRefusesLayers<HctLinetypeRecord>(
      "linetypes", [&](const HctHandle& e, HctLinetypeRecord* r) { return hctDwgReadLinetype(dwg, e, r, nullptr); },
      layer);
  expectReaderMarksAbsentAndRefusesLayers<HctViewRecord>(
      "views", [&](const HctHandle& e, HctViewRecord* r) { return hctDwgReadView(dwg, e, r, nullptr); }, layer);
  expectReaderMarksAbsentAndRefusesLayers<HctUcsRecord>(
      "ucs", [&](const HctHandle& e, HctUcsRecord* r) { return hctDwgReadUcs(dwg, e, r, nullptr); }, layer);
  expectReaderMarksAbsentAndRefusesLayers<HctVportRecord>(
      "viewports", [&](const HctHandle& e, HctVportRecord* r) { return hctDwgReadVport(dwg, e, r, nullptr); }, layer);
  expectReaderMarksAbsentAndRefusesLayers<HctDimStyleRecord>(
      "dimension styles",
      [&](const HctHandle& e, HctDimStyleRecord* r) { return hctDwgReadDimStyle(dwg, d, e, r, nullptr); }, layer);
}

// The older layout: "AC1009" and "AC1006" files read their tables under new handles, the
// layers' linetype indexes resolved, the two space blocks added.
TEST_F(TableLoading, OlderLayoutFilesReadTheirTables) {
  ASSERT_TRUE(context_.started());
  struct Case {
    const char* name;
    int16_t version;
    const char* defpoints;  // the DEFPOINTS layer line (off in the "AC1006" file)
    const char* active;     // the "*ACTIVE" viewport line
  };
  const Case cases[] = {
      {"dwg/r11-entities-2d.dwg", 4, "LAYER|DEFPOINTS|7|0|-3|1",
       "VPORT|*ACTIVE|6.213253|4.500000|9.000000|1.380723|0.000000,0.000000,0.000000|0.000000,0.000000,1.000000"},
      {"dwg/r10-entities.dwg", 3, "LAYER|DEFPOINTS|-7|0|-3|1",
       "VPORT|*ACTIVE|7.219030|4.500000|10.456885|1.380723|0.000000,0.000000,0.000000|0.000000,0.000000,1.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedOldTables loaded(drawing(c.name), c.version);
    ASSERT_EQ(loaded.result, 1) << hctGetLastError();
    std::multiset<std::string> expected = {
        "BLOCKREC|*D", "BLOCKREC|*Model_Space", "BLOCKREC|*Paper_Space", "BLOCKREC|BLOCK1", "BLOCKREC|BLOCK2",
        "LAYER|0|7|0|-3|1", c.defpoints, "LTYPE|ByBlock||0", "LTYPE|ByLayer||0", "LTYPE|CONTINUOUS|Solid line|0",
        "STYLE|STANDARD|txt||0", "STYLE||es||1", c.active};
    if (c.version == 4) expected.insert("APPID|ACAD");  // no application-id table before "AC1009"
    EXPECT_EQ(tableLines(loaded.target), expected);
    HctHandle layer, continuous;
    ASSERT_EQ(hctFindLayerByName(loaded.target, "0", &layer), 1);
    ASSERT_EQ(hctFindLinetypeByName(loaded.target, "CONTINUOUS", &continuous), 1);
    HctLayerRecord record;
    ASSERT_EQ(hctGetLayerByHandle(loaded.target, layer, &record), 1);
    EXPECT_EQ(record.linetype, continuous);
  }
}

// Damaged copies: bytes overwritten across a whole R2000 file and an older-layout file,
// and copies cut short. Each load ends with a result, never a crash or a read outside the
// data (AddressSanitizer build).
TEST_F(TableLoading, DamagedCopiesNeverCrash) {
  ASSERT_TRUE(context_.started());
  TempFolder folder;
  struct Case {
    const char* name;
    int16_t version;
    size_t step;
  };
  const Case cases[] = {{"dwg/r2000-entities-2d.dwg", 7, 173}, {"dwg/r11-entities-2d.dwg", 4, 29}};
  int loadedWhole = 0;
  for (const Case& c : cases) {
    const std::vector<uint8_t> original = file_test::readAll(drawing(c.name));
    ASSERT_FALSE(original.empty());
    for (size_t at = 0; at < original.size(); at += c.step) {
      for (int variant = 0; variant < 2; ++variant) {
        std::vector<uint8_t> bytes = original;
        if (variant == 0) {
          for (size_t i = at; i < at + 6 && i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0xFF - i);
        } else {
          bytes.resize(at);
        }
        const std::string path = folder.write("damaged.dwg", bytes);
        if (c.version >= 5) {
          LoadedTables loaded(path, c.version);
          loadedWhole += loaded.result;
        } else {
          LoadedOldTables loaded(path, c.version);
          loadedWhole += loaded.result;
        }
      }
    }
  }
  EXPECT_GT(loadedWhole, 0);  // damage outside the tables leaves them readable
}

}  // namespace
