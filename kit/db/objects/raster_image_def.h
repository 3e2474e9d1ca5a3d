// A raster image definition: the non-graphical object standing for one image file the drawing
// uses, kept in the "ACAD_IMAGE_DICT" dictionary of the named objects. It holds the file name,
// the image's size in pixels, the size of one pixel, the resolution unit and whether the image
// is to be loaded, and the picture once read. The converter carries definitions through a
// re-save unchanged; an image entity's reactor ties each image to its definition.
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/ge/vector2d.h"
#include "kit/gi/raster_image.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;

// The factor of a resolution unit code (millimetres per unit): 2 centimetres 10, 3 metres 1000,
// 4 kilometres 1e6, 5 inches 25.4, 6 feet 12 x 25.4, 9 microinches 25.4 / 1e6, 12 nanometres
// 1e-6, 14 decimetres 100, 15 decametres 1e4, 16 hectometres 1e5, every other code 1. Code 0
// (no unit) throws 5.
double qvRasterUnitsScale(int unitCode);

// What a loaded image tells of itself: its size in pixels and its resolution, in a unit code.
struct QvRasterImageFacts {
  double pixelWidth = 0;
  double pixelHeight = 0;
  QvGeVector2d resolution;
  int resolutionUnits = 0;
};

class QvDbRasterImageDefImpl : public QvDbObjectImpl {
 public:
  QvDbRasterImageDefImpl();
  // A class version above 127 is reported and, when fixing, set to 0.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // Marks the definition loaded and reads its file, found by the database's host services
  // beside the drawing (hint 4), through the raster services ("RxRasterServices"); a file not
  // found, no raster services (or an application of another kind) or an image they cannot
  // read leave no image and the load marked failed, without an error.
  void load(QvDbDatabase* database);
  // Holds image (none: nothing more) and takes its size in pixels and what its resolution
  // gives: a pixel size per its unit, else square pixels one drawing unit wide over it.
  void setImage(const QvSmartPtr<QvGiRasterImage>& picture);

  QvGeVector2d size{1, 1};
  QvGeVector2d pixelSize{1, 1};
  std::uint8_t resolutionUnits = 0;
  bool loaded = true;
  bool loadFailed = false;
  QvSmartPtr<QvGiRasterImage> image;  // the picture, once loaded
  std::int32_t classVersion = 0;
  // The file name with its entry in the database's file dependencies ("Acad:Image").
  QvFontFileDependency fileEntry;
};

class QvDbRasterImageDef : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbRasterImageDef)

  explicit QvDbRasterImageDef(QvDbRasterImageDefImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbRasterImageDefImpl* imageDefImpl() const { return static_cast<QvDbRasterImageDefImpl*>(impl()); }

  QvString sourceFileName() const;
  // The picture of the file; loaded on the first request while the definition is marked
  // loaded and no load has failed. Null when it cannot be had.
  QvSmartPtr<QvGiRasterImage> image() const;
  // Takes the name and, in a database, moves the file's registration from the old name to it.
  void setSourceFileName(const QvString& name);
  bool isLoaded() const;
  std::uint8_t resolutionUnits() const;
  QvGeVector2d pixelSize() const;
  QvGeVector2d size() const;
  // Whether the file's name is registered with the database's file dependencies.
  bool isFileRegistered() const;

  // Takes what a loaded image tells: its size, its resolution unit and the pixel size it
  // gives (the unit's factor over the resolution; without a unit or resolution, square pixels
  // making the image one drawing unit wide). A pixel size that comes out 0 or not a number,
  // or a unit code outside the unit codes (0 to 20), leaves the stored pixel size and unit
  // with a warning to the host services; false then.
  bool setImageFacts(const QvRasterImageFacts& facts);

  // The "ACAD_IMAGE_DICT" entry of the named objects dictionary (null when there is none):
  // 122 without a database, 63 when the named objects are no dictionary.
  static QvDbObjectId imageDictionaryId(QvDbDatabase* database);

  // Registers the file's name when pending, on close, in a database.
  void onClose() override;
  // Erasing takes the file's registration away, unerasing gives it back; never vetoes.
  QvResultCode checkErase(bool erasing) const override;
  void onHandOver(QvDbObject* newObject) override;

  QV_ROW_FILING_OVERRIDES;
};
using QvDbRasterImageDefPtr = QvSmartPtr<QvDbRasterImageDef>;

// The class record of the definitions' transient reactors; no object of it is made.
class QvDbRasterImageDefTransReactor : public QvDbObjectReactor {
  QV_RX_DECLARE_MEMBERS(QvDbRasterImageDefTransReactor)
};
