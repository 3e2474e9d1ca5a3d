/*
 * Walks a stream record by record, finds the handler for each type in a table and lets it decode
 * the data and make the matching geometry or trait call. Control runs from qvReplayGraphicsStream
 * through replayNext, which frames a record and narrows the reader's limit to it, to replayRecord,
 * which calls the handler and counts the result. The handlers share one reader, so the limit must
 * be restored and the position set to the record's end before the next head is read. Inside a
 * handler, the order of the reads is the stored layout.
 */
#include "kit/db/proxy/graphics_stream_replay.h"

#include <array>
#include <vector>

#include "kit/db/proxy/graphics_record_type.h"
#include "kit/db/proxy/graphics_stream_handlers.h"
#include "kit/db/proxy/graphics_stream_reader.h"
#include "kit/gi/clip_boundary.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/color_word.h"
#include "kit/rx/error.h"

namespace {

using Replay = QvGrReplay;
using Handler = void (*)(Replay&);

void drawExtents(Replay& r) {
  // C++ leaves the order of evaluating arguments open, so earlier fields go into variables and at
  // most one read stays among a call's arguments. The handlers below keep to this.
  const QvGePoint3d lower = r.in.readPoint();
  r.geometry.setExtents(lower, r.in.readPoint());
}

void drawCircle(Replay& r) {
  const QvGePoint3d center = r.in.readPoint();
  const double radius = r.in.readDouble();
  const QvGeVector3d normal = r.in.readVector();
  // A circle with a zero normal is left out without an error, so its record still counts as drawn.
  if (!normal.isZeroWithin()) r.geometry.drawCircle(center, radius, normal);
}

void drawCircle3Points(Replay& r) {
  const QvGePoint3d first = r.in.readPoint();
  const QvGePoint3d second = r.in.readPoint();
  r.geometry.drawCircle3Points(first, second, r.in.readPoint());
}

void drawArc(Replay& r) {
  const QvGePoint3d center = r.in.readPoint();
  const double radius = r.in.readDouble();
  const QvGeVector3d normal = r.in.readVector();
  const QvGeVector3d start = r.in.readVector();
  const double sweep = r.in.readDouble();
  r.geometry.drawArc(center, radius, normal, start, sweep, r.in.readInt32());
}

void drawArc3Points(Replay& r) {
  const QvGePoint3d start = r.in.readPoint();
  const QvGePoint3d middle = r.in.readPoint();
  const QvGePoint3d end = r.in.readPoint();
  r.geometry.drawArc3Points(start, middle, end, r.in.readInt32());
}

void drawPolyline(Replay& r) {
  // The count is read first; readPoints refuses a negative or oversized one before anything is
  // drawn.
  const std::vector<QvGePoint3d> points = r.in.readPoints(r.in.readInt32());
  r.geometry.drawPolyline(std::int32_t(points.size()), points.data());
}

void drawPolylineWithNormal(Replay& r) {
  const std::vector<QvGePoint3d> points = r.in.readPoints(r.in.readInt32());
  // The normal is stored after the points, so it can be found only once all of them are read.
  const QvGeVector3d normal = r.in.readVector();
  r.geometry.drawPolyline(std::int32_t(points.size()), points.data(), &normal);
}

void drawPolygon(Replay& r) {
  const std::vector<QvGePoint3d> points = r.in.readPoints(r.in.readInt32());
  r.geometry.drawPolygon(std::int32_t(points.size()), points.data());
}

void drawXline(Replay& r) {
  const QvGePoint3d first = r.in.readPoint();
  r.geometry.drawXline(first, r.in.readPoint());
}

void drawRay(Replay& r) {
  const QvGePoint3d base = r.in.readPoint();
  r.geometry.drawRay(base, r.in.readPoint());
}

// The cast keeps the low 16 bits: a stored 65537 sets index 1.
void setColorIndex(Replay& r) { r.traits.setColorIndex(std::uint16_t(r.in.readInt32())); }

void setLayer(Replay& r) {
  if (QvDbStub* layer = r.references.layerAt(r.in.readInt32())) r.traits.setLayer(layer);
}

void setLinetype(Replay& r) {
  // The mask drops the higher bits, so a stored -1 becomes 32767, BYLAYER. Unlike the layer above,
  // a null answer is passed on to the trait.
  r.traits.setLinetype(r.references.linetypeAt(r.in.readInt32() & 0x7FFF));
}

void setSelectionMarker(Replay& r) { r.traits.setSelectionMarker(r.in.readInt32()); }
void setFillType(Replay& r) { r.traits.setFillType(r.in.readUInt32()); }
void setLineweight(Replay& r) { r.traits.setLineweight(r.in.readInt32()); }
void setLinetypeScale(Replay& r) { r.traits.setLinetypeScale(r.in.readDouble()); }
void setThickness(Replay& r) { r.traits.setThickness(r.in.readDouble()); }

// The word's method byte decides: by layer, by block and foreground keep only the method, a
// true colour keeps its three colour bytes, a colour index goes through the index trait, any
// other method changes nothing.
void setTrueColor(Replay& r) {
  const std::uint32_t stored = r.in.readUInt32();
  const std::uint8_t method = QvCmColorWord::methodOf(stored);
  std::uint32_t word = 0;
  switch (method) {
    case kQvColorByLayer:
    case kQvColorByBlock:
    case kQvColorForeground:
      QvCmColorWord::setMethodOf(word, method);
      break;
    case kQvColorByColor:
      word = stored;
      break;
    case kQvColorByAci:
      // Keeps the low 16 bits, so colour bytes of 0x010007 give index 7. Returning here keeps the
      // setTrueColor call below from following with a word still at 0.
      r.traits.setColorIndex(std::uint16_t(stored & 0xFFFFFF));
      return;
    default:
      return;
  }
  r.traits.setTrueColor(word);
}

void setPlotStyleName(Replay& r) {
  // The kind comes before the position in the record and needs its own statement to be read first.
  const std::uint32_t kind = r.in.readUInt32();
  r.traits.setPlotStyleName(kind, r.references.plotStyleNameAt(r.in.readInt32()));
}

void setMaterial(Replay& r) { r.traits.setMaterial(r.references.objectOfHandle(r.in.readUInt64())); }

// The words the writer sets to 0 are passed over; the one stored tiling serves u and v.
void setMapper(Replay& r) {
  QvGiMappingSettings mapper;
  // Skipped words still have to be read, or the fields after them would shift: six 4-byte words
  // precede the matrix.
  r.in.readInt32();
  r.in.readInt32();
  mapper.projection = r.in.readInt32();
  mapper.tiling = r.in.readInt32();
  mapper.autoTransform = r.in.readInt32();
  r.in.readInt32();
  mapper.transform = r.in.readMatrix();
  r.traits.setMapper(&mapper);
}

void pushClipBoundary(Replay& r) {
  // The boundary is filled completely before the push, so a record cut short raises without
  // pushing a half-read one.
  QvGiClipBoundary boundary;
  boundary.normal = r.in.readVector();
  boundary.origin = r.in.readPoint();
  boundary.points = r.in.readPoints2d(r.in.readInt32());
  boundary.clipSpaceTransform = r.in.readMatrix();
  boundary.inverseBlockTransform = r.in.readMatrix();
  boundary.frontClip = r.in.readInt32() != 0;
  boundary.backClip = r.in.readInt32() != 0;
  boundary.frontDistance = r.in.readDouble();
  boundary.backDistance = r.in.readDouble();
  boundary.drawBoundary = r.in.readInt32() != 0;
  r.geometry.pushClipBoundary(boundary);
}

void popClipBoundary(Replay& r) { r.geometry.popClipBoundary(); }
void pushModelTransform(Replay& r) { r.geometry.pushModelTransform(r.in.readMatrix()); }
void pushTransformByNormal(Replay& r) { r.geometry.pushModelTransformByNormal(r.in.readVector()); }
void popModelTransform(Replay& r) { r.geometry.popModelTransform(); }

// Indexed by record type (QvGrRecordType); null for types that stand for nothing.
constexpr std::array<Handler, 39> kHandlers = {
    nullptr,          drawExtents,        drawCircle,         drawCircle3Points,
    drawArc,          drawArc3Points,     drawPolyline,       drawPolygon,
    qvGrDrawMesh,     qvGrDrawShell,      qvGrDrawText,       qvGrDrawStyledText,
    drawXline,        drawRay,            setColorIndex,      nullptr,
    setLayer,         nullptr,            setLinetype,        setSelectionMarker,
    setFillType,      nullptr,            setTrueColor,       setLineweight,
    setLinetypeScale, setThickness,       setPlotStyleName,   pushClipBoundary,
    popClipBoundary,  pushModelTransform, pushTransformByNormal, popModelTransform,
    drawPolylineWithNormal, qvGrDrawLwPolyline, setMaterial,  setMapper,
    qvGrDrawUnicodeText, nullptr,         qvGrDrawUnicodeStyledText,
};

// Ties the table's length to the record types; a type added without an entry here stops the build.
static_assert(kHandlers.size() == std::size_t(kQvGrRecordTypeEnd));
constexpr Handler handlerFor(QvGrRecordType type) { return kHandlers[std::size_t(type)]; }
// The length alone would not reveal two swapped entries, so these spot checks pin handlers at
// positions spread over the table.
static_assert(handlerFor(QvGrRecordType::Mesh) == qvGrDrawMesh);
static_assert(handlerFor(QvGrRecordType::Color) == setColorIndex);
static_assert(handlerFor(QvGrRecordType::Layer) == setLayer);
static_assert(handlerFor(QvGrRecordType::TrueColor) == setTrueColor);
static_assert(handlerFor(QvGrRecordType::PushClipBoundary) == pushClipBoundary);
static_assert(handlerFor(QvGrRecordType::PolylineWithNormal) == drawPolylineWithNormal);
static_assert(handlerFor(QvGrRecordType::MaterialMapping) == setMapper);
static_assert(handlerFor(QvGrRecordType::UnicodeTextWithStyle) == qvGrDrawUnicodeStyledText);

Handler handlerOf(std::int32_t type) {
  // The type comes straight from the stream, so both bounds are tested before it becomes an index:
  // -1 and 39 give null, just as the table's own gaps do.
  return type >= 0 && type < std::int32_t(kHandlers.size()) ? kHandlers[std::size_t(type)]
                                                            : nullptr;
}

void replayRecord(Replay& r, std::int32_t type, QvGrReplayOutcome& outcome) {
  const Handler handler = handlerOf(type);
  if (handler == nullptr) {
    ++outcome.recordsSkipped;
    return;
  }
  // Catching here lets replayNext go on to restore the limit and move to the next record. Calls
  // the handler made before the error are not undone, and exceptions of other kinds pass through
  // to the caller.
  try {
    handler(r);
    ++outcome.recordsDrawn;
  } catch (const QvError&) {
    ++outcome.recordsDropped;
  }
}

// Whether the taker took the record of size bytes at start, which must lie within the stream.
bool taken(QvGrRecordTaker* taker, std::span<const std::uint8_t> stream, std::size_t start, std::size_t size) {
  // start never exceeds the stream's size, so the subtraction cannot wrap, and the size test must
  // stay ahead of subspan, which requires a range inside the stream.
  return taker != nullptr && size <= stream.size() - start && taker->takeRecord(stream.subspan(start, size));
}

// Reads one record head and replays the record, whose handler reads no further than the
// record's end, unless the taker takes it; false when the framing fails. A record that runs
// past the end of the data is still replayed if its data is complete.
bool replayNext(Replay& r, std::span<const std::uint8_t> stream, QvGrRecordTaker* taker,
                QvGrReplayOutcome& outcome) {
  const std::size_t start = r.in.position();
  if (r.in.remaining() < 8) return false;
  const std::int32_t size = r.in.readInt32();
  const std::int32_t type = r.in.readInt32();
  // The size includes the 8 bytes of the head, so 8 means a record without data. Refusing less
  // also keeps negative sizes out of the unsigned sum below.
  if (size < 8) return false;
  // Measured from the head, not from the current position: a record at 8 with size 40 ends at 48
  // and has its data from 16 on.
  const std::size_t end = start + std::size_t(size);
  // Asked before any handler runs, so the taker sees the doubles before this record's decoding can
  // zero them. The reader then stands just behind the head and has to be moved to the end by hand.
  if (taken(taker, stream, start, std::size_t(size))) {
    ++outcome.recordsDrawn;
    r.in.seek(end);
    return true;
  }
  // setLimit clamps to the data. In an 80-byte stream, a record at 20 with size 100 would end at
  // 120, but its handler can read from 28 up to 80.
  r.in.setLimit(end);
  replayRecord(r, type, outcome);
  // Must precede the seek and the next head, which would otherwise be held to this record's end.
  r.in.setLimit(r.in.size());
  if (end > r.in.size()) return false;
  // Needed even after success, because a handler may leave bytes of its record unread, and one
  // that raised stopped somewhere inside it.
  r.in.seek(end);
  return true;
}

}  // namespace

QvGrReplayOutcome qvReplayGraphicsStream(std::span<std::uint8_t> stream, QvGiWorldDraw& draw,
                                         const QvGrStreamReferences& references, QvGrRecordTaker* taker) {
  QvGrReplayOutcome outcome;
  // An empty stream counts as intact with nothing drawn, whereas 1 to 7 bytes fail as a cut-off
  // head.
  if (stream.empty()) return outcome;
  if (stream.size() < 8) {
    outcome.framingIntact = false;
    return outcome;
  }
  QvGrStreamReader in(stream);
  in.seek(8);  // the size and count words: readers use neither
  Replay replay{in, draw, draw.geometry(), draw.subEntityTraits(), references};
  // A stream of exactly 8 bytes never enters the loop and stays intact; 1 to 7 bytes left after
  // the last record make replayNext answer false.
  while (in.position() < in.size()) {
    if (!replayNext(replay, stream, taker, outcome)) {
      outcome.framingIntact = false;
      break;
    }
  }
  return outcome;
}
