// kitresave: reads a drawing with the kit and writes it as an R2000 DWG.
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
    "Usage: kitresave [--binary] [--recompute-dimensions] [--recover] [--r12] [--] IN OUT.dwg|OUT.dxf\n"
    "Reads the drawing IN with the drawing kit and writes it to OUT as an R2000 DWG, or as an\n"
    "R2000 DXF when OUT ends in .dxf (text; binary with --binary). --r12 writes R12\n"
    "instead (what R12 cannot hold is left out or turned into what it can). --recompute-dimensions\n"
    "rebuilds the block of every dimension before the write (a test of the recompute).\n"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  bool binary = false, recompute = false, recover = false, r12 = false;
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
    } else if (std::strcmp(argv[next], "--r12") == 0 && !r12) {
      r12 = true;
    } else {
      break;
    }
  }
  char** files = argv + next;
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
    return resave(files[0], files[1], binary, recompute, recover, r12 ? kQvDwgVersionR12 : kQvDwgVersionR2000);
  });
}
