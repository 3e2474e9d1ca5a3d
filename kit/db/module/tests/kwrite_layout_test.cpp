// The layout of written files, read back byte by byte: locator records per version, the empty
// preview, the check values, the object map pieces, and the type numbers of classes that are
// built in for one version and file classes for another.
#include <algorithm>
#include <cstring>

#include "kit/db/dwg/dwg_kit_stamp.h"
#include "kit/db/dwg/stream_with_crc.h"
#include "kit/db/module/tests/kwrite_support.h"

namespace {

std::uint32_t kwriteLong(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

struct KwriteLocator {
  std::uint32_t address = 0;
  std::uint32_t size = 0;
  bool present = false;
};

// The locator records of a written file by record number.
std::array<KwriteLocator, 6> kwriteLocators(const std::vector<std::uint8_t>& bytes) {
  std::array<KwriteLocator, 6> locators{};
  const std::uint32_t count = kwriteLong(bytes, 21);
  for (std::uint32_t i = 0; i < count && i < 6; ++i) {
    const std::size_t at = 25 + 9 * i;
    locators[bytes[at]] = {kwriteLong(bytes, at + 1), kwriteLong(bytes, at + 5), true};
  }
  return locators;
}

// The sizes of the object map's pieces, each checked against its check value.
std::vector<std::uint32_t> kwriteMapPieces(const std::vector<std::uint8_t>& bytes, std::uint32_t address) {
  std::vector<std::uint32_t> sizes;
  for (std::size_t at = address; at + 4 <= bytes.size();) {
    const std::uint32_t size = (std::uint32_t(bytes[at]) << 8) | bytes[at + 1];
    const std::uint16_t stored = std::uint16_t((bytes[at + size] << 8) | bytes[at + size + 1]);
    EXPECT_EQ(qvCrc16(0xC0C1, bytes.data() + at, size), stored) << "piece at " << at;
    sizes.push_back(size);
    if (size <= 2) break;
    at += size + 2;
  }
  return sizes;
}

// A modular char at at (7 bits a byte, least significant first; signed: the last byte's 0x40
// the sign), at moved past it.
std::int64_t kwriteModular(const std::vector<std::uint8_t>& bytes, std::size_t& at, bool isSigned) {
  std::uint64_t value = 0;
  for (unsigned shift = 0; at < bytes.size(); shift += 7) {
    const std::uint8_t byte = bytes[at++];
    if (byte & 0x80) {
      value |= std::uint64_t(byte & 0x7F) << shift;
      continue;
    }
    const std::uint8_t last = isSigned ? byte & 0x3F : byte;
    value |= std::uint64_t(last) << shift;
    return isSigned && (byte & 0x40) ? -std::int64_t(value) : std::int64_t(value);
  }
  ADD_FAILURE() << "a modular char runs past the file";
  return 0;
}

// The record offsets the object map at address names, in its order.
std::vector<std::uint64_t> kwriteRecordOffsets(const std::vector<std::uint8_t>& bytes, std::uint32_t address) {
  std::vector<std::uint64_t> offsets;
  for (std::size_t at = address; at + 2 <= bytes.size();) {
    const std::uint32_t size = (std::uint32_t(bytes[at]) << 8) | bytes[at + 1];
    if (size <= 2) break;
    const std::size_t end = at + size;
    std::int64_t offset = 0;
    for (std::size_t entry = at + 2; entry < end;) {
      kwriteModular(bytes, entry, false);
      offset += kwriteModular(bytes, entry, true);
      offsets.push_back(std::uint64_t(offset));
    }
    at = end + 2;
  }
  return offsets;
}

// The size of the record at offset, its head (15-bit steps, the top bit of each but the last
// set) checked with the record's bytes against the check value behind them.
std::uint32_t kwriteCheckedRecord(const std::vector<std::uint8_t>& bytes, std::uint64_t offset) {
  std::uint32_t size = 0;
  std::size_t at = offset;
  for (unsigned shift = 0; at + 2 <= bytes.size(); shift += 15) {
    const std::uint32_t step = bytes[at] | (std::uint32_t(bytes[at + 1]) << 8);
    at += 2;
    size |= (step & 0x7FFF) << shift;
    if ((step & 0x8000) == 0) break;
  }
  const std::size_t end = at + size;
  if (end + 2 > bytes.size()) {
    ADD_FAILURE() << "the record at " << offset << " runs past the file";
    return 0;
  }
  const std::uint16_t stored = std::uint16_t(bytes[end] | (bytes[end + 1] << 8));
  EXPECT_EQ(qvCrc16(0xC0C1, bytes.data() + offset, std::uint32_t(end - offset)), stored) << "record at " << offset;
  return size;
}

constexpr std::uint8_t kwritePreviewStart[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                                 0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};

}  // namespace

TEST_F(KwriteTest, FileHeaderLocatorsPreviewAndCheckValuesPerVersion) {
  kwriteBuild();
  struct Case {
    int version;
    const char* stamp;
    std::uint32_t locators;
    int maintenance;
  };
  for (const Case& c : {Case{19, "AC1012", 5, 0}, Case{21, "AC1014", 6, 9}, Case{23, "AC1015", 6, 6}}) {
    SCOPED_TRACE(c.version);
    const std::vector<std::uint8_t> bytes = kwriteWriterBytes(*database_, c.version);
    ASSERT_GT(bytes.size(), 200u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), c.stamp);
    EXPECT_EQ(bytes[11], c.maintenance);
    EXPECT_EQ(kwriteLong(bytes, 21), c.locators);
    const std::array<KwriteLocator, 6> locators = kwriteLocators(bytes);
    EXPECT_EQ(locators[5].present, c.version > 19) << "the auxiliary header";
    const std::size_t headerEnd = 25 + 9 * c.locators;
    const std::uint16_t stored = std::uint16_t(bytes[headerEnd] | (bytes[headerEnd + 1] << 8));
    const std::uint16_t mask = c.locators == 6 ? 0x8461 : 0x3CC4;
    EXPECT_EQ(std::uint16_t(qvCrc16(0, bytes.data(), std::uint32_t(headerEnd)) ^ mask), stored);

    const std::uint32_t preview = kwriteLong(bytes, 13);
    ASSERT_LT(preview + 21u, bytes.size());
    EXPECT_EQ(std::memcmp(bytes.data() + preview, kwritePreviewStart, 16), 0);
    EXPECT_EQ(bytes[preview + 20], 0) << "no images";

    const KwriteLocator& header = locators[0];
    const std::uint32_t size = kwriteLong(bytes, header.address + 16);
    EXPECT_EQ(header.size, 16 + 4 + size + 2 + 16);
    const std::uint16_t headerCheck = std::uint16_t(bytes[header.address + 20 + size] | (bytes[header.address + 21 + size] << 8));
    EXPECT_EQ(qvCrc16(0xC0C1, bytes.data() + header.address + 16, 4 + size), headerCheck);
    const std::size_t stamp = header.address + header.size;
    ASSERT_LE(stamp + kQvDwgKitStampSize, bytes.size());
    EXPECT_EQ(qvDwgReadKitStamp(bytes.data() + stamp, std::uint8_t(headerCheck)), kQvDwgKitVersion)
        << "the kit's name stamp follows the header variables";
    EXPECT_EQ(qvDwgReadKitStamp(bytes.data() + stamp, std::uint8_t(headerCheck + 1)), std::nullopt)
        << "another chain start reads as another writer's stamp";
    for (const KwriteLocator& locator : locators)
      EXPECT_LE(std::uint64_t(locator.address) + locator.size, bytes.size());
  }
}

TEST_F(KwriteTest, ObjectMapPiecesHoldAtMost2032BytesAndEndEmpty) {
  kwriteBuild();
  const QvDbObjectId layers = database_->databaseImpl()->layerTableId;
  for (int i = 0; i < 1500; ++i) {
    const std::string digits = std::to_string(i);
    const std::u16string name = u"L" + std::u16string(digits.begin(), digits.end());
    kwriteRecord(layers, QvDbLayerTableRecord::newInstance().get(), name.c_str());
  }
  const std::vector<std::uint8_t> bytes = kwriteBytes(*database_);
  const std::vector<std::uint32_t> pieces = kwriteMapPieces(bytes, kwriteLocators(bytes)[2].address);
  ASSERT_GE(pieces.size(), 3u) << "two pieces at least and the empty one; first " << pieces.front();
  for (std::uint32_t size : pieces) EXPECT_LE(size, 2034u);
  EXPECT_EQ(pieces.back(), 2u);
  EXPECT_GT(pieces.front(), 2000u) << "a piece is filled before the next starts";
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(bytes, "kwrite_many.dwg", &out), 0) << out;
}

// Records of every size around the one up to which a record is gathered behind its head before
// it goes out, and one whose size takes two steps: each holds its size, its bytes and their check
// value, and reads back with what was written.
TEST_F(KwriteTest, EveryRecordHoldsItsSizeItsBytesAndTheirCheckValue) {
  kwriteBuild();
  const QvDbObjectId layers = database_->databaseImpl()->layerTableId;
  std::vector<QvString> names;
  const auto addLayer = [&](int length) {
    const std::string digits = std::to_string(length);
    std::u16string name(length - digits.size(), u'N');
    name.append(digits.begin(), digits.end());
    kwriteRecord(layers, QvDbLayerTableRecord::newInstance().get(), name.c_str());
    names.emplace_back(name.c_str());
  };
  for (int length = 980; length <= 1030; ++length) addLayer(length);
  addLayer(40000);
  std::vector<std::uint8_t> bytes = kwriteBytes(*database_);
  std::vector<std::uint32_t> sizes;
  for (const std::uint64_t offset : kwriteRecordOffsets(bytes, kwriteLocators(bytes)[2].address))
    sizes.push_back(kwriteCheckedRecord(bytes, offset));
  for (const std::uint32_t size : {QvDwgFileWriter::kJoinedRecordLength, QvDwgFileWriter::kJoinedRecordLength + 1})
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end()) << "a record of " << size << " bytes";
  EXPECT_GT(*std::max_element(sizes.begin(), sizes.end()), 0x7FFFu) << "a size of two steps";
  QvDbDatabasePtr read = loaderRead(bytes, false);
  QvDbSymbolTablePtr readLayers(read->layerTableId().openObject(kQvDbForRead));
  for (const QvString& name : names) EXPECT_FALSE(readLayers->lookupRecordId(name).isNull()) << name.length();
}
