/*
 * Files raster images and wipeouts through one shared row table and works out their frames, clip
 * polygons and extents. The clip boundary is kept in pixel coordinates and its point count tells
 * its kind: fewer than two points is none, two are opposite corners of a rectangle, more are a
 * polygon closed by its first point. Geometry starts from that boundary or the whole picture and
 * goes through pixelToModel into the drawing. Closing an image fills in a missing definition
 * reactor and clip; the audit mends the same two fields, and saves and loads convert the inverted
 * clip around the base class's work.
 */
#include "kit/db/objects/raster_image.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/version_explode.h"
#include "kit/db/objects/object_messages.h"
#include "kit/db/objects/raster_image_def.h"
#include "kit/db/objects/raster_image_def_reactor.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbImage, "AcDbImage", QvDbEntity, nullptr, 0, 0, 0)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbRasterImage, "AcDbRasterImage", QvDbImage, QvDbRasterImage::constructInstance,
                           kQvDwgVersionR14, 0, 0x807F, u"IMAGE", u"ISM")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRasterImage, QvDbRasterImageImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbWipeout, "AcDbWipeout", QvDbRasterImage, QvDbWipeout::constructInstance,
                           kQvDwgVersionR2000, 0, 0x807F, u"WIPEOUT",
                           u"WipeOut|AutoCAD Express Tool|expresstools@mireval.invalid")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbWipeout, QvDbWipeoutImpl)

namespace {

using Impl = QvDbRasterImageImpl;
using Context = QvFieldContext<Impl>;

// uVector and vVector each span one pixel, so a rounding error in them is multiplied by the pixel
// count: 0.000001 lost per pixel is 0.01 at the far edge of 10000 pixels.
constexpr int kVectorDigits = 16;
// The versions whose records keep the clip-inverted flag: those after AC1021.
constexpr QvFieldVersions kWithInvertedFlag{kQvDwgVersionR2007, INT_MAX};
// A DXF point count reserves no more room than this.
constexpr std::int32_t kMostReservedPoints = 32767;

// The point of the segment from a to b nearest to point.
QvGePoint2d nearestOnSegment(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& point) {
  const QvGeVector2d along = b - a;
  const double length2 = along.magnitudeSquared();
  // A segment of no length gives t = 0 and so point a, without dividing by zero. The clamp keeps
  // the result on the segment: from (0,0) to (10,0), the point (12,3) gives t = 1.2, cut to 1,
  // hence (10,0).
  const double t = length2 > 0.0 ? std::clamp((point - a).dot(along) / length2, 0.0, 1.0) : 0.0;
  return a + along * t;
}

// Five points, the first repeated to close the outline: (0,0) and (4,3) give (0,0), (0,3), (4,3),
// (4,0), (0,0).
QvArray<QvGePoint2d> rectangleCorners(const QvGePoint2d& c0, const QvGePoint2d& c1) {
  QvArray<QvGePoint2d> corners;
  for (const QvGePoint2d& corner : {c0, QvGePoint2d(c0.x, c1.y), c1, QvGePoint2d(c1.x, c0.y), c0}) corners.append(corner);
  return corners;
}

// DWG: the type, then a rectangle's two corners or a polygon's points without the closing one
// (counted); the reader closes the polygon again.
void writeDwgBoundary(Impl& impl, QvDbDwgFiler* filer) {
  const QvArray<QvGePoint2d>& points = impl.clipBoundary;
  const int type = qvClipBoundaryType(int(points.length()));
  filer->writeInt16(std::int16_t(type));
  if (type == 1) {
    filer->writePoint2d(points[0]);
    filer->writePoint2d(points[1]);
  } else if (type == 2) {
    // The last stored point is dropped as the closing one, so a polygon must repeat its first
    // point before it gets here: a closed square holds five points and writes a count of 4.
    filer->writeInt32(std::int32_t(points.length() - 1));
    for (std::uint32_t i = 0; i + 1 < points.length(); ++i) filer->writePoint2d(points[i]);
  }
}

void readDwgBoundary(Context& context, QvDbDwgFiler* filer) {
  QvArray<QvGePoint2d> points;
  // A type other than 1 or 2 reads no points and leaves the boundary empty.
  const std::int16_t type = filer->readInt16();
  if (type == 1) {
    points.append(filer->readPoint2d());
    points.append(filer->readPoint2d());
  } else if (type == 2) {
    const std::int32_t count = filer->readInt32();
    // Each point takes more than one unit of what is left: a larger count is damage.
    if (count > 0 && std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
    // A negative count skips the loop and ends as an empty boundary. A count of 4 reads four
    // points and stores five.
    for (std::int32_t i = 0; i < count; ++i) points.append(filer->readPoint2d());
    // A boundary of one point is no boundary, as type 0 says.
    if (count > 1) points.append(points[0]);
    else points = QvArray<QvGePoint2d>();
  }
  // Assigned after the whole boundary is read, so the raise for a damaged count leaves the earlier
  // boundary in place.
  context.impl.clipBoundary = points;
}

// DXF: the type (71), the count (91) and every stored point (14), the closing one included.
void writeDxfBoundary(const Context& context, QvDbDxfFiler* filer, int group) {
  const QvArray<QvGePoint2d>& points = context.impl.clipBoundary;
  filer->writeInt16(group, std::int16_t(qvClipBoundaryType(int(points.length()))));
}
void writeDxfBoundaryCount(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.clipBoundary.length()));
}
void writeDxfBoundaryPoints(const Context& context, QvDbDxfFiler* filer, int group) {
  for (const QvGePoint2d& point : context.impl.clipBoundary) filer->writePoint2d(group, point);
}
// The type follows from the points read: 71 is passed over.
bool readDxfBoundaryType(Context&, QvDbDxfFiler* filer, int group, int code) {
  // The row's own group is compared with the one read; false lets the other rows have it.
  if (code != group) return false;
  qvSkipDxfGroup(filer);
  return true;
}
// The count only reserves room; the points are those of the 14 groups.
bool readDxfBoundaryCount(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int32_t count = filer->readInt32();
  // The clamp limits the reservation, not the boundary: a count of 100000 reserves 32767 and a
  // negative one reserves nothing, while every point that follows is still appended.
  context.impl.clipBoundary.reserve(std::uint32_t(std::clamp(count, 0, kMostReservedPoints)));
  return true;
}
bool readDxfBoundaryPoint(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // Appending relies on startDxf having emptied the boundary; otherwise a second reading would add
  // its points to the old ones.
  context.impl.clipBoundary.append(filer->readPoint2d());
  return true;
}

// DXF order; the DWG order by place.
QV_FIELD_ROWS_BEGIN(QvDbRasterImageImpl)
    {QV_MEMBER(classVersion), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 1},
    {QV_MEMBER(insertion), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 2, .dump = 1,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(uVector), .type = QvFieldType::kVector3d, .dxf = 11, .digits = kVectorDigits, .dwg = kQvDwgPlain,
     .dwgPlace = 3, .dump = 2, .accepts = qvFieldIsFinite},
    {QV_MEMBER(vVector), .type = QvFieldType::kVector3d, .dxf = 12, .digits = kVectorDigits, .dwg = kQvDwgPlain,
     .dwgPlace = 4, .dump = 3, .accepts = qvFieldIsFinite},
    {QV_MEMBER(size), .type = QvFieldType::kPoint2d, .dxf = 13, .dwg = kQvDwgPlain, .dwgPlace = 5, .dump = 4,
     .byDefault = qvFieldValueOf(QvGePoint2d(1.0, 1.0))},
    {QV_MEMBER(definitionId), .type = QvFieldType::kId, .reference = kQvHardPointerRef, .dxf = 340,
     .dwg = kQvDwgPlain, .dwgPlace = 12, .dump = 5},
    {QV_MEMBER(displayOptions), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(clipping), .type = QvFieldType::kBool, .dxf = 280, .dwg = kQvDwgPlain, .dwgPlace = 7},
    {QV_MEMBER(brightness), .type = QvFieldType::kUInt8, .dxf = 281, .dwg = kQvDwgPlain, .dwgPlace = 8,
     .byDefault = QvFieldValue::of(std::int32_t(50))},
    {QV_MEMBER(contrast), .type = QvFieldType::kUInt8, .dxf = 282, .dwg = kQvDwgPlain, .dwgPlace = 8,
     .byDefault = QvFieldValue::of(std::int32_t(50))},
    {QV_MEMBER(fade), .type = QvFieldType::kUInt8, .dxf = 283, .dwg = kQvDwgPlain, .dwgPlace = 8},
    {QV_MEMBER(reactorId), .type = QvFieldType::kId, .reference = kQvHardOwnerRef, .dxf = 360, .dwg = kQvDwgPlain,
     .dwgPlace = 13},
    {.member = "clipBoundaryType", .dxf = 71, .dwg = kQvDwgPlain, .dwgPlace = 10,
     .hand = {.writeDwg = writeDwgBoundary, .readDwg = readDwgBoundary, .writeDxf = writeDxfBoundary,
              .readDxf = readDxfBoundaryType}},
    {.member = "clipBoundaryCount", .dxf = 91, .hand = {.writeDxf = writeDxfBoundaryCount, .readDxf = readDxfBoundaryCount}},
    {.member = "clipBoundary", .dxf = 14, .hand = {.writeDxf = writeDxfBoundaryPoints, .readDxf = readDxfBoundaryPoint}},
    {QV_MEMBER(clipInverted), .type = QvFieldType::kBool, .dxf = 290, .dxfVersions = kWithInvertedFlag,
     .dwg = kQvDwgPlain, .dwgVersions = kWithInvertedFlag, .dwgPlace = 9},
QV_FIELD_ROWS_END(kRasterImageFields)

// A DXF reading reads the clip boundary anew.
void startDxf(Context& context) { context.impl.clipBoundary = QvArray<QvGePoint2d>(); }

// A wipeout's size below half a pixel reads as one pixel.
void mendWipeoutSize(QvDbRasterImageImpl& impl) {
  // Each side is mended by itself: 0.3 by 20 becomes 1 by 20.
  if (impl.size.x < 0.5) impl.size.x = 1.0;
  if (impl.size.y < 0.5) impl.size.y = 1.0;
}
QvResultCode mendWipeoutDwg(Context& context, QvDbDwgFiler*) {
  mendWipeoutSize(context.impl);
  return eQvOk;
}
QvResultCode mendWipeoutDxf(Context& context, QvDbDxfFiler*) {
  mendWipeoutSize(context.impl);
  return eQvOk;
}

// Image and wipeout share the rows and the DXF start; the wipeout differs in its marker and in the
// size mending after either kind of reading.
const QvRowFiling<Impl> kRasterImageFiling{.rows = kRasterImageFields, .marker = u"AcDbRasterImage", .startDxf = startDxf};
const QvRowFiling<Impl> kWipeoutFiling{.rows = kRasterImageFields,
                                       .marker = u"AcDbWipeout",
                                       .startDxf = startDxf,
                                       .finishDwg = mendWipeoutDwg,
                                       .finishDxf = mendWipeoutDxf};

// An object outside a database has no services; audit passes that null on to the message calls.
QvDbHostAppServices* servicesOf(const QvDbObject* object) {
  return object->database() != nullptr ? object->database()->appServices() : nullptr;
}

// The definition reactor of id, or null when it does not open as one.
bool opensAsDefinitionReactor(QvDbObjectId id) {
  // An id that opens as some other class counts as no reactor, just like one that does not open.
  const QvDbObjectPtr object = id.openObject(kQvDbForRead);
  return QvSmartPtr<QvDbRasterImageDefReactor>::cast(object.get()).get() != nullptr;
}

// An id that does not open is described by the id itself, so the audit line can still name it.
QvString reactorText(QvDbObjectId id) {
  const QvDbObjectPtr object = id.openObject(kQvDbForRead);
  return object ? qvAuditObjectText(object.get()) : qvAuditIdText(id);
}

// The definition of id open in mode; null when it does not open, 63 for another class.
QvDbRasterImageDefPtr openDefinition(QvDbObjectId id, QvDbOpenMode mode) {
  const QvDbObjectPtr object = id.openObject(mode);
  if (!object) return nullptr;
  QvDbRasterImageDefPtr definition = QvDbRasterImageDefPtr::cast(object.get());
  // Callers test for null but not for the wrong class: that raise goes straight through imageSize,
  // boundaryVertices and onClose.
  if (!definition) qvRaise(eQvNotThatKindOfClass);
  return definition;
}

}  // namespace

const QvFieldRows<QvDbRasterImageImpl>& qvRasterImageFields() { return kRasterImageFields; }

// Looked up by the row's member name, so the answer follows the table; renaming the member means
// changing the string here as well.
int qvRasterImagePointGroup() { return qvRowGroupOf(kRasterImageFields, "insertion"); }

// Goes by the count alone: a rectangle stored as five closed points is type 2, a polygon, and is
// filed that way.
int qvClipBoundaryType(int pointCount) { return pointCount < 2 ? 0 : pointCount == 2 ? 1 : 2; }

// ---- the implementation records

void QvDbImageImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  if (version <= kQvDwgVersionR12) {
    // The message comes before the erase, and the return skips the base's preparation, which an
    // image leaving the file does not need.
    qvTellLeftOutOfVersion(*object);
    object->erase(true);
    return;
  }
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
}

// Made before the object base prepares the extension dictionary, so the xrecord is prepared
// with it.
void QvDbRasterImageImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  // Not done for R12 and older, where the call below erases the image anyway.
  if (version > kQvDwgVersionR12) saveInvertedClip(object, version);
  QvDbImageImpl::prepareForSave(object, fileKind, version);
}

void QvDbRasterImageImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbImageImpl::convertForVersion(object, context, version);
  // The reverse of the save step, after the base has converted its part. While saving it is
  // skipped, as it would undo what saveInvertedClip has just prepared.
  if (!isBeingSaved()) restoreInvertedClip(object);
}

void QvDbWipeoutImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  if (version > kQvDwgVersionR12) saveInvertedClip(object, version);
  // Goes to the entity base directly, past the two image classes, so here the base prepares the
  // wipeout for every version and the message and erase for R12 and older come last.
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  if (version <= kQvDwgVersionR12) {
    qvTellLeftOutOfVersion(*object);
    object->erase(true);
  }
}

// Whole coordinates lie at pixel centres, so a picture reaches half a pixel beyond them: 640 by
// 480 gives (-0.5,-0.5) and (639.5,479.5). The size must be up to date before this is called; the
// clipping flag is left as it is.
void QvDbRasterImageImpl::resetClipBoundary() {
  QvArray<QvGePoint2d> corners;
  corners.append(QvGePoint2d(-0.5, -0.5));
  corners.append(QvGePoint2d(size.x - 0.5, size.y - 0.5));
  clipBoundary = corners;
}

// Expands two corners to a closed outline. Anything else is returned as stored, even an empty
// boundary or a single point, so callers check the length first.
QvArray<QvGePoint2d> QvDbRasterImageImpl::clipPolygon() const {
  if (clipBoundary.length() == 2) return rectangleCorners(clipBoundary[0], clipBoundary[1]);
  return clipBoundary;
}

// Makes one outline that covers the picture except the clip: it runs along the clip to the point
// nearest the picture's edge, crosses to the edge, goes once round the picture, crosses back and
// finishes the clip. The result is emptied first and stays empty when there is no clip.
void QvDbRasterImageImpl::buildInvertedClipPolygon(QvArray<QvGePoint2d>& keyhole) const {
  keyhole = QvArray<QvGePoint2d>();
  if (clipBoundary.length() < 2) return;
  const QvArray<QvGePoint2d> clip = clipPolygon();
  const double w = size.x - 0.5;
  const double h = size.y - 0.5;
  // Edge i joins corner i to corner (i + 1) % 4; the search and the walk round the picture both
  // depend on this order.
  const QvGePoint2d corners[4] = {{-0.5, -0.5}, {-0.5, h}, {w, h}, {w, -0.5}};
  std::uint32_t nearestPoint = 0;
  int nearestEdge = 0;
  double nearest = std::numeric_limits<double>::max();
  for (std::uint32_t j = 0; j < clip.length(); ++j) {
    for (int i = 0; i < 4; ++i) {
      const double distance = nearestOnSegment(corners[i], corners[(i + 1) % 4], clip[j]).distance(clip[j]);
      // The strict comparison keeps the first of equally near points, so the closing point never
      // displaces the equal first one.
      if (distance < nearest) {
        nearest = distance;
        nearestPoint = j;
        nearestEdge = i;
      }
    }
  }
  // The foot is where the cut meets the edge. For a 10 by 10 picture clipped from (2,3) to (6,6),
  // the nearest point is (2,3), 2.5 from the left edge, and the foot is (-0.5,3).
  const QvGePoint2d foot = nearestOnSegment(corners[nearestEdge], corners[(nearestEdge + 1) % 4], clip[nearestPoint]);
  // The clip's own points plus seven: the nearest point a second time, the foot twice and the four
  // corners. The example's closed rectangle of five points gives twelve.
  keyhole.reserve(clip.length() + 7);
  for (std::uint32_t j = 0; j <= nearestPoint; ++j) keyhole.append(clip[j]);
  keyhole.append(foot);
  // Starting with the near edge's first corner and going backwards ends at its second corner, so
  // the last stretch returns along that edge to the foot.
  for (int step : {0, 3, 2, 1}) keyhole.append(corners[(nearestEdge + step) % 4]);
  keyhole.append(foot);
  // Starts at the nearest point again, so the way back runs over the same line as the way out and
  // the cut encloses no area.
  for (std::uint32_t j = nearestPoint; j < clip.length(); ++j) keyhole.append(clip[j]);
}

QvGeTransform3d QvDbRasterImageImpl::pixelToModel() const {
  // Pixel rows count downwards while vVector points up, so pixel (0,0) is the centre of the top
  // left pixel and the second axis is -vVector. With unit vectors, insertion at the origin and a
  // height of 480, (0,0) lands at (0.5,479.5) and (-0.5,479.5) back at the insertion point.
  const QvGePoint3d origin = insertion + uVector * 0.5 + vVector * (size.y - 0.5);
  return QvGeTransform3d().setFromFrame(origin, uVector, -vVector, uVector.cross(vVector));
}

QvArray<QvGePoint3d> QvDbRasterImageImpl::frameVertices() const {
  QvArray<QvGePoint2d> pixels;
  // The clip shapes the frame when the clipping flag, a usable boundary and the display option all
  // hold; if one is missing, the whole picture is framed.
  if (!clipping || clipBoundary.length() < 2 || (displayOptions & kQvImageClip) == 0) {
    // From the insertion point along the bottom edge, up, back along the top and down.
    const double w = size.x - 0.5;
    const double h = size.y - 0.5;
    for (const QvGePoint2d& corner : {QvGePoint2d(-0.5, h), QvGePoint2d(w, h), QvGePoint2d(w, -0.5),
                                      QvGePoint2d(-0.5, -0.5), QvGePoint2d(-0.5, h)})
      pixels.append(corner);
  } else {
    pixels = clipPolygon();
  }
  const QvGeTransform3d toModel = pixelToModel();
  QvArray<QvGePoint3d> vertices;
  for (const QvGePoint2d& pixel : pixels) vertices.append(qvTransformTimesPoint3d(toModel, QvGePoint3d(pixel.x, pixel.y, 0.0)));
  return vertices;
}

void QvDbRasterImageImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbImageImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(object);
  const bool fixing = info->shouldFixErrors();
  int errors = 0;
  // The same limit of two points that the filing and geometry use for no boundary. The error is
  // reported in either mode, but the object is opened for write and changed just when fixing.
  if (clipBoundary.length() < 2) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvClipBoundaryPointsText, int(clipBoundary.length())),
                           qvAuditMessage(services, eQvNotAtLeastText, 2), qvAuditMessage(services, eQvSetToDefaultText));
    if (fixing) {
      object->upgradeToWrite();
      resetClipBoundary();
    }
  }
  // A null reactor id is no error; onClose can make a reactor for such an image.
  if (!reactorId.isNull() && !opensAsDefinitionReactor(reactorId)) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvImageReactorText, reactorText(reactorId)),
                           qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvSetToNullText));
    if (fixing) {
      object->upgradeToWrite();
      reactorId = QvDbObjectId();
    }
  }
  info->countErrorsFound(errors);
  // Each error found above has its repair in the same pass, so when fixing, the two counts are
  // equal.
  if (fixing) info->countErrorsFixed(errors);
}

// ---- accessors

QV_ROW_GETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, definitionId, imageDefId)
QV_ROW_SETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, kRasterImageFields, definitionId, setImageDefId)
QV_ROW_GETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, reactorId, reactorId)
QV_ROW_GETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, insertion, insertionPoint)
QV_ROW_GETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, uVector, uVector)
QV_ROW_GETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, vVector, vVector)
QV_ROW_GETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, brightness, brightness)
QV_ROW_GETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, contrast, contrast)
QV_ROW_GETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, fade, fade)
QV_ROW_GETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, clipping, isClipped)
QV_ROW_GETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, clipInverted, isClipInverted)
QV_ROW_SETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, kRasterImageFields, clipInverted, setClipInverted)
QV_ROW_SETTER(QvDbRasterImage, QvDbRasterImageImpl, imageImpl, kRasterImageFields, displayOptions, setDisplayOptions)

QvArray<QvGePoint2d> QvDbRasterImage::clipBoundary() const {
  requireReadAccess();
  return imageImpl()->clipBoundary;
}

QvGeVector2d QvDbRasterImage::imageSize(bool cachedOnly) const {
  requireReadAccess();
  QvDbRasterImageImpl& impl = *imageImpl();
  // Unless the cached size is asked for, the definition's size is stored in the record even though
  // the method is const and the image open for read. If the definition does not open, the stored
  // size is the answer.
  if (!cachedOnly) {
    if (const QvDbRasterImageDefPtr definition = openDefinition(impl.definitionId, kQvDbForRead)) {
      const QvGeVector2d size = definition->size();
      impl.size = QvGePoint2d(size.x, size.y);
    }
  }
  return QvGeVector2d(impl.size.x, impl.size.y);
}

void QvDbRasterImage::setImageSize(const QvGeVector2d& size) {
  requireWriteAccess();
  imageImpl()->size = QvGePoint2d(size.x, size.y);
}

// u and v are the sides of one pixel, not of the whole picture: an image 640 pixels wide that
// covers 64 units needs a u of length 0.1.
void QvDbRasterImage::setOrientation(const QvGePoint3d& insertion, const QvGeVector3d& u, const QvGeVector3d& v) {
  requireWriteAccess();
  QvDbRasterImageImpl& impl = *imageImpl();
  impl.insertion = insertion;
  impl.uVector = u;
  impl.vVector = v;
}

bool QvDbRasterImage::isDisplayOptionSet(std::int16_t mask) const {
  requireReadAccess();
  // With several bits in mask, one of them being set is enough.
  return (imageImpl()->displayOptions & mask) != 0;
}

void QvDbRasterImage::setClipBoundary(const QvArray<QvGePoint2d>& points) {
  // Checked before the access, so too few points raise invalid input however the image is open,
  // and the old boundary stays.
  if (points.length() < 2) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  // Stored as given: two points mean opposite corners, and a polygon must come with its first
  // point repeated at the end, because the DWG writer leaves the last point out. Setting a
  // boundary also switches clipping on.
  imageImpl()->clipBoundary = points;
  imageImpl()->clipping = true;
}

void QvDbRasterImage::resetClipBoundary() {
  requireWriteAccess();
  imageImpl()->resetClipBoundary();
}

QvGeTransform3d QvDbRasterImage::pixelToModelMatrix() const {
  requireReadAccess();
  return imageImpl()->pixelToModel();
}

void QvDbRasterImage::boundaryVertices(QvArray<QvGePoint3d>& vertices) const {
  requireReadAccess();
  // Open for read, an image takes the size of the picture its definition hands out, and a
  // changed size resets the clip to the whole picture.
  QvDbRasterImageImpl& impl = *imageImpl();
  // An image open for write keeps the size its caller may just have set.
  if (!isWriteEnabled() && !impl.definitionId.isNull()) {
    const QvDbRasterImageDefPtr definition = openDefinition(impl.definitionId, kQvDbForRead);
    const QvSmartPtr<QvGiRasterImage> picture =
        definition && definition->isLoaded() ? definition->image() : QvSmartPtr<QvGiRasterImage>();
    // A definition that does not open or is not loaded gives the stored size back, so the
    // comparison below finds no change and the clip survives.
    const QvGeVector2d size = picture ? QvGeVector2d(picture->widthInPixels(), picture->heightInPixels())
                                      : QvGeVector2d(impl.size.x, impl.size.y);
    if (size != QvGeVector2d(impl.size.x, impl.size.y)) {
      impl.size = QvGePoint2d(size.x, size.y);
      impl.resetClipBoundary();
    }
  }
  // Appended to whatever the caller's array already holds.
  for (const QvGePoint3d& vertex : imageImpl()->frameVertices()) vertices.append(vertex);
}

// ---- life

void QvDbRasterImage::onClose() {
  QvDbImage::onClose();
  QvDbDatabase* owner = database();
  // Nothing is filled in while a file is being read, when the filed values must stand, nor for an
  // erased image or one without a database, which the new reactor has to be added to.
  if (!isFlag5() || owner == nullptr || owner->isReadingFile() || isErasedState()) return;
  QvDbRasterImageImpl& impl = *imageImpl();
  if (impl.reactorId.isNull() && !impl.definitionId.isNull()) {
    // Open for write because the definition gets a reactor added. If it does not open, reactorId
    // stays null and a later close can try again.
    if (const QvDbRasterImageDefPtr definition = openDefinition(impl.definitionId, kQvDbForWrite)) {
      const QvDbRasterImageDefReactorPtr reactor = QvDbRasterImageDefReactor::newInstance();
      // Adding the reactor yields the id, so this has to come before the definition is told of it.
      // The image's own id goes along, and the image files the reactor as hard owned.
      impl.reactorId = owner->addObject(reactor.get(), objectId());
      definition->addPersistentReactor(impl.reactorId);
    }
  }
  // Needed even without a definition: the boundary then comes from the stored size.
  if (impl.clipBoundary.length() < 2) impl.resetClipBoundary();
}

QvResultCode QvDbRasterImage::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  QvDbRasterImageImpl& impl = *imageImpl();
  // Size and clip are in pixels and stay untouched; they follow because pixelToModel builds on
  // these three values. Scaling by 2 doubles both vectors and with them the whole frame.
  impl.insertion.applyTransform(matrix);
  impl.uVector.applyTransform(matrix);
  impl.vVector.applyTransform(matrix);
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDbRasterImage::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  const QvDbRasterImageImpl& impl = *imageImpl();
  QvGeExtents3d box;
  // With the option set, frameVertices decides between clip and whole picture. Without it, the
  // full picture counts even where a clip is stored.
  if ((impl.displayOptions & kQvImageClip) != 0) {
    for (const QvGePoint3d& vertex : impl.frameVertices()) box.addPoint(vertex);
  } else {
    const QvGeVector3d width = impl.uVector * impl.size.x;
    const QvGeVector3d height = impl.vVector * impl.size.y;
    // All four corners are needed: in a rotated image, each of them can be the outermost one in
    // some direction.
    for (const QvGePoint3d& corner : {impl.insertion, impl.insertion + width, impl.insertion + height,
                                      impl.insertion + width + height})
      box.addPoint(corner);
  }
  // The box is built apart and then assigned, so the caller's earlier extents are replaced, not
  // enlarged.
  extents = box;
  return eQvOk;
}

// ---- filing

QV_ROW_FILING(QvDbRasterImage, QvDbImage, imageImpl, kRasterImageFiling)
// The wipeout's part stands in the raster image's place.
QV_ROW_FILING(QvDbWipeout, QvDbImage, imageImpl, kWipeoutFiling)
