/*
 * Paints a view's background by turning the visible field into output coordinates and filling it
 * with polygons, colour blends or a picture. Each draw first takes its own kind of record out of
 * the variant and returns if another kind is there. It then maps the field's corners and uses the
 * direct render output where that offers the primitive, falling back to the view's geometry
 * otherwise. Solid and gradient drawing keep nothing between calls, while the picture background
 * keeps its loaded image and the state of its last failure. The classes have to be registered
 * before the factory can create objects through them.
 */
#include "kit/gs/background.h"

#include <algorithm>
#include <cmath>

#include "kit/gi/materials/raster_image_loader.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gs/base_view.h"
#include "kit/gs/properties_direct_output.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/system_services.h"

namespace {

// Creates an object of one concrete class; the member definitions below take one instantiation for
// each class that can be created.
template <class Class>
QvRxObject* newBackground() {
  return new QvRxObjectImpl<Class>();
}

// The field's corners in eye coordinates: lower left, lower right, upper right, upper left,
// and the lower left again closing the ring.
struct Field {
  QvGePoint3d ll, lr, ur, ul;
  void map(const QvGeTransform3d& t) {
    // Iterates over pointers so that the four members themselves are transformed, not copies of
    // them.
    for (QvGePoint3d* p : {&ll, &lr, &ur, &ul}) p->applyTransform(t);
  }
};

Field fieldOf(const QvGsBaseVectorizeView& view) {
  QvGePoint3d corners[5];
  qvBackgroundCorners(view, corners);
  return {corners[0], corners[1], corners[2], corners[3]};
}

// The field in output coordinates, where the drawing code measures its lengths and directions.
Field mappedField(QvGsBaseVectorizeView& view) {
  Field field = fieldOf(view);
  field.map(view.eyeToOutputTransform());
  return field;
}

}  // namespace

// Two opposite corners are enough because the field is an upright rectangle in eye coordinates, at
// z 0. Low (-2,-1) and high (2,1) give (-2,-1), (2,-1), (2,1), (-2,1) and (-2,-1) again.
void qvBackgroundCorners(const QvGsBaseVectorizeView& view, QvGePoint3d (&corners)[5]) {
  QvGePoint2d low, high;
  view.fieldCorners(low, high);
  corners[0] = QvGePoint3d(low.x, low.y, 0);
  corners[1] = QvGePoint3d(high.x, low.y, 0);
  corners[2] = QvGePoint3d(high.x, high.y, 0);
  corners[3] = QvGePoint3d(low.x, high.y, 0);
  corners[4] = corners[0];
}

namespace {

// False for a null output too, so a caller may use the pointer without another check once this
// returns true.
bool offers(const QvGsPropertiesDirectRenderOutput* output, std::uint32_t bit) {
  return output != nullptr && (output->supportedOutputs() & bit) != 0;
}

// A quadrilateral of four vertex colours in output coordinates.
void shadedQuad(QvGsBaseVectorizeView& view, QvGsPropertiesDirectRenderOutput* output,
                const QvGePoint3d (&corners)[4], const std::uint32_t (&colors)[4]) {
  if (offers(output, QvGsPropertiesDirectRenderOutput::kGouraudPolygon))
    return output->outputGouraudPolygon(4, corners, colors);
  // A shell face list: the number of vertices, then their indices, hence five entries for one
  // quadrilateral.
  static constexpr std::int32_t kFace[5] = {4, 0, 1, 2, 3};
  QvGiVertexAttributes vertexData;
  // Only the address of the caller's colours is stored, so they must stay alive through the
  // onShell call.
  vertexData.trueColors = colors;
  view.outputConnector().sink()->onShell(4, corners, 5, kFace, nullptr, nullptr, &vertexData);
}

// Tries the plain polygon first, then passes the colour four times to shadedQuad, which makes its
// own choice between direct output and a shell.
void flatQuad(QvGsBaseVectorizeView& view, QvGsPropertiesDirectRenderOutput* output,
              const QvGePoint3d (&corners)[4], std::uint32_t color) {
  if (offers(output, QvGsPropertiesDirectRenderOutput::kPolygon))
    return output->outputPolygon(4, corners, color);
  shadedQuad(view, output, corners, {color, color, color, color});
}

QvGeVector3d unit(const QvGeVector3d& v) { return v.unitCopy(qvGeDefaultTolerance); }

}  // namespace

// The base has pure virtual methods and cannot be created, so it gets a null factory.
QV_RX_DEFINE_MEMBERS(QvGsBackground, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvGsSolidBackgroundImpl, QvGsBackground, newBackground<QvGsSolidBackgroundImpl>)
QV_RX_DEFINE_MEMBERS(QvGsGradientBackgroundImpl, QvGsBackground, newBackground<QvGsGradientBackgroundImpl>)
QV_RX_DEFINE_MEMBERS(QvGsImageBackgroundImpl, QvGsBackground, newBackground<QvGsImageBackgroundImpl>)
QV_RX_DEFINE_MEMBERS(QvGsGroundPlaneBackgroundImpl, QvGsBackground, newBackground<QvGsGroundPlaneBackgroundImpl>)
QV_RX_DEFINE_MEMBERS(QvGsSkyBackgroundImpl, QvGsBackground, newBackground<QvGsSkyBackgroundImpl>)

void qvRegisterGsBackgrounds() {
  // The base goes first because the other five name it as their parent; unregistering runs in the
  // opposite order.
  QvGsBackground::registerClass();
  QvGsSolidBackgroundImpl::registerClass();
  QvGsGradientBackgroundImpl::registerClass();
  QvGsImageBackgroundImpl::registerClass();
  QvGsGroundPlaneBackgroundImpl::registerClass();
  QvGsSkyBackgroundImpl::registerClass();
}

void qvUnregisterGsBackgrounds() {
  QvGsSkyBackgroundImpl::unregisterClass();
  QvGsGroundPlaneBackgroundImpl::unregisterClass();
  QvGsImageBackgroundImpl::unregisterClass();
  QvGsGradientBackgroundImpl::unregisterClass();
  QvGsSolidBackgroundImpl::unregisterClass();
  QvGsBackground::unregisterClass();
}

QvSmartPtr<QvGsBackground> qvNewGsBackground(std::int32_t kind) {
  switch (kind) {
    case QvGsBackground::kSolid: return QvSmartPtr<QvGsBackground>(QvGsSolidBackgroundImpl::newInstance().get());
    case QvGsBackground::kGradient: return QvSmartPtr<QvGsBackground>(QvGsGradientBackgroundImpl::newInstance().get());
    case QvGsBackground::kImage: return QvSmartPtr<QvGsBackground>(QvGsImageBackgroundImpl::newInstance().get());
    case QvGsBackground::kGroundPlane:
      return QvSmartPtr<QvGsBackground>(QvGsGroundPlaneBackgroundImpl::newInstance().get());
    case QvGsBackground::kSky: return QvSmartPtr<QvGsBackground>(QvGsSkyBackgroundImpl::newInstance().get());
    // An unknown kind gives a null pointer, so callers must test the result before using it.
    default: return {};
  }
}

void QvGsSolidBackgroundImpl::draw(QvGsBaseVectorizeView& view, const QvGiDrawable*,
                                   const QvGsBackgroundRecord& record,
                                   QvGsPropertiesDirectRenderOutput* output) {
  const auto* solid = std::get_if<QvGiSolidBackgroundTraitsData>(&record);
  if (solid == nullptr) return;
  const Field f = mappedField(view);
  const QvGePoint3d corners[4] = {f.ll, f.lr, f.ur, f.ul};
  if (offers(output, QvGsPropertiesDirectRenderOutput::kPolygon))
    return output->outputPolygon(4, corners, solid->color);
  // drawPolygonDc takes no colour, so the colour has to be set on the traits beforehand.
  view.subEntityTraits().setTrueColor(solid->color);
  view.drawPolygonDc(4, corners);
}

void QvGsGradientBackgroundImpl::draw(QvGsBaseVectorizeView& view, const QvGiDrawable*,
                                      const QvGsBackgroundRecord& record,
                                      QvGsPropertiesDirectRenderOutput* output) {
  const auto* gradient = std::get_if<QvGiGradientBackgroundTraitsData>(&record);
  if (gradient == nullptr) return;
  const Field f = mappedField(view);
  view.subEntityTraits().setTrueColor(gradient->middleColor);
  // The height scales the band; the diagonal makes it wide enough to cover the field at any
  // rotation.
  const double fieldHeight = (f.ll - f.ul).length(), diagonal = (f.ll - f.ur).length();
  QvGeVector3d up = unit(f.ul - f.ll), right = unit(f.lr - f.ll);
  if (gradient->rotation != 0.0) {
    const QvGeVector3d normal = right.cross(up);
    QvGeTransform3d frame;
    frame.setFromFrame(qvGeOrigin3d, right, up, normal);
    // The rotation is in degrees and is applied inside the field's own frame, so the axes turn
    // within its plane. At 180 both right and up reverse, and the top colour ends at the bottom.
    frame = frame * QvGeTransform3d::rotation(gradient->rotation * 0.017453292519943295, {0, 0, 1});
    right = unit(qvTransformTimesVector3d(frame, {1, 0, 0}));
    up = unit(qvTransformTimesVector3d(frame, {0, 1, 0}));
  }
  QvGePoint3d c = f.ll + (f.lr - f.ll) / 2 + (f.ul - f.ll) / 2;
  const QvGePoint3d corners[4] = {f.ll, f.lr, f.ur, f.ul};
  if (gradient->horizon != 0.5) {
    // t is the farthest reach of a corner from the centre along up. In an unrotated field 200 high
    // t is 100, so a horizon of 0.75 moves c up by 0.5 * 100 = 50, to three quarters of the
    // height.
    double t = 0.0;
    for (const QvGePoint3d& corner : corners) t = std::max(t, (corner - c).dot(up));
    c = c + up * ((gradient->horizon - 0.5) * 2 * t);
  }
  // p is the band's extent on each side of c, so a height of 0.25 in a field 200 high gives 50
  // each way.
  const double p = gradient->height != 0.0 ? gradient->height * fieldHeight : fieldHeight;
  const double s = diagonal / 2;
  double above = 0.0, below = 0.0;
  for (const QvGePoint3d& corner : corners) {
    // Measures how far the corners stick out past each end of the band, staying 0 where the band
    // covers them. With c at the centre of a 200 high field and p at 50, both come to 100 - 50 =
    // 50.
    above = std::max(above, (corner - (c + up * p)).dot(up));
    below = std::max(below, ((c - up * p) - corner).dot(up));
  }
  const QvGePoint3d a = c - right * s - up * p, b = c + right * s - up * p;
  const QvGePoint3d e = c + right * s + up * p, fTop = c - right * s + up * p;
  const std::uint32_t top = gradient->topColor, middle = gradient->middleColor,
                      bottom = gradient->bottomColor;
  if (gradient->height != 0.0) {
    // The two halves share the edge through c and its middle colour, so the blend is continuous
    // there.
    shadedQuad(view, output, {a, b, c + right * s, c - right * s}, {bottom, bottom, middle, middle});
    shadedQuad(view, output, {c - right * s, c + right * s, e, fTop}, {middle, middle, top, top});
  } else {
    // With a height of 0 the middle colour is left out, and one quadrilateral blends bottom
    // directly into top.
    shadedQuad(view, output, {a, b, e, fTop}, {bottom, bottom, top, top});
  }
  // Each fill starts on the band's edge in that edge's colour, so no step shows; a band that
  // already reaches past the corners needs no fill.
  if (above > 0) flatQuad(view, output, {fTop, e, e + up * above, fTop + up * above}, top);
  if (below > 0) flatQuad(view, output, {a - up * below, b - up * below, b, a}, bottom);
}

void QvGsImageBackgroundImpl::draw(QvGsBaseVectorizeView& view, const QvGiDrawable*,
                                   const QvGsBackgroundRecord& record,
                                   QvGsPropertiesDirectRenderOutput* output) {
  const auto* image = std::get_if<QvGiImageBackgroundTraitsData>(&record);
  if (image == nullptr) return;
  // Once loaded, the picture is kept and later draws skip the file.
  if (picture_.isNull()) {
    // A file that could not be read is tried again at the next draw; its failure is said once.
    QvSmartPtr<QvGiRasterImageLoader> loader = QvGiRasterImageLoader::newInstance();
    // Counted before the load, so failed attempts are included.
    ++attempts_;
    picture_ = loader->loadRasterImage(image->imageFile, view.context(), 4);
    if (picture_.isNull()) {
      if (!(failed_ && failedFile_ == image->imageFile))
        if (QvRxSystemServices* services = qvSystemServices())
          services->reportWarning(services->formatMessage(eQvCantOpenFile).appendWide(u": ").append(image->imageFile));
      failed_ = true;
      failedFile_ = image->imageFile;
      return;
    }
    failed_ = false;
  }
  const Field f = mappedField(view);
  double xr = 0, yr = 0;
  picture_->nativeResolution(xr, yr);
  // Both numbers are divisors below, so a zero is replaced by 100.
  if (xr == 0) xr = 100.0;
  if (yr == 0) yr = 100.0;
  const double wf = (f.lr - f.ll).length(), hf = (f.ul - f.ll).length();
  // g and h are the steps of one picture pixel along the field's sides: a field 800 wide and a
  // picture 400 across give a g of length 2.
  QvGeVector3d g = unit(f.lr - f.ll) * (wf / xr), h = unit(f.ul - f.ll) * (hf / yr);
  if (image->fitToScreen) {
    if (offers(output, QvGsPropertiesDirectRenderOutput::kImage)) {
      const QvGePoint3d corners[4] = {f.ll, f.lr, f.ur, f.ul};
      return output->outputImage(corners, *picture_, nullptr);
    }
    return view.drawRasterImageDc(f.ll, g, h, picture_.get(), nullptr, 0, false, 50, 50, 0);
  }
  const QvGsPixelRect pixels = view.roundedPixelRect();
  // g.length() * xr is the field's width again, so sx is the output length of one device pixel.
  // The lower limit of 1 prevents division by zero when the view has no extent.
  const double sx = g.length() * xr / std::max(1.0, std::fabs(double(pixels.xMax - pixels.xMin)));
  const double sy = h.length() * yr / std::max(1.0, std::fabs(double(pixels.yMax - pixels.yMin)));
  // Must be computed before g and h are rescaled, while they still span the whole field.
  QvGePoint3d centre = f.ll + g * (xr / 2) + h * (yr / 2);
  if (image->offsetX != 0.0) centre = centre + unit(g) * (image->offsetX * sx);
  if (image->offsetY != 0.0) centre = centre + unit(h) * (image->offsetY * sy);
  // From here a picture pixel covers scaleX by scaleY device pixels, whatever the size of the
  // field; the offsets above count device pixels as well.
  g = unit(g) * (sx * image->scaleX);
  h = unit(h) * (sy * image->scaleY);
  // Zero scales give pixels of zero size: nothing visible.
  if (g.length() == 0.0 || h.length() == 0.0) return;
  if (image->tiled) {
    const QvGePoint3d o = centre - g * (xr / 2) - h * (yr / 2);
    // Counts whole tiles from the placed picture back to the field's lower left corner, rounding
    // down so that the first tile starts at or before it. With positive scales, tiles 300 wide and
    // o 250 to the right of the corner, kx is floor(-250 / 300) = -1, and t0 lies 50 to the left.
    const double ky = std::floor(unit(h).dot(f.ll - o) / (h.length() * yr));
    const double kx = std::floor(unit(g).dot(f.ll - o) / (g.length() * xr));
    const QvGePoint3d t0 = o + unit(g) * (kx * xr * g.length()) + unit(h) * (ky * yr * h.length());
    // The extra tile makes up for that early start: a field 800 wide takes ceil(800 / 300) + 1 = 4
    // tiles.
    const double across = std::ceil(wf / (g.length() * xr)) + 1, upward = std::ceil(hf / (h.length() * yr)) + 1;
    // Tile counts beyond what a device could show are not drawn.
    if (!(across >= 1 && upward >= 1 && across * upward <= 1e6)) return;
    // Converted only after the limit check, which also turns away NaN; a double outside the
    // integer's range must not be cast.
    const auto nx = std::int32_t(across), ny = std::int32_t(upward);
    if (offers(output, QvGsPropertiesDirectRenderOutput::kImage)) {
      const QvGePoint3d corners[4] = {t0, t0 + g * (nx * xr), t0 + g * (nx * xr) + h * (ny * yr),
                                      t0 + h * (ny * yr)};
      // One quadrilateral covers all the tiles, and the repeat counts at its corners tell the
      // output how often the picture recurs.
      const QvGePoint2d repeats[4] = {{0, 0}, {double(nx), 0}, {double(nx), double(ny)}, {0, double(ny)}};
      return output->outputImage(corners, *picture_, repeats);
    }
    // Each tile's place is worked out from t0 and then snapped, so rounding does not add up from
    // tile to tile.
    for (std::int32_t i = 0; i < nx; ++i)
      for (std::int32_t j = 0; j < ny; ++j)
        view.drawRasterImageDc(snapToDevicePixel(view, t0 + g * (i * xr) + h * (j * yr)), g, h, picture_.get(),
                               nullptr, 0, false, 50, 50, 0);
    return;
  }
  const QvGePoint3d lowerLeft = centre - g * (xr / 2) - h * (yr / 2);
  if (offers(output, QvGsPropertiesDirectRenderOutput::kImage)) {
    const QvGePoint3d corners[4] = {lowerLeft, lowerLeft + g * xr, lowerLeft + g * xr + h * yr,
                                    lowerLeft + h * yr};
    return output->outputImage(corners, *picture_, nullptr);
  }
  // Only this path snaps to device pixels; the direct output above receives the exact corners.
  view.drawRasterImageDc(snapToDevicePixel(view, lowerLeft), g, h, picture_.get(), nullptr, 0, false, 50, 50, 0);
}

QvGePoint3d QvGsImageBackgroundImpl::snapToDevicePixel(const QvGsBaseVectorizeView& view, const QvGePoint3d& point) {
  // Goes from device back to eye and on to output, so its inverse takes an output point to device
  // pixels, where rounding makes sense.
  const QvGeTransform3d toOutput = view.eyeToOutputTransform() * view.eyeToDeviceMatrix().inverted();
  QvGePoint3d onDevice = qvTransformTimesPoint3d(toOutput.inverted(), point);
  // 4.3 becomes 5 and 4.95 becomes 6; a value already whole also moves on, 4 to 5. z is left as it
  // is.
  onDevice.x = std::ceil(onDevice.x + 0.1);
  onDevice.y = std::ceil(onDevice.y + 0.1);
  return qvTransformTimesPoint3d(toOutput, onDevice);
}
