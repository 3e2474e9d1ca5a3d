// The object decoders on fixtures built with the bit writer: type codes, the per-version
// dictionary fields, multiline-style flags, proxies, remainders, the sort table and the
// refusals of damaged objects.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_records.h"
#include "toolkit/dwg/detail/entity_fields.h"
#include "toolkit/dwg/detail/object_decoding.h"
#include "toolkit/codec/tests/bit_test_support.h"
#include "toolkit/dwg/tests/file_test_support.h"
#include "toolkit/dwg/tests/object_test_support.h"

namespace {

using bit_test::written;
using object_test::bytesOf;
using object_test::handlesOf;

// These are type codes as the file holds them, not the types stored in a record: 42 is decoded to
// a record of type 32.
constexpr uint16_t kDictionary = 42;
constexpr uint16_t kGroup = 72;
constexpr uint16_t kMlineStyle = 73;

// File info with every known class numbered 500 + its index; with declared, only those
// class numbers are declared.
HctObjectFileInfo infoFor(int16_t version, const std::vector<uint16_t>& declared = {}) {
  HctObjectFileInfo info;
  info.versionIndex = version;
  // The numbers run on from 500 so that classOf can work out the same value without the file info.
  for (int k = 0; k < kHctKnownClassCount; ++k) info.classes.numbers[k] = static_cast<uint16_t>(500 + k);
  for (uint16_t number : declared) {
    // Zeroed first, so apart from its number the class carries no marks, the entity one included.
    HctClassRecord record{};
    record.classNumber = number;
    hctNoteObjectClass(&info, record);
  }
  return info;
}

// Must follow the numbering in infoFor. The result serves both as the type in the file and as the
// record type expected after decoding.
uint16_t classOf(HctKnownClass known) { return static_cast<uint16_t>(500 + known); }

// The high four bits of code give the kind of reference: 0x50 writes code 5 and 0x30 code 3. It
// writes to the running bit writer, so it belongs inside a function passed to written.
void handle(uint32_t value, uint8_t code = 0x40) {
  const HctHandle h = hctHandleFromU32(value);
  hctWriteBitHandle(&h, code);
}

// The common tail: owner 0x10, no reactors, no extension dictionary.
void tail() {
  // Just two handles, which fits DecodedObject's default of zero reactors. A fixture that passes a
  // reactor count has to write those handles itself.
  handle(0x10);
  handle(0);
}

// One object decoded from data bits and handle bits written apart.
struct DecodedObject {
  // A copy, because the destructor needs it after the argument, often a temporary, is gone.
  HctObjectFileInfo info;
  std::unique_ptr<HctObjectRecord> record = std::make_unique<HctObjectRecord>();
  HctObjectResult result = HctObjectResult::kDamaged;

  // fill: the byte the record holds before the decoding (a record read into before).
  DecodedObject(const HctObjectFileInfo& fileInfo, uint16_t dwgType, const std::function<void()>& data,
          const std::function<void()>& handles, uint32_t reactors = 0, uint8_t fill = 0)
      : info(fileInfo) {
    // The fill has to come before the decoding, so that any byte the decoder leaves alone can be
    // recognised afterwards.
    std::memset(record.get(), fill, sizeof *record);
    // The data are written twice: once alone to learn their length in bits, then again with the
    // handles straight behind them and no padding between. The data function must therefore write
    // the same bits on both calls.
    uint32_t dataBits = 0;
    written(data, &dataBits);
    const std::vector<uint8_t> bytes = written([&] {
      data();
      handles();
    });
    // The decoder gets no reader as an argument, so this one and the bytes behind it must last
    // until the decoding is done.
    bit_test::MemoryReader reader(bytes);
    HctObjectRead st;
    st.handle = hctHandleFromU32(0x2A);
    st.dwgType = dwgType;
    // Marks the bit where the data end and the handles begin. The decoders measure against it how
    // much data is left.
    st.handleStart = dataBits;
    st.reactorCount = reactors;
    result = hctDecodeObjectRecord(info, st, record.get());
  }
  // Only a decoded object has contents to release. After a refusal the record may still hold the
  // fill bytes, so it is not passed on.
  ~DecodedObject() {
    if (result == HctObjectResult::kDecoded) hctFreeDecodedObject(info, record.get());
  }
  const HctObjectData& d() const { return record->data; }
};

TEST(ObjectTypeCodes, FixedTypesClassesAndSkippedTypes) {
  struct Case {
    int16_t version;
    uint16_t dwgType;
    int32_t code;
  };
  const HctObjectFileInfo r2000 = infoFor(7), r13 = infoFor(5);
  // The same numbering, with three class numbers noted as entities: one just above the known
  // classes, one large, and the highest that 16 bits can hold.
  HctObjectFileInfo marked = infoFor(7);
  for (const uint16_t number : {600, 40000, 65535}) {
    HctClassRecord entityClass{};
    entityClass.classNumber = number;
    entityClass.itemClassId = kHctClassItemEntity;
    hctNoteObjectClass(&marked, entityClass);
  }
  // Code 0 means the object is skipped. Fixed types are translated, as 73 to 33, while class
  // numbers and the proxy type 499 come back as they are. Hatch and image classes are entities and
  // give 0, and type 79 is an xrecord only in R2000.
  const Case cases[] = {
      {7, 42, 32},  {7, 73, 33}, {7, 72, 36},  {7, 79, classOf(kHctClassXrecord)},
      {5, 79, 0},   {6, 79, 0},  {7, 19, 0},   {7, 48, 0},  // a LINE, a block control
      {7, 498, 0},  {7, 499, 499}, {7, classOf(kHctClassLayout), classOf(kHctClassLayout)},
      {7, classOf(kHctClassHatch), 0}, {7, classOf(kHctClassImage), 0}, {7, 601, 601}, {7, 40000, 40000},
  };
  for (const Case& c : cases) {
    const HctObjectFileInfo& info = c.version == 7 ? r2000 : r13;
    EXPECT_EQ(hctObjectTypeCode(info, c.dwgType), c.code) << c.version << " " << c.dwgType;
  }
  for (const uint16_t number : {600, 40000, 65535})
    EXPECT_EQ(hctObjectTypeCode(marked, number), 0) << number << ": a class the class list marks as an entity";
  // The mark on 600 must not spill over to the number after it.
  EXPECT_EQ(hctObjectTypeCode(marked, 601), 601);
}

TEST(ObjectDictionary, FieldsPerVersion) {
  struct Case {
    int16_t version;
    int16_t cloning;
    uint8_t hardOwner;
  };
  // R13 has neither field, so both are 0. R14 has one byte that does not affect the result, and
  // R2000 carries both values in the data.
  for (const Case c : {Case{5, 0, 0}, Case{6, 1, 0}, Case{7, 3, 1}}) {
    DecodedObject o(
        infoFor(c.version), kDictionary,
        [&] {
          hctWriteBitLong(2);
          if (c.version == 6) hctWriteRawChar(0);  // the R14 byte: cloning is 1 whatever it holds
          // For R2000 the cloning value is a bit short and the owner flag a raw byte, in that
          // order. Reading them the other way round would shift the texts behind them.
          if (c.version == 7) {
            hctWriteBitShort(3);
            hctWriteRawChar(1);
          }
          hctWriteBitText("ACAD_GROUP");
          hctWriteBitText("ACAD_MLINESTYLE");
        },
        [] {
          // The entry handles follow the common tail in the order of the names, so the first one,
          // D, belongs to ACAD_GROUP.
          tail();
          handle(0xD, 0x20);
          handle(0x17, 0x20);
        });
    ASSERT_EQ(o.result, HctObjectResult::kDecoded) << c.version;
    EXPECT_EQ(o.record->type, kHctObjDictionary);
    EXPECT_EQ(hctHandleToU64(o.record->handle), 0x2Au);
    EXPECT_EQ(hctHandleToU64(o.record->owner), 0x10u);
    EXPECT_EQ(o.d().dictionary.entryCount, 2);
    EXPECT_EQ(o.d().dictionary.cloning, c.cloning) << c.version;
    EXPECT_EQ(o.d().dictionary.hardOwner, c.hardOwner) << c.version;
    EXPECT_EQ(object_test::entriesOf(o.d().dictionary.entries), "ACAD_GROUP=D,ACAD_MLINESTYLE=17");
  }
}

// Each entry is stored as its name up to the first zero byte and 511 bytes at most, the rest
// of the name field zero, and its handle.
TEST(ObjectDictionary, EntriesHoldTheirNamesCutAndZeroFilled) {
  // The length is given explicitly, because a plain literal would end at the zero byte and lose
  // the CD behind it.
  const std::string withZero("AB\0CD", 5), overlong(600, 'N');
  DecodedObject o(
      infoFor(7), kDictionary,
      [&] {
        hctWriteBitLong(3);
        hctWriteBitShort(0);
        hctWriteRawChar(0);
        for (const std::string& name : {withZero, overlong, std::string("LAST")}) {
          // Length and characters are written one by one, so that the zero byte inside the first
          // name gets into the data. All 5 bytes must be consumed though only AB is kept, or the
          // next name would be misread.
          hctWriteBitShort(static_cast<int16_t>(name.size()));
          for (const char c : name) hctWriteRawChar(static_cast<uint8_t>(c));
        }
      },
      [] {
        tail();
        for (const uint32_t h : {0xA1u, 0xB2u, 0xC3u}) handle(h, 0x20);
      });
  ASSERT_EQ(o.result, HctObjectResult::kDecoded);
  EXPECT_EQ(o.d().dictionary.entryCount, 3);
  const std::vector<uint8_t> bytes = bytesOf(o.d().dictionary.entries);
  // Checked before the loop, which copies three whole entries out of these bytes.
  ASSERT_EQ(bytes.size(), 3 * sizeof(HctDictionaryEntry));
  const std::string expected[] = {"AB", std::string(511, 'N'), "LAST"};
  for (size_t i = 0; i < 3; ++i) {
    HctDictionaryEntry entry;
    std::memcpy(&entry, bytes.data() + i * sizeof entry, sizeof entry);
    // Takes the whole field and not just the text up to its zero, so bytes left over behind a
    // short name make the comparison fail.
    std::string name(entry.name, sizeof entry.name);
    std::string field = expected[i];
    field.resize(sizeof entry.name, '\0');
    EXPECT_EQ(name, field) << i;
    // The handles rise by 0x11: A1, B2, C3. A name paired with a neighbour's handle would show
    // here.
    EXPECT_EQ(hctHandleToU64(entry.handle), 0xA1u + 0x11u * i) << i;
  }
}

TEST(ObjectMlineStyle, FlagsTakeTheRecordNumberingAndLinesTheirLayout) {
  struct Case {
    int16_t file;
    int16_t record;
  };
  // Three pairs of bits trade places: 0x001 with 0x002, 0x020 with 0x040, and 0x200 with 0x400.
  // With both bits of a pair set nothing changes, as in 0x003. The bits in 0x110 keep their
  // places, and 0x008 is dropped.
  const Case cases[] = {{0x003, 0x003}, {0x001, 0x002}, {0x020, 0x040}, {0x040, 0x020},
                        {0x200, 0x400}, {0x400, 0x200}, {0x110, 0x110}, {0x008, 0x000}};
  for (const Case& c : cases) {
    DecodedObject o(
        infoFor(7), kMlineStyle,
        [&] {
          hctWriteBitText("STANDARD");
          hctWriteBitText("two lines");
          hctWriteBitShort(c.file);
          hctWriteBitShort(256);
          hctWriteBitDouble(1.5);
          hctWriteBitDouble(2.5);
          hctWriteRawChar(2);
          // The two lines differ in offset and colour, so the checks below can tell which one they
          // read.
          for (double offset : {0.5, -0.5}) {
            hctWriteBitDouble(offset);
            hctWriteBitShort(offset > 0 ? 1 : 256);
            hctWriteBitShort(32767);
          }
        },
        tail);
    ASSERT_EQ(o.result, HctObjectResult::kDecoded);
    const HctMlineStyleData& m = o.d().mlineStyle;
    EXPECT_EQ(m.flags, c.record) << std::hex << c.file;
    EXPECT_STREQ(m.name, "STANDARD");
    EXPECT_STREQ(m.description, "two lines");
    EXPECT_EQ(m.fillColour, 256);
    EXPECT_EQ(m.startAngle, 1.5);
    EXPECT_EQ(m.endAngle, 2.5);
    ASSERT_EQ(m.lineCount, 2);
    const std::vector<uint8_t> lines = bytesOf(m.lines);
    ASSERT_EQ(lines.size(), 2 * kHctMlineStyleLineSize);
    // The second line starts at byte 16, with its colour at 0, its linetype at 2 and its offset at
    // 8 within the line. The file has the offset first, so the fields change order on the way.
    int16_t colour, linetype;
    double offset;
    std::memcpy(&colour, &lines[16], 2);
    std::memcpy(&linetype, &lines[18], 2);
    std::memcpy(&offset, &lines[24], 8);
    EXPECT_EQ(colour, 256);
    EXPECT_EQ(linetype, 32767);
    EXPECT_EQ(offset, -0.5);
  }
}

// An xrecord's data are copied in pieces: blocks shorter than a piece, a byte either side of
// one and of several pieces keep every byte (seeded random ones) and the fields after them.
TEST(ObjectXrecord, DataBlocksOfEveryLengthAreKeptWhole) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(80);
  // The lengths sit on and next to 512 and 4096, where an error in splitting the copy would lose
  // or double a byte. 9000 takes several pieces with a rest.
  for (const uint32_t length : {1u, 511u, 512u, 513u, 4095u, 4096u, 4097u, 9000u}) {
    std::vector<uint8_t> data(length);
    for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
    DecodedObject o(
        infoFor(7), classOf(kHctClassXrecord),
        [&] {
          hctWriteBitLong(static_cast<int32_t>(length));
          for (const uint8_t byte : data) hctWriteRawChar(byte);
          // This short stands directly behind the block: if the copy takes one byte too many or
          // too few, the 5 is not read back.
          hctWriteBitShort(5);
        },
        [] { tail(); });
    ASSERT_EQ(o.result, HctObjectResult::kDecoded) << length;
    EXPECT_EQ(bytesOf(o.d().xrecord.data), data) << length;
    // The size is kept in bits, not bytes: a block of 513 bytes is stored as 4104.
    EXPECT_EQ(o.d().xrecord.dataSize, static_cast<int32_t>(length * 8)) << length;
    EXPECT_EQ(o.d().xrecord.cloning, 5) << length;
  }
}

TEST(ObjectGroupAndSortTable, HandleListsKeepTheirOrder) {
  DecodedObject group(
      infoFor(7), kGroup,
      [] {
        hctWriteBitText("doors");
        hctWriteBitShort(0);
        hctWriteBitShort(1);
        hctWriteBitLong(3);
      },
      [] {
        tail();
        // Deliberately not in rising order, so a decoder that sorted the handles would fail.
        for (uint32_t h : {0x69C, 0x69A, 0x69D}) handle(h, 0x50);
      });
  ASSERT_EQ(group.result, HctObjectResult::kDecoded);
  EXPECT_STREQ(group.d().group.name, "doors");
  EXPECT_EQ(group.d().group.selectable, 1);
  EXPECT_EQ(group.d().group.entityCount, 3);
  EXPECT_EQ(handlesOf(group.d().group.entities), (std::vector<std::string>{"69C", "69A", "69D"}));

  // Sort handles in the data, then the owner block and one entity handle per sort handle.
  DecodedObject sort(
      infoFor(7), classOf(kHctClassSortEntsTable),
      [] {
        hctWriteBitLong(2);
        // These handles stand in the data part, not behind the tail as the entity handles do. The
        // decoder has to take them before it moves to the handle data.
        handle(0x35A, 0x00);
        handle(0x354, 0x00);
      },
      [] {
        tail();
        handle(0x1F, 0x50);
        handle(0x353, 0x40);
        handle(0x35A, 0x40);
      });
  ASSERT_EQ(sort.result, HctObjectResult::kDecoded);
  const HctSortEntsTableData& t = sort.d().sortEntsTable;
  EXPECT_EQ(t.sortCount, 2);
  EXPECT_EQ(hctHandleToU64(t.block), 0x1Fu);
  // The two lists match by position: entity 353 sorts as 35A, and entity 35A sorts as 354. As 35A
  // is in both, mixing up the lists would still give plausible handles, so each is compared in
  // full.
  EXPECT_EQ(handlesOf(t.entityHandles), (std::vector<std::string>{"353", "35A"}));
  EXPECT_EQ(handlesOf(t.sortHandles), (std::vector<std::string>{"35A", "354"}));
}

TEST(ObjectSpatialFilter, TransformsAreStoredColumnByColumn) {
  DecodedObject o(
      infoFor(7), classOf(kHctClassSpatialFilter),
      [] {
        hctWriteBitShort(2);
        for (double v : {0.0, 0.0, 2.0, 1.0}) {  // two 2RD corners as raw doubles
          uint8_t raw[8];
          // The double goes out as its bytes lie in memory, which is the file's order on a
          // little-endian machine.
          std::memcpy(raw, &v, 8);
          hctWriteRawBytes(raw, 8);
        }
        hctWriteBitPoint3d(0, 0, 1);
        hctWriteBitPoint3d(0, 0, 0);
        hctWriteBitShort(1);
        // The front clip flag is set, so its distance follows. The back flag below is 0 and has no
        // distance behind it; a decoder expecting one would take the first matrix value for it.
        hctWriteBitShort(1);
        hctWriteBitDouble(4.0);
        hctWriteBitShort(0);
        // Two matrices of 3 rows by 4 columns: 1 to 12 are the inverse block transform and 13 to
        // 24 the clip transform. The value tells where it was read, so a wrong place is easy to
        // spot.
        for (int i = 1; i <= 24; ++i) hctWriteBitDouble(i);
      },
      tail);
  ASSERT_EQ(o.result, HctObjectResult::kDecoded);
  const HctSpatialFilterData& f = o.d().spatialFilter;
  EXPECT_EQ(f.pointCount, 2);
  EXPECT_EQ(f.frontClipOn, 1);
  EXPECT_EQ(f.frontDistance, 4.0);
  EXPECT_EQ(f.backClipOn, 0);
  // Read row by row: value 1 + 4 row + column; stored at column * 3 + row.
  EXPECT_EQ(f.inverseBlockTransform[0], 1.0);
  EXPECT_EQ(f.inverseBlockTransform[1], 5.0);
  EXPECT_EQ(f.inverseBlockTransform[3], 2.0);
  EXPECT_EQ(f.inverseBlockTransform[11], 12.0);
  // Index 9 is column 3 of row 0, the fourth value of the second matrix: 13 + 3 = 16.
  EXPECT_EQ(f.clipTransform[9], 16.0);
  // Two corners of two doubles, 8 bytes each.
  EXPECT_EQ(bytesOf(f.boundary).size(), 32u);
}

// The data of an IMAGEDEF of photo.jpg, 640 by 480 pixels, resolution units 5.
void imageDefData() {
  hctWriteBitLong(0);
  for (double v : {640.0, 480.0}) {
    uint8_t raw[8];
    std::memcpy(raw, &v, 8);
    hctWriteRawBytes(raw, 8);
  }
  hctWriteBitText("photo.jpg");
  hctWriteBit(1);
  hctWriteRawChar(5);
  // Room for two more raw doubles, both zero. They have to be there, since they belong to the
  // fixed layout of the object.
  hctWriteRawBytes(std::vector<uint8_t>(16, 0).data(), 16);
}

// A proxy object of the IMAGEDEF class, its data in DWG form (format 0) or not.
void imageDefProxyData(int format) {
  // In front of the object's own data a proxy carries its class number, a data version and the
  // format bit. The decoder has to read these three before it can tell how to treat the rest.
  hctWriteBitLong(classOf(kHctClassImageDef));
  hctWriteBitLong(2);
  hctWriteBit(static_cast<uint32_t>(format));
  imageDefData();
}

TEST(ObjectProxy, ADwgFormProxyOfADecodedClassIsReadAsThatClass) {
  for (int format : {0, 1}) {
    DecodedObject o(infoFor(7), 499, [&] { imageDefProxyData(format); }, tail);
    ASSERT_EQ(o.result, HctObjectResult::kDecoded) << format;
    // In DWG form the record takes the type of the real class and the proxy wrapper disappears. In
    // the other format the object stays a proxy, with its class number and its bits kept unread.
    if (format == 0) {
      EXPECT_EQ(o.record->type, classOf(kHctClassImageDef));
      EXPECT_STREQ(o.d().imageDef.fileName, "photo.jpg");
      EXPECT_EQ(o.d().imageDef.sizeInPixels.x, 640.0);
      EXPECT_EQ(o.d().imageDef.resolutionUnits, 5);
    } else {
      EXPECT_EQ(o.record->type, kHctObjProxy);
      EXPECT_EQ(o.d().proxy.classNumber, classOf(kHctClassImageDef));
      EXPECT_EQ(o.d().proxy.dataFormat, 1);
      EXPECT_EQ(o.d().proxy.dataVersion, 2);
      EXPECT_GT(o.d().proxy.dataBitCount, 0);
    }
  }
}

TEST(ObjectRecordReuse, WhatTheRecordHeldBeforeLeavesNoTraceInTheObject) {
  // The header and the type data (all that is stored) decoded into a record full of other
  // bytes equal those decoded into a zeroed one, a proxy read as its class included.
  struct Case {
    const char* name;
    uint16_t dwgType;
    std::function<void()> data;
  };
  // Only types without blobs fit in this table. Both records are alive when they are compared, so
  // blob pointers in them would differ even with equal contents.
  const Case cases[] = {
      {"image definition", classOf(kHctClassImageDef), imageDefData},
      {"proxy of an image definition", 499, [] { imageDefProxyData(0); }},
      {"raster variables", classOf(kHctClassRasterVariables),
       [] {
         hctWriteBitLong(0);
         for (int v : {1, 2, 3}) hctWriteBitShort(static_cast<int16_t>(v));
       }},
      {"wipeout variables", classOf(kHctClassWipeoutVariables), [] { hctWriteBitShort(1); }},
  };
  for (const Case& c : cases) {
    DecodedObject fresh(infoFor(7), c.dwgType, c.data, tail);
    // Zero reactors as before, but the record starts full of 0xA5 bytes.
    DecodedObject reused(infoFor(7), c.dwgType, c.data, tail, 0, 0xA5);
    ASSERT_EQ(fresh.result, HctObjectResult::kDecoded) << c.name;
    ASSERT_EQ(reused.result, HctObjectResult::kDecoded) << c.name;
    // Compares the header and the part used by this type only; the bytes behind that keep their
    // fill and differ rightly. Padding inside the part counts too, so the decoder has to clear it.
    const size_t used = kHctObjectHeaderSize + hctObjectDataSizeByClasses(fresh.info.classes, fresh.record->type);
    EXPECT_EQ(std::memcmp(fresh.record.get(), reused.record.get(), used), 0) << c.name;
  }
}

TEST(ObjectRemainder, UndecodedClassesKeepTheirBitsAndReferences) {
  // Data ending exactly at the handle data: no data blob; 12 bits: two bytes, the last one
  // holding the leftover bits from its top down.
  struct Case {
    uint32_t bits;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c : {Case{0, {}}, Case{12, {0xAB, 0xC0}}}) {
    // The class is declared but has no decoder, which is what turns the object into a proxy
    // holding its raw bits.
    DecodedObject o(
        infoFor(7, {700}), 700,
        [&] {
          if (c.bits != 0) {
            hctWriteRawChar(0xAB);
            // The four bits 1100 land at the top of the second byte, which becomes 0xC0 with its
            // lower half zero.
            for (uint32_t b : {1u, 1u, 0u, 0u}) hctWriteBit(b);
          }
        },
        [] {
          tail();
          handle(0x77, 0x30);
          handle(0x78, 0x50);
        });
    ASSERT_EQ(o.result, HctObjectResult::kDecoded) << c.bits;
    const HctProxyObjectData& p = o.d().proxy;
    EXPECT_EQ(o.record->type, kHctObjProxy);
    EXPECT_EQ(p.classNumber, 700);
    EXPECT_EQ(p.dataBitCount, static_cast<int32_t>(c.bits));
    EXPECT_EQ(p.data == nullptr, c.bits == 0);
    EXPECT_EQ(bytesOf(p.data), c.bytes);
    ASSERT_EQ(p.handleCount, 2);
    const std::vector<uint8_t> refs = bytesOf(p.handles);
    // Nine bytes per reference: the handle in eight, its lowest byte last, then one byte for the
    // kind. The first thus has 0x77 at index 7 and its kind at 8; the second has them at 16 and
    // 17.
    ASSERT_EQ(refs.size(), 18u);
    EXPECT_EQ(refs[7], 0x77);
    EXPECT_EQ(refs[8], 4);  // code 3: hard owner
    EXPECT_EQ(refs[16], 0x78);
    EXPECT_EQ(refs[17], 2);  // code 5: hard pointer
  }
  DecodedObject unknown(infoFor(7, {700}), 701, [] {}, tail);
  // 701 is missing from the declared classes, so the object is refused instead of being kept as a
  // proxy.
  EXPECT_EQ(unknown.result, HctObjectResult::kUnknownClass);
  // The last number a class list can give is declared like any other.
  DecodedObject last(infoFor(7, {700, 65535}), 65535, [] {}, tail);
  ASSERT_EQ(last.result, HctObjectResult::kDecoded);
  EXPECT_EQ(last.d().proxy.classNumber, 65535);
}

TEST(ObjectRefusals, DamagedObjectsAreRefusedWithoutReachingTheHost) {
  // Keeps the toolkit started for the whole test, since the host's error procedure is set below.
  // Its destructor ends the toolkit again.
  file_test::ScopedContext context;
  ASSERT_TRUE(context.started());
  // Static, because the procedure is a plain function pointer and its lambda cannot capture a
  // local. It is set to 0 again below, as a static keeps its value when the test is run more than
  // once in a process.
  static int hostCalls = 0;
  hostCalls = 0;
  const HctFatalErrorProc host = [](int32_t) { ++hostCalls; };
  hctExchangeFatalErrorProc(host);
  struct Case {
    const char* what;
    uint16_t type;
    std::function<void()> data;
    int reachesHost;  // 1 yes, 0 no, -1 either
  };
  // Each row ends its data early or names something unsupported. The first two are expected to
  // call the host's procedure as well as fail; the two dimension rows must be refused without a
  // call. For the last, either is accepted.
  const Case cases[] = {
      {"group count beyond the data", kGroup,
       [] {
         hctWriteBitText("g");
         hctWriteBitShort(0);
         hctWriteBitShort(1);
         hctWriteBitLong(100000);
       },
       1},
      {"spatial index bytes beyond the data", classOf(kHctClassSpatialIndex),
       [] {
         hctWriteBitLong(1);
         hctWriteBitLong(2);
         for (int i = 0; i < 6; ++i) hctWriteBitDouble(0);
         hctWriteBitLong(5000);
       },
       1},
      {"dimassoc reference of another class", classOf(kHctClassDimAssoc),
       [] {
         hctWriteBitLong(1);
         hctWriteBit(0);
         hctWriteRawChar(0);
         hctWriteBitText("AcDbOtherPointRef");
       },
       0},
      {"dimassoc count beyond the data", classOf(kHctClassDimAssoc),
       [] {
         hctWriteBitLong(1);
         hctWriteBit(0);
         hctWriteRawChar(0);
         hctWriteBitText("AcDbOsnapPointRef");
         hctWriteRawChar(1);
         hctWriteBitLong(90000);
       },
       0},
      {"mline style cut short", kMlineStyle, [] { hctWriteBitText("S"); }, -1},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a call made for one row is not counted for the next.
    hostCalls = 0;
    // No handles are written, so the stream ends where the data end and a count that is too large
    // finds nothing to read.
    DecodedObject o(infoFor(7), c.type, c.data, [] {});
    EXPECT_EQ(o.result, HctObjectResult::kDamaged) << c.what;
    if (c.reachesHost >= 0) {
      EXPECT_EQ(hostCalls > 0, c.reachesHost == 1) << c.what;
    }
  }
  // The exchange returns the procedure in place until now, so it shows whether the decoding left
  // the host's own installed. Passing null also removes the local one before the test ends.
  EXPECT_EQ(hctExchangeFatalErrorProc(nullptr), host) << "the host's procedure is back in place";
}

TEST(ObjectDimAssoc, ReferencesWithTheirObjects) {
  DecodedObject o(
      infoFor(7), classOf(kHctClassDimAssoc),
      [] {
        // One bit per reference: 3 has bits 0 and 1 set, so two references follow.
        hctWriteBitLong(0x3);  // two references
        hctWriteBit(1);
        hctWriteRawChar(2);
        for (int ref = 0; ref < 2; ++ref) {
          hctWriteBitText("AcDbOsnapPointRef");
          hctWriteRawChar(ref == 0 ? 1 : 6);
          hctWriteBitLong(1);  // one main object
          hctWriteBitLong(0);
          hctWriteBitLong(0);
          hctWriteBitLong(1);
          // The id is text in hexadecimal, so 1A2 is stored as handle 0x1A2, ahead of the one from
          // the handle data.
          hctWriteBitText("1A2");
          hctWriteBitDouble(0.25);
          hctWriteBitPoint3d(1, 2, 3);
          // Only the reference with snap type 6 has this count. Written for type 1 as well, it
          // would shift what follows.
          if (ref == 1) hctWriteBitLong(0);  // no intersection objects
          hctWriteBit(0);
        }
      },
      [] {
        tail();
        // The dimension comes first, then one main object per reference, in the order of the
        // references.
        handle(0x500, 0x50);  // the dimension
        handle(0x600, 0x50);
        handle(0x601, 0x50);
      });
  ASSERT_EQ(o.result, HctObjectResult::kDecoded);
  const HctDimAssocData& d = o.d().dimAssoc;
  EXPECT_EQ(d.associativity, 3);
  EXPECT_EQ(d.transSpace, 1);
  EXPECT_EQ(d.rotatedType, 2);
  ASSERT_EQ(d.referenceCount, 2);
  EXPECT_EQ(d.references[1].snapType, 6);
  EXPECT_EQ(d.references[0].snapPoint.z, 3.0);
  ASSERT_EQ(d.references[0].mainCount, 2);  // the id text, then the handle
  EXPECT_EQ(hctHandleToU64(d.references[0].mainObjects[0]), 0x1A2u);
  EXPECT_EQ(hctHandleToU64(d.references[0].mainObjects[1]), 0x600u);
  EXPECT_EQ(hctHandleToU64(d.references[1].mainObjects[1]), 0x601u);
}

// The decoders' blob writer: what it was given, across chunks, or an empty blob for nothing;
// no blob at all when its memory is refused; and no memory taken by a writer never used.
TEST(BlobWriter, HandsOverWhatItWasGivenAndMakesNoBlobUnused) {
  {
    HctBlobOut out;
    HctBlob* blob = out.finish();
    // An unused writer gives an empty blob and not null, as null is the sign of refused memory
    // further down.
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(hctBlobSize(blob), 0);
    hctBlobFree(blob);
  }
  {
    // Two full chunks and 5 bytes, so the data cross from one chunk to the next twice.
    std::vector<uint8_t> data(2 * kHctDefaultChunkSize + 5);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    HctBlobOut out;
    // One single byte first, so the large write starts off a chunk boundary and has to be split at
    // each one.
    out.u8(data[0]);
    out.bytes(data.data() + 1, data.size() - 1);
    HctBlob* blob = out.finish();
    EXPECT_EQ(bytesOf(blob), data);
    hctBlobFree(blob);
  }
  // With 0 the very first allocation is refused. The write itself reports nothing; the failure
  // shows in ok() and in the null blob.
  hctSysFailAllocationAfter(0);
  {
    HctBlobOut out;
    out.u8(1);
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(out.finish(), nullptr);
  }
  // Allows a single allocation. Had the unused writer taken it, the one below would fail.
  hctSysFailAllocationAfter(1);
  { HctBlobOut unused; }
  void* next = hctSysMalloc(8);  // the one allocation allowed is still there
  // Lifts the limit before the check, so nothing after this point is refused memory.
  hctSysFailAllocationAfter(-1);
  EXPECT_NE(next, nullptr);
  hctSysFree(next);
}

TEST(SolidText, BytesAreUntransformedBlockByBlock) {
  const auto textOf = [](const std::vector<uint8_t>& data) {
    HctBlobOut in;
    // The reader takes a blob and not a vector, so the bytes are wrapped in one first.
    in.bytes(data.data(), data.size());
    HctBlob* blob = in.finish();
    HctBlobOut out;
    HctBlob* textBlob = hctBlobNew(kHctDefaultChunkSize);
    HctStream* text = hctStreamOpenWrite(textBlob);
    const int32_t n = hctReadSolidText(blob, text);
    // Closed before the bytes are taken, so that writing is over when the blob is read.
    hctStreamClose(text);
    std::vector<uint8_t> bytes = bytesOf(textBlob);
    hctBlobFree(textBlob);
    hctBlobFree(blob);
    // The returned count must equal the bytes written. This cannot be an ASSERT, which returns
    // without a value, while the lambda returns a string.
    EXPECT_EQ(static_cast<size_t>(n), bytes.size());
    return std::string(bytes.begin(), bytes.end());
  };
  const std::vector<uint8_t> solid = written([] {
    hctWriteBit(0);
    hctWriteBit(1);
    hctWriteRawChar(1);  // version
    for (int i = 0; i < 2; ++i) hctWriteBit(0);
    // Each block starts with its length. This one holds 4 bytes, and the length 0 further down
    // ends the text.
    hctWriteBitLong(4);
    // In these blocks a character b becomes 159 - b, so 65 gives 94 and 126 gives 33. The space
    // (32) and 200 stay as they are. The 94 in the second block turns into 65, an A.
    for (uint8_t b : {65, 126, 32, 200}) hctWriteRawChar(b);
    hctWriteBitLong(-3);  // passed over
    hctWriteBitLong(1);
    hctWriteRawChar(94);
    hctWriteBitLong(0);
  });
  EXPECT_EQ(textOf(solid), std::string("\x5E\x21 \xC8", 4) + "A");
  // A first bit of 1 means there is no data, so the text is empty.
  EXPECT_EQ(textOf(written([] { hctWriteBit(1); })), "");
  // A length past the blob stops at its end.
  const std::vector<uint8_t> cut = written([] {
    hctWriteRawChar(0);
    hctWriteRawChar(0);
    hctWriteBitLong(100000);
    hctWriteRawChar(65);
  });
  // Only an upper bound is checked: the length claims 100000 bytes, but one was written, so hardly
  // any text can come out.
  EXPECT_LE(textOf(cut).size(), 2u);
}

}  // namespace
