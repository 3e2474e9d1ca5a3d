// The graphics an entity read from a written copy carries, replayed: the number of calls of a
// kind (the first word of a recording line, "polyline", "shell" and so on).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/core/object/object_impl.h"
#include "kit/db/entities/entity.h"
#include "kit/db/proxy/graphics_stream_replay.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"

// -1 when the entity carries no graphics.
inline long kwriteRecordedCalls(const QvDbEntity& entity, const std::string& kind) {
  const QvArray<std::uint8_t>* graphics = entity.impl()->graphicsBytes();
  if (graphics == nullptr) return -1;
  RecordingDraw draw;
  std::vector<std::uint8_t> stream(graphics->begin(), graphics->end());
  qvReplayGraphicsStream(stream, draw, QvGrStreamReferences());
  return std::count_if(draw.lines.begin(), draw.lines.end(),
                       [&](const std::string& line) { return line.rfind(kind + " ", 0) == 0 || line == kind; });
}
