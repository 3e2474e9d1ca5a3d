/*
 * Renders drawing entities into a raster image through the bitmap device and writes such an image
 * as an uncompressed BMP. Both drawing functions prepare the device first (depth, white
 * background, palette, pixel size), then set up views, update, read the failure counts and take
 * the image. Model space is drawn in one view whose camera is worked out by a separate fitting
 * view, while a paper layout is drawn in the views of its layout helper. The drawing context is a
 * local of each function, so the device is detached from it before the image is returned.
 */
#include "kit/tools/model_space_picture.h"

#include <algorithm>
#include <vector>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/core/database/database.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/gs/db/layout_views.h"
#include "kit/ge/extents3d.h"
#include "kit/gs/bitmap/bitmap_device.h"
#include "kit/gs/bitmap/bitmap_module.h"
#include "kit/gs/bitmap/bitmap_view.h"
#include "kit/rx/color_word.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/runtime.h"
#include "kit/rx/raise.h"
#include "kit/tools/draw_trace.h"

namespace {

// Serves both as the background and to choose the palette, so the two agree.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The loaded "WinBitmap.gs" as a graphics-system module.
QvSmartPtr<QvGsModule> bitmapModule() {
  QvSmartPtr<QvRxModule> loaded = qvDynamicLinker()->loadModule(kQvBitmapModuleName, false);
  return QvSmartPtr<QvGsModule>(loaded.get());
}

// Appends the low count bytes of value, lowest first: 2835 (0x0B13) with count 4 gives 13 0B 00
// 00. A count above 4 would shift past the 32 bits of value.
void putLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
  for (int k = 0; k < count; ++k) bytes.push_back(std::uint8_t(value >> (8 * k)));
}

}  // namespace

QvSmartPtr<QvGiRasterImage> qvDrawModelSpacePicture(QvDbDatabase& database, QvModelSpacePicture& picture,
                                                    const std::set<std::string>& kinds) {
  if (picture.width < 1 || picture.height < 1) qvRaise(eQvInvalidInput);
  const std::vector<QvDbObjectId> ids = qvModelSpaceEntityIds(database, kinds);
  QvGeExtents3d extents;
  // With nothing drawn to measure, the unit square gives the fitting an area that is not empty.
  if (!qvDrawnExtents(database, ids, extents)) extents = QvGeExtents3d(QvGePoint3d(), QvGePoint3d(1, 1, 0));

  // Declared before the module and the device, so it is destroyed after them.
  QvStaticRxObject<QvGiContextForDbDatabase> context(&database);
  QvSmartPtr<QvGsModule> module = bitmapModule();
  QvGsDevicePtr device = module->createBitmapDevice();
  // The cast is unchecked and relies on the device coming from the bitmap module.
  auto& bitmap = static_cast<ExBitmapDevice&>(*device);
  bitmap.setBitsPerPixel(picture.bitsPerPixel);
  device->setDrawContext(&context);
  device->setBackgroundColor(kWhite);
  const QvDevicePalette& palette = qvBackgroundDevicePalette(kWhite);
  device->setLogicalPalette(palette.data(), std::int32_t(palette.size()));
  // A 1000 x 707 picture passes 0, 707, 1000, 0. The size has to be set before the view takes its
  // viewport from deviceRect() below.
  device->onSizePixels({0, picture.height, picture.width, 0});

  QvGsViewPtr view = device->createView();
  device->addView(view.get());
  view->setViewportRectPixels(device->deviceRect());
  // The view draws for the active viewport record: its background, in a shaded render mode.
  {
    const QvSmartPtr<QvDbViewportTable> table(database.viewportTableId().safeOpenObject(kQvDbForRead).get());
    view->setViewportObjectId(table->activeRecordId().stub());
  }
  // Mode 0 leaves the view in the mode it was created with.
  if (picture.renderMode != 0) view->setRenderMode(picture.renderMode);
  // Model space is drawn thin, as the converter draws it.
  view->setLineweightScale(0.0);
  for (const QvDbObjectId& id : ids) view->addDrawableId(id.stub());
  if (picture.background)
    view->setBackground(qvNewGsBackground(std::int32_t(picture.background->index())).get(), *picture.background);
  // Fitted as kitdraw's calls are, on a device of the picture's size.
  {
    // A scratch view that is never added to the device: it only works out the camera, which is
    // then copied to the real view.
    QvRxObjectImpl<QvGsBaseVectorizeView> fitting;
    fitting.setDrawContext(&context);
    fitting.setViewportRectPixels(device->deviceRect());
    // Only the ids kept by qvBoundedEntityIds take part in the fitting; the real view still draws
    // all of ids.
    for (const QvDbObjectId& id : qvBoundedEntityIds(ids)) fitting.addDrawableId(id.stub());
    qvFitViewToChords(fitting, extents);
    view->setView(fitting.position(), fitting.target(), fitting.upVector(), fitting.fieldWidth(),
                  fitting.fieldHeight());
    fitting.eraseAllDrawables();
  }
  device->update(nullptr);
  // Known only after the update. The count is overwritten here, whereas qvDrawLayoutPicture adds
  // to it.
  picture.failedEntities = view->failedDrawables();
  picture.colorsOutsidePalette = static_cast<QvGsBitmapVectorizeView&>(*view).colorsOutsidePalette();
  // A picture read through the palette is converted by the raster processing module.
  if (picture.bitsPerPixel < 24) qvDynamicLinker()->loadApplication(u"RasterProcessor", false);
  QvSmartPtr<QvGiRasterImage> image = bitmap.rasterImage();
  // The picture outlives the device; the drawing context does not.
  device->setDrawContext(nullptr);
  return image;
}

// The layout must be a paper layout, since the helper is cast unchecked; kitdraw sends the first
// drawn layout to model space instead. The background and colorsOutsidePalette of picture are not
// used here.
QvSmartPtr<QvGiRasterImage> qvDrawLayoutPicture(QvDbDatabase& database, QvDbObjectId layout,
                                                QvModelSpacePicture& picture) {
  if (picture.width < 1 || picture.height < 1) qvRaise(eQvInvalidInput);
  QvStaticRxObject<QvGiContextForDbDatabase> context(&database);
  QvSmartPtr<QvGsModule> module = bitmapModule();
  QvGsDevicePtr device = module->createBitmapDevice();
  auto& bitmap = static_cast<ExBitmapDevice&>(*device);
  bitmap.setBitsPerPixel(picture.bitsPerPixel);
  device->setBackgroundColor(kWhite);
  const QvDevicePalette& palette = qvBackgroundDevicePalette(kWhite);
  device->setLogicalPalette(palette.data(), std::int32_t(palette.size()));
  device->onSizePixels({0, picture.height, picture.width, 0});
  QvGsLayoutHelperPtr helper = qvSetupPaperLayoutViews(device.get(), layout, &context);
  helper->onSizePixels({0, picture.height, picture.width, 0});
  auto& paper = static_cast<QvGsPaperLayoutHelper&>(*helper);
  const QvGsViewPtr sheet = paper.sheetView();
  // The sheet's own entities, not the paper under them, framed as the calls are.
  {
    const QvDbLayoutPtr opened(layout.safeOpenObject(kQvDbForRead).get());
    const QvDbObjectPtr block = opened->blockTableRecordId().safeOpenObject(kQvDbForRead);
    // Whatever the setup put in the sheet is dropped, and the layout's block is added as a single
    // drawable.
    sheet->eraseAllDrawables();
    sheet->addDrawable(static_cast<const QvGiDrawable*>(block.get()));
  }
  qvFrameLayoutSheet(*sheet, layout);
  // Comes after the framing, so the views are placed against the sheet's final camera.
  paper.placeViews();
  if (picture.renderMode != 0)
    for (std::int32_t i = 0; i < helper->numViews(); ++i) helper->viewAt(i)->setRenderMode(picture.renderMode);
  // Lineweights shown, as on the sheet of the calls.
  const double scale = qvLayoutLineweightUnits(database, *sheet) / 100.0;
  // One scale, taken from the framed sheet, goes to each view, so a lineweight is scaled alike on
  // the sheet and inside its viewports.
  for (std::int32_t i = 0; i < helper->numViews(); ++i) helper->viewAt(i)->setLineweightScale(scale);
  device->update(nullptr);
  // Adds to the caller's value, so failedEntities should be 0 on entry.
  for (std::int32_t i = 0; i < helper->numViews(); ++i) picture.failedEntities += helper->viewAt(i)->failedDrawables();
  if (picture.bitsPerPixel < 24) qvDynamicLinker()->loadApplication(u"RasterProcessor", false);
  QvSmartPtr<QvGiRasterImage> image = bitmap.rasterImage();
  helper->eraseAllViews();
  device->setDrawContext(nullptr);
  return image;
}

// Writes headers, palette and then the scan lines; false means the stream failed somewhere on the
// way. An image without pixels gives the headers and palette alone.
bool qvWriteBmp(const QvGiRasterImage& image, std::ostream& out) {
  const std::uint32_t width = image.widthInPixels(), height = image.heightInPixels();
  const std::uint32_t bits = image.bitsPerPixel();
  const std::uint32_t paletteCount = bits <= 8 ? image.paletteEntryCount() : 0;
  const std::uint32_t line = image.bytesPerLine();
  // BMP lines are padded to 4 bytes, as the images of the graphics system are.
  const std::uint32_t fileLine = (line + 3) / 4 * 4;
  // Pixels start after the 54 header bytes and 4 bytes per palette entry: 54 at 24 bits, 1078 with
  // 256 entries.
  const std::uint32_t offset = 54 + 4 * paletteCount;
  std::vector<std::uint8_t> header;
  header.push_back('B');
  header.push_back('M');
  // The whole file size: 54 + 3000 * 707 = 2121054 for a 1000 x 707 picture at 24 bits.
  putLittleEndian(header, offset + fileLine * height, 4);
  putLittleEndian(header, 0, 4);
  putLittleEndian(header, offset, 4);
  putLittleEndian(header, 40, 4);
  putLittleEndian(header, width, 4);
  putLittleEndian(header, height, 4);  // positive: bottom-up, as scan line 0 is the bottom
  putLittleEndian(header, 1, 2);
  putLittleEndian(header, bits, 2);
  putLittleEndian(header, 0, 4);
  putLittleEndian(header, fileLine * height, 4);
  putLittleEndian(header, 2835, 4);
  putLittleEndian(header, 2835, 4);
  putLittleEndian(header, paletteCount, 4);
  putLittleEndian(header, 0, 4);
  for (std::uint32_t i = 0; i < paletteCount; ++i) {
    const QvRgb rgb = qvRgbOfDeviceColor(image.paletteEntry(i));  // red in bits 0-7
    // BMP stores an entry as blue, green, red and a zero byte, the 4 bytes counted in offset.
    header.insert(header.end(), {rgb.blue, rgb.green, rgb.red, 0});
  }
  out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
  std::vector<std::uint8_t> lines(std::size_t(line) * height);
  if (!lines.empty()) image.copyLines(lines.data(), 0, height);
  // Just the first line bytes are overwritten for each row, so the padding stays zero.
  std::vector<std::uint8_t> padded(fileLine, 0);
  for (std::uint32_t row = 0; row < height; ++row) {
    std::copy_n(lines.data() + std::size_t(row) * line, line, padded.data());
    out.write(reinterpret_cast<const char*>(padded.data()), std::streamsize(fileLine));
  }
  // A failed write leaves the stream in its failed state, so one check at the end covers them all.
  return out.good();
}
