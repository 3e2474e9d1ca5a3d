// Fuzzes the init data reader: start-up from the bytes as a file, then conversions in
// every code page (which load the slot tables from the same file), then the end.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"

namespace {

// A memory file the input is written to, made once per process; opened by its path
// /proc/self/fd/N like any file, it leaves nothing on disk.
int inputFile() {
  static const int fd = memfd_create("mireval-init-fuzz", 0);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fd = inputFile();
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (!hctInit(path.c_str(), nullptr)) return 0;
  for (int32_t index = 0; index < kHctCodePageCount; ++index) {
    uint16_t value = 0;
    for (uint16_t code : {uint16_t{0x41}, uint16_t{0x81}, uint16_t{0xFF}, uint16_t{0x8140}, uint16_t{0xA4A1}}) {
      hctConvertChar(index, code, &value);
    }
    hctConvertDbcsChar(0x3000, index, &value);
    hctIsLeadByte(0x81, index);
  }
  hctTerm();
  return 0;
}
