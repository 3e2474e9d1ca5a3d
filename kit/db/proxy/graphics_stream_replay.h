// Replays a recorded graphics stream into the world geometry and the sub-entity traits: each
// record becomes the drawing call or trait change it stands for, reading no further than its
// own end. A record whose data is bad (cut short, a zero text direction, a count that does not
// fit) is dropped and the replay goes
// on with the next one; a record of a type that stands for nothing is passed over by its size.
// When the framing itself fails (a head word, record size or type cut short, a record size
// below 8, or a record running past the end of the data) the replay stops where it is, keeps
// what it drew, and answers false so the caller can fall back.
#pragma once

#include <cstdint>
#include <span>

#include "kit/rx/code_page.h"

class QvDbStub;
class QvGiTextStyle;
class QvGiWorldDraw;

// The linetype positions that stand for BYLAYER (also for no linetype) and BYBLOCK.
inline constexpr std::int32_t kQvGrByLayerLinetype = 32767;
inline constexpr std::int32_t kQvGrByBlockLinetype = 32766;

// How indexes and handles stored in a stream become ids of the drawing; every answer may be
// null. The default answers null throughout (a stream replayed outside any drawing).
class QvGrStreamReferences {
 public:
  virtual ~QvGrStreamReferences() = default;
  // null: the layer trait is left as it is.
  virtual QvDbStub* layerAt(std::int32_t) const { return nullptr; }
  // index holds the low 15 bits: 32767 BYLAYER, 32766 BYBLOCK.
  virtual QvDbStub* linetypeAt(std::int32_t) const { return nullptr; }
  // Where a mesh's edge or face names a layer outside the table.
  virtual QvDbStub* layerZero() const { return nullptr; }
  virtual QvDbStub* plotStyleNameAt(std::int32_t) const { return nullptr; }
  virtual QvDbStub* objectOfHandle(std::uint64_t) const { return nullptr; }
  // The code page of the 8-bit texts drawn.
  virtual QvCodePageId codePage() const { return kQvCodePageAnsi1252; }
  // Loads a styled text's fonts for the drawing.
  virtual void loadFonts(QvGiTextStyle&) const {}
  // The other way, for a recording: the positions and handle of ids (0 for the null id,
  // 32767 for a linetype the table does not hold).
  virtual std::int32_t layerIndexOf(QvDbStub*) const { return 0; }
  virtual std::int32_t linetypeIndexOf(QvDbStub*) const { return kQvGrByLayerLinetype; }
  virtual std::uint64_t handleOf(QvDbStub*) const { return 0; }
  // The position of a plot style name in the drawing's plot style name dictionary (0 when
  // there is no dictionary or the name is not in it).
  virtual std::int32_t plotStyleNameIndexOf(QvDbStub*) const { return 0; }
};

struct QvGrReplayOutcome {
  bool framingIntact = true;
  std::int32_t recordsDrawn = 0;    // records whose handler ran to its end
  std::int32_t recordsDropped = 0;  // records whose data was bad
  std::int32_t recordsSkipped = 0;  // records of types that stand for nothing (or not drawn yet)
};

// A draw that writes some records of a stream as they lie (a recording in the stream's own
// form): the replay offers it each whole record before decoding it.
class QvGrRecordTaker {
 public:
  virtual ~QvGrRecordTaker() = default;
  // Whether it took record (head included, lying within the stream), writing what replaying
  // the record into it would write; a record not taken is replayed.
  virtual bool takeRecord(std::span<const std::uint8_t> record) = 0;
};

// The records go to the world draw's geometry and traits; a lightweight polyline record is
// drawn by a polyline of its own through the world draw. The bytes may be changed: doubles
// that cannot be drawn are zeroed where they lie. Records the taker takes count as drawn.
QvGrReplayOutcome qvReplayGraphicsStream(std::span<std::uint8_t> stream, QvGiWorldDraw& draw,
                                         const QvGrStreamReferences& references,
                                         QvGrRecordTaker* taker = nullptr);
