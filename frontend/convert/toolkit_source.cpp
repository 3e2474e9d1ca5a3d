#include "frontend/convert/toolkit_source.h"

#include <string>
#include <utility>

#include "frontend/convert/releases_read.h"
#include "frontend/convert/toolkit_bridge.h"
#include "frontend/convert/toolkit_device.h"
#include "toolkit/session/drawing_kind.h"
#include "toolkit/session/toolkit_open.h"

namespace {

// Bytes of a DWG file's version stamp.
constexpr std::size_t kStampSize = kHctStampSize;

// Printable form of a stamp for a message (bytes outside ASCII letters and digits as '?').
std::string PrintableStamp(const std::string& stamp) {
  std::string text = stamp;
  for (char& c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) c = '?';
  return text;
}

// Why a DWG stamp that the toolkit refuses is refused, and what that means for a re-save.
struct DwgRefusal {
  std::string reason;
  std::string release;  // the release name of a known version, "" for an unknown one
  bool wantsResave = true;
};

DwgRefusal RefuseDwgVersion(const std::string& stamp) {
  const std::string shown = PrintableStamp(stamp);
  const std::span<const DwgRelease> releases = NewerDwgReleases();
  for (const DwgRelease& release : releases)
    if (shown == release.stamp)
      return {"it is a " + std::string(release.name) + " drawing (" + shown + ")",
              std::string(release.name), release.kitReads};
  if (shown.size() == kStampSize && shown.starts_with("AC1") && shown > releases.back().stamp)
    return {"it is a DWG drawing of version " + shown, "DWG " + shown, false};
  return {"the DWG version " + shown + " is not known", "", true};
}

}  // namespace

ToolkitDrawingSource::~ToolkitDrawingSource() {
  session_.Close();
  TermToolkit();
}

bool ToolkitDrawingSource::Open(const std::filesystem::path& path, std::string& reason) {
  Close();
  wantsResave_ = false;
  refusedRelease_.clear();
  InputHead head;
  if (!ReadInputHead(path, head, reason) || !CheckKind(head, reason)) return false;
  if (!InitToolkit(reason) || !session_.Open(path, reason)) return false;
  NoteReadDamage(head);
  return true;
}

// Entity lists a DWG read cut short at a record it could not read lose the rest of their
// entities: the drawing is damaged, which its warnings say first (and a drawing left with
// nothing to draw fails for it).
void ToolkitDrawingSource::NoteReadDamage(const InputHead& head) {
  const bool dwg = head.bytes.size() >= 2 && head.bytes[0] == 'A' && head.bytes[1] == 'C';
  readDamage_ = dwg ? hctReadDamageText() : std::string();
}

std::vector<std::string> ToolkitDrawingSource::Layouts() const { return session_.LayoutNames(); }

std::vector<std::string> ToolkitDrawingSource::TakeDrawingWarnings() {
  std::vector<std::string> warnings = std::exchange(drawingWarnings_, {});
  if (!readDamage_.empty()) warnings.insert(warnings.begin(), std::exchange(readDamage_, {}));
  return warnings;
}

bool ToolkitDrawingSource::DrawLayoutInto(std::size_t index, const HctDeviceRect& rect,
                                          HctHost& host) {
  if (!session_.drawing() || index >= session_.layoutCount()) return false;
  session_.SetDeviceRect(rect);
  return session_.SelectLayout(static_cast<int32_t>(index)) && session_.Draw(host);
}

bool ToolkitDrawingSource::DrawLayout(std::size_t index, const PdfPageSetup& setup,
                                      PdfDrawContext& context) {
  const HctDeviceRect rect{setup.deviceRect[0], setup.deviceRect[1], setup.deviceRect[2],
                     setup.deviceRect[3]};
  PdfDevice device(context);
  const bool drawn = DrawLayoutInto(index, rect, device);
  for (std::string& warning : device.TakeWarnings()) drawingWarnings_.push_back(std::move(warning));
  return drawn;
}

// Whether the toolkit can take the file by its head: a DWG of a version it reads, or a
// DXF file (ASCII or binary) of a size it reads. False with reason otherwise; the kit's
// re-save is wanted for a DWG or DXF the toolkit does not take and for an unknown kind,
// not for an empty file, not for a DXF too large for any DXF copy the kit would write nor for a DWG release the kit
// does not read either.
bool ToolkitDrawingSource::CheckKind(const InputHead& head, std::string& reason) {
  wantsResave_ = true;
  if (head.bytes.empty()) {
    wantsResave_ = false;  // no drawing of any kind: the kit has nothing to read either
    reason = "the file is empty";
    return false;
  }
  const HctDrawingKind kind = hctDrawingKindOf(head.bytes);
  if (!kind.dxf && head.bytes.size() >= kStampSize) {
    if (kind.dwgReadable) return true;
    const std::string stamp(head.bytes.begin(), head.bytes.begin() + kStampSize);
    DwgRefusal refusal = RefuseDwgVersion(stamp);
    reason = std::move(refusal.reason);
    refusedRelease_ = std::move(refusal.release);
    wantsResave_ = refusal.wantsResave;
    return false;
  }
  if (!kind.dxf || !kind.dxfSection) {
    reason = "the file is not a DWG or DXF drawing";
    return false;
  }
  if (head.size > kHctDxfLargest) {
    wantsResave_ = false;
    reason = "the DXF drawing is too large: " + std::to_string(head.size) +
             " bytes; this program reads DXF files of at most " +
             std::to_string(kHctDxfLargest) + " bytes (2 GiB less one byte)";
    return false;
  }
  return true;
}

std::unique_ptr<DrawingSource> MakeToolkitDrawingSource() {
  return std::make_unique<ToolkitDrawingSource>();
}
