#include "toolkit/solids/draw/sat_draw.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "toolkit/solids/draw/drawn_solid_cache.h"
#include "toolkit/solids/draw/gl_renderer.h"
#include "toolkit/solids/draw/request_device.h"
#include "toolkit/solids/geometry/glent_records.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/sat/drawing_sat_texts.h"
#include "toolkit/solids/sat/sat_parser.h"
#include "toolkit/solids/sat/topology_records.h"

namespace {

void warn(const std::string& text, const HctSatDrawRequest& request) {
  if (request.warning) request.warning(text.c_str(), request.userData);
  else std::fprintf(stderr, "*** Warning: %s\n", text.c_str());
}

// Takes the parser's diagnostics when the request has its own warning line.
class SilentDiagnostics : public SatDiagnostics {
 public:
  void report(bool, std::string_view) override {}
};

SatReadText requestReader(const HctSatDrawRequest& request) {
  return [&request](char* buffer, size_t capacity) -> size_t {
    const int32_t read = request.readText(buffer, static_cast<int32_t>(capacity), request.userData);
    return read <= 0 ? 0 : std::min(static_cast<size_t>(read), capacity);
  };
}

// The request's text as far as it goes, up to kHctSatTextKept bytes: whole tells whether the
// text ended there.
std::string readTextAhead(const HctSatDrawRequest& request, bool& whole) {
  std::string text;
  const SatReadText read = requestReader(request);
  char buffer[SatInput::kRefill];
  while (text.size() < kHctSatTextKept) {
    const size_t count = read(buffer, sizeof buffer);
    if (count == 0) {
      whole = true;
      return text;
    }
    text.append(buffer, count);
  }
  whole = false;
  return text;
}

// The text read ahead, then the rest of the request's text.
SatReadText aheadThenRequest(const std::string& ahead, const HctSatDrawRequest& request) {
  return [&ahead, rest = requestReader(request), offset = size_t(0)](char* buffer, size_t capacity) mutable {
    if (offset == ahead.size()) return rest(buffer, capacity);
    const size_t count = std::min(capacity, ahead.size() - offset);
    ahead.copy(buffer, count, offset);
    offset += count;
    return count;
  };
}

std::string refusal(int result, const satParser& parser) {
  switch (result) {
    case kSatUnsupportedVersion:
      if (parser.version() <= 0) return "its SAT text is empty or has no version";
      return "its SAT version " + std::to_string(parser.version()) + " is not supported";
    case kSatHeaderUnreadable: return "its SAT header cannot be read";
    default: return "its SAT text holds no body";
  }
}

GlRenderOptions optionsFor(const HctSatDrawRequest& request) {
  GlRenderOptions options;
  options.coneIsolines = options.sphereIsolines = options.torusIsolines = request.curveSegments;
  options.splineIsolines = request.splineIsolines;
  options.rotsurIsolines = 0;
  const int32_t hint = request.toleranceHint;
  options.toleranceHint = hint >= 1 && hint <= 10 ? hint : 5;
  return options;
}

}  // namespace

namespace {

// Parses the text (a read procedure, or the text in memory) and draws its bodies through
// request.
template <class Text>
void drawText(const HctSatDrawRequest& request, Text text) {
  SolidTolerancesScope keepCallersTolerances;
  solidTolerances() = SolidTolerances{};
  SilentDiagnostics silent;
  satParser parser(std::move(text), request.warning ? &silent : nullptr);
  resetPointBox();
  const int result = parser.parse();
  if (result != kSatParsed) {
    warn(refusal(result, parser), request);
  } else {
    const GlRenderOptions options = optionsFor(request);
    GL_RequestDevice device(request, kHctSatVertexBudget, warn);
    int number = 0;
    for (acis_Body* body = parser.firstBody(); body && !device.exhausted(); body = parser.nextBody()) {
      GL_Renderer renderer(body, options, device);
      renderer.drawBody(number++);
    }
  }
  releaseGlentPools();
}

}  // namespace

// A text drawn before with the same settings is sent again from the cache. Texts are kept only
// when the warnings go to the request (the parser's own diagnostics on standard error are not
// kept) and no widening observer watches the draw.
int32_t hctDrawSatSolid(const HctSatDrawRequest* request) {
  if (!request || !request->readText) return 0;
  bool whole = false;
  std::string text = readTextAhead(*request, whole);
  if (text.starts_with(kHctSabMark)) {
    warn("its model is in the binary SAT form, which is not supported", *request);
    return 0;
  }
  if (!whole || request->warning == nullptr || solidWidening().observer != nullptr) {
    drawText(*request, aheadThenRequest(text, *request));
    return 0;
  }
  DrawnSolidCache& cache = drawnSolidCache();
  if (const DrawnSolid* drawn = cache.find(text, *request)) {
    drawn->replay(*request);
    return 0;
  }
  auto drawn = std::make_unique<DrawnSolid>();
  const HctSatDrawRequest recording = drawn->recordingRequest(*request);
  drawText(recording, std::string_view(text));
  cache.keep(std::move(text), *request, std::move(drawn));
  return 0;
}
