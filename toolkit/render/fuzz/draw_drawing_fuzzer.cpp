// Opens the input as a drawing file (DWG or DXF) and draws its current layout twice (the
// second time on the zoom-to-extents view), with every device slot empty.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/core/drawing.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/render/render_internal.h"
#include "toolkit/tools/open/toolkit_open.h"

namespace {
std::string g_folder;
std::string g_path;

void removeScratch() {
  std::remove(g_path.c_str());
  rmdir(g_folder.c_str());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int16_t error = 0;
  if (!hctStartWithReaders(&error) || !hctInitRenderer()) {
    std::fprintf(stderr, "draw_drawing_fuzzer: the toolkit does not start (%d); set MIREVAL_DATA_DIR\n", error);
    std::abort();
  }
  hctSetDisplayListCache(0);
  char folder[] = "/tmp/draw-drawing-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  g_folder = folder;
  g_path = g_folder + "/input";
  std::atexit(removeScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(g_path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  HctDrawing* drawing = hctOpenDrawing(g_path.c_str(), 1, 1);
  if (!drawing) return 0;
  HctRect rect{0, 0, 10000, 7071};
  HctDeviceExtents active{}, zoom{};
  if (hctBeginView(drawing, &active, &rect, nullptr, nullptr)) {
    hctGetDeviceExtents(drawing, &zoom);
    hctPrepareView(drawing, &zoom, &rect, nullptr);
    hctDrawView(drawing);
    if (hctGetDeviceExtents(drawing, &zoom)) {
      hctPrepareView(drawing, &zoom, &rect, nullptr);
      hctDrawView(drawing);
    }
    hctEndView(drawing);
  }
  hctFreeDrawing(drawing);
  return 0;
}
