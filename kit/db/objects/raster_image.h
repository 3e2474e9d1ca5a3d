// Pictures placed in a drawing. A raster image (IMAGE) places the picture its definition loads
// from a file: an insertion point, the vectors of one pixel's width (u) and height (v), an
// optional clip boundary in pixel coordinates and the display settings; it owns the reactor
// that ties it to the definition. A wipeout (WIPEOUT) is a raster image without definition
// that masks what lies under it with a polygon filled in the background colour.
//
// Pixel coordinates: pixel centres on whole numbers, x to the right along u, y downward from
// the top row; the picture covers x from -0.5 to width - 0.5 and y from -0.5 to height - 0.5.
// A clip boundary of two points is a rectangle given by opposite corners; of more, a polygon
// whose last point repeats the first; of fewer, no boundary.
#pragma once

#include <cstdint>

#include "kit/db/entities/entity.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector2d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/shared_array.h"

// Display option bits.
inline constexpr std::int16_t kQvImageShow = 1;
inline constexpr std::int16_t kQvImageShowUnaligned = 2;
inline constexpr std::int16_t kQvImageClip = 4;
inline constexpr std::int16_t kQvImageTransparent = 8;

// Clip boundary kinds by point count: 0 none (fewer than 2), 1 rectangle (2), 2 polygon.
int qvClipBoundaryType(int pointCount);

class QvDbImageImpl : public QvDbEntityImpl {
 public:
  // Images are left out of R12 files.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
};

class QvDbRasterImageImpl : public QvDbImageImpl {
 public:
  // An inverted clip saved in a version without the inverted flag clips by its keyhole
  // polygon, the inverted boundary kept in the round-trip xrecord; read back, it returns.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;
  void saveInvertedClip(QvDbObject* object, int version);
  void keepInvertedClip(QvDbObject* object, const QvArray<QvGePoint2d>& keyhole) const;
  void restoreInvertedClip(QvDbObject* object);

  // A boundary of 0 or 1 points is reported and, when fixing, reset to the whole picture; a
  // reactor id whose object is no definition reactor is reported and, when fixing, cleared.
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  // The rectangle of the whole picture.
  void resetClipBoundary();
  // The clip boundary as a closed polygon: a rectangle's five corners, a polygon's points.
  QvArray<QvGePoint2d> clipPolygon() const;
  // The keyhole polygon of an inverted clip: the whole picture and the clip polygon joined by
  // a bridge traversed both ways, so that its even-odd fill is the picture less the clip.
  // Empty for a boundary of fewer than 2 points. The output is emptied first.
  void buildInvertedClipPolygon(QvArray<QvGePoint2d>& out) const;
  QvArray<QvGePoint2d> invertedClipPolygon() const {
    QvArray<QvGePoint2d> keyhole;
    buildInvertedClipPolygon(keyhole);
    return keyhole;
  }
  // The transform from pixel coordinates to model coordinates.
  QvGeTransform3d pixelToModel() const;
  // The closed polygon the frame follows, in model coordinates.
  QvArray<QvGePoint3d> frameVertices() const;

  std::int32_t classVersion = 0;
  QvGePoint2d size{1.0, 1.0};
  QvGePoint3d insertion;
  QvGeVector3d uVector;
  QvGeVector3d vVector;
  QvDbObjectId definitionId;
  QvDbObjectId reactorId;
  QvArray<QvGePoint2d> clipBoundary;
  std::uint8_t brightness = 50;
  std::uint8_t contrast = 50;
  std::uint8_t fade = 0;
  bool clipInverted = false;
  std::int16_t displayOptions = 0;
  bool clipping = false;
};

// The raster image's field rows (a wipeout files the same).
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbRasterImageImpl>& qvRasterImageFields();
// The DXF group of the insertion point, which the round-trip record's points take.
int qvRasterImagePointGroup();

class QvDbWipeoutImpl : public QvDbRasterImageImpl {
 public:
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
};

// The abstract base of the picture entities.
class QvDbImage : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbImage)

  explicit QvDbImage(QvDbImageImpl* impl) : QvDbEntity(impl) {}
};

class QvDbRasterImage : public QvDbImage {
  QV_RX_DECLARE_MEMBERS(QvDbRasterImage)

  explicit QvDbRasterImage(QvDbRasterImageImpl* impl) : QvDbImage(impl) {}
  static QvRxObject* constructInstance();
  QvDbRasterImageImpl* imageImpl() const { return static_cast<QvDbRasterImageImpl*>(impl()); }

  QvDbObjectId imageDefId() const;
  void setImageDefId(const QvDbObjectId& id);
  QvDbObjectId reactorId() const;
  // The size in pixels; unless cachedOnly, first taken from a definition that opens (63 for
  // a definition of another class).
  QvGeVector2d imageSize(bool cachedOnly = false) const;
  void setImageSize(const QvGeVector2d& size);
  QvGePoint3d insertionPoint() const;
  QvGeVector3d uVector() const;
  QvGeVector3d vVector() const;
  // The placement: insertion point and the vectors of one pixel.
  void setOrientation(const QvGePoint3d& insertion, const QvGeVector3d& u, const QvGeVector3d& v);
  bool isDisplayOptionSet(std::int16_t mask) const;
  void setDisplayOptions(std::int16_t options);
  std::uint8_t brightness() const;
  std::uint8_t contrast() const;
  std::uint8_t fade() const;
  bool isClipped() const;
  bool isClipInverted() const;
  void setClipInverted(bool inverted);
  // The boundary as stored (pixel coordinates).
  QvArray<QvGePoint2d> clipBoundary() const;
  // Fewer than 2 points: code 5 and nothing changes; otherwise stored as given and clipping
  // turns on.
  void setClipBoundary(const QvArray<QvGePoint2d>& points);
  virtual void resetClipBoundary();
  virtual QvGeTransform3d pixelToModelMatrix() const;
  // Appends the closed polygon the frame follows, in model coordinates.
  void boundaryVertices(QvArray<QvGePoint3d>& vertices) const;

  // Ties a new image to its definition at its first close outside a file read: a reactor
  // owned by the image, listed by the definition; a boundary of fewer than 2 points becomes
  // the whole picture.
  void onClose() override;
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The boundary's box when the clip is used, else the picture's four corners.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
  // The frame alone (the picture itself is the device's, drawn per viewport).
  bool drawWorld(QvGiWorldDraw* draw) const override;
  void drawViewport(QvGiViewportDraw* draw) const override;
};
using QvDbRasterImagePtr = QvSmartPtr<QvDbRasterImage>;

class QvDbWipeout : public QvDbRasterImage {
  QV_RX_DECLARE_MEMBERS(QvDbWipeout)

  explicit QvDbWipeout(QvDbWipeoutImpl* impl) : QvDbRasterImage(impl) {}
  static QvRxObject* constructInstance();

  // The raster image's fields under the wipeout's own marker; a size below half a pixel reads
  // as one pixel.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // The mask in the background colour and, as the wipeout variables ask, its frame.
  bool drawWorld(QvGiWorldDraw* draw) const override;
};
using QvDbWipeoutPtr = QvSmartPtr<QvDbWipeout>;

class QvGiContext;
// Whether frames of images are drawn for a drawing in a drawing context: FRAME, or the image
// frame mode of its raster variables when FRAME is 3 (by object); a plot shows mode 1 only,
// a display any mode but 0.
bool qvIsImageFrameShown(QvDbDatabase* database, const QvGiContext& context);
