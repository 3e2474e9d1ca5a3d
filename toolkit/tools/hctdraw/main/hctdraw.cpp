// hctdraw: draws model space or a named layout of a drawing with the toolkit's renderer and
// prints one line per device call; with --pdf it also writes the page as a one-page PDF.
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/tools/hctdraw/draw_session.h"
#include "toolkit/tools/hctdraw/pdf_device.h"
#include "toolkit/tools/hctdraw/text_device.h"
#include "toolkit/tools/open/toolkit_open.h"

namespace {

constexpr const char* kUsage =
    "Usage: hctdraw FILE [LAYOUT] [--pdf OUT.pdf]\n"
    "Draws model space (or the named paper layout) of a DWG or DXF drawing on the device\n"
    "rectangle 0,0 .. 10000,7071, zoomed to what it draws, and prints one line per device\n"
    "call: color, lineweight, moveTo, lineTo, polygon, polyPolygon, triangleStrip.\n"
    "A DWG file whose check values fail is still drawn, after a warning on standard error.\n"
    "  --pdf OUT.pdf  also write the page as an A4 landscape PDF\n";

// A4 landscape in points, and the device rectangle it shows.
constexpr float kPageWidth = 842.0f;
constexpr float kPageHeight = 595.0f;
// The rectangle's ratio, 10000 / 7071 = 1.414, nearly equals the page's, 842 / 595 = 1.415. One
// scale taken from the widths therefore serves both directions; changing one of the two sizes
// means changing the other.
constexpr HctRect kRect{0, 0, 10000, 7071};
// There are 72 points and 25.4 mm to an inch, which makes about 2.835 points per millimetre.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;

struct Arguments {
  std::string file;
  std::string layout;
  std::string pdf;
};

// 0 when the arguments are usable, 2 for a usage error, -1 for --help.
int parseArguments(int argc, char** argv, Arguments* out) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Returns at once, so help wins over anything wrong later on the line, but not over an error
    // in an earlier argument.
    if (argument == "--help" || argument == "-h") return -1;
    if (argument == "--pdf") {
      // The argument after --pdf is taken as the path whatever it looks like, even with a leading
      // dash. When the option is repeated the last path counts.
      if (i + 1 >= argc) return 2;
      out->pdf = argv[++i];
    } else if (argument.size() > 1 && argument[0] == '-') {
      // A lone "-" does not get here: it is one character long and counts as a positional
      // argument.
      std::fprintf(stderr, "hctdraw: unknown option %s\n", argument.c_str());
      return 2;
    } else if (positional == 0) {
      out->file = argument;
      ++positional;
    } else if (positional == 1) {
      out->layout = argument;
      ++positional;
    } else {
      return 2;
    }
  }
  return out->file.empty() ? 2 : 0;
}

// Returns 1, the exit status of a failed run, so that main can return the call directly; 2 is kept
// for usage errors.
int fail(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "hctdraw: %s: %s\n", file.c_str(), reason.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  const int parsed = parseArguments(argc, argv, &arguments);
  if (parsed != 0) {
    std::fputs(kUsage, parsed < 0 ? stdout : stderr);
    return parsed < 0 ? 0 : 2;
  }
  DrawRequest request;
  request.path = arguments.file;
  request.layout = arguments.layout;
  request.rect = kRect;
  // The page is 842 / 2.835 = 297 mm wide and shown by 10000 device units, so the scale is about
  // 33.67 units per millimetre; a 0.25 mm line comes to about 8.4 units.
  request.lineweightScale = kRect.x1 / (kPageWidth / kPointsPerMillimetre);

  TextDevice text(stdout);
  PdfPageDevice pdf;
  DeviceFanOut devices;
  devices.Add(&text);
  std::string reason;
  if (!arguments.pdf.empty()) {
    // Opened before the drawing, so a path that cannot be written ends the run before any device
    // call is printed.
    if (!pdf.Open(arguments.pdf, kPageWidth, kPageHeight, static_cast<float>(kRect.x1), &reason)) {
      return fail(arguments.pdf, reason);
    }
    devices.Add(&pdf);
  }
  hctWarnIfDamaged("hctdraw", arguments.file.c_str());
  const bool drawn = DrawDrawingFile(request, devices, nullptr, &reason);
  // Runs after success and failure alike. reason already holds the finished text, so the messages
  // below no longer need the toolkit.
  StopDrawingToolkit();
  // Leaves without Close: the page stays unfinished and the destructor of pdf releases the writer.
  if (!drawn) return fail(arguments.file, reason);
  if (!arguments.pdf.empty() && !pdf.Close(&reason)) return fail(arguments.pdf, reason);
  // Output is buffered, so a full disk may show only when it is flushed; ferror also catches a
  // write that failed earlier during the draw.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return fail(arguments.file, "cannot write the output");
  return 0;
}
