#include "frontend/convert/toolkit_source.h"

#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "frontend/convert/releases_read.h"
#include "frontend/convert/toolkit_bridge.h"
#include "frontend/convert/toolkit_device.h"
#include "frontend/fonts/file_search.h"
#include "toolkit/session/drawing_kind.h"
#include "toolkit/session/toolkit_open.h"

namespace {

// Bytes of a DWG file's version stamp.
constexpr std::size_t kStampSize = kHctStampSize;

// Printable form of a stamp for a message (bytes outside ASCII letters, digits and '.' as
// '?'), up to its first NUL.
std::string PrintableStamp(const std::string& stamp) {
  std::string text = stamp.substr(0, stamp.find('\0'));
  for (char& c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.')) c = '?';
  return text;
}

// The known release whose stamp the head's stamp bytes hold: all six bytes, or a shorter
// stamp ("AC1.2") followed by a byte that cannot go on a stamp.
const DwgRelease* ReleaseOfStamp(const std::string& stamp) {
  for (const DwgRelease& release : DwgReleases()) {
    if (!stamp.starts_with(release.stamp)) continue;
    if (release.stamp.size() == stamp.size()) return &release;
    const char next = stamp[release.stamp.size()];
    if (!std::isalnum(static_cast<unsigned char>(next)) && next != '.') return &release;
  }
  return nullptr;
}

// The number of an "AC1nnn" stamp, or -1 for any other form.
int StampNumber(std::string_view stamp) {
  if (stamp.size() != kStampSize || !stamp.starts_with("AC")) return -1;
  int number = 0;
  for (const char c : stamp.substr(2)) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

// Why a DWG stamp that the toolkit refuses is refused, and what that means for a re-save.
struct DwgRefusal {
  std::string reason;
  std::string release;  // the release name of a known version, "" for an unknown one
  bool wantsResave = true;
};

// Releases are compared by the order they came out in, never by their stamps' text.
DwgRefusal RefuseDwgVersion(const std::string& stamp) {
  if (const DwgRelease* release = ReleaseOfStamp(stamp)) {
    const std::string reason =
        "it is a " + std::string(release->name) + " drawing (" + std::string(release->stamp) + ")";
    // Of the releases the toolkit refuses, only those the kit reads are re-saved.
    const bool resave = StandingOf(*release) == ReleaseStanding::Read && release->kitReads;
    return {reason, std::string(release->name), resave};
  }
  const std::string shown = PrintableStamp(stamp);
  const int number = StampNumber(shown);
  if (number > StampNumber(DwgReleases().back().stamp))
    return {"it is a DWG drawing of version " + shown, "DWG " + shown, false};
  return {"the DWG version " + shown + " is not known", "", true};
}

// Whether the kit's re-save reads the file of this head: every DWG the toolkit opens, and a
// DXF unless its $ACADVER names a release newer than the kit's newest.
bool KitReadsByHead(const InputHead& head) {
  const HctDrawingKind kind = hctDrawingKindOf(head.bytes);
  return !kind.dxf || StampNumber(kind.dxfStamp) <= StampNumber(NewestReadRelease(true).stamp);
}

}  // namespace

ToolkitDrawingSource::~ToolkitDrawingSource() {
  session_.Close();
  TermToolkit();
}

bool ToolkitDrawingSource::Open(const std::filesystem::path& path, std::string& reason) {
  Close();
  StartDrawingSearches();
  wantsResave_ = false;
  installationLacks_ = false;
  endedForResave_ = false;
  refusedRelease_.clear();
  InputHead head;
  if (!ReadInputHead(path, head, reason) || !CheckKind(head, reason)) return false;
  if (!InitToolkit(reason, &installationLacks_)) {
    wantsResave_ = !installationLacks_;
    return false;
  }
  kitReadsInput_ = KitReadsByHead(head);
  session_.SetEndOpenAtNewerSolid(endOpenForResave_ && kitReadsInput_);
  if (!session_.Open(path, reason)) {
    endedForResave_ = session_.OpenEndedAtNewerSolid();
    return false;
  }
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

// The texts kept cut short that the pages' draws found (in proxies' graphics, in external
// references) follow what the pages left out.
std::vector<std::string> ToolkitDrawingSource::TakeDrawingWarnings() {
  std::vector<std::string> warnings = std::exchange(drawingWarnings_, {});
  if (!readDamage_.empty()) warnings.insert(warnings.begin(), std::exchange(readDamage_, {}));
  for (std::string& line : session_.TakeTextCutsOfDraws()) warnings.push_back(std::move(line));
  return warnings;
}

bool ToolkitDrawingSource::DrawLayoutInto(std::size_t index, const HctDeviceRect& rect,
                                          HctHost& host) {
  if (!session_.drawing() || index >= session_.layoutCount()) return false;
  session_.SetDeviceRect(rect);
  const bool drawn = session_.SelectLayout(static_cast<int32_t>(index)) && session_.Draw(host);
  drewOnPages_ = drewOnPages_ || (drawn && session_.DrewOnPage());
  return drawn;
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
