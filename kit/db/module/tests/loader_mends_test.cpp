#include <gtest/gtest.h>

#include <functional>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/dwg/dwg_in_controller.h"
#include "kit/db/dwg/stream_with_crc.h"
#include "kit/db/module/tests/kwrite_raw_keeper.h"
#include "kit/db/module/tests/loader_test_support.h"

namespace {

std::uint32_t loaderLittle32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

// The address of locator record number of the file header.
std::size_t loaderSectionAddress(const std::vector<std::uint8_t>& bytes, int number) {
  const std::uint32_t count = loaderLittle32(bytes, 21);
  for (std::uint32_t i = 0; i < count; ++i)
    if (bytes[25 + 9 * i] == number) return loaderLittle32(bytes, 25 + 9 * i + 1);
  ADD_FAILURE() << "no locator " << number;
  return 0;
}

// The index of the last byte of the modular char starting at at.
std::size_t loaderModularEnd(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  while (bytes[at] & 0x80) ++at;
  return at;
}

// A modular char of the object map at at (signed: the last byte's 0x40 is the sign); at moves
// past it.
std::int64_t loaderModularChar(const std::vector<std::uint8_t>& bytes, std::size_t& at, bool isSigned) {
  std::int64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = bytes[at++];
    if (byte & 0x80) {
      value |= std::int64_t(byte & 0x7F) << shift;
      continue;
    }
    if (!isSigned) return value | std::int64_t(byte) << shift;
    value |= std::int64_t(byte & 0x3F) << shift;
    return (byte & 0x40) ? -value : value;
  }
}

// The file offset of the object of handle in the first piece of the object map (0 when not
// there).
std::uint32_t loaderObjectOffset(const std::vector<std::uint8_t>& bytes, QvDbHandle handle) {
  const std::size_t map = loaderSectionAddress(bytes, 2);
  const std::size_t end = map + (std::size_t(bytes[map]) << 8 | bytes[map + 1]);
  QvDbHandle at = 0;
  std::int64_t offset = 0;
  for (std::size_t next = map + 2; next < end;) {
    at += QvDbHandle(loaderModularChar(bytes, next, false));
    offset += loaderModularChar(bytes, next, true);
    if (at == handle) return std::uint32_t(offset);
  }
  ADD_FAILURE() << "no handle " << handle;
  return 0;
}

// Bits of a record's data, most significant first.
struct LoaderBits {
  std::vector<std::uint8_t>& bytes;
  std::size_t bit;
  std::uint32_t take(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit) value = value << 1 | (bytes[bit / 8] >> (7 - bit % 8) & 1u);
    return value;
  }
  void put(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i, ++bit) {
      const std::uint8_t mask = std::uint8_t(0x80 >> bit % 8);
      bytes[bit / 8] = (value >> i & 1u) ? bytes[bit / 8] | mask : bytes[bit / 8] & ~mask;
    }
  }
  // A coded short (only its size matters here).
  void passShort() {
    const std::uint32_t code = take(2);
    take(code == 0 ? 16 : code == 1 ? 8 : 0);
  }
};

struct LoaderMendCase {
  const char* what;
  std::function<void(std::vector<std::uint8_t>&)> change;
  QvResultCode code;
};

// A controller whose object at "offset" n opens the object of handle n first (0: none).
class LoaderChainController : public QvDwgInController {
 protected:
  void readObjectAt(QvDbStub*, std::uint64_t next) override {
    if (next != 0) database()->idFromHandle(next).safeOpenObject(kQvDbForRead);
  }
};

// Reads nothing: every object is taken for one of a class the kit has not built.
class LoaderNothingController : public QvDwgInController {
 public:
  explicit LoaderNothingController(bool* gone) : gone_(gone) {}
  ~LoaderNothingController() override { *gone_ = true; }

 protected:
  void readObjectAt(QvDbStub* stub, std::uint64_t) override { stub->markClassNotBuilt(QvDbObject::staticClass()); }

 private:
  bool* gone_;
};

}  // namespace

// The resolvers of more objects than a block of them holds keep their controller, each once,
// until the last goes, also when the database let go of the controller before.
TEST_F(LoaderTest, ResolversKeepTheirControllerUntilTheLastGoes) {
  bool gone = false;
  auto* controller = new QvRxObjectImpl<LoaderNothingController>(&gone);
  controller->attachDatabase(database_.get(), nullptr);
  const int count = 2 * QvObjLoadResolver::kPerBlock + 7;
  const QvDbHandle first = 0x100;
  for (int i = 0; i < count; ++i) controller->leaveResolver(database_->idFromHandle(first + i, true).stub(), 1);
  EXPECT_EQ(controller->referenceCount(), 2 + count);
  const auto open = [&](int i) {
    QvDbObjectPtr object;
    database_->idFromHandle(first + i).openObjectWithResult(object, kQvDbForRead);
    EXPECT_FALSE(object);
    EXPECT_FALSE(database_->idFromHandle(first + i).stub()->hasFlags(kQvStubLoadPending));
  };
  for (int i = 0; i < count; i += 2) open(i);
  EXPECT_EQ(controller->referenceCount(), 2 + count / 2);
  database_->databaseImpl()->fileController.release();
  controller->releaseReference();
  for (int i = 1; i < count - 2; i += 2) open(i);
  EXPECT_FALSE(gone);
  open(count - 2);
  EXPECT_TRUE(gone) << "the last resolver let go of the controller";
}

TEST_F(LoaderTest, DamagedStructuresAreRefusedBeforeUse) {
  const std::vector<std::uint8_t> whole = loaderCorpusBytes("r2000-entities-2d.dwg");
  const std::size_t map = loaderSectionAddress(whole, 2);
  const std::size_t header = loaderSectionAddress(whole, 0);
  ASSERT_LT(whole[map + 2], 0x80) << "the first handle increment is one byte";
  const LoaderMendCase cases[] = {
      {"file header check value", [](auto& b) { b[11] ^= 1; }, 81},
      {"header variables check value", [&](auto& b) { b[header + 20] ^= 1; }, 81},
      {"map piece over 2,040 bytes", [&](auto& b) { b[map] = 0x07, b[map + 1] = 0xF9; }, 169},
      {"handles that do not grow", [&](auto& b) { b[map + 2] = 0; }, 169},
      {"offset before the object area",
       [&](auto& b) { b[loaderModularEnd(b, map + 3)] |= 0x40; }, 169},
  };
  for (const LoaderMendCase& c : cases) {
    std::vector<std::uint8_t> bytes = whole;
    c.change(bytes);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    EXPECT_EQ(loaderCodeOf([&] { database->readFile(loaderStream(bytes).get(), true); }), c.code)
        << c.what;
  }
}

TEST_F(LoaderTest, AnObjectRecordIsCheckedWhenItLoads) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-entities-2d.dwg");
  // The layer table: the open itself reads only the block table and the model space.
  const QvDbHandle first = 2;
  const std::uint32_t offset = loaderObjectOffset(bytes, first);
  bytes[offset + 4] ^= 0x10;
  database_->readFile(loaderStream(bytes).get(), true);
  EXPECT_EQ(loaderCodeOf([&] { database_->idFromHandle(first).safeOpenObject(kQvDbForRead); }), 81);
  EXPECT_NE(loaderCodeOf([&] { database_->idFromHandle(first).safeOpenObject(kQvDbForRead); }), 81)
      << "a failed object is dropped, not read again";
}

TEST_F(LoaderTest, NestedLoadsAreBoundedAndCyclesRefused) {
  auto* controller = new QvRxObjectImpl<LoaderChainController>();
  controller->attachDatabase(database_.get(), nullptr);
  controller->releaseReference();  // the database holds it
  auto leave = [&](QvDbHandle handle, std::uint64_t next) {
    controller->leaveResolver(
        database_->idFromHandle(handle, true).stub(), next);
  };
  leave(1, 2);
  leave(2, 1);
  EXPECT_EQ(loaderCodeOf([&] { database_->idFromHandle(1).safeOpenObject(kQvDbForRead); }), 169);
  const QvDbHandle chain = 100;
  for (QvDbHandle h = chain; h < chain + 2 * QvDwgInController::kMaxLoadDepth; ++h)
    leave(h, h + 1);
  leave(chain + 2 * QvDwgInController::kMaxLoadDepth, 0);
  EXPECT_EQ(loaderCodeOf([&] { database_->idFromHandle(chain).safeOpenObject(kQvDbForRead); }), 169);
  EXPECT_EQ(controller->loadDepth(), 0);
}

// An entity record's graphics must lie inside the record: a count past its end gives 5 before
// anything is read from beyond it.
TEST_F(LoaderTest, EntityGraphicsLongerThanTheRecordAreRefused) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-entities-2d.dwg");
  const QvDbHandle line = 0x48;  // a line without extended data
  const std::uint32_t offset = loaderObjectOffset(bytes, line);
  const std::uint32_t size = bytes[offset] | std::uint32_t(bytes[offset + 1]) << 8;
  ASSERT_LT(size, 0x8000u);
  LoaderBits bits{bytes, (offset + 2) * 8};
  bits.passShort();                        // type
  bits.take(32);                           // size in bits
  bits.take(8 * int(bits.take(8) & 0x0F)); // handle
  bits.passShort();                        // no extended data
  bits.put(1, 1);                          // graphics follow
  bits.put(0xFFFFFF7F, 32);                // 0x7FFFFFFF bytes of them
  const std::uint16_t check = qvCrc16(0xC0C1, bytes.data() + offset, size + 2);
  bytes[offset + 2 + size] = std::uint8_t(check);
  bytes[offset + 3 + size] = std::uint8_t(check >> 8);
  const std::vector<KwriteInstalledKeeper> keepers = kwriteInstallRawKeeper();
  database_->readFile(loaderStream(bytes).get(), true);
  EXPECT_EQ(loaderCodeOf([&] { database_->idFromHandle(line).safeOpenObject(kQvDbForRead); }), 83);
  kwriteRemoveRawKeeper(keepers);
}
