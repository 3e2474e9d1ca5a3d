// Opening one drawing through the drawing kit (and loading every object of a class built so
// far) against the toolkit's hctOpenDrawing, in one run:
// each reader opens the file in a child process of its own, so that the time and the peak
// memory printed are that reader's alone; then the ratio kit / toolkit.
//   kit_open_bench [FILE [TOOLKIT_FILE]]   (default: the shared r2000-sample.dwg)
// The toolkit opens TOOLKIT_FILE when given: for a drawing newer than it reads, the R2000 copy
// kitresave made of FILE.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_drawings.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/session/toolkit_open.h"

namespace {

struct Measure {
  bool opened = false;
  double milliseconds = 0;
  long peakKilobytes = 0;
};

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The toolkit: start, open with the load driver, free. Milliseconds of the open, or -1.
double openWithToolkit(const std::string& path) {
  int16_t error = 0;
  if (!hctStartWithReaders(&error)) return -1;
  const auto start = Clock::now();
  HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
  const double ms = millisecondsSince(start);
  if (drawing == nullptr) {
    std::fprintf(stderr, "toolkit: %s\n", hctErrorText(hctGetLastError()).c_str());
    return -1;
  }
  hctFreeDrawing(drawing);
  hctTerm();
  return ms;
}

// Opens every object still in the file; an object of a class not built fails alone. The count
// of objects loaded.
int loadEveryBuiltObject(QvDbDatabase& database) {
  std::vector<QvDbStub*> stubs;
  for (QvStubBTreeIterator it(database.databaseImpl()->idTable()); !it.isDone(); it.advance())
    stubs.push_back(it.currentStub());
  int loaded = 0;
  for (QvDbStub* stub : stubs) {
    try {
      if (QvDbObjectId(stub).openObject(kQvDbForRead)) ++loaded;
    } catch (const QvError&) {
      // a class not built yet: the object stays in the file
    }
  }
  return loaded;
}

// The kit: start, open the drawing with objects on demand and load every object of a built
// class, release. Milliseconds of open and load, or -1.
double openWithKit(const std::string& path) {
  try {
    QvKitHostSession session;
    session.start();
    const auto start = Clock::now();
    QvRxObjectPtr opened =
        session.hostServices()->readDrawingFile(qvPathFromUtf8(path), false, true, kQvShareDenyNone, QvString());
    QvDbDatabasePtr database(opened.get());
    const int loaded = loadEveryBuiltObject(*database);
    const double ms = millisecondsSince(start);
    std::fprintf(stderr, "kit: %d objects of built classes loaded\n", loaded);
    database.release();
    opened.release();
    session.stop();
    return ms;
  } catch (const QvError& error) {
    std::fprintf(stderr, "kit: %s\n", qvPathToUtf8(error.description()).c_str());
    return -1;
  }
}

// Runs open in a child process: its time through a pipe, its peak memory from wait4.
Measure measureInChild(double (*open)(const std::string&), const std::string& path) {
  Measure measure;
  int channel[2];
  if (::pipe(channel) != 0) return measure;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const double ms = open(path);
    const bool sent = ::write(channel[1], &ms, sizeof ms) == static_cast<ssize_t>(sizeof ms);
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  double ms = -1;
  const bool received = child > 0 && ::read(channel[0], &ms, sizeof ms) == static_cast<ssize_t>(sizeof ms);
  ::close(channel[0]);
  int status = 0;
  rusage usage{};
  if (child > 0) ::wait4(child, &status, 0, &usage);
  measure.opened = received && ms >= 0;
  measure.milliseconds = ms;
  measure.peakKilobytes = usage.ru_maxrss;
  return measure;
}

void print(const char* reader, const Measure& measure) {
  if (measure.opened) {
    std::printf("%-8s %10.1f ms  peak %8ld KB\n", reader, measure.milliseconds, measure.peakKilobytes);
  } else {
    std::printf("%-8s does not open the drawing (peak %ld KB)\n", reader, measure.peakKilobytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> paths =
      BenchDrawings("kit_open_bench", {argv + 1, argv + std::min(argc, 2)}, {"dwg/r2000-sample.dwg"});
  if (paths.empty()) return kBenchNoDrawings;
  const std::string& path = paths.front();
  const std::string toolkitPath = argc > 2 ? argv[2] : path;
  std::printf("%s\n", path.c_str());
  if (toolkitPath != path) std::printf("toolkit: %s\n", toolkitPath.c_str());
  const Measure kit = measureInChild(openWithKit, path);
  const Measure toolkit = measureInChild(openWithToolkit, toolkitPath);
  print("kit", kit);
  print("toolkit", toolkit);
  if (!kit.opened || !toolkit.opened) return 1;
  std::printf("ratio kit/toolkit: time %.2f, peak memory %.2f\n", kit.milliseconds / toolkit.milliseconds,
              static_cast<double>(kit.peakKilobytes) / static_cast<double>(toolkit.peakKilobytes));
  return 0;
}
