// The preview-image section of R13 to R2000 files.
#pragma once

#include <cstdint>

#include "toolkit/core/runtime.h"

struct HctBlob;
struct HctDrawing;

// Preview flags.
inline constexpr uint8_t kHctPreviewBmp = 1;
inline constexpr uint8_t kHctPreviewWmf = 2;

// What the preview section holds. The blobs belong to the record (hctFreePreview).
struct HctDwgPreview {
  uint32_t headerDataPosition = 0;
  uint32_t headerDataSize = 0;
  uint32_t bmpSize = 0;
  uint32_t wmfSize = 0;
  uint8_t flags = 0;  // kHctPreviewBmp, kHctPreviewWmf
  HctBlob* bmp = nullptr;
  HctBlob* wmf = nullptr;
};

// Reads the section at position (+ 16: overall size, entry count, entries of code (1
// header data, 2 BMP, 3 WMF), position and size) and copies each image whole into a blob
// of its own. 1; 0 when the entries run past the end of the file, an image does not lie
// inside the file or a blob cannot be made or filled (what was made is freed).
int hctReadPreview(HctFile* file, uint32_t position, uint32_t fileSize, HctDwgPreview* out);

// Frees the image blobs; the record is empty afterwards.
void hctFreePreview(HctDwgPreview* preview);

// Hands the BMP and WMF blobs to the drawing (previews[kHctPreviewSlotBmp] and
// [kHctPreviewSlotWmf]; images it held before are freed), which frees them with itself;
// the record keeps its positions, sizes and flags but no blobs. Nothing for a null drawing.
void hctGivePreviewToDrawing(HctDwgPreview* preview, HctDrawing* drawing);
