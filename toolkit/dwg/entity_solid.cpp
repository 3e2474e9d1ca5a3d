/*
 * Decodes solid models and splines from the entity bit stream into blobs. A solid yields its
 * decoded SAT text and a remainder blob with the undecoded bits up to the handle start. A spline's
 * points are first written to one blob, then hctCheckSplinePlanar reads them back from there to
 * set the planar and linear flags. The bit reader is shared, so each read must stay in stream
 * order, even where its value is dropped.
 */
#include "toolkit/dwg/detail/entity_solid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "toolkit/core/stream.h"
#include "toolkit/dwg/detail/entity_fields.h"

namespace {

constexpr uint32_t kSatPiece = 512;

// A stored SAT byte: 33..126 stand for 159 minus themselves, a TAB for a space.
uint8_t decodedSatByte(uint8_t byte) {
  const uint8_t swapped = static_cast<uint8_t>(159 - byte);
  const uint8_t other = byte == '\t' ? static_cast<uint8_t>(' ') : byte;
  // The subtraction wraps in 8 bits, so one comparison tests both ends of the range: 32 becomes
  // 255 and fails, while 65 becomes 32, passes and decodes to 94.
  return static_cast<uint8_t>(byte - 33) <= 126 - 33 ? swapped : other;
}

// Decodes the whole piece, whatever part of it was read: a pass of fixed length, which the
// compiler makes one over many bytes at a time.
void decodeSatPiece(uint8_t (&piece)[kSatPiece]) {
  for (uint8_t& byte : piece) byte = decodedSatByte(byte);
}

// The SAT text of a solid: BL-sized blocks (0 ends), each byte decoded by
// decodedSatByte. 1 when any block was read.
int readSatBlocks(HctBlobOut* out) {
  int any = 0;
  // Zeroed because decodeSatPiece goes over the whole array, even when the first read fills only
  // part of it.
  uint8_t piece[kSatPiece] = {};
  for (;;) {
    uint32_t length = 0;
    if (hctReadCount(&length, 8) != 1 || length == 0) return any;
    any = 1;
    while (length != 0 && !hctBitReaderDamaged()) {
      const uint32_t n = std::min<uint32_t>(length, kSatPiece);
      hctReadBytes(piece, n);
      decodeSatPiece(piece);
      out->bytes(piece, n);
      length -= n;
    }
    if (hctBitReaderDamaged()) return any;
  }
}

}  // namespace

// Fills out with the SAT text, if any, and a remainder laid out as one byte telling whether text
// was read, a 32-bit bit count, then that many bits. The count is taken after the text, since
// hctBitsBefore measures from the reader's present position.
void hctReadSolidModel(HctEntityRead* st, HctSolidModelData* out) {
  *out = HctSolidModelData{};
  out->one = 1;
  uint8_t textRead = 0;
  if (hctReadBitShort() == 64) {
    hctReadBD();
    HctBlobOut text;
    textRead = static_cast<uint8_t>(readSatBlocks(&text));
    if (textRead != 0) out->satText = text.finish();
  }
  HctBlobOut rest;
  rest.u8(textRead);
  const uint32_t bits = hctBitsBefore(st->handleStart);
  rest.i32(static_cast<int32_t>(bits));
  hctCopyBitsToBlob(&rest, bits, 512);
  out->remainder = rest.finish();
}

// Sets flags for count points stored at byteOffset in the blob. It takes a direction from point 0
// to the first distinct point, looks for a point off that line, and if there is one tests all
// points against the plane the three span. Flags are only added, and stay as they were when the
// blob can't be read.
void hctCheckSplinePlanar(HctBlob* blob, uint32_t count, int32_t byteOffset, int rational,
                          uint8_t* flags) {
  constexpr uint8_t kPlanarLinear = kHctSplinePlanar | kHctSplineLinear;
  if (count <= 2) {
    *flags |= kPlanarLinear;
    return;
  }
  // A rational point is followed by its 8-byte weight, which is read with it but not copied.
  const int32_t stride = rational != 0 ? 32 : 24;
  std::vector<std::array<double, 3>> p;
  HctStream* in = hctStreamOpenRead(blob);
  if (in == nullptr || hctStreamSeek(in, byteOffset) != 1) {
    hctStreamFree(in);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t bytes[32];
    if (hctStreamRead(in, bytes, static_cast<size_t>(stride)) != 1) break;
    std::array<double, 3> point;
    std::memcpy(point.data(), bytes, 24);
    p.push_back(point);
  }
  hctStreamFree(in);
  if (p.size() <= 2) {
    *flags |= kPlanarLinear;
    return;
  }
  // Direction from point 0 to the first point that differs from it.
  double d[3] = {};
  size_t first = 0;
  int lastAxis = 0;
  // The inner loop finishes all three axes, so lastAxis ends as the highest axis that differs.
  // Index 0 is the base point, which lets first == 0 mean that all points coincide.
  for (size_t i = 1; i < p.size() && first == 0; ++i)
    for (int k = 0; k < 3; ++k)
      if (std::fabs(p[i][k] - p[0][k]) >= 1e-12) {
        first = i;
        lastAxis = k;
      }
  if (first == 0) {
    *flags |= kPlanarLinear;
    return;
  }
  for (int k = 0; k < 3; ++k) {
    d[k] = p[first][k] - p[0][k];
    // Tiny components become exactly 0 so that they are never used as divisors below.
    if (std::fabs(d[k]) < 1e-12) d[k] = 0.0;
  }
  size_t offLine = 0;
  for (size_t i = first + 1; i < p.size() && offLine == 0; ++i) {
    double ratio[3];
    bool collinear = true;
    // Stands in for axes along which the line doesn't move, so that they can't fail the
    // comparison. With d = (2, 0, 4) and an offset of (1, 0, 2), all ratios are 0.5; an offset of
    // (1, 0, 3) gives 0.5 against 0.75 and is off the line.
    const double lastRatio = d[lastAxis] != 0.0 ? (p[i][lastAxis] - p[0][lastAxis]) / d[lastAxis] : 0.0;
    for (int k = 0; k < 3 && collinear; ++k) {
      const double e = p[i][k] - p[0][k];
      if (d[k] != 0.0) ratio[k] = e / d[k];
      else if (std::fabs(e) >= 1e-12) collinear = false;
      else ratio[k] = lastRatio;
    }
    // collinear is tested first because the inner loop stops early when it is false, leaving
    // entries of ratio unset.
    if (!collinear || ratio[0] != ratio[1] || ratio[1] != ratio[2]) offLine = i;
  }
  if (offLine == 0) {
    *flags |= kPlanarLinear;
    return;
  }
  const double q[3] = {p[offLine][0] - p[0][0], p[offLine][1] - p[0][1], p[offLine][2] - p[0][2]};
  // The cross product of d and q is the plane's normal; offset then makes the plane equation zero
  // at point 0.
  const double n[3] = {d[1] * q[2] - d[2] * q[1], d[2] * q[0] - d[0] * q[2], d[0] * q[1] - d[1] * q[0]};
  const double offset = -(n[0] * p[0][0] + n[1] * p[0][1] + n[2] * p[0][2]);
  for (const auto& point : p)
    if (std::fabs(n[0] * point[0] + n[1] * point[1] + n[2] * point[2] + offset) > 1e-12) return;
  *flags |= kHctSplinePlanar;
}

void hctDecodeSpline(const HctEntityFileInfo& info, HctEntityRead* st, HctEntityHeader* h,
                     HctEntityData* d) {
  HctSplineData& s = d->spline;
  const int16_t scenario = hctReadBitShort();
  s.degree = hctReadBitShort();
  uint32_t knots = 0, controls = 0, fits = 0;
  // Scenario 2 carries fit points only and scenario 1 knots and control points only. For other
  // values all counts stay 0.
  if (scenario == 2) {
    s.fitTolerance = hctReadBD();
    hctReadPoint(&s.startTangent);
    hctReadPoint(&s.endTangent);
    hctReadCount(&fits, 6);
    // Replaces the degree read above, which still had to be taken from the stream.
    s.degree = 3;
  } else if (scenario == 1) {
    if (hctReadBit()) s.flags |= kHctSplineRational;
    if (hctReadBit()) s.flags |= kHctSplineClosed;
    if (hctReadBit()) s.flags |= kHctSplinePeriodic;
    s.knotTolerance = hctReadBD();
    s.controlTolerance = hctReadBD();
    hctReadCount(&knots, 2);
    hctReadCount(&controls, 6);
    hctReadBit();
  }
  // The counts are stored in 16 bits, so larger ones are refused before any point is read or a
  // blob made.
  if (knots > 0xFFFF || controls > 0xFFFF || fits > 0xFFFF) {
    st->status = HctEntityResult::kCountTooLarge;
    return;
  }
  s.knotCount = static_cast<uint16_t>(knots);
  s.controlCount = static_cast<uint16_t>(controls);
  s.fitCount = static_cast<uint16_t>(fits);
  const bool rational = (s.flags & kHctSplineRational) != 0;
  HctBlobOut out;
  // The blob holds knots, then control points, each with its weight if rational, or else fit
  // points. The offsets below depend on this layout.
  for (uint32_t i = 0; i < knots && !hctBitReaderDamaged(); ++i) out.real(hctReadBD());
  for (uint32_t i = 0; i < controls && !hctBitReaderDamaged(); ++i) {
    double p[3];
    hctReadPoint3d(p);
    out.point(p);
    if (rational) out.real(hctReadBD());
  }
  double firstFit[3] = {}, lastFit[3] = {};
  for (uint32_t i = 0; i < fits && !hctBitReaderDamaged(); ++i) {
    hctReadPoint3d(lastFit);
    if (i == 0) std::memcpy(firstFit, lastFit, sizeof firstFit);
    out.point(lastFit);
  }
  if (fits != 0 && std::memcmp(firstFit, lastFit, sizeof firstFit) == 0) s.flags |= kHctSplineClosed;
  if (knots + controls + fits != 0) s.data = out.finish();
  const int32_t pointsAt = static_cast<int32_t>(knots * 8 + controls * (rational ? 32 : 24));
  // Control points start after the knots: 8 knots put them at byte 64. With no points at all the
  // check returns on its count before it touches s.data.
  if (fits != 0) hctCheckSplinePlanar(s.data, fits, pointsAt, 0, &s.flags);
  else hctCheckSplinePlanar(s.data, controls, static_cast<int32_t>(knots * 8), rational, &s.flags);
  hctReadEntityHandles(info, st, h);
}
