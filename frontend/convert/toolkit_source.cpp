#include "frontend/convert/toolkit_source.h"

#include <string>

#include "frontend/convert/toolkit_bridge.h"
#include "frontend/convert/toolkit_device.h"
#include "toolkit/session/drawing_kind.h"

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

// A DWG stamp of a version the toolkit reads, or the reason it does not.
bool CheckDwgVersion(const std::string& stamp, std::string& reason) {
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

}  // namespace

ToolkitDrawingSource::~ToolkitDrawingSource() {
  session_.Close();
  TermToolkit();
}

bool ToolkitDrawingSource::Open(const std::filesystem::path& path, std::string& reason) {
  Close();
  wantsResave_ = false;
  InputHead head;
  if (!ReadInputHead(path, head, reason) || !CheckKind(head, reason)) return false;
  return InitToolkit(reason) && session_.Open(path, reason);
}

std::vector<std::string> ToolkitDrawingSource::Layouts() const { return session_.LayoutNames(); }

bool ToolkitDrawingSource::DrawLayoutInto(std::size_t index, const HctRect& rect,
                                          HctDevice& device) {
  if (!session_.drawing() || index >= session_.layouts().size()) return false;
  session_.SetDeviceRect(rect);
  return session_.SelectLayout(static_cast<int32_t>(index)) && session_.Draw(device);
}

bool ToolkitDrawingSource::DrawLayout(std::size_t index, const PdfPageSetup& setup,
                                      PdfDrawContext& context) {
  const HctRect rect{setup.deviceRect[0], setup.deviceRect[1], setup.deviceRect[2],
                     setup.deviceRect[3]};
  context.lineweightToDevice = [session = &session_](int32_t code) {
    return session->LineweightToDevice(code);
  };
  PdfDevice device(context);
  return DrawLayoutInto(index, rect, device);
}

// Whether the toolkit can take the file by its head: a DWG of a version it reads, or a
// DXF file (ASCII or binary) of a size it reads. False with reason otherwise; the kit's
// re-save is wanted for a DWG or DXF the toolkit does not take and for an unknown kind,
// not for a DXF too large for any DXF copy the kit would write.
bool ToolkitDrawingSource::CheckKind(const InputHead& head, std::string& reason) {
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

std::unique_ptr<DrawingSource> MakeToolkitDrawingSource() {
  return std::make_unique<ToolkitDrawingSource>();
}
