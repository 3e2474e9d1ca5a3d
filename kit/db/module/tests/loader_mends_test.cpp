#include <gtest/gtest.h>

#include <functional>

#include "kit/db/core/stub.h"
#include "kit/db/dwg/dwg_in_controller.h"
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

}  // namespace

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
  const std::size_t map = loaderSectionAddress(bytes, 2);
  const std::size_t handleEnd = loaderModularEnd(bytes, map + 2);
  const QvDbHandle first = bytes[map + 2];
  std::uint32_t offset = 0;
  {
    // The first entry's offset: 7-bit groups, the last with 6 bits (positive here).
    std::size_t at = handleEnd + 1;
    for (int shift = 0;; shift += 7, ++at) {
      if (bytes[at] & 0x80) {
        offset |= std::uint32_t(bytes[at] & 0x7F) << shift;
        continue;
      }
      offset |= std::uint32_t(bytes[at] & 0x3F) << shift;
      break;
    }
  }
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
