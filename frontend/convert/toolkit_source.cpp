// The drawing source of this build: the older toolkit through its bridge. A drawing's stamp
// is checked first, so that the reason a drawing cannot be converted is precise; the
// toolkit then checks, opens and draws it.
#include <array>
#include <cstring>
#include <string>

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/toolkit_bridge.h"
#include "frontend/convert/toolkit_device.h"
#include "frontend/platform/ascii_case.h"
#include "toolkit/core/runtime.h"
#include "toolkit/dwg/version_probe.h"
#include "toolkit/render/render_state.h"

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
  ~ToolkitDrawingSource() override { TermToolkit(); }

  bool Open(const std::filesystem::path& path, std::string& reason) override {
    Close();
    std::string stamp;
    if (!ReadStamp(path, stamp)) {
      reason = "the file cannot be opened";
      return false;
    }
    const bool dwg = stamp.size() == 6 && stamp.starts_with("AC");
    if (dwg && !CheckDwgVersion(stamp, reason)) return false;
    if (!dwg && !EndsWithNoCase(path.native(), ".dxf")) {
      reason = "the file is not a DWG or DXF drawing";
      return false;
    }
    return OpenDrawingForPdf(path, reason);
  }

  void Close() override { CloseDrawingForPdf(); }

  std::vector<std::string> Layouts() const override {
    if (!CurrentToolkitDrawing()) return {};
    return GetLayoutNames();
  }

  bool DrawLayout(std::size_t index, const PdfPageSetup& setup,
                  PdfDrawContext& context) override {
    if (!CurrentToolkitDrawing() || index >= static_cast<std::size_t>(GetLayoutCount()))
      return false;
    SetToolkitDeviceRect(setup.deviceRect);
    if (!SelectLayout(static_cast<int32_t>(index))) return false;
    context.lineweightToDevice = [](int32_t code) {
      return hctLineweightToDevice(CurrentToolkitDrawing(), code);
    };
    SetActiveDrawContext(&context);
    const bool drawn = DrawCurrentLayout();
    SetActiveDrawContext(nullptr);
    return drawn;
  }

 private:
  // A DWG stamp of a version the toolkit reads, or the reason it does not.
  static bool CheckDwgVersion(const std::string& stamp, std::string& reason) {
    int32_t error = 0;
    if (hctDwgVersionFromStamp(stamp.c_str(), &error) >= 0) return true;
    const std::string shown = PrintableStamp(stamp);
    if (error == 309 || (shown.starts_with("AC1") && shown > kNewestToolkitStamp))
      reason = "the DWG version " + shown + " is newer than R2000 (AC1015), the newest the "
               "toolkit reads, and needs the drawing kit";
    else
      reason = "the DWG version " + shown + " is not known";
    return false;
  }
};

}  // namespace

std::unique_ptr<DrawingSource> MakeToolkitDrawingSource() {
  return std::make_unique<ToolkitDrawingSource>();
}
