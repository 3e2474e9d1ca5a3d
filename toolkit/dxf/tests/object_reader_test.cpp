/*
 * Feeds small drawings, written out as DXF text, to the object reader and checks the records and
 * blobs that come back; the last tests do the same with sample files. Each drawing is read, its
 * tables are loaded and the reader is set to the first object, in that order, because the object
 * calls go on from the position the reader holds in the drawing. Objects are then taken strictly
 * in file order: one call tells the kind of the next object, a second reads it into a record.
 * Variable-length parts of a record live in blobs, which small helpers turn into vectors for
 * comparison. The sample tests hand a callback to the reader instead and gather what it is shown.
 */
#include "toolkit/dxf/detail/object_reader.h"
#include "toolkit/core/table_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "dxf_fixture.h"
#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/context.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/core/group_item.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/detail/opening_pass.h"
#include "toolkit/dxf/detail/table_passes.h"
#include "toolkit/dxf/tests/dxf_drawings.h"

namespace {


// A CLASS record of the CLASSES section.
std::string classRecord(const char* dxfName, bool entity = false) {
  // Every class gets the same second and third names, so tests that declare several tell them
  // apart by group 1 alone. Group 281 marks an entity class; the calls here leave it at 0, which
  // declares object classes.
  return dxfText({"0", "CLASS", "1", dxfName, "2", "AcDbSomething", "3", "App", "90", "0", "280", "0", "281",
                  entity ? "1" : "0"});
}

// A drawing whose CLASSES section declares the classes and whose OBJECTS section holds the
// groups (and LTYPE records for multiline styles), opened, its tables loaded and the
// reader at the first object.
DxfDrawing withObjects(std::initializer_list<const char*> groups, std::initializer_list<const char*> classes = {}) {
  // The CLASSES section is left open here, and the "ENDSEC" that begins the next fixed piece
  // closes it, so the class records must be added between the two.
  std::string text = dxfText({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC",
                              "0", "SECTION", "2", "CLASSES"});
  // The order of the names matters, as classes are numbered in the order declared: with "XRECORD"
  // and "CUSTOMTHING" the first is 500 and the second 501, numbers that the proxy test relies on.
  for (const char* name : classes) text += classRecord(name);
  text += dxfText({"0", "ENDSEC", "0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LTYPE", "5", "5",
                   "0", "LTYPE", "2", "Continuous", "5", "14", "0", "LTYPE", "2", "DASHED", "5", "15",
                   "0", "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "OBJECTS"});
  // The caller's groups may already end with "0", "ENDSEC". The pair added here then comes second,
  // and the objects end at the first.
  text += dxfText(groups) + dxfText({"0", "ENDSEC", "0", "EOF"});
  DxfDrawing d = DxfDrawing::fromText(text);
  // This function returns a value, so it can use only the EXPECT forms: an ASSERT returns without
  // a value and would not compile here. A failed step is therefore reported, but the later steps
  // still run.
  EXPECT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
  // The tables must be in place before objects are read, since a multiline style gives its
  // linetypes by name and the record holds their index in the loaded table.
  EXPECT_EQ(hctDxfLoadTables(d.get()), 1) << hctGetLastError();
  EXPECT_EQ(hctDxfBeginObjects(d.get(), nullptr, nullptr, nullptr), 1);
  return d;
}

// An object read back through the slot slot 0 names; frees its blobs when it goes.
struct Object {
  // Borrowed from the DxfDrawing and needed again by the destructor, so an Object has to go before
  // its drawing does. The tests declare the drawing first, and locals are destroyed in reverse
  // order.
  HctDrawing* drawing = nullptr;
  // 0 at the end of the section, but also for a known class that the file does not declare.
  int32_t kind = 0;
  // What the reader slot returned: 1 for an object read, 0 for one skipped. It stays 0 as well
  // when the kind was 0 and no reader was called.
  int32_t result = 0;
  int16_t hasXdata = 0;
  // Cleared at the start, because the destructor passes it on even when no reader has filled it.
  HctObjectRecord record{};
  ~Object() { hctFreeObjectData(drawing, &record); }
};

// Asks for the kind first and then calls the reader that belongs to it. Dictionaries, groups and
// multiline styles have a slot each; objects of declared classes and proxies share the general
// one. The result is held by pointer, so the record has one owner and its blobs are freed once.
std::unique_ptr<Object> nextObject(const DxfDrawing& d) {
  auto o = std::make_unique<Object>();
  o->drawing = d.get();
  o->kind = hctDxfNextObjectKind(d.get(), nullptr, nullptr, nullptr);
  HctReaderOp op = o->kind == kHctObjDictionary ? hctDxfNextDictionary
                   : o->kind == kHctObjGroup    ? hctDxfNextGroup
                   : o->kind == kHctObjMlineStyle ? hctDxfNextMlineStyle
                                                  : hctDxfNextObject;
  // With kind 0 nothing is read, so a known but undeclared object is still the next one
  // afterwards. The caller has to skip it with hctDxfNextObject, as the proxy test does.
  if (o->kind != 0) o->result = op(d.get(), &o->record, &o->hasXdata, nullptr);
  return o;
}

// Reads a blob as an array of T. The bytes are copied straight into the elements, so T must be a
// plain type with exactly the blob's layout, padding included.
template <typename T>
std::vector<T> records(HctBlob* blob) {
  // The element count comes from the blob's size and not from the count in the record, so tests
  // can check one against the other. The division drops a remainder: 18 bytes read as 8-byte
  // elements would give 2. The elements start as zeros and remain so if the stream cannot be
  // opened.
  std::vector<T> values(static_cast<size_t>(hctBlobSize(blob)) / sizeof(T));
  HctStream* stream = hctStreamOpenRead(blob);
  if (stream != nullptr && !values.empty()) hctStreamRead(stream, values.data(), values.size() * sizeof(T));
  hctStreamFree(stream);
  return values;
}

// Handles become integers so that they compare directly with the hexadecimal texts of the groups:
// "1A" is 0x1A.
std::vector<uint64_t> handles(HctBlob* blob) {
  std::vector<uint64_t> out;
  for (const HctHandle& h : records<HctHandle>(blob)) out.push_back(hctHandleToU64(h));
  return out;
}

// Reads four objects in a row from one section, so each step also shows that the object before it
// was consumed to its end and no further. The input mixes in a reactor list, extended data between
// entries, a line count that is too high and entries without a handle.
TEST(DxfObjects, DictionariesGroupsAndMultilineStyles) {
  DxfDrawing d = withObjects({
      "0", "DICTIONARY", "5", "C", "102", "{ACAD_REACTORS", "330", "1", "102", "}", "330", "0", "100",
      "AcDbDictionary", "280", "1", "281", "1", "3", "ACAD_GROUP", "350", "D", "3", "ACAD_LAYOUT", "350", "1A",
      "3", "ACAD_MLINESTYLE", "350", "17", "1001", "APP", "1000", "note", "3", "DANGLING",
      "0", "GROUP", "5", "20", "330", "D", "100", "AcDbGroup", "300", "Doors", "70", "0", "71", "1", "340", "2A",
      "340", "2B",
      "0", "MLINESTYLE", "5", "17", "330", "C", "100", "AcDbMlineStyle", "2", "STANDARD", "70", "0", "3", "",
      "62", "256", "51", "90", "52", "90", "71", "3", "49", "0.5", "62", "1", "6", "ByLayer", "49", "-0.5",
      "62", "256", "6", "dashed",
      "0", "DICTIONARY", "5", "E", "3", "CUT", "0", "ENDSEC"});
  auto dict = nextObject(d);
  ASSERT_EQ(dict->kind, kHctObjDictionary);
  ASSERT_EQ(dict->result, 1);
  EXPECT_EQ(hctHandleToU64(dict->record.handle), 0xCu);
  // The 330 inside the "{ACAD_REACTORS" braces counts as a reactor; the 330 after the closing
  // brace does not.
  EXPECT_EQ(dict->record.reactorCount, 1);
  EXPECT_EQ(dict->record.data.dictionary.hardOwner, 1);
  EXPECT_EQ(dict->record.data.dictionary.cloning, 1);
  EXPECT_EQ(dict->hasXdata, 1);  // extended data anywhere in the object
  const auto entries = records<HctDictionaryEntry>(dict->record.data.dictionary.entries);
  ASSERT_EQ(dict->record.data.dictionary.entryCount, 3);  // the entry cut short by the end is dropped
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_STREQ(entries[0].name, "ACAD_GROUP");
  EXPECT_STREQ(entries[2].name, "ACAD_MLINESTYLE");
  EXPECT_EQ(hctHandleToU64(entries[1].handle), 0x1Au);

  auto group = nextObject(d);
  ASSERT_EQ(group->kind, kHctObjGroup);
  ASSERT_EQ(group->result, 1);
  EXPECT_STREQ(group->record.data.group.name, "Doors");
  EXPECT_EQ(group->record.data.group.selectable, 1);
  EXPECT_EQ(hctHandleToU64(group->record.owner), 0xDu);
  EXPECT_EQ(group->record.data.group.entityCount, 2);
  EXPECT_EQ(handles(group->record.data.group.entities), (std::vector<uint64_t>{0x2A, 0x2B}));

  auto style = nextObject(d);
  ASSERT_EQ(style->kind, kHctObjMlineStyle);
  ASSERT_EQ(style->result, 1);
  const HctMlineStyleData& m = style->record.data.mlineStyle;
  EXPECT_STREQ(m.name, "STANDARD");
  EXPECT_EQ(hctHandleToU64(style->record.handle), 0x17u);
  // The file gives 90 degrees, the record holds radians.
  EXPECT_DOUBLE_EQ(m.startAngle, std::numbers::pi / 2);
  EXPECT_EQ(m.lineCount, 2);  // 71 promised three lines; the blob holds the two read
  // Mirrors one line of the style's blob: 2 + 2 + 4 + 8 = 16 bytes. The four unused bytes are
  // named so that the offset visibly starts at byte 8; a different size would shift every line
  // after the first.
  struct Line {
    int16_t colour, linetype;
    uint8_t unused[4];
    double offset;
  };
  const auto lines = records<Line>(m.lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].colour, 1);
  // "ByLayer" is no entry of the linetype table and is stored as this special index, whereas the
  // second line gets a real one.
  EXPECT_EQ(lines[0].linetype, 0x7FFF);
  EXPECT_DOUBLE_EQ(lines[0].offset, 0.5);
  // The expected index is found by walking the table, so it does not depend on how many linetypes
  // come before "DASHED". If the name were missing, dashed would stay -1.
  int16_t dashed = -1, index = 0;
  HctLinetypeRecord linetype;
  hctRewindLinetypes(d.get());
  for (; hctNextLinetype(d.get(), &linetype); ++index) {
    if (std::strcmp(linetype.name, "DASHED") == 0) dashed = index;
  }
  EXPECT_EQ(lines[1].linetype, dashed);  // found by name without regard to case

  auto cut = nextObject(d);  // a dictionary whose last entry has no handle
  // An incomplete entry does not make the dictionary fail: the object is read, with no entries.
  EXPECT_EQ(cut->result, 1);
  EXPECT_EQ(cut->record.data.dictionary.entryCount, 0);
  EXPECT_EQ(nextObject(d)->kind, 0);  // ENDSEC
}

// Items of an XRECORD's blob.
std::vector<HctGroupItem> items(HctBlob* blob) {
  // Reads until the position reaches the blob's size. The position is tested before each read, so
  // a read starts only while bytes remain, and a failed read ends the loop with the items gathered
  // so far.
  std::vector<HctGroupItem> out;
  HctStream* stream = hctStreamOpenRead(blob);
  HctGroupItem item;
  while (stream != nullptr && hctStreamTell(stream) < hctBlobSize(blob) && hctReadGroupItem(stream, &item)) {
    out.push_back(item);
  }
  hctStreamFree(stream);
  return out;
}

// Objects whose kind is a class number of the drawing, not a fixed constant, which is why all six
// names are declared. Each one carries something its reader must judge for itself: a group to
// drop, a wrong count, repeated codes whose meaning depends on their place, or an unfinished pair.
TEST(DxfObjects, ClassObjectsByTheirRules) {
  DxfDrawing d = withObjects(
      {"0", "XRECORD", "5", "30", "330", "C", "100", "AcDbXrecord", "280", "1", "10", "1", "20", "2", "30", "3",
       "40", "2.5", "300", "dropped", "1", "text", "0", "LAYER_INDEX", "5", "31", "100", "AcDbIndex", "40",
       "2451545.5", "100", "AcDbLayerIndex", "8", "0", "360", "40", "90", "7", "8", "Walls", "360", "41", "90",
       "3", "0", "SPATIAL_FILTER", "5", "32", "100", "AcDbSpatialFilter", "70", "9", "10", "1", "20", "2", "10",
       "3", "20", "4", "71", "1", "72", "1", "40", "5", "73", "0", "40", "1", "40", "2", "40", "3", "40", "4",
       "40", "5", "40", "6", "40", "7", "40", "8", "40", "9", "40", "10", "40", "11", "40", "12", "40", "13",
       "40", "14", "40", "15", "40", "16", "40", "17", "40", "18", "40", "19", "40", "20", "40", "21", "40", "22",
       "40", "23", "40", "24", "0", "DICTIONARYVAR", "5", "33", "100", "DictionaryVariables", "280", "0", "1",
       "STANDARD", "0", "SORTENTSTABLE", "5", "34", "330", "D", "100", "AcDbSortentsTable", "330", "1F", "331",
       "50", "5", "60", "331", "51", "5", "61", "331", "52", "0", "IMAGEDEF", "5", "35", "90", "0", "1",
       "pic.png", "10", "640", "20", "480", "11", "0.5", "21", "0.25", "280", "1", "281", "2"},
      {"XRECORD", "LAYER_INDEX", "SPATIAL_FILTER", "DICTIONARYVAR", "SORTENTSTABLE", "IMAGEDEF"});
  auto xrecord = nextObject(d);
  ASSERT_EQ(xrecord->kind, hctClassXrecord(d.get()));
  ASSERT_EQ(xrecord->result, 1);
  ASSERT_EQ(xrecord->record.type, xrecord->kind);
  const HctXrecordData& x = xrecord->record.data.xrecord;
  EXPECT_EQ(x.cloning, 1);
  // The size is kept in bits, hence the factor 8.
  EXPECT_EQ(x.dataSize, hctBlobSize(x.data) * 8);
  const auto xitems = items(x.data);
  ASSERT_EQ(xitems.size(), 3u);  // point, real and text; the 300 text is dropped
  EXPECT_EQ(xitems[0].code, 10);
  EXPECT_DOUBLE_EQ(xitems[0].value.point[2], 3.0);
  EXPECT_DOUBLE_EQ(xitems[1].value.real, 2.5);
  EXPECT_STREQ(xitems[2].value.text, "text");

  auto index = nextObject(d);
  ASSERT_EQ(index->result, 1);
  const HctLayerIndexData& li = index->record.data.layerIndex;
  EXPECT_EQ(li.timeStamp1, 2451545);
  // The date is split into whole days and the rest of the day in milliseconds: 0.5 * 86400000 =
  // 43200000.
  EXPECT_EQ(li.timeStamp2, 43200000);
  EXPECT_EQ(li.entryCount, 2);
  EXPECT_EQ(handles(li.entryHandles), (std::vector<uint64_t>{0x40, 0x41}));

  auto filter = nextObject(d);
  ASSERT_EQ(filter->result, 1);
  const HctSpatialFilterData& f = filter->record.data.spatialFilter;
  EXPECT_EQ(f.pointCount, 2);  // the points read, not the 9 the file claims
  EXPECT_EQ(records<double>(f.boundary), (std::vector<double>{1, 2, 3, 4}));
  // The input has no extrusion groups, so this is the reader's default direction.
  EXPECT_DOUBLE_EQ(f.extrusion.z, 1.0);
  EXPECT_EQ(f.frontClipOn, 1);
  // The reader must tell apart 40 groups with different meanings. Since 72 is 1, the 40 after it
  // is the front distance, 5. As 73 is 0, no back distance follows, and the next 40 already begins
  // the 24 matrix values.
  EXPECT_DOUBLE_EQ(f.frontDistance, 5.0);
  EXPECT_EQ(f.backClipOn, 0);
  // Rows of four stored column by column: row 0 is 1 2 3 4, row 1 is 5 6 7 8.
  const double inverse[12] = {1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12};
  // The second matrix takes the values 13 to 24 in the same way: the element in row r and column c
  // is stored at 3 * c + r. The value 18, in row 1 and column 1, is therefore at index 4.
  const double clip[12] = {13, 17, 21, 14, 18, 22, 15, 19, 23, 16, 20, 24};
  for (int i = 0; i < 12; ++i) {
    EXPECT_DOUBLE_EQ(f.inverseBlockTransform[i], inverse[i]) << i;
    EXPECT_DOUBLE_EQ(f.clipTransform[i], clip[i]) << i;
  }

  auto var = nextObject(d);
  ASSERT_EQ(var->result, 1);
  EXPECT_STREQ(var->record.data.dictionaryVar.value, "STANDARD");

  auto sort = nextObject(d);
  ASSERT_EQ(sort->result, 1);
  const HctSortEntsTableData& s = sort->record.data.sortEntsTable;
  // Code 330 occurs twice: before the subclass marker it is the owner D, after it the block 1F.
  EXPECT_EQ(hctHandleToU64(s.block), 0x1Fu);
  EXPECT_EQ(s.sortCount, 2);  // the last pair has no sort handle
  EXPECT_EQ(handles(s.entityHandles), (std::vector<uint64_t>{0x50, 0x51}));
  EXPECT_EQ(handles(s.sortHandles), (std::vector<uint64_t>{0x60, 0x61}));

  auto image = nextObject(d);
  ASSERT_EQ(image->result, 1);
  const HctImageDefData& def = image->record.data.imageDef;
  EXPECT_STREQ(def.fileName, "pic.png");
  EXPECT_DOUBLE_EQ(def.sizeInPixels.y, 480.0);
  EXPECT_DOUBLE_EQ(def.pixelSize.x, 0.5);
  EXPECT_EQ(def.loaded, 1);
  EXPECT_EQ(def.resolutionUnits, 2);
}

// Every code an XRECORD keeps as an item is written as a cleared item holding its value would
// be written, byte for byte: texts after a longer one, numbers, points read whole and cut short.
TEST(DxfObjects, XrecordItemsAreWrittenAsClearedItemsHoldingTheirValues) {
  // The long text comes first on purpose: if the reader left any of it behind in an item it uses
  // again, the short texts and numbers after it would differ from the cleared items in the byte
  // comparison.
  std::vector<std::string> groups = {"0", "XRECORD", "5", "30", "100", "AcDbXrecord", "1", std::string(300, 'L')};
  std::vector<HctGroupItem> expected(1, HctGroupItem{});
  expected[0].code = 1;
  // Fills 300 characters and no terminator; the zero that ends the text is already there from
  // clearing the item.
  std::memset(expected[0].value.text, 'L', 300);
  // Adds one group to the file and the item it should become to the expected list. Both lists must
  // grow in the same order, because the blobs are compared as a whole. The parameter set stores
  // the value in the member that fits the code.
  const auto add = [&](int code, const std::string& value, auto set) {
    groups.push_back(std::to_string(code));
    groups.push_back(value);
    HctGroupItem item{};
    item.code = static_cast<int16_t>(code);
    set(item.value);
    expected.push_back(item);
  };
  for (int code : {1, 2, 9, 102}) add(code, "ab", [](auto& v) { std::strcpy(v.text, "ab"); });
  for (int code = 40; code <= 59; ++code) add(code, "2.5", [](auto& v) { v.real = 2.5; });
  for (int code = 140; code <= 147; ++code) add(code, "-1.25", [](auto& v) { v.real = -1.25; });
  for (int code = 60; code <= 79; ++code) add(code, "-7", [](auto& v) { v.int16 = -7; });
  for (int code = 170; code <= 175; ++code) add(code, "300", [](auto& v) { v.int16 = 300; });
  // -70000 does not fit in 16 bits, so these codes pass only if the value is kept as a 32-bit
  // number.
  for (int code = 90; code <= 99; ++code) add(code, "-70000", [](auto& v) { v.int32 = -70000; });
  for (int code = 330; code <= 369; ++code) add(code, "1F", [](auto& v) { hctHexToHandle("1F", &v.handle); });
  for (int code = 10; code <= 19; ++code) {  // each with its two further coordinates
    // Three groups make one item: for code 10 these are 10, 20 and 30. The item is expected once,
    // with all its coordinates, and the other two groups are added to the file only.
    add(code, "1.5", [](auto& v) { v.point[0] = 1.5, v.point[1] = -2.0, v.point[2] = 3.0; });
    groups.insert(groups.end(), {std::to_string(code + 10), "-2", std::to_string(code + 20), "3"});
  }
  add(10, "4.5", [](auto& v) { v.point[0] = 4.5; });  // a point cut short by the end of the record
  groups.insert(groups.end(), {"0", "ENDSEC"});
  // These pointers refer to the strings in groups, so groups must not be changed from here on.
  std::vector<const char*> texts;
  for (const std::string& group : groups) texts.push_back(group.c_str());
  std::string text = dxfText({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC", "0",
                              "SECTION", "2", "CLASSES"}) +
                     classRecord("XRECORD") + dxfText({"0", "ENDSEC", "0", "SECTION", "2", "OBJECTS"});
  // The list is built at run time, while dxfText takes a braced list, so the groups go in as pairs
  // of code and value.
  for (size_t i = 0; i + 1 < texts.size(); i += 2) text += dxfText({texts[i], texts[i + 1]});
  text += dxfText({"0", "EOF"});
  DxfDrawing d = DxfDrawing::fromText(text);
  ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
  ASSERT_EQ(hctDxfLoadTables(d.get()), 1) << hctGetLastError();
  ASSERT_EQ(hctDxfBeginObjects(d.get(), nullptr, nullptr, nullptr), 1);
  auto xrecord = nextObject(d);
  ASSERT_EQ(xrecord->result, 1);

  HctBlob* written = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = hctStreamOpenWrite(written);
  for (const HctGroupItem& item : expected) EXPECT_EQ(hctWriteGroupItem(stream, &item), 1) << item.code;
  hctStreamClose(stream);
  EXPECT_EQ(blobBytes(xrecord->record.data.xrecord.data), blobBytes(written));
  // There are 120 items: five texts, 28 reals, 26 short and 10 long integers, 40 handles and 11
  // points.
  EXPECT_EQ(items(xrecord->record.data.xrecord.data).size(), expected.size());
  hctBlobFree(written);
}

TEST(DxfObjects, XrecordBinaryGroupsReadBackAsTheirBytes) {
  // A run of binary groups as one value spread over several lines, each its own item: even
  // and odd digit counts, characters that are no digit (read as 0), and a line longer than an
  // item holds (the first 255 bytes are kept).
  std::string longDigits;
  // Each round adds a digit and a "C", giving "0C1C2C" and so on: 600 digits, or 300 bytes, which
  // is more than the 255 an item keeps.
  for (int i = 0; i < 300; ++i) longDigits += "0123456789abcdef"[i % 16] + std::string("C");
  // With 601 digits the first one stands alone as byte 0x07, and the pairs after it fall as
  // before. An odd line is thus filled up at its front, as "abc" becomes 0A BC.
  const std::string longOdd = "7" + longDigits;
  DxfDrawing d = withObjects({"0", "XRECORD", "5", "30", "100", "AcDbXrecord", "310", "0102A0ff",
                              "310", "abc", "40", "2.5", "310", "0G1z", "311", longDigits.c_str(), "310",
                              longOdd.c_str(), "0", "ENDSEC"},
                             {"XRECORD"});
  auto xrecord = nextObject(d);
  ASSERT_EQ(xrecord->result, 1);
  const HctXrecordData& x = xrecord->record.data.xrecord;
  const auto xitems = items(x.data);
  ASSERT_EQ(xitems.size(), 6u);

  std::vector<uint8_t> longBytes, longOddBytes{0x07};
  for (int i = 0; i < 255; ++i) longBytes.push_back(static_cast<uint8_t>((i % 16) << 4 | 0xC));
  // One byte fewer than above, because the leading 0x07 takes one of the 255 places.
  for (int i = 0; i < 254; ++i) longOddBytes.push_back(static_cast<uint8_t>((i % 16) << 4 | 0xC));
  // The index is the item's place in the record; 2 is left out because the real 2.5 stands there.
  struct Expected {
    size_t index;
    int code;
    std::vector<uint8_t> bytes;
  } expected[] = {
      {0, 310, {0x01, 0x02, 0xA0, 0xFF}},
      {1, 310, {0x0A, 0xBC}},
      {3, 310, {0x00, 0x10}},
      {4, 311, longBytes},
      {5, 310, longOddBytes},
  };
  for (const Expected& e : expected) {
    const HctGroupItem& item = xitems[e.index];
    EXPECT_EQ(item.code, e.code) << e.index;
    // Stops the test on a wrong length, since the next check reads that many bytes from the item.
    ASSERT_EQ(item.length, static_cast<int16_t>(e.bytes.size())) << e.index;
    EXPECT_EQ(std::vector<uint8_t>(item.value.bytes, item.value.bytes + item.length), e.bytes)
        << e.index;
  }
  EXPECT_DOUBLE_EQ(xitems[2].value.real, 2.5);

  // The recorded size is that of the items with their bytes, however they are kept.
  HctBlob* written = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = hctStreamOpenAppend(written);
  for (const HctGroupItem& item : xitems) ASSERT_EQ(hctWriteGroupItem(out, &item), 1);
  hctStreamClose(out);
  EXPECT_EQ(x.dataSize, hctBlobSize(written) * 8);
  hctBlobFree(written);
}

// An XRECORD's binary groups, and a proxy object's after it, read from a binary file are the
// bytes the same groups give in an ASCII file, and the XRECORD records the same size: chunks of
// two bytes, none and 255.
TEST(DxfObjects, BinaryGroupsOfABinaryFileAreThoseOfItsAsciiForm) {
  const std::string longChunk = longestHexChunk();
  const std::vector<std::string> lines = {
      "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC",
      "0", "SECTION", "2", "CLASSES", "0", "CLASS", "1", "XRECORD", "2", "AcDbXrecord", "3", "App", "90", "0",
      "280", "0", "281", "0", "0", "ENDSEC", "0", "SECTION", "2", "OBJECTS",
      "0", "XRECORD", "5", "30", "100", "AcDbXrecord", "310", "0102", "40", "2.5", "310", "", "311", longChunk,
      "0", "ACAD_PROXY_OBJECT", "5", "40", "100", "AcDbProxyObject", "90", "499", "91", "500", "95", "0",
      "93", "16", "310", "CAFE", "330", "41", "94", "0", "0", "ENDSEC", "0", "EOF"};
  std::vector<std::vector<std::string>> forms;
  // Both forms go through the same steps and are boiled down to a list of strings: the recorded
  // size, the four items and the proxy's data, six in all.
  for (const std::string& bytes : {asciiForm(lines), binaryForm(lines)}) {
    DxfDrawing d = DxfDrawing::fromText(bytes);
    ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
    ASSERT_EQ(hctDxfLoadTables(d.get()), 1) << hctGetLastError();
    ASSERT_EQ(hctDxfBeginObjects(d.get(), nullptr, nullptr, nullptr), 1);
    auto xrecord = nextObject(d);
    ASSERT_EQ(xrecord->result, 1);
    std::vector<std::string> values = {std::to_string(xrecord->record.data.xrecord.dataSize)};
    for (const HctGroupItem& item : items(xrecord->record.data.xrecord.data)) {
      const bool chunk = item.code >= 310 && item.code <= 319;
      // The chunk's length is passed explicitly, because binary data may contain zero bytes. The
      // one other item here has code 40, so reading the real is right for it.
      values.push_back(std::to_string(item.code) + " " +
                       (chunk ? std::string(reinterpret_cast<const char*>(item.value.bytes), item.length)
                              : std::to_string(item.value.real)));
    }
    auto proxy = nextObject(d);
    ASSERT_EQ(proxy->result, 1);
    const std::vector<uint8_t> data = records<uint8_t>(proxy->record.data.proxy.data);
    values.emplace_back(data.begin(), data.end());
    forms.push_back(values);
  }
  ASSERT_EQ(forms[0].size(), 6u);
  EXPECT_EQ(forms[0][1], std::string("310 \x01\x02"));
  EXPECT_EQ(forms[0][3], "310 ");
  EXPECT_EQ(forms[0][4].size(), 4u + 255u);
  EXPECT_EQ(forms[0][5], "\xCA\xFE");
  // The checks above fix the ASCII result, so equality extends them to the binary file, the
  // recorded size included.
  EXPECT_EQ(forms[1], forms[0]);
}

// A text file writes a control character of an XRECORD's text as a caret and a letter, and a
// caret itself as a caret and a blank; a binary file writes both as they are.
TEST(DxfObjects, XrecordTextsOfATextFileHaveTheirCaretsDecoded) {
  const std::vector<std::string> lines = {
      "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC",
      "0", "SECTION", "2", "CLASSES", "0", "CLASS", "1", "XRECORD", "2", "AcDbXrecord", "3", "App", "90", "0",
      "280", "0", "281", "0", "0", "ENDSEC", "0", "SECTION", "2", "OBJECTS",
      "0", "XRECORD", "5", "30", "100", "AcDbXrecord", "1", "one^Jtwo^ three", "3", "^I", "0", "ENDSEC", "0", "EOF"};
  struct Form {
    std::string bytes;
    std::vector<std::string> texts;
  };
  // In the text file "^J" becomes the character 0x4A - 0x40 = 0x0A, a line feed, and "^I" becomes
  // 0x09, a tab. The blank after the second caret belongs to the escape and disappears, so "two^
  // three" gives "two^three".
  const Form forms[] = {
      {asciiForm(lines), {"one\ntwo^three", "\t"}},
      {binaryForm(lines), {"one^Jtwo^ three", "^I"}},
  };
  for (const Form& form : forms) {
    DxfDrawing d = DxfDrawing::fromText(form.bytes);
    ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << hctGetLastError();
    ASSERT_EQ(hctDxfLoadTables(d.get()), 1) << hctGetLastError();
    ASSERT_EQ(hctDxfBeginObjects(d.get(), nullptr, nullptr, nullptr), 1);
    auto xrecord = nextObject(d);
    ASSERT_EQ(xrecord->result, 1);
    std::vector<std::string> texts;
    for (const HctGroupItem& item : items(xrecord->record.data.xrecord.data)) texts.emplace_back(item.value.text);
    EXPECT_EQ(texts, form.texts);
  }
}

TEST(DxfObjects, ProxiesAndUndeclaredClasses) {
  DxfDrawing d = withObjects(
      {"0", "ACAD_PROXY_OBJECT", "5", "40", "100", "AcDbProxyObject", "90", "499", "91", "500", "95", "0",
       "93", "9999", "310", "0102", "330", "41", "360", "42", "94", "0",
       "0", "MYSTERY", "5", "43", "10", "1",
       "0", "DIMASSOC", "5", "44", "1", "AcDbOsnapPointRef",
       "0", "CUSTOMTHING", "5", "45", "330", "C", "100", "AcDbCustom", "1", "hello", "10", "1", "20", "2", "30",
       "3", "70", "7", "340", "46", "0", "ENDSEC"},
      {"XRECORD", "CUSTOMTHING"});
  // The proxy's group 91 says 500, so the checks that follow hold only if that number belongs to
  // XRECORD.
  ASSERT_EQ(hctClassXrecord(d.get()), 500);
  auto proxy = nextObject(d);
  ASSERT_EQ(proxy->kind, kHctDxfObjectKindOther);
  ASSERT_EQ(proxy->result, 1);
  EXPECT_EQ(proxy->record.type, kHctDxfProxyObjectType);  // 91 names a decoded class
  const HctProxyObjectData& p = proxy->record.data.proxy;
  EXPECT_EQ(p.classNumber, 500);
  // Group 93 claims 9999 bits, but the 310 line has two bytes.
  EXPECT_EQ(p.dataBitCount, 16);  // never more bits than the data holds
  EXPECT_EQ(p.handleCount, 2);
  // Each handle takes nine bytes, one for the kind of reference and eight for the handle, so the
  // second kind byte is at index 17.
  ASSERT_EQ(hctBlobSize(p.handles), 18);
  const auto handleBytes = records<uint8_t>(p.handles);
  EXPECT_EQ(handleBytes[8], 1);    // 330: soft pointer
  EXPECT_EQ(handleBytes[17], 4);   // 360: hard owner

  // An object no class declares is skipped and the next one is read.
  auto mystery = nextObject(d);
  EXPECT_EQ(mystery->kind, kHctDxfObjectKindOther);
  EXPECT_EQ(mystery->result, 0);
  // A known class the file does not declare: kind 0; slot 2 skips it.
  EXPECT_EQ(hctDxfNextObjectKind(d.get(), nullptr, nullptr, nullptr), 0);
  // Called directly, because nextObject reads nothing when the kind is 0. The result 0 means
  // skipped, and the next call then finds CUSTOMTHING.
  HctObjectRecord skipped{};
  EXPECT_EQ(hctDxfNextObject(d.get(), &skipped, nullptr, nullptr), 0);

  auto custom = nextObject(d);
  ASSERT_EQ(custom->result, 1);
  EXPECT_EQ(custom->record.type, kHctObjProxy);
  const HctProxyObjectData& c = custom->record.data.proxy;
  EXPECT_EQ(c.classNumber, 501);
  EXPECT_EQ(c.dataFormat, 1);
  EXPECT_GT(c.dataBitCount, 0);
  // The bit count may end within a byte, while the blob has whole bytes. A count of 61 needs 8
  // bytes, and 64 - (8 - 61 % 8) % 8 = 64 - 3 = 61. The outer remainder keeps a count such as 64
  // from losing a full 8 bits.
  EXPECT_EQ(c.dataBitCount, static_cast<int32_t>(hctBlobSize(c.data) * 8) - (8 - c.dataBitCount % 8) % 8);
  EXPECT_EQ(c.handleCount, 1);
  // Here the blob holds bare eight-byte handles without a kind byte, unlike that of the
  // ACAD_PROXY_OBJECT above. The owner C is not among them.
  EXPECT_EQ(handles(c.handles), (std::vector<uint64_t>{0x46}));
  EXPECT_EQ(nextObject(d)->kind, 0);
}

// The objects of a sample, counted by type name, and its layouts.
struct SampleObjects {
  std::map<std::string, int> counts;
  // In the order the objects are visited, which the test compares index by index.
  std::vector<HctLayoutData> layouts;
  HctDrawing* drawing = nullptr;
};

// Called for each object read, with the SampleObjects as context. Four types have fixed numbers
// and are named here; the others are class numbers, which differ from drawing to drawing and are
// looked up in it.
void visit(HctDrawing* drawing, const HctObjectRecord* record, void* context) {
  auto* sample = static_cast<SampleObjects*>(context);
  char name[64] = "";
  if (record->type == kHctObjDictionary) std::strcpy(name, "DICTIONARY");
  else if (record->type == kHctObjGroup) std::strcpy(name, "GROUP");
  else if (record->type == kHctObjMlineStyle) std::strcpy(name, "MLINESTYLE");
  else if (record->type == kHctObjProxy) std::strcpy(name, "proxy");
  else hctClassNameByNumber(drawing, static_cast<uint16_t>(record->type), name, sizeof name);
  ++sample->counts[name];
  if (record->type == hctClassLayout(drawing)) sample->layouts.push_back(record->data.layout);
}

TEST(DxfObjects, SampleObjectsAndLayoutsMatchAnIndependentReader) {
  for (const char* file : {"sample_AC1015_ascii.dxf", "sample_AC1015_binary.dxf"}) {
    DxfDrawing d = DxfDrawing::fromFile(kDxfDrawings + file);
    ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1) << file;
    ASSERT_EQ(hctDxfLoadTables(d.get()), 1) << file;
    SampleObjects sample;
    EXPECT_GT(hctDxfReadObjects(d.get(), visit, &sample), 0);
    // Counts from ezdxf.
    const std::map<std::string, int> expected = {
        {"DICTIONARY", 134}, {"XRECORD", 218}, {"LAYOUT", 4},           {"DICTIONARYVAR", 16},
        {"GROUP", 2},        {"MLINESTYLE", 1}, {"SORTENTSTABLE", 3},   {"IMAGEDEF", 1},
        {"SPATIAL_FILTER", 1}, {"ACDBDICTIONARYWDFLT", 1}, {"RASTERVARIABLES", 1}, {"IMAGEDEF_REACTOR", 1},
        {"DIMASSOC", 3},     {"WIPEOUTVARIABLES", 1}, {"ACDBPLACEHOLDER", 1}};
    // Only the listed types are compared, so others may occur. Looking up a type that was never
    // seen yields 0 and is reported as a wrong count.
    for (const auto& [name, count] : expected) EXPECT_EQ(sample.counts[name], count) << file << " " << name;
    EXPECT_GT(sample.counts["proxy"], 0) << file;  // SCALE, VISUALSTYLE, ... of declared classes
    struct Layout {
      const char* name;
      int16_t tabOrder;
      const char* printer;
      const char* paper;
      double leftMargin, paperWidth, paperHeight;
      int16_t flags, rotation, plotType;
    };
    // Listed in file order, which is not the tab order: "Model" comes third but has tab 0.
    const Layout layouts[] = {
        {"Layout1", 1, "none_device", "Letter_(8.50_x_11.00_Inches)", 6.349999904632568, 215.8999938964844,
         279.3999938964844, 688, 1, 5},
        {"Layout2", 2, "none_device", "Letter_(8.50_x_11.00_Inches)", 6.349999904632568, 215.8999938964844,
         279.3999938964844, 688, 1, 5},
        {"Model", 0, "none_device", "ANSI_A_(8.50_x_11.00_Inches)", 6.349999904632568, 215.8999938964844,
         279.3999938964844, 11952, 1, 0},
        {"MyLayout", 3, "MON-MUR-09-PRINT (HP LaserJet Pro M148fdw)", "A4", 4.233333110809326, 210.0, 297.0, 688,
         1, 5},
    };
    ASSERT_EQ(sample.layouts.size(), std::size(layouts)) << file;
    for (size_t i = 0; i < std::size(layouts); ++i) {
      const HctLayoutData& got = sample.layouts[i];
      const Layout& want = layouts[i];
      EXPECT_STREQ(got.name, want.name) << file;
      EXPECT_EQ(got.tabOrder, want.tabOrder) << want.name;
      EXPECT_STREQ(got.plotSettings.printerName, want.printer) << want.name;
      EXPECT_STREQ(got.plotSettings.paperSizeName, want.paper) << want.name;
      EXPECT_DOUBLE_EQ(got.plotSettings.leftMargin, want.leftMargin) << want.name;
      EXPECT_DOUBLE_EQ(got.plotSettings.paperWidth, want.paperWidth) << want.name;
      EXPECT_DOUBLE_EQ(got.plotSettings.paperHeight, want.paperHeight) << want.name;
      EXPECT_EQ(got.plotSettings.plotLayoutFlags, want.flags) << want.name;
      EXPECT_EQ(got.plotSettings.plotRotation, want.rotation) << want.name;
      EXPECT_EQ(got.plotSettings.plotType, want.plotType) << want.name;
    }
  }
}

TEST(DxfObjects, SampleSpatialFilterMatrices) {
  DxfDrawing d = DxfDrawing::fromFile(kDxfDrawings + "sample_AC1015_ascii.dxf");
  ASSERT_EQ(hctDxfReadFile(d.get(), nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(hctDxfLoadTables(d.get()), 1);
  HctSpatialFilterData filter{};
  // Captures nothing and hands its result out through the context, as visit does. If no filter
  // were found, the cleared struct would fail the matrix checks below.
  auto keep = [](HctDrawing* drawing, const HctObjectRecord* record, void* context) {
    if (record->type == hctClassSpatialFilter(drawing)) *static_cast<HctSpatialFilterData*>(context) = record->data.spatialFilter;
  };
  hctDxfReadObjects(d.get(), keep, &filter);
  // Rows (25.4 0 0 -1087.948660776566), (0 25.4 0 942.6167510625766), (0 0 25.4 0), column by column.
  const double inverse[12] = {25.4, 0, 0, 0, 25.4, 0, 0, 0, 25.4, -1087.948660776566, 942.6167510625766, 0};
  // The three unit columns come first and the zero translation fills the last three places.
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 12; ++i) {
    EXPECT_DOUBLE_EQ(filter.inverseBlockTransform[i], inverse[i]) << i;
    EXPECT_DOUBLE_EQ(filter.clipTransform[i], identity[i]) << i;
  }
  EXPECT_EQ(filter.pointCount, 2);
  EXPECT_EQ(filter.displayBoundary, 1);
}

TEST(DxfObjects, EveryDrawingReadsWhole) {
  // Takes whatever the folder holds, so a drawing added there is covered without a change here.
  for (const auto& entry : std::filesystem::directory_iterator(kDxfDrawings)) {
    DxfDrawing d = DxfDrawing::fromFile(entry.path().string());
    if (hctDxfReadFile(d.get(), nullptr, nullptr, nullptr) != 1) continue;  // the opening pass's own cases
    EXPECT_EQ(hctDxfReadAllRecords(d.get()), 1) << entry.path();
  }
}

}  // namespace
