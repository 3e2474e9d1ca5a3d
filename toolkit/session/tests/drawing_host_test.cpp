// The host a session binds for one draw: two sessions drawing in two threads at once each
// reach their own host only; the measuring host only grows a box and hands the services on;
// a host's glyph outline reaches the renderer as blobs it owns.
#include "toolkit/session/drawing_host.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/trace_device.h"
#include "toolkit/session/detail/host_binding.h"
#include "toolkit/session/device_host.h"
#include "toolkit/session/drawing_session.h"
#include "tests/support/test_paths.h"

namespace {

const std::string kHostDrawings = testDrawingsDir();

class DrawingHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override { HctSession::Stop(); }
};

// One layout of one drawing, drawn into a trace of its own.
struct LayoutDraw {
  std::string file;
  int32_t layout;
};

std::string DrawOnce(HctSession& session, const LayoutDraw& draw) {
  std::string reason;
  if (!session.Open(kHostDrawings + "/" + draw.file, reason)) return "open failed: " + reason;
  session.SetDeviceRect({0, 0, 4000, 3000});
  if (!session.SelectLayout(draw.layout)) return "no layout";
  HctTraceText trace;
  if (!hctDrawInto(session, trace)) return "draw failed";
  return trace.text();
}

TEST_F(DrawingHostTest, TwoSessionsInTwoThreadsReachOnlyTheirOwnHosts) {
  const LayoutDraw draws[] = {{"dwg/r2000-sample.dwg", 2}, {"dxf/sample_AC1015_ascii.dxf", 0}};
  std::string alone[2];
  for (int i = 0; i < 2; ++i) {
    HctSession session;
    alone[i] = DrawOnce(session, draws[i]);
    ASSERT_NE(alone[i].find("lineTo "), std::string::npos) << alone[i];
  }
  ASSERT_NE(alone[0], alone[1]);
  constexpr int kRounds = 3;
  std::vector<std::string> drawn[2];
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      HctSession session;
      for (int round = 0; round < kRounds; ++round) drawn[i].push_back(DrawOnce(session, draws[i]));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(draws[i].file);
    ASSERT_EQ(drawn[i].size(), static_cast<size_t>(kRounds));
    for (const std::string& text : drawn[i]) EXPECT_TRUE(text == alone[i]) << text.substr(0, 200);
  }
}

// A host that records which services it was asked for.
class ServiceRecorder final : public HctHost {
 public:
  void MoveTo(int32_t, int32_t) override { ++drawingCalls; }
  void LineTo(int32_t, int32_t) override { ++drawingCalls; }
  void Polygon(uint16_t, uint16_t, std::span<const HctHostPoint>) override { ++drawingCalls; }
  void PolyPolygon(std::span<const HctHostPoint>, std::span<const int32_t>) override { ++drawingCalls; }
  void TriangleStrip(std::span<const HctHostPoint>) override { ++drawingCalls; }
  void Color(int16_t) override { ++drawingCalls; }
  void LineWidth(double) override { ++drawingCalls; }
  bool GlyphOutline(uint16_t code, const HctGlyphFace&, double, double, HctGlyphOutline&) override {
    glyphs.push_back(code);
    return true;
  }
  std::string FindFile(HctFileKind, std::string_view name) override { return "found/" + std::string(name); }
  void Progress(int32_t percent) override { progress.push_back(percent); }
  void Warning(const std::string& text) override { warnings.push_back(text); }

  int drawingCalls = 0;
  std::vector<uint16_t> glyphs;
  std::vector<int32_t> progress;
  std::vector<std::string> warnings;
};

TEST(BoundsHost, GrowsABoxOverEveryPointAndHandsTheServicesOn) {
  ServiceRecorder services;
  HctBoundsHost bounds(services);
  EXPECT_TRUE(bounds.empty());
  const HctHostPoint ring[] = {{5, -2}, {9, 4}, {7, 1}};
  const int32_t counts[] = {3};
  bounds.Color(3);
  bounds.LineWidth(2.0);
  bounds.MoveTo(0, 0);
  bounds.LineTo(3, 3);
  EXPECT_FALSE(bounds.empty());
  EXPECT_EQ(bounds.max(), (HctHostPoint{3, 3}));
  bounds.Polygon(0, 2, ring);
  bounds.PolyPolygon(ring, counts);
  const HctHostPoint strip[] = {{-4, 10}};
  bounds.TriangleStrip(strip);
  EXPECT_EQ(bounds.min(), (HctHostPoint{-4, -2}));
  EXPECT_EQ(bounds.max(), (HctHostPoint{9, 10}));

  HctGlyphOutline outline;
  EXPECT_TRUE(bounds.GlyphOutline('A', {}, 0, 0, outline));
  EXPECT_EQ(bounds.FindFile(HctFileKind::ExternalReference, "x.dwg"), "found/x.dwg");
  bounds.Progress(40);
  bounds.Warning("measured twice");
  EXPECT_EQ(services.drawingCalls, 0) << "measuring draws nothing";
  EXPECT_EQ(services.glyphs, (std::vector<uint16_t>{'A'}));
  EXPECT_EQ(services.progress, (std::vector<int32_t>{40}));
  EXPECT_TRUE(services.warnings.empty()) << "what is drawn for real warns";
}

// The segments stored in a contour blob, four doubles each.
std::vector<double> BlobDoubles(HctBlob* blob) {
  std::vector<double> values(static_cast<std::size_t>(hctBlobSize(blob)) / sizeof(double));
  HctStream* stream = hctStreamOpenRead(blob);
  EXPECT_NE(stream, nullptr);
  if (!stream) return {};
  EXPECT_EQ(hctStreamRead(stream, values.data(), values.size() * sizeof(double)), 1);
  hctStreamFree(stream);
  return values;
}

void FreeShape(HctGlyphShape* shape) {
  for (int16_t i = 0; i < shape->contourCount; ++i) hctBlobFree(shape->contours[i]);
  hctSysFree(shape->contours);
  hctSysFree(shape->entryCounts);
  *shape = {};
}

TEST(GlyphShape, ContoursBecomeRendererOwnedBlobsOfSegments) {
  const std::vector<double> triangle = {0, 0, 10, 0, 10, 0, 5, 8, 5, 8, 0, 0};
  const std::vector<double> bar = {1, 1, 2, 1};
  HctGlyphOutline outline{612, {{triangle}, {{}}, {bar}}};

  HctGlyphShape shape;
  ASSERT_TRUE(hctToGlyphShape(outline, &shape));
  EXPECT_EQ(shape.advance, 612);
  EXPECT_EQ(shape.kind, kHctGlyphFill | kHctGlyphRendererOwns);
  ASSERT_EQ(shape.contourCount, 2) << "a contour without segments is left out";
  EXPECT_EQ(shape.entryCounts[0], 3);
  EXPECT_EQ(shape.entryCounts[1], 1);
  EXPECT_EQ(BlobDoubles(shape.contours[0]), triangle);
  EXPECT_EQ(BlobDoubles(shape.contours[1]), bar);
  FreeShape(&shape);

  const HctGlyphOutline blank{250, {}};  // a blank keeps its advance
  ASSERT_TRUE(hctToGlyphShape(blank, &shape));
  EXPECT_EQ(shape.advance, 250);
  EXPECT_EQ(shape.contourCount, 0);
  EXPECT_EQ(shape.kind, 0);
  EXPECT_EQ(shape.contours, nullptr);
}

// Every allocation of the copy failing in turn: an empty shape and nothing left allocated
// (the leak checker of the sanitizer build sees the rest).
TEST(GlyphShape, MemoryShortageLeavesAnEmptyShape) {
  const HctGlyphOutline outline{0, {{{0, 0, 1, 1}}, {{2, 2, 3, 3}}}};
  bool succeeded = false;
  for (int32_t successes = 0; successes < 64 && !succeeded; ++successes) {
    HctGlyphShape shape;
    hctSysFailAllocationAfter(successes);
    succeeded = hctToGlyphShape(outline, &shape);
    hctSysFailAllocationAfter(-1);
    if (!succeeded) {
      EXPECT_EQ(shape.contourCount, 0);
      EXPECT_EQ(shape.contours, nullptr);
      EXPECT_EQ(shape.entryCounts, nullptr);
    }
    FreeShape(&shape);
  }
  EXPECT_TRUE(succeeded);
}

}  // namespace
