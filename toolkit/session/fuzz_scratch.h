// For fuzz targets that open their input as a drawing file: the toolkit started with both
// readers, and one scratch file in a private temporary folder that each input is written to.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/session/toolkit_open.h"

namespace fuzz_scratch {

inline std::string& folder() {
  static std::string value;
  return value;
}

inline std::string& path() {
  static std::string value;
  return value;
}

inline void removeScratch() {
  std::remove(path().c_str());
  rmdir(folder().c_str());
}

// Starts the toolkit and makes the scratch folder; ends the process with a message when
// either fails (name names the target).
inline void start(const char* name) {
  int16_t error = 0;
  if (!hctStartWithReaders(&error)) {
    std::fprintf(stderr, "%s: the toolkit does not start (%d); set MIREVAL_DATA_DIR\n", name, error);
    std::abort();
  }
  char made[] = "/tmp/drawing-fuzz-XXXXXX";
  if (mkdtemp(made) == nullptr) std::abort();
  folder() = made;
  path() = folder() + "/input";
  std::atexit(removeScratch);
}

// Writes the input to the scratch file and opens it; null when it does not open.
inline HctDrawing* open(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path().c_str(), "wb");
  if (file == nullptr) return nullptr;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  return hctOpenDrawing(path().c_str(), 1, 1);
}

}  // namespace fuzz_scratch
