/*
 * Records incoming geometry calls in a metafile's stream and replays them later. A primitive to be
 * kept goes through record(), which has the held metafile append and so yields its recorder,
 * placed at the end of the stream; the recorder then writes the call. One stream serves recording,
 * replay and copying, so append seeks to the end before writing and the reading methods put the
 * position back there. Images and nested metafiles are copied where their class allows it and held
 * by the metafile, because the records name them by reference.
 */
#include "kit/gi/simplifier/metafiler.h"

#include <cmath>

#include "kit/gi/primitive_attributes.h"
#include "kit/gi/raster_image_desc.h"
#include "kit/gi/raster_services.h"
#include "kit/rx/error.h"

QV_RX_DEFINE_MEMBERS(QvGiGeometryMetafile, QvGiMetafile, qvGiNewStage<QvGiGeometryMetafile>)
QV_RX_DEFINE_MEMBERS(QvGiMetafiler, QvGiConveyorNode, qvGiNewStage<QvGiMetafiler>)

namespace {

// The stream back at its end however the replay ends, so the next record is appended there.
struct AtEnd {
  explicit AtEnd(QvMemoryStream& stream) : stream(stream) {}
  ~AtEnd() { stream.seek(0, kQvSeekFromEnd); }
  QvMemoryStream& stream;
};

// The margin absorbs rounding: a brightness of 50.00000000001 is off by 1e-11 and still counts as
// neutral, while 50.001 does not.
bool isNeutral(double brightness, double contrast, double fade) {
  return std::fabs(brightness - 50.0) <= 1e-10 && std::fabs(contrast - 50.0) <= 1e-10 &&
         std::fabs(fade) <= 1e-10;
}

// A copy of the object (its duplicate), or the object itself, counted, when its class cannot
// copy it.
QvRxObjectPtr copyOf(const QvRxObject& object) {
  try {
    return object.duplicate();
  } catch (const QvError& error) {
    // Only a class that cannot be duplicated falls back to sharing; any other failure goes on to
    // the caller. A shared object stays alive, but later changes to it show in the replay.
    if (error.code() != eQvNotApplicable) throw;
    return QvRxObjectPtr(const_cast<QvRxObject*>(&object));
  }
}

}  // namespace

// QvGiGeometryMetafile

QvGiGeometryMetafile::QvGiGeometryMetafile() : recorder_(4096) {}

// Reads the very stream the recorder writes to, which a const metafile allows because the recorder
// is mutable. The geometry played into must not append to this same metafile meanwhile, since
// append moves the shared position.
void QvGiGeometryMetafile::play(QvGiConveyorGeometry& geometry) const {
  QvMemoryStream& stream = data();
  const std::uint64_t length = stream.length();
  AtEnd guard(stream);
  stream.rewind();
  QvGiGeometryPlayer(stream, geometry).play(length);
}

// The object is held before its record is written, so no record names an object that is not yet
// held. Nothing looks for duplicates: an image recorded twice has two entries. Write through the
// returned recorder at once, before anything else moves the stream.
QvGiConveyorGeometry& QvGiGeometryMetafile::append(const QvRxObject* object) {
  if (object != nullptr) held_.emplace_back(const_cast<QvRxObject*>(object));
  data().seek(0, kQvSeekFromEnd);
  return recorder_;
}

void QvGiGeometryMetafile::assignFrom(const QvRxObject* other) {
  const auto* source = dynamic_cast<const QvGiGeometryMetafile*>(other);
  // The class and self-assignment checks come before the truncation, which would otherwise destroy
  // records that are still needed.
  if (source == nullptr) qvRaise(eQvNotApplicable);
  if (source == this) return;
  QvMemoryStream& to = data();
  to.rewind();
  to.truncate();
  QvMemoryStream& from = source->data();
  AtEnd guard(from);
  from.rewind();
  from.copyDataTo(&to);
  // The copied bytes name the same objects as the source's records, so this metafile needs its own
  // references to them. The list is replaced, not extended, because the old records are gone.
  held_ = source->held_;
}

// QvGiMetafiler

QvGiMetafiler::~QvGiMetafiler() { setMetafile(nullptr); }

// The new metafile is counted before the old one is released. In the other order, passing the
// metafile already held could drop its last reference and leave a dangling pointer.
void QvGiMetafiler::setMetafile(QvGiGeometryMetafile* metafile) {
  if (metafile != nullptr) metafile->addReference();
  if (metafile_ != nullptr) metafile_->releaseReference();
  metafile_ = metafile;
}

QvGiConveyorGeometry& QvGiMetafiler::record(const QvRxObject* object) {
  // Thanks to the sink, the primitive methods need no check for a missing metafile.
  if (metafile_ == nullptr) return *qvGiEmptySink();
  return metafile_->append(object);
}

void QvGiMetafiler::onPolyline(std::int32_t count, const QvGePoint3d* points,
                               const QvGeVector3d* normal, const QvGeVector3d* extrusion,
                               std::int32_t marker) {
  // An empty or null point list leaves no record at all, so a replay does not repeat the call.
  if (count <= 0 || points == nullptr) return;
  record().onPolyline(count, points, normal, extrusion, marker);
}

void QvGiMetafiler::onPolygon(std::int32_t count, const QvGePoint3d* points,
                              const QvGeVector3d* normal, const QvGeVector3d* extrusion) {
  if (count <= 0 || points == nullptr) return;
  record().onPolygon(count, points, normal, extrusion);
}

void QvGiMetafiler::onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                           const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                           const QvGiVertexAttributes* vertexData) {
  record().onMesh(rows, columns, vertices, edges, faces, vertexData);
}

void QvGiMetafiler::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                            std::int32_t faceListLength, const std::int32_t* faceList,
                            const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
                            const QvGiVertexAttributes* vertexData) {
  record().onShell(vertexCount, vertices, faceListLength, faceList, edges, faces, vertexData);
}

void QvGiMetafiler::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                    const QvGePoint3d& third, const QvGeVector3d* extrusion) {
  record().onCircle3Points(first, second, third, extrusion);
}

void QvGiMetafiler::onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                             const QvGeVector3d* extrusion) {
  record().onCircle(center, radius, normal, extrusion);
}

void QvGiMetafiler::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                 const QvGePoint3d& end, std::int32_t arcKind,
                                 const QvGeVector3d* extrusion) {
  record().onArc3Points(start, middle, end, arcKind, extrusion);
}

void QvGiMetafiler::onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                          const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
                          const QvGeVector3d* extrusion) {
  record().onArc(center, radius, normal, startVector, sweep, arcKind, extrusion);
}

void QvGiMetafiler::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                               std::int32_t arcKind, const QvGeVector3d* extrusion) {
  record().onEllipArc(arc, endPoints, arcKind, extrusion);
}

// Settles the outline first, then the pixels, and writes one record with neutral adjustments, so
// that a replay does not apply them a second time to a converted image.
void QvGiMetafiler::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                                  const QvGeVector3d& v, const QvGiRasterImage* image,
                                  const QvGePoint2d* boundary, std::uint32_t boundaryCount,
                                  bool transparency, double brightness, double contrast,
                                  double fade) {
  // Without an image both sizes are 0, and the default outline shrinks to four equal points at
  // (-0.5, -0.5).
  const double w = image != nullptr ? double(image->widthInPixels()) : 0.0;
  const double h = image != nullptr ? double(image->heightInPixels()) : 0.0;
  std::vector<QvGePoint2d> outline;
  if (boundary == nullptr || boundaryCount == 0) {
    // Pixel centres lie on whole numbers, so the edges lie half a pixel further out: 640 by 480
    // pixels give (-0.5, -0.5), (-0.5, 479.5), (639.5, 479.5), (639.5, -0.5).
    outline = {{-0.5, -0.5}, {-0.5, h - 0.5}, {w - 0.5, h - 0.5}, {w - 0.5, -0.5}};
  } else if (boundaryCount == 2) {
    // Two points are opposite corners: (10, 20) and (110, 70) become (10, 20), (10, 70), (110,
    // 70), (110, 20).
    const QvGePoint2d &a = boundary[0], &c = boundary[1];
    outline = {a, {a.x, c.y}, c, {c.x, a.y}};
  } else if (boundaryCount == 1) {
    outline.assign(4, boundary[0]);  // a single point widened to four equal ones
  } else {
    outline.assign(boundary, boundary + boundaryCount);
  }
  QvSmartPtr<QvGiRasterImage> kept;
  bool failed = false;
  if (image != nullptr) {
    // A one-bit image takes the plain copy whatever its adjustments are.
    if (isNeutral(brightness, contrast, fade) || image->bitsPerPixel() == 1) {
      kept = QvSmartPtr<QvGiRasterImage>(copyOf(*image));
    } else {
      // The target repeats the source's depth, channels, size and line alignment, so the outline,
      // which is in pixels, still fits the converted image.
      QvSmartPtr<QvGiRasterImageDesc> target = QvGiRasterImageDesc::newInstance();
      target->setBitsPerPixel(image->bitsPerPixel());
      target->editChannelLayout() = image->channelLayout();
      target->setWidthInPixels(image->widthInPixels());
      target->setHeightInPixels(image->heightInPixels());
      target->setLineAlignment(image->lineAlignment());
      QvGiRasterConversion settings;
      settings.brightness = brightness;
      settings.contrast = contrast;
      settings.fade = fade;
      try {
        kept = qvConvertRasterImage(*image, settings, *target);
      } catch (const QvError&) {
        failed = true;
        // The empty record keeps the image's place and outline in the recording order, although
        // the caller still gets the error.
        record().onRasterImage(origin, u, v, nullptr, outline.data(), std::uint32_t(outline.size()),
                               transparency, 50.0, 50.0, 0.0);
        throw;
      }
    }
  }
  // Passing the image to record() makes the metafile hold it; the local reference ends with this
  // call, long before a replay may need the pixels.
  if (!failed)
    record(kept.get()).onRasterImage(origin, u, v, kept.get(), outline.data(),
                                     std::uint32_t(outline.size()), transparency, 50.0, 50.0, 0.0);
}

void QvGiMetafiler::onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u,
                               const QvGeVector3d& v, const QvRxObject* metafile,
                               bool deviceAligned, bool clippingAllowed) {
  QvRxObjectPtr copy = metafile != nullptr ? copyOf(*metafile) : QvRxObjectPtr();
  // The cast gives null for an object of another class. The copy still holds that object, so the
  // error raised after the record can name its class.
  QvSmartPtr<QvGiMetafile> kept = QvSmartPtr<QvGiMetafile>::cast(copy.get());
  record(kept.get()).onMetafile(origin, u, v, kept.get(), deviceAligned, clippingAllowed);
  if (!copy.isNull() && kept.isNull())
    qvRaiseNotThatKindOfClass(copy->runtimeClass(), QvGiMetafile::staticClass());
}
