// kitresave: reads a drawing with the kit and writes it as a DWG or DXF (R2000 unless asked otherwise).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/replacing_file/replacing_file.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"
#include "kit/tools/out_of_memory.h"
#include "kit/tools/resave.h"
#include "kit/tools/tool_services.h"

namespace {

constexpr const char* kUsage =
    "Usage: kitresave [--binary] [--recompute-dimensions] [--recover] [--r12 | --dwg-version R2000|R2004|R2007|R2010]\n"
    "                 [--] IN OUT.dwg|OUT.dxf\n"
    "Reads the drawing IN with the drawing kit and writes it to OUT as an R2000 DWG, or as an\n"
    "R2000 DXF when OUT ends in .dxf (text; binary with --binary). --r12 writes R12\n"
    "instead (what R12 cannot hold is left out or turned into what it can); --dwg-version writes the\n"
    "DWG or DXF of that release instead (what it cannot hold is kept as round-trip data).\n"
    "--recompute-dimensions rebuilds the block of every dimension before the write (a test of\n"
    "the recompute).\n"
    "--recover reads IN as a damaged drawing, repairing what the reader can. After --, IN and\n"
    "OUT are names even when they begin with '-'.\n"
    "What the audit repaired and what the copy could not keep are told on standard error, a line\n"
    "each.\n"
    "Exit status 0 on success; 1 with one line naming the file and the reason, leaving no output\n"
    "(OUT naming IN itself, also through a link, is refused and IN left as it is).\n";

int resave(const char* input, const char* output, bool binary, bool recompute, bool recover, int version) {
  std::string problem;
  try {
    QvKitHostSession session;
    QvKitServicesPtr services = qvNewKitServicesOf<QvToolServices>();
    const auto& warnings = static_cast<QvToolServices*>(services.get())->warnings;
    session.start(services);
    std::vector<std::string> findings;
    problem = qvResaveDrawing(session, input, output, &findings, qvResaveFileType(output, binary), recompute,
                              recover, version);
    for (const std::string& finding : findings) std::fprintf(stderr, "kitresave: %s: %s\n", input, finding.c_str());
    for (const std::string& warning : warnings) std::fprintf(stderr, "kitresave: %s: %s\n", input, warning.c_str());
    session.stop();
  } catch (const QvError& error) {
    problem = "cannot start the drawing kit: " + qvPathToUtf8(error.description());
  }
  if (problem.empty()) return 0;
  std::fprintf(stderr, "kitresave: %s\n", problem.c_str());
  return 1;
}

// The version written for a release named on the command line, or 0 for a name not known.
int dwgVersionNamed(const char* name) {
  static constexpr struct {
    const char* name;
    int version;
  } kReleases[] = {{"R2000", kQvDwgVersionR2000},
                   {"R2004", kQvDwgVersionR2004},
                   {"R2007", kQvDwgVersionR2007},
                   {"R2010", kQvDwgVersionR2010}};
  for (const auto& release : kReleases)
    if (std::strcmp(name, release.name) == 0) return release.version;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  bool binary = false, recompute = false, recover = false, r12 = false;
  int version = 0;  // a release asked for with --dwg-version
  int next = 1;
  bool namesFollow = false;  // "--": what follows are the two names, whatever they begin with
  for (; next < argc && argv[next][0] == '-'; ++next) {
    if (std::strcmp(argv[next], "--") == 0) {
      namesFollow = true;
      ++next;
      break;
    }
    if (std::strcmp(argv[next], "--binary") == 0 && !binary) {
      binary = true;
    } else if (std::strcmp(argv[next], "--recompute-dimensions") == 0 && !recompute) {
      recompute = true;
    } else if (std::strcmp(argv[next], "--recover") == 0 && !recover) {
      recover = true;
    } else if (std::strcmp(argv[next], "--r12") == 0 && !r12 && version == 0) {
      r12 = true;
    } else if (std::strcmp(argv[next], "--dwg-version") == 0 && !r12 && version == 0 && next + 1 < argc &&
               (version = dwgVersionNamed(argv[next + 1])) != 0) {
      ++next;
    } else {
      break;
    }
  }
  char** files = argv + next;
  if (version == 0) version = r12 ? kQvDwgVersionR12 : kQvDwgVersionR2000;
  if (argc - next != 2 || (!namesFollow && (files[0][0] == '-' || files[1][0] == '-'))) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // A stop from outside leaves no temporary file beside the output; a write beyond the file
  // size limit (ulimit -f) fails like a full disk instead of ending the program, so the
  // temporary is removed and the reason told.
  replacingRemoveTemporariesOnSignals();
  std::signal(SIGXFSZ, SIG_IGN);
  return qvRunWithMemoryGuard("kitresave", files[0], [&] {
    return resave(files[0], files[1], binary, recompute, recover, version);
  });
}
