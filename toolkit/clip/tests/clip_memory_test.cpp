// Memory shortages at every allocation of the clipper's entry points: each call either
// succeeds with the full answer or fails with the error code and an empty result, without
// leaking (checked by LeakSanitizer in the sanitizer build) or touching missing memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "toolkit/clip/detail/clip_memory.h"
#include "toolkit/clip/detail/polygon_text.h"
#include "toolkit/clip/tests/clip_test_support.h"
#include "toolkit/core/context.h"

namespace {

// Runs `attempt` with an allocation limit of 0, 1, 2, ... until it succeeds; every failing run
// must leave the error code and pass `checkFailure`. Returns the number of failing runs.
int failEveryAllocation(const std::function<bool()>& attempt,
                        const std::function<void()>& checkFailure) {
  int failures = 0;
  // The upper bound only keeps the loop finite should an attempt fail at every limit.
  for (int64_t limit = 0; limit < 100000; ++limit) {
    // Clears the code of the previous failing run, which would otherwise satisfy the check below.
    hctSetLastError(0);
    hctClipSetAllocationLimit(limit);
    const bool ok = attempt();
    // Lifted before anything else runs, so the checks and the caller's later clips are not short
    // of memory.
    hctClipSetAllocationLimit(-1);
    if (ok) return failures;
    EXPECT_EQ(hctGetLastError(), kHctErrGeneral) << "limit " << limit;
    checkFailure();
    ++failures;
  }
  ADD_FAILURE() << "never succeeded";
  return failures;
}

// A limit stays set until it is changed. Lifting it again after each test covers an attempt that
// throws past the reset in failEveryAllocation.
class ClipMemory : public ::testing::Test {
 protected:
  void TearDown() override { hctClipSetAllocationLimit(-1); }
};

TEST_F(ClipMemory, PolygonClipFailsCleanlyAtEveryAllocation) {
  OwnedPolygon subject({rectangle(0, 0, 4, 4), rectangle(1, 1, 3, 3)});
  // A diamond around (2, 2) that reaches 1 beyond each side of the outer square. It cuts off the
  // square's four corners with eight crossings and encloses the hole, so the sweep has many
  // vertices to allocate.
  OwnedPolygon clip({{{2, -1}, {5, 2}, {2, 5}, {-1, 2}}});
  for (int32_t op = hctClipDifference; op <= hctClipUnion; ++op) {
    OwnedPolygon expected;
    ASSERT_EQ(hctPolygonClip(op, &subject.p, &clip.p, &expected.p), 1);
    OwnedPolygon result;
    const int failures = failEveryAllocation(
        [&] {
          // Releases what the last attempt left; after a failure, and on the first run, the record
          // is empty.
          hctPolygonFree(&result.p);
          return hctPolygonClip(op, &subject.p, &clip.p, &result.p) == 1;
        },
        [&] {
          EXPECT_EQ(result.p.contourCount, 0);
          EXPECT_EQ(result.p.contours, nullptr);
        });
    // Shows that the limit really bites at several points within the clip; an unlimited call would
    // give 0 failures.
    EXPECT_GT(failures, 5);
    EXPECT_EQ(result.p.contourCount, expected.p.contourCount);
    EXPECT_DOUBLE_EQ(netArea(result.p), netArea(expected.p));
  }
}

// With the subject as the result, a failing call must give up the old contours too: the record
// ends empty, not with its input intact.
TEST_F(ClipMemory, AliasedResultIsReleasedOnFailure) {
  OwnedPolygon clip({rectangle(1, 1, 3, 3)});
  OwnedPolygon subject;
  failEveryAllocation(
      [&] {
        hctPolygonFree(&subject.p);
        // Each attempt consumes the subject, so a new square is made for each one. Its arrays move
        // to subject, and blanking fresh leaves a single record pointing at them.
        OwnedPolygon fresh({rectangle(0, 0, 2, 2)});
        subject.p = fresh.p;
        fresh.p = HctPolygon{0, nullptr, nullptr};
        return hctPolygonClip(hctClipUnion, &subject.p, &clip.p, &subject.p) == 1;
      },
      [&] { EXPECT_EQ(subject.p.contourCount, 0); });
  EXPECT_DOUBLE_EQ(netArea(subject.p), 7.0);
}

TEST_F(ClipMemory, TristripClipFailsCleanlyAtEveryAllocation) {
  OwnedPolygon subject({rectangle(0, 0, 4, 4), rectangle(1, 1, 3, 3)});
  OwnedPolygon clip({{{2, -1}, {5, 2}, {2, 5}, {-1, 2}}});
  OwnedStrips strips;
  failEveryAllocation(
      [&] {
        hctTristripFree(&strips.t);
        return hctTristripClip(hctClipXor, &subject.p, &clip.p, &strips.t) == 1;
      },
      [&] {
        EXPECT_EQ(strips.t.stripCount, 0);
        EXPECT_EQ(strips.t.strips, nullptr);
      });
  // Made after the loop, when no limit is set, as the reference for the strips' area.
  OwnedPolygon expected;
  ASSERT_EQ(hctPolygonClip(hctClipXor, &subject.p, &clip.p, &expected.p), 1);
  EXPECT_DOUBLE_EQ(stripArea(strips.t), netArea(expected.p));
}

TEST_F(ClipMemory, RecordBuildingFailsWithoutChangingThePolygon) {
  OwnedPolygon p({rectangle(0, 0, 1, 1)});
  const Ring triangle = {{0, 0}, {1, 0}, {0, 1}};
  // Appending is all or nothing: the polygon keeps its one contour through each failing run, so
  // the attempts need no clean-up between them. The run that succeeds makes it two, which the copy
  // below relies on.
  failEveryAllocation(
      [&] { return hctPolygonAppendContour(&p.p, 3, triangle.data(), 1) != nullptr; },
      [&] { EXPECT_EQ(p.p.contourCount, 1); });
  EXPECT_EQ(p.p.contourCount, 2);
  OwnedPolygon copy;
  failEveryAllocation(
      [&] { return hctPolygonCopy(&copy.p, &p.p) == 1; },
      [&] { EXPECT_EQ(copy.p.contourCount, 0); });
  EXPECT_EQ(copy.p.contourCount, 2);
}

TEST_F(ClipMemory, ReadingFailsCleanlyAtEveryAllocation) {
  // Three contours, each a vertex count, a hole flag and the vertices: a square with flag 0, an
  // empty contour with flag 1 and a triangle with flag 1. The empty one still counts, so the
  // triangle's flag is at index 2.
  const std::string text = "3\n4\n0\n0 0\n1 0\n1 1\n0 1\n0\n1\n3\n1\n0 0\n1 0\n0 1\n";
  OwnedPolygon p;
  failEveryAllocation(
      [&] {
        hctPolygonFree(&p.p);
        // Opened anew for each attempt, because a failed read leaves the stream somewhere within
        // the text.
        FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
        const bool ok = hctPolygonRead(stream, 1, &p.p) == 1;
        std::fclose(stream);
        return ok;
      },
      [&] { EXPECT_EQ(p.p.contourCount, 0); });
  EXPECT_EQ(p.p.contourCount, 3);
  EXPECT_EQ(p.p.holeFlags[2], 1);
}

}  // namespace
