// The DXF operation table driven by the load driver: real drawings open with their tables,
// blocks and entities, table names resolve to handles, damaged headers return null with a
// code, and repeated opening leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/tests/failing_allocations.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/group_reader.h"
#include "toolkit/dxf/load_hooks.h"
#include "toolkit/dxf/tests/both_readers.h"
#include "tests/support/test_paths.h"

namespace {

std::string drawingPath(const std::string& name) { return std::string(testDrawingsDir()) + "/dxf/" + name; }

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small R12 DXF: two linetypes, one layer (the header names it) using the second, one
// LINE on a layer the table lacks.
std::string smallDxf(const std::string& headerValue) {
  return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$CLAYER\n  8\n" + headerValue +
         "\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLTYPE\n 70\n2\n"
         "  0\nLTYPE\n  2\nDASHED\n 70\n0\n  3\nDashes\n 72\n65\n 73\n0\n 40\n0.0\n"
         "  0\nLTYPE\n  2\nHIDDEN\n 70\n0\n  3\nHidden\n 72\n65\n 73\n0\n 40\n0.0\n  0\nENDTAB\n"
         "  0\nTABLE\n  2\nLAYER\n 70\n1\n"
         "  0\nLAYER\n  2\nWALLS\n 70\n0\n 62\n1\n  6\nHIDDEN\n  0\nENDTAB\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nDOORS\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
         " 11\n1.0\n 21\n1.0\n 31\n0.0\n  0\nENDSEC\n  0\nEOF\n";
}

// An R12 DXF with one 2D POLYLINE; vertices are "x,y,bulge" triples.
std::string polylineDxf(int flags, const std::vector<std::array<double, 3>>& vertices) {
  std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
                     "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n" +
                     std::to_string(flags) + "\n";
  for (const auto& v : vertices)
    text += "  0\nVERTEX\n  8\n0\n 10\n" + std::to_string(v[0]) + "\n 20\n" + std::to_string(v[1]) +
            "\n 30\n0.0\n 42\n" + std::to_string(v[2]) + "\n";
  return text + "  0\nSEQEND\n  8\n0\n  0\nENDSEC\n  0\nEOF\n";
}

class DxfLoadTest : public BothReadersTest {
 protected:
  TempFolder folder_;
};

TEST_F(DxfLoadTest, OpensRealDrawings) {
  struct Case {
    const char* name;
    int16_t version;
    int16_t format;
  };
  const Case cases[] = {{"sample_AC1015_ascii.dxf", 7, 1},
                        {"sample_AC1015_binary.dxf", 7, 2},
                        {"sample_AC1009_ascii.dxf", 4, 1},
                        {"multi_insert_with_attribs.dxf", -2, 1}};
  for (const Case& c : cases) {
    HctDrawing* drawing = hctOpenDrawing(drawingPath(c.name).c_str(), 1, 1);
    ASSERT_NE(drawing, nullptr) << c.name << " error " << hctGetLastError();
    if (c.version != -2) EXPECT_EQ(hctFileVersionIndex(drawing), c.version) << c.name;
    EXPECT_EQ(hctSourceFormat(drawing), c.format) << c.name;
    EXPECT_GT(hctLayerCount(drawing), 0) << c.name;
    EXPECT_GE(hctBlockCount(drawing), 2) << c.name;
    EXPECT_GT(hctCountBlockEntities(drawing, drawing->modelSpaceBlock), 0) << c.name;
    if (c.version == 7) {  // R2000 files bring their objects, the named-object dictionary first
      HctObjectRecord object;
      ASSERT_EQ(hctRewindObjects(drawing), 1);
      ASSERT_EQ(hctNextObject(drawing, &object), 1) << c.name;
      EXPECT_EQ(object.type, kHctObjDictionary) << c.name;
    }
    // Every entity's layer is a layer record.
    HctEntityHeader header;
    HctLayerRecord layer;
    hctRewindEntities(drawing->modelSpace);
    while (hctNextEntity(drawing->modelSpace, &header, nullptr))
      EXPECT_EQ(hctGetLayerByHandle(drawing, header.layer, &layer), 1) << c.name;
    hctFreeDrawing(drawing);
  }
}

TEST_F(DxfLoadTest, LayersNamedButMissingAreCreated) {
  const std::string path = folder_.write("small.dxf", smallDxf("WALLS"));
  HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
  ASSERT_NE(drawing, nullptr) << hctGetLastError();
  HctHandle walls, doors, zero;
  EXPECT_EQ(hctFindLayerByName(drawing, "WALLS", &walls), 1);
  EXPECT_EQ(hctFindLayerByName(drawing, "0", &zero), 1);
  ASSERT_EQ(hctFindLayerByName(drawing, "DOORS", &doors), 1);
  HctEntityHeader header;
  hctRewindEntities(drawing->modelSpace);
  ASSERT_EQ(hctNextEntity(drawing->modelSpace, &header, nullptr), 1);
  EXPECT_EQ(header.layer, doors);
  // The layer's linetype is the one it names.
  HctLayerRecord layer;
  HctHandle hidden;
  ASSERT_EQ(hctGetLayerByHandle(drawing, walls, &layer), 1);
  ASSERT_EQ(hctFindLinetypeByName(drawing, "HIDDEN", &hidden), 1);
  EXPECT_EQ(layer.linetype, hidden);
  hctFreeDrawing(drawing);
}

// A LINE on the layer, with the linetype when one is given.
std::string lineOn(const std::string& layer, const std::string& linetype) {
  std::string text = "  0\nLINE\n  8\n" + layer + "\n";
  if (!linetype.empty()) text += "  6\n" + linetype + "\n";
  return text + " 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n1.0\n";
}

// Entities mostly repeat the previous entity's names; repeated or changing, every name
// resolves to its own record (a linetype not in the table to BYLAYER).
TEST_F(DxfLoadTest, RepeatedAndChangingNamesResolveToTheirRecords) {
  struct Case {
    const char* layer;
    const char* linetype;          // "" when the entity names none
    const char* storedLinetype;    // the name of the linetype it gets
  } cases[] = {
      {"WALLS", "DASHED", "DASHED"}, {"WALLS", "DASHED", "DASHED"}, {"DOORS", "NOSUCH", "ByLayer"},
      {"WALLS", "DASHED", "DASHED"}, {"NEW", "NOSUCH", "ByLayer"},  {"NEW", "", "ByLayer"},
      {"doors", "dashed", "DASHED"}, {"WALLS", "NOSUCH", "ByLayer"},
  };
  std::string entities;
  for (const Case& c : cases) entities += lineOn(c.layer, c.linetype);
  const std::string path = folder_.write(
      "names.dxf",
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n"
      "  0\nTABLE\n  2\nLTYPE\n 70\n1\n  0\nLTYPE\n  5\n7A0\n  2\nDASHED\n 70\n0\n  3\nDashes\n 72\n65\n"
      " 73\n0\n 40\n0.0\n  0\nENDTAB\n"
      "  0\nTABLE\n  2\nLAYER\n 70\n2\n  0\nLAYER\n  5\n7B0\n  2\nWALLS\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n"
      "  0\nLAYER\n  5\n7B1\n  2\nDOORS\n 70\n0\n 62\n2\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n");
  HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
  ASSERT_NE(drawing, nullptr) << hctGetLastError();
  ASSERT_EQ(hctRewindEntities(drawing->modelSpace), 1);
  HctEntityHeader header{};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " " + c.linetype);
    ASSERT_EQ(hctNextEntity(drawing->modelSpace, &header, nullptr), 1);
    HctLayerRecord layer{};
    ASSERT_EQ(hctGetLayerByHandle(drawing, header.layer, &layer), 1);
    EXPECT_STRCASEEQ(layer.name, c.layer);
    HctLinetypeRecord linetype{};
    ASSERT_EQ(hctGetLinetypeByHandle(drawing, header.linetype, &linetype), 1);
    EXPECT_STRCASEEQ(linetype.name, c.storedLinetype);
  }
  EXPECT_EQ(hctNextEntity(drawing->modelSpace, &header, nullptr), 0);
  hctFreeDrawing(drawing);
}

TEST_F(DxfLoadTest, SimplePolylinesBecomeLightweightPolylines) {
  const std::string path = folder_.write("p.dxf", polylineDxf(1, {{0, 0, 0}, {2, 0, 0.5}, {2, 3, 0}}));
  HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
  ASSERT_NE(drawing, nullptr) << hctGetLastError();
  ASSERT_EQ(hctCountBlockEntities(drawing, drawing->modelSpaceBlock), 1);
  HctEntityHeader header;
  auto data = std::make_unique<HctEntityData>();
  hctRewindEntities(drawing->modelSpace);
  ASSERT_EQ(hctNextEntity(drawing->modelSpace, &header, data.get()), 1);
  EXPECT_EQ(header.type, hctClassLwPolyline(drawing));
  const HctLwPolylineData& lw = data->lwPolyline;
  EXPECT_EQ(lw.vertexCount, 3);
  EXPECT_EQ(lw.flags, kHctLwClosed | kHctLwBulges);
  // x, y and the bulge of each vertex.
  std::vector<double> values(9);
  HctStream* in = hctStreamOpenRead(lw.vertices);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(hctStreamRead(in, values.data(), values.size() * sizeof(double)), 1);
  hctStreamFree(in);
  EXPECT_EQ(values, (std::vector<double>{0, 0, 0, 2, 0, 0.5, 2, 3, 0}));
  hctFreeDrawing(drawing);
}

TEST_F(DxfLoadTest, PolylinesThatCannotBeConvertedStayAsTheyAre) {
  struct Case {
    const char* label;
    int flags;
    std::vector<std::array<double, 3>> vertices;
  };
  const Case cases[] = {
      {"repeated vertex", 0, {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}}},
      {"3D polyline", 8, {{0, 0, 0}, {1, 1, 0}}},
      {"curve-fit", 2, {{0, 0, 0}, {1, 1, 0}}},
  };
  for (const Case& c : cases) {
    const std::string path = folder_.write("q.dxf", polylineDxf(c.flags, c.vertices));
    HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
    ASSERT_NE(drawing, nullptr) << c.label << " " << hctGetLastError();
    // The POLYLINE, its vertices and the SEQEND.
    EXPECT_EQ(hctCountBlockEntities(drawing, drawing->modelSpaceBlock),
              static_cast<int32_t>(c.vertices.size()) + 2)
        << c.label;
    hctFreeDrawing(drawing);
  }
}

TEST_F(DxfLoadTest, DamagedHeadersReturnNullWithACode) {
  const std::string whole = readText(drawingPath("sample_AC1015_ascii.dxf"));
  const size_t header = whole.find("$ACADVER");
  ASSERT_NE(header, std::string::npos);
  struct Case {
    const char* label;
    std::string text;
  };
  const Case cases[] = {
      {"header cut off", whole.substr(0, header + 200)},
      {"group code not a number", whole.substr(0, header) + "$ACADVER\nxx\nAC1015\n" + whole.substr(header + 20)},
      {"no section at all", std::string("  0\nLINE\n  8\n0\n")},
  };
  for (const Case& c : cases) {
    const std::string path = folder_.write("bad.dxf", c.text);
    EXPECT_EQ(hctOpenDrawing(path.c_str(), 1, 1), nullptr) << c.label;
    EXPECT_NE(hctGetLastError(), 0) << c.label;
  }
}

// A load that fails says on which line (the group's code line) reading stopped; a load that
// succeeds leaves no stop behind.
TEST_F(DxfLoadTest, FailedLoadsSayTheLineWhereReadingStopped) {
  const std::string good = smallDxf("0");
  struct Case {
    const char* label;
    std::string wrong;  // a group code line of the good text
    std::string put;    // what replaces it
  };
  const Case cases[] = {
      {"header", "  9\n$CLAYER", "9x\n$CLAYER"},
      {"tables", " 62\n1\n", " 6Z\n1\n"},
      {"entities", " 21\n1.0", "2l\n1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text = good;
    const size_t at = text.find(c.wrong);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.wrong.size(), c.put);
    const int64_t line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    EXPECT_EQ(hctOpenDrawing(folder_.write("bad.dxf", text).c_str(), 1, 1), nullptr);
    EXPECT_EQ(hctGetLastError(), kHctErrDxfCodeLetter);
    EXPECT_EQ(hctLastLoadStop().line, line);
    EXPECT_EQ(hctLastLoadStop().offset, static_cast<int64_t>(at));
  }
  HctDrawing* drawing = hctOpenDrawing(folder_.write("good.dxf", good).c_str(), 1, 1);
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(hctLastLoadStop().line, 0);
  EXPECT_EQ(hctLastLoadStop().offset, -1);
  hctFreeDrawing(drawing);
}

std::vector<int16_t> g_progress;

// The reader holds the file in memory, so the progress of loading the entities (46 to 71 of
// the load) follows the reader's place in it: it rises in steps, not to the end at once.
TEST_F(DxfLoadTest, EntityProgressFollowsTheReader) {
  std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
                     "  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < 400; ++i) {
    text += "  0\nLINE\n  8\n0\n 10\n" + std::to_string(i) + "\n 20\n0.0\n 11\n1.0\n 21\n1.0\n";
  }
  text += "  0\nENDSEC\n  0\nEOF\n";
  g_progress.clear();
  hctSetProgressProc([](int16_t percent) { g_progress.push_back(percent); });
  HctDrawing* drawing = hctOpenDrawing(folder_.write("lines.dxf", text).c_str(), 1, 1);
  hctSetProgressProc(nullptr);
  ASSERT_NE(drawing, nullptr);
  hctFreeDrawing(drawing);
  // The opening pass reports in fives first; the entities' share begins at 46.
  std::vector<int16_t> entitySteps;
  for (auto it = std::find(g_progress.begin(), g_progress.end(), 46); it != g_progress.end(); ++it) {
    if (*it > 46 && *it < 71 && (entitySteps.empty() || entitySteps.back() != *it)) entitySteps.push_back(*it);
  }
  EXPECT_GE(entitySteps.size(), 10u) << ::testing::PrintToString(g_progress);
  EXPECT_TRUE(std::is_sorted(entitySteps.begin(), entitySteps.end())) << ::testing::PrintToString(g_progress);
}

// Each progress report of a load with the reader's place when it was made.
std::vector<std::pair<int16_t, int64_t>> g_reports;

// The opening pass's walks over blocks, entities and objects count their groups one by one,
// comments left out, and report progress where reading them one read at a time reported it:
// the percents and places below are those of that reading.
TEST_F(DxfLoadTest, ProgressIsReportedAtTheSamePlacesAsGroupByGroup) {
  std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
                     "  0\nSECTION\n  2\nBLOCKS\n";
  for (int i = 0; i < 30; ++i) text += "  0\nBLOCK\n  2\nB" + std::to_string(i) + "\n 10\n0.0\n  0\nENDBLK\n";
  text += "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < 150; ++i) {
    text += "  0\nLINE\n  8\n0\n999\nnote\n 10\n1.5\n 20\n2.5\n 11\n3.5\n";
    if (i % 7 == 0) text += "  0\nVIEWPORT\n  2\nname\n 69\n2\n";
  }
  text += "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS\n";
  for (int i = 0; i < 40; ++i) text += "  0\nXRECORD\n  5\n" + std::to_string(100 + i) + "\n  1\nx\n 40\n2.5\n";
  text += "  0\nENDSEC\n  0\nEOF\n";
  g_reports.clear();
  hctSetProgressProc([](int16_t percent) { g_reports.emplace_back(percent, hctDxfState()->reader.position); });
  HctDrawing* drawing = hctOpenDrawing(folder_.write("walks.dxf", text).c_str(), 1, 1);
  hctSetProgressProc(nullptr);
  ASSERT_NE(drawing, nullptr) << hctGetLastError();
  hctFreeDrawing(drawing);
  // The opening pass's reports: those up to its 100.
  const auto hundred = std::find_if(g_reports.begin(), g_reports.end(), [](const auto& r) { return r.first == 100; });
  ASSERT_NE(hundred, g_reports.end());
  const std::vector<std::pair<int16_t, int64_t>> opening(g_reports.begin(), hundred + 1);
  const std::vector<std::pair<int16_t, int64_t>> expected = {
      {5, 948},   {15, 1906}, {25, 2860}, {35, 3826}, {45, 4776},  {50, 5741},
      {60, 6692}, {70, 7657}, {80, 8613}, {90, 9522}, {95, 10372}, {100, 10447}};
  EXPECT_EQ(opening, expected);
}

TEST_F(DxfLoadTest, OpeningAndFreeingAThousandTimesLeaksNothing) {
  const std::string path = folder_.write("small.dxf", smallDxf("0"));
  for (int i = 0; i < 1000; ++i) {
    HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
    ASSERT_NE(drawing, nullptr) << i << " error " << hctGetLastError();
    ASSERT_EQ(hctFreeDrawing(drawing), 1);
  }
}

TEST_F(DxfLoadTest, AllocationFailuresReturnNullAndLeakNothing) {
  for (const std::string& text : {smallDxf("WALLS"), polylineDxf(0, {{0, 0, 0}, {1, 0, 0.2}, {1, 1, 0}}),
                                  polylineDxf(0, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}})})
    EXPECT_GT(reader_test::openUnderFailingAllocations(folder_.write("f.dxf", text), 600, 1), 10);
  // An R2000 file with classes, blocks and objects, every fifth allocation.
  EXPECT_GT(reader_test::openUnderFailingAllocations(drawingPath("bin_dxf_r2000.dxf"), 4000, 5),
            10);
}

}  // namespace
