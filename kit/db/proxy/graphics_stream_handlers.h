// What a record's handler works with while a graphics stream is replayed, and the handlers
// kept in files of their own.
#pragma once

#include "kit/db/proxy/graphics_stream_reader.h"
#include "kit/db/proxy/graphics_stream_replay.h"

class QvGiSubEntityTraits;
class QvGiWorldGeometry;

struct QvGrReplay {
  QvGrStreamReader& in;
  QvGiWorldDraw& draw;
  QvGiWorldGeometry& geometry;
  QvGiSubEntityTraits& traits;
  const QvGrStreamReferences& references;
};

// Records 8 and 9 with their edge, face and vertex data (graphics_stream_mesh.cpp).
void qvGrDrawMesh(QvGrReplay& replay);
void qvGrDrawShell(QvGrReplay& replay);
// Records 10, 11, 36 and 38 (graphics_stream_text.cpp).
void qvGrDrawText(QvGrReplay& replay);
void qvGrDrawStyledText(QvGrReplay& replay);
void qvGrDrawUnicodeText(QvGrReplay& replay);
void qvGrDrawUnicodeStyledText(QvGrReplay& replay);
// Record 33 (graphics_stream_pline.cpp).
void qvGrDrawLwPolyline(QvGrReplay& replay);
