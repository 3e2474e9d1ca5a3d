// hctdraw: draws model space or a named layout of a drawing as the converter draws it and
// prints one line per device call; with --pdf it also writes the page as a one-page PDF.
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/convert/toolkit_bridge.h"
#include "frontend/convert/toolkit_device.h"
#include "toolkit/render/trace_device.h"
#include "toolkit/session/device_host.h"
#include "tools/hctdraw/draw_file.h"
#include "tools/hctdraw/kind_filter.h"
#include "tools/hctdraw/pdf_device.h"

// In the sanitizer build the leak checker lists the suppressed font-configuration caches at
// exit; the tool's standard error carries only its own lines.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {

constexpr const char* kUsage =
    "Usage: hctdraw FILE [LAYOUT] [--pdf OUT.pdf] [--kinds K1,K2,...]\n"
    "Draws model space (or the named layout of the converter's layout list: its name,\n"
    "\"LAYOUT i\" or \"LAYOUTi\") of a DWG or DXF drawing as the converter draws it, on the\n"
    "device rectangle 0,0 .. 10000,7071, and prints one line per device call: color,\n"
    "lineweight (the line width in whole device units), moveTo, lineTo, polygon, polyPolygon,\n"
    "triangleStrip.\n"
    "A DWG file whose check values fail is still drawn, after a warning on standard error.\n"
    "  --pdf OUT.pdf  also write the page as an A4 landscape PDF\n"
    "  --kinds LIST   draw only the model-space entities of these DXF record names\n"
    "                 (comma-separated, e.g. LINE,ARC; vertices follow their polyline)\n";

// A4 landscape in points, and the device rectangle it shows.
constexpr float kPageWidth = 842.0f;
constexpr float kPageHeight = 595.0f;
constexpr HctDeviceRect kRect{0, 0, 10000, 7071};

struct Arguments {
  std::string file;
  std::string layout;
  std::string pdf;
  std::string kinds;  // empty: every kind
};

// 0 when the arguments are usable, 2 for a usage error, -1 for --help.
int parseArguments(int argc, char** argv, Arguments* out) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") return -1;
    if (argument == "--pdf") {
      if (i + 1 >= argc) return 2;
      out->pdf = argv[++i];
    } else if (argument == "--kinds") {
      if (i + 1 >= argc || ParseKinds(argv[i + 1]).empty()) return 2;
      out->kinds = argv[++i];
    } else if (argument.size() > 1 && argument[0] == '-') {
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
  bool narrowed = true;
  if (!arguments.kinds.empty()) {
    request.afterOpen = [&](HctDrawing* drawing) {
      narrowed = KeepOnlyKinds(drawing, ParseKinds(arguments.kinds), FileKinds(arguments.file));
    };
  }

  HctSession session;
  HctTracePrinter text(stdout);
  PdfPageDevice pdf;
  HctDeviceFanOut devices;
  devices.Add(&text);
  std::string reason;
  if (!arguments.pdf.empty()) {
    if (!pdf.Open(arguments.pdf, kPageWidth, kPageHeight, static_cast<float>(kRect.x1),
                  &reason)) {
      return fail(arguments.pdf, reason);
    }
    devices.Add(&pdf);
  }
  ConverterHost services;
  HctDeviceHost host(devices, &services);
  DrawOutcome outcome;
  const bool drawn = DrawDrawingFile(session, request, host, &outcome, &reason);
  if (!outcome.damage.empty())
    std::fprintf(stderr, "hctdraw: %s: warning: %s\n", arguments.file.c_str(), outcome.damage.c_str());
  session.Close();
  TermToolkit();
  if (!drawn) return fail(arguments.file, reason);
  if (!narrowed) return fail(arguments.file, "the entities of other kinds cannot be left out");
  if (!arguments.pdf.empty() && !pdf.Close(&reason)) return fail(arguments.pdf, reason);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return fail(arguments.file, "cannot write the output");
  return 0;
}
