// kitsat: reads a drawing with the kit and tells, for every solid, region and body, the form
// and version of its ACIS data, its records by type name and whether the model read from it
// writes back the same records.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "kit/db/core/database/database.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"
#include "kit/tools/acis_report.h"
#include "kit/tools/out_of_memory.h"
#include "kit/tools/standard_output.h"

namespace {

constexpr const char* kUsage =
    "Usage: kitsat [--brep] FILE\n"
    "Reads the drawing FILE with the drawing kit and prints a line per solid, region and body:\n"
    "its type and handle, the form (SAT or SAB) and ACIS version of its data, the records counted\n"
    "by type name, and \"same\" when the model read from the data writes back the same records in\n"
    "its own form and version, or \"differs at record N\"; SAB data is also written as SAT\n"
    "text of its version and compared the same way. With --brep each model is also walked\n"
    "through the B-rep handles and traversers and the line ends with the elements met.\n"
    "Exit status 0 on success; 1 with one line naming the file and the reason.\n";

int report(const char* input, bool walk) {
  try {
    QvKitHostSession session;
    session.start();
    QvDbDatabasePtr database = session.readAndAudit(qvPathFromUtf8(input));
    qvReportAcisBodies(*database, std::cout, walk);
    database.release();
    session.stop();
  } catch (const QvError& error) {
    std::fprintf(stderr, "kitsat: %s: %s\n", input, qvPathToUtf8(error.description()).c_str());
    return 1;
  }
  return qvFinishStandardOutput("kitsat", 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool walk = argc == 3 && std::strcmp(argv[1], "--brep") == 0;
  const char* input = argv[argc - 1];
  if ((argc != 2 && !walk) || input[0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return qvRunWithMemoryGuard("kitsat", input, [&] { return report(input, walk); });
}
