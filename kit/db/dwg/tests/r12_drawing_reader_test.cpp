// The R12 drawing reader over small files built here and over the corpus's R12-and-older
// drawings: the DXF text it hands on, and the errors damaged files give.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/dwg/r12/r12_drawing_reader.h"
#include "kit/db/dwg/r12_check_value_test.h"
#include "kit/db/dwg/tests/r12_dxf_text.h"
#include "kit/rx/error.h"
#include "tests/support/test_paths.h"

namespace {

void put16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = char(value & 0xFF);
  bytes[at + 1] = char(value >> 8);
}
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = char(value >> (8 * i) & 0xFF);
}
void bytesAt(std::string& bytes, std::size_t at, const std::string& value) { bytes.replace(at, value.size(), value); }
std::string le16(std::uint16_t value) { return {char(value & 0xFF), char(value >> 8)}; }
std::string le32(std::uint32_t value) {
  std::string bytes(4, '\0');
  put32(bytes, 0, value);
  return bytes;
}
std::string real(double value) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}
std::string reals(std::initializer_list<double> values) {
  std::string bytes;
  for (const double value : values) bytes += real(value);
  return bytes;
}
std::string text(const std::string& value) { return le16(std::uint16_t(value.size())) + value; }

// One entity record of a version-16 file: framing, body and its check value.
std::string entity(int kind, std::uint8_t flag, std::uint16_t option, const std::string& body, std::int16_t layer = 0) {
  std::string record;
  record += char(kind);
  record += char(flag);
  record += le16(std::uint16_t(8 + body.size() + 2));
  record += le16(std::uint16_t(layer));
  record += le16(option);
  record += body;
  const std::uint16_t value =
      qvR12CheckValueTest().fold(QvR12DrawingReader::kRecordCheckSeed, record.data(), std::uint32_t(record.size()));
  return record + le16(value);
}

// A layer record of a version-16 file (41 bytes).
std::string layer(const std::string& name, std::int16_t colour, std::uint8_t flags = 0) {
  std::string record(1, char(flags));
  std::string field = name;
  field.resize(32, '\0');
  record += field + le16(0xFFFF) + le16(std::uint16_t(colour)) + le16(0x7FFF) + le16(0);
  return record;
}

// A registered application record of a version-16 file (37 bytes).
std::string application(const std::string& name) {
  std::string field = name;
  field.resize(32, '\0');
  return std::string(1, '\0') + field + le16(0xFFFF) + le16(0);
}

constexpr std::size_t kHeaderEnd = 0x6BF;
constexpr std::uint32_t kLayerTable = 0x36;         // the file header's descriptor of table 3
constexpr std::uint32_t kApplicationTable = 0x512;  // the header variables' descriptor of table 8

// A version-16 file: the header, the entity records, then the layer and application tables.
std::string r12File(const std::string& entities, const std::vector<std::string>& layers = {layer("0", 7)},
                    const std::vector<std::string>& applications = {}) {
  std::string bytes(kHeaderEnd, '\0');
  std::memcpy(bytes.data(), "AC1009", 6);
  put16(bytes, 0x11, 205);
  const std::uint32_t entityStart = kHeaderEnd;
  const std::uint32_t entityEnd = entityStart + std::uint32_t(entities.size());
  bytes += entities;
  const std::uint32_t layerStart = std::uint32_t(bytes.size());
  for (const std::string& record : layers) bytes += record;
  const std::uint32_t applicationStart = std::uint32_t(bytes.size());
  for (const std::string& record : applications) bytes += record;
  put16(bytes, kApplicationTable, 37);
  put32(bytes, kApplicationTable + 2, std::uint32_t(applications.size()));
  put32(bytes, kApplicationTable + 6, applicationStart);
  put32(bytes, 0x14, entityStart);
  put32(bytes, 0x18, entityEnd);
  put32(bytes, 0x1C, std::uint32_t(bytes.size()));  // an empty block section at the end
  put16(bytes, kLayerTable, 41);
  put32(bytes, kLayerTable + 2, std::uint32_t(layers.size()));
  put32(bytes, kLayerTable + 6, layerStart);
  return bytes;
}

// The file with its header's check value stored (the files built here store 0).
std::string sealed(std::string file) {
  const std::uint16_t value = qvR12CheckValueTest().fold(0, file.data(), QvR12DrawingReader::kHeaderCheckValueAt);
  put16(file, QvR12DrawingReader::kHeaderCheckValueAt, value ^ QvR12DrawingReader::kHeaderCheckMask);
  return file;
}

int errorOf(const std::string& file) {
  try {
    qvR12DwgToDxfText(file);
  } catch (const QvError& error) {
    return int(error.code());
  }
  return 0;
}

std::string corpus(const std::string& name) {
  std::ifstream in(std::string(testDrawingsDir()) + "/dwg/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

// What the toolkit reads from each of the corpus's R12-and-older drawings: entities by kind in
// model space (an insert's attributes and a polyline's vertices counted under their kinds).
TEST(R12DrawingReader, CorpusDrawingsHoldTheirEntities) {
  const struct {
    const char* name;
    std::map<std::string, int> kinds;
  } cases[] = {
      {"r2.6-entities.dwg", {{"3DFACE", 1}, {"ARC", 1}, {"ATTDEF", 1}, {"ATTRIB", 1}, {"CIRCLE", 1}, {"DIMENSION", 1},
                             {"INSERT", 2}, {"LINE", 2}, {"POINT", 1}, {"POLYLINE", 1}, {"SEQEND", 2}, {"SHAPE", 1},
                             {"SOLID", 1}, {"TEXT", 1}, {"TRACE", 1}, {"VERTEX", 3}}},
      {"r11-entities-2d.dwg", {{"ARC", 1}, {"ATTDEF", 1}, {"ATTRIB", 1}, {"CIRCLE", 1}, {"DIMENSION", 1}, {"INSERT", 2},
                               {"LINE", 1}, {"POINT", 1}, {"POLYLINE", 1}, {"SEQEND", 2}, {"SHAPE", 1}, {"SOLID", 1},
                               {"TEXT", 1}, {"TRACE", 1}, {"VERTEX", 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, int> kinds;
    for (const Groups& e : entitiesOf(qvR12DwgToDxfText(corpus(c.name)))) ++kinds[e.front().second];
    EXPECT_EQ(kinds, c.kinds);
  }
}

// A viewport record stores its view's width over its height: the corpus's views start at the
// drawing's left edge, so their centre lies half that width from it.
TEST(R12DrawingReader, ViewportAspectIsWidthOverHeight) {
  for (const char* name : {"r10-entities.dwg", "r11-entities-2d.dwg", "r11-entities-3d.dwg"}) {
    SCOPED_TRACE(name);
    int viewports = 0;
    for (const Groups& record : runsOf(qvR12DwgToDxfText(corpus(name)), "TABLES")) {
      if (record.front() != std::pair<int, std::string>(0, "VPORT")) continue;
      ++viewports;
      const double aspect = std::stod(valueOf(record, 41)), height = std::stod(valueOf(record, 40));
      EXPECT_NEAR(aspect, 1.380722892, 1e-6);
      EXPECT_NEAR(std::stod(valueOf(record, 12)), aspect * height / 2, 1e-6);
    }
    EXPECT_EQ(viewports, 1);
  }
}

// A dimension whose record names no style (every one before version code 14, and these
// drawings' DIMSTYLE tables are empty) takes the drawing's current one: the standard style.
TEST(R12DrawingReader, DimensionsWithoutStyleTakeTheCurrentOne) {
  for (const char* name : {"r2.6-entities.dwg", "r9-entities.dwg", "r10-entities.dwg", "r11-entities-2d.dwg",
                           "r11-entities-3d.dwg"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> styles;
    for (const Groups& e : entitiesOf(qvR12DwgToDxfText(corpus(name))))
      if (e.front().second == "DIMENSION") styles.push_back(valueOf(e, 3));
    EXPECT_EQ(styles, std::vector<std::string>{"STANDARD"});
  }
}

// Z values: a line of a version-16 file whose flag says its points are flat has Z 0; an arc
// keeps its elevation and turns its radian angles into degrees; an erased record is skipped
// whole.
TEST(R12DrawingReader, EntityFieldsBecomeTheirGroups) {
  const std::string flatLine = entity(1, 0x04, 0, reals({1, 2, 3, 4}));
  const std::string erased = entity(1 | 0x80, 0, 0, reals({9, 9, 9, 9, 9, 9}));
  const std::string arc = entity(8, 0x04, 0, reals({2.5, 5, 6, 1, 0, 1.5707963267948966}));
  const std::vector<Groups> entities = entitiesOf(qvR12DwgToDxfText(r12File(flatLine + erased + arc)));
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(valueOf(entities[0], 0), "LINE");
  EXPECT_EQ(valueOf(entities[0], 31), "0");
  EXPECT_EQ(valueOf(entities[0], 11), "3");
  EXPECT_EQ(valueOf(entities[1], 0), "ARC");
  EXPECT_EQ(valueOf(entities[1], 30), "2.5");
  EXPECT_EQ(valueOf(entities[1], 51), "90");
}

// Extended data: application and layer indexes become names, one-byte texts and typed values
// their groups; data that does not begin with an application is dropped; an unknown code and an
// application past the table are refused.
TEST(R12DrawingReader, ExtendedDataBecomesItsGroups) {
  const auto withData = [](const std::string& data) {
    std::string record = entity(2, 0x40, 0, "\x02" + le16(std::uint16_t(data.size())) + data + reals({1, 2, 3}));
    put16(record, 2, std::uint16_t(record.size()));
    return r12File(record, {layer("0", 7), layer("WALLS", 1)}, {application("ACAD"), application("MINE")});
  };
  const std::string data = std::string("\x01") + le16(1) + std::string("\x00\x02hi", 4) + "\x03" + le16(1) + "\x02\x01" + "\x46" +
                           le16(42) + "\x28" + real(2.5);
  const Groups point = entitiesOf(qvR12DwgToDxfText(withData(data))).at(0);
  const Groups tail(point.end() - 6, point.end());
  EXPECT_EQ(tail, (Groups{{1001, "MINE"}, {1000, "hi"}, {1003, "WALLS"}, {1002, "}"}, {1070, "42"}, {1040, "2.5"}}));
  EXPECT_EQ(valueOf(entitiesOf(qvR12DwgToDxfText(withData(std::string("\x00\x02hi", 4)))).at(0), 1000), "(none)");
  EXPECT_EQ(errorOf(withData(std::string("\x01") + le16(1) + "\x07")), 67);
  EXPECT_EQ(errorOf(withData(std::string("\x01") + le16(2))), 28);
}

// Layers: a second "A" takes the name A_1 (its index in the table), a colour of -3 is layer
// colour 3 switched off, a colour outside 1..255 becomes 7.
TEST(R12DrawingReader, LayerRecordsSettleNamesAndColours) {
  const std::string dxf = qvR12DwgToDxfText(r12File("", {layer("A", -3), layer("A", 300), layer("", 5)}));
  std::vector<std::pair<std::string, std::string>> layers;
  const Groups groups = groupsOf(dxf);
  for (std::size_t i = 0; i + 1 < groups.size(); ++i)
    if (groups[i] == std::pair<int, std::string>(0, "LAYER")) layers.emplace_back(groups[i + 1].second, groups[i + 3].second);
  EXPECT_EQ(layers, (std::vector<std::pair<std::string, std::string>>{{"A", "-3"}, {"A_1", "7"}, {"$TEMP_REC2", "5"}}));
}

// A vertex with no polyline open is dropped; a polyline whose run ends without its sequence end
// is closed all the same.
TEST(R12DrawingReader, SequencesStayWhole) {
  const std::string vertex = entity(20, 0, 0, reals({1, 1}));
  const std::string polyline = entity(19, 0, 0, "");
  const std::vector<Groups> entities = entitiesOf(qvR12DwgToDxfText(r12File(vertex + polyline + vertex)));
  std::vector<std::string> kinds;
  for (const Groups& e : entities) kinds.push_back(e.front().second);
  EXPECT_EQ(kinds, (std::vector<std::string>{"POLYLINE", "VERTEX", "SEQEND"}));
}

// Damaged files give an error, never a read past the bytes or an endless walk.
TEST(R12DrawingReader, DamagedFilesAreRefused) {
  constexpr int kImproperlyRead = 83, kInvalidInput = 5, kInvalidIndex = 28;
  constexpr int kBadDwgFile = 202, kEarlyVersion = 317, kIllegalEntityType = 25;
  const std::string line = entity(1, 0, 0, reals({1, 2, 3, 4, 5, 6}));
  std::string tableBeyondFile = r12File(line);
  put32(tableBeyondFile, kLayerTable + 2, 0x10000000);
  std::string zeroRecordSize = r12File(line);
  put16(zeroRecordSize, kLayerTable, 0);
  std::string shortRecord = r12File(line);
  put16(shortRecord, kHeaderEnd + 2, 6);
  std::string longRecord = r12File(line);
  put16(longRecord, kHeaderEnd + 2, 0xFFFF);
  std::string early = r12File(line);
  std::memcpy(early.data(), "AC2.10", 6);
  std::string sectionBeyondFile = r12File(line);
  put32(sectionBeyondFile, 0x1C, 0x7FFFFFF0);
  std::string jumpToItself = entity(18, 0, 0, "");
  jumpToItself = jumpToItself.substr(0, 4) + le32(kHeaderEnd);
  const struct {
    const char* what;
    std::string file;
    int code;
  } cases[] = {
      {"a table beyond the file", tableBeyondFile, kBadDwgFile},
      {"a table of records of size 0", zeroRecordSize, kBadDwgFile},
      {"a record shorter than its framing", shortRecord, kInvalidInput},
      {"a record longer than the file", longRecord, kImproperlyRead},
      {"a version below 8", early, kEarlyVersion},
      {"no version stamp", "XY" + r12File(line).substr(2), kBadDwgFile},
      {"a version above 16", "AC1012" + r12File(line).substr(6), kBadDwgFile},
      {"a block section beyond the file", sectionBeyondFile, kBadDwgFile},
      {"a file cut inside its header", r12File(line).substr(0, 0x300), kBadDwgFile},
      {"entity kind 0", r12File(entity(0, 0, 0, "")), kIllegalEntityType},
      {"entity kind 5", r12File(entity(5, 0, 0, "")), kIllegalEntityType},
      {"entity kind 10", r12File(entity(10, 0, 0, "")), kIllegalEntityType},
      {"entity kind 25", r12File(entity(25, 0, 0, "")), kIllegalEntityType},
      {"a negative text length", r12File(entity(7, 0, 0, reals({0, 0, 1}) + le16(0xFFFE))), kImproperlyRead},
      {"a text longer than its record", r12File(entity(7, 0, 0, reals({0, 0, 1}) + text("ab").substr(0, 3))),
       kImproperlyRead},
      {"a layer index past the layers", r12File(entity(1, 0, 0, reals({1, 2, 3, 4, 5, 6}), 4)), kInvalidIndex},
      {"a dimension of type 7", r12File(entity(23, 0, 0x0002, le16(0xFFFF) + reals({0, 0, 0, 0, 0}) + "\x27")),
       kInvalidIndex},
      {"a jump to itself", r12File(jumpToItself), kImproperlyRead},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.file), c.code) << c.what;
}

// Asked to, the reader tests the check values: the corpus's version-16 drawings pass and read
// as without the test; a changed byte of the header or of an entity record, or a changed value,
// gives 81, where the unchecked read goes on. Files that carry no values pass: version codes
// below 14, and a header of fewer than 205 variables (not its own value tested).
TEST(R12DrawingReader, CheckValuesAreTestedWhenAsked) {
  constexpr int kCrcDoesNotMatch = 81;
  for (const char* name : {"r11-entities-2d.dwg", "r11-entities-3d.dwg", "r10-entities.dwg", "r2.6-entities.dwg"}) {
    SCOPED_TRACE(name);
    const std::string file = corpus(name);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(qvR12DwgToDxfText(file, &qvR12CheckValueTest()), qvR12DwgToDxfText(file));
  }
  const std::string sound = corpus("r11-entities-2d.dwg");
  const std::uint32_t firstRecord = std::uint8_t(sound[0x14]) | std::uint32_t(std::uint8_t(sound[0x15])) << 8;
  const std::uint16_t firstLength = std::uint8_t(sound[firstRecord + 2]) | std::uint8_t(sound[firstRecord + 3]) << 8;
  const struct {
    const char* what;
    std::size_t at;
  } changes[] = {
      {"a header variable", 0x100},
      {"the header's value", QvR12DrawingReader::kHeaderCheckValueAt},
      {"an entity's body", firstRecord + 10},
      {"an entity's last byte before its value", firstRecord + firstLength - 3},
      {"an entity's value", firstRecord + firstLength - 1},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    std::string damaged = sound;
    damaged[c.at] = char(damaged[c.at] ^ 0x10);
    try {
      qvR12DwgToDxfText(damaged, &qvR12CheckValueTest());
      ADD_FAILURE() << "read";
    } catch (const QvError& error) {
      EXPECT_EQ(int(error.code()), kCrcDoesNotMatch);
    }
    EXPECT_NO_THROW(qvR12DwgToDxfText(damaged));
  }
  // The files built here store 0 for every value: only a header of 205 variables is tested.
  std::string shortHeader = r12File("");
  put16(shortHeader, 0x11, 204);
  EXPECT_NO_THROW(qvR12DwgToDxfText(shortHeader, &qvR12CheckValueTest()));
  EXPECT_THROW(qvR12DwgToDxfText(r12File(""), &qvR12CheckValueTest()), QvError);
}

namespace {

// The findings of a recovering read, one line each.
class Findings : public QvR12Findings {
 public:
  std::vector<std::string> lines;

 private:
  void fileHeaderDamaged() override { lines.push_back("file header"); }
  void secondHeaderDamaged() override { lines.push_back("second header"); }
  void tableDamaged(const char* records) override { lines.push_back(std::string("table ") + records); }
  void recordDamaged(const char* records, std::size_t index, const QvError&) override {
    lines.push_back(std::string("record ") + records + " " + std::to_string(index));
  }
  void entityDamaged(const char* entity, std::size_t address) override {
    lines.push_back(std::string("entity ") + entity + " at " + std::to_string(address));
  }
  void handleRepeated(const std::string& handle) override { lines.push_back("handle " + handle); }
  void indexInvalid(int index) override { lines.push_back("index " + std::to_string(index)); }
  void checkValueWrong(bool header) override { lines.push_back(header ? "check value Header" : "check value Object"); }
  void addressBad(const char* section, std::size_t) override { lines.push_back(std::string("address ") + section); }
};

std::string recovered(const std::string& file, Findings& findings) {
  return qvR12DwgToDxfText(file, &qvR12CheckValueTest(), &findings);
}

std::uint32_t little32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | std::uint8_t(bytes[at + i]);
  return value;
}

}  // namespace

// A recovering read of a sound drawing finds nothing and gives what the normal read gives.
TEST(R12RecoveringRead, SoundDrawingsGiveNoFinding) {
  for (const char* name : {"r11-entities-2d.dwg", "r11-entities-3d.dwg", "r10-entities.dwg", "r9-entities.dwg",
                           "r2.6-entities.dwg"}) {
    SCOPED_TRACE(name);
    const std::string file = corpus(name);
    ASSERT_FALSE(file.empty());
    Findings findings;
    EXPECT_EQ(recovered(file, findings), qvR12DwgToDxfText(file));
    EXPECT_EQ(findings.lines, std::vector<std::string>());
  }
}

// Damage a recovering read reports and reads past: each case's findings in order, and what the
// drawing still holds.
TEST(R12RecoveringRead, DamageIsReportedAndTheReadGoesOn) {
  const std::string sound = corpus("r11-entities-2d.dwg");
  const std::string older = corpus("r10-entities.dwg");  // version code 13: no check values
  ASSERT_FALSE(sound.empty());
  ASSERT_FALSE(older.empty());
  const std::string soundText = qvR12DwgToDxfText(sound);
  const std::size_t soundEntities = entitiesOf(soundText).size();
  const std::uint32_t firstRecord = little32(sound, 0x14), olderFirstRecord = little32(older, 0x14);

  std::string blocksBeyondFile = sound;
  put32(blocksBeyondFile, 0x1C, 0x7FFFFFF0);
  std::string headerValueWrong = sound;
  headerValueWrong[0x100] = char(headerValueWrong[0x100] ^ 0x10);
  std::string recordTooLong = sound;
  put16(recordTooLong, firstRecord + 2, 0xFFFF);
  std::string olderRecordTooLong = older;
  put16(olderRecordTooLong, olderFirstRecord + 2, 0xFFFF);
  // The layer table's records of size 0, and more of them than any file holds: no header to
  // repair the descriptor from, the table is left out.
  std::string layersOfSizeZero = older;
  put16(layersOfSizeZero, kLayerTable, 0);
  put32(layersOfSizeZero, kLayerTable + 2, 0x7FFFFFFF);
  const std::string line = entity(1, 0, 0, reals({1, 2, 3, 4, 5, 6}));
  std::string cutLayer = r12File(line, {layer("A", 1).substr(0, 35)});
  put16(cutLayer, kLayerTable, 35);
  const std::string handled = entity(1, 0x20, 0, std::string("\x01\x05", 2) + reals({1, 2, 3, 4, 5, 6}));
  std::string repeatedHandle = r12File(handled + handled);
  put16(repeatedHandle, 0x4EC, 1);
  bytesAt(repeatedHandle, 0x4EE, std::string(7, '\0') + "\x09");

  const auto entityCount = [](std::size_t count) {
    return [count](const std::string& dxf) { EXPECT_EQ(entitiesOf(dxf).size(), count); };
  };
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> findings;
    std::function<void(const std::string&)> holds;
  } cases[] = {
      {"a block section beyond the file: the auxiliary header gives it", blocksBeyondFile,
       {"check value Header", "file header", "address BlockSection"}, [&](const std::string& dxf) { EXPECT_EQ(dxf, soundText); }},
      {"a file cut behind its header", sound.substr(0, 0x700),
       {"file header", "address EntityList", "address BlockSection", "address ExtraEntityList", "second header"},
       entityCount(0)},
      {"a header check value that does not hold", headerValueWrong, {"check value Header"}, entityCount(soundEntities)},
      {"an entity record longer than its section: the next sound record is found", recordTooLong,
       {"entity AcDbPoint at " + std::to_string(firstRecord), "address NextEntity"}, entityCount(soundEntities - 1)},
      {"the same in a file without check values: the run ends", olderRecordTooLong,
       {"entity AcDbPoint at " + std::to_string(olderFirstRecord), "address NextEntity"}, entityCount(0)},
      {"a table of records of size 0", layersOfSizeZero, {"file header", "table AcDbLayerTableRecord"}, nullptr},
      {"an unknown entity kind, passed over by its length", sealed(r12File(entity(25, 0, 0, "") + line)),
       {"entity  at " + std::to_string(kHeaderEnd)}, entityCount(1)},
      {"a layer index past the layers: a layer named by the index",
       sealed(r12File(line + entity(1, 0, 0, reals({0, 0, 0, 1, 1, 1}), 4))),
       {"index 4"},
       [](const std::string& dxf) {
         const std::vector<Groups> entities = entitiesOf(dxf);
         ASSERT_EQ(entities.size(), 2u);
         EXPECT_EQ(valueOf(entities[1], 8), "4");
         EXPECT_NE(dxf.find("\n0\nLAYER\n2\n4\n"), std::string::npos);
       }},
      {"a layer record cut short keeps its place and name", sealed(cutLayer), {"record AcDbLayerTableRecord 0"},
       [](const std::string& dxf) {
         EXPECT_NE(dxf.find("\n0\nLAYER\n2\nA\n"), std::string::npos);
         EXPECT_EQ(entitiesOf(dxf).size(), 1u);
       }},
      {"a handle taken by an earlier entity", sealed(repeatedHandle), {"handle 5"}, entityCount(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Findings findings;
    std::string dxf;
    ASSERT_NO_THROW(dxf = recovered(c.file, findings));
    EXPECT_EQ(findings.lines, c.findings);
    if (c.holds) c.holds(dxf);
  }
}
