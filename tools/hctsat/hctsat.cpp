// hctsat: parses the SAT texts of a drawing's solids, regions and bodies (or one SAT file)
// and prints, per text, its entity, the parse result and the records in their text form.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/session/toolkit_open.h"
#include "toolkit/solids/draw/sat_draw.h"
#include "toolkit/solids/sat/drawing_sat_texts.h"
#include "toolkit/solids/sat/sat_parser.h"

namespace {

// Printed to standard output for --help and to standard error, with exit status 2, when the
// arguments do not fit.
constexpr const char* kUsage =
    "Usage: hctsat [--text|--draw] DRAWING|FILE.sat\n"
    "Parses the SAT text of every REGION, 3DSOLID and BODY of a drawing (or the one text of a\n"
    "file ending in .sat) and prints per text its entity, the parse result (1 unsupported\n"
    "version, 2 header unreadable, 3 no body, 4 parsed), the number of records and the records\n"
    "in their text form. The parser's diagnostics go to standard error.\n"
    "  --text  print each drawing text as it is instead of parsing it\n"
    "  --draw  draw each text as the renderer does and print what it sends: \"begin KIND\"\n"
    "          (1 segments, 3 a line strip), one \"x y z\" line per vertex, \"end\", and the\n"
    "          renderer's warnings as \"warning TEXT\"\n";

// main starts from parse and reads a parse left over with two arguments as an unrecognised option.
enum class Mode { parse, text, draw };

// Parses one text and prints its result line and records.
void printParse(const std::string& title, const std::string& text) {
  satParser parser(satTextReader(text));
  const int result = parser.parse();
  std::cout << title << " version " << parser.version() << " result " << result << " records "
            << parser.recordsStepped() << '\n';
  // The loop runs whatever the result is, so a text that fails to parse still shows the records
  // the parser holds.
  for (const acis_Entity* record : parser.records()) {
    std::cout << "  ";
    record->print(std::cout);
    std::cout << '\n';
  }
}

// Draws one text through hctDrawSatSolid and prints the calls it makes.
void printDraw(const std::string& title, const std::string& text) {
  // The callbacks are captureless lambdas, so the read state travels through their data pointer.
  // The text is held by reference and must outlive the draw call.
  struct Reading {
    const std::string& text;
    size_t position;
  } reading{text, 0};
  const auto read = [](char* buffer, int32_t capacity, void* data) -> int32_t {
    auto* r = static_cast<Reading*>(data);
    // copy returns what is left when that is less than the capacity, and 0 at the end: a 10-byte
    // text read with capacity 4 gives 4, 4, 2, then 0. The position therefore never passes the
    // size, where copy would throw.
    const size_t n = r->text.copy(buffer, static_cast<size_t>(capacity), r->position);
    r->position += n;
    return static_cast<int32_t>(n);
  };
  const auto begin = [](int32_t kind, void*) { std::cout << "  begin " << kind << '\n'; };
  const auto end = [](void*) { std::cout << "  end\n"; };
  const auto vertex = [](double x, double y, double z, void*) {
    char line[96];
    // 17 significant digits let a double be read back exactly. A number takes at most 24
    // characters, so the line needs 80 bytes at most with its spaces, line break and NUL.
    std::snprintf(line, sizeof line, "    %.17g %.17g %.17g\n", x, y, z);
    std::cout << line;
  };
  const auto warning = [](const char* line, void*) { std::cout << "  warning " << line << '\n'; };
  std::cout << title << '\n';
  const HctSatDrawRequest request{read, begin, end, vertex, &reading, 0, 4, 0, 0, warning};
  hctDrawSatSolid(&request);
}

// One text as the mode asks.
void printSolid(Mode mode, const std::string& title, const std::string& text) {
  if (mode == Mode::text) std::cout << title << '\n' << text << '\n';
  else if (mode == Mode::draw) printDraw(title, text);
  else printParse(title, text);
}

bool endsWithSat(const std::string& path) {
  // The name needs at least one character before the ending, and only all-lower or all-upper case
  // counts: "a.Sat" is opened as a drawing.
  return path.size() > 4 && (path.compare(path.size() - 4, 4, ".sat") == 0 ||
                             path.compare(path.size() - 4, 4, ".SAT") == 0);
}

int satFile(const std::string& path, Mode mode) {
  // Binary mode keeps the text's bytes and line ends unchanged for the reader.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "hctsat: %s: cannot be read\n", path.c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  printSolid(mode, "FILE " + path, text.str());
  // The status follows the output stream, not the parse: a text with result 2 still gives 0.
  return std::cout.good() ? 0 : 1;
}

// Once the toolkit has started, both the failed and the successful open run on to hctTerm; only a
// failed start returns early.
int drawingFile(const char* path, Mode mode) {
  int16_t error = 0;
  if (!hctStartWithReaders(&error)) {
    std::fprintf(stderr, "hctsat: cannot start the toolkit: %s (%d)\n", hctErrorText(error).c_str(), error);
    return 1;
  }
  HctDrawing* drawing = hctOpenDrawing(path, 1, 1);
  int status = 1;
  if (drawing == nullptr) {
    const int32_t code = hctGetLastError();
    std::fprintf(stderr, "hctsat: %s: %s (%d)\n", path, hctErrorText(code).c_str(), static_cast<int>(code));
  } else {
    for (const HctSatText& solid : hctCollectSatTexts(drawing)) {
      const std::string title = std::string(hctSolidTypeName(solid.type)) + " " + solid.handle + " in " + solid.block;
      printSolid(mode, title, solid.text);
    }
    status = std::cout.good() ? 0 : 1;
    // Freed after the last text is printed and before hctTerm ends the toolkit.
    hctFreeDrawing(drawing);
  }
  hctTerm();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Mode mode = Mode::parse;
  if (argc == 3 && std::strcmp(argv[1], "--text") == 0) mode = Mode::text;
  if (argc == 3 && std::strcmp(argv[1], "--draw") == 0) mode = Mode::draw;
  // With two arguments an unknown first one leaves the mode at parse, so it ends here as well as a
  // wrong count does.
  if (argc != 2 && mode == Mode::parse) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The file is the last argument with or without an option, which also lets "--text --help" print
  // the help.
  const std::string argument = argv[argc - 1];
  if (argument == "--help" || argument == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A lone "-" passes this test and is taken as a path, while "--text" without a file is reported
  // as unknown.
  if (argument.size() > 1 && argument[0] == '-') {
    std::fprintf(stderr, "hctsat: unknown option %s\n%s", argument.c_str(), kUsage);
    return 2;
  }
  return endsWithSat(argument) ? satFile(argument, mode) : drawingFile(argument.c_str(), mode);
}
