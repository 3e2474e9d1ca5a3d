// Replays arbitrary bytes as a recorded graphics stream. Only the framing may stop the replay
// (never a crash, a hang or an unbounded allocation); every point array handed to the geometry
// is read in full, so a count that does not match its array shows. The replay zeroes unusable
// doubles in place, so a second replay of the same bytes changes nothing and ends alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/db/proxy/graphics_stream_replay.h"
#include "kit/gi/clip_boundary.h"
#include "kit/gi/tests/world_draw_stub.h"

namespace {

class TouchingDraw : public QvGiWorldDrawStub {
 public:
  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override {}
  QV_GI_GEOMETRY_DRAWS_NOTHING;
};

class TouchingGeometry : public TouchingDraw {
 public:
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                    std::int32_t) override {
    touch(count, points);
  }
  void drawPolygon(std::int32_t count, const QvGePoint3d* points) override {
    touch(count, points);
  }
  void pushClipBoundary(const QvGiClipBoundary& boundary) override {
    for (const QvGePoint2d& point : boundary.points) sum += point.x + point.y;
  }
  void touch(std::int32_t count, const QvGePoint3d* points) {
    if (count < 0) std::abort();
    for (std::int32_t i = 0; i < count; ++i) sum += points[i].x + points[i].y + points[i].z;
  }
  double sum = 0.0;
};

bool sameOutcome(const QvGrReplayOutcome& a, const QvGrReplayOutcome& b) {
  return a.framingIntact == b.framingIntact && a.recordsDrawn == b.recordsDrawn &&
         a.recordsDropped == b.recordsDropped && a.recordsSkipped == b.recordsSkipped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  const QvGrStreamReferences references;
  TouchingGeometry first;
  const QvGrReplayOutcome once = qvReplayGraphicsStream(bytes, first, references);
  const std::int64_t records =
      std::int64_t(once.recordsDrawn) + once.recordsDropped + once.recordsSkipped;
  if (records * 8 > std::int64_t(size)) std::abort();
  const std::vector<std::uint8_t> cleaned = bytes;
  TouchingGeometry second;
  const QvGrReplayOutcome twice = qvReplayGraphicsStream(bytes, second, references);
  if (!sameOutcome(once, twice) || bytes != cleaned) std::abort();
  return 0;
}
