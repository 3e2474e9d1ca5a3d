// kitdraw: draws model space of a drawing read by the kit through the kit's vectorizer, fitted
// to the drawn content on the device rectangle 0,0 .. 10000,7071, or a paper layout through its
// layout helper, and prints hctdraw's lines; or renders model space through the graphics
// system's bitmap device into a BMP picture, in wireframe or shaded.
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/paths/same_file.h"
#include "common/replacing_file/replacing_file.h"
#include "kit/db/core/database/database.h"
#include "kit/host/kit_entry_points.h"
#include "kit/host/replacing_output.h"
#include "kit/rx/error.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"
#include "kit/tools/draw_trace.h"
#include "kit/tools/model_space_picture.h"
#include "kit/tools/out_of_memory.h"
#include "kit/tools/tool_services.h"
#include "kit/tools/standard_output.h"

namespace {

constexpr const char* kUsage =
    "Usage: kitdraw FILE [LAYOUT] [--kinds K1,K2,...]\n"
    "Draws model space of a DWG or DXF drawing as the kit reads and draws it, fitted to what\n"
    "is drawn on the device rectangle 0,0 .. 10000,7071, and prints one line per device call\n"
    "as hctdraw does: color, lineweight, moveTo, lineTo, polygon. LAYOUT names a paper layout\n"
    "as hctdraw takes it (its name, \"LAYOUT i\" or \"LAYOUTi\"), drawn through its views.\n"
    "  --kinds LIST   draw only the entities of these DXF record names (comma-separated,\n"
    "                 e.g. LINE,ARC)\n"
    "  --bitmap OUT   render model space through the bitmap device into the BMP file OUT\n"
    "                 (1000 x 707 pixels, white background) instead of printing calls;\n"
    "                 OUT is replaced only once the picture is whole, and OUT naming\n"
    "                 FILE itself (also through a link) is refused\n"
    "  --bits N       the picture's depth: 24 (the default) or 8 (through the palette)\n"
    "  --shaded       with --bitmap: draw shaded (render mode 3) instead of in wireframe;\n"
    "                 each view paints its viewport's background behind the drawing\n"
    "  --gs           print the calls as drawn through a graphics-system view\n";

struct Arguments {
  std::string file;
  std::string layout;
  std::set<std::string> kinds;
  std::string bitmap;
  int bits = 24;
  bool gs = false;
  bool shaded = false;
};

// The render mode of --shaded.
constexpr std::int32_t kShadedRenderMode = 3;

std::set<std::string> parseKinds(const std::string& list) {
  std::set<std::string> kinds;
  std::istringstream parts(list);
  for (std::string kind; std::getline(parts, kind, ',');) {
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    if (!kind.empty()) kinds.insert(kind);
  }
  return kinds;
}

// 0 when the arguments are usable, 2 for a usage error, -1 for --help.
int parseArguments(int argc, char** argv, Arguments& out) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") return -1;
    if (argument == "--kinds") {
      if (i + 1 >= argc) return 2;
      out.kinds = parseKinds(argv[++i]);
      if (out.kinds.empty()) return 2;
    } else if (argument == "--gs") {
      out.gs = true;
    } else if (argument == "--bitmap") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return 2;
      out.bitmap = argv[++i];
    } else if (argument == "--shaded") {
      out.shaded = true;
    } else if (argument == "--bits") {
      if (i + 1 >= argc) return 2;
      const std::string bits = argv[++i];
      if (bits != "24" && bits != "8") return 2;
      out.bits = std::stoi(bits);
    } else if (argument.empty() || argument[0] == '-') {
      return 2;
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.empty() || positional.size() > 2) return 2;
  if ((out.bits != 24 || out.shaded) && out.bitmap.empty()) return 2;
  out.file = positional[0];
  if (positional.size() == 2) out.layout = positional[1];
  return 0;
}

// The picture written to path whole or not at all: under a hidden temporary beside it that
// takes its place once complete and on disk. A failed write names path and the reason.
void writeBitmap(const QvGiRasterImage& image, const std::string& path) {
  std::ostringstream bytes;
  if (!qvWriteBmp(image, bytes)) qvRaise(eQvFileWriteError);
  const std::string data = bytes.str();
  QvReplacingOutput out(qvPathFromUtf8(path));
  for (std::size_t at = 0; at < data.size(); at += QvWrFileBuf::kBufferSize) {
    const std::size_t count = std::min<std::size_t>(QvWrFileBuf::kBufferSize, data.size() - at);
    out.stream().putBytes(data.data() + at, std::uint32_t(count));
  }
  out.commit();
}

// The picture written to out; a warning on standard error for what it left out.
void render(QvDbDatabase& database, const Arguments& arguments) {
  QvModelSpacePicture picture;
  picture.bitsPerPixel = arguments.bits;
  if (arguments.shaded) picture.renderMode = kShadedRenderMode;
  writeBitmap(*qvDrawModelSpacePicture(database, picture, arguments.kinds), arguments.bitmap);
  if (picture.failedEntities > 0)
    std::fprintf(stderr, "kitdraw: %s: %d entities could not be drawn\n", arguments.file.c_str(),
                 picture.failedEntities);
  if (picture.colorsOutsidePalette > 0)
    std::fprintf(stderr, "kitdraw: %s: colours outside the palette drawn in the foreground colour\n",
                 arguments.file.c_str());
}

// A paper layout through its layout helper on the bitmap device.
void renderLayout(QvDbDatabase& database, QvDbObjectId layout, const Arguments& arguments) {
  QvModelSpacePicture picture;
  picture.bitsPerPixel = arguments.bits;
  if (arguments.shaded) picture.renderMode = kShadedRenderMode;
  writeBitmap(*qvDrawLayoutPicture(database, layout, picture), arguments.bitmap);
  if (picture.failedEntities > 0)
    std::fprintf(stderr, "kitdraw: %s: %d entities could not be drawn\n", arguments.file.c_str(),
                 picture.failedEntities);
}

int draw(const Arguments& arguments) {
  const std::string& path = arguments.file;
  if (!arguments.bitmap.empty() && pathsNameSameFile(path, arguments.bitmap)) {
    std::fprintf(stderr, "kitdraw: %s\n", pathOutputIsInputText(arguments.bitmap).c_str());
    return 1;
  }
  try {
    QvKitHostSession session;
    QvKitServicesPtr services = qvNewKitServicesOf<QvToolServices>();
    const auto& warnings = static_cast<QvToolServices*>(services.get())->warnings;
    session.start(services);
    // Read whole, as the other tools read it: a record whose check value fails refuses the
    // drawing with the reason instead of being drawn from damaged bytes.
    QvRxObjectPtr made = session.hostServices()->readDrawingFile(
        qvPathFromUtf8(path), false, false, kQvShareDenyNone, QvString());
    auto database = QvSmartPtr<QvDbDatabase>::cast(made.get());
    made.release();
    if (database.isNull()) qvRaise(eQvNotThatKindOfClass);
    QvDbObjectId layout;
    std::string refusal;
    if (!arguments.layout.empty()) {
      layout = qvFindDrawnLayout(*database, arguments.layout);
      if (layout.isNull()) {
        std::vector<std::string> names;
        qvDrawnLayouts(*database, &names);
        std::string known;
        for (const std::string& name : names) known += " \"" + name + "\"";
        refusal = "the drawing has no layout named \"" + arguments.layout + "\"; it has" + known;
      } else if (layout == qvDrawnLayouts(*database).front()) {
        layout = QvDbObjectId();
      }
    }
    if (!layout.isNull() && arguments.gs) refusal = "a paper layout is drawn through its own views, not --gs";
    if (!refusal.empty())
      std::fprintf(stderr, "kitdraw: %s: %s\n", path.c_str(), refusal.c_str());
    else if (!layout.isNull() && !arguments.bitmap.empty())
      renderLayout(*database, layout, arguments);
    else if (!layout.isNull())
      qvDrawLayoutTrace(*database, layout, std::cout, arguments.kinds);
    else if (!arguments.bitmap.empty())
      render(*database, arguments);
    else if (arguments.gs)
      qvDrawModelSpaceTraceGs(*database, std::cout, arguments.kinds);
    else
      qvDrawModelSpaceTrace(*database, std::cout, arguments.kinds);
    database.release();
    // Each line once: the drawing is measured, then drawn, and warns of what it leaves out each time.
    for (std::size_t i = 0; i < warnings.size(); ++i)
      if (std::find(warnings.begin(), warnings.begin() + std::ptrdiff_t(i), warnings[i]) == warnings.begin() + std::ptrdiff_t(i))
        std::fprintf(stderr, "kitdraw: %s: %s\n", path.c_str(), warnings[i].c_str());
    session.stop();
    if (!refusal.empty()) return 1;
  } catch (const QvError& error) {
    std::fprintf(stderr, "kitdraw: %s: %s\n", path.c_str(),
                 qvPathToUtf8(error.description()).c_str());
    return 1;
  }
  return qvFinishStandardOutput("kitdraw", 0);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  const int parsed = parseArguments(argc, argv, arguments);
  if (parsed != 0) {
    std::fputs(kUsage, parsed < 0 ? stdout : stderr);
    return parsed < 0 ? 0 : 2;
  }
  // A stop from outside leaves no temporary beside the bitmap; a write beyond the file size
  // limit (ulimit -f) fails like a full disk instead of ending the program.
  replacingRemoveTemporariesOnSignals();
  std::signal(SIGXFSZ, SIG_IGN);
  return qvRunWithMemoryGuard("kitdraw", arguments.file, [&] { return draw(arguments); });
}
