#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "toolkit/solids/sat/record_arena.h"
#include "toolkit/solids/sat/topology_records.h"

namespace {

struct Taken {
  unsigned char* memory;
  size_t size;
};

// Sizes below, at and past a block's, each filled with its own byte: every run must be
// aligned for any record and stay as it was written while the others are taken.
void expectSeparateAlignedRuns(const std::vector<Taken>& taken) {
  for (size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(taken[i].memory) % alignof(std::max_align_t), 0u) << i;
    for (size_t at = 0; at < taken[i].size; ++at) {
      if (taken[i].memory[at] != static_cast<unsigned char>(i + 1)) {
        ADD_FAILURE() << "run " << i << " overwritten at " << at;
        break;
      }
    }
  }
}

TEST(SatRecordArena, RunsAreAlignedAndApartWithOrWithoutAnArena) {
  const size_t sizes[] = {1, 8, 17, 200, 4000, 4096, 5000, 70000, 3, 65536, 24};
  for (const bool inArena : {true, false}) {
    SCOPED_TRACE(inArena ? "arena" : "heap");
    SatRecordArena arena;
    std::unique_ptr<SatRecordArena::Use> use;
    if (inArena) use = std::make_unique<SatRecordArena::Use>(arena);
    std::vector<Taken> taken;
    for (const size_t size : sizes) {
      auto* memory = static_cast<unsigned char*>(SatRecordArena::allocate(size));
      std::memset(memory, static_cast<int>(taken.size() + 1), size);
      taken.push_back({memory, size});
    }
    expectSeparateAlignedRuns(taken);
    use.reset();
    // Given back after the arena's use ended: heap runs are freed (the leak check sees any
    // that is not), arena runs go with the arena.
    for (const Taken& run : taken) SatRecordArena::release(run.memory);
  }
}

// The arena in use before a nested one comes back when it ends, and none is in use after the
// last: a record made then on a finished arena would be memory freed already.
TEST(SatRecordArena, NestedUsesRestoreTheOuterArena) {
  auto outer = std::make_unique<SatRecordArena>();
  std::unique_ptr<acis_Vertex> afterNested;
  {
    const SatRecordArena::Use useOuter(*outer);
    {
      SatRecordArena inner;
      const SatRecordArena::Use useInner(inner);
      const auto made = std::make_unique<acis_Vertex>();
      made->sequence = 1;
    }
    afterNested = std::make_unique<acis_Vertex>();
    afterNested->sequence = 2;
  }
  EXPECT_EQ(afterNested->sequence, 2);
  afterNested.reset();
  outer.reset();
  auto later = std::make_unique<acis_Vertex>();
  later->sequence = 3;
  EXPECT_EQ(later->sequence, 3);
}

}  // namespace
