// hctdump: prints a drawing as canonical, sorted, diff-friendly text (toolkit/dump/dump.h),
// or the built-in default header, or the list of header variables.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/dump/dump.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/dwg/check_file.h"
#include "toolkit/session/toolkit_open.h"

namespace {

constexpr const char* kUsage =
    "Usage: hctdump FILE\n"
    "       hctdump --default-header\n"
    "       hctdump --header-variables\n"
    "       hctdump --check FILE\n"
    "Prints a drawing as canonical text: header variables, classes, table records,\n"
    "blocks with their entities, and objects, sorted so that two dumps compare with diff.\n"
    "A DWG file whose check values fail is still dumped, after a warning on standard error.\n"
    "  --default-header    the header of a new drawing\n"
    "  --header-variables  the DXF header variables the toolkit keeps: name, group code, kind\n"
    "  --check FILE        the toolkit's check of the file's check values, then a read of a\n"
    "                      file that passes it as the plain dump reads it; the exit status is the\n"
    "                      answer: 0 sound, 1 damaged (also a drawing the read refuses, or entity\n"
    "                      lists it cuts short at a record it cannot read) or unreadable, the\n"
    "                      reason on standard error; 255 a kind of file the check does not\n"
    "                      cover (DXF; DWG before R11 or after R2000, which the toolkit does\n"
    "                      not read)\n";

// Starts the toolkit with both readers as the converter does; prints why when it fails.
bool startToolkit() {
  int16_t error = 0;
  if (hctStartWithReaders(&error)) return true;
  std::fprintf(stderr, "hctdump: cannot start the toolkit: %s (%d)\n", hctErrorText(error).c_str(), error);
  return false;
}

// Prints the toolkit's last error as the reason path failed.
void reportLastError(const char* path) {
  const int32_t error = hctGetLastError();
  std::fprintf(stderr, "hctdump: %s: %s (%d)\n", path, hctErrorText(error).c_str(), static_cast<int>(error));
}

// Opens the drawing with the load driver, every entity list loaded as the converter loads
// them, after telling what damage the file's check values show; null (the reason on standard
// error) when the read fails.
HctDrawing* openDrawing(const char* path) {
  HctDrawing* drawing = hctOpenDrawing(path, 1, 1);
  if (drawing == nullptr) reportLastError(path);
  return drawing;
}

// status when standard output kept everything written to it; else 1, with one line saying
// why (a full disk), where the dump would end without a word.
int finishOutput(int status) {
  errno = 0;
  if (std::cout.flush().good() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  const int reason = errno;
  std::fprintf(stderr, "hctdump: standard output: %s\n",
               reason != 0 ? std::strerror(reason) : "what was written could not be kept");
  return 1;
}

// Opens the drawing and dumps it. 0 on success, 1 on failure.
int dumpFile(const char* path) {
  if (!startToolkit()) return 1;
  hctWarnIfDamaged("hctdump", path);
  HctDrawing* drawing = openDrawing(path);
  int status = 1;
  if (drawing != nullptr) {
    hctWarnIfReadDamaged("hctdump", path);
    status = finishOutput(hctDumpDrawing(drawing, std::cout) == 1 ? 0 : 1);
    hctFreeDrawing(drawing);
  }
  hctTerm();
  return status;
}

// Reads the drawing whose check values all match as the plain dump does: 1 (the reason on
// standard error) when the read fails or cuts entity lists short at records it cannot read,
// else 0.
int16_t checkRead(const char* path) {
  HctDrawing* drawing = openDrawing(path);
  if (drawing == nullptr) return 1;
  hctFreeDrawing(drawing);
  const std::string damage = hctReadDamageText();
  if (damage.empty()) return 0;
  std::fprintf(stderr, "hctdump: %s: %s\n", path, damage.c_str());
  return 1;
}

// Checks the file's check values, then reads a file that passes; the exit status is the
// answer (-1, a kind of file the check does not cover, gives 255).
int checkFile(const char* path) {
  if (!startToolkit()) return 1;
  int16_t answer = hctCheckFile(path);
  if (answer == 0) answer = checkRead(path);
  else if (answer > 0) reportLastError(path);
  else if (answer < 0) std::fprintf(stderr, "hctdump: %s: not a kind of file the check covers\n", path);
  hctTerm();
  return answer & 0xFF;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return checkFile(argv[2]);
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* argument = argv[1];
  if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (std::strcmp(argument, "--default-header") == 0) {
    hctDumpHeader(hctBuiltInDefaultHeader(), std::cout);
    return finishOutput(0);
  }
  if (std::strcmp(argument, "--header-variables") == 0) {
    hctDumpHeaderVariables(std::cout);
    return finishOutput(0);
  }
  if (argument[0] == '-' && argument[1] != '\0') {
    std::fprintf(stderr, "hctdump: unknown option %s\n%s", argument, kUsage);
    return 2;
  }
  return dumpFile(argument);
}
