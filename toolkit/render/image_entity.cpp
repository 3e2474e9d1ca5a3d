// IMAGE entities: the definition check, the host's image procedures, and the outline that
// stands for the picture.
#include <cmath>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/image_draw.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/spatial_clip.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr int16_t kClipShownProperty = 0x4;
constexpr int16_t kRectangularBoundary = 1;

// The finite tests are needed beside the zero test, because a NaN compares unequal to zero and
// would pass as a direction.
bool finiteNonZero(const HctPoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
         (p.x != 0.0 || p.y != 0.0 || p.z != 0.0);
}

// Boundary vertex (x, y), a pixel centre, in drawing coordinates.
HctPoint3d boundaryPoint(const HctImageData& image, double x, double y) {
  // The half pixel moves from pixel centres to corner-based positions: vertex (-0.5, -0.5) becomes
  // position (0, 0), the picture's top left corner.
  return hctPixelToDrawing(image, x + 0.5, y + 0.5);
}

void appendPolygonBoundary(const HctImageData& image, std::vector<HctPoint3d>* out) {
  // A vertex is two doubles, 16 bytes. The smaller of the stated and the stored count is used, so
  // a count of 5 over a 70-byte blob reads 4 vertices.
  const int32_t stored = hctBlobSize(image.clipVertices) / 16;
  const int32_t count = std::min(image.clipVertexCount, stored);
  if (count <= 0) return;
  HctStream* stream = hctStreamOpenRead(image.clipVertices);
  if (!stream) return;
  double p[2];
  // A failed read ends the loop but keeps the vertices read so far.
  for (int32_t i = 0; i < count && hctStreamReadRealArray(stream, p, 2); ++i) {
    out->push_back(boundaryPoint(image, p[0], p[1]));
  }
  hctStreamFree(stream);
  // The stored polygon repeats its first vertex at the end; the outline closes itself.
  if (out->size() > 1 && std::memcmp(&out->front(), &out->back(), sizeof(HctPoint3d)) == 0) {
    // Equal input pairs go through the same arithmetic, so the bytewise comparison recognises a
    // repeated vertex without a tolerance. One closing vertex is removed at most.
    out->pop_back();
  }
}

// The IMAGEDEF object of the image, or false when it is missing or of another class.
bool readDefinition(HctDrawing* drawing, const HctImageData& image, HctImageDefData* out) {
  HctObjectRecord record{};
  const uint16_t defClass = hctClassImageDef(drawing);
  // Class number 0 is refused first, so that it cannot match a record whose type is 0.
  if (defClass == 0 || !hctPeekObject(drawing, image.imageDef, &record) ||
      static_cast<uint16_t>(record.type) != defClass) {
    return false;
  }
  *out = record.data.imageDef;
  // Ends the name inside its array whatever the record holds, since the host procedures receive it
  // as a plain pointer.
  out->fileName[sizeof out->fileName - 1] = '\0';
  return true;
}

// Asks the host for the picture when it can stream one; writes the entity back when the
// host filled its data.
void loadPicture(HctDrawing* drawing, HctList* list, HctEntityHeader* header,
                 HctImageData* image, const HctImageDefData& definition) {
  const HctRenderState* state = hctRenderState();
  void* user = hctUserValue(drawing);
  if (state->procs.imageOpen) {
    state->procs.imageOpen(definition.fileName, &image->hostData[1], user);
  }
  // A picture already in slot 0 is not loaded again, and a host without a strip procedure is not
  // asked to load, as nothing would take the rows.
  if (image->hostData[0] || !state->procs.imageLoad || !state->procs.imageStrip) return;
  state->procs.imageLoad(definition.fileName, &image->hostData[0], user);
  // Without a list and header the loaded data stays in the caller's image alone and no entity is
  // written.
  if (image->hostData[0] && list && header) {
    HctEntityData data;
    // Clears the whole record, so that the parts outside the image data are written as zeros.
    std::memset(&data, 0, sizeof data);
    data.image = *image;
    hctWriteEntity(drawing, list, header->handle, header, &data);
  }
}

}  // namespace

// Parallel u and v pass this test, so the frame code has to cope with a picture that collapses to
// a line.
int32_t hctImageIsPlaceable(const HctImageData& image) {
  const HctPoint2d size = image.sizeInPixels;
  return finiteNonZero(image.uVector) && finiteNonZero(image.vVector) && std::isfinite(size.x) &&
         std::isfinite(size.y) && size.x > 0.0 && size.y > 0.0 &&
         std::isfinite(image.insertion.x) && std::isfinite(image.insertion.y) &&
         std::isfinite(image.insertion.z);
}

HctPoint3d hctPixelToDrawing(const HctImageData& image, double x, double y) {
  // Pixel rows count downwards while v points up. With a height of 100, y = 0 lies 100 v above the
  // insertion point and y = 100 lies level with it.
  const double across = x, up = image.sizeInPixels.y - y;
  const HctPoint3d& p = image.insertion;
  const HctPoint3d& u = image.uVector;
  const HctPoint3d& v = image.vVector;
  return {p.x + across * u.x + up * v.x, p.y + across * u.y + up * v.y,
          p.z + across * u.z + up * v.z};
}

int32_t hctImageClipShown(const HctImageData& image) {
  return image.clipping != 0 && (image.displayProperties & kClipShownProperty) != 0;
}

std::vector<HctPoint3d> hctImageOutline(const HctImageData& image) {
  std::vector<HctPoint3d> out;
  if (!hctImageClipShown(image)) {
    const double w = image.sizeInPixels.x, h = image.sizeInPixels.y;
    out = {hctPixelToDrawing(image, 0, 0), hctPixelToDrawing(image, w, 0),
           hctPixelToDrawing(image, w, h), hctPixelToDrawing(image, 0, h)};
  } else if (image.clipBoundaryType == kRectangularBoundary) {
    // Corners (10, 20) and (30, 40) give a ring through (10.5, 20.5), (30.5, 20.5), (30.5, 40.5)
    // and (10.5, 40.5) in picture positions.
    const HctPoint2d a = image.clipCorner1, b = image.clipCorner2;
    out = {boundaryPoint(image, a.x, a.y), boundaryPoint(image, b.x, a.y),
           boundaryPoint(image, b.x, b.y), boundaryPoint(image, a.x, b.y)};
  } else {
    // May leave the outline empty, when no vertex is stored or readable; hctDrawImageOutline then
    // draws nothing.
    appendPolygonBoundary(image, &out);
  }
  return out;
}

void hctDrawImageOutline(HctDrawing* drawing, const HctImageData& image,
                         const HctMatrix* transforms) {
  std::vector<HctPoint3d> points = hctImageOutline(image);
  if (points.size() < 2) return;
  hctDrawPointChain(drawing, points.data(), static_cast<int32_t>(points.size()), hctMapColor(7),
                    transforms);
}

// Returns 0 when an argument, the render state or the definition is missing, or when the host's
// frame fails. An image that cannot be placed counts as handled and returns 1, with a warning only
// if a header is there to name it.
int32_t hctDrawImage(HctDrawing* drawing, HctList* list, HctEntityHeader* header,
                     HctImageData* image, const HctMatrix* transforms) {
  if (!drawing || !image || !hctRenderState()) return 0;
  HctImageDefData definition{};
  if (!readDefinition(drawing, *image, &definition)) return 0;
  if (!hctImageIsPlaceable(*image)) {
    if (header != nullptr)
      hctAddDrawingWarning(hctWarningEntityName("IMAGE", header->handle) +
                           ": its size or direction cannot place it; it is not drawn");
    return 1;
  }
  // Has to come before the raster step, which reads the picture from the slot filled here.
  loadPicture(drawing, list, header, image, definition);
  hctDrawImageRaster(drawing, *image, transforms);
  if (hctRenderState()->procs.imageFrame && !hctDrawImageFrame(drawing, *image, transforms)) {
    return 0;
  }
  return 1;
}

// Needs an existing render state, which it does not test. With no current entity the range is
// asked for as for one outside paper space.
void hctPictureRecordRange(const HctViewState* view, int32_t* first, int32_t* last) {
  const HctEntityHeader* entity = hctRenderState()->currentEntity;
  hctRecordRange(view, entity && (entity->flags & kHctEntFlagPaperSpace), first, last);
}

