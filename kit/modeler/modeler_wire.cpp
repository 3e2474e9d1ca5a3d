/*
 * Reads and writes wires and silhouettes through a DWG filer, field by field, so each reader must
 * keep the order of its writer. A silhouette hands its wires to the list functions, and these
 * handle them one at a time. Counts pass through qvReadModelerCount before any memory is set aside
 * for them. A file filer differs from the others in how colours are stored and counts are checked.
 * Transforms are applied to copies while writing, so the wires in memory do not move.
 */
#include "kit/modeler/modeler_wire.h"

#include <cmath>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr std::size_t kMostPointsKept = 255;
constexpr std::uint16_t kByLayerIndex = 256;
// The least a value takes in a file record: a 3D point three reals of two bits, a wire its
// type, marker, colour, index, count and flag.
constexpr std::uint64_t kPointBitsInFile = 6;
constexpr std::uint64_t kWireBitsInFile = 17;

bool inFile(const QvDbDwgFiler* filer) { return filer->filerKind() == kQvFileFiler; }

// A file holds a 16-bit colour index, other filers the whole colour word. The index is read as
// unsigned and capped, so 300 and -1 (65535) both become 256.
void readColor(QvDbDwgFiler* filer, std::uint32_t& color) {
  if (!inFile(filer)) {
    color = std::uint32_t(filer->readInt32());
    return;
  }
  const auto index = std::uint16_t(filer->readInt16());
  QvCmColorWord::setColorIndexOf(color, index > kByLayerIndex ? kByLayerIndex : index);
}

// Only the index reaches a file, so a colour word carrying more than that does not come back from
// a file unchanged.
void writeColor(QvDbDwgFiler* filer, std::uint32_t color) {
  if (inFile(filer))
    filer->writeInt16(std::int16_t(QvCmColorWord::colorIndexOf(color)));
  else
    filer->writeInt32(std::int32_t(color));
}

void readWireTransform(QvDbDwgFiler* filer, QvDbModelerWireTransform& placed) {
  placed.xAxis = filer->readVector3d();
  placed.yAxis = filer->readVector3d();
  placed.zAxis = filer->readVector3d();
  placed.origin = filer->readPoint3d();
  placed.scale = filer->readDouble();
  for (bool& flag : placed.flags) flag = filer->readBoolean();
}

// The wire's placement, moved by transform when one is given (scale 1.0, the first two flags
// taking the third's value).
void writeWireTransform(QvDbDwgFiler* filer, const QvDbModelerWire& wire, const QvGeTransform3d* transform) {
  QvDbModelerWireTransform placed;
  if (wire.transform)
    placed = *wire.transform;
  else
    placed.xAxis = placed.yAxis = placed.zAxis = QvGeVector3d(0.0, 0.0, 0.0);
  if (transform != nullptr) {
    QvGeTransform3d frame;
    // The wire's own frame is built first and the given transform multiplied on top of it; the
    // product's origin and axes then replace those of the copy.
    frame.setFromFrame(placed.origin, placed.xAxis, placed.yAxis, placed.zAxis);
    (*transform * frame).getFrame(placed.origin, placed.xAxis, placed.yAxis, placed.zAxis);
    placed.scale = 1.0;
    placed.flags[0] = placed.flags[1] = placed.flags[2];
  }
  filer->writeVector3d(placed.xAxis);
  filer->writeVector3d(placed.yAxis);
  filer->writeVector3d(placed.zAxis);
  filer->writePoint3d(placed.origin);
  filer->writeDouble(placed.scale);
  for (const bool flag : placed.flags) filer->writeBoolean(flag);
}

}  // namespace

// The placement is owned by the wire, so a copy gets a placement of its own.
QvDbModelerWire::QvDbModelerWire(const QvDbModelerWire& other)
    : type(other.type),
      selectionMarker(other.selectionMarker),
      color(other.color),
      acisIndex(other.acisIndex),
      points(other.points),
      transform(other.transform ? std::make_unique<QvDbModelerWireTransform>(*other.transform) : nullptr) {}

QvDbModelerWire& QvDbModelerWire::operator=(const QvDbModelerWire& other) {
  // The copy is made as a temporary and then moved in, which selects the move assignment and not
  // this operator again. If copying throws, the wire keeps its old contents.
  if (this != &other) *this = QvDbModelerWire(other);
  return *this;
}

std::vector<std::size_t> qvModelerWirePointsKept(std::size_t count) {
  std::vector<std::size_t> kept;
  // A count of 0 ends here with an empty list, so count - 1 below cannot wrap round.
  if (count <= kMostPointsKept) {
    for (std::size_t i = 0; i < count; ++i) kept.push_back(i);
    return kept;
  }
  // For 600 points the step is the ceiling of 601 / 255, that is 3: the loop keeps 0, 3, up to
  // 597, and 599 is added, 201 in all. The loop stops short of the last index, so that one is
  // never listed twice.
  const auto step = std::size_t(std::ceil(double(count + 1) * (1.0 / double(kMostPointsKept))));
  for (std::size_t i = 0; i < count - 1; i += step) kept.push_back(i);
  kept.push_back(count - 1);
  return kept;
}

// Callers size their vectors by the result, so a damaged count must fail here and not in a huge
// allocation. unitsEach must not be 0, as it divides.
std::int32_t qvReadModelerCount(QvDbDwgFiler* filer, std::uint64_t unitsEach) {
  const std::int32_t count = filer->readInt32();
  if (count < 0) qvRaise(eQvObjectImproperlyRead);
  const std::uint64_t each = inFile(filer) ? unitsEach : 1;
  // Dividing the units left avoids the overflow a product could have. With 600 bits left in a file
  // and 6 for each point, 100 points pass and 101 raise.
  if (count > 0 && std::uint64_t(count) > qvDwgUnitsLeft(filer) / each) qvRaise(eQvObjectImproperlyRead);
  return count;
}

void qvReadModelerWire(QvDbDwgFiler* filer, QvDbModelerWire& wire) {
  wire.type = filer->readUInt8();
  wire.selectionMarker = filer->readInt32();
  readColor(filer, wire.color);
  wire.acisIndex = filer->readInt32();
  const std::int32_t count = qvReadModelerCount(filer, kPointBitsInFile);
  wire.points.resize(std::size_t(count));
  for (QvGePoint3d& point : wire.points) point = filer->readPoint3d();
  // Without the flag the wire's transform is left alone, so the wire passed in should be a new
  // one, as qvReadModelerWires provides.
  if (filer->readBoolean()) {
    wire.transform = std::make_unique<QvDbModelerWireTransform>();
    readWireTransform(filer, *wire.transform);
  }
}

void qvWriteModelerWire(QvDbDwgFiler* filer, const QvDbModelerWire& wire, const QvGeTransform3d* transform) {
  filer->writeUInt8(wire.type);
  filer->writeInt32(wire.selectionMarker);
  writeColor(filer, wire.color);
  filer->writeInt32(wire.acisIndex);
  const std::vector<std::size_t> kept = qvModelerWirePointsKept(wire.points.size());
  // The count filed is that of the points kept, which the reader needs: a wire of 256 points files
  // 129.
  filer->writeInt32(std::int32_t(kept.size()));
  for (const std::size_t at : kept) {
    QvGePoint3d point = wire.points[at];
    if (transform != nullptr) point.applyTransform(*transform);
    filer->writePoint3d(point);
  }
  // A wire of type 4 takes its shape from an edge curve, which is not moved here, so a transform
  // has to travel with it as a placement. Other wires without one have their points moved above
  // and need none.
  const bool placed = wire.transform != nullptr || (transform != nullptr && wire.type == 4);
  filer->writeBoolean(placed);
  if (placed) writeWireTransform(filer, wire, transform);
}

void qvReadModelerWires(QvDbDwgFiler* filer, std::vector<QvDbModelerWire>& wires) {
  // The count is read before the list is cleared, so a count that is refused leaves the old wires
  // in place.
  const std::int32_t count = qvReadModelerCount(filer, kWireBitsInFile);
  wires.clear();
  wires.reserve(std::size_t(count));
  for (std::int32_t i = 0; i < count; ++i) qvReadModelerWire(filer, wires.emplace_back());
}

void qvWriteModelerWires(QvDbDwgFiler* filer, const std::vector<QvDbModelerWire>& wires,
                         const QvGeTransform3d& transform) {
  // An identity is passed as null, so that points are written exactly as they are, placements keep
  // their scale and flags, and wires of type 4 gain no placement.
  const QvGeTransform3d* through = transform == qvGeIdentity3d ? nullptr : &transform;
  filer->writeInt32(std::int32_t(wires.size()));
  for (const QvDbModelerWire& wire : wires) qvWriteModelerWire(filer, wire, through);
}

void qvReadModelerSilhouette(QvDbDwgFiler* filer, QvDbModelerSilhouette& silhouette) {
  // From kQvDwgVersionR2010Early on the index takes 64 bits in the record, of which the low 32 are
  // kept.
  silhouette.viewportIndex = filer->dwgVersion() < kQvDwgVersionR2010Early
                                 ? filer->readInt32()
                                 : std::int32_t(std::uint32_t(std::uint64_t(filer->readInt64())));
  silhouette.cameraPosition = filer->readPoint3d();
  silhouette.cameraTarget = filer->readPoint3d();
  silhouette.upVector = filer->readVector3d();
  silhouette.isPerspective = filer->readBoolean();
  silhouette.wires.clear();
  // The flag stands for a list that is not empty; without it no count follows.
  if (filer->readBoolean()) qvReadModelerWires(filer, silhouette.wires);
}

void qvWriteModelerSilhouette(QvDbDwgFiler* filer, const QvDbModelerSilhouette& silhouette) {
  if (filer->dwgVersion() < kQvDwgVersionR2010Early)
    filer->writeInt32(silhouette.viewportIndex);
  else
    filer->writeInt64(std::int64_t(std::uint32_t(silhouette.viewportIndex)));
  filer->writePoint3d(silhouette.cameraPosition);
  filer->writePoint3d(silhouette.cameraTarget);
  filer->writeVector3d(silhouette.upVector);
  filer->writeBoolean(silhouette.isPerspective);
  filer->writeBoolean(!silhouette.wires.empty());
  // The silhouette's transform is worked into the wires and not filed itself, so a silhouette read
  // back holds wires already moved.
  if (!silhouette.wires.empty()) qvWriteModelerWires(filer, silhouette.wires, silhouette.transform);
}

void qvSetSilhouettesColor(std::vector<QvDbModelerSilhouette>& silhouettes, std::uint32_t word) {
  for (QvDbModelerSilhouette& silhouette : silhouettes) {
    for (QvDbModelerWire& wire : silhouette.wires) wire.color = word;
    // The mark is set even on a silhouette without wires.
    silhouette.wiresChecked = true;
  }
}
