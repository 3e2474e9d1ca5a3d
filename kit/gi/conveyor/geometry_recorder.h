// QvGiGeometryRecorder: a conveyor geometry that draws nothing and writes each primitive it
// receives as one record into its memory stream; QvGiGeometryPlayer reads such records back and
// hands the same primitives, with the same arguments, to another conveyor geometry. A stage can
// so run a primitive through a trial and afterwards pass on either the primitive itself or what
// the trial produced. Records hold references (text styles, images, metafiles, layers,
// linetypes, materials) as the addresses they were given: a recording is replayed within the
// call that made it, never kept or written out. Lightweight polylines are not recorded.
#pragma once

#include <cstdint>

#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/rx/memory_stream.h"

class QvGiGeometryRecorder : public QvGiConveyorGeometry {
 public:
  // The stream's pages hold pageSize bytes.
  explicit QvGiGeometryRecorder(std::uint32_t pageSize = 4096);

  // The stream the records go to: seek it to 0 before a recording, read its position after it
  // as the recording's size, and rewind it before the replay. A shorter recording over a
  // longer one leaves the longer one's bytes behind it, which the size keeps from being read.
  QvMemoryStream& stream() { return *stream_; }

  QV_GI_CONVEYOR_GEOMETRY_OVERRIDES;

 private:
  QvMemoryStreamPtr stream_;
};

class QvGiGeometryPlayer {
 public:
  QvGiGeometryPlayer(QvMemoryStream& source, QvGiConveyorGeometry& destination)
      : source_(source), destination_(destination) {}

  // Replays the records from the stream's position until it reaches size, each primitive
  // delivered before the next record is read. A record that runs past size or the stream's end
  // raises code 46, one of an unknown kind code 5; what was replayed before stays delivered.
  void play(std::uint64_t size);

 private:
  QvMemoryStream& source_;
  QvGiConveyorGeometry& destination_;
};
