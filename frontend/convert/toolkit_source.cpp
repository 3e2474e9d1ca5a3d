// The drawing source of this build: it starts the toolkit from its init data file and checks
// each drawing with the toolkit's version probe and header check, so that the reason a
// drawing cannot be converted is precise. Drawing pages needs the renderer, which replaces
// the last step of Open when it is wired in.
#include <array>
#include <cstring>
#include <string>

#include "frontend/convert/drawing_source.h"
#include "frontend/platform/ascii_case.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/init_search.h"
#include "toolkit/core/runtime.h"
#include "toolkit/dwg/check_file.h"
#include "toolkit/dwg/version_probe.h"

namespace {

// The newest DWG stamp the toolkit reads.
constexpr std::string_view kNewestToolkitStamp = "AC1015";

// Reads the first six bytes of path; false when the file cannot be opened.
bool ReadStamp(const std::filesystem::path& path, std::string& stamp) {
  HctFile* file = hctSysFopen(path.c_str());
  if (!file) return false;
  std::array<char, 6> bytes{};
  const size_t got = hctSysFread(bytes.data(), 1, bytes.size(), file);
  hctSysFclose(file);
  stamp.assign(bytes.data(), got);
  return true;
}

// Printable form of a stamp for a message (bytes outside ASCII letters and digits as '?').
std::string PrintableStamp(const std::string& stamp) {
  std::string text = stamp;
  for (char& c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = '?';
  return text;
}

class ToolkitDrawingSource : public DrawingSource {
 public:
  ~ToolkitDrawingSource() override {
    if (started_) hctTerm();
  }

  bool Open(const std::filesystem::path& path, std::string& reason) override {
    Close();
    if (!Start(reason)) return false;
    std::string stamp;
    if (!ReadStamp(path, stamp)) {
      reason = "the file cannot be opened";
      return false;
    }
    if (stamp.size() == 6 && stamp.starts_with("AC")) return CheckDwg(path, stamp, reason);
    if (!EndsWithNoCase(path.native(), ".dxf")) {
      reason = "the file is not a DWG or DXF drawing";
      return false;
    }
    reason = "drawing DXF pages needs the renderer, which this build does not have yet";
    return false;
  }

  void Close() override {}

  std::vector<std::string> Layouts() const override { return {}; }

  bool DrawLayout(std::size_t, const PdfPageSetup&, PdfDrawContext&) override { return false; }

 private:
  // Starts the toolkit once per process; a failed start is tried again on the next open.
  bool Start(std::string& reason) {
    if (started_) return true;
    int16_t error = 0;
    if (hctInitFromSearch(&error, nullptr) == 1) {
      started_ = true;
      hctAllowAC1013();
      return true;
    }
    reason = "Lost cvt.dat: the toolkit's init data file was not found in $MIREVAL_DATA_DIR, "
             "beside the program or in <prefix>/share/mireval (" + hctErrorText(error) + ")";
    return false;
  }

  // A DWG file: a version the toolkit reads and an intact header, or the reason it fails.
  bool CheckDwg(const std::filesystem::path& path, const std::string& stamp,
                std::string& reason) {
    int32_t error = 0;
    if (hctDwgVersionFromStamp(stamp.c_str(), &error) < 0) {
      const std::string shown = PrintableStamp(stamp);
      if (error == 309 || (shown.starts_with("AC1") && shown > kNewestToolkitStamp))
        reason = "the DWG version " + shown + " is newer than R2000 (AC1015), the newest the "
                 "toolkit reads, and needs the drawing kit";
      else
        reason = "the DWG version " + shown + " is not known";
      return false;
    }
    if (hctCheckFile(path.c_str()) > 0) {
      const HctContext* context = hctContext();
      reason = "the drawing is damaged (" +
               hctErrorText(context ? context->lastError : kHctErrGeneral) + ")";
      return false;
    }
    reason = "drawing DWG pages needs the renderer, which this build does not have yet";
    return false;
  }

  bool started_ = false;
};

}  // namespace

std::unique_ptr<DrawingSource> MakeToolkitDrawingSource() {
  return std::make_unique<ToolkitDrawingSource>();
}
