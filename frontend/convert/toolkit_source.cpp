// The drawing source of this build: the older toolkit through its bridge. A drawing's file
// and its first bytes are looked at first, so that the reason a drawing cannot be converted
// is precise and a file that is not a regular file is never waited on; the toolkit then
// checks, opens and draws it.
#include <string>

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/input_head.h"
#include "frontend/convert/toolkit_bridge.h"
#include "frontend/convert/toolkit_device.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/dwg/version_probe.h"
#include "toolkit/dxf/group_reader.h"
#include "toolkit/render/render_state.h"

namespace {

// The newest DWG stamp the toolkit reads.
constexpr std::string_view kNewestToolkitStamp = "AC1015";
// Bytes of a DWG file's version stamp.
constexpr std::size_t kStampSize = 6;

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

  // The file is read once here to know what it is by its content, whatever its name says;
  // the toolkit then opens it again by name.
  bool Open(const std::filesystem::path& path, std::string& reason) override {
    Close();
    wantsResave_ = false;
    InputHead head;
    if (!ReadInputHead(path, head, reason) || !CheckKind(head, reason)) return false;
    return OpenDrawingForPdf(path, reason);
  }

  bool RefusalWantsResave() const override { return wantsResave_; }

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
  // Whether the toolkit can take the file by its head: a DWG of a version it reads, or a
  // DXF file (ASCII or binary) of a size it reads. False with reason otherwise; the kit's
  // re-save is wanted for a DWG or DXF the toolkit does not take and for an unknown kind,
  // not for a DXF too large for any DXF copy the kit would write.
  bool CheckKind(const InputHead& head, std::string& reason) {
    wantsResave_ = true;
    if (head.bytes.empty()) {
      reason = "the file is empty";
      return false;
    }
    const HctSniffResult sniff = hctSniffDrawing(head.bytes.data(), head.bytes.size());
    if (!sniff.isDxf && head.bytes.size() >= kStampSize)
      return CheckDwgVersion(std::string(head.bytes.begin(), head.bytes.begin() + kStampSize), reason);
    if (!sniff.isDxf || !sniff.sectionFound) {
      reason = "the file is not a DWG or DXF drawing";
      return false;
    }
    if (head.size > kHctDxfMaxFileSize) {
      wantsResave_ = false;
      reason = "the DXF drawing is too large: " + std::to_string(head.size) +
               " bytes; the toolkit reads DXF files of at most " +
               std::to_string(kHctDxfMaxFileSize) + " bytes (2 GiB less one byte)";
      return false;
    }
    return true;
  }

  // A DWG stamp of a version the toolkit reads, or the reason it does not.
  static bool CheckDwgVersion(const std::string& stamp, std::string& reason) {
    int32_t error = 0;
    if (hctDwgVersionFromStamp(stamp.c_str(), &error) >= 0) return true;
    const std::string shown = PrintableStamp(stamp);
    if (error == kHctErrOutOfRange || (shown.starts_with("AC1") && shown > kNewestToolkitStamp))
      reason = "the DWG version " + shown + " is newer than R2000 (AC1015), the newest the "
               "toolkit reads, and needs the drawing kit";
    else
      reason = "the DWG version " + shown + " is not known";
    return false;
  }

  bool wantsResave_ = true;  // what the last refusal of Open says about a re-save
};

}  // namespace

std::unique_ptr<DrawingSource> MakeToolkitDrawingSource() {
  return std::make_unique<ToolkitDrawingSource>();
}
