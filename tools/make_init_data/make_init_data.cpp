// make_init_data: writes the toolkit's init data file (cvt.dat) or checks one.
//
//   make_init_data [--hershey FILE] OUTPUT   build the file from the Hershey simplex
//                                            strokes, our GDT glyphs and glibc iconv
//   make_init_data --verify FILE             check a file against the layout
//   make_init_data [--hershey FILE] --simplex-header OUTPUT
//                                            write the SIMPLEX font as a C++ header
//                                            (the drawing kit's built-in text font)
//
// Exit status: 0 success, 1 failure (one line on stderr naming the file and the
// reason), 2 usage error.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tools/make_init_data/font_header_source.h"
#include "tools/make_init_data/hershey_reader.h"
#include "tools/make_init_data/init_data_file.h"
#include "tools/make_init_data/init_data_verify.h"
#include "tools/make_init_data/simplex_font.h"

namespace {

using namespace mireval::init_data;

constexpr const char* kProgram = "make_init_data";
constexpr const char* kDefaultHershey = "/usr/share/hershey-fonts/rowmans.jhf";
// 64 MiB, or 67108864 bytes. It bounds the buffer that verifyFile allocates from the file's own
// size.
constexpr std::streamoff kLargestInitData = 64 * 1024 * 1024;  // real files are well below 1 MB

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void printUsage(std::ostream& out) {
  out << "Usage: " << kProgram << " [--hershey FILE] OUTPUT\n"
      << "       " << kProgram << " --verify FILE\n"
      << "       " << kProgram << " [--hershey FILE] --simplex-header OUTPUT\n"
      << "Writes the init data file OUTPUT (fonts SIMPLEX and GDT, code-page tables),\n"
      << "checks FILE against the init data layout, or writes the SIMPLEX font as a C++\n"
      << "header OUTPUT.\n"
      << "  --hershey FILE  Hershey Roman simplex strokes (default " << kDefaultHershey << ")\n";
}

int usageError(const std::string& why) {
  std::cerr << kProgram << ": " << why << "\n";
  printUsage(std::cerr);
  return kExitUsage;
}

// Loads the file into memory in one piece, because the character tables are reached by offset from
// its start. Each failure prints one line that begins with the path.
int verifyFile(const std::string& path) {
  std::error_code ec;
  // Checked before opening because on Linux a directory can be opened for reading and fail only
  // later. The error_code overloads keep a file system error from being thrown, as nothing here
  // catches it.
  if (!std::filesystem::is_regular_file(path, ec)) {
    std::cerr << path << ": " << (std::filesystem::exists(path, ec) ? "not a regular file" : "cannot open the file")
              << "\n";
    return kExitFailed;
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    std::cerr << path << ": cannot open the file\n";
    return kExitFailed;
  }
  // The stream was opened at its end, so the position is the file size; a failed tellg gives -1.
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kLargestInitData) {
    std::cerr << path << ": the file is too large to be an init data file\n";
    return kExitFailed;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // Back to the start, since opening at the end left nothing to read. An empty file passes the
  // read with zero bytes and is then turned down by verifyInitData for lacking a version mark.
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    std::cerr << path << ": cannot read the file\n";
    return kExitFailed;
  }
  if (const std::string problem = verifyInitData(bytes); !problem.empty()) {
    std::cerr << path << ": " << problem << "\n";
    return kExitFailed;
  }
  std::cout << path << ": the init data file is sound\n";
  return kExitOk;
}

// Builds, checks and only then writes. Exceptions from building or writing become one line on
// stderr and a failure status.
int generateFile(const std::string& hershey, const std::string& output) {
  try {
    std::vector<std::string> notes;
    const std::vector<std::uint8_t> bytes = serializeInitData(buildInitData(hershey, &notes));
    // Notes go to stderr and do not change the exit status.
    for (const std::string& note : notes) std::cerr << kProgram << ": note: " << note << "\n";
    // The same check that --verify runs. It comes before the write, so data that fail it never
    // reach the output path.
    if (const std::string problem = verifyInitData(bytes); !problem.empty()) {
      std::cerr << output << ": the generated data fail their own check: " << problem << "\n";
      return kExitFailed;
    }
    writeFileAtomically(output, bytes);
  } catch (const std::exception& e) {
    std::cerr << output << ": " << e.what() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

// Stops at the SIMPLEX font: no GDT glyphs or code-page tables are built, and verifyInitData is
// not run because the result is source text, not an init data file.
int generateSimplexHeader(const std::string& hershey, const std::string& output) {
  try {
    // All three calls sit inside the try, so an unreadable stroke file or a font too large for its
    // block ends in the one-line message below.
    const std::string text = simplexFontHeader(buildSimplexFont(readHersheyFile(hershey)));
    writeFileAtomically(output, std::vector<std::uint8_t>(text.begin(), text.end()));
  } catch (const std::exception& e) {
    std::cerr << output << ": " << e.what() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Views into argv stay valid for the whole run, so the arguments need no copies here.
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string hershey = kDefaultHershey;
  std::string verify;
  std::string output;
  bool simplexHeader = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // Help wins as soon as it is reached, even when a later argument would be a usage error.
    if (a == "--help" || a == "-h") {
      printUsage(std::cout);
      return kExitOk;
    }
    if (a == "--hershey" || a == "--verify") {
      // The next argument is taken as the file name whatever it looks like, even with a leading
      // dash. When an option is repeated, the last value stays.
      if (i + 1 >= args.size()) return usageError(std::string(a) + " needs a file name");
      (a == "--hershey" ? hershey : verify) = args[++i];
    } else if (a == "--simplex-header") {
      // Only recorded here, because whether it clashes with --verify is known once all arguments
      // have been read.
      simplexHeader = true;
    } else if (a.size() > 1 && a.front() == '-') {
      // A lone "-" does not count as an option and falls through to become the output name.
      return usageError("unknown option " + std::string(a));
    } else if (output.empty()) {
      output = a;
    } else {
      return usageError("more than one output file");
    }
  }
  // Verification takes precedence and reads one file, so combinations that would also write
  // something are refused before any file is touched.
  if (!verify.empty()) {
    if (!output.empty()) return usageError("--verify takes no output file");
    if (simplexHeader) return usageError("--verify and --simplex-header exclude each other");
    return verifyFile(verify);
  }
  if (output.empty()) return usageError("no output file");
  return simplexHeader ? generateSimplexHeader(hershey, output) : generateFile(hershey, output);
}
