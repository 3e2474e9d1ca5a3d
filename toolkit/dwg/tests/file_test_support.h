// Test helpers for the file-level DWG readers: the shared drawings, patched copies in a
// private temporary folder, and a one-call context for tests that need one.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/tests/failing_allocations.h"
#include "toolkit/core/tests/started_toolkit.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/dwg/dwg_readers.h"
#include "tests/support/test_paths.h"

namespace file_test {

// A test with the toolkit started and the DWG reader installed for each case.
class DwgReadersTest : public StartedToolkitTest {
 protected:
  void SetUp() override {
    StartedToolkitTest::SetUp();
    if (HasFatalFailure()) return;
    hctRegisterDwgReaders();
    hctInstallDwgReaders();
  }
};

// Path of a drawing of the shared collection ("dwg/r2000-sample.dwg").
inline std::string drawing(const std::string& name) {
  return std::string(testDrawingsDir()) + "/" + name;
}

// All bytes of a file (empty when it cannot be read).
inline std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}
inline uint16_t u16At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
inline void putU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A started toolkit (the build's init data) for the scope of a test.
class ScopedContext {
 public:
  ScopedContext() {
    const char* dir = std::getenv("MIREVAL_DATA_DIR");
    const std::string path = std::string(dir != nullptr ? dir : testBinDir()) + "/cvt.dat";
    started_ = hctInit(path.c_str(), nullptr) == 1;
  }
  ~ScopedContext() {
    if (started_) hctTerm();
  }
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace file_test
