// Model space drawn through the graphics system, as a preview is drawn: a bitmap device of
// "WinBitmap.gs" with a white background and the 256-colour palette of a light background,
// one view drawing for the active viewport record, whose camera looks down on what is drawn
// (fitted to the picture), every model-space entity a root drawable of that view. The picture is read at 24 bits or, with
// 8, through the palette; written as a BMP file.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "kit/db/core/ids/object_id.h"
#include "kit/gi/raster_image.h"
#include "kit/gs/background.h"

class QvDbDatabase;

struct QvModelSpacePicture {
  std::int32_t width = 1000, height = 707;
  std::int32_t bitsPerPixel = 24;  // 24 or 8
  // Painted behind model space by the background of its record's kind (none: the device's
  // white).
  std::optional<QvGsBackgroundRecord> background;
  // The render mode every view draws in: 0 wireframe, as the converter draws; any other
  // draws shaded, and each view paints the background its viewport (the "*Active" viewport
  // record, a paper-space viewport) names behind what it draws.
  std::int32_t renderMode = 0;
  // Set by the drawing: entities left out because they failed to draw, colour indices
  // outside the palette.
  std::int32_t failedEntities = 0;
  std::int32_t colorsOutsidePalette = 0;
};

// Code 5 for a size below one pixel; what the device raises otherwise (308 for a picture too
// large, 5 for a depth it cannot be read at).
QvSmartPtr<QvGiRasterImage> qvDrawModelSpacePicture(QvDbDatabase& database, QvModelSpacePicture& picture,
                                                    const std::set<std::string>& kinds = {});
// A paper layout through its layout helper on the bitmap device: the sheet as its overall
// viewport shows it, each viewport's view of model space where the viewport lies.
QvSmartPtr<QvGiRasterImage> qvDrawLayoutPicture(QvDbDatabase& database, QvDbObjectId layout,
                                                QvModelSpacePicture& picture);
// The image as a bottom-up BMP file of 24 bits, or of 8 with its palette; false when the
// stream fails.
bool qvWriteBmp(const QvGiRasterImage& image, std::ostream& out);
