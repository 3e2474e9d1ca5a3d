/*
 * Loads the preview images of a drawing file into blobs and hands them to a drawing. After a
 * sentinel come a one-byte count and that many nine-byte entries: kind, position, size. The blobs
 * belong to the HctDwgPreview until hctGivePreviewToDrawing moves them out, and hctReadPreview
 * frees whatever the struct held before it fills it again.
 */
#include "toolkit/dwg/detail/preview.h"

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/codec/crc.h"
#include "toolkit/dwg/detail/file_reader.h"
#include "toolkit/dwg/detail/file_header.h"

namespace {

constexpr uint32_t kEntrySize = 9;

enum : uint8_t { kHeaderData = 1, kBmp = 2, kWmf = 3 };

// Copies one image into a new blob; false when it cannot.
bool loadImage(HctFile* file, uint32_t position, uint32_t size, HctBlob** out) {
  *out = hctBlobNew(kHctDefaultChunkSize);
  return *out != nullptr && hctFileToBlob(file, *out, position, size) == 1;
}

}  // namespace

void hctFreePreview(HctDwgPreview* preview) {
  hctBlobFree(preview->bmp);
  hctBlobFree(preview->wmf);
  *preview = HctDwgPreview{};
}

void hctGivePreviewToDrawing(HctDwgPreview* preview, HctDrawing* drawing) {
  if (drawing == nullptr) return;
  HctBlob** images[2] = {&preview->bmp, &preview->wmf};
  const int slots[2] = {kHctPreviewSlotBmp, kHctPreviewSlotWmf};
  for (int i = 0; i < 2; ++i) {
    // Both slots are replaced, so an image the preview lacks leaves its slot null.
    hctBlobFree(drawing->previews[slots[i]]);
    drawing->previews[slots[i]] = *images[i];
    *images[i] = nullptr;
  }
}

int hctReadPreview(HctFile* file, uint32_t position, uint32_t fileSize, HctDwgPreview* out) {
  hctFreePreview(out);
  // The sum is taken in 64 bits, so a position near the 32-bit limit cannot wrap past the size
  // test.
  const uint64_t at = uint64_t{position} + kHctSectionSentinelSize;
  uint8_t head[5];
  if (at + 5 > fileSize || hctSysFseek(file, int64_t(at), 0) != 0 || hctSysFread(head, 1, 5, file) != 5)
    return 0;
  const int count = head[4];
  // The count is one byte, so 255 entries are enough for every file.
  uint8_t entries[255 * kEntrySize];
  if (hctSysFread(entries, kEntrySize, size_t(count), file) != size_t(count)) return 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = entries + i * kEntrySize;
    const uint32_t where = hctLoadU32(e + 1), size = hctLoadU32(e + 5);
    if (e[0] == kHeaderData) {
      out->headerDataPosition = where;
      out->headerDataSize = size;
    } else if (e[0] == kBmp) {
      out->flags |= kHctPreviewBmp;
      out->bmpSize = size;
      if (out->bmp == nullptr && !loadImage(file, where, size, &out->bmp)) break;
    } else if (e[0] == kWmf) {
      out->flags |= kHctPreviewWmf;
      out->wmfSize = size;
      if (out->wmf == nullptr && !loadImage(file, where, size, &out->wmf)) break;
    }
    if (i + 1 == count) return 1;
  }
  if (count == 0) return 1;
  // Only a failed image load gets here. An image loaded earlier is dropped too.
  hctFreePreview(out);
  return 0;
}
