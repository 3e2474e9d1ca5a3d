// ACIS data in DWG records: the version each drawing version takes, the SAT blocks of files
// (encoded, at most 4096 bytes, a zero length last), SAB with its count outside files, damaged
// blocks refused with 83, and data the version cannot take written as the empty flag.
#include <new>
#include <string>
#include <vector>

#include "kit/db/core/filers/audit_dwg_filer.h"
#include "kit/rx/flat_mem_stream.h"

#include "kit/modeler/acis_data.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/tests/modeler_test_support.h"

namespace {

class AcisDataTest : public StartedDwgModule {};

TEST_F(AcisDataTest, DrawingVersionsTakeTheirAcisVersions) {
  const std::vector<std::pair<int, std::uint32_t>> rows = {{15, 106},   {21, 106},   {22, 400},   {23, 400},
                                                           {24, 20800}, {25, 20800}, {26, 21200}, {27, 21200},
                                                           {28, 21500}, {29, 21500}};
  for (const auto& [version, acis] : rows) EXPECT_EQ(qvDwgAcisVersion(version), acis) << version;
  EXPECT_EQ(modelerCodeOf([] { qvDwgAcisVersion(30); }), 5u);
}

TEST_F(AcisDataTest, FromVersion21200TheBodysOwnVersionIsKeptWithin400AndTheAsked) {
  struct Row {
    std::uint32_t asked;
    std::string held;
    std::uint32_t written;
  };
  const std::vector<Row> rows = {
      {21200, "700 0 1 0\nbody #\n", 700},  // 2007: 700 stays 700
      {21200, "300 0 1 0\nbody #\n", 400},  // 300 becomes 400
      {21200, modelerSab(21500, kModelerSabEnd), 21200},
      {21500, modelerSab(21200, kModelerSabEnd), 21200},
      {400, modelerSab(21500, kModelerSabEnd), 400},  // below 21200: as asked
      {0x01005208, "700 0 1 0\nbody #\n", 0x5208},   // the form is not part of the answer
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.asked);
    EXPECT_EQ(qvAcisVersionForSave(row.asked, modelerKeeper(row.held).get()), row.written);
  }
  EXPECT_EQ(qvAcisVersionForSave(21200, nullptr), 21200u);
}

// The lengths of a written block chain, read back through a filer of the same kind.
std::vector<std::int32_t> blockLengths(ModelerBits& bits, QvArray<std::uint8_t>& buffer) {
  bits.rewindFor(&buffer);
  EXPECT_FALSE(bits.readBoolean());  // not empty
  EXPECT_TRUE(bits.readBoolean());
  EXPECT_EQ(bits.readInt16(), 1);
  std::vector<std::int32_t> lengths;
  for (std::int32_t length = -1; length != 0;) {
    length = bits.readInt32();
    lengths.push_back(length);
    std::vector<std::uint8_t> skipped(std::size_t(std::max(length, 0)));
    if (length > 0) bits.readBytes(skipped.data(), std::uint32_t(length));
  }
  return lengths;
}

TEST_F(AcisDataTest, SatTextGoesInBlocksOf4096EndedByAZeroLengthAndComesBackWhole) {
  for (const std::size_t size : {std::size_t(100), std::size_t(4096), std::size_t(8192 + 7)}) {
    SCOPED_TRACE(size);
    std::string text = "400 0 1 0\n";
    while (text.size() < size) text += "face $-1 \t #\n";
    text.resize(size);
    for (const int kind : {int(kQvFileFiler), int(kQvCopyFiler)}) {
      QvArray<std::uint8_t> buffer;
      ModelerBits bits(kind, 23);
      bits.attachBuffer(&buffer);
      EXPECT_EQ(qvWriteDwgAcisData(&bits, modelerKeeper(text).get(), true), QvAcisWritten::kData);
      std::vector<std::int32_t> expected;
      for (std::size_t left = size; left > 0; left -= std::min<std::size_t>(left, 4096))
        expected.push_back(std::int32_t(std::min<std::size_t>(left, 4096)));
      expected.push_back(0);
      EXPECT_EQ(blockLengths(bits, buffer), expected);
      // Read back: files turn the tab into a space, copies keep it.
      bits.seek(0, kQvSeekFromStart);
      QvModelerGeometryPtr body;
      qvReadDwgAcisData(&bits, body, true);
      ASSERT_TRUE(body);
      std::string back = text;
      if (kind == kQvFileFiler)
        for (char& c : back) c = c == '\t' ? ' ' : c;
      EXPECT_EQ(modelerWritten(*body, 0), back);
    }
  }
}

// With the modeler running, SAT text it cannot make a body of is kept whole by the keeper, not
// from where the modeler gave up.
TEST_F(AcisDataTest, DataTheModelerRefusesIsKeptWhole) {
  QvStaticRxObject<ModelerModule> module;
  module.startModule();
  const std::string text = "400 0 1 0\nbody $-1 $1 $-1 $-1 #\nEnd-of-ACIS-data\n";
  QvArray<std::uint8_t> buffer;
  ModelerBits bits(kQvCopyFiler, 23);
  bits.attachBuffer(&buffer);
  EXPECT_EQ(qvWriteDwgAcisData(&bits, modelerKeeper(text).get(), true), QvAcisWritten::kData);
  bits.rewindFor(&buffer);
  QvModelerGeometryPtr body;
  qvReadDwgAcisData(&bits, body, true);
  ASSERT_TRUE(body);
  EXPECT_EQ(modelerWritten(*body, 0), text);
  body.release();
  module.stopModule();
}

// A SAT text whose reading runs out of memory after its first bytes.
class MemoryExhaustingStream : public QvFlatMemStream {
 public:
  explicit MemoryExhaustingStream(std::string& text) : QvFlatMemStream(text.data(), text.size(), 0) {}
  // Any read that reaches past byte 8 runs out of memory, a byte at a time or a block.
  void getBytes(void* destination, std::uint32_t count) override {
    if (position() + count > 9) throw std::bad_alloc();
    QvFlatMemStream::getBytes(destination, count);
  }
  std::uint8_t getByte() override {
    if (position() > 8) throw std::bad_alloc();
    return QvStreamBuf::getByte();
  }
};

// Memory running out while a body is read is no damage of its data: the read fails with 9
// ("Out of memory") instead of keeping the bytes or dropping the body as unreadable.
TEST_F(AcisDataTest, MemoryRunningOutWhileABodyIsReadFailsTheReadAsSuch) {
  QvStaticRxObject<ModelerModule> module;
  module.startModule();
  std::string text = "400 0 1 0\nbody $-1 $1 $-1 $-1 #\nEnd-of-ACIS-data\n";
  QvStaticRxObject<MemoryExhaustingStream> stream(text);
  EXPECT_EQ(modelerCodeOf([&] { qvCreateModelerGeometryFromStream(&stream, true); }), 9u);
  EXPECT_EQ(qvRaiseOnOutOfMemory(eQvInvalidInput), eQvInvalidInput);
  module.stopModule();
}

// Many bytes decoded at once as each byte alone: every byte value at every place of runs
// longer and shorter than a step.
TEST_F(AcisDataTest, BytesDecodeAtOnceAsEachByteAlone) {
  for (const std::size_t length : {0u, 1u, 7u, 15u, 16u, 17u, 31u, 33u, 255u, 256u, 257u, 1000u}) {
    for (std::size_t shift = 0; shift < 3; ++shift) {
      std::vector<std::uint8_t> bytes(length), expected(length);
      for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = std::uint8_t(i * 37 + shift * 101);
        expected[i] = qvAcisDecodeByte(bytes[i]);
      }
      qvAcisDecodeBytes(bytes.data(), bytes.size());
      EXPECT_EQ(bytes, expected) << length << " shift " << shift;
    }
  }
}

TEST_F(AcisDataTest, FilesKeepSatTextEncoded) {
  QvArray<std::uint8_t> buffer;
  ModelerBits bits(kQvFileFiler, 23);
  bits.attachBuffer(&buffer);
  qvWriteDwgAcisData(&bits, modelerKeeper("400 0 1 0\nEnd-of-ACIS-data\x7F").get(), true);
  bits.rewindFor(&buffer);
  bits.readBoolean();
  bits.readBoolean();
  bits.readInt16();
  ASSERT_EQ(bits.readInt32(), 27);
  std::string stored(27, '\0');
  bits.readBytes(stored.data(), 27);
  EXPECT_EQ(stored, std::string("koo o n o\nZ1;r09r^\\VLr;>+>\x20", 27));
}

TEST_F(AcisDataTest, SabGoesWithItsCountOutsideFilesAndRunsToItsMarkInFiles) {
  const std::string sab = modelerSab(21500, "\x0E\x04" "body" + kModelerSabEnd);
  for (const int kind : {int(kQvFileFiler), int(kQvCopyFiler), int(kQvUndoFiler)}) {
    SCOPED_TRACE(kind);
    QvArray<std::uint8_t> buffer;
    ModelerBits bits(kind, 29);
    bits.attachBuffer(&buffer);
    EXPECT_EQ(qvWriteDwgAcisData(&bits, modelerKeeper(sab).get(), true), QvAcisWritten::kData);
    bits.writeInt32(12345);  // what the record holds after the data
    bits.rewindFor(&buffer);
    QvModelerGeometryPtr body;
    qvReadDwgAcisData(&bits, body, true);
    ASSERT_TRUE(body);
    EXPECT_EQ(modelerWritten(*body, 0), sab);
    EXPECT_EQ(bits.readInt32(), 12345);
  }
}

// An audit's filer set as a repair sets it: keeping the bytes written or not.
class RepairFiler : public QvDbAuditDwgFiler {
 public:
  RepairFiler() : QvDbAuditDwgFiler(nullptr, nullptr, nullptr) {}
  using QvDbAuditDwgFiler::setDiscarding;
};

// An audit's filer is told the data is written, SAT or SAB, whether or not it keeps bytes;
// while a repair has the object write once more it takes the data as a copy filer does, read
// back whole with what follows it.
TEST_F(AcisDataTest, AnAuditFilerTakesTheDataWhileARepairWrites) {
  const std::string sat = "400 0 1 0\nbody $-1 \t #\n";
  const std::string sab = modelerSab(21500, "\x0E\x04" "body" + kModelerSabEnd);
  for (const std::string* held : {&sat, &sab}) {
    for (const bool repairing : {false, true}) {
      SCOPED_TRACE(testing::Message() << (held == &sat ? "SAT" : "SAB") << (repairing ? ", repairing" : ""));
      QvStaticRxObject<RepairFiler> filer;
      filer.setDiscarding(!repairing);
      EXPECT_EQ(qvWriteDwgAcisData(&filer, modelerKeeper(*held).get(), true), QvAcisWritten::kData);
      filer.writeInt32(12345);
      if (!repairing) {
        EXPECT_EQ(filer.tell(), 0u);
        continue;
      }
      filer.seek(0, kQvSeekFromStart);
      QvModelerGeometryPtr body;
      qvReadDwgAcisData(&filer, body, true);
      ASSERT_TRUE(body);
      EXPECT_EQ(modelerWritten(*body, 0), *held);
      EXPECT_EQ(filer.readInt32(), 12345);
    }
  }
}

TEST_F(AcisDataTest, DataTheVersionCannotTakeIsWrittenAsTheEmptyFlag) {
  struct Row {
    const char* name;
    std::string held;
    int version;
    QvAcisWritten written;
  };
  const std::vector<Row> rows = {
      {"SAB 21500 to R2000", modelerSab(21500, kModelerSabEnd), 23, QvAcisWritten::kRefused},
      {"SAT 700 to R2000", "700 0 1 0\nbody #\n", 23, QvAcisWritten::kRefused},
      {"SAT 400 to R14", "400 0 1 0\nbody #\n", 21, QvAcisWritten::kRefused},
      {"SAT 106 to R2000", "106 0 1 0\nbody #\n", 23, QvAcisWritten::kData},
      {"nothing held", "short", 23, QvAcisWritten::kEmpty},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QvArray<std::uint8_t> buffer;
    ModelerBits bits(kQvFileFiler, row.version);
    bits.attachBuffer(&buffer);
    EXPECT_EQ(qvWriteDwgAcisData(&bits, modelerKeeper(row.held).get(), true), row.written);
    bits.rewindFor(&buffer);
    EXPECT_EQ(bits.readBoolean(), row.written != QvAcisWritten::kData);
  }
  QvArray<std::uint8_t> buffer;
  ModelerBits bits(kQvFileFiler, 23);
  bits.attachBuffer(&buffer);
  EXPECT_EQ(qvWriteDwgAcisData(&bits, nullptr, true), QvAcisWritten::kEmpty);
}

// A damaged record: the block as the test writes it by hand after the empty flag and format.
TEST_F(AcisDataTest, DamagedBlocksAreImproperReads) {
  struct Row {
    const char* name;
    int kind;
    std::int16_t format;
    std::function<void(ModelerBits&)> rest;
    QvResultCode code;
  };
  const std::vector<Row> rows = {
      {"format 3", kQvFileFiler, 3, [](ModelerBits&) {}, 5},
      {"block longer than the record", kQvFileFiler, 1, [](ModelerBits& b) { b.writeInt32(1000); b.writeBytes("abc", 3); }, 83},
      {"negative block", kQvCopyFiler, 1, [](ModelerBits& b) { b.writeInt32(-4); }, 83},
      {"no zero length", kQvFileFiler, 1, [](ModelerBits& b) { b.writeInt32(3); b.writeBytes("abc", 3); }, 83},
      {"SAB count past the record", kQvCopyFiler, 2, [](ModelerBits& b) { b.writeInt32(1 << 30); }, 83},
      {"SAB without its mark", kQvFileFiler, 2,
       [](ModelerBits& b) { const std::string s = modelerSab(21500, "End-of-ACIS"); b.writeBytes(s.data(), std::uint32_t(s.size())); }, 83},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QvArray<std::uint8_t> buffer;
    ModelerBits bits(row.kind, 29);
    bits.attachBuffer(&buffer);
    bits.writeBoolean(false);
    bits.writeBoolean(true);
    bits.writeInt16(row.format);
    row.rest(bits);
    bits.rewindFor(&buffer);
    QvModelerGeometryPtr body;
    body = qvNewModelerGeometryOnDemand(&body);
    EXPECT_EQ(modelerCodeOf([&] { qvReadDwgAcisData(&bits, body, true); }), row.code);
  }
}

}  // namespace
