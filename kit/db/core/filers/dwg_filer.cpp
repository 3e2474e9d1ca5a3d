/*
 * Builds the defaults of the binary contract on the primitives each filer supplies: raw integers
 * go through readBytes and writeBytes, while line ends and coded reals fall back to plain points
 * and reals. The free functions add the compact thickness and extrusion forms on top. Their reader
 * and writer have to see the same filing version, or a flag would be taken for part of a value.
 * The bit-stream operations throw unless a filer overrides them.
 */
#include "kit/db/core/filers/dwg_filer.h"

#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/stream_buf.h"

QV_RX_DEFINE_MEMBERS(QvDbDwgFiler, QvDbFiler, nullptr)

std::int32_t QvDbDwgFiler::readRawInt32() {
  std::uint8_t bytes[4];
  readBytes(bytes, 4);
  // Each byte is widened to unsigned before its shift, so a high top byte never shifts into a sign
  // bit; the bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
  return std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                      std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
}

void QvDbDwgFiler::writeRawInt32(std::int32_t value) {
  const auto bits = std::uint32_t(value);
  const std::uint8_t bytes[4] = {std::uint8_t(bits), std::uint8_t(bits >> 8),
                                 std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)};
  writeBytes(bytes, 4);
}

bool QvDbDwgFiler::followsReferences() const { return true; }

void QvDbDwgFiler::noteReference(QvDbObjectId id, int referenceType) {
  QvDbFilerController* owner = controller();
  // The type is tested as a bit because both owned kinds, 2 and 3, carry it.
  if (owner == nullptr || (referenceType & kQvSoftOwnerRef) == 0 || !owner->gathersNotedReferences() ||
      id.isErased())
    return;
  QvDbStub* stub = id.stub();
  // The mark lives on the stub, so a repeat is found without searching the list; a stub still
  // marked from an earlier gathering is not listed again.
  if (stub->hasFlags(kQvStubVisited)) return;
  owner->typedIds().push_back({id, referenceType});
  stub->setFlags(kQvStubVisited);
}

namespace {

bool compact(QvDbDwgFiler* filer) { return filer->filingVersion() >= kQvDwgVersionCompact; }

bool isUnitZ(const QvGeVector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 1.0; }

// A vector along z is made a unit vector, pointing down unless z is positive.
QvGeVector3d normalised(QvGeVector3d v) {
  // x and y are exactly 0 here, so setting z alone gives unit length: (0, 0, 0.5) becomes (0, 0,
  // 1) and the zero vector (0, 0, -1). A vector off the axis keeps its length.
  if (v.x == 0.0 && v.y == 0.0) v.z = v.z > 0.0 ? 1.0 : -1.0;
  return v;
}

}  // namespace

std::uint32_t QvDbDwgFiler::takeDataBits(QvArray<std::uint8_t>&) { qvRaise(eQvNotApplicable); }

void QvDbDwgFiler::putDataBits(const QvArray<std::uint8_t>&, std::uint32_t) { qvRaise(eQvNotApplicable); }

void QvDbDwgFiler::readReferencesLeft(std::vector<QvDbFiledReference>&) { qvRaise(eQvNotApplicable); }

std::uint64_t QvDbDwgFiler::unitsLeft() {
  const std::uint64_t position = tell();
  seek(0, kQvSeekFromEnd);
  const std::uint64_t end = tell();
  seek(std::int64_t(position), kQvSeekFromStart);
  // The subtraction is unsigned and would wrap to a huge count for a position past the end;
  // position 40 of 100 gives 60.
  return end > position ? end - position : 0;
}

std::uint64_t qvDwgUnitsLeft(QvDbDwgFiler* filer) { return filer->unitsLeft(); }

std::int32_t qvDwgReadIdCount(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  const bool inFile = filer->filerKind() == kQvFileFiler;
  // The negative test comes first, so the cast to unsigned keeps the value. The bound is in units,
  // not ids: with 80 bytes left in a copy filer a count of 80 passes and 81 throws.
  if (count < 0 || (!inFile && std::uint64_t(count) > qvDwgUnitsLeft(filer))) qvRaise(eQvObjectImproperlyRead);
  return count;
}

double qvDwgReadThickness(QvDbDwgFiler* filer) {
  // The version test has to come first: it keeps a flag from being read where none was written,
  // which would shift every later read.
  if (compact(filer) && filer->readBoolean()) return 0.0;
  return filer->readDouble();
}

void qvDwgWriteThickness(QvDbDwgFiler* filer, double thickness) {
  if (compact(filer)) {
    // A thickness of 5e-11 therefore reads back as 0.0 in the compact form. NaN fails both
    // comparisons and is filed as a real.
    const bool zero = thickness >= -1e-10 && thickness <= 1e-10;
    filer->writeBoolean(zero);
    if (zero) return;
  }
  filer->writeDouble(thickness);
}

QvGeVector3d qvDwgReadNormal(QvDbDwgFiler* filer) { return normalised(filer->readVector3d()); }

void qvDwgWriteNormal(QvDbDwgFiler* filer, const QvGeVector3d& normal) {
  filer->writeVector3d(normalised(normal));
}

QvGeVector3d qvDwgReadExtrusion(QvDbDwgFiler* filer) {
  if (compact(filer) && filer->readBoolean()) return {0.0, 0.0, 1.0};
  return qvDwgReadNormal(filer);
}

void qvDwgWriteExtrusion(QvDbDwgFiler* filer, const QvGeVector3d& extrusion) {
  if (compact(filer)) {
    // The test is exact, so (0, 0, 2) gets a clear flag and is then filed as the normal (0, 0, 1).
    const bool unitZ = isUnitZ(extrusion);
    filer->writeBoolean(unitZ);
    if (unitZ) return;
  }
  qvDwgWriteNormal(filer, extrusion);
}

void QvDbDwgFiler::readLinePoints(QvGePoint3d& start, QvGePoint3d& end) {
  start = readPoint3d();
  end = readPoint3d();
}

void QvDbDwgFiler::writeLinePoints(const QvGePoint3d& start, const QvGePoint3d& end) {
  writePoint3d(start);
  writePoint3d(end);
}

// Both sides ignore the default, so a value equal to it is still stored in full.
double QvDbDwgFiler::readDoubleWithDefault(double) { return readDouble(); }
void QvDbDwgFiler::writeDoubleWithDefault(double value, double) { writeDouble(value); }
double QvDbDwgFiler::readRawDouble() { return readDouble(); }
void QvDbDwgFiler::writeRawDouble(double value) { writeDouble(value); }
