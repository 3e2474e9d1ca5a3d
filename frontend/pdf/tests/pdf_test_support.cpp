/*
 * Runs independent PDF tools as child processes, and reads a PDF's bytes directly, so that tests
 * can check a written document by two routes. The tool route looks a program up with HaveTool,
 * runs it through RunTool and turns its exit status, text or image into an expectation, a map or a
 * Raster. The byte route loads the file with ReadFile, locates streams by text search or through
 * the cross-reference table, and passes each through StreamContent. A tool that is not installed
 * is recorded as a test failure and an empty result is returned, so callers go on running and must
 * cope with empty values.
 */
#include "pdf_test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "common/bytes/byte_text.h"
#include "tests/support/test_scratch.h"

// RunTool hands this to the child, which so runs with the test's own environment.
extern char** environ;

namespace pdftest {

TempFolder::TempFolder(std::string pattern) {
  if (pattern.empty()) pattern = testScratchPath("mireval-pdf-XXXXXX");
  // mkdtemp overwrites the trailing XXXXXX in place, so pattern holds the real folder name only
  // after this call. When it throws, no object exists and no destructor runs.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The overload with an error code is used because a destructor must not throw; a folder that
  // cannot be removed is left behind.
  std::filesystem::remove_all(path_, ignored);
}

bool HaveTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // Empty PATH entries are skipped, not read as the current folder.
    if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The child's output goes to files in a scratch folder instead of pipes, so a program that prints
// a lot cannot block on a full pipe while waitpid waits for it. argv must hold at least the
// program's name.
ToolResult RunTool(const std::vector<std::string>& argv) {
  ToolResult result;
  TempFolder scratch;
  const std::string outPath = scratch.file("stdout").string();
  const std::string errPath = scratch.file("stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  // The pointers borrow the strings of argv, which outlive the call; the list must end with a null
  // pointer.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int status = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The result still has its exit code of -1 here, which tells a program that did not start from
  // one that failed.
  if (status != 0) return result;
  int waitStatus = 0;
  if (::waitpid(pid, &waitStatus, 0) != pid) return result;
  // A child ended by a signal has no exit status of its own and is reported as 128, whatever the
  // signal.
  result.exitCode = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128;
  // The files must be read before returning, as scratch removes them when it goes out of scope.
  result.output = ReadFile(outPath);
  result.errors = ReadFile(errPath);
  return result;
}

void ExpectQpdfClean(const std::filesystem::path& pdf) {
  if (!HaveTool("qpdf")) {
    ADD_FAILURE() << "qpdf is not installed (scripts/install-deps.sh installs it)";
    return;
  }
  const ToolResult check = RunTool({"qpdf", "--check", pdf.string()});
  // qpdf exits with 3 for warnings alone and 2 for errors, so expecting 0 refuses both.
  EXPECT_EQ(check.exitCode, 0) << "qpdf --check " << pdf << ":\n" << check.output;
}

std::map<std::string, std::string> PdfInfo(const std::filesystem::path& pdf) {
  std::map<std::string, std::string> fields;
  if (!HaveTool("pdfinfo")) {
    ADD_FAILURE() << "pdfinfo is not installed (poppler-utils, scripts/install-deps.sh)";
    return fields;
  }
  // Plain pdfinfo gives the pages and their size, -custom adds keys of our own.
  const ToolResult plain = RunTool({"pdfinfo", "-enc", "UTF-8", pdf.string()});
  // This output is read after the plain one, so for a key in both the value from here stays in the
  // map.
  const ToolResult custom = RunTool({"pdfinfo", "-custom", "-enc", "UTF-8", pdf.string()});
  std::stringstream lines(plain.output + custom.output);
  std::string line;
  while (std::getline(lines, line)) {
    // Only the first colon splits the line, so a value may hold colons: "Page size:   300 x 200
    // pts" gives the key "Page size" and the value "300 x 200 pts". Lines without a colon are
    // skipped.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const size_t value = line.find_first_not_of(' ', colon + 1);
    fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
  }
  return fields;
}

std::string OutlineTree(const std::filesystem::path& pdf) {
  if (!HaveTool("qpdf") || !HaveTool("python3")) {
    ADD_FAILURE() << "qpdf or python3 is not installed (scripts/install-deps.sh installs them)";
    return {};
  }
  const ToolResult json = RunTool({"qpdf", "--json", "--json-key=outlines", pdf.string()});
  EXPECT_EQ(json.exitCode, 0);
  TempFolder scratch;
  const std::string jsonPath = scratch.file("outlines.json").string();
  std::ofstream(jsonPath, std::ios::binary) << json.output;
  // The script prints an entry before its children, one depth further in, which gives document
  // order. It sets its output to UTF-8 itself so that titles do not depend on the locale.
  static const char* const kScript = R"(
import json, sys
def walk(items, depth):
    for item in items:
        state = 'open' if item['open'] else 'closed'
        print(depth, state, 'p%d' % item['destpageposfrom1'], item['title'])
        walk(item['kids'], depth + 1)
sys.stdout.reconfigure(encoding='utf-8')
walk(json.load(open(sys.argv[1], encoding='utf-8'))['outlines'], 0)
)";
  const ToolResult tree = RunTool({"python3", "-c", kScript, jsonPath});
  EXPECT_EQ(tree.exitCode, 0);
  return tree.output;
}

uint32_t Raster::colourAt(int x, int y) const {
  // Rows run from the top with three bytes a pixel and no padding: in a raster 100 wide, pixel (5,
  // 2) starts at (2 * 100 + 5) * 3 = 615. The pixel must lie inside the raster.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return rgb[i] | rgb[i + 1] << 8 | static_cast<uint32_t>(rgb[i + 2]) << 16;
}

namespace {

// pdftoppm's rendering of one page, with extra options, read back as a raster.
Raster RenderWith(const std::filesystem::path& pdf, int page, int dpi,
                  const std::vector<std::string>& options) {
  Raster raster;
  if (!HaveTool("pdftoppm")) {
    ADD_FAILURE() << "pdftoppm is not installed (poppler-utils, scripts/install-deps.sh)";
    return raster;
  }
  TempFolder scratch;
  const std::string prefix = scratch.file("page").string();
  const std::string number = std::to_string(page);
  // First and last page are the same, and -singlefile keeps the page number out of the output
  // name, so the image is exactly prefix + ".ppm". Antialiasing is off so that edges do not get
  // blended colours.
  std::vector<std::string> argv = {"pdftoppm", "-r", std::to_string(dpi), "-f", number, "-l",
                                   number, "-singlefile", "-aa", "no", "-aaVector", "no"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {pdf.string(), prefix});
  const ToolResult run = RunTool(argv);
  if (run.exitCode != 0) return raster;
  const std::string ppm = ReadFile(prefix + ".ppm");
  std::istringstream in(ppm);
  std::string magic;
  int maxValue = 0;
  in >> magic >> raster.width >> raster.height >> maxValue;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more would eat
  // pixel bytes that happen to look like whitespace. After "P6\n300 200\n255\n" the pixels start
  // at byte 15.
  in.get();
  if (magic != "P6" || maxValue != 255 || raster.width <= 0 || raster.height <= 0) return {};
  const size_t size = static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height) * 3;
  const auto offset = static_cast<size_t>(in.tellg());
  // A file cut short gives an empty raster, not a partly filled one.
  if (ppm.size() < offset + size) return {};
  raster.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(offset),
                    ppm.begin() + static_cast<std::ptrdiff_t>(offset + size));
  return raster;
}

}  // namespace

Raster RenderPage(const std::filesystem::path& pdf, int page, int dpi) {
  return RenderWith(pdf, page, dpi, {});
}

Raster RenderPageArea(const std::filesystem::path& pdf, int page, int dpi, const PixelArea& area) {
  return RenderWith(pdf, page, dpi,
                    {"-x", std::to_string(area.x), "-y", std::to_string(area.y), "-W",
                     std::to_string(area.width), "-H", std::to_string(area.height)});
}

std::string Inflated(std::string_view deflated) {
  z_stream z{};
  inflateInit(&z);
  z.next_in = AsBytes(const_cast<char*>(deflated.data()));
  z.avail_in = static_cast<uInt>(deflated.size());
  std::string out;
  char chunk[1 << 14];
  int status = Z_OK;
  // Z_OK means there is more to do. Input that ends early makes inflate return Z_BUF_ERROR, which
  // ends the loop and fails the check for Z_STREAM_END below.
  while (status == Z_OK) {
    z.next_out = AsBytes(chunk);
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
  }
  inflateEnd(&z);
  EXPECT_EQ(status, Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
  return out;
}

std::string StreamContent(std::string_view dictionary, std::string_view data) {
  if (dictionary.find("/Filter /FlateDecode") != std::string_view::npos) return Inflated(data);
  // Any other filter, or Flate spelled another way such as in an array, is a failure, and the data
  // is then returned undecoded.
  EXPECT_EQ(dictionary.find("/Filter"), std::string_view::npos) << dictionary;
  return std::string(data);
}

std::vector<std::string> InflatedStreams(const std::filesystem::path& pdf) {
  const std::string bytes = ReadFile(pdf);
  const std::string_view text(bytes);
  std::vector<std::string> streams;
  size_t pos = 0;
  while ((pos = bytes.find("stream\n", pos)) != std::string::npos) {
    // The search text also matches the tail of "endstream\n", which starts no data.
    if (pos >= 3 && bytes.compare(pos - 3, 3, "end") == 0) {
      pos += 7;
      continue;
    }
    const size_t begin = pos + 7;
    // The end is found by its text and not by /Length, unlike in ObjectStreamContent.
    const size_t end = bytes.find("\nendstream", begin);
    // The dictionary is taken from the last "<<" before the keyword, so it should have no
    // dictionary nested in it.
    const size_t dictionary = bytes.rfind("<<", pos);
    if (end == std::string::npos || dictionary == std::string::npos) break;
    SCOPED_TRACE("stream at " + std::to_string(begin) + " of " + pdf.string());
    streams.push_back(StreamContent(text.substr(dictionary, pos - dictionary), text.substr(begin, end - begin)));
    pos = end + 10;
  }
  return streams;
}

std::string PageContents::joined() const {
  std::string text;
  // Nothing is put between the streams, so a page cut into several compares equal to the same page
  // in one.
  for (const std::string& stream : streams) text += stream;
  return text;
}

namespace {

// The offsets of the file's objects by number, from its cross-reference table.
std::vector<size_t> ObjectOffsets(const std::string& bytes) {
  std::vector<size_t> offsets;
  const size_t startxref = bytes.rfind("startxref\n");
  if (startxref == std::string::npos) return offsets;
  size_t at = std::stoul(bytes.substr(startxref + 10));
  // Only a table whose first section starts at object 0 is read, which makes an object's number
  // its index in offsets. Otherwise the list is empty and each later lookup fails.
  if (bytes.compare(at, 7, "xref\n0 ") != 0) return offsets;
  at += 7;
  const size_t count = std::stoul(bytes.substr(at));
  at = bytes.find('\n', at) + 1;
  // Each entry takes 20 bytes, the first ten being the offset padded with zeros: "0000000015 00000
  // n \n" gives 15.
  for (size_t i = 0; i < count && at + 20 <= bytes.size(); ++i, at += 20) offsets.push_back(std::stoul(bytes.substr(at, 10)));
  return offsets;
}

// The content of stream object `number` (inflated when its dictionary names the filter),
// whose dictionary must hold a direct /Length.
std::string ObjectStreamContent(const std::string& bytes, const std::vector<size_t>& offsets, size_t number) {
  // The object must begin with its /Length as a direct number; this also proves that the table's
  // offset points at the object named.
  const std::string head = std::to_string(number) + " 0 obj\n<< /Length ";
  if (number >= offsets.size() || bytes.compare(offsets[number], head.size(), head) != 0) {
    ADD_FAILURE() << "no stream object " << number << " with a direct /Length";
    return {};
  }
  size_t pos = offsets[number] + head.size();
  size_t length = 0;
  while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9') length = length * 10 + size_t(bytes[pos++] - '0');
  const size_t begin = bytes.find(">>\nstream\n", pos);
  if (begin == std::string::npos) {
    ADD_FAILURE() << "object " << number << " has no stream";
    return {};
  }
  const size_t data = begin + 10;
  // An indirect length such as "5 0 R" would be read as 5 and is normally caught here too.
  EXPECT_EQ(bytes.compare(data + length, 10, "\nendstream"), 0)
      << "object " << number << ": /Length " << length << " does not end its data";
  const std::string_view text(bytes);
  return StreamContent(text.substr(offsets[number], begin - offsets[number]), text.substr(data, length));
}

}  // namespace

std::vector<PageContents> PagesContents(const std::filesystem::path& pdf) {
  const std::string bytes = ReadFile(pdf);
  const std::vector<size_t> offsets = ObjectOffsets(bytes);
  std::vector<PageContents> pages;
  for (size_t pos = 0; (pos = bytes.find("<< /Type /Page /Parent", pos)) != std::string::npos; ++pos) {
    const size_t key = bytes.find("/Contents ", pos);
    const size_t end = bytes.find(" >>\nendobj", pos);
    // A /Contents found beyond this object's end belongs to a later page.
    if (key == std::string::npos || end == std::string::npos || key > end) {
      ADD_FAILURE() << "a page without /Contents in " << pdf;
      break;
    }
    PageContents page;
    // Everything from the key to the end of the dictionary is taken as the list, so /Contents must
    // be the page's last key. "4 0 R" names one stream, "[4 0 R 6 0 R]" an array of two.
    std::string list = bytes.substr(key + 10, end - key - 10);
    if (!list.empty() && list.front() == '[' && list.back() == ']') {
      page.array = true;
      list = list.substr(1, list.size() - 2);
    }
    std::istringstream refs(list);
    std::string number, generation, r;
    while (refs >> number >> generation >> r) {
      EXPECT_EQ(r, "R") << list;
      EXPECT_EQ(generation, "0") << list;
      page.streams.push_back(ObjectStreamContent(bytes, offsets, std::stoul(number)));
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteOnePagePdf(const std::filesystem::path& path, int width, int height,
                     std::string_view content, std::string_view formContent) {
  const auto stream = [](std::string_view dictionary, std::string_view data) {
    return "<< " + std::string(dictionary) + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
           std::string(data) + "\nendstream";
  };
  // Object numbers are positions in this list plus one, and the references between objects are
  // written out by hand, so the order must stay: catalog 1, page tree 2, page 3, content 4, form
  // 5.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
          std::to_string(height) + "] /Contents 4 0 R /Resources << /ProcSet [/PDF]" +
          (formContent.empty() ? "" : " /XObject << /G1 5 0 R >>") + " >> >>",
      stream("", content)};
  if (!formContent.empty()) objects.push_back(stream("/Subtype /Form /BBox [0 0 1 1]", formContent));
  std::string file = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended; the first is 9, the length of the header
    // line, written in the table as "0000000009".
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = file.size();
  // The count is one more than the objects because entry 0 heads the list of free entries.
  file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    const std::string digits = std::to_string(offset);
    file += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  std::ofstream(path, std::ios::binary) << file;
}

}  // namespace pdftest
