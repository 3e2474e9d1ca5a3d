// Solids, regions and bodies drawn as their edges: the walk's request to the drawSolid
// procedure, and the default procedure that reads the SAT text through the solid renderer
// and turns every path it sends into segments of the entity.
#include "toolkit/render/detail/solid_draw.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/solid_request.h"
#include "toolkit/solids/draw/sat_draw.h"
#include "toolkit/solids/sat/drawing_sat_texts.h"

namespace {

void hctSatEmitSegment(const HctSolidRequest& r, HctPoint3d p0, HctPoint3d p1) {
  hctEmitPrimitive(r.drawing, p0, p1, r.blockTransform, r.matrices, r.linetype, r.linetypeDrawing,
                   nullptr, r.sequence, 0.0);
}

void hctSatWarning(const char* text, void* context) {
  const HctSolidRequest& request = *static_cast<HctSolidPaths*>(context)->request;
  hctAddDrawingWarning(hctWarningEntityName(hctSolidTypeName(request.type), request.handle) + ": " + text);
}

}  // namespace

int32_t hctSatReadText(char* buffer, int32_t capacity, void* context) {
  auto* paths = static_cast<HctSolidPaths*>(context);
  const int32_t count = std::min(capacity, paths->bytesLeft);
  if (count <= 0 || hctStreamRead(paths->stream, buffer, static_cast<size_t>(count)) != 1) return 0;
  paths->bytesLeft -= count;
  return count;
}

void hctSatBeginPath(int32_t mode, void* context) {
  auto* paths = static_cast<HctSolidPaths*>(context);
  paths->mode = mode;
  paths->vertices.clear();
}

void hctSatAddVertex(double x, double y, double z, void* context) {
  auto* paths = static_cast<HctSolidPaths*>(context);
  try {
    paths->vertices.push_back({x, y, z});
  } catch (const std::bad_alloc&) {
  }
}

void hctSatEndPath(void* context) {
  auto* paths = static_cast<HctSolidPaths*>(context);
  const std::vector<HctPoint3d>& v = paths->vertices;
  if (paths->mode == 3) {
    for (size_t i = 1; i < v.size(); ++i) hctSatEmitSegment(*paths->request, v[i - 1], v[i]);
  } else if (paths->mode == 1) {
    for (size_t i = 1; i < v.size(); i += 2) hctSatEmitSegment(*paths->request, v[i - 1], v[i]);
  }
  paths->vertices = {};
}

int32_t hctDefaultSolidProc(HctSolidRequest* request, int32_t* /*workWord*/) {
  if (!request) return 0;
  // A solid without a text is read as an empty one, which the solid renderer refuses with a
  // warning.
  HctBlob* text = request->satText;
  HctSolidPaths paths{request, text ? hctStreamOpenRead(text) : nullptr, text ? hctBlobSize(text) : 0, 0, {}};
  if (text && !paths.stream) return 0;
  // The segment setting rides in the word the solid renderer does not read; curves are
  // sampled with 4 segments per span at the default tolerances.
  const HctSatDrawRequest draw{hctSatReadText, hctSatBeginPath, hctSatEndPath, hctSatAddVertex,
                               &paths,         request->segmentSetting,
                               4,              0,               0,
                               hctSatWarning};
  const int32_t result = hctDrawSatSolid(&draw);
  hctStreamFree(paths.stream);
  return result;
}

int32_t hctDrawAcisEntity(HctWalk* walk) {
  HctRenderState* state = hctRenderState();
  if (!state || !state->procs.drawSolid) return 0;
  HctSolidRequest request{walk->data.solidModel.satText,
                          walk->drawing,
                          &walk->transform,
                          walk->matrices,
                          walk->linetype,
                          walk->linetypeDrawing,
                          hctNextPatternSequence(walk->drawing),
                          hctEntitySegmentSetting(&walk->entity),
                          walk->entity.type,
                          walk->entity.handle};
  int32_t workWord = 0;
  return state->procs.drawSolid(&request, &workWord);
}
