// Reading only the preview image of a DXF file: the version from the header at the start, then
// the THUMBNAILIMAGE section, which comes last, found by searching back from the end of the
// file in blocks of 1,024 bytes, so that a large drawing is not read for its thumbnail.
#include <algorithm>
#include <array>
#include <cstring>

#include "kit/db/dxf/dxf_loader.h"
#include "kit/db/dxf/dxf_record_names.h"
#include "kit/db/core/filers/dxf_structure.h"

namespace {

constexpr std::int64_t kBlock = 1024;
// Each block overlaps the one after it by this much, so that a "SECTION" across their border is
// whole in one of them.
constexpr std::int64_t kOverlap = 20;
// A "SECTION" nearer than this to the block's start is looked at again from this much earlier.
constexpr std::int64_t kLeadRoom = 10;
// How far back the line end before the item's code line may be.
constexpr std::int64_t kCodeLineLook = 10;
constexpr std::int64_t kSearchBack = -1;
constexpr std::int64_t kGiveUp = -2;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Where the code line of the item whose value "SECTION" starts at found begins, within
// block; kGiveUp when the text is no item value.
std::int64_t codeLineStart(const std::array<char, kBlock>& block, std::int64_t found) {
  if (found < 1 || !isLineEnd(block[std::size_t(found - 1)])) return kGiveUp;
  std::int64_t at = found - 1;
  at -= at >= 1 && isLineEnd(block[std::size_t(at - 1)]) ? 2 : 1;
  for (std::int64_t back = 0; back < kCodeLineLook && at - back >= 0; ++back)
    if (isLineEnd(block[std::size_t(at - back)])) return at - back + 1;
  return kGiveUp;
}

// The place of the last "SECTION" in the block (the search runs back from the end of the file,
// so the last one is the nearest to it), the block's last byte left out; -1 for none.
std::int64_t sectionIn(const std::array<char, kBlock>& block) {
  static constexpr char kText[] = "SECTION";
  const auto end = block.end() - 1;
  const auto found = std::find_end(block.begin(), end, kText, kText + std::strlen(kText));
  return found == end ? -1 : std::int64_t(found - block.begin());
}

// Where the k-th block searched (from 1) starts: the last block of the file first, each next
// one overlapping it; the file's first block last, from 0; kGiveUp past that.
std::int64_t blockStart(std::int64_t length, std::int64_t k) {
  const std::int64_t start = length - kBlock - (k - 1) * (kBlock - kOverlap);
  if (start >= 0) return start;
  return start + (kBlock - kOverlap) > 0 ? 0 : kGiveUp;
}

}  // namespace

bool QvDbDxfLoader::previewVersionAllowed() {
  const QvDbDxfHeaderScan scan = qvScanDxfHeader(*filer_);
  if (!scan.anySection) return true;
  return scan.found && scan.version > kQvDwgVersionR14;
}

std::int64_t QvDbDxfLoader::sectionItemNear(std::int64_t start) {
  std::array<char, kBlock> block{};
  const auto load = [&](std::int64_t from) {
    stream_->seek(from, kQvSeekFromStart);
    stream_->getBytes(block.data(), std::uint32_t(kBlock));
    return sectionIn(block);
  };
  std::int64_t found = load(start);
  if (found < 0) return kSearchBack;
  if (found < kLeadRoom) {
    if (start < kLeadRoom) return kGiveUp;
    start -= kLeadRoom;
    found = load(start);
  }
  const std::int64_t line = codeLineStart(block, found);
  return line < 0 ? line : start + line;
}

void QvDbDxfLoader::openDrawing(QvArray<std::uint8_t>& image) {
  image = QvArray<std::uint8_t>();
  if (!filer_ || !stream_) return;
  const auto length = std::int64_t(stream_->length());
  if (length < kBlock || !previewVersionAllowed()) return;
  for (std::int64_t k = 1;; ++k) {
    const std::int64_t start = blockStart(length, k);
    if (start < 0) return;
    const std::int64_t item = sectionItemNear(start);
    if (item == kGiveUp) return;
    if (item == kSearchBack) continue;
    filer_->seek(item, kQvSeekFromStart);
    if (filer_->nextGroupCode() != kQvDxfRecordStart || !(qvUpperRecordName(filer_->readStringValue()) == u"SECTION"))
      continue;
    if (filer_->nextGroupCode() == kQvDxfEntryName && filer_->readStringValue() == u"THUMBNAILIMAGE")
      readPreviewChunks(image);
    return;
  }
}
