#include "toolkit/dxf/detail/solid_model_section.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dxf_fixture.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/tests/started_toolkit.h"
#include "toolkit/dxf/detail/entity_reader.h"
#include "toolkit/dxf/detail/opening_pass.h"

namespace {

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> modelEntity(const char* name, const char* handle, std::vector<std::string> own = {}) {
  return std::vector<std::string>{"0", name, "5", handle, "100", "AcDbEntity", "8", "0", "100", "AcDbModelerGeometry",
                                  "70", "1"} +
         own;
}

// An ACDSRECORD naming handle (none when null) whose model part gives count (none when null)
// and then the chunks.
std::vector<std::string> modelRecord(const char* handle, const char* count, const std::vector<std::string>& chunks) {
  std::vector<std::string> groups{"0", "ACDSRECORD", "90", "1"};
  if (handle != nullptr) groups = groups + std::vector<std::string>{"2", "AcDbDs::ID", "280", "10", "320", handle};
  groups = groups + std::vector<std::string>{"2", "ASM_Data", "280", "15"};
  if (count != nullptr) groups = groups + std::vector<std::string>{"94", count};
  for (const std::string& chunk : chunks) groups = groups + std::vector<std::string>{"310", chunk};
  return groups;
}

// "ACIS BinaryFile" and what follows it in hex digits.
const std::string kSabHead = "414349532042696E61727946696C65";

// An R2018 drawing: its entities, then an ACDSDATA section whose schema names the parts the
// records use (and a 101 "ACDSRECORD" of its own), then the records.
std::vector<std::string> drawingGroups(const std::vector<std::string>& entities,
                                       const std::vector<std::string>& records) {
  return std::vector<std::string>{"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1032", "0", "ENDSEC",
                                  "0", "SECTION", "2", "ENTITIES"} +
         entities +
         std::vector<std::string>{"0", "ENDSEC", "0", "SECTION", "2", "ACDSDATA", "70", "2", "71", "2",
                                  "0", "ACDSSCHEMA", "90", "0", "1", "AcDb3DSolid_ASM_Data", "2", "AcDbDs::ID",
                                  "280", "10", "91", "8", "2", "ASM_Data", "280", "15", "91", "0", "101",
                                  "ACDSRECORD", "95", "0", "90", "2", "2", "AcDbDs::TreatedAsObjectData", "280", "1",
                                  "291", "1"} +
         records + std::vector<std::string>{"0", "ENDSEC", "0", "EOF"};
}

// The type and the model bytes (in hex digits, "-" for none) of every entity the drawing's
// ENTITIES section gives.
std::vector<std::string> readModels(const std::string& bytes) {
  DxfDrawing d = DxfDrawing::fromText(bytes);
  EXPECT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
  EXPECT_EQ(hctDxfBeginEntities(d.get(), nullptr, nullptr, nullptr), 1);
  std::vector<std::string> found;
  HctEntityHeader header{};
  HctEntityData data{};
  while (int32_t type = hctDxfNextEntity(d.get(), &header, &data, nullptr)) {
    std::string hex = "-";
    if (type != kHctEntLine && data.solidModel.satText != nullptr) {
      std::string model(static_cast<size_t>(hctBlobSize(data.solidModel.satText)), '\0');
      HctStream* stream = hctStreamOpenRead(data.solidModel.satText);
      EXPECT_EQ(hctStreamRead(stream, model.data(), model.size()), 1);
      hctStreamFree(stream);
      hex.clear();
      for (const char c : model) {
        hex += "0123456789ABCDEF"[static_cast<uint8_t>(c) >> 4];
        hex += "0123456789ABCDEF"[c & 15];
      }
    }
    char handle[17];
    std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(hctHandleOrderKey(header.handle)));
    found.push_back(std::string(handle) + " " + std::to_string(type) + " " + hex);
    hctFreeEntityData(d.get(), &header, &data);
  }
  return found;
}

// Each REGION, 3DSOLID and BODY without a text of its own takes the model the ACDSDATA section
// keeps for its handle, in ASCII and binary files alike: the chunks joined, cut at the count;
// a record without a count or naming no handle keeps nothing, one naming an entity of another
// kind changes nothing, and a solid's own text wins over a record's model.
TEST(DxfSolidModels, SolidsTakeTheModelsTheirHandlesName) {
  const std::vector<std::string> ownText{"1", "hoo o n o"};  // "700 0 1 0"
  const std::vector<std::string> entities =
      modelEntity("3DSOLID", "2F") + modelEntity("3DSOLID", "30") + modelEntity("REGION", "31") +
      modelEntity("BODY", "32") + modelEntity("3DSOLID", "33", ownText) + modelEntity("3DSOLID", "34") +
      std::vector<std::string>{"0", "LINE", "5", "35", "8", "0", "10", "0", "20", "0", "11", "1", "21", "1"} +
      modelEntity("3DSOLID", "36");
  const std::vector<std::string> records =
      modelRecord("2F", "17", {kSabHead + "2855"}) +                        // whole, in one chunk
      modelRecord("31", "19", {kSabHead.substr(0, 10), kSabHead.substr(10) + "01020304"}) +  // in two
      modelRecord("32", "2147483647", {kSabHead}) +                         // a count beyond its bytes
      modelRecord("33", "15", {kSabHead}) +                                 // the solid has its own text
      modelRecord("34", nullptr, {kSabHead}) +                              // no count
      modelRecord(nullptr, "15", {kSabHead}) +                              // no handle
      modelRecord("35", "15", {kSabHead}) +                                 // a line's handle
      modelRecord("36", "3", {"AABBCCDD"}) + modelRecord("36", "2", {"EEFF00"});  // cut; the later wins
  const std::vector<std::string> expected = {
      "2F 25 " + kSabHead + "2855",
      "30 25 -",
      "31 10 " + kSabHead + "01020304",
      "32 35 " + kSabHead,
      "33 25 3730302030203120300D0A",
      "34 25 -",
      "35 1 -",
      "36 25 EEFF",
  };
  const std::vector<std::string> groups = drawingGroups(entities, records);
  EXPECT_EQ(readModels(asciiForm(groups)), expected);
  EXPECT_EQ(readModels(binaryForm(groups)), expected);
}

// A load forgets the models of the load before it: a model that no solid of one drawing took
// is not given to a solid of the same handle in the next.
TEST(DxfSolidModels, ALoadForgetsTheModelsOfTheLoadBefore) {
  const std::vector<std::string> line{"0", "LINE", "5", "30", "8", "0", "10", "0", "20", "0", "11", "1", "21", "1"};
  EXPECT_EQ(readModels(asciiForm(drawingGroups(line, modelRecord("2F", "15", {kSabHead})))),
            std::vector<std::string>{"30 1 -"});
  const std::vector<std::string> solidAlone{
      "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1032", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"};
  EXPECT_EQ(readModels(asciiForm(solidAlone + modelEntity("3DSOLID", "2F") +
                                 std::vector<std::string>{"0", "ENDSEC", "0", "EOF"})),
            std::vector<std::string>{"2F 25 -"});
}

// A section cut short by a new section or the end of the file keeps the records before it, and
// the walk reads what follows as it would anywhere: the entities of a later ENTITIES section
// are read.
TEST(DxfSolidModels, ASectionWithoutEndsecEndsAtTheNextSection) {
  const std::vector<std::string> head{"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1032", "0", "ENDSEC",
                                      "0", "SECTION", "2", "ACDSDATA"};
  const std::vector<std::string> record = modelRecord("2F", "15", {kSabHead});
  const std::vector<std::string> entities = std::vector<std::string>{"0", "SECTION", "2", "ENTITIES"} +
                                            modelEntity("3DSOLID", "2F") +
                                            std::vector<std::string>{"0", "ENDSEC", "0", "EOF"};
  EXPECT_EQ(readModels(asciiForm(head + record + entities)), std::vector<std::string>{"2F 25 " + kSabHead});
  // Ended by the file's end: the walk ends there as at the end of any section.
  DxfDrawing d = DxfDrawing::fromText(asciiForm(head + record + std::vector<std::string>{"0", "EOF"}));
  EXPECT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
}

}  // namespace
