/*
 * Remembers the quads a solid fill breaks into, so that the same loops and style drawn again
 * within an open scope are replayed to the sink instead of swept anew. A fill is looked up by hash
 * and then compared in full; a miss is swept, handed on and stored while the byte budget allows.
 * With no scope open, or with the budget used up, fills go straight to hctSolidFill.
 */
#include "toolkit/render/detail/solid_fill_keep.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>

namespace {

using Quad = std::array<HctPoint2d, 4>;

struct KeptFill {
  int32_t style;
  std::vector<HctHatchLoop> loops;
  std::vector<Quad> quads;
};

struct Keep {
  std::unordered_multimap<uint64_t, KeptFill> fills;
  // Running total of the sizes counted for the stored fills; it stays at or below
  // kHctKeptSolidFillBytes, and nothing is evicted to make room.
  size_t bytes = 0;
};

// The keep of the outermost open scope (null without one). The toolkit draws on one thread
// at a time.
struct OpenKeep {
  int32_t depth = 0;
  std::unique_ptr<Keep> keep;
};

OpenKeep& openKeep() {
  static thread_local OpenKeep open;
  return open;
}

uint64_t mix(uint64_t hash, uint64_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  return hash;
}

uint64_t bitsOf(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

uint64_t fillHash(const std::vector<HctHatchLoop>& loops, int32_t style) {
  uint64_t hash = mix(static_cast<uint64_t>(static_cast<uint32_t>(style)), loops.size());
  for (const HctHatchLoop& loop : loops) {
    // Mixing in the edge count marks where a loop ends, so four edges in one loop and the same
    // four in two loops of two feed the hash differently.
    hash = mix(hash, loop.edges.size());
    for (const HctHatchEdge& e : loop.edges)
      hash = mix(mix(mix(mix(hash, bitsOf(e.x0)), bitsOf(e.y0)), bitsOf(e.x1)), bitsOf(e.y1));
  }
  return hash;
}

bool sameEdges(const std::vector<HctHatchEdge>& a, const std::vector<HctHatchEdge>& b) {
  // Compares bytes, as the hash does, so 0.0 and -0.0 differ; such a miss only costs another
  // sweep. The empty test keeps null data pointers away from memcmp.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

bool sameLoops(const std::vector<HctHatchLoop>& a, const std::vector<HctHatchLoop>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!sameEdges(a[i].edges, b[i].edges)) return false;
  return true;
}

const KeptFill* keptFill(const Keep& keep, uint64_t hash, const std::vector<HctHatchLoop>& loops, int32_t style) {
  const auto [from, to] = keep.fills.equal_range(hash);
  for (auto at = from; at != to; ++at)
    if (at->second.style == style && sameLoops(at->second.loops, loops)) return &at->second;
  return nullptr;
}

// What a fill of the loops takes of the keep before its trapezoids.
size_t loopBytes(const std::vector<HctHatchLoop>& loops) {
  size_t bytes = sizeof(KeptFill) + loops.size() * sizeof(HctHatchLoop);
  for (const HctHatchLoop& loop : loops) bytes += loop.edges.size() * sizeof(HctHatchEdge);
  return bytes;
}

std::vector<Quad> sweptQuads(std::vector<HctHatchLoop> loops, int32_t style) {
  std::vector<Quad> quads;
  hctSolidFill(std::move(loops), style,
               [&](const HctPoint2d& c1, const HctPoint2d& c2, const HctPoint2d& c3, const HctPoint2d& c4) {
                 quads.push_back({c1, c2, c3, c4});
               });
  quads.shrink_to_fit();
  return quads;
}

void handQuads(const std::vector<Quad>& quads, const HctHatchQuadSink& sink) {
  for (const Quad& q : quads) sink(q[0], q[1], q[2], q[3]);
}

}  // namespace

HctSolidFillScope::HctSolidFillScope() {
  OpenKeep& open = openKeep();
  // Nested scopes share one keep: depth going 0, 1, 2 creates it at the first step only, and going
  // back 2, 1, 0 frees it at the last.
  if (open.depth++ == 0) open.keep = std::make_unique<Keep>();
}

HctSolidFillScope::~HctSolidFillScope() {
  OpenKeep& open = openKeep();
  if (--open.depth == 0) open.keep.reset();
}

void hctKeptSolidFill(std::vector<HctHatchLoop> loops, int32_t style, const HctHatchQuadSink& sink) {
  Keep* keep = openKeep().keep.get();
  const size_t bytes = keep != nullptr ? loopBytes(loops) : 0;
  // Tested before hashing: loops that alone overrun the budget could not be stored.
  if (keep == nullptr || keep->bytes + bytes > kHctKeptSolidFillBytes) return hctSolidFill(std::move(loops), style, sink);
  const uint64_t hash = fillHash(loops, style);
  if (const KeptFill* kept = keptFill(*keep, hash, loops, style)) return handQuads(kept->quads, sink);
  // Sweeps a copy, because the loops themselves become the stored key below.
  std::vector<Quad> quads = sweptQuads(loops, style);
  handQuads(quads, sink);
  const size_t all = bytes + quads.size() * sizeof(Quad);
  // The quads have already reached the sink, so a fill too big to keep is still drawn.
  if (keep->bytes + all > kHctKeptSolidFillBytes) return;
  keep->bytes += all;
  keep->fills.emplace(hash, KeptFill{style, std::move(loops), std::move(quads)});
}

size_t hctKeptSolidFillCount() {
  const Keep* keep = openKeep().keep.get();
  return keep != nullptr ? keep->fills.size() : 0;
}
