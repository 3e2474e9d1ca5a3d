// Record names longer than the toolkit's records hold, alike in their first 640 bytes: the
// reader keeps them apart and every reference by name finds its own record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/long_record_names.h"
#include "tests/support/test_scratch.h"

namespace {

class LongRecordNames : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override { HctSession::Stop(); }

  // Opens the DXF text in session from a scratch file of that name.
  static void Open(HctSession& session, const std::string& name, const std::string& dxf) {
    const std::string path = testScratchPath(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(dxf.data(), 1, dxf.size(), file);
    std::fclose(file);
    std::string reason;
    EXPECT_TRUE(session.Open(path, reason)) << reason;
    std::filesystem::remove(path);
  }
};

// Seven names are cut (three layers, two blocks, two styles), each told once however many
// entities name it.
TEST_F(LongRecordNames, AreKeptApartAndEachReferenceFindsItsRecord) {
  HctSession session;
  std::string reason;
  ASSERT_TRUE(session.Open(longRecordNamesDrawing(), reason)) << reason;
  EXPECT_EQ(session.warnings(), (std::vector<std::string>{
                                    "7 names or other texts were longer than the toolkit's records hold and were cut short"}));
  expectLongRecordNamesKeptApart(session);
}

// Application names longer than an extended-data item holds (300 bytes, and two alike in
// their first 600): the data of each still stands under its own application.
TEST_F(LongRecordNames, ExtendedDataFindsItsApplication) {
  HctSession session;
  std::string reason;
  ASSERT_TRUE(session.Open(longApplicationNamesDrawing(), reason)) << reason;
  EXPECT_EQ(session.warnings(), (std::vector<std::string>{
                                    "3 names or other texts were longer than the toolkit's records hold and were cut short"}));
  expectApplicationsFound(session.drawing());
}

// Records and references by name the drawings above do not hold: a layer's linetype, the
// header's current layer, linetype and dimension style, a TOLERANCE's dimension style and the
// layer of an entity this reader passes over, each named by a name alike in its first 600
// bytes to a twin's.
TEST_F(LongRecordNames, EveryReferenceByNameFindsItsOwnRecord) {
  const std::string p(600, 'P');
  const auto record = [](const char* kind, int handle, const std::string& groups) {
    char head[64];  // a dimension style's handle is group 105
    std::snprintf(head, sizeof head, "0\n%s\n%d\n%X\n", kind, std::strcmp(kind, "DIMSTYLE") == 0 ? 105 : 5, handle);
    return head + groups;
  };
  const auto table = [](const char* name, const std::string& records) {
    return "0\nTABLE\n2\n" + std::string(name) + "\n70\n2\n" + records + "0\nENDTAB\n";
  };
  const std::string dxf =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$CLAYER\n8\n" + p + "B\n9\n$CELTYPE\n6\n" + p +
      "2\n9\n$DIMSTYLE\n2\n" + p + "D2\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n" +
      table("LTYPE", record("LTYPE", 0x100, "2\n" + p + "1\n70\n0\n3\none\n72\n65\n73\n0\n40\n0\n") +
                         record("LTYPE", 0x101, "2\n" + p + "2\n70\n0\n3\ntwo\n72\n65\n73\n0\n40\n0\n")) +
      table("LAYER", record("LAYER", 0x110, "2\n" + p + "A\n70\n0\n62\n1\n6\n" + p + "2\n") +
                         record("LAYER", 0x111, "2\n" + p + "B\n70\n0\n62\n3\n6\n" + p + "1\n") +
                         record("LAYER", 0x112, "2\n" + p + "C\n70\n0\n62\n-5\n6\n" + p + "1\n")) +
      table("DIMSTYLE", record("DIMSTYLE", 0x120, "2\n" + p + "D1\n70\n0\n40\n2\n") +
                            record("DIMSTYLE", 0x121, "2\n" + p + "D2\n70\n0\n40\n3\n")) +
      "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
      record("TOLERANCE", 0x130, "8\n" + p + "A\n3\n" + p + "D2\n10\n0\n20\n0\n30\n0\n1\n{\\Fgdt;j}\n") +
      record("SHOWNWIDGET", 0x131, "8\n" + p + "B\n") + record("HIDDENWIDGET", 0x132, "8\n" + p + "C\n") +
      "0\nENDSEC\n0\nEOF\n";
  HctSession session;
  Open(session, "long_references.dxf", dxf);
  HctDrawing* drawing = session.drawing();
  ASSERT_NE(drawing, nullptr);
  // What tells the records apart: a linetype's description, a layer's colour, a style's scale.
  const auto description = [&](const HctHandle& linetype) {
    HctLinetypeRecord record;
    return hctGetLinetypeByHandle(drawing, linetype, &record) == 1 ? std::string(record.description) : "";
  };
  const auto layerColour = [&](const HctHandle& layer) {
    HctLayerRecord record;
    return hctGetLayerByHandle(drawing, layer, &record) == 1 ? int(record.colour) : 0;
  };
  const auto dimScale = [&](const HctHandle& style) {
    HctDimStyleRecord record;
    return hctGetDimStyleByHandle(drawing, style, &record) == 1 ? record.dimscale : 0.0;
  };
  HctLayerRecord layer;
  std::vector<std::pair<int, std::string>> layerLinetypes;  // colour, linetype's description
  for (hctRewindLayers(drawing); hctNextLayer(drawing, &layer);)
    if (layer.colour != 7) layerLinetypes.emplace_back(layer.colour, description(layer.linetype));
  EXPECT_EQ(layerLinetypes, (std::vector<std::pair<int, std::string>>{{1, "two"}, {3, "one"}, {-5, "one"}}));
  EXPECT_EQ(layerColour(drawing->header->clayer), 3);
  EXPECT_EQ(description(drawing->header->celtype), "two");
  EXPECT_EQ(dimScale(drawing->header->dimstyle), 3.0);
  HctEntityHeader header{};
  HctEntityData data{};
  ASSERT_TRUE(hctRewindEntities(drawing->modelSpace) && hctNextEntity(drawing->modelSpace, &header, &data));
  ASSERT_EQ(header.type, kHctEntTolerance);
  EXPECT_EQ(layerColour(header.layer), 1);
  EXPECT_EQ(dimScale(data.tolerance.dimStyle), 3.0);
  hctFreeEntityData(drawing, &header, &data);
  // An entity passed over is told, after a draw, unless its own layer hides it.
  drawnColours(session, true);
  std::string told;
  for (const std::string& line : session.warnings()) told += line + "\n";
  EXPECT_NE(told.find("SHOWNWIDGET"), std::string::npos) << told;
  EXPECT_EQ(told.find("HIDDENWIDGET"), std::string::npos) << told;
}

// The header names a long layer before the table lists a layer whose name is what the long
// one would first be kept as: the long one is kept anew, and the header's current layer, the
// lines and the layers stay each their own.
TEST_F(LongRecordNames, AKeptNameGivesWayToARecordsName) {
  const std::string p(600, 'P');
  const std::string twin = std::string(509, 'P') + "~1";
  const auto layer = [](int handle, const std::string& name, int colour) {
    return "0\nLAYER\n5\n" + std::to_string(handle) + "\n2\n" + name + "\n70\n0\n62\n" + std::to_string(colour) +
           "\n6\nCONTINUOUS\n";
  };
  const auto line = [](const std::string& layer, int y) {
    return "0\nLINE\n8\n" + layer + "\n10\n0\n20\n" + std::to_string(y) + "\n11\n10\n21\n" + std::to_string(y) + "\n";
  };
  const std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$CLAYER\n8\n" + p +
                          "A\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n2\n" + layer(110, p + "A", 1) +
                          layer(111, twin, 3) + "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + line(p + "A", 0) +
                          line(twin, 1) + "0\nENDSEC\n0\nEOF\n";
  HctSession session;
  Open(session, "kept_name_gives_way.dxf", dxf);
  HctDrawing* drawing = session.drawing();
  ASSERT_NE(drawing, nullptr);
  std::vector<std::string> names;
  HctLayerRecord record;
  for (hctRewindLayers(drawing); hctNextLayer(drawing, &record);) names.push_back(record.name);
  EXPECT_EQ(names, (std::vector<std::string>{std::string(509, 'P') + "~2", twin, "0"}));
  ASSERT_EQ(hctGetLayerByHandle(drawing, drawing->header->clayer, &record), 1);
  EXPECT_EQ(record.colour, 1);
  EXPECT_EQ(drawnColours(session, false), (std::vector<int32_t>{1, 3}));
}

}  // namespace
