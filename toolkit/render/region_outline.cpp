// The outline of a REGION as a clip boundary: the chains the solid renderer draws for its
// edges, joined where they meet, as one run of 2D points.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/clip_boundary.h"
#include "toolkit/render/detail/solid_draw.h"
#include "toolkit/solids/draw/sat_draw.h"

namespace {

using Chain = std::vector<HctPoint2d>;

// What the solid renderer hands the collector: the text to read (read as the solid drawing
// reads it) and the chains drawn.
struct OutlineCollector {
  HctSolidPaths text;
  int32_t mode;
  std::vector<Chain> chains;
};

int32_t readText(char* buffer, int32_t capacity, void* context) {
  return hctSatReadText(buffer, capacity, &static_cast<OutlineCollector*>(context)->text);
}

void beginChain(int32_t mode, void* context) {
  auto* c = static_cast<OutlineCollector*>(context);
  c->mode = mode;
  c->chains.emplace_back();
}

void endChain(void*) {}

// Separate segments (mode 1) make a chain each; z is dropped.
void addVertex(double x, double y, double, void* context) {
  auto* c = static_cast<OutlineCollector*>(context);
  if (c->chains.empty() || (c->mode == 1 && c->chains.back().size() >= 2)) c->chains.emplace_back();
  c->chains.back().push_back({x, y});
}

bool near(double a, double b) { return std::fabs(a - b) < (std::fabs(a) + std::fabs(b) + 1) * 1e-6; }
bool near(const HctPoint2d& a, const HctPoint2d& b) { return near(a.x, b.x) && near(a.y, b.y); }

// Most chains joined: the join compares every chain with every other, so a region drawn
// in more pieces (a hostile one; the solid drawing allows a million vertices) keeps its
// chains as drawn, one after another.
constexpr size_t kMostJoinedChains = 4096;

// One pass in chain order: a chain is appended to the first other chain that ends where it
// starts (its points after its first), or where it ends (its points before its last, in
// reverse), and is dropped.
void joinChains(std::vector<Chain>* chains) {
  if (chains->size() > kMostJoinedChains) {
    std::erase_if(*chains, [](const Chain& chain) { return chain.empty(); });
    return;
  }
  std::vector<bool> gone(chains->size(), false);
  for (size_t n = 0; n < chains->size(); ++n) {
    Chain& chain = (*chains)[n];
    if (chain.empty()) {
      gone[n] = true;
      continue;
    }
    for (size_t m = 0; m < chains->size(); ++m) {
      Chain& other = (*chains)[m];
      if (m == n || gone[m] || other.empty()) continue;
      if (near(other.back(), chain.front())) {
        other.insert(other.end(), chain.begin() + 1, chain.end());
      } else if (near(other.back(), chain.back())) {
        other.insert(other.end(), chain.rbegin() + 1, chain.rend());
      } else {
        continue;
      }
      gone[n] = true;
      chain.clear();
      break;
    }
  }
  std::vector<Chain> kept;
  for (size_t n = 0; n < chains->size(); ++n)
    if (!gone[n]) kept.push_back(std::move((*chains)[n]));
  *chains = std::move(kept);
}

}  // namespace

void hctRegionBoundaryPoints(HctBlob* satText, int32_t setting, std::vector<HctPoint2d>* out) {
  OutlineCollector collector{};
  collector.text.stream = satText != nullptr ? hctStreamOpenRead(satText) : nullptr;
  collector.text.bytesLeft = satText != nullptr ? hctBlobSize(satText) : 0;
  if (collector.text.stream == nullptr) return;
  const HctSatDrawRequest draw{readText, beginChain, endChain, addVertex, &collector, setting, 4, 0, 0,
                               [](const char*, void*) {}};
  hctDrawSatSolid(&draw);
  hctStreamFree(collector.text.stream);
  joinChains(&collector.chains);
  for (const Chain& chain : collector.chains) out->insert(out->end(), chain.begin(), chain.end());
  for (auto chain = collector.chains.rbegin(); chain != collector.chains.rend(); ++chain)
    out->push_back(chain->front());
}
