/*
 * Keeps the quads of solid fills and the pieces of patterns, so that a later hatch alike is handed
 * them without the work being done again. A lookup goes by hash, then compares the style and loops
 * in full, and a pattern's families too, because different hatches may share a hash. Fills are
 * looked up, swept and kept in one call. Patterns take several: hctPatternKeepHash fills in the
 * key's hash, which hctKeptPatternPieces and hctKeepPatternPieces then rely on. All of them use
 * the open scope's keep, and nothing is kept without one.
 */
#include "toolkit/render/detail/hatch_keep.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <utility>

#include "toolkit/render/detail/same_bits.h"

namespace {

using Quad = std::array<HctPoint2d, 4>;

struct KeptFill {
  int32_t style;
  std::vector<HctHatchLoop> loops;
  std::vector<Quad> quads;
};

struct KeptPattern {
  int32_t style;
  std::vector<HctHatchLoop> loops;
  std::vector<double> families;
  std::vector<HctKeptPiece> pieces;
  size_t bytes;    // what it takes of the patterns' room
  uint64_t scope;  // the keep's scope that kept it or took it last
};

}  // namespace

struct HctKeptHatches {
  std::unordered_multimap<uint64_t, KeptFill> fills;
  std::unordered_multimap<uint64_t, KeptPattern> patterns;
  size_t fillBytes = 0;     // of the fills
  size_t patternBytes = 0;  // of the patterns
  uint64_t scope = 0;       // the open scope: how many outermost scopes over the keep closed before it
  // Starts at a number no scope has, so that scope 0 is not taken to have dropped its patterns
  // already.
  uint64_t staleDropped = UINT64_MAX;  // the scope that dropped the patterns it had not taken
};

namespace {

using Keep = HctKeptHatches;

Keep* openKeep() { return HctHatchKeepScope::open(); }

// The result depends on the order of the values, so callers that are to find each other's entries
// must mix in the same order.
uint64_t mix(uint64_t hash, uint64_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  return hash;
}

// Whether the loops' flags are part of what is kept.
enum class Flags { ignored, compared };

// The counts go in ahead of the contents, so that the same edges divided differently among loops
// tend to hash apart. The Flags value must be the one given to sameLoops: hashing flags that the
// comparison ignores would hide entries that are alike.
uint64_t loopsHash(uint64_t hash, const std::vector<HctHatchLoop>& loops, Flags flags) {
  hash = mix(hash, loops.size());
  for (const HctHatchLoop& loop : loops) {
    hash = mix(hash, loop.edges.size());
    if (flags == Flags::compared) hash = mix(hash, static_cast<uint32_t>(loop.flags));
    for (const HctHatchEdge& e : loop.edges)
      hash = mix(mix(mix(mix(hash, hctBitsOf(e.x0)), hctBitsOf(e.y0)), hctBitsOf(e.x1)), hctBitsOf(e.y1));
  }
  return hash;
}

// The sizes are compared first, which keeps b[i] in range. Edges are compared by their bits, as
// they are hashed, so 0.0 and -0.0 count as different.
bool sameLoops(const std::vector<HctHatchLoop>& a, const std::vector<HctHatchLoop>& b, Flags flags) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (flags == Flags::compared && a[i].flags != b[i].flags) return false;
    if (!hctSameBits(a[i].edges, b[i].edges)) return false;
  }
  return true;
}

// What keeping the loops takes of the keep, with the record holding them.
size_t loopBytes(const std::vector<HctHatchLoop>& loops, size_t record) {
  size_t bytes = record + loops.size() * sizeof(HctHatchLoop);
  for (const HctHatchLoop& loop : loops) bytes += loop.edges.size() * sizeof(HctHatchEdge);
  return bytes;
}

// Whether kept (of the fills or of the patterns) leaves room for bytes more below most.
bool roomFor(size_t kept, size_t bytes, size_t most) { return kept + bytes <= most; }

const KeptFill* keptFill(const Keep& keep, uint64_t hash, const std::vector<HctHatchLoop>& loops, int32_t style) {
  const auto [from, to] = keep.fills.equal_range(hash);
  for (auto at = from; at != to; ++at)
    if (at->second.style == style && sameLoops(at->second.loops, loops, Flags::ignored)) return &at->second;
  return nullptr;
}

std::vector<Quad> sweptQuads(const std::vector<HctHatchLoop>& loops, int32_t style) {
  std::vector<Quad> quads;
  hctSolidFill(loops, style,
               [&](const HctPoint2d& c1, const HctPoint2d& c2, const HctPoint2d& c3, const HctPoint2d& c4) {
                 quads.push_back({c1, c2, c3, c4});
               });
  // The quads stay until the outermost scope closes, and their room is counted by size, not
  // capacity.
  quads.shrink_to_fit();
  return quads;
}

void handQuads(const std::vector<Quad>& quads, const HctHatchQuadSink& sink) {
  for (const Quad& q : quads) sink(q[0], q[1], q[2], q[3]);
}

KeptPattern* keptPattern(Keep& keep, const HctPatternKeepKey& key) {
  const auto [from, to] = keep.patterns.equal_range(key.hash);
  for (auto at = from; at != to; ++at) {
    KeptPattern& kept = at->second;
    if (kept.style == key.style && hctSameBits(kept.families, key.families) &&
        sameLoops(kept.loops, *key.loops, Flags::compared))
      return &kept;
  }
  return nullptr;
}

// Drops the patterns the open scope has neither kept nor taken, once a scope; false where it
// dropped them before.
bool dropStalePatterns(Keep& keep) {
  // One pass a scope is enough: what survives it bears the open scope's number, and so does
  // whatever is kept or taken afterwards, so a second pass would find nothing to drop.
  if (keep.staleDropped == keep.scope) return false;
  keep.staleDropped = keep.scope;
  // In scope 3, entries last marked 2 or lower go and those marked 3 stay. Each one's bytes come
  // off as it goes, which keeps patternBytes the sum over the entries left.
  std::erase_if(keep.patterns, [&](const auto& entry) {
    if (entry.second.scope == keep.scope) return false;
    keep.patternBytes -= entry.second.bytes;
    return true;
  });
  return true;
}

}  // namespace

// Only the patterns are held from one scope to the next.
template <>
void hctOutermostKeepScopeClosed(HctKeptHatches& keep) {
  keep.fills.clear();
  keep.fillBytes = 0;
  // From here on every pattern held counts as stale until the next scope takes it.
  ++keep.scope;
}

// Instantiated where HctKeptHatches is complete, and after the specialization above, which has to
// be declared before anything instantiates it implicitly.
template class HctNestedKeep<HctKeptHatches>;
template class HctNestedKeepScope<HctKeptHatches>;

void hctKeptSolidFill(std::vector<HctHatchLoop> loops, int32_t style, const HctHatchQuadSink& sink) {
  Keep* keep = openKeep();
  const size_t bytes = keep != nullptr ? loopBytes(loops, sizeof(KeptFill)) : 0;
  // Loops that would not fit even without their quads are swept straight into the sink, with no
  // hashing and no quads collected.
  if (keep == nullptr || !roomFor(keep->fillBytes, bytes, kHctKeptFillBytes)) return hctSolidFill(loops, style, sink);
  const uint64_t hash = loopsHash(static_cast<uint32_t>(style), loops, Flags::ignored);
  if (const KeptFill* kept = keptFill(*keep, hash, loops, style)) return handQuads(kept->quads, sink);
  std::vector<Quad> quads = sweptQuads(loops, style);
  // Handed out before the second room check, since a fill too large to keep must still be drawn,
  // and before the move below empties the vector.
  handQuads(quads, sink);
  const size_t all = bytes + quads.size() * sizeof(Quad);
  if (!roomFor(keep->fillBytes, all, kHctKeptFillBytes)) return;
  keep->fillBytes += all;
  keep->fills.emplace(hash, KeptFill{style, std::move(loops), std::move(quads)});
}

size_t hctKeptSolidFillCount() {
  const Keep* keep = openKeep();
  return keep != nullptr ? keep->fills.size() : 0;
}

bool hctPatternKeepOpen() { return openKeep() != nullptr; }

// To be called again after any change to the style, families or loops, as the lookups trust the
// stored hash.
void hctPatternKeepHash(HctPatternKeepKey* key) {
  uint64_t hash = mix(static_cast<uint32_t>(key->style), key->families.size());
  for (double v : key->families) hash = mix(hash, hctBitsOf(v));
  key->hash = loopsHash(hash, *key->loops, Flags::compared);
}

const std::vector<HctKeptPiece>* hctKeptPatternPieces(const HctPatternKeepKey& key) {
  Keep* keep = openKeep();
  KeptPattern* kept = keep != nullptr ? keptPattern(*keep, key) : nullptr;
  if (kept == nullptr) return nullptr;
  // Marks the pattern as taken, so that dropStalePatterns spares it, and the pointer returned
  // here, for the rest of this scope.
  kept->scope = keep->scope;
  return &kept->pieces;
}

void hctKeepPatternPieces(const HctPatternKeepKey& key, std::vector<HctKeptPiece>&& pieces) {
  Keep* keep = openKeep();
  // A pattern alike is not kept twice. On this return, as on the one for want of room, the
  // caller's pieces are left unmoved.
  if (keep == nullptr || keptPattern(*keep, key) != nullptr) return;
  const size_t bytes = loopBytes(*key.loops, sizeof(KeptPattern)) + key.families.size() * sizeof(double) +
                       pieces.size() * sizeof(HctKeptPiece);
  // Stale patterns are dropped only when room is short, then the room is tested again. With a
  // limit of 100, 90 kept and 60 of that stale, a pattern of 30 does not fit at first; the drop
  // leaves 30, and it is kept for a total of 60.
  if (!roomFor(keep->patternBytes, bytes, kHctKeptPatternBytes) &&
      !(dropStalePatterns(*keep) && roomFor(keep->patternBytes, bytes, kHctKeptPatternBytes)))
    return;
  keep->patternBytes += bytes;
  pieces.shrink_to_fit();
  // The loops are copied because the key only points to them. The entry stores the same bytes just
  // added, so that dropping it takes off exactly that much.
  keep->patterns.emplace(key.hash,
                         KeptPattern{key.style, *key.loops, key.families, std::move(pieces), bytes, keep->scope});
}

size_t hctKeptPatternCount() {
  const Keep* keep = openKeep();
  return keep != nullptr ? keep->patterns.size() : 0;
}
