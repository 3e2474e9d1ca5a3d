// Loading drawings with many table records: generates DXF drawings with N layers (one LINE
// on each), N linetypes (one LINE drawn with each) and N blocks (one INSERT of each) for a
// small and a large N, opens each three times and prints the median times and how the
// large load compares with ten times the small one (1.0 is linear growth). Times are
// processor time, so that a busy machine does not distort them. Exit status 1 when a
// drawing does not open or a large load takes more than three times linear.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/session/toolkit_open.h"

namespace {

constexpr int kSmall = 2000;
constexpr int kLarge = 20000;
constexpr double kAllowedRatio = 3.0;

enum class Kind { layers, linetypes, blocks };

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::layers: return "layers";
    case Kind::linetypes: return "linetypes";
    case Kind::blocks: return "blocks";
  }
  return "";
}

void group(std::ofstream& out, int code, const std::string& value) { out << code << '\n' << value << '\n'; }

// The name of record i of a table: prefix and number.
std::string numbered(const char* prefix, int i) {
  std::string name = prefix;
  name += std::to_string(i);
  return name;
}

void line(std::ofstream& out, const std::string& layer, const std::string& linetype, int i) {
  group(out, 0, "LINE");
  group(out, 8, layer);
  if (!linetype.empty()) group(out, 6, linetype);
  group(out, 10, std::to_string(i));
  group(out, 20, "0.0");
  group(out, 30, "0.0");
  group(out, 11, std::to_string(i));
  group(out, 21, "1.0");
  group(out, 31, "0.0");
}

// A table of count records, each written by record(i) after its "0" group.
template <typename Record>
void table(std::ofstream& out, const char* name, int count, Record record) {
  group(out, 0, "TABLE");
  group(out, 2, name);
  group(out, 70, std::to_string(count));
  for (int i = 0; i < count; ++i) {
    group(out, 0, name);
    record(i);
  }
  group(out, 0, "ENDTAB");
}

void linetypeTable(std::ofstream& out, int count) {
  table(out, "LTYPE", count, [&](int i) {
    group(out, 2, numbered("LT", i));
    group(out, 70, "0");
    group(out, 3, "");
    group(out, 72, "65");
    group(out, 73, "0");
    group(out, 40, "0.0");
  });
}

void layerTable(std::ofstream& out, int count) {
  table(out, "LAYER", count, [&](int i) {
    group(out, 2, numbered("L", i));
    group(out, 70, "0");
    group(out, 62, "7");
    group(out, 6, "CONTINUOUS");
  });
}

// An R12 text drawing of n records of the kind, each used by one entity.
void writeDrawing(const std::string& path, Kind kind, int n) {
  std::ofstream out(path);
  group(out, 0, "SECTION");
  group(out, 2, "HEADER");
  group(out, 9, "$ACADVER");
  group(out, 1, "AC1009");
  group(out, 0, "ENDSEC");
  group(out, 0, "SECTION");
  group(out, 2, "TABLES");
  linetypeTable(out, kind == Kind::linetypes ? n : 0);
  layerTable(out, kind == Kind::layers ? n : 0);
  group(out, 0, "ENDSEC");
  group(out, 0, "SECTION");
  group(out, 2, "BLOCKS");
  for (int i = 0; kind == Kind::blocks && i < n; ++i) {
    group(out, 0, "BLOCK");
    group(out, 8, "0");
    group(out, 2, numbered("B", i));
    group(out, 70, "0");
    group(out, 10, "0.0");
    group(out, 20, "0.0");
    group(out, 30, "0.0");
    group(out, 3, numbered("B", i));
    line(out, "0", "", i);
    group(out, 0, "ENDBLK");
    group(out, 8, "0");
  }
  group(out, 0, "ENDSEC");
  group(out, 0, "SECTION");
  group(out, 2, "ENTITIES");
  for (int i = 0; i < n; ++i) {
    const std::string number = std::to_string(i);
    if (kind == Kind::layers) line(out, numbered("L", i), "", i);
    if (kind == Kind::linetypes) line(out, "0", numbered("LT", i), i);
    if (kind == Kind::blocks) {
      group(out, 0, "INSERT");
      group(out, 8, "0");
      group(out, 2, numbered("B", i));
      group(out, 10, number);
      group(out, 20, "0.0");
      group(out, 30, "0.0");
    }
  }
  group(out, 0, "ENDSEC");
  group(out, 0, "EOF");
}

// Processor milliseconds the process has used (a busy machine does not stretch them).
double cpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Median processor milliseconds of three opens, negative when the drawing does not open.
double openMilliseconds(const std::string& path) {
  double times[3];
  for (double& time : times) {
    const double start = cpuMilliseconds();
    HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
    time = cpuMilliseconds() - start;
    if (drawing == nullptr) return -1;
    hctFreeDrawing(drawing);
  }
  std::sort(std::begin(times), std::end(times));
  return times[1];
}

}  // namespace

int main() {
  int16_t error = 0;
  if (!hctStartWithReaders(&error)) {
    std::fprintf(stderr, "table_load_bench: the toolkit does not start: %s\n", hctErrorText(error).c_str());
    return 1;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("table_load_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  int status = 0;
  for (Kind kind : {Kind::layers, Kind::linetypes, Kind::blocks}) {
    double ms[2] = {0, 0};
    const int counts[2] = {kSmall, kLarge};
    for (int i = 0; i < 2; ++i) {
      const std::string path = (folder / (std::string(kindName(kind)) + std::to_string(counts[i]) + ".dxf")).string();
      writeDrawing(path, kind, counts[i]);
      ms[i] = openMilliseconds(path);
      if (ms[i] < 0) {
        std::printf("%s: does not open: %s\n", path.c_str(), hctErrorText(hctGetLastError()).c_str());
        status = 1;
      }
    }
    const double ratio = ms[0] > 0 ? ms[1] / (ms[0] * kLarge / kSmall) : 0;
    std::printf("%-9s %6d: %8.1f ms   %6d: %8.1f ms   large / (small x %d) = %.2f\n", kindName(kind), kSmall, ms[0],
                kLarge, ms[1], kLarge / kSmall, ratio);
    if (ratio > kAllowedRatio) status = 1;
  }
  std::filesystem::remove_all(folder);
  hctTerm();
  return status;
}
