// Helpers of the PDF tests: temporary folders, the independent PDF tools (qpdf, poppler) and
// reading back what the writer wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pdftest {

// The A4 page in PDF points.
inline constexpr double kPointsPerMillimetre = 2.834467120181406;
inline const float kA4Width = static_cast<float>(210 * kPointsPerMillimetre);
inline const float kA4Height = static_cast<float>(297 * kPointsPerMillimetre);

// A private temporary folder, removed with everything in it when the object goes.
class TempFolder {
 public:
  // A folder made from a mkdtemp pattern, by default in the test's scratch folder.
  explicit TempFolder(std::string pattern = "");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// True when a program of that name is on the PATH.
bool HaveTool(const std::string& name);

struct ToolResult {
  int exitCode = -1;  // -1 when the program could not be started
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs a program (argv[0] looked up on the PATH) without a shell.
ToolResult RunTool(const std::vector<std::string>& argv);

// Expects `qpdf --check` to report no errors or warnings; a missing qpdf is a failure.
void ExpectQpdfClean(const std::filesystem::path& pdf);

// `pdfinfo` fields, custom keys included, by name ("Pages", "Page size", "Title", ...); empty when pdfinfo is
// missing (a failure).
std::map<std::string, std::string> PdfInfo(const std::filesystem::path& pdf);

// The outline tree of a PDF as `qpdf --json` reports it, one line per entry in document order:
// "<depth> <open|closed> p<page> <title>\n". Empty, with a failure, when qpdf or python3 is missing.
std::string OutlineTree(const std::filesystem::path& pdf);

// A page rendered by pdftoppm as 8-bit RGB.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  // 0x00BBGGRR of the pixel at (x, y), y from the top of the page.
  uint32_t colourAt(int x, int y) const;
};

// Renders page `page` (1-based) at `dpi`; an empty raster when pdftoppm fails, and a failure
// when it is missing.
Raster RenderPage(const std::filesystem::path& pdf, int page, int dpi);

// Pixels of a page rendered at dpi (too fine to render whole): the area of width x height
// pixels whose top left pixel is (x, y); RenderPage's failures.
struct PixelArea {
  int x = 0, y = 0, width = 0, height = 0;
};
Raster RenderPageArea(const std::filesystem::path& pdf, int page, int dpi, const PixelArea& area);

// The content of every stream in the file, in file order: inflated where the stream's
// dictionary names the Flate filter, as written where it names none.
std::vector<std::string> InflatedStreams(const std::filesystem::path& pdf);

// Bytes of one zlib stream inflated; a failure when they are not one whole stream.
std::string Inflated(std::string_view deflated);

// A stream's data as its dictionary's filter gives it back: inflated for the Flate filter,
// as it is without a filter (a failure for another filter).
std::string StreamContent(std::string_view dictionary, std::string_view data);

// The content of a page as its /Contents names it: one stream, or an array of them.
struct PageContents {
  bool array = false;
  std::vector<std::string> streams;  // as StreamContent gives them, in the order named
  std::string joined() const;
};

// Every page's contents, pages in file order. Each stream must give its /Length directly and
// it must match the stream's data (a failure otherwise).
std::vector<PageContents> PagesContents(const std::filesystem::path& pdf);

// Writes a one-page PDF by hand, its streams uncompressed: the page of width x height points
// paints content; a form named /G1 holding formContent (box 0 0 1 1) is on the page when
// formContent is not empty. For comparing the writer's pages with operators written as they
// are given.
void WriteOnePagePdf(const std::filesystem::path& path, int width, int height,
                     std::string_view content, std::string_view formContent = {});

// The whole file as bytes.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace pdftest
