// The file walk of real R13 to R2000 drawings: header variables in bit order, the
// required handles, MEASUREMENT, preview images, control objects and classes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/header.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/codec/bit_writer.h"
#include "toolkit/dwg/detail/classes_section.h"
#include "toolkit/dwg/detail/file_walk.h"
#include "toolkit/dwg/detail/header_reader.h"
#include "toolkit/dwg/detail/lineweight.h"
#include "toolkit/dwg/detail/object_start.h"
#include "toolkit/codec/tests/bit_test_support.h"
#include "toolkit/dwg/tests/file_test_support.h"

namespace {

using file_test::drawing;

// A walked file: its state, header block and walk results.
struct Walked {
  // Owned by this struct: the constructor opens it and the destructor closes it. It stays null
  // when the path cannot be opened.
  HctFile* file = nullptr;
  HctDwgFile dwg;
  std::unique_ptr<HctHeader> header = std::make_unique<HctHeader>();
  HctDwgWalk walk;
  // Stays 0 when the open or hctDwgFileBegin fails, so a check for 1 covers all three steps of the
  // constructor.
  int result = 0;

  // The version index must fit the drawing. The tests here pass 5 for the R13 file, 6 for the R14
  // one and 7 for the R2000 ones.
  Walked(const std::string& path, int16_t version) {
    // Defaults go in first, so a variable the walk does not set still holds its default when a
    // test reads it.
    hctSetDefaultHeader(header.get());
    file = hctSysFopen(path.c_str());
    if (file != nullptr && hctDwgFileBegin(&dwg, file, version) == 1)
      result = hctWalkDwgFile(&dwg, header.get(), &walk);
  }
  // Runs after a failed start as well, so both calls must cope with a walk and a file state that
  // got no further than construction. The file closes last because the state was begun on it.
  ~Walked() {
    hctFreePreview(&walk.preview);
    hctDwgFileEnd(&dwg);
    if (file != nullptr) hctSysFclose(file);
  }
};

// Object type of each table's entries (block records ... viewport entity headers).
constexpr uint16_t kEntryTypes[kHctControlCount] = {49, 51, 53, 57, 61, 63, 65, 67, 69, 71};

// Counts the objects of each type in the map.
std::map<uint16_t, uint32_t> typeCounts(HctDwgFile* dwg) {
  // The handles are gathered first and the objects visited afterwards, so no seek in the file
  // happens while the map is being iterated.
  std::vector<HctHandle> handles;
  // The callback captures nothing, so it can be passed as a plain function pointer, and the vector
  // reaches it through the void pointer.
  hctForEachMapEntry(
      &dwg->map,
      [](const HctHandle& h, uint32_t, void* out) {
        static_cast<std::vector<HctHandle>*>(out)->push_back(h);
        return 1;
      },
      &handles);
  std::map<uint16_t, uint32_t> counts;
  for (const HctHandle& h : handles) {
    // A map entry whose object cannot be reached is left out of the counts instead of stopping
    // them.
    if (hctDwgSeekObject(dwg, h) != 1) continue;
    const uint16_t type = hctBeginObject(dwg, nullptr, nullptr, 0, nullptr);
    // A type seen for the first time starts at 0. A type without objects gets no entry at all, so
    // callers have to look it up with find.
    ++counts[type];
  }
  return counts;
}

TEST(FileWalk, R2000SampleHeaderVariablesInBitOrder) {
  Walked w(drawing("dwg/r2000-sample.dwg"), 7);
  ASSERT_EQ(w.result, 1) << hctGetLastError();
  const HctHeader& h = *w.header;
  EXPECT_EQ(h.acadmaintver, 15);
  EXPECT_EQ(h.dwgcodepage, 30);
  EXPECT_EQ(h.ltscale, 1.0);
  EXPECT_EQ(h.textsize, 0.5);
  // The tolerance is absolute. A bit misread before this double would give a wholly different
  // number, not a near miss.
  EXPECT_NEAR(h.extmax.x, 1852.185633549592, 1e-9);
  EXPECT_NEAR(h.extmin.y, -566.168582200887, 1e-9);
  EXPECT_EQ(h.limmax.x, 12.0);
  EXPECT_EQ(h.limmax.y, 9.0);
  EXPECT_EQ(h.pdmode, 34);
  EXPECT_EQ(h.cecolor, 193);
  EXPECT_EQ(h.lunits, 2);
  EXPECT_EQ(h.luprec, 4);
  EXPECT_EQ(h.dimasz, 0.18);
  EXPECT_EQ(h.tilemode, 1);
  EXPECT_EQ(h.maxactvp, 64);
  EXPECT_EQ(h.insunits, 1);
  EXPECT_EQ(h.celweight, -1);
  EXPECT_EQ(h.extnames, 1);
  EXPECT_EQ(h.pstylemode, 1);
  EXPECT_STREQ(h.menu, ".");
  // The last texts of the stream: a misread bit anywhere before them garbles them.
  EXPECT_EQ(std::strlen(h.fingerprintguid), 38u);
  // The 38 characters above are a GUID in text form: 32 digits, 4 hyphens and 2 braces.
  EXPECT_EQ(h.fingerprintguid[0], '{');
  EXPECT_EQ(h.versionguid[0], '{');
  EXPECT_EQ(h.handling, 1);
  EXPECT_EQ(h.measurement, 0);
  // These two handles belong to the R2000 tail; the R14 test expects continuousLinetype to be
  // null.
  EXPECT_FALSE(hctHandleIsNull(w.walk.handles.continuousLinetype));
  EXPECT_FALSE(hctHandleIsNull(w.walk.handles.layoutDictionary));
}

// The variables checked here have the same expected values as in the R2000 sample, so a difference
// points to the reading order for the older version. Only the extent is compared more loosely, to
// 1e-6.
TEST(FileWalk, R14SampleReadsTheR13Order) {
  Walked w(drawing("dwg/r14-sample.dwg"), 6);
  ASSERT_EQ(w.result, 1) << hctGetLastError();
  const HctHeader& h = *w.header;
  EXPECT_EQ(h.ltscale, 1.0);
  EXPECT_EQ(h.textsize, 0.5);
  EXPECT_NEAR(h.extmax.x, 1852.185633549592, 1e-6);
  EXPECT_EQ(h.pdmode, 34);
  EXPECT_EQ(h.cecolor, 193);
  EXPECT_STREQ(h.menu, ".");
  // R14 lacks the R2000 tail.
  EXPECT_TRUE(hctHandleIsNull(w.walk.handles.continuousLinetype));
}

class WalkedDrawings : public testing::TestWithParam<std::pair<const char*, int16_t>> {};

// The control objects list exactly the table records the map holds.
TEST_P(WalkedDrawings, ControlCountsMatchTheObjects) {
  Walked w(drawing(std::string("dwg/") + GetParam().first), GetParam().second);
  ASSERT_EQ(w.result, 1) << hctGetLastError();
  for (const HctHandle& control : w.walk.handles.controls) EXPECT_FALSE(hctHandleIsNull(control));
  EXPECT_GT(w.walk.firstControlPosition, 0u);
  // The flag and the blob must agree: a preview marked as BMP has a blob of exactly the recorded
  // size.
  EXPECT_EQ(w.walk.preview.flags & kHctPreviewBmp, kHctPreviewBmp);
  EXPECT_EQ(static_cast<uint32_t>(hctBlobSize(w.walk.preview.bmp)), w.walk.preview.bmpSize);
  const std::map<uint16_t, uint32_t> counts = typeCounts(&w.dwg);
  for (int kind = 0; kind < kHctControlCount; ++kind) {
    const auto found = counts.find(kEntryTypes[kind]);
    // A type the map does not hold counts as 0, which an empty table must match. The value is
    // unsigned, so for blocks fewer than two objects would wrap round in the subtraction below and
    // fail the check.
    const uint32_t objects = found == counts.end() ? 0 : found->second;
    // The linetype count adds BYLAYER and BYBLOCK, which the control does not list but
    // the map holds; the block control does not list the two space blocks.
    EXPECT_EQ(w.walk.tableCounts[kind], kind == kHctControlBlocks ? objects - 2 : objects) << kind;
  }
}

// Each pair is a drawing and its version index. A drawing added here also needs a BMP preview,
// since the test requires one.
INSTANTIATE_TEST_SUITE_P(Drawings, WalkedDrawings,
                         testing::Values(std::make_pair("r2000-sample.dwg", int16_t{7}),
                                         std::make_pair("r14-sample.dwg", int16_t{6}),
                                         std::make_pair("r13-example.dwg", int16_t{5}),
                                         std::make_pair("r2000-text.dwg", int16_t{7})));

// Damaged copies: the walk fails with a code, never crashes, and never reports success
// for a copy cut before the data it needs.
TEST(FileWalk, DamagedCopiesFail) {
  const std::vector<uint8_t> bytes = file_test::readAll(drawing("dwg/r2000-entities-2d.dwg"));
  TempFolder folder;
  // The first section record starts at byte 25 with a one-byte number, so its position field is at
  // 26. The size of the header variables follows 16 bytes into that section, and headerAt is the
  // place of that size.
  const uint32_t headerAt = file_test::u32At(bytes, 26) + 16;
  struct Case {
    const char* what;
    // The second argument is headerAt. Patches that change another part of the file leave it
    // unnamed.
    void (*patch)(std::vector<uint8_t>&, uint32_t);
    int32_t code;
  };
  // The first two rows overwrite the header size, once too small and once far too large. The last
  // one lowers byte 21, the number of section records, to 2.
  const Case cases[] = {
      {"header variables cut short", [](std::vector<uint8_t>& b, uint32_t at) { file_test::putU32(b, at, 100); }, 22},
      {"header section past the file", [](std::vector<uint8_t>& b, uint32_t at) { file_test::putU32(b, at, 0x00FFFFFF); }, 186},
      {"map section past the file", [](std::vector<uint8_t>& b, uint32_t) {
         // Record 2 describes the map, and its position field is at 25 + 9 * 2 + 1 = 44. The byte
         // changed is the first of the map itself, not one in the record.
         const uint32_t map = file_test::u32At(b, 44);
         b[map] = 0x7F;
       }, 22},
      {"fewer than three section records", [](std::vector<uint8_t>& b, uint32_t) { b[21] = 2; }, 186},
  };
  for (const Case& c : cases) {
    // Each case starts from the undamaged bytes, so the patches do not add up.
    std::vector<uint8_t> copy = bytes;
    c.patch(copy, headerAt);
    // The same name is written again for each case. The previous Walked has closed its file by
    // then, as it ends with its loop pass.
    Walked w(folder.write("patched.dwg", copy), 7);
    EXPECT_EQ(w.result, 0) << c.what;
    EXPECT_EQ(hctGetLastError(), c.code) << c.what;
  }
  // Cuts fall at 0, 211, 422 and so on, starting with an empty file. The last one lacks at most
  // 211 bytes and must fail too.
  for (size_t cut = 0; cut < bytes.size(); cut += 211) {
    hctSetLastError(0);
    Walked w(folder.write("cut.dwg", std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)), 7);
    EXPECT_EQ(w.result, 0) << cut;
  }
}

TEST(FileHeader, LaterRecordsPastTheFileFailWithoutTheirOwnCode) {
  const std::vector<uint8_t> bytes = file_test::readAll(drawing("dwg/r2000-entities-2d.dwg"));
  // The cases below patch records up to number 5, so the file must have six.
  ASSERT_EQ(bytes[21], 6);
  TempFolder folder;
  struct Case {
    int record;
    int32_t code;  // lastError afterwards (set to 22 before)
  };
  for (const Case& c : {Case{5, 22}, Case{4, 22}, Case{3, 186}, Case{0, 186}}) {
    std::vector<uint8_t> copy = bytes;
    // A record takes 9 bytes, its position one byte in: for record 5 that is 25 + 45 + 1 = 71. The
    // new position is one byte more than the size of the file.
    file_test::putU32(copy, 25 + 9 * c.record + 1, static_cast<uint32_t>(copy.size() + 1));
    HctFile* file = hctSysFopen(folder.write("records.dwg", copy).c_str());
    HctDwgFileHeader header;
    // The 22 is a marker. If it is still there after the failure, the reader set no code of its
    // own, as expected for records 4 and 5; records 0 and 3 replace it with 186.
    hctSetLastError(22);
    EXPECT_EQ(hctReadDwgFileHeader(file, &header), 0) << c.record;
    EXPECT_EQ(hctGetLastError(), c.code) << c.record;
    hctSysFclose(file);
  }
  // The untouched file shows that the refusals above came from the patched positions.
  HctFile* file = hctSysFopen(drawing("dwg/r2000-entities-2d.dwg").c_str());
  HctDwgFileHeader header;
  ASSERT_EQ(hctReadDwgFileHeader(file, &header), 1);
  EXPECT_EQ(header.maintenanceRelease, 6);
  EXPECT_EQ(header.previewPosition, 220u);
  EXPECT_EQ(header.codePage, 28);
  EXPECT_EQ(header.records[2].position, 23615u);
  EXPECT_EQ(header.records[2].size, 210u);
  hctSysFclose(file);
}

TEST(Classes, R2000SampleListsItsClasses) {
  HctFile* file = hctSysFopen(drawing("dwg/r2000-sample.dwg").c_str());
  HctDwgFile dwg;
  ASSERT_EQ(hctDwgFileBegin(&dwg, file, 7), 1);
  ASSERT_EQ(hctDwgBeginClasses(&dwg), 1);
  std::vector<std::string> names;
  HctClassRecord record;
  // Class numbers start at 500 and rise by one per record, so a skipped or repeated record shows
  // up at once.
  uint16_t expectedNumber = 500;
  while (hctDwgNextClass(&dwg, &record) == 1) {
    EXPECT_EQ(record.classNumber, expectedNumber++);
    names.push_back(record.dxfName);
  }
  // Asking again after the end must give 0 once more, not start over or read on.
  EXPECT_EQ(hctDwgNextClass(&dwg, &record), 0);
  EXPECT_GT(names.size(), 10u);
  EXPECT_NE(std::find(names.begin(), names.end(), "LAYOUT"), names.end());
  hctDwgFileEnd(&dwg);
  hctSysFclose(file);
}

TEST(Classes, DataUsedExactlyStopsWithoutReadingPast) {
  // One class record written with the bit writer; the section holds exactly its bytes.
  const std::vector<uint8_t> data = bit_test::written([] {
    // The fields go in the order the reader takes them. The test reads back the third text as
    // dxfName and the closing short as itemClassId.
    hctWriteBitShort(500);
    hctWriteBitShort(0);
    hctWriteBitText("ObjectDBX Classes");
    hctWriteBitText("AcDbLayout");
    hctWriteBitText("LAYOUT");
    hctWriteBit(0);
    hctWriteBitShort(0x1F3);
  });
  // The file is built by hand: 64 bytes of header, 16 bytes left zero, the data size at 80, and
  // the class data from 84.
  std::vector<uint8_t> bytes(64, 0);
  std::copy_n("AC1015", 6, bytes.begin());
  // Three section records are the fewest the reader accepts. Those not filled in keep position 0.
  bytes[21] = 3;
  file_test::putU32(bytes, 25 + 9 + 1, 64);  // classes record
  bytes.resize(64 + 16 + 4, 0);
  file_test::putU32(bytes, 64 + 16, static_cast<uint32_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  // Two more bytes follow the data, so the section ends before the file does and the reader has to
  // stop by the size.
  bytes.insert(bytes.end(), {0, 0});
  TempFolder folder;
  HctFile* file = hctSysFopen(folder.write("classes.dwg", bytes).c_str());
  HctDwgFile dwg;
  ASSERT_EQ(hctDwgFileBegin(&dwg, file, 7), 1);
  ASSERT_EQ(hctDwgBeginClasses(&dwg), 1);
  HctClassRecord record;
  ASSERT_EQ(hctDwgNextClass(&dwg, &record), 1);
  EXPECT_STREQ(record.dxfName, "LAYOUT");
  EXPECT_EQ(record.itemClassId, 0x1F3);
  EXPECT_EQ(hctDwgNextClass(&dwg, &record), 0);
  // The end was found from the size of the data, not by running out of bits, so the reader has no
  // damage to report.
  EXPECT_EQ(hctBitReaderDamaged(), 0);

  // A size that passes the end of the file is refused before anything is read.
  file_test::putU32(bytes, 64 + 16, 1000000);
  // This copy is not shorter, in spite of its name: only its size field claims 1000000 bytes.
  HctFile* cut = hctSysFopen(folder.write("cut.dwg", bytes).c_str());
  HctDwgFile other;
  ASSERT_EQ(hctDwgFileBegin(&other, cut, 7), 1);
  EXPECT_EQ(hctDwgBeginClasses(&other), 0);
  EXPECT_EQ(hctGetLastError(), 202);
  hctDwgFileEnd(&other);
  hctSysFclose(cut);
  hctDwgFileEnd(&dwg);
  hctSysFclose(file);
}

TEST(HeaderHandles, NullRequiredHandlesAreRefused) {
  HctDwgHeaderHandles handles;
  // Any value but null will do, as the check only has to find the handles present.
  for (HctHandle& c : handles.controls) c = hctHandleFromU32(1);
  for (HctHandle* h : {&handles.namedObjectDictionary, &handles.modelSpaceBlock, &handles.paperSpaceBlock,
                       &handles.byBlockLinetype, &handles.byLayerLinetype})
    *h = hctHandleFromU32(2);
  EXPECT_EQ(hctCheckHeaderHandles(handles), 1);
  handles.controls[kHctControlDimStyles] = kHctNullHandle;
  EXPECT_EQ(hctCheckHeaderHandles(handles), 0);
  EXPECT_EQ(hctGetLastError(), 300);
  // Restored so that the next refusal can come only from the linetype handle.
  handles.controls[kHctControlDimStyles] = hctHandleFromU32(1);
  handles.byLayerLinetype = kHctNullHandle;
  EXPECT_EQ(hctCheckHeaderHandles(handles), 0);
  handles.byLayerLinetype = hctHandleFromU32(3);
  handles.groupDictionary = kHctNullHandle;  // may be null
  EXPECT_EQ(hctCheckHeaderHandles(handles), 1);
}

TEST(HeaderConversions, DimUnitAndLineweights) {
  auto header = std::make_unique<HctHeader>();
  // The columns are the unit read, the unit expected and the fraction format expected. For
  // example, 6 becomes unit 4 with fraction format 2, while 2 is left alone.
  const int16_t cases[][3] = {{4, 4, 0}, {5, 5, 0}, {6, 4, 2}, {7, 5, 2}, {8, 6, 0}, {2, 2, 9}};
  for (const auto& c : cases) {
    header->dimlunit = c[0];
    // A value that the conversion does not produce in these cases, so a 9 afterwards means the
    // field was not touched.
    header->dimfrac = 9;
    hctConvertR13DimUnit(header.get());
    EXPECT_EQ(header->dimlunit, c[1]) << c[0];
    EXPECT_EQ(header->dimfrac, c[2]) << c[0];
  }
  // Indexes stand for weights in hundredths of a millimetre: 7 gives 25, which is 0.25 mm. 29, 30
  // and 31 are the special values by layer, by block and default. Index 25 and those outside the
  // range fall back to 0.
  EXPECT_EQ(hctLineweightFromIndex(0), 0);
  EXPECT_EQ(hctLineweightFromIndex(7), 25);
  EXPECT_EQ(hctLineweightFromIndex(23), 211);
  EXPECT_EQ(hctLineweightFromIndex(25), 0);
  EXPECT_EQ(hctLineweightFromIndex(29), -1);
  EXPECT_EQ(hctLineweightFromIndex(30), -2);
  EXPECT_EQ(hctLineweightFromIndex(31), -3);
  EXPECT_EQ(hctLineweightFromIndex(32), 0);
  EXPECT_EQ(hctLineweightFromIndex(-1), 0);
}

}  // namespace
