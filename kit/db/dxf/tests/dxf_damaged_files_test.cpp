// Damaged copies of the corpus's small DXF files, text and binary: each cut short at twenty
// points, and one binary file with single bytes changed. Every read ends with the database or
// with an error code naming what is wrong, never a crash (the sanitizers watch), a hang or an
// unbounded allocation.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "tests/support/test_paths.h"

namespace {

// The codes a damaged DXF file may end with: a value that is none (5), a drawing left without
// its model space (21), a version that is none (42), a file cut short (46), a handle naming an
// object of another class than its place asks (63), a group out of place (67), a binary value of
// another kind than its group's (68), a bad sequence (69).
const std::set<int> kDamageCodes = {5, 21, 42, 46, 63, 67, 68, 69};

std::string drawing(const char* name) {
  std::ifstream in(std::string(testDrawingsDir()) + "/dxf/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DxfDamagedFiles : public StartedDwgModule {
 protected:
  // 0 when bytes read, else the error's code.
  int readCode(std::string bytes) {
    try {
      QvDbDatabasePtr database = qvCreateDatabase(&services_, false, 0);
      database->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get(), false, nullptr);
    } catch (const QvError& error) {
      return int(error.code());
    }
    return 0;
  }
  QvStaticRxObject<RecordingServices> services_;
};

TEST_F(DxfDamagedFiles, CopiesCutShortEndWithACode) {
  const char* const files[] = {"ASCII_R12.dxf", "bin_dxf_r12.dxf", "bin_dxf_r2000.dxf", "empty_handles.dxf",
                               "no_layouts.dxf"};
  constexpr int kCuts = 20;
  for (const char* file : files) {
    const std::string whole = drawing(file);
    ASSERT_FALSE(whole.empty()) << file;
    for (int cut = 1; cut <= kCuts; ++cut) {
      const std::size_t length = whole.size() * std::size_t(cut) / (kCuts + 1);
      SCOPED_TRACE(std::string(file) + " cut at " + std::to_string(length));
      const int code = readCode(whole.substr(0, length));
      EXPECT_EQ(kDamageCodes.count(code), 1u) << code;
    }
  }
}

TEST_F(DxfDamagedFiles, BinaryCopiesWithAByteChangedReadOrEndWithACode) {
  const std::string whole = drawing("bin_dxf_r2000.dxf");
  ASSERT_FALSE(whole.empty());
  std::uint64_t state = 20261216;  // the same changes on every machine
  auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state >> 33;
  };
  for (int mutation = 0; mutation < 200; ++mutation) {
    std::string changed = whole;
    const std::size_t position = std::size_t(next() % whole.size());
    changed[position] = char(next() % 256);
    SCOPED_TRACE("byte " + std::to_string(position));
    const int code = readCode(changed);
    EXPECT_TRUE(code == 0 || kDamageCodes.count(code) == 1) << code;
  }
}

}  // namespace
