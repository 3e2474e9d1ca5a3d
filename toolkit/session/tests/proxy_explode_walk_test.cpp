// The explode of custom-class entities at open: each is replaced by the INSERT of its
// graphics' block, in every block list, with the progress of the walk reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/proxy/proxy_explode.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/session/drawing_session.h"
#include "tests/support/test_paths.h"

namespace {

const std::string kProxyDrawings = testDrawingsDir();

// A circle record, as the stream stores it after its 8-byte header.
std::vector<uint8_t> circleStream() {
  std::vector<uint8_t> bytes(8, 0);
  auto put = [&bytes](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  };
  const int32_t head[2] = {8 + 56, 2};
  const double body[7] = {0, 0, 0, 1, 0, 0, 1};
  put(head, sizeof head);
  put(body, sizeof body);
  return bytes;
}

// Appends a proxy entity with the graphics stream given (none when null); its handle.
HctHandle addProxy(HctDrawing* drawing, HctList* list, const std::vector<uint8_t>* stream) {
  HctEntityHeader h;
  auto d = std::make_unique<HctEntityData>();
  hctInitNewEntity(drawing, kHctEntProxy, &h, d.get());
  hctNewHandle(drawing, &h.handle);
  d->proxy.marker = kHctEntProxy;
  d->proxy.graphics = stream ? makeBlob(*stream) : nullptr;
  hctAppendEntity(drawing, list, &h, d.get());
  return h.handle;
}

void addProxy(HctDrawing* drawing, HctList* list) {
  const std::vector<uint8_t> circle = circleStream();
  addProxy(drawing, list, &circle);
}

std::vector<int> typesIn(HctList* list) {
  std::vector<int> types;
  HctEntityHeader h;
  auto d = std::make_unique<HctEntityData>();
  hctRewindEntities(list);
  while (hctNextEntity(list, &h, d.get())) types.push_back(h.type);
  return types;
}

std::vector<int16_t> gProgress;
void recordProgress(int16_t percent) { gProgress.push_back(percent); }

TEST(ProxyExplodeWalk, EveryBlockListLosesItsProxiesForInserts) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const HctHandle user = d.addBlock("USER");
  HctList* userList = hctSearchBlockByHandle(d.get(), user);
  ASSERT_NE(userList, nullptr);
  addProxy(d.get(), d->modelSpace);
  addProxy(d.get(), d->modelSpace);
  addProxy(d.get(), userList);
  gProgress.clear();
  EXPECT_EQ(hctExplodeProxyEntities(d.get(), 5, recordProgress), 1);
  EXPECT_EQ(typesIn(d->modelSpace), (std::vector<int>{kHctEntInsert, kHctEntInsert}));
  EXPECT_EQ(typesIn(userList), (std::vector<int>{kHctEntInsert}));
  ASSERT_FALSE(gProgress.empty());
  EXPECT_EQ(gProgress.front(), 0);
  EXPECT_EQ(gProgress.back(), 100);
  for (size_t i = 1; i < gProgress.size(); ++i) EXPECT_LE(gProgress[i - 1], gProgress[i]);
}

HctHandle addLine(HctDrawing* drawing) {
  HctEntityHeader h;
  auto d = std::make_unique<HctEntityData>();
  hctInitNewEntity(drawing, kHctEntLine, &h, d.get());
  hctNewHandle(drawing, &h.handle);
  EXPECT_EQ(hctAppendEntity(drawing, drawing->modelSpace, &h, d.get()), 1);
  return h.handle;
}

// Replaces the model-space entity of that handle by a proxy holding a circle.
void writeProxyOver(HctDrawing* drawing, const HctHandle& handle) {
  HctEntityHeader h;
  auto d = std::make_unique<HctEntityData>();
  hctInitNewEntity(drawing, kHctEntProxy, &h, d.get());
  h.handle = handle;
  d->proxy.marker = kHctEntProxy;
  d->proxy.graphics = makeBlob(circleStream());
  EXPECT_EQ(hctWriteEntity(drawing, drawing->modelSpace, handle, &h, d.get()), 1);
}

// The walk looks only at drawings that stored an entity of a class: a proxy appended or
// written over another entity is exploded; a drawing of plain entities is left as it is,
// its progress going from 0 to 100 at once.
TEST(ProxyExplodeWalk, OnlyDrawingsThatStoredAClassEntityAreWalked) {
  enum class Second { Line, ProxyAppended, ProxyWrittenOverALine };
  struct Case {
    const char* name;
    Second second;
    std::vector<int> typesAfter;
    std::vector<int16_t> progress;  // empty: only its ends are checked
  };
  const Case cases[] = {
      {"lines only", Second::Line, {kHctEntLine, kHctEntLine}, {0, 100}},
      {"a proxy appended", Second::ProxyAppended, {kHctEntLine, kHctEntInsert}, {}},
      {"a proxy written over a line", Second::ProxyWrittenOverALine, {kHctEntLine, kHctEntInsert}, {}},
  };
  for (const Case& c : cases) {
    BuiltDrawing d;
    ASSERT_TRUE(d.ok());
    addLine(d.get());
    switch (c.second) {
      case Second::Line: addLine(d.get()); break;
      case Second::ProxyAppended: addProxy(d.get(), d->modelSpace); break;
      case Second::ProxyWrittenOverALine: writeProxyOver(d.get(), addLine(d.get())); break;
    }
    gProgress.clear();
    EXPECT_EQ(hctExplodeProxyEntities(d.get(), 5, recordProgress), 1) << c.name;
    EXPECT_EQ(typesIn(d->modelSpace), c.typesAfter) << c.name;
    ASSERT_FALSE(gProgress.empty()) << c.name;
    if (!c.progress.empty()) EXPECT_EQ(gProgress, c.progress) << c.name;
    EXPECT_EQ(gProgress.front(), 0) << c.name;
    EXPECT_EQ(gProgress.back(), 100) << c.name;
  }
}

// A polyline record (type 6) of two points whose count says 2,000,000,000, appended to the
// stream.
std::vector<uint8_t> withHugePolyline(std::vector<uint8_t> stream) {
  const int32_t head[3] = {8 + 4 + 48, 6, 2000000000};
  const double points[6] = {0, 0, 0, 1, 0, 0};
  const auto* h = reinterpret_cast<const uint8_t*>(head);
  const auto* p = reinterpret_cast<const uint8_t*>(points);
  stream.insert(stream.end(), h, h + sizeof head);
  stream.insert(stream.end(), p, p + sizeof points);
  return stream;
}

// An entity whose graphics hold nothing to draw (no stream, a header alone or padded) is named
// as left out; one with a primitive is not. One whose graphics hold a record its bytes do not
// hold is named as damaged: drawn in part, or left out when nothing else of it is drawn; so is
// one whose bytes hold no sound first record (a header cut short, a record past the bytes, a
// tail too short for a record that is no padding).
TEST(ProxyExplodeWalk, EntitiesWithoutGraphicsAreNamedAsLeftOut) {
  BuiltDrawing d;
  ASSERT_TRUE(d.ok());
  const std::vector<uint8_t> circle = circleStream(), headerOnly(8, 0);
  const std::vector<uint8_t> inPart = withHugePolyline(circle), hugeOnly = withHugePolyline(headerOnly);
  addProxy(d.get(), d->modelSpace, &circle);
  const HctHandle none = addProxy(d.get(), d->modelSpace, nullptr);
  const HctHandle empty = addProxy(d.get(), d->modelSpace, &headerOnly);
  const HctHandle drawnInPart = addProxy(d.get(), d->modelSpace, &inPart);
  const HctHandle damaged = addProxy(d.get(), d->modelSpace, &hugeOnly);
  std::vector<uint8_t> padded(11, 0), cutHeader(5, 0), badTail(11, 0xFF), pastBytes = circleStream();
  std::fill(badTail.begin(), badTail.begin() + 8, 0);
  pastBytes.resize(pastBytes.size() - 1);
  const HctHandle paddedOnly = addProxy(d.get(), d->modelSpace, &padded);
  std::vector<HctHandle> unsound;
  for (const std::vector<uint8_t>* stream : {&cutHeader, &badTail, &pastBytes})
    unsound.push_back(addProxy(d.get(), d->modelSpace, stream));
  std::vector<HctEntityLeftOut> leftOut;
  EXPECT_EQ(hctExplodeProxyEntities(d.get(), 5, nullptr, &leftOut), 1);
  const auto line = [](const HctHandle& handle) {
    return hctWarningEntityName("ACAD_PROXY_ENTITY", handle) + ": it holds no graphics to draw it by and is left out";
  };
  std::vector<std::string> lines;
  for (const HctEntityLeftOut& entity : leftOut) {
    lines.push_back(entity.line);
    EXPECT_EQ(entity.block, hctHandleToU64(d->modelSpaceBlock)) << entity.line;
  }
  const std::string proxy = "ACAD_PROXY_ENTITY";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       line(none), line(empty),
                       hctWarningEntityName(proxy.c_str(), drawnInPart) + ": its data is damaged; what is sound is drawn",
                       hctWarningEntityName(proxy.c_str(), damaged) + ": it is damaged and is left out",
                       line(paddedOnly),
                       hctWarningEntityName(proxy.c_str(), unsound[0]) + ": it is damaged and is left out",
                       hctWarningEntityName(proxy.c_str(), unsound[1]) + ": it is damaged and is left out",
                       hctWarningEntityName(proxy.c_str(), unsound[2]) + ": it is damaged and is left out"}));
}

class ProxyDrawingTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override { HctSession::Stop(); }
};

// After opening, no entity of a class the toolkit does not draw itself is left, and the
// drawing holds the blocks its graphics became.
TEST_P(ProxyDrawingTest, OpeningExplodesEveryCustomClassEntity) {
  HctSession session;
  std::string reason;
  ASSERT_TRUE(session.Open(kProxyDrawings + "/" + GetParam(), reason)) << reason;
  HctDrawing* drawing = session.drawing();
  auto block = std::make_unique<HctBlockRecord>();
  int proxyBlocks = 0, leftOver = 0;
  hctRewindBlocks(drawing);
  std::vector<HctList*> lists;
  while (hctNextBlock(drawing, block.get())) {
    proxyBlocks += std::string(block->name).rfind("PROXY_", 0) == 0;
    if (block->entities) lists.push_back(block->entities);
  }
  for (HctList* list : lists) {
    for (int type : typesIn(list)) leftOver += type >= kHctEntProxy && !hctIsKnownClassType(drawing, type);
  }
  EXPECT_EQ(leftOver, 0);
  EXPECT_GT(proxyBlocks, 0);
}

INSTANTIATE_TEST_SUITE_P(Drawings, ProxyDrawingTest,
                         ::testing::Values("dxf/sample_AC1015_ascii.dxf", "dxf/sample_AC1015_binary.dxf",
                                           "dwg/r2000-sample.dwg", "dwg/r14-sample.dwg", "dwg/r13-example.dwg",
                                           "dwg/r14-example.dwg"));

}  // namespace
