// kitdraw: draws model space of a drawing read by the kit through the kit's vectorizer, fitted
// to the drawn content on the device rectangle 0,0 .. 10000,7071, and prints hctdraw's lines.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/rx/raise.h"
#include "kit/tools/draw_trace.h"

namespace {

constexpr const char* kUsage =
    "Usage: kitdraw FILE [LAYOUT]\n"
    "Draws model space of a DWG or DXF drawing as the kit reads and draws it, fitted to what\n"
    "is drawn on the device rectangle 0,0 .. 10000,7071, and prints one line per device call\n"
    "as hctdraw does: color, lineweight, moveTo, lineTo, polygon. Only model space is drawn.\n";

int draw(const std::string& path) {
  try {
    QvKitHostSession session;
    session.start();
    QvRxObjectPtr made = session.hostServices()->readDrawingFile(
        qvPathFromUtf8(path), false, true, kQvShareDenyNone, QvString());
    auto database = QvSmartPtr<QvDbDatabase>::cast(made.get());
    made.release();
    if (database.isNull()) qvRaise(eQvNotThatKindOfClass);
    qvDrawModelSpaceTrace(*database, std::cout);
    database.release();
    session.stop();
  } catch (const QvError& error) {
    std::fprintf(stderr, "kitdraw: %s: %s\n", path.c_str(),
                 qvPathToUtf8(error.description()).c_str());
    return 1;
  }
  return std::cout.flush().good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 2 || argc > 3 || argv[1][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (argc == 3 && std::strcmp(argv[2], "Model") != 0) {
    std::fprintf(stderr, "kitdraw: %s: only model space is drawn yet\n", argv[1]);
    return 1;
  }
  return draw(argv[1]);
}
