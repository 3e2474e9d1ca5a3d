#include "toolkit/dxf/detail/entity_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "dxf_fixture.h"
#include "toolkit/core/attribute_mtext.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/colour_palette.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/group_codes.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/core/tests/started_toolkit.h"
#include "toolkit/core/text_cuts.h"
#include "toolkit/dxf/detail/opening_pass.h"
#include "toolkit/dxf/detail/table_passes.h"
#include "toolkit/dxf/skipped_entities.h"
#include "toolkit/dxf/tests/dxf_drawings.h"
#include "tests/support/caret_pairs.h"

namespace {


// A drawing whose ENTITIES section holds the groups of the DXF text (after the CLASSES section
// classes, when given), opened, with its classes loaded and the reader at the section's start.
DxfDrawing withEntityText(const std::string& groups, const char* version, const std::string& classes = "") {
  DxfDrawing d = DxfDrawing::fromText(
      dxfText({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", version, "0", "ENDSEC"}) + classes +
      dxfText({"0", "SECTION", "2", "ENTITIES"}) + groups + dxfText({"0", "ENDSEC", "0", "EOF"}));
  EXPECT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
  EXPECT_EQ(hctDxfLoadClasses(d.get()), 1);
  EXPECT_EQ(hctDxfBeginEntities(d.get(), nullptr, nullptr, nullptr), 1);
  return d;
}

// The same from alternating codes and values.
DxfDrawing withEntities(std::initializer_list<const char*> groups, const char* version = "AC1015",
                        const std::string& classes = "") {
  return withEntityText(dxfText(groups), version, classes);
}

// One entity read back with its header, data and the state's names.
struct Read {
  int32_t type = 0;
  HctEntityHeader header{};
  HctEntityData data{};
  int16_t hasXdata = 0;
};

Read next(const DxfDrawing& d) {
  Read r;
  r.type = hctDxfNextEntity(d.get(), &r.header, &r.data, &r.hasXdata);
  return r;
}

std::vector<double> reals(HctBlob* blob) {
  std::vector<double> values(static_cast<size_t>(hctBlobSize(blob)) / sizeof(double));
  HctStream* stream = hctStreamOpenRead(blob);
  if (stream != nullptr) hctStreamRead(stream, values.data(), values.size() * sizeof(double));
  hctStreamFree(stream);
  hctBlobFree(blob);
  return values;
}

TEST(DxfEntities, CommonGroupsAndThePlainKinds) {
  DxfDrawing d = withEntities({
      "0", "LINE", "5", "2F", "8", "Walls", "6", "DASHED", "38", "7", "10", "1", "20", "2", "11", "3", "21", "4",
      "62", "300", "60", "1", "67", "1", "370", "35", "210", "0", "220", "0", "230", "1",
      "0", "3DLINE", "10", "1", "20", "1", "30", "1", "11", "2", "21", "2", "31", "2", "62", "256",
      "0", "CIRCLE", "10", "5", "20", "6", "40", "-2", "210", "0", "220", "1", "230", "0",
      "0", "ARC", "10", "0", "20", "0", "40", "1", "50", "270", "51", "90",
      "0", "TEXT", "1", "Hello", "7", "Notes", "10", "1", "20", "2", "40", "2.5", "50", "90", "72", "1",
      "0", "INSERT", "2", "DOOR", "10", "1", "20", "1", "41", "0", "70", "0", "71", "0",
      "0", "ENDSEC"});
  Read line = next(d);
  ASSERT_EQ(line.type, kHctEntLine);
  EXPECT_EQ(hctHandleToU64(line.header.handle), 0x2Fu);
  EXPECT_EQ(line.header.colour, 44);  // any colour but 256 keeps its low 8 bits
  EXPECT_EQ(line.header.flags, kHctEntFlagPlotStyleByLayer | kHctEntFlagInvisible | kHctEntFlagPaperSpace);
  EXPECT_EQ(line.header.lineWeight, 35);
  EXPECT_DOUBLE_EQ(line.data.line.start.z, 7.0);  // the elevation, no 30 / 31 given
  EXPECT_DOUBLE_EQ(line.data.line.end.z, 7.0);
  EXPECT_DOUBLE_EQ(line.data.line.end.y, 4.0);
  const HctDxfState* s = hctDxfStateFor(d.get());
  EXPECT_STREQ(s->entityLayerName, "Walls");
  EXPECT_STREQ(s->entityLinetypeName, "DASHED");

  Read line3d = next(d);
  ASSERT_EQ(line3d.type, kHctEntLine);  // 3DLINE comes back as a LINE
  EXPECT_DOUBLE_EQ(line3d.data.line.end.z, 2.0);
  EXPECT_EQ(line3d.header.colour, 256);
  EXPECT_STREQ(s->entityLayerName, "0");
  EXPECT_STREQ(s->entityLinetypeName, "ByLayer");

  Read circle = next(d);
  ASSERT_EQ(circle.type, kHctEntCircle);
  EXPECT_EQ(circle.data.circle.radius, 0.0);
  EXPECT_TRUE(circle.header.flags & kHctEntFlagExtruded);

  Read arc = next(d);
  ASSERT_EQ(arc.type, kHctEntArc);
  EXPECT_DOUBLE_EQ(arc.data.arc.startAngle, 1.5 * std::numbers::pi);
  EXPECT_DOUBLE_EQ(arc.data.arc.endAngle, 2.5 * std::numbers::pi);  // never below the start

  Read text = next(d);
  ASSERT_EQ(text.type, kHctEntText);
  EXPECT_STREQ(text.data.text.text, "Hello");
  EXPECT_DOUBLE_EQ(text.data.text.rotation, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(text.data.text.widthFactor, 1.0);
  EXPECT_EQ(text.data.text.horizontalAlignment, 1);
  EXPECT_STREQ(s->textStyleName, "Notes");

  Read insert = next(d);
  ASSERT_EQ(insert.type, kHctEntInsert);
  EXPECT_STREQ(s->blockName, "DOOR");
  EXPECT_DOUBLE_EQ(insert.data.insert.xScale, 1.0);
  EXPECT_DOUBLE_EQ(insert.data.insert.yScale, 1.0);
  // Counts of 0 stay, for the renderer to draw one row and column and tell them.
  EXPECT_EQ(insert.data.insert.rowCount, 0);
  EXPECT_EQ(insert.data.insert.columnCount, 0);

  EXPECT_EQ(next(d).type, 0);  // the section's end
}

TEST(DxfEntities, PolylineVerticesFacesAndTheirEnd) {
  DxfDrawing d = withEntities({
      "0", "POLYLINE", "66", "1", "70", "1", "40", "0.5", "41", "0.5", "38", "3",
      "0", "VERTEX", "10", "0", "20", "0", "42", "1",
      "0", "VERTEX", "10", "1", "20", "0", "40", "0.2", "71", "1", "72", "-2",
      "0", "SEQEND",
      "0", "SOLID", "10", "0", "20", "0", "11", "1", "21", "0", "12", "0", "22", "1", "38", "4",
      "0", "3DFACE", "10", "0", "20", "0", "30", "0", "13", "5", "23", "5", "33", "5", "70", "15"});
  Read polyline = next(d);
  ASSERT_EQ(polyline.type, kHctEntPolyline);
  EXPECT_EQ(polyline.data.polyline.flags, 1);
  EXPECT_DOUBLE_EQ(polyline.data.polyline.elevation, 3.0);
  Read first = next(d);
  ASSERT_EQ(first.type, kHctEntVertex);
  EXPECT_DOUBLE_EQ(first.data.vertex.bulge, 1.0);
  EXPECT_EQ(first.data.vertex.startWidthGiven, 0);
  Read second = next(d);
  EXPECT_EQ(second.data.vertex.startWidthGiven, 1);
  EXPECT_EQ(second.data.vertex.faceIndexCount, 2);
  EXPECT_EQ(second.data.vertex.faceIndices[1], -2);
  EXPECT_EQ(next(d).type, kHctEntSeqEnd);
  Read solid = next(d);
  ASSERT_EQ(solid.type, kHctEntSolid);
  EXPECT_DOUBLE_EQ(solid.data.trace.corners[3].z, 4.0);
  Read face = next(d);
  ASSERT_EQ(face.type, kHctEnt3dFace);
  EXPECT_DOUBLE_EQ(face.data.face3d.corners[3].z, 5.0);
  EXPECT_EQ(face.data.face3d.invisibleEdges, 15);
}

// A polyface mesh whose POLYLINE says more faces (72) than its face records give is counted
// once (so is one whose count is negative), its records read as they are, ended by the next
// entity or by the end of the section; one whose faces are all there, and a polygon mesh of
// other counts, are not.
TEST(DxfEntities, PolyfaceMeshesOfFewerFacesThanTheySayAreCounted) {
  const auto mesh = [](const char* flags, const char* faces, int records) {
    std::vector<const char*> g = {"0", "POLYLINE", "66", "1", "70", flags, "71", "3", "72", faces,
                                  "0", "VERTEX", "70", "192", "10", "0", "20", "0",
                                  "0", "VERTEX", "70", "192", "10", "1", "20", "0",
                                  "0", "VERTEX", "70", "192", "10", "0", "20", "1"};
    for (int k = 0; k < records; ++k) g.insert(g.end(), {"0", "VERTEX", "70", "128", "71", "1", "72", "2", "73", "3"});
    g.insert(g.end(), {"0", "SEQEND"});
    std::string text;
    for (size_t k = 0; k < g.size(); k += 2) text += dxfText({g[k], g[k + 1]});
    return text;
  };
  const struct Case {
    const char* name;
    std::string groups;
    size_t counted;
    size_t records;
  } cases[] = {
      {"faces past its records", mesh("64", "2", 1), 1, 6},
      {"its faces all there", mesh("64", "2", 2), 0, 7},
      {"two short, the second ended by the next entity",
       mesh("64", "3", 1) + mesh("64", "4", 2).substr(0, mesh("64", "4", 2).rfind("0\nSEQEND")) +
           dxfText({"0", "LINE", "10", "9"}),
       2, 13},
      {"a polygon mesh", mesh("16", "9", 0), 0, 5},
      {"a negative count of faces", mesh("64", "-2", 2), 1, 7},
      {"short and cut at the section's end",
       mesh("64", "2", 1).substr(0, mesh("64", "2", 1).rfind("0\nSEQEND")), 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfDrawing d = withEntityText(c.groups, "AC1015");
    size_t records = 0;
    for (Read r = next(d); r.type != 0; r = next(d), ++records) hctFreeEntityData(d.get(), &r.header, &r.data);
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(hctDxfFewerThanSaid()[static_cast<size_t>(HctDxfFewerThanSaid::polyfaceFaces)], c.counted);
  }
}

// A POLYLINE's vertices or an INSERT's attributes that the entity list ends in without their
// SEQEND are counted once each; ended by their SEQEND, or an INSERT without attributes, none.
TEST(DxfEntities, SequencesTheListEndsInWithoutTheirEndAreCounted) {
  const std::string polyline = dxfText({"0", "POLYLINE", "66", "1", "70", "0", "0", "VERTEX", "10", "0", "20", "0",
                                        "0", "VERTEX", "10", "1", "20", "0"});
  const std::string insert = dxfText({"0", "INSERT", "2", "B", "66", "1", "10", "0", "20", "0"});
  const std::string attrib = dxfText({"0", "ATTRIB", "1", "x", "2", "TAG", "10", "0", "20", "0"});
  const std::string seqend = dxfText({"0", "SEQEND"});
  const struct Case {
    const char* name;
    std::string groups;
    size_t counted;
  } cases[] = {
      {"a polyline ended", polyline + seqend, 0},
      {"a polyline cut at the section's end", polyline, 1},
      {"attributes ended", insert + attrib + attrib + seqend, 0},
      {"attributes cut at the section's end", insert + attrib + attrib, 1},
      {"an insert without attributes last", polyline + seqend + insert, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfDrawing d = withEntityText(c.groups, "AC1015");
    for (Read r = next(d); r.type != 0; r = next(d)) hctFreeEntityData(d.get(), &r.header, &r.data);
    EXPECT_EQ(hctDxfUnendedSequences(), c.counted);
  }
}

TEST(DxfEntities, AttributesTolerancesAndRays) {
  DxfDrawing d = withEntities({
      "0", "ATTRIB", "1", "42", "2", "NUMBER", "7", "Notes", "10", "1", "20", "2", "40", "3", "70", "8", "73", "5",
      "74", "2",
      "0", "TOLERANCE", "1", "{\\Fgdt;j}", "3", "ISO", "10", "4", "20", "5",
      "0", "XLINE", "10", "1", "20", "1", "11", "0", "21", "1"});
  const HctDxfState* s = hctDxfStateFor(d.get());
  Read attrib = next(d);
  ASSERT_EQ(attrib.type, kHctEntAttrib);
  EXPECT_STREQ(attrib.data.attrib.value, "42");
  EXPECT_STREQ(attrib.data.attrib.tag, "NUMBER");
  EXPECT_EQ(attrib.data.attrib.base.attributeFlags, 8);
  EXPECT_EQ(attrib.data.attrib.base.fieldLength, 5);
  EXPECT_EQ(attrib.data.attrib.base.verticalAlignment, 2);
  EXPECT_DOUBLE_EQ(attrib.data.attrib.base.widthFactor, 1.0);
  EXPECT_STREQ(s->textStyleName, "Notes");
  Read tolerance = next(d);
  ASSERT_EQ(tolerance.type, kHctEntTolerance);
  EXPECT_STREQ(tolerance.data.tolerance.text, "{\\Fgdt;j}");
  EXPECT_DOUBLE_EQ(tolerance.data.tolerance.xDirection.x, 1.0);
  EXPECT_STREQ(s->dimStyleName, "ISO");
  Read xline = next(d);
  ASSERT_EQ(xline.type, kHctEntXLine);
  EXPECT_DOUBLE_EQ(xline.data.ray.direction.y, 1.0);
}

TEST(DxfEntities, MTextKeepsShortAndLongTexts) {
  DxfDrawing d = withEntities({
      "0", "MTEXT", "1", "short", "50", "90", "7", "Notes", "40", "2",
      "0", "MTEXT", "3", "first ", "3", "second ", "1", "last", "1000", "x"});
  Read shortText = next(d);
  ASSERT_EQ(shortText.type, kHctEntMText);
  EXPECT_STREQ(shortText.data.mtext.shortText, "short");
  EXPECT_EQ(shortText.data.mtext.longText, nullptr);
  EXPECT_NEAR(shortText.data.mtext.xAxisDirection.y, 1.0, 1e-15);
  Read longText = next(d);
  ASSERT_NE(longText.data.mtext.longText, nullptr);
  EXPECT_EQ(longText.hasXdata, 1);
  HctStream* stream = hctStreamOpenRead(longText.data.mtext.longText);
  std::string text(static_cast<size_t>(hctBlobSize(longText.data.mtext.longText)), '\0');
  hctStreamRead(stream, text.data(), text.size());
  hctStreamFree(stream);
  hctBlobFree(longText.data.mtext.longText);
  EXPECT_EQ(text, "first second last");
}

// Later releases follow an MTEXT's own groups with an embedded object (after group 101) that
// repeats insertion point, direction and sizes under other codes (10 is the direction there,
// 11 the insertion point, 40 the width): those groups are skipped, while extended data after
// them is still read.
TEST(DxfEntities, MTextEmbeddedObjectLeavesTheTextsGroupsAlone) {
  DxfDrawing d = withEntities({
      "0", "MTEXT", "10", "-2.5", "20", "11", "30", "0", "40", "0.5", "41", "7", "71", "5",
      "1", "BLOCK", "101", "Embedded Object", "70", "1", "10", "1", "20", "0", "30", "0",
      "11", "-2.5", "21", "11", "31", "0", "40", "7", "41", "0", "71", "2", "72", "1",
      "1001", "APP", "1000", "x",
      "0", "LINE", "10", "1", "20", "2"}, "AC1032");
  Read mtext = next(d);
  ASSERT_EQ(mtext.type, kHctEntMText);
  EXPECT_EQ(mtext.data.mtext.insertion.x, -2.5);
  EXPECT_EQ(mtext.data.mtext.insertion.y, 11.0);
  EXPECT_EQ(mtext.data.mtext.xAxisDirection.x, 1.0);
  EXPECT_EQ(mtext.data.mtext.xAxisDirection.y, 0.0);
  EXPECT_EQ(mtext.data.mtext.textHeight, 0.5);
  EXPECT_EQ(mtext.data.mtext.rectangleWidth, 7.0);
  EXPECT_EQ(mtext.data.mtext.attachment, 5);
  EXPECT_STREQ(mtext.data.mtext.shortText, "BLOCK");
  EXPECT_EQ(mtext.hasXdata, 1);
  EXPECT_EQ(next(d).type, kHctEntLine);
}

// The embedded object keeps the text's columns: type, count, width, gutter, the auto-height
// and flow-reversed flags, the defined height (41 there, 46 among the text's own groups) and
// each column's height (46 there, those past the record's room dropped). A text without an
// embedded object has none.
TEST(DxfEntities, MTextReadsItsColumnsFromTheEmbeddedObject) {
  std::vector<std::string> groups = {
      "0", "MTEXT", "10", "0", "20", "0", "40", "2.5", "41", "20", "46", "30", "1", "a\\Nb",
      "101", "Embedded Object", "70", "1", "10", "1", "20", "0", "30", "0", "41", "35", "71", "2",
      "72", "3", "44", "20", "45", "5", "73", "0", "74", "1"};
  for (size_t i = 0; i < kHctMTextColumnHeightsMax + 2; ++i) {
    groups.push_back("46");
    groups.push_back(std::to_string(10 + i));
  }
  for (const char* g : {"0", "MTEXT", "1", "plain", "46", "12", "0", "LINE", "10", "1", "20", "2"}) groups.push_back(g);
  std::string text;
  for (const std::string& g : groups) text += g + "\n";
  DxfDrawing d = withEntityText(text, "AC1032");
  const Read mtext = next(d);
  ASSERT_EQ(mtext.type, kHctEntMText);
  const HctMTextColumns& c = mtext.data.mtext.columns;
  EXPECT_EQ(c.type, 2);
  EXPECT_EQ(c.count, 3);
  EXPECT_EQ(c.width, 20.0);
  EXPECT_EQ(c.gutter, 5.0);
  EXPECT_FALSE(c.autoHeight);
  EXPECT_TRUE(c.flowReversed);
  EXPECT_EQ(c.definedHeight, 35.0);
  ASSERT_EQ(c.heightCount, kHctMTextColumnHeightsMax);
  for (size_t i = 0; i < kHctMTextColumnHeightsMax; ++i) EXPECT_EQ(c.heights[i], 10.0 + i) << i;
  EXPECT_EQ(mtext.data.mtext.rectangleWidth, 20.0);
  const Read plain = next(d);
  ASSERT_EQ(plain.type, kHctEntMText);
  EXPECT_EQ(plain.data.mtext.columns.type, 0);
  EXPECT_EQ(plain.data.mtext.columns.definedHeight, 12.0);
  EXPECT_EQ(plain.data.mtext.columns.heightCount, 0);
}

// An MTEXT's background: its flags (90, the fill and paper bits kept), colour (63, or the
// palette entry nearest the true colour 421 before or after it) and border scale (45); without them no
// fill, no colour and the scale 1.5. The embedded object's groups after 101 change none of them.
TEST(DxfEntities, MTextKeepsItsBackground) {
  DxfDrawing d = withEntities({
      "0", "MTEXT", "1", "a", "45", "2.0", "90", "7", "63", "3", "441", "0",
      "101", "Embedded Object", "45", "1.2", "63", "5", "90", "0",
      "0", "MTEXT", "1", "t", "90", "1", "63", "0", "421", "16711680",
      "0", "MTEXT", "1", "t", "90", "1", "421", "16711680", "63", "5",
      "0", "MTEXT", "1", "b"}, "AC1032");
  const HctMTextData filled = next(d).data.mtext;
  EXPECT_EQ(filled.backgroundFlags, 3);
  EXPECT_EQ(filled.backgroundColour, 3);
  EXPECT_EQ(filled.backgroundScale, 2.0);
  EXPECT_EQ(next(d).data.mtext.backgroundColour, 1);  // 0xFF0000: red
  EXPECT_EQ(next(d).data.mtext.backgroundColour, 1);  // the true colour before its index too
  const HctMTextData plain = next(d).data.mtext;
  EXPECT_EQ(plain.backgroundFlags, 0);
  EXPECT_EQ(plain.backgroundColour, -1);
  EXPECT_EQ(plain.backgroundScale, 1.5);
}

// An R2018 attribute's own part holds its kind (71) and a flag (72) under the codes its text
// part gives the generation flags and horizontal alignment, and a multiline attribute then
// embeds its multiline text (after group 101) under the text's codes: neither changes the
// attribute's text, size or justification; the embedded text becomes its multiline form. In older releases 71 and 72 are the text's,
// wherever they stand.
TEST(DxfEntities, AttributeOwnPartsLeaveTheTextsGroupsAlone) {
  const struct Case {
    const char* name;
    const char* version;
    bool textPartCodes;  // 71 and 72 in the text part, else in the attribute's own part
    uint8_t generationFlags, horizontal;
  } cases[] = {{"ATTRIB", "AC1032", true, 0, 1},
               {"ATTDEF", "AC1032", true, 0, 1},
               {"ATTRIB", "AC1015", true, 4, 2},
               {"ATTRIB", "AC1027", false, 4, 2}};
  for (const Case& c : cases) {
    const bool later = std::strcmp(c.version, "AC1032") == 0;
    const std::string own = std::strcmp(c.name, "ATTRIB") == 0 ? "AcDbAttribute" : "AcDbAttributeDefinition";
    std::vector<std::string> groups = {"0", c.name, "100", "AcDbEntity", "8", "0", "100", "AcDbText",
                                       "10", "1", "20", "2", "30", "0", "40", "2.5", "1", "LINE1"};
    const std::vector<std::string> textCodes = later ? std::vector<std::string>{"72", "1"}
                                                     : std::vector<std::string>{"71", "4", "72", "2"};
    if (c.textPartCodes) groups.insert(groups.end(), textCodes.begin(), textCodes.end());
    groups.insert(groups.end(), {"11", "3", "21", "2", "31", "0", "100", own, "280", "0", "2", "TAG", "70", "0",
                                 "74", "2"});
    if (!c.textPartCodes) groups.insert(groups.end(), textCodes.begin(), textCodes.end());
    if (later) {
      groups.insert(groups.end(), {"71", "2", "72", "0", "11", "3", "21", "2", "31", "0", "101", "Embedded Object",
                                   "10", "1", "20", "2", "30", "0", "40", "2", "41", "20", "46", "0", "71", "1",
                                   "72", "5", "1", "LINE1\\PLINE2"});
    }
    groups.insert(groups.end(), {"0", "LINE", "10", "1", "20", "2"});
    std::string text;
    for (const std::string& g : groups) text += g + "\n";
    DxfDrawing d = withEntityText(text, c.version);
    SCOPED_TRACE(std::string(c.name) + " " + c.version);
    Read r = next(d);
    const bool attrib = r.type == kHctEntAttrib;
    ASSERT_TRUE(attrib || r.type == kHctEntAttdef);
    const HctAttributeBase& base = attrib ? r.data.attrib.base : r.data.attdef.base;
    EXPECT_STREQ(attrib ? r.data.attrib.value : r.data.attdef.defaultValue, "LINE1");
    EXPECT_STREQ(attrib ? r.data.attrib.tag : r.data.attdef.tag, "TAG");
    EXPECT_EQ(base.height, 2.5);
    EXPECT_EQ(base.widthFactor, 1.0);
    EXPECT_EQ(base.generationFlags, c.generationFlags);
    EXPECT_EQ(base.horizontalAlignment, c.horizontal);
    EXPECT_EQ(base.verticalAlignment, 2);
    EXPECT_EQ(base.alignment.x, 3.0);
    // The embedded text is kept as the attribute's multiline form.
    HctMTextData multiline{};
    ASSERT_EQ(hctReadAttributeMText(base.multiline, &multiline), later);
    if (later) {
      EXPECT_EQ(multiline.insertion.x, 1.0);
      EXPECT_EQ(multiline.insertion.y, 2.0);
      EXPECT_EQ(multiline.textHeight, 2.0);
      EXPECT_EQ(multiline.rectangleWidth, 20.0);
      EXPECT_EQ(multiline.attachment, 1);
      EXPECT_EQ(multiline.drawingDirection, 5);
      EXPECT_EQ(multiline.xAxisDirection.x, 1.0);
      std::string whole(static_cast<size_t>(hctBlobSize(multiline.longText)), '\0');
      HctStream* stream = hctStreamOpenRead(multiline.longText);
      hctStreamRead(stream, whole.data(), whole.size());
      hctStreamFree(stream);
      EXPECT_STREQ(whole.c_str(), "LINE1\\PLINE2");
      hctBlobFree(multiline.longText);
    }
    hctBlobFree(base.multiline);
    EXPECT_EQ(next(d).type, kHctEntLine);
  }
}

// A multiline attribute's embedded text takes its direction from 11/21/31 or its rotation
// (50, degrees), and its height from 40; what it does not give is the attribute's own (its
// rotation and height).
TEST(DxfEntities, AMultilineAttributesTextTakesTheAttributesHeightAndRotationWhereItGivesNone) {
  const struct Case {
    const char* name;
    std::vector<std::string> embedded;  // groups after 101 before the text
    double height, directionX, directionY;
  } cases[] = {
      {"its own rotation and height", {"40", "3", "50", "90"}, 3, 0, 1},
      {"its own direction", {"11", "0", "21", "-1", "31", "0"}, 2.5, 0, -1},
      {"neither: the attribute's", {}, 2.5, std::cos(std::numbers::pi / 6), 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> groups = {"0", "ATTRIB", "100", "AcDbText", "10", "1", "20", "2", "40", "2.5",
                                       "1", "V", "50", "30", "100", "AcDbAttribute", "2", "TAG", "70", "0",
                                       "71", "2", "72", "0", "101", "Embedded Object", "10", "1", "20", "2"};
    groups.insert(groups.end(), c.embedded.begin(), c.embedded.end());
    groups.insert(groups.end(), {"1", "A\\PB", "0", "LINE", "10", "1", "20", "2"});
    std::string text;
    for (const std::string& g : groups) text += g + "\n";
    DxfDrawing d = withEntityText(text, "AC1032");
    Read r = next(d);
    ASSERT_EQ(r.type, kHctEntAttrib);
    HctMTextData multiline{};
    ASSERT_TRUE(hctReadAttributeMText(r.data.attrib.base.multiline, &multiline));
    EXPECT_EQ(multiline.textHeight, c.height);
    EXPECT_NEAR(multiline.xAxisDirection.x, c.directionX, 1e-12);
    EXPECT_NEAR(multiline.xAxisDirection.y, c.directionY, 1e-12);
    hctBlobFree(multiline.longText);
    hctBlobFree(r.data.attrib.base.multiline);
  }
}

// The multiline text an attribute embeds holds the groups of an MTEXT (as files of later
// releases write it: placement, size, attachment, direction, spacing, background and the
// height its columns are laid out to): each is read into the field the MTEXT's own group
// fills, so the attribute's text is drawn as that MTEXT is.
TEST(DxfEntities, AMultilineAttributesTextReadsTheGroupsOfAnMText) {
  using Field = double (*)(const HctMTextData&);
  struct Group {
    const char* code;
    const char* value;
    Field field;
    double want;
  };
  const Field insertionX = [](const HctMTextData& m) { return m.insertion.x; };
  const Field insertionY = [](const HctMTextData& m) { return m.insertion.y; };
  const Field insertionZ = [](const HctMTextData& m) { return m.insertion.z; };
  const Field directionX = [](const HctMTextData& m) { return m.xAxisDirection.x; };
  const Field directionY = [](const HctMTextData& m) { return m.xAxisDirection.y; };
  const Field directionZ = [](const HctMTextData& m) { return m.xAxisDirection.z; };
  const Field height = [](const HctMTextData& m) { return m.textHeight; };
  const Field width = [](const HctMTextData& m) { return m.rectangleWidth; };
  const Field columnsHeight = [](const HctMTextData& m) { return m.columns.definedHeight; };
  const Field attachment = [](const HctMTextData& m) { return double(m.attachment); };
  const Field direction = [](const HctMTextData& m) { return double(m.drawingDirection); };
  const Field spacingStyle = [](const HctMTextData& m) { return double(m.lineSpacingStyle); };
  const Field spacingFactor = [](const HctMTextData& m) { return m.lineSpacingFactor; };
  const Field backgroundScale = [](const HctMTextData& m) { return m.backgroundScale; };
  const Field backgroundFlags = [](const HctMTextData& m) { return double(m.backgroundFlags); };
  const Field backgroundColour = [](const HctMTextData& m) { return double(m.backgroundColour); };
  const std::vector<std::vector<Group>> sets = {
      {{"10", "5", insertionX, 5},         {"20", "6", insertionY, 6},           {"30", "0.5", insertionZ, 0.5},
       {"40", "1.5", height, 1.5},         {"41", "20", width, 20},              {"46", "7", columnsHeight, 7},
       {"71", "5", attachment, 5},         {"72", "3", direction, 3},            {"11", "0", directionX, 0},
       {"21", "1", directionY, 1},         {"31", "0", directionZ, 0},         {"73", "2", spacingStyle, 2},
       {"44", "1.25", spacingFactor, 1.25}, {"45", "1.2", backgroundScale, 1.2}, {"90", "1", backgroundFlags, 1},
       {"63", "3", backgroundColour, 3}},
      // A rotation in degrees gives the direction; a background's true colour its nearest
      // palette entry (0xFF0000: red), before its index too.
      {{"50", "90", directionY, 1}, {"421", "16711680", backgroundColour, 1}, {"63", "5", backgroundColour, 1}},
  };
  for (const std::vector<Group>& set : sets) {
    std::string groups;
    for (const Group& g : set) groups += std::string(g.code) + "\n" + g.value + "\n";
    const std::string text = "1\nA\\PB\n";
    DxfDrawing d = withEntityText(
        dxfText({"0", "MTEXT", "100", "AcDbEntity", "8", "0", "100", "AcDbMText"}) + groups + text +
            dxfText({"0", "ATTRIB", "100", "AcDbText", "10", "1", "20", "2", "40", "2.5", "1", "V", "100",
                     "AcDbAttribute", "2", "TAG", "70", "0", "71", "2", "72", "0", "101", "Embedded Object"}) +
            groups + text + dxfText({"0", "LINE", "10", "1", "20", "2"}),
        "AC1032");
    const Read mtext = next(d);
    ASSERT_EQ(mtext.type, kHctEntMText);
    Read attrib = next(d);
    ASSERT_EQ(attrib.type, kHctEntAttrib);
    HctMTextData multiline{};
    ASSERT_TRUE(hctReadAttributeMText(attrib.data.attrib.base.multiline, &multiline));
    for (const Group& g : set) {
      SCOPED_TRACE(std::string("group ") + g.code);
      EXPECT_NEAR(g.field(mtext.data.mtext), g.want, 1e-12);
      EXPECT_NEAR(g.field(multiline), g.want, 1e-12);
    }
    hctBlobFree(multiline.longText);
    hctBlobFree(attrib.data.attrib.base.multiline);
  }
}

TEST(DxfEntities, SplineWeightsGiveOneBlobWhereverTheyStand) {
  DxfDrawing d = withEntities({
      "0", "SPLINE", "70", "4", "71", "1", "72", "2", "73", "2", "40", "0", "40", "1",
      "10", "0", "20", "0", "30", "0", "41", "0.5", "10", "1", "20", "1", "30", "0", "41", "2",
      "0", "SPLINE", "70", "4", "71", "1", "72", "2", "73", "2", "40", "0", "40", "1",
      "10", "0", "20", "0", "30", "0", "10", "1", "20", "1", "30", "0", "41", "0.5", "41", "2"});
  Read a = next(d);
  Read b = next(d);
  ASSERT_EQ(a.type, kHctEntSpline);
  EXPECT_EQ(a.data.spline.knotCount, 2);
  EXPECT_EQ(a.data.spline.controlCount, 2);
  EXPECT_TRUE(a.data.spline.flags & kHctSplineRational);
  const std::vector<double> expected = {0, 1, 0, 0, 0, 0.5, 1, 1, 0, 2};
  EXPECT_EQ(reals(a.data.spline.data), expected);
  EXPECT_EQ(reals(b.data.spline.data), expected);
}

// A spline whose count of knots (72), control points (73) or fit points (74) runs past those it
// holds keeps those it holds and is counted once for each such count, one past 16 bits or below
// 0 too; a count at or below them is none.
TEST(DxfEntities, SplineCountsPastTheirValuesAreCounted) {
  using enum HctDxfFewerThanSaid;
  const struct Case {
    const char* name;
    const char *knots, *controls, *fits;
    std::vector<HctDxfFewerThanSaid> fewer;
  } cases[] = {
      {"counts of what it holds", "4", "2", "2", {}},
      {"fewer knots", "6", "2", "2", {splineKnots}},
      {"fewer control points", "4", "3", "1", {splineControlPoints}},
      {"fewer of all three", "5", "9", "3", {splineKnots, splineControlPoints, splineFitPoints}},
      // Counts past 16 bits are counts past what it holds, not their low 16 bits.
      {"control points past 16 bits", "4", "40000", "2", {splineControlPoints}},
      {"control points whose low 16 bits are a smaller count", "4", "65538", "2", {splineControlPoints}},
      {"fit points past 32 bits", "4", "2", "4294967298", {splineFitPoints}},
      {"a negative count of knots", "-4", "2", "2", {splineKnots}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfDrawing d = withEntities({"0", "SPLINE", "70", "8", "71", "1", "72", c.knots, "73", c.controls, "74", c.fits,
                                 "40", "0", "40", "0", "40", "1", "40", "1", "10", "0", "20", "0", "30", "0", "10",
                                 "1", "20", "1", "30", "0", "11", "0", "21", "0", "31", "0", "11", "1", "21", "1",
                                 "31", "0", "0", "LINE", "10", "9"});
    Read spline = next(d);
    ASSERT_EQ(spline.type, kHctEntSpline);
    EXPECT_EQ(spline.data.spline.knotCount, 4);
    EXPECT_EQ(spline.data.spline.controlCount, 2);
    EXPECT_EQ(spline.data.spline.fitCount, 2);
    hctFreeEntityData(d.get(), &spline.header, &spline.data);
    EXPECT_EQ(next(d).type, kHctEntLine);
    std::array<size_t, kHctDxfFewerThanSaidKinds> fewer{};
    for (const HctDxfFewerThanSaid kind : c.fewer) fewer[static_cast<size_t>(kind)] = 1;
    EXPECT_EQ(hctDxfFewerThanSaid(), fewer);
  }
}

TEST(DxfEntities, LightweightPolylinesAndUndeclaredClasses) {
  DxfDrawing d = withEntities({
      "0", "MYSTERY", "5", "1", "10", "0", "5", "2",  // no class declares it: skipped, its first handle kept
      "0", "\x01" "ABC", "5", "3",  // a name cut at its control byte to none: skipped as well
      "0", "LWPOLYLINE", "90", "99", "70", "1", "38", "2",
      "10", "0", "20", "0", "42", "0.5", "10", "1", "20", "0", "42", "1e20", "10", "1", "20", "1",
      "0", "LINE", "10", "9"});
  const uint16_t lwClass = hctClassLwPolyline(d.get());
  ASSERT_NE(lwClass, 0);
  Read lw = next(d);
  ASSERT_EQ(lw.type, lwClass);
  const HctLwPolylineData& data = lw.data.lwPolyline;
  EXPECT_EQ(data.vertexCount, 3);  // the vertices read, not the count the file claims, counted
  EXPECT_EQ(hctDxfFewerThanSaid()[static_cast<size_t>(HctDxfFewerThanSaid::polylineVertices)], 1u);
  EXPECT_EQ(data.flags, kHctLwClosed | kHctLwBulges);
  EXPECT_DOUBLE_EQ(data.elevation, 2.0);
  EXPECT_EQ(reals(lw.data.lwPolyline.vertices), (std::vector<double>{0, 0, 0.5, 1, 0, 0, 1, 1, 0}));
  Read line = next(d);
  ASSERT_EQ(line.type, kHctEntLine);
  EXPECT_DOUBLE_EQ(line.data.line.start.x, 9.0);
  // The skipped entities are noted with their first handles, the others are not; the next load
  // forgets them.
  ASSERT_EQ(hctDxfSkippedEntities().size(), 2u);
  EXPECT_EQ(hctDxfSkippedEntities()[0].name, "MYSTERY");
  EXPECT_EQ(hctHandleToU64(hctDxfSkippedEntities()[0].handle), 1u);
  EXPECT_FALSE(hctDxfSkippedEntities()[0].damaged);
  EXPECT_EQ(hctDxfSkippedEntities()[1].name, "");
  EXPECT_EQ(hctHandleToU64(hctDxfSkippedEntities()[1].handle), 3u);
  DxfDrawing again = withEntities({"0", "LINE", "10", "9"});
  EXPECT_TRUE(hctDxfSkippedEntities().empty());
}

// The groups of a MESH before its vertices, and of a point.
std::vector<std::string> meshHead(const char* handle) {
  return {"0", "MESH", "5", handle, "8", "Parts", "62", "3", "100", "AcDbEntity", "100", "AcDbSubDMesh",
          "71", "2", "72", "0", "91", "0"};
}
void addPoint(std::vector<std::string>* groups, double x, double y, double z) {
  for (const auto& [code, value] : {std::pair{"10", x}, {"20", y}, {"30", z}}) {
    groups->insert(groups->end(), {code, std::to_string(value)});
  }
}
// "90" and each item.
void addItems(std::vector<std::string>* groups, std::initializer_list<int> items) {
  for (const int item : items) groups->insert(groups->end(), {"90", std::to_string(item)});
}

// A MESH with vertices (x, 0, k) for k from 0, the face list, the edges and one crease,
// then a LINE.
std::string meshText(int vertices, std::initializer_list<int> faceItems, std::initializer_list<int> edgeItems) {
  std::vector<std::string> g = meshHead("2A");
  g.insert(g.end(), {"92", std::to_string(vertices)});
  for (int k = 0; k < vertices; ++k) addPoint(&g, 10.0 * k, 0, k);
  g.insert(g.end(), {"93", std::to_string(faceItems.size())});
  addItems(&g, faceItems);
  g.insert(g.end(), {"94", std::to_string(edgeItems.size() / 2)});
  addItems(&g, edgeItems);
  g.insert(g.end(), {"95", "1", "140", "0.5", "90", "1", "91", "1", "92", "1", "90", "0", "62", "5"});
  g.insert(g.end(), {"0", "LINE", "10", "9"});
  std::string text;
  for (size_t k = 0; k < g.size(); k += 2) text += dxfText({g[k].c_str(), g[k + 1].c_str()});
  return text;
}

// The face records' indices that follow the polyface's vertices, up to its SEQEND.
std::vector<std::vector<int16_t>> faceRecords(const DxfDrawing& d, int vertices) {
  for (int k = 0; k < vertices; ++k) {
    Read vertex = next(d);
    EXPECT_EQ(vertex.type, kHctEntVertex);
    EXPECT_EQ(vertex.data.vertex.flags, 0xC0);
    EXPECT_DOUBLE_EQ(vertex.data.vertex.position.z, k);
  }
  std::vector<std::vector<int16_t>> faces;
  for (Read r = next(d); r.type == kHctEntVertex; r = next(d)) {
    EXPECT_EQ(r.data.vertex.flags, kHctVertexFaceRecord);
    EXPECT_EQ(r.header.colour, kHctColourByLayer);  // the POLYLINE's, as a polyface's faces take it
    EXPECT_GE(hctHandleToU64(r.header.handle), uint64_t{1} << 32);  // of the range of the records made
    faces.emplace_back(r.data.vertex.faceIndices, r.data.vertex.faceIndices + r.data.vertex.faceIndexCount);
  }
  return faces;
}

TEST(DxfEntities, MeshReadsAsAPolyfaceMesh) {
  // A square and a pentagon: the pentagon is cut into a face of four and a triangle whose
  // edges inside it are invisible (negative), so that its outline is drawn as it is.
  DxfDrawing d = withEntityText(meshText(9, {4, 0, 1, 2, 3, 5, 4, 5, 6, 7, 8}, {}), "AC1024");
  Read mesh = next(d);
  ASSERT_EQ(mesh.type, kHctEntPolyline);
  EXPECT_EQ(hctHandleToU64(mesh.header.handle), 0x2Au);
  EXPECT_EQ(mesh.header.colour, 3);
  EXPECT_EQ(mesh.data.polyline.flags, kHctPolylinePolyface);
  EXPECT_EQ(mesh.data.polyline.mVertexCount, 9);
  EXPECT_EQ(mesh.data.polyline.nVertexCount, 3);
  EXPECT_EQ(faceRecords(d, 9), (std::vector<std::vector<int16_t>>{{1, 2, 3, 4}, {5, 6, 7, -8}, {-5, 8, 9}}));
  Read line = next(d);  // after the SEQEND
  ASSERT_EQ(line.type, kHctEntLine);
  EXPECT_DOUBLE_EQ(line.data.line.start.x, 9.0);
  EXPECT_EQ(next(d).type, 0);
  EXPECT_TRUE(hctDxfSkippedEntities().empty());

  // With an edge list, the edges are what is drawn: each once, its way back invisible.
  DxfDrawing edged = withEntityText(meshText(3, {3, 0, 1, 2}, {0, 1, 1, 2, 2, 0}), "AC1024");
  ASSERT_EQ(next(edged).type, kHctEntPolyline);
  EXPECT_EQ(faceRecords(edged, 3), (std::vector<std::vector<int16_t>>{{1, -2}, {2, -3}, {3, -1}}));
  EXPECT_EQ(next(edged).type, kHctEntLine);
}

TEST(DxfEntities, DamagedMeshesAreRefusedAndTold) {
  struct Case {
    const char* name;
    std::vector<std::string> groups;  // after the head
  };
  const auto withPoints = [](std::vector<std::string> g, int points, std::vector<std::string> tail) {
    for (int k = 0; k < points; ++k) addPoint(&g, k, k * k, 0);
    g.insert(g.end(), tail.begin(), tail.end());
    return g;
  };
  const Case cases[] = {
      {"vertices claimed past those present", withPoints({"92", "4"}, 3, {"93", "4", "90", "3", "90", "0", "90", "1", "90", "2"})},
      {"ten million vertices claimed", withPoints({"92", "10000000"}, 3, {"93", "4", "90", "3", "90", "0", "90", "1", "90", "2"})},
      {"a vertex index out of range", withPoints({"92", "3"}, 3, {"93", "4", "90", "3", "90", "0", "90", "1", "90", "3"})},
      {"a negative vertex index", withPoints({"92", "3"}, 3, {"93", "4", "90", "3", "90", "0", "90", "-1", "90", "2"})},
      {"a face of no vertices", withPoints({"92", "3"}, 3, {"93", "5", "90", "0", "90", "3", "90", "0", "90", "1", "90", "2"})},
      {"a face of a negative count", withPoints({"92", "3"}, 3, {"93", "4", "90", "-3", "90", "0", "90", "1", "90", "2"})},
      {"a face past the face list", withPoints({"92", "3"}, 3, {"93", "4", "90", "5", "90", "0", "90", "1", "90", "2"})},
      {"face items claimed past those present", withPoints({"92", "3"}, 3, {"93", "5", "90", "3", "90", "0", "90", "1", "90", "2"})},
      {"an edge index out of range", withPoints({"92", "3"}, 3, {"93", "0", "94", "1", "90", "0", "90", "7"})},
      {"edges claimed past those present", withPoints({"92", "3"}, 3, {"93", "0", "94", "2", "90", "0", "90", "1"})},
      {"creases claimed past those present", withPoints({"92", "3"}, 3, {"93", "0", "94", "1", "90", "0", "90", "1", "95", "2", "140", "1"})},
      {"a point outside the vertex list", withPoints(withPoints({"92", "2"}, 1, {"93", "0"}), 1, {})},
      {"no vertices", {"92", "0", "93", "0"}},
      {"more vertices than a polyface indexes", withPoints({"92", "32768"}, 32768, {"93", "0"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> g = meshHead("2B");
    g.insert(g.end(), c.groups.begin(), c.groups.end());
    g.insert(g.end(), {"0", "LINE", "10", "9"});
    std::string text;
    for (size_t k = 0; k < g.size(); k += 2) text += dxfText({g[k].c_str(), g[k + 1].c_str()});
    DxfDrawing d = withEntityText(text, "AC1024");
    // The mesh is passed over up to its end, told with its handle; the LINE after it is read.
    Read line = next(d);
    hctFreeEntityData(d.get(), &line.header, &line.data);
    EXPECT_EQ(line.type, kHctEntLine);
    EXPECT_DOUBLE_EQ(line.data.line.start.x, 9.0);
    if (line.type != kHctEntLine) continue;
    EXPECT_EQ(next(d).type, 0);
    ASSERT_EQ(hctDxfSkippedEntities().size(), 1u);
    EXPECT_EQ(hctDxfSkippedEntities()[0].name, "MESH");
    EXPECT_EQ(hctHandleToU64(hctDxfSkippedEntities()[0].handle), 0x2Bu);
    EXPECT_TRUE(hctDxfSkippedEntities()[0].damaged);
  }
}

// An entity whose place or size is no number (nan) or past the doubles (1e400) is passed over as
// damaged and told by its kind; the entities after it are read, and a real no field of its kind
// keeps does not refuse it.
TEST(DxfEntities, EntitiesOfRealsThatAreNoNumbersAreToldDamaged) {
  struct Case {
    const char* name;
    std::vector<const char*> groups;
    const char* told;  // "" for one read
  };
  const std::vector<Case> cases = {
      {"a circle's radius nan", {"0", "CIRCLE", "5", "30", "10", "1", "20", "1", "40", "nan"}, "CIRCLE"},
      {"a circle's radius past the doubles", {"0", "CIRCLE", "5", "30", "10", "1", "20", "1", "40", "1e400"}, "CIRCLE"},
      {"a line's end nan", {"0", "LINE", "5", "30", "10", "0", "20", "0", "11", "nan", "21", "1"}, "LINE"},
      {"an arc's start angle past the doubles",
       {"0", "ARC", "5", "30", "10", "0", "20", "0", "40", "1", "50", "-1e400", "51", "90"}, "ARC"},
      {"a text's height nan", {"0", "TEXT", "5", "30", "10", "0", "20", "0", "40", "nan", "1", "A"}, "TEXT"},
      {"a huge radius that is a number", {"0", "CIRCLE", "5", "30", "10", "1", "20", "1", "40", "1e300"}, ""},
      // The texts Microsoft's runtime writes for nan and infinity.
      {"a circle's radius 1.#QNAN", {"0", "CIRCLE", "5", "30", "10", "1", "20", "1", "40", "1.#QNAN"}, "CIRCLE"},
      {"a line's end -1.#IND", {"0", "LINE", "5", "30", "10", "0", "20", "0", "11", "-1.#IND", "21", "1"}, "LINE"},
      {"a text's height 1.#INF", {"0", "TEXT", "5", "30", "10", "0", "20", "0", "40", "1.#INF", "1", "A"}, "TEXT"},
      {"an arc's start angle 1.#SNAN",
       {"0", "ARC", "5", "30", "10", "0", "20", "0", "40", "1", "50", "1.#SNAN", "51", "90"}, "ARC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> g = c.groups;
    g.insert(g.end(), {"0", "LINE", "10", "9", "20", "0", "11", "9", "21", "1"});
    std::string text;
    for (size_t k = 0; k < g.size(); k += 2) text += dxfText({g[k], g[k + 1]});
    DxfDrawing d = withEntityText(text, "AC1015");
    std::vector<int32_t> types;
    for (Read r = next(d); r.type != 0; r = next(d)) {
      types.push_back(r.type);
      hctFreeEntityData(d.get(), &r.header, &r.data);
    }
    if (*c.told == '\0') {
      EXPECT_EQ(types.size(), 2u);
      EXPECT_TRUE(hctDxfSkippedEntities().empty());
      continue;
    }
    EXPECT_EQ(types, (std::vector<int32_t>{kHctEntLine}));
    ASSERT_EQ(hctDxfSkippedEntities().size(), 1u);
    EXPECT_EQ(hctDxfSkippedEntities()[0].name, c.told);
    EXPECT_EQ(hctHandleToU64(hctDxfSkippedEntities()[0].handle), 0x30u);
    EXPECT_TRUE(hctDxfSkippedEntities()[0].damaged);
  }
}

// An entity of the ENTITIES section passed over keeps the space its group 67 puts it in, as an
// entity read keeps it, whether the reader skips its groups or refuses it read.
TEST(DxfEntities, EntitiesPassedOverKeepTheirSpace) {
  // A MESH without vertices, in paper space or not.
  const auto mesh = [](bool paper) {
    std::vector<std::string> g = meshHead("2B");
    if (paper) g.insert(g.begin() + 4, {"67", "1"});  // after its handle
    g.insert(g.end(), {"92", "0", "93", "0"});
    return g;
  };
  const struct {
    const char* name;
    std::vector<std::string> groups;
    bool paperSpace;
  } cases[] = {
      {"skipped in paper space", {"0", "MYSTERY", "5", "2B", "67", "1"}, true},
      {"skipped in model space", {"0", "MYSTERY", "5", "2B", "67", "0"}, false},
      {"skipped without group 67", {"0", "MYSTERY", "5", "2B"}, false},
      {"refused in paper space", mesh(true), true},
      {"refused in model space", mesh(false), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (size_t k = 0; k < c.groups.size(); k += 2) text += dxfText({c.groups[k].c_str(), c.groups[k + 1].c_str()});
    DxfDrawing d = withEntityText(text + dxfText({"0", "LINE", "10", "9"}), "AC1024");
    Read line = next(d);
    hctFreeEntityData(d.get(), &line.header, &line.data);
    EXPECT_EQ(line.type, kHctEntLine);
    ASSERT_EQ(hctDxfSkippedEntities().size(), 1u);
    EXPECT_EQ(hctHandleToU64(hctDxfSkippedEntities()[0].handle), 0x2Bu);
    EXPECT_EQ(hctDxfSkippedEntities()[0].paperSpace, c.paperSpace);
  }
}

TEST(DxfEntities, HelixReadsAsItsSpline) {
  // The helix part reuses the spline's codes (10, 11, 12, 40, 41, 42): they leave the spline
  // as its own part gives it.
  DxfDrawing d = withEntities({
      "0", "HELIX", "5", "2C", "8", "Parts", "100", "AcDbEntity", "100", "AcDbSpline", "70", "0", "71", "1",
      "72", "4", "73", "2", "74", "0", "40", "0", "40", "0", "40", "1", "40", "1",
      "10", "1", "20", "2", "30", "3", "10", "4", "20", "5", "30", "6",
      "100", "AcDbHelix", "90", "29", "91", "63", "10", "0", "20", "0", "30", "0", "11", "1", "21", "0", "31", "0",
      "12", "0", "22", "0", "32", "1", "40", "1", "41", "2.5", "42", "5", "290", "1", "280", "1",
      "0", "LINE", "10", "9"}, "AC1024");
  Read helix = next(d);
  ASSERT_EQ(helix.type, kHctEntSpline);
  EXPECT_EQ(hctHandleToU64(helix.header.handle), 0x2Cu);
  EXPECT_EQ(helix.data.spline.degree, 1);
  EXPECT_EQ(helix.data.spline.knotCount, 4);
  EXPECT_EQ(helix.data.spline.controlCount, 2);
  EXPECT_EQ(helix.data.spline.flags & kHctSplineRational, 0);
  EXPECT_DOUBLE_EQ(helix.data.spline.startTangent.x, 0.0);
  EXPECT_EQ(reals(helix.data.spline.data), (std::vector<double>{0, 0, 1, 1, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(next(d).type, kHctEntLine);
  EXPECT_TRUE(hctDxfSkippedEntities().empty());
}

// Counts of the decoded kinds in a sample's ENTITIES section (cross-checked with ezdxf).
std::map<int32_t, int> countEntities(const std::string& file) {
  DxfDrawing d = DxfDrawing::fromFile(kDxfDrawings + file);
  std::map<int32_t, int> counts;
  if (hctDxfReadFile(d.get(), nullptr, nullptr, nullptr) != 1 || hctDxfLoadClasses(d.get()) != 1) return counts;
  hctDxfBeginEntities(d.get(), nullptr, nullptr, nullptr);
  const uint16_t lwClass = hctClassLwPolyline(d.get());
  for (Read r = next(d); r.type != 0; r = next(d)) {
    ++counts[r.type];
    if (r.type == lwClass) counts[-1]++;
    hctFreeEntityData(d.get(), &r.header, &r.data);
  }
  return counts;
}

TEST(DxfEntities, SampleEntityCountsMatchAnIndependentReader) {
  struct Case {
    const char* file;
    std::map<int32_t, int> expected;  // -1: LWPOLYLINE
  };
  const Case cases[] = {
      {"sample_AC1015_ascii.dxf",
       {{kHctEntLine, 26}, {kHctEntCircle, 8}, {kHctEntArc, 1}, {kHctEntText, 29}, {kHctEntInsert, 6},
        {kHctEntMText, 5}, {kHctEntSpline, 2}, {kHctEntEllipse, 1}, {kHctEntPoint, 6}, {kHctEntSolid, 1},
        {kHctEnt3dFace, 1}, {kHctEntPolyline, 2}, {-1, 21}, {kHctEntDimension, 11}, {kHctEntMLine, 3},
        {kHctEnt3dSolid, 2}, {kHctEntRegion, 1}, {kHctEntViewport, 2}, {kHctEntLeader, 1}, {kHctEntShape, 1},
        {kHctEntTolerance, 3}}},
      {"sample_AC1015_binary.dxf",
       {{kHctEntLine, 26}, {kHctEntCircle, 8}, {kHctEntArc, 1}, {kHctEntText, 29}, {kHctEntInsert, 6},
        {kHctEntMText, 5}, {kHctEntSpline, 2}, {kHctEntEllipse, 1}, {kHctEntPoint, 6}, {kHctEntSolid, 1},
        {kHctEnt3dFace, 1}, {kHctEntPolyline, 2}, {-1, 21}}},
      {"sample_AC1009_ascii.dxf",
       {{kHctEntLine, 28}, {kHctEntCircle, 8}, {kHctEntArc, 1}, {kHctEntText, 29}, {kHctEntInsert, 45},
        {kHctEntPoint, 6}, {kHctEntSolid, 1}, {kHctEnt3dFace, 1}, {kHctEntPolyline, 26}}},
  };
  for (const Case& c : cases) {
    const std::map<int32_t, int> counts = countEntities(c.file);
    for (const auto& [type, count] : c.expected) {
      const auto found = counts.find(type);
      EXPECT_EQ(found == counts.end() ? 0 : found->second, count) << c.file << " type " << type;
    }
  }
}

// The bytes of a blob.
std::string bytesOf(HctBlob* blob) {
  std::string bytes(static_cast<size_t>(hctBlobSize(blob)), '\0');
  HctStream* stream = hctStreamOpenRead(blob);
  if (stream != nullptr && !bytes.empty()) hctStreamRead(stream, bytes.data(), bytes.size());
  hctStreamFree(stream);
  return bytes;
}

// Arc-length and jogged-radius dimensions of later releases are dimensions drawn by their
// block; their own part, which reuses the dimension's codes, leaves the dimension's values.
TEST(DxfEntities, LaterDimensionKindsReadAsDimensions) {
  for (const char* name : {"ARC_DIMENSION", "LARGE_RADIAL_DIMENSION"}) {
    SCOPED_TRACE(name);
    const char* marker = name[0] == 'A' ? "AcDbArcDimension" : "AcDbRadialDimensionLarge";
    DxfDrawing d = withEntities({"0", name, "100", "AcDbEntity", "100", "AcDbDimension", "2", "*D7", "10", "1",
                                 "20", "2", "30", "0", "11", "3", "21", "4", "31", "0", "70", "37", "1", "<>",
                                 "100", marker, "13", "9", "23", "9", "33", "0", "40", "0.5", "70", "0",
                                 "0", "LINE"});
    Read dim = next(d);
    ASSERT_EQ(dim.type, kHctEntDimension);
    EXPECT_STREQ(hctDxfStateFor(d.get())->blockName, "*D7");
    EXPECT_EQ(dim.data.dimension.dimensionType, 37);
    EXPECT_DOUBLE_EQ(dim.data.dimension.textMiddle.y, 4.0);
    EXPECT_DOUBLE_EQ(dim.data.dimension.point13.x, 0.0);
    EXPECT_DOUBLE_EQ(dim.data.dimension.leaderLength, 0.0);
    hctFreeEntityData(d.get(), &dim.header, &dim.data);
    Read line = next(d);
    EXPECT_EQ(line.type, kHctEntLine);  // the reader is in step after the dimension
    hctFreeEntityData(d.get(), &line.header, &line.data);
  }
}

TEST(DxfEntities, DimensionsAndViewports) {
  DxfDrawing d = withEntities({
      "0", "DIMENSION", "2", "*D1", "3", "ISO", "10", "1", "20", "2", "30", "0", "11", "5", "21", "6", "31", "7",
      "12", "0", "22", "0", "70", "33", "1", "<> mm", "42", "12.5", "50", "90", "13", "1", "23", "1", "14", "2",
      "0", "VIEWPORT", "10", "5", "20", "6", "40", "100", "41", "50", "68", "1", "69", "2", "90", "32864", "341",
      "A", "341", "B", "12", "3", "22", "4", "45", "10", "51", "45"});
  const HctDxfState* s = hctDxfStateFor(d.get());
  Read dim = next(d);
  ASSERT_EQ(dim.type, kHctEntDimension);
  const HctDimensionData& dd = dim.data.dimension;
  EXPECT_EQ(dd.point12Given, 1);
  EXPECT_DOUBLE_EQ(dd.point12.z, 7.0);  // the text middle point's elevation
  EXPECT_EQ(dd.dimensionType, 33);
  EXPECT_STREQ(dd.userText, "<> mm");
  EXPECT_DOUBLE_EQ(dd.actualMeasurement, 12.5);
  EXPECT_DOUBLE_EQ(dd.dimensionLineRotation, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(dd.point14.x, 2.0);
  EXPECT_STREQ(s->blockName, "*D1");
  EXPECT_STREQ(s->dimStyleName, "ISO");

  Read vp = next(d);
  ASSERT_EQ(vp.type, kHctEntViewport);
  const HctViewportData& v = vp.data.viewport;
  EXPECT_DOUBLE_EQ(v.width, 100.0);
  EXPECT_EQ(v.chainPosition, 1);
  EXPECT_EQ(v.number, 2);
  EXPECT_EQ(v.statusFlags, 32864);
  EXPECT_EQ(v.on, 1);
  EXPECT_DOUBLE_EQ(v.lensLength, 50.0);  // a new viewport's default
  EXPECT_DOUBLE_EQ(v.viewCenter.y, 4.0);
  EXPECT_DOUBLE_EQ(v.twistAngle, std::numbers::pi / 4);
  EXPECT_EQ(v.frozenLayerCount, 2);
  const std::string frozen = bytesOf(v.frozenLayers);
  ASSERT_EQ(frozen.size(), 16u);
  EXPECT_EQ(frozen[7], 0x0A);
  EXPECT_EQ(frozen[15], 0x0B);
  hctFreeEntityData(d.get(), &vp.header, &vp.data);
}

TEST(DxfEntities, LeaderPointsAndTheHookLine) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> groups;
    std::vector<double> points;  // x of each point kept
  };
  const Case cases[] = {
      {"hook line, counted",
       {"0", "LEADER", "3", "ISO", "75", "1", "76", "4", "10", "0", "20", "0", "30", "0", "10", "1", "20", "0",
        "10", "2", "20", "1", "10", "3", "20", "1", "340", "2F"},
       {0, 1, 3}},
      {"no hook line, no count",
       {"0", "LEADER", "75", "0", "10", "0", "20", "0", "10", "1", "20", "0", "10", "2", "20", "1", "211", "0"},
       {0, 1, 2}},
      {"a count beyond the points read",
       {"0", "LEADER", "76", "9", "10", "4", "20", "4", "10", "5", "20", "5"},
       {4, 5}},
  };
  for (const Case& c : cases) {
    DxfDrawing d = withEntities(c.groups);
    Read leader = next(d);
    ASSERT_EQ(leader.type, kHctEntLeader) << c.what;
    EXPECT_EQ(leader.data.leader.pointCount, c.points.size()) << c.what;
    const std::vector<double> values = reals(leader.data.leader.points);
    std::vector<double> xs;
    for (size_t i = 0; i < values.size(); i += 3) xs.push_back(values[i]);
    EXPECT_EQ(xs, c.points) << c.what;
    EXPECT_EQ(leader.data.leader.arrowhead, 1) << c.what;  // the defaults
    EXPECT_EQ(leader.data.leader.annotationType, 3) << c.what;
  }
}

TEST(DxfEntities, SolidModelTextIsDecoded) {
  struct Case {
    const char* version;
    const char* text;
  };
  // "^ ]" decodes to "A B", "^" to "A", "n" to "1"; R2000 files close up "A " pairs (of "A  "
  // one space goes, and one of a line's end).
  for (const Case& c : {Case{"AC1015", "AB\r\nA1\r\nA AA\r\n"}, Case{"AC1014", "A B\r\nA1\r\nA  AA \r\n"}}) {
    DxfDrawing d = withEntities({"0", "3DSOLID", "100", "AcDbModelerGeometry", "70", "1", "1", "^ ]", "3", "^", "1",
                                 "n", "1", "^  ^^ ", "62", "1", "1", "after"},
                                c.version);
    Read solid = next(d);
    ASSERT_EQ(solid.type, kHctEnt3dSolid) << c.version;
    EXPECT_EQ(bytesOf(solid.data.solidModel.satText), c.text) << c.version;
    EXPECT_EQ(solid.data.solidModel.remainder, nullptr);
    hctFreeEntityData(d.get(), &solid.header, &solid.data);
  }
}

TEST(DxfEntities, MultilinesAndLongSingleMText) {
  const std::string longText(300, 'x');
  DxfDrawing d = withEntities({
      "0", "MLINE", "2", "STANDARD", "340", "17", "40", "1", "70", "0", "71", "1", "72", "2", "73", "2",
      "10", "1", "20", "2", "30", "0",
      "11", "0", "21", "0", "31", "0", "12", "1", "22", "0", "32", "0", "13", "0", "23", "1", "33", "0",
      "74", "2", "41", "0", "41", "1", "75", "0", "74", "1", "41", "0", "75", "0",
      "11", "5", "21", "0", "31", "0",  // the second vertex is cut short: dropped
      "0", "MLINE", "73", "2", "11", "0", "21", "0",  // vertex data without a vertex count
      "0", "MLINE", "72", "65537", "73", "1", "11", "0", "21", "0", "31", "0", "12", "1", "22", "0", "32", "0",
      "13", "0", "23", "1", "33", "0", "74", "1", "41", "0", "75", "0",  // a count past 16 bits: counted
      "0", "MTEXT", "1", longText.c_str()});
  const HctDxfState* s = hctDxfStateFor(d.get());
  Read mline = next(d);
  ASSERT_EQ(mline.type, kHctEntMLine);
  EXPECT_EQ(mline.data.mline.vertexCount, 1);  // of 2 said: counted
  EXPECT_EQ(hctDxfFewerThanSaid()[static_cast<size_t>(HctDxfFewerThanSaid::mlineVertices)], 1u);
  EXPECT_EQ(mline.data.mline.lineCount, 2);
  EXPECT_STREQ(s->mlineStyleName, "STANDARD");
  EXPECT_EQ(hctHandleToU64(mline.data.mline.style), 0x17u);
  // Nine reals, then (2, two reals, 0) and (1, one real, 0) as 16-bit counts and reals.
  EXPECT_EQ(hctBlobSize(mline.data.mline.vertices), 9 * 8 + (2 + 16 + 2) + (2 + 8 + 2));
  hctFreeEntityData(d.get(), &mline.header, &mline.data);
  Read uncounted = next(d);
  ASSERT_EQ(uncounted.type, kHctEntMLine);
  EXPECT_EQ(uncounted.data.mline.vertexCount, 0);
  EXPECT_EQ(uncounted.data.mline.vertices, nullptr);
  Read wide = next(d);
  ASSERT_EQ(wide.type, kHctEntMLine);
  EXPECT_EQ(wide.data.mline.vertexCount, 1);
  EXPECT_EQ(hctDxfFewerThanSaid()[static_cast<size_t>(HctDxfFewerThanSaid::mlineVertices)], 2u);
  hctFreeEntityData(d.get(), &wide.header, &wide.data);

  Read mtext = next(d);  // a single text too long for the record goes to the blob
  ASSERT_EQ(mtext.type, kHctEntMText);
  EXPECT_STREQ(mtext.data.mtext.shortText, "");
  EXPECT_EQ(bytesOf(mtext.data.mtext.longText), longText);
  hctFreeEntityData(d.get(), &mtext.header, &mtext.data);
}

TEST(DxfEntities, SampleLeaderKeepsThreePointsOfItsHookLine) {
  DxfDrawing d = DxfDrawing::fromFile(kDxfDrawings + "sample_AC1015_ascii.dxf");
  ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(hctDxfLoadClasses(d.get()), 1);
  hctDxfBeginEntities(d.get(), nullptr, nullptr, nullptr);
  std::vector<double> points;
  for (Read r = next(d); r.type != 0; r = next(d)) {
    if (r.type == kHctEntLeader) points = reals(r.data.leader.points);
    else hctFreeEntityData(d.get(), &r.header, &r.data);
  }
  // ezdxf: four vertices with a hook line; the third is the hook's and is dropped.
  const std::vector<double> expected = {717.8687154323397, 2.941179455067986, 0, 729.2681170780972,
                                        48.53878603809858, 0, 740.3987500252849, 14.07181240225556, 0};
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(points[i], expected[i], 1e-9) << i;
}

TEST(DxfEntities, HatchPathsLinesAndSeeds) {
  DxfDrawing d = withEntities({
      "0", "HATCH", "10", "0", "20", "0", "30", "2", "210", "0", "220", "0", "230", "1", "2", "ANSI31", "70", "0",
      "71", "1", "75", "1", "76", "1", "52", "45", "41", "2", "91", "3",
      "92", "2", "72", "1", "73", "1", "93", "2", "10", "0", "20", "0", "42", "0.5", "10", "1", "20", "0", "42",
      "0", "97", "1", "330", "2A",
      "92", "1", "93", "2", "72", "1", "10", "0", "20", "0", "11", "1", "21", "0", "72", "2", "10", "0", "20",
      "0", "40", "1", "50", "0", "51", "90", "73", "1", "97", "0",
      "92", "1", "93", "5", "72", "1", "10", "0",  // cut short by the pattern groups: dropped
      "78", "1", "53", "45", "43", "0", "44", "0", "45", "0", "46",
      "1", "79", "2", "49", "1", "49", "-1", "98", "1", "10", "5", "20", "6"});
  const uint16_t hatchClass = hctClassHatch(d.get());
  ASSERT_NE(hatchClass, 0);
  Read hatch = next(d);
  ASSERT_EQ(hatch.type, hatchClass);
  const HctHatchData& h = hatch.data.hatch;
  EXPECT_STREQ(h.patternName, "ANSI31");
  EXPECT_DOUBLE_EQ(h.elevation.z, 2.0);
  EXPECT_EQ(h.associative, 1);
  EXPECT_DOUBLE_EQ(h.patternAngle, std::numbers::pi / 4);
  // Everything after the third path's flags and edge count was taken as that path's data:
  // the path is incomplete and dropped, so is what it swallowed.
  EXPECT_EQ(h.pathCount, 2);
  // Path 1: flags, bulges, closed, count, 2 x (x, y, bulge), object count; path 2: flags,
  // edge count, a line (type + 4 reals), an arc (type + 5 reals + 16-bit), object count.
  EXPECT_EQ(hctBlobSize(h.paths), (4 + 2 + 2 + 4 + 6 * 8 + 4) + (4 + 4 + 1 + 32 + 1 + 40 + 2 + 4));
  EXPECT_EQ(hctBlobSize(h.boundaryObjects), 8);
  hctFreeEntityData(d.get(), &hatch.header, &hatch.data);
  // The path left out is told, the hatch drawn with the rest.
  ASSERT_EQ(hctDxfSkippedEntities().size(), 1u);
  EXPECT_EQ(hctDxfSkippedEntities()[0].part, HctDxfPartLeftOut::boundaryPath);
}

// A spline edge of an R2010 or later file is followed by its fit data, which an R2000 file
// does not have (there the path's object count follows); either way the rest is read.
TEST(DxfEntities, HatchSplineEdgesWithAndWithoutFitData) {
  const std::string line = dxfText({"72", "1", "10", "10", "20", "0", "11", "0", "21", "0"});
  const std::string controlSpline = dxfText({"72", "4", "94", "2", "73", "0", "74", "0", "95", "6", "96", "3",
                                             "40", "0", "40", "0", "40", "0", "40", "1", "40", "1", "40", "1",
                                             "10", "0", "20", "0", "10", "5", "20", "-2", "10", "10", "20", "0"});
  const std::string fitSpline = dxfText({"72", "4", "94", "3", "73", "0", "74", "0", "95", "0", "96", "0"});
  const std::string rest = dxfText({
      "97", "1", "330", "2A",
      "92", "2", "72", "0", "73", "1", "93", "3", "10", "0", "20", "0", "10", "1", "20", "0", "10", "1", "20",
      "1", "97", "0", "75", "0", "76", "1"});
  const std::string noFitPoints = dxfText({"97", "0"});
  const std::string twoFitPoints =
      dxfText({"97", "2", "11", "0", "21", "5", "11", "10", "21", "6", "12", "1", "22", "2", "13", "3", "23", "4"});
  const std::string tangents = dxfText({"12", "1", "22", "0", "13", "1", "23", "0"});
  // Fit data come in files of any release when another program wrote them, tangents also
  // without a count: after the last edge a count comes where the path's count of objects
  // would. A file of R2010 or later may also leave them out.
  struct Case {
    const char* version;
    bool splineLast;
    std::string fitData;
    int fitPoints;  // kept with an edge without control points; one with them keeps none
  };
  const std::vector<Case> cases = {
      {"AC1015", true, "", 0},
      {"AC1015", true, noFitPoints, 0},
      {"AC1015", true, twoFitPoints, 2},
      {"AC1018", false, twoFitPoints, 2},
      {"AC1015", false, noFitPoints, 0},
      {"AC1015", true, tangents, 0},
      {"AC1015", false, tangents, 0},
      {"AC1015", true, noFitPoints + tangents, 0},
      {"AC1024", true, "", 0},
      {"AC1024", false, "", 0},
      {"AC1024", true, noFitPoints, 0},
      {"AC1032", true, twoFitPoints, 2},
      {"AC1032", false, twoFitPoints, 2},
  };
  for (const Case& c : cases) {
    for (const bool controls : {true, false}) {
      SCOPED_TRACE(std::string(c.version) + (controls ? " controls" : " fit") +
                   (c.splineLast ? " last: " : " first: ") + c.fitData);
      const std::string& spline = controls ? controlSpline : fitSpline;
      const int fitPoints = controls ? 0 : c.fitPoints;
      const int controlBytes = controls ? 12 * 8 : 0;
      const std::string edges = dxfText({"91", "2", "92", "1", "93", "2"}) +
                                (c.splineLast ? line + spline + c.fitData : spline + c.fitData + line);
      DxfDrawing d = DxfDrawing::fromText(
          dxfText({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", c.version, "0", "ENDSEC", "0", "SECTION",
                   "2", "ENTITIES", "0", "HATCH", "2", "SOLID", "70", "1"}) +
          edges + rest + dxfText({"0", "ENDSEC", "0", "EOF"}));
      ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << c.version;
      ASSERT_EQ(hctDxfLoadClasses(d.get()), 1);
      ASSERT_EQ(hctDxfBeginEntities(d.get(), nullptr, nullptr, nullptr), 1);
      Read hatch = next(d);
      ASSERT_EQ(hatch.type, hctClassHatch(d.get())) << c.version;
      const HctHatchData& h = hatch.data.hatch;
      EXPECT_EQ(h.pathCount, 2) << c.version;
      // Path 1: flags, edge count, a line (type + 4 reals), a spline (type, degree, two 16-bit
      // flags, two counts, with control points 6 knots and 3 x (x, y), the fit count and with fit points each (x, y)
      // and the two tangents), object count; path 2: flags, bulges, closed, count, 3 x (x, y), object count.
      const int fitBytes = 4 + (fitPoints != 0 ? 16 * fitPoints + 32 : 0);
      EXPECT_EQ(hctBlobSize(h.paths),
                (4 + 4 + 1 + 4 + 2 + 2 + 4 + 4 + controlBytes + fitBytes + 1 + 32 + 4) + (4 + 2 + 2 + 4 + 48 + 4))
          << c.version;
      EXPECT_EQ(hctBlobSize(h.boundaryObjects), 8) << c.version;
      if (fitPoints != 0) {
        // The spline edge's fit data end it: the count, the points, the start and end tangents.
        const std::vector<uint8_t> bytes = blobBytes(h.paths);
        const size_t at = 4 + 4 + (c.splineLast ? 33 : 0) + 1 + 16 + controlBytes;
        ASSERT_GE(bytes.size(), at + 4 + 8 * 8);
        int32_t count = 0;
        std::vector<double> values(8);
        std::memcpy(&count, &bytes[at], sizeof count);
        std::memcpy(values.data(), &bytes[at + 4], 8 * sizeof(double));
        EXPECT_EQ(count, 2);
        EXPECT_EQ(values, (std::vector<double>{0, 5, 10, 6, 1, 2, 3, 4}));
      }
      hctFreeEntityData(d.get(), &hatch.header, &hatch.data);
    }
  }
}

// A hatch path whose count of vertices or edges runs past the groups it holds is damaged: left
// out and told, a hatch left without paths passed over as damaged. A count of paths past those
// present ends them: the paths read are drawn.
// A hatch path cut short (its vertices past its groups) is left out and told, the hatch drawn
// with the paths kept, or passed over as damaged with none kept; a count of paths or of a
// path's edges past those present keeps what is present, the hatch told as holding fewer than
// it says, the groups after them (its style, its seeds) read as the hatch's.
TEST(DxfEntities, HatchesOfPathsCutShortAreToldDamaged) {
  const std::vector<const char*> square = {"10", "1", "20", "1", "10", "9", "20", "1", "10", "9", "20", "9"};
  const std::vector<const char*> edges = {"72", "1", "10", "1", "20", "1", "11", "9", "21", "1",
                                          "72", "1", "10", "9", "20", "1", "11", "9", "21", "9",
                                          "72", "1", "10", "9", "20", "9", "11", "1", "21", "1"};
  struct Case {
    const char* name;
    std::vector<const char*> head;  // the path count, the path's flags and its count
    const std::vector<const char*>* items;
    int32_t paths;  // -1: passed over as damaged
    bool pathTold;  // a path left out told, the hatch drawn
    std::vector<HctDxfFewerThanSaid> fewer = {};
  };
  using enum HctDxfFewerThanSaid;
  const std::vector<Case> cases = {
      {"whole", {"91", "1", "92", "2", "72", "0", "73", "1", "93", "3"}, &square, 1, false},
      {"vertices past the path's", {"91", "1", "92", "2", "72", "0", "73", "1", "93", "2000000000"}, &square, -1, false},
      {"edges past the path's", {"91", "1", "92", "1", "93", "2000000000"}, &edges, 1, false, {hatchEdges}},
      {"paths past those present", {"91", "2000000000", "92", "1", "93", "3"}, &edges, 1, false, {hatchPaths}},
      {"paths and edges past those present", {"91", "3", "92", "1", "93", "4"}, &edges, 1, false,
       {hatchPaths, hatchEdges}},
      {"a count of paths and none", {"91", "2"}, &square, -1, false},
      {"a whole path, then one cut short",
       {"91", "2", "92", "1", "93", "3", "72", "1", "10", "1", "20", "1", "11", "9", "21", "1", "72", "1", "10", "9",
        "20", "1", "11", "9", "21", "9", "72", "1", "10", "9", "20", "9", "11", "1", "21", "1", "97", "0",
        "92", "2", "72", "0", "73", "1", "93", "2000000000"},
       &square, 1, true},
      // A negative count is damage: the path it begins is left out.
      {"a negative count of vertices", {"91", "1", "92", "2", "72", "0", "73", "1", "93", "-3"}, &square, -1, false},
      {"a negative count of edges", {"91", "1", "92", "1", "93", "-7"}, &edges, -1, false},
      {"a negative count of paths", {"91", "-1", "92", "1", "93", "3"}, &edges, -1, false},
      {"a spline edge of a negative count of knots",
       {"91", "1", "92", "1", "93", "1", "72", "4", "94", "3", "73", "0", "74", "0", "95", "-8", "96", "4"},
       &square, -1, false},
      {"a whole path, then one of a negative count of edges",
       {"91", "2", "92", "1", "93", "3", "72", "1", "10", "1", "20", "1", "11", "9", "21", "1", "72", "1", "10", "9",
        "20", "1", "11", "9", "21", "9", "72", "1", "10", "9", "20", "9", "11", "1", "21", "1", "97", "0",
        "92", "1", "93", "-7"},
       &edges, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> g = {"0", "HATCH", "5", "30", "8", "0", "62", "1", "10", "0", "20", "0", "30", "0",
                                  "2", "SOLID", "70", "1", "71", "0"};
    g.insert(g.end(), c.head.begin(), c.head.end());
    g.insert(g.end(), c.items->begin(), c.items->end());
    g.insert(g.end(), {"97", "0", "75", "1", "76", "1", "98", "0", "0", "LINE", "10", "9", "20", "0", "11", "9", "21", "1"});
    std::string text;
    for (size_t k = 0; k < g.size(); k += 2) text += dxfText({g[k], g[k + 1]});
    DxfDrawing d = withEntityText(text, "AC1015");
    const uint16_t hatchClass = hctClassHatch(d.get());
    std::vector<int32_t> paths;  // of each hatch read; the LINE after them is read too
    int16_t style = 0;
    bool lineRead = false;
    for (Read r = next(d); r.type != 0; r = next(d)) {
      if (r.type == hatchClass) paths.push_back(r.data.hatch.pathCount);
      if (r.type == hatchClass) style = r.data.hatch.style;
      lineRead = lineRead || r.type == kHctEntLine;
      hctFreeEntityData(d.get(), &r.header, &r.data);
    }
    EXPECT_TRUE(lineRead);
    std::array<size_t, kHctDxfFewerThanSaidKinds> fewer{};
    for (const HctDxfFewerThanSaid kind : c.fewer) fewer[static_cast<size_t>(kind)] = 1;
    EXPECT_EQ(hctDxfFewerThanSaid(), fewer);
    if (c.paths >= 0) {
      EXPECT_EQ(paths, (std::vector<int32_t>{c.paths}));
      if (!c.pathTold) EXPECT_EQ(style, 1);
      EXPECT_EQ(hctDxfSkippedEntities().size(), c.pathTold ? 1u : 0u);
      if (c.pathTold && !hctDxfSkippedEntities().empty())
        EXPECT_EQ(hctDxfSkippedEntities()[0].part, HctDxfPartLeftOut::boundaryPath);
      continue;
    }
    EXPECT_TRUE(paths.empty());
    ASSERT_EQ(hctDxfSkippedEntities().size(), 1u);
    EXPECT_EQ(hctDxfSkippedEntities()[0].name, "HATCH");
    EXPECT_EQ(hctHandleToU64(hctDxfSkippedEntities()[0].handle), 0x30u);
    EXPECT_TRUE(hctDxfSkippedEntities()[0].damaged);
  }
}

// A pattern hatch of a negative count of definition lines or of a line's dashes is damaged (its
// pattern is all it draws): passed over and told; one of whole counts keeps its lines.
TEST(DxfEntities, HatchesOfNegativePatternCountsAreToldDamaged) {
  const struct {
    const char* name;
    std::vector<const char*> pattern;  // from the definition-line count on
    int32_t lines;                     // read; -1: passed over as damaged
  } cases[] = {
      {"whole", {"78", "1", "53", "45", "43", "0", "44", "0", "45", "0", "46", "1", "79", "2", "49", "1", "49", "-1"}, 1},
      {"a negative count of lines", {"78", "-2", "53", "45", "43", "0", "44", "0", "45", "0", "46", "1", "79", "0"}, -1},
      {"a negative count of dashes", {"78", "1", "53", "45", "43", "0", "44", "0", "45", "0", "46", "1", "79", "-3"}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> g = {"0", "HATCH", "5", "30", "8", "0", "62", "1", "10", "0", "20", "0", "30", "0",
                                  "2", "ANSI31", "70", "0", "71", "0", "91", "1", "92", "2", "72", "0", "73", "1",
                                  "93", "3", "10", "1", "20", "1", "10", "9", "20", "1", "10", "9", "20", "9",
                                  "97", "0", "75", "1", "76", "1", "52", "0", "41", "1", "77", "0"};
    g.insert(g.end(), c.pattern.begin(), c.pattern.end());
    g.insert(g.end(), {"98", "0", "0", "LINE", "10", "9", "20", "0", "11", "9", "21", "1"});
    std::string text;
    for (size_t k = 0; k < g.size(); k += 2) text += dxfText({g[k], g[k + 1]});
    DxfDrawing d = withEntityText(text, "AC1015");
    const uint16_t hatchClass = hctClassHatch(d.get());
    std::vector<int32_t> lines;
    bool lineRead = false;
    for (Read r = next(d); r.type != 0; r = next(d)) {
      if (r.type == hatchClass) lines.push_back(r.data.hatch.definitionLineCount);
      lineRead = lineRead || r.type == kHctEntLine;
      hctFreeEntityData(d.get(), &r.header, &r.data);
    }
    EXPECT_TRUE(lineRead);
    if (c.lines >= 0) {
      EXPECT_EQ(lines, (std::vector<int32_t>{c.lines}));
      EXPECT_TRUE(hctDxfSkippedEntities().empty());
      continue;
    }
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(hctDxfSkippedEntities().size(), 1u);
    EXPECT_EQ(hctDxfSkippedEntities()[0].name, "HATCH");
    EXPECT_TRUE(hctDxfSkippedEntities()[0].damaged);
  }
}

TEST(DxfEntities, SampleHatchesAndImagesMatchAnIndependentReader) {
  DxfDrawing d = DxfDrawing::fromFile(kDxfDrawings + "sample_AC1015_ascii.dxf");
  ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(hctDxfLoadClasses(d.get()), 1);
  hctDxfBeginEntities(d.get(), nullptr, nullptr, nullptr);
  std::vector<std::string> hatches;  // name, solid, path count, line count, seed count
  std::vector<std::string> images;   // clip type, clip vertices, width
  for (Read r = next(d); r.type != 0; r = next(d)) {
    if (r.type == hctClassHatch(d.get())) {
      const HctHatchData& h = r.data.hatch;
      hatches.push_back(std::string(h.patternName) + " " + std::to_string(h.solidFill) + " " +
                        std::to_string(h.pathCount) + " " + std::to_string(h.definitionLineCount) + " " +
                        std::to_string(h.seedPointCount));
    } else if (r.type == hctClassImage(d.get()) || r.type == hctClassWipeout(d.get())) {
      const HctImageData& im = r.data.image;
      images.push_back(std::to_string(im.clipBoundaryType) + " " + std::to_string(im.clipVertexCount) + " " +
                       std::to_string(static_cast<int>(im.sizeInPixels.x)));
    }
    hctFreeEntityData(d.get(), &r.header, &r.data);
  }
  // ezdxf: pattern name, solid fill, paths, pattern lines, seeds.
  EXPECT_EQ(hatches, (std::vector<std::string>{"ANSI31 0 1 1 1", "AR-PARQ1 0 1 14 1", "SOLID,_O 1 1 0 1",
                                                "SOLID,_O 1 1 0 1", "HSBDR3E0 0 1 78 1", "HSHP21E0 0 1 69 1",
                                                "HSHP31E0 0 1 55 1", "HVEGE100 0 1 232 1"}));
  // ezdxf: the wipeout's polygon of 5 vertices, the image's rectangle of 994 pixels.
  EXPECT_EQ(images, (std::vector<std::string>{"2 5 1", "1 2 994"}));
}

// A CLASSES section declaring the entity class MYENT.
const std::string kMyEntClass = dxfText({"0", "SECTION", "2", "CLASSES", "0", "CLASS", "1", "MYENT", "2", "AcDbMyEnt",
                                         "3", "App", "90", "0", "280", "0", "281", "1", "0", "ENDSEC"});

TEST(DxfEntities, ProxyEntitiesAndUndecodedClasses) {
  DxfDrawing d = withEntities({
      "0", "ACAD_PROXY_ENTITY", "5", "20", "8", "L", "100", "AcDbEntity", "100", "AcDbProxyEntity", "90", "498",
      "91", "507", "92", "2", "310", "AABB", "93", "12", "310", "0102", "330", "21", "360", "22", "94", "0",
      "0", "ACAD_PROXY_ENTITY", "91", "1",  // a class id that would choose a fixed layout
      "0", "MYENT", "5", "23", "8", "L", "330", "1F", "100", "AcDbEntity", "92", "1", "310", "CC", "100",
      "AcDbMyEnt", "10", "1", "20", "2", "30", "3", "40", "2.5", "340", "24"}, "AC1015", kMyEntClass);
  Read proxy = next(d);
  ASSERT_EQ(proxy.type, 507);
  EXPECT_EQ(proxy.header.type, 507);
  const HctProxyEntityData& p = proxy.data.proxy;
  EXPECT_EQ(p.marker, 498);
  EXPECT_EQ(p.dataBitCount, 12);
  EXPECT_EQ(bytesOf(p.graphics), std::string("\xAA\xBB"));
  EXPECT_EQ(bytesOf(p.data), std::string("\x01\x02"));
  EXPECT_EQ(p.handleCount, 2);
  EXPECT_EQ(hctBlobSize(p.handles), 18);  // 9 bytes each: the handle and its kind
  hctFreeEntityData(d.get(), &proxy.header, &proxy.data);

  Read fixedId = next(d);
  EXPECT_EQ(fixedId.type, kHctEntProxy);

  Read custom = next(d);
  ASSERT_EQ(custom.type, kHctEntProxy);
  const HctProxyEntityData& c = custom.data.proxy;
  EXPECT_EQ(c.classNumber, 500);
  EXPECT_EQ(c.dataFormat, 1);
  EXPECT_EQ(bytesOf(c.graphics), std::string("\xCC"));
  EXPECT_GT(c.dataBitCount, 0);
  EXPECT_EQ(c.handleCount, 1);  // the 330 before 100 "AcDbEntity" is not kept
  EXPECT_EQ(bytesOf(c.handles).size(), 8u);
  hctFreeEntityData(d.get(), &custom.header, &custom.data);
  EXPECT_EQ(next(d).type, 0);
}

// A multileader's look-ups of its leaders' linetype and of its text's style leave the last
// error as they found it, whether the drawing holds the record named or not.
TEST(DxfEntities, MultileaderLookUpsLeaveTheLastError) {
  const std::string tables = dxfText({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LTYPE", "0", "LTYPE", "5",
                                      "14", "2", "DASHED", "70", "0", "0", "ENDTAB", "0", "TABLE", "2", "STYLE", "0",
                                      "STYLE", "5", "11", "2", "Notes", "70", "0", "3", "txt", "0", "ENDTAB", "0",
                                      "ENDSEC"});
  const struct Case {
    const char* name;
    const char* linetype;      // of the leaders (group 341)
    const char* style;         // of the text (group 340)
    const char* leaderLinetype;  // as the leader line's record names it
    const char* styleName;     // as the MTEXT's record names it
  } cases[] = {
      {"records the drawing holds", "14", "11", "DASHED", "Notes"},
      {"records it lacks", "99", "98", "ByLayer", ""},
  };
  constexpr int32_t kFound = kHctErrDxfLongLine;  // any error standing before the entity is read
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfDrawing d = withEntities(
        {"0", "MULTILEADER", "5", "2E", "100", "AcDbEntity", "100", "AcDbMLeader", "300", "CONTEXT_DATA{", "140", "0",
         "41", "2", "290", "1", "304", "note", "340", c.style, "171", "1", "302", "LEADER{", "304", "LEADER_LINE{",
         "10", "1", "20", "2", "30", "0", "305", "}", "303", "}", "301", "}", "341", c.linetype, "172", "2"},
        "AC1032", tables);
    ASSERT_EQ(hctDxfLoadLinetypes(d.get()), 1);
    ASSERT_EQ(hctDxfLoadTextStyles(d.get()), 1);
    ASSERT_EQ(hctDxfBeginEntities(d.get(), nullptr, nullptr, nullptr), 1);
    const HctDxfState* s = hctDxfStateFor(d.get());
    hctSetLastError(kFound);
    Read leader = next(d);
    ASSERT_EQ(leader.type, kHctEntPolyline);
    EXPECT_STREQ(s->entityLinetypeName, c.leaderLinetype);
    EXPECT_EQ(hctGetLastError(), kFound);
    hctFreeEntityData(d.get(), &leader.header, &leader.data);
    for (const uint16_t type : {kHctEntVertex, kHctEntVertex, kHctEntSeqEnd, kHctEntMText}) {
      hctSetLastError(kFound);
      Read record = next(d);
      ASSERT_EQ(record.type, type);
      EXPECT_EQ(hctGetLastError(), kFound);
      hctFreeEntityData(d.get(), &record.header, &record.data);
    }
    EXPECT_STREQ(s->textStyleName, c.styleName);
  }
}

TEST(DxfEntities, DeclaredMeshesHelicesAndMultileadersWithGraphicsStayProxies) {
  // A file saved for an older release keeps these under their classes with the graphics its
  // program drew: drawn by them. Without graphics they are read as geometry.
  const std::string classes = dxfText({"0", "SECTION", "2", "CLASSES", "0", "CLASS", "1", "MESH", "2", "AcDbSubDMesh",
                                       "3", "ObjectDBX Classes", "90", "0", "280", "0", "281", "1",
                                       "0", "CLASS", "1", "HELIX", "2", "AcDbHelix",
                                       "3", "ObjectDBX Classes", "90", "0", "280", "0", "281", "1",
                                       "0", "CLASS", "1", "MULTILEADER", "2", "AcDbMLeader",
                                       "3", "ObjectDBX Classes", "90", "0", "280", "0", "281", "1", "0", "ENDSEC"});
  const std::string graphics = dxfText({"92", "1", "310", "AB"});
  // A multileader of one leader line without arrowhead or dog-leg: drawn by its polyline.
  const std::string mleader = dxfText({"0", "MULTILEADER", "5", "2E", "100", "AcDbEntity"});
  const std::string mleaderPart = dxfText({"100", "AcDbMLeader", "300", "CONTEXT_DATA{", "140", "0", "302", "LEADER{",
                                           "304", "LEADER_LINE{", "10", "1", "20", "2", "30", "0", "305", "}", "303", "}",
                                           "301", "}", "170", "1", "0", "LINE"});
  const std::string mesh = meshText(3, {3, 0, 1, 2}, {});
  const std::string helix = dxfText({"0", "HELIX", "5", "2D", "100", "AcDbEntity"});
  const std::string helixSpline = dxfText({"100", "AcDbSpline", "70", "0", "71", "1", "72", "2", "73", "2",
                                           "40", "0", "40", "1", "10", "0", "20", "0", "30", "0", "10", "1",
                                           "20", "1", "30", "0", "100", "AcDbHelix", "40", "1"});
  const size_t meshSubclass = mesh.find("100\nAcDbSubDMesh");
  ASSERT_NE(meshSubclass, std::string::npos);
  const std::string meshWithGraphics = mesh.substr(0, meshSubclass) + graphics + mesh.substr(meshSubclass);
  struct Case {
    const char* name;
    std::string groups;
    int32_t type;
  };
  const Case cases[] = {
      {"mesh with graphics", meshWithGraphics, 0},
      {"mesh without", mesh, kHctEntPolyline},
      {"helix with graphics", helix + graphics + helixSpline + dxfText({"0", "LINE"}), 0},
      {"helix without", helix + helixSpline + dxfText({"0", "LINE"}), kHctEntSpline},
      {"multileader with graphics", mleader + graphics + mleaderPart, 0},
      {"multileader without", mleader + mleaderPart, kHctEntPolyline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfDrawing d = withEntityText(c.groups, "AC1015", classes);
    Read r = next(d);
    if (c.type != 0) {
      EXPECT_EQ(r.type, c.type);
    } else {
      ASSERT_EQ(r.type, kHctEntProxy);
      EXPECT_EQ(bytesOf(r.data.proxy.graphics), std::string("\xAB"));
    }
    hctFreeEntityData(d.get(), &r.header, &r.data);
    for (r = next(d); r.type != 0 && r.type != kHctEntLine; r = next(d)) hctFreeEntityData(d.get(), &r.header, &r.data);
    EXPECT_EQ(r.type, kHctEntLine);  // what follows is read as it stands
  }
}

// A proxy entity's, an undecoded class's (graphics, and the entity's own data, chunks among it)
// and an OLE2FRAME's chunks read from a binary file are the bytes the same groups give in an
// ASCII file: chunks of no byte, one, and 255.
TEST(DxfEntities, ProxyChunksOfABinaryFileAreThoseOfItsAsciiForm) {
  const std::string longChunk = longestHexChunk();
  const std::vector<std::string> lines = {
      "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC",
      "0", "SECTION", "2", "CLASSES", "0", "CLASS", "1", "MYENT", "2", "AcDbMyEnt", "3", "App", "90", "0", "280", "0",
      "281", "1", "0", "CLASS", "1", "OLE2FRAME", "2", "AcDbOle2Frame", "3", "AutoCAD 2000", "90", "0", "280", "0",
      "281", "1", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES",
      "0", "ACAD_PROXY_ENTITY", "5", "20", "8", "L", "100", "AcDbEntity", "100", "AcDbProxyEntity", "90", "498",
      "91", "507", "92", "258", "310", "AABB", "310", "", "310", longChunk, "93", "16", "310", "0102", "310", "7F",
      "330", "21", "94", "0",
      "0", "MYENT", "5", "23", "8", "L", "100", "AcDbEntity", "92", "256", "310", "CC", "310", longChunk, "100",
      "AcDbMyEnt", "40", "2.5", "310", "0A0B", "310", longChunk,
      "0", "OLE2FRAME", "5", "24", "8", "L", "100", "AcDbEntity", "100", "AcDbOle2Frame", "70", "2", "310", "0102",
      "310", longChunk,
      "0", "MYENT", "5", "25", "8", "L", "100", "AcDbEntity", "92", "256", "310", "CC", "310", longChunk, "100",
      "AcDbMyEnt", "40", "2.5", "0", "ENDSEC", "0", "EOF"};
  std::vector<std::vector<std::string>> forms;
  for (const std::string& bytes : {asciiForm(lines), binaryForm(lines)}) {
    DxfDrawing d = DxfDrawing::fromText(bytes);
    ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
    ASSERT_EQ(hctDxfLoadClasses(d.get()), 1);
    ASSERT_EQ(hctDxfBeginEntities(d.get(), nullptr, nullptr, nullptr), 1);
    std::vector<std::string> chunks;
    for (Read r = next(d); r.type != 0; r = next(d)) {
      if (r.type == hctClassOle2Frame(d.get())) {
        chunks.push_back(bytesOf(r.data.ole2Frame.data));
      } else {
        const HctProxyEntityData& p = r.data.proxy;
        chunks.insert(chunks.end(), {bytesOf(p.graphics), bytesOf(p.data), std::to_string(p.dataBitCount)});
      }
      hctFreeEntityData(d.get(), &r.header, &r.data);
    }
    forms.push_back(chunks);
  }
  ASSERT_EQ(forms[0].size(), 10u);
  EXPECT_EQ(forms[0][0].size(), 2u + 255u);
  EXPECT_EQ(forms[0][1], std::string("\x01\x02\x7F"));
  EXPECT_EQ(forms[0][3].size(), 1u + 255u);
  // The undecoded class's own chunks, against the same entity without them: each one's code
  // (310, a bit short of 18 bits) and byte count (2 and 255, bit shorts of 10 bits), then its bytes.
  EXPECT_EQ(std::stoi(forms[0][5]) - std::stoi(forms[0][9]), (18 + 10 + 8 * 2) + (18 + 10 + 8 * 255));
  EXPECT_EQ(forms[0][6].size(), 2u + 255u);
  EXPECT_EQ(forms[1], forms[0]);
}

// Files of 2010 and later give the graphics' size in group 160: the 310 chunks after it are
// still the graphics, of a proxy entity and of an undecoded class alike.
TEST(DxfEntities, ProxyGraphicsAfterTheNewerSizeGroup) {
  DxfDrawing d = withEntities({
      "0", "ACAD_PROXY_ENTITY", "5", "20", "8", "L", "100", "AcDbEntity", "100", "AcDbProxyEntity", "90", "498",
      "91", "507", "160", "2", "310", "AABB", "93", "8", "310", "01",
      "0", "MYENT", "5", "23", "8", "L", "100", "AcDbEntity", "160", "1", "310", "CC", "100", "AcDbMyEnt", "40", "2.5"},
      "AC1024", kMyEntClass);
  Read proxy = next(d);
  EXPECT_EQ(bytesOf(proxy.data.proxy.graphics), std::string("\xAA\xBB"));
  EXPECT_EQ(bytesOf(proxy.data.proxy.data), std::string("\x01"));
  hctFreeEntityData(d.get(), &proxy.header, &proxy.data);
  Read custom = next(d);
  ASSERT_EQ(custom.type, kHctEntProxy);
  EXPECT_EQ(bytesOf(custom.data.proxy.graphics), std::string("\xCC"));
  EXPECT_GT(custom.data.proxy.dataBitCount, 0);
  hctFreeEntityData(d.get(), &custom.header, &custom.data);
}

TEST(DxfEntities, SampleSolidModelTextMatchesAnIndependentReader) {
  DxfDrawing d = DxfDrawing::fromFile(kDxfDrawings + "sample_AC1015_ascii.dxf");
  ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(hctDxfLoadClasses(d.get()), 1);
  hctDxfBeginEntities(d.get(), nullptr, nullptr, nullptr);
  std::vector<size_t> lineCounts;
  for (Read r = next(d); r.type != 0; r = next(d)) {
    if (r.type == kHctEnt3dSolid || r.type == kHctEntRegion) {
      const std::string text = bytesOf(r.data.solidModel.satText);
      size_t lines = 0;
      for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
      lineCounts.push_back(lines);
      EXPECT_EQ(text.rfind("400 ", 0), 0u) << text.substr(0, 40);  // the SAT header line
    }
    hctFreeEntityData(d.get(), &r.header, &r.data);
  }
  EXPECT_EQ(lineCounts, (std::vector<size_t>{115, 45, 115}));  // ezdxf's SAT line counts
}

TEST(DxfEntities, RemoteAndArcAlignedTexts) {
  DxfDrawing d = withEntities({
      "0", "RTEXT", "7", "notes", "1", "%<x>%", "10", "1", "20", "2", "40", "2.5", "50", "90", "70", "1", "92", "1",
      "310", "AB",
      "0", "ARCALIGNEDTEXT", "1", "Arc", "2", "Arial", "10", "1", "40", "5", "42", "0.3", "70", "1", "79", "9",
      "50", "90", "90", "7", "330", "2F"});
  const HctDxfState* s = hctDxfStateFor(d.get());
  Read rtext = next(d);
  ASSERT_NE(hctClassRText(d.get()), 0);
  ASSERT_EQ(rtext.type, hctClassRText(d.get()));
  EXPECT_STREQ(rtext.data.rtext.contents, "%<x>%");
  EXPECT_STREQ(s->textStyleName, "NOTES");  // upper-cased
  EXPECT_DOUBLE_EQ(rtext.data.rtext.rotation, std::numbers::pi / 2);
  EXPECT_EQ(bytesOf(rtext.data.rtext.graphics), std::string("\xAB"));
  hctFreeEntityData(d.get(), &rtext.header, &rtext.data);
  Read arc = next(d);
  ASSERT_EQ(arc.type, hctClassArcAlignedText(d.get()));
  const HctArcAlignedTextData& a = arc.data.arcAlignedText;
  EXPECT_STREQ(a.text, "Arc");
  EXPECT_STREQ(a.fontName, "Arial");
  EXPECT_DOUBLE_EQ(a.radius, 5.0);
  EXPECT_DOUBLE_EQ(a.textSize, 0.3);
  EXPECT_EQ(a.settings[9], 9);
  EXPECT_EQ(a.colour, 7);
  EXPECT_EQ(hctHandleToU64(a.arc), 0x2Fu);
}

}  // namespace

namespace {

std::string mtextOf(const Read& r) {
  if (r.data.mtext.longText == nullptr) return r.data.mtext.shortText;
  return bytesOf(r.data.mtext.longText);
}

// ASCII files write control characters of value texts in caret form ("^J" a line feed, "^ " a
// caret); binary files write them as they are.
TEST(DxfEntities, CaretFormsOfValueTextsAreDecoded) {
  DxfDrawing d = withEntities({
      "0", "MTEXT", "1", "one^Jtwo^Ithree^ four^Z^",
      "0", "MTEXT", "3", "long^", "1", "J^M^J",  // a caret that ends a group stays
      "0", "TEXT", "1", "a^Jb",
      "0", "ATTDEF", "1", "x^Iy", "2", "TAG^J", "3", "prompt^J",
      "0", "DIMENSION", "1", "<>^J", "3", "ST^A",  // a style name is written as it is
      "0", "3DSOLID", "100", "AcDbModelerGeometry", "70", "1", "1", "^ ]"});
  Read first = next(d);
  EXPECT_EQ(mtextOf(first), "one\ntwo\tthree^four\x1A^");
  Read second = next(d);
  EXPECT_EQ(mtextOf(second), "long^J\r\n");
  Read text = next(d);
  ASSERT_EQ(text.type, kHctEntText);
  EXPECT_STREQ(text.data.text.text, "a\nb");
  Read attdef = next(d);
  ASSERT_EQ(attdef.type, kHctEntAttdef);
  EXPECT_STREQ(attdef.data.attdef.defaultValue, "x\ty");
  EXPECT_STREQ(attdef.data.attdef.tag, "TAG^J");
  EXPECT_STREQ(attdef.data.attdef.prompt, "prompt\n");
  Read dimension = next(d);
  ASSERT_EQ(dimension.type, kHctEntDimension);
  EXPECT_STREQ(dimension.data.dimension.userText, "<>\n");
  EXPECT_STREQ(hctDxfStateFor(d.get())->dimStyleName, "ST^A");
  Read solid = next(d);
  EXPECT_EQ(bytesOf(solid.data.solidModel.satText), "AB\r\n");  // the solid text's own rule
  for (Read* r : {&first, &second, &text, &attdef, &dimension, &solid}) {
    hctFreeEntityData(d.get(), &r->header, &r->data);
  }
}

// A caret before each printable character: "^ " reads as a caret, "^A" to "^_" as the control
// character 64 below, any other pair (and "^@", which would end the text) stays as written. A
// caret the kit's writer wrote as "^ " before any of them reads back as the caret it was.
TEST(DxfEntities, CaretPairsReadByTheirSecondCharacter) {
  for (char second = 0x20; second <= 0x7E; ++second) {
    SCOPED_TRACE(testing::Message() << "caret and " << second);
    const std::string decoded = second == '@' ? "^@" : caretPairRead(second);
    const std::string asWritten = "a^" + std::string(1, second) + "z", escaped = "a^ " + std::string(1, second) + "z";
    DxfDrawing d = withEntities({"0", "TEXT", "1", asWritten.c_str(), "0", "TEXT", "1", escaped.c_str()});
    for (const std::string& expected : {"a" + decoded + "z", "a^" + std::string(1, second) + "z"}) {
      Read text = next(d);
      ASSERT_EQ(text.type, kHctEntText);
      EXPECT_EQ(std::string(text.data.text.text), expected);
      hctFreeEntityData(d.get(), &text.header, &text.data);
    }
  }
}

// In a double-byte code page a caret can be the second byte of a character: never decoded.
class DxfDoubleByteCarets : public StartedToolkitTest {};

TEST_F(DxfDoubleByteCarets, ACaretThatEndsADoubleByteCharacterStays) {
  DxfDrawing d = DxfDrawing::fromText(
      dxfText({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9", "$DWGCODEPAGE", "3", "ANSI_932",
               "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "MTEXT", "1", "\x83^J^J", "0", "ENDSEC", "0",
               "EOF"}));
  ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(hctDxfLoadClasses(d.get()), 1);
  ASSERT_EQ(hctDxfBeginEntities(d.get(), nullptr, nullptr, nullptr), 1);
  Read mtext = next(d);
  ASSERT_EQ(mtext.type, kHctEntMText);
  EXPECT_EQ(mtextOf(mtext), "\x83^J\n");  // 0x83 0x5E is one character, the second "^J" a line feed
  hctFreeEntityData(d.get(), &mtext.header, &mtext.data);
}

// A true colour stands for the palette entry nearest it whatever colour index comes with it,
// before or after it: an index, by block or by layer (other programs write the index nearest
// the true colour beside it, or one of their own).
TEST(DxfEntities, TrueColoursTakeTheNearestPaletteEntryOverTheirIndex) {
  DxfDrawing d = withEntities({
      "0", "LINE", "420", "16711680", "10", "0", "20", "0", "11", "1", "21", "0",
      "0", "LINE", "62", "3", "420", "16711680", "10", "0", "20", "0", "11", "1", "21", "0",
      "0", "LINE", "420", "16711680", "62", "3", "10", "0", "20", "0", "11", "1", "21", "0",
      "0", "LINE", "62", "0", "420", "255", "10", "0", "20", "0", "11", "1", "21", "0",
      "0", "LINE", "62", "256", "420", "255", "10", "0", "20", "0", "11", "1", "21", "0",
      "0", "LINE", "420", "255", "62", "256", "10", "0", "20", "0", "11", "1", "21", "0",
      "0", "LWPOLYLINE", "420", "255", "90", "2", "10", "0", "20", "0", "10", "1", "20", "1",
      "0", "LINE", "10", "0", "20", "0", "11", "1", "21", "0",  // none of its own: by layer
      // True colours that are no 32-bit numbers: the index stays, the entities counted.
      "0", "LINE", "62", "3", "420", "abc", "10", "0", "20", "0", "11", "1", "21", "0",
      "0", "LINE", "420", "99999999999", "62", "4", "10", "0", "20", "0", "11", "1", "21", "0",
      "0", "LINE", "62", "6", "420", " 255 ", "10", "0", "20", "0", "11", "1", "21", "0",
      "0", "LINE", "62", "6", "420", "3271491839", "10", "0", "20", "0", "11", "1", "21", "0",  // 0xC2FF00FF unsigned
      // A text's background (421) likewise: its index (63) stays.
      "0", "MTEXT", "62", "2", "90", "1", "63", "4", "421", "12x", "10", "0", "20", "0", "40", "1", "1", "A",
      "0", "ENDSEC"}, "AC1018");
  std::vector<int16_t> colours;
  int16_t background = 0;
  for (Read r = next(d); r.type != 0; r = next(d)) {
    colours.push_back(r.header.colour);
    if (r.type == kHctEntMText) background = r.data.mtext.backgroundColour;
    hctFreeEntityData(d.get(), &r.header, &r.data);
  }
  EXPECT_EQ(colours, (std::vector<int16_t>{1, 1, 1, 5, 5, 5, 5, kHctColourByLayer, 3, 4, 5,
                                            hctNearestPaletteIndex(0xFF00FF), 2}));
  EXPECT_EQ(background, 4);
  EXPECT_EQ(hctDxfDamagedTrueColours()[static_cast<size_t>(HctDxfDamagedColourOwner::entity)], 3u);
}

// A gradient hatch takes its first gradient colour, as files without gradients store it.
TEST(DxfEntities, GradientHatchesTakeTheirFirstColour) {
  struct Case {
    const char* name;
    std::string gradient;
    int16_t colour;
    HctDxfPartLeftOut told;  // none: no gradient
  };
  using enum HctDxfPartLeftOut;
  const std::vector<Case> cases = {
      {"colour index",
       dxfText({"450", "1", "453", "2", "463", "0", "63", "5", "421", "255", "463", "1", "63", "2"}), 5, gradient},
      {"true colour alone", dxfText({"450", "1", "453", "1", "463", "0", "421", "16711680"}), 1, gradient},
      {"no gradient", dxfText({"450", "0", "453", "1", "63", "5"}), 256, none},
      // A gradient naming no colour fills the hatch in its own.
      {"no colour", dxfText({"450", "1", "453", "0", "62", "3"}), 3, gradientUncoloured},
      {"a true colour that is no number", dxfText({"62", "4", "450", "1", "453", "1", "421", "abc"}), 4,
       gradientUncoloured},
  };
  for (const Case& c : cases) {
    DxfDrawing d = DxfDrawing::fromText(
        dxfText({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1018", "0", "ENDSEC", "0", "SECTION", "2",
                 "ENTITIES", "0", "HATCH", "2", "SOLID", "70", "1", "91", "0", "75", "0", "76", "1"}) +
        c.gradient + dxfText({"0", "ENDSEC", "0", "EOF"}));
    ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << c.name;
    ASSERT_EQ(hctDxfLoadClasses(d.get()), 1);
    ASSERT_EQ(hctDxfBeginEntities(d.get(), nullptr, nullptr, nullptr), 1);
    Read hatch = next(d);
    ASSERT_EQ(hatch.type, hctClassHatch(d.get())) << c.name;
    EXPECT_EQ(hatch.header.colour, c.colour) << c.name;
    hctFreeEntityData(d.get(), &hatch.header, &hatch.data);
    if (c.told == none) {
      EXPECT_TRUE(hctDxfSkippedEntities().empty()) << c.name;
      continue;
    }
    ASSERT_EQ(hctDxfSkippedEntities().size(), 1u) << c.name;
    EXPECT_EQ(hctDxfSkippedEntities()[0].part, c.told) << c.name;
  }
}

TEST(DxfEntities, SampleGradientHatchesTakeTheColourTheR2000CopyStores) {
  for (const char* name : {"sample_AC1015_ascii.dxf", "sample_AC1018_ascii.dxf", "sample_AC1024_binary.dxf"}) {
    DxfDrawing d = DxfDrawing::fromFile(kDxfDrawings + name);
    ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(hctDxfLoadClasses(d.get()), 1);
    hctDxfBeginEntities(d.get(), nullptr, nullptr, nullptr);
    std::vector<int16_t> solidColours;
    for (Read r = next(d); r.type != 0; r = next(d)) {
      if (r.type == hctClassHatch(d.get()) && r.data.hatch.solidFill != 0) solidColours.push_back(r.header.colour);
      hctFreeEntityData(d.get(), &r.header, &r.data);
    }
    // ezdxf: the two gradient hatches' first colour is 5; the R2000 copy stores colour 5.
    EXPECT_EQ(solidColours, (std::vector<int16_t>{5, 5})) << name;
  }
}

// Texts longer than their fields keep the fields' first bytes and are counted: those an
// entity draws as drawn texts, a layer's name as a name; a text at its field's size is not
// counted.
class DxfTextCuts : public StartedToolkitTest {};

TEST_F(DxfTextCuts, TextsPastTheirFieldsAreKeptCutAndCounted) {
  const std::string atField(2047, 'a');
  const std::string past(2050, 'b');
  const std::string tag(1100, 'c');
  const std::string layer(600, 'L');
  hctResetLoadTextCuts();
  DxfDrawing d = withEntities({"0", "TEXT", "1", atField.c_str(), "0", "TEXT", "8", layer.c_str(), "1", past.c_str(),
                               "0", "ATTDEF", "1", "x", "2", tag.c_str(), "3", "p"});
  Read whole = next(d);
  ASSERT_EQ(whole.type, kHctEntText);
  EXPECT_EQ(std::string(whole.data.text.text), atField);
  EXPECT_EQ(hctLoadTextCuts().drawn, 0u);
  Read cut = next(d);
  ASSERT_EQ(cut.type, kHctEntText);
  EXPECT_EQ(std::string(cut.data.text.text), past.substr(0, 2047));
  Read attdef = next(d);
  ASSERT_EQ(attdef.type, kHctEntAttdef);
  EXPECT_EQ(std::string(attdef.data.attdef.tag), tag.substr(0, 1023));
  EXPECT_STREQ(attdef.data.attdef.prompt, "p");
  EXPECT_EQ(hctLoadTextCuts().drawn, 2u);
  EXPECT_EQ(hctLoadTextCuts().other, 1u);  // the layer's name
  for (Read* r : {&whole, &cut, &attdef}) hctFreeEntityData(d.get(), &r->header, &r->data);
}

// A name cut is one text however many entities name it, as where only its record holds it; two
// names are two, and each entity's own drawn text counts though another entity draws the same.
TEST_F(DxfTextCuts, ANameCutCountsOnceHoweverManyEntitiesNameIt) {
  const std::string layer(600, 'L');
  const std::string otherLayer(600, 'M');
  const std::string text(2050, 't');
  const std::string application(600, 'A');
  const std::string value(300, 'v');
  const struct {
    const char* name;
    std::vector<std::string> layers;  // one TEXT on each
    std::string application;          // of each TEXT's extended data, when not empty
    std::string value;                // its one string
    uint32_t names;
  } cases[] = {
      {"one layer named thrice", {layer, layer, layer}, "", "", 1},
      {"two layers", {layer, otherLayer, layer}, "", "", 2},
      // An application is a name, as a layer is; an extended-data string is each entity's own.
      {"one application named by three entities", {"0", "0", "0"}, application, "x", 1},
      {"a long string in two entities' extended data", {"0", "0"}, "APP", value, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string groups;
    for (const std::string& name : c.layers) {
      groups += dxfText({"0", "TEXT", "8", name.c_str(), "1", text.c_str()});
      if (!c.application.empty()) groups += dxfText({"1001", c.application.c_str(), "1000", c.value.c_str()});
    }
    hctResetLoadTextCuts();
    DxfDrawing d = withEntityText(groups, "AC1015", "");
    for (Read r = next(d); r.type != 0; r = next(d)) hctFreeEntityData(d.get(), &r.header, &r.data);
    EXPECT_EQ(hctLoadTextCuts().other, c.names);
    EXPECT_EQ(hctLoadTextCuts().drawn, uint32_t(c.layers.size()));
  }
}

// A text that is no name counts in each record that holds it, as a DWG file's records count it,
// though another record holds the same; a name counts once however many records give it.
TEST_F(DxfTextCuts, EachRecordsOwnTextCountsThoughAnotherHoldsTheSame) {
  const std::string pattern(600, 'P');
  const std::string block(600, 'B');
  const auto hatch = [](const std::string& layer, const std::string& name) {
    return dxfText({"0", "HATCH", "8", layer.c_str(), "2", name.c_str(), "70", "1", "91", "0", "75", "0", "76", "1",
                    "98", "0"});
  };
  const auto insert = [&] { return dxfText({"0", "INSERT", "8", "0", "2", block.c_str(), "10", "0", "20", "0"}); };
  const struct {
    const char* name;
    std::string groups;
    uint32_t others;
  } cases[] = {
      {"one pattern's name in two hatches", hatch("0", pattern) + hatch("0", pattern), 2},
      {"two patterns' names", hatch("0", pattern) + hatch("0", std::string(600, 'Q')), 2},
      {"a layer two hatches name", hatch(pattern, "SOLID") + hatch(pattern, "SOLID"), 1},
      {"a block two references name", insert() + insert(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hctResetLoadTextCuts();
    DxfDrawing d = withEntityText(c.groups, "AC1015", "");
    for (Read r = next(d); r.type != 0; r = next(d)) hctFreeEntityData(d.get(), &r.header, &r.data);
    EXPECT_EQ(hctLoadTextCuts().other, c.others);
    EXPECT_EQ(hctLoadTextCuts().drawn, 0u);
  }
}

}  // namespace
