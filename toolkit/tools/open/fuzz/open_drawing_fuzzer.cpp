// Opens the input as a drawing file (DWG or DXF) with the load driver and frees it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/tools/open/toolkit_open.h"

namespace {
std::string g_folder;
std::string g_path;

// Registered with atexit, which passes no arguments, hence the global paths. The file goes first
// because rmdir removes only an empty folder.
void removeScratch() {
  std::remove(g_path.c_str());
  rmdir(g_folder.c_str());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int16_t error = 0;
  if (!hctStartWithReaders(&error)) {
    std::fprintf(stderr, "open_drawing_fuzzer: the toolkit does not start (%d); set MIREVAL_DATA_DIR\n", error);
    std::abort();
  }
  // A writable array, since mkdtemp replaces the X characters in place.
  char folder[] = "/tmp/open-drawing-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  g_folder = folder;
  g_path = g_folder + "/input";
  std::atexit(removeScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every input reuses the same path; "wb" empties the file first, so no bytes of a longer earlier
  // input remain.
  std::FILE* file = std::fopen(g_path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  // Null is an ordinary result for malformed input; only a drawing that opened is freed.
  if (HctDrawing* drawing = hctOpenDrawing(g_path.c_str(), 1, 1)) hctFreeDrawing(drawing);
  return 0;
}
