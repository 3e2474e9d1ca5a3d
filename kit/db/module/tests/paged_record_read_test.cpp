// Object records read through a paged section: an R2000 file served in parts of a few bytes, so
// that record sizes, data and check values run over part ends, and its parts of zeros served as
// parts without bytes. A read through the parts answers what a read of the file itself does,
// for the file and for copies with a changed byte among its objects.
#include "kit/db/module/tests/loader_test_support.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/dwg/dwg_paged_stream.h"

namespace {

class PartsStream : public QvDwgPagedStream {
 public:
  PartsStream(const std::vector<std::uint8_t>& bytes, std::uint64_t partSize)
      : bytes_(bytes), partSize_(partSize) {}
  std::uint64_t length() override { return bytes_.size(); }

 protected:
  Part partAt(std::uint64_t offset) override {
    const std::uint64_t end = std::min<std::uint64_t>(bytes_.size(), (offset / partSize_ + 1) * partSize_);
    const std::uint8_t* from = bytes_.data() + offset;
    const bool zeros = std::all_of(from, bytes_.data() + end, [](std::uint8_t b) { return b == 0; });
    return {end, zeros ? nullptr : from};
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::uint64_t partSize_;
};

// The code of an on-demand open of the file in stream, then (when it opens) the handle and the
// code of every object's open.
std::vector<std::pair<QvDbHandle, QvResultCode>> readThrough(QvStreamBuf& stream) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
  std::vector<std::pair<QvDbHandle, QvResultCode>> codes;
  codes.emplace_back(0, loaderCodeOf([&] { database->readFile(&stream, true); }));
  if (codes[0].second != 0) return codes;
  for (QvDbHandle handle = 1; handle < 0x1000; ++handle) {
    const QvDbObjectId id = database->idFromHandle(handle);
    if (id.isNull()) continue;
    QvDbObjectPtr object;
    QvResultCode code = 0;
    const QvResultCode thrown = loaderCodeOf([&] { code = id.openObjectWithResult(object, kQvDbForRead); });
    codes.emplace_back(handle, thrown != 0 ? thrown : code);
  }
  return codes;
}

}  // namespace

TEST_F(LoaderTest, RecordsReadThroughPagesAsThroughTheFile) {
  const std::vector<std::uint8_t> whole = loaderCorpusBytes("r2000-entities-2d.dwg");
  ASSERT_GT(whole.size(), 1000u);
  std::vector<std::vector<std::uint8_t>> copies = {whole};
  // The objects lie between the class section and the object map (the file header's locator
  // records 1 and 2: number, address, size).
  auto locator = [&](int record, int field) {
    std::uint32_t value = 0;
    std::memcpy(&value, whole.data() + 0x19 + 9 * record + 1 + 4 * field, 4);
    return std::size_t(value);
  };
  std::mt19937 random(20270101);
  std::uniform_int_distribution<std::size_t> position(locator(1, 0) + locator(1, 1), locator(2, 0) - 1);
  for (int i = 0; i < 40; ++i) {
    std::vector<std::uint8_t> bytes = whole;
    bytes[position(random)] ^= std::uint8_t(1 + random() % 255);
    copies.push_back(std::move(bytes));
  }
  int checkValueFailures = 0;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    std::vector<std::uint8_t>& bytes = copies[i];
    const auto expected = readThrough(*loaderStream(bytes));
    if (i == 0) {
      ASSERT_EQ(expected.size(), 1u + 74u);  // the open and the file's 74 objects
      for (const auto& [handle, code] : expected) ASSERT_EQ(code, 0u) << handle;
    }
    for (const auto& [handle, code] : expected) checkValueFailures += code == eQvDwgCrcDoesNotMatch;
    for (std::uint64_t partSize : {1, 3, 7, 64}) {
      auto parts = QvSmartPtr<PartsStream>::adopt(new QvRxObjectImpl<PartsStream>(bytes, partSize));
      EXPECT_TRUE(readThrough(*parts) == expected) << "copy " << i << ", parts of " << partSize;
    }
  }
  // The changed bytes reach records: some copies fail their check values.
  EXPECT_GT(checkValueFailures, 0);
}
