// Times the polygon clipper: intersection of two random polygons of 10,000 vertices each
// (target: under 50 ms). Two kinds are measured: "wavy" polygons (random vertex angles, a radius
// made of random harmonics with 1% random noise: the target case) and "spiky" ones (every radius
// drawn anew between half and full size: a stress case whose edge list is thousands of edges wide
// on every scanbeam). A third case clips glyph-sized rings that cross an ellipse of 96 vertices
// (a viewport's clip polygon), each against the polygon itself and against its prepared form.
// Usage: clip_bench [vertices] [runs]
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "toolkit/clip/polygon.h"
#include "toolkit/clip/prepared_clip.h"

namespace {

// A simple star-shaped polygon: random angles around a centre; the radius is a sum of random
// harmonics with the given relative noise, or, when spiky, uniform in [500, 1000].
std::vector<HctVertex> randomPolygon(std::mt19937_64& rng, int count, double cx, double cy,
                                     bool spiky) {
  constexpr int kHarmonics = 6;
  constexpr double kNoise = 0.01;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> angles(static_cast<size_t>(count));
  for (double& a : angles) a = 2.0 * M_PI * unit(rng);
  std::sort(angles.begin(), angles.end());
  double amplitude[kHarmonics], phase[kHarmonics];
  for (int k = 0; k < kHarmonics; ++k) {
    amplitude[k] = 0.15 * unit(rng) / (k + 1);
    phase[k] = 2.0 * M_PI * unit(rng);
  }
  std::vector<HctVertex> ring;
  ring.reserve(angles.size());
  for (double a : angles) {
    double r = 1000.0;
    if (spiky) {
      r = 500.0 + 500.0 * unit(rng);
    } else {
      for (int k = 0; k < kHarmonics; ++k) r += 1000.0 * amplitude[k] * std::cos((k + 2) * a + phase[k]);
      r *= 1.0 + kNoise * (unit(rng) - 0.5);
    }
    ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return ring;
}

// Clips the two polygons `runs` times and prints the best and median times; false on failure.
bool measure(const char* kind, bool spiky, int vertices, int runs) {
  std::mt19937_64 rng(20261213);
  std::vector<HctVertex> a = randomPolygon(rng, vertices, 0.0, 0.0, spiky);
  std::vector<HctVertex> b = randomPolygon(rng, vertices, 300.0, 200.0, spiky);
  HctVertexList contourA{static_cast<int32_t>(a.size()), a.data()};
  HctVertexList contourB{static_cast<int32_t>(b.size()), b.data()};
  int32_t hole = 0;
  HctPolygon subject{1, &hole, &contourA};
  HctPolygon clip{1, &hole, &contourB};
  std::vector<double> times;
  int32_t contours = 0;
  int64_t outVertices = 0;
  for (int run = 0; run < runs; ++run) {
    HctPolygon result;
    const auto start = std::chrono::steady_clock::now();
    const int32_t ok = hctPolygonClip(hctClipIntersection, &subject, &clip, &result);
    const auto stop = std::chrono::steady_clock::now();
    if (!ok) {
      std::fprintf(stderr, "clip_bench: the %s clip failed\n", kind);
      return false;
    }
    times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    contours = result.contourCount;
    outVertices = 0;
    for (int32_t c = 0; c < result.contourCount; ++c) outVertices += result.contours[c].count;
    hctPolygonFree(&result);
  }
  std::sort(times.begin(), times.end());
  std::printf("clip_bench: %s: intersection of two %d-vertex polygons: %d contours, %lld vertices; "
              "best %.3f ms, median %.3f ms over %d runs\n",
              kind, vertices, contours, static_cast<long long>(outVertices), times.front(),
              times[times.size() / 2], runs);
  return true;
}

// Rings of a glyph's size (a wavy outline of 40 vertices, 6 units high) along the ellipse's
// outline, clipped to it one by one, plainly and prepared (the preparation timed with them);
// false on failure.
bool measureGlyphs(int runs) {
  std::mt19937_64 rng(20261231);
  std::vector<HctVertex> ellipse;
  for (int i = 0; i < 96; ++i) {
    const double a = 2.0 * M_PI * i / 96;
    ellipse.push_back({500.0 + 480.0 * std::cos(a), 300.0 + 280.0 * std::sin(a)});
  }
  HctVertexList clipContour{96, ellipse.data()};
  int32_t hole = 0;
  HctPolygon clip{1, &hole, &clipContour};
  std::vector<std::vector<HctVertex>> glyphs;
  for (int g = 0; g < 200; ++g) {
    const HctVertex& at = ellipse[static_cast<size_t>(g * 7 % 96)];
    std::vector<HctVertex> ring = randomPolygon(rng, 40, 0.0, 0.0, false);
    for (HctVertex& v : ring) v = {at.x + v.x * 0.003, at.y + v.y * 0.003};
    glyphs.push_back(ring);
  }
  double best[2] = {1e300, 1e300};
  for (int run = 0; run < runs; ++run) {
    HctPreparedClip* prepared = nullptr;
    for (int form = 0; form < 2; ++form) {
      const auto start = std::chrono::steady_clock::now();
      if (form == 1 && !(prepared = hctPreparedClipNew(&clip))) return false;
      for (std::vector<HctVertex>& ring : glyphs) {
        HctVertexList contour{static_cast<int32_t>(ring.size()), ring.data()};
        HctPolygon subject{1, &hole, &contour}, result;
        const int32_t ok = form == 0 ? hctPolygonClip(hctClipIntersection, &subject, &clip, &result)
                                     : hctPolygonClipPrepared(hctClipIntersection, &subject, prepared, &result);
        if (!ok) return false;
        hctPolygonFree(&result);
      }
      const auto stop = std::chrono::steady_clock::now();
      best[form] = std::min(best[form], std::chrono::duration<double, std::micro>(stop - start).count());
    }
    hctPreparedClipFree(prepared);
  }
  std::printf("clip_bench: glyphs: 200 rings of 40 vertices across a 96-vertex ellipse: plain best %.1f us, "
              "prepared best %.1f us (the preparation included)\n", best[0], best[1]);
  return true;
}

int parseArgument(const char* text, int fallback) {
  int value = fallback;
  std::from_chars(text, text + std::strlen(text), value);
  return value > 0 ? value : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int vertices = argc > 1 ? parseArgument(argv[1], 10000) : 10000;
  const int runs = argc > 2 ? parseArgument(argv[2], 10) : 10;
  std::printf("clip_bench: target under 50 ms for the wavy polygons\n");
  const bool ok = measure("wavy", false, vertices, runs) && measure("spiky", true, vertices, runs) &&
                  measureGlyphs(runs);
  return ok ? 0 : 1;
}
