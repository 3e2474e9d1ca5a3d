// Viewport-entity resolution against a scripted reader: which paper-space VIEWPORT gets
// which header's fields and number, the order of the viewport-entity list afterwards,
// headers that name nothing usable, reader failures and allocation failures.
#include "toolkit/core/entity_records.h"
#include "toolkit/core/viewport_resolution.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drawing_builder.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/handle_map.h"
#include "toolkit/core/list.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/runtime.h"

namespace {

// The headers slot 18 gives, in order; slot 33 rewinds.
struct Reader {
  std::vector<HctVpEntHdrRecord> headers;
  size_t next = 0;
  int begins = 0;
  int failBegin = 0;
  // Counted from zero, so 0 fails the very first record; SIZE_MAX is never reached and means no
  // failure.
  size_t failAt = SIZE_MAX;  // slot 18 fails (error 77) when this record is asked for
};
// The slot functions receive nothing that leads to the fixture, so their script lives in a global.
// SetUp replaces it, which keeps counts and failures from leaking between tests.
Reader g_reader;

int32_t beginHeaders(HctDrawing*, void*, void*, void*) {
  ++g_reader.begins;
  g_reader.next = 0;
  if (g_reader.failBegin == 0) return 1;
  hctSetLastError(77);
  return 0;
}

// The two ways to return 0 differ: a scripted failure sets error 77, while running past the last
// record sets no error. The caller has to supply a code of its own for the second.
int32_t nextHeader(HctDrawing*, void* record, void*, void*) {
  if (g_reader.next == g_reader.failAt) {
    hctSetLastError(77);
    return 0;
  }
  if (g_reader.next >= g_reader.headers.size()) return 0;
  *static_cast<HctVpEntHdrRecord*>(record) = g_reader.headers[g_reader.next++];
  return 1;
}

// Slots other than these two stay null, so the step under test can call nothing else through the
// table.
HctReaderTable readerTable() {
  HctReaderTable table{};
  table.ops[kHctSlotBeginVpEntHeaders] = beginHeaders;
  table.ops[kHctSlotNextVpEntHeader] = nextHeader;
  return table;
}
const HctReaderTable g_table = readerTable();

HctVpEntHdrRecord header(const HctHandle& entity, int16_t on, int16_t chain, int16_t xref = -1) {
  HctVpEntHdrRecord r{};
  r.viewportEntity = entity;
  r.on = on;
  r.chainPosition = chain;
  r.xrefIndex = xref;
  // The count runs on through all tests of the process, so header handles are unique but depend on
  // which tests ran before. Expectations therefore read them from g_reader.headers instead of
  // writing them out.
  static uint32_t made = 0;
  r.handle = hctHandleFromU32(0x9000 + ++made);
  return r;
}

class ViewportResolution : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reader = Reader{};
    ASSERT_TRUE(drawing_.ok());
    drawing_->sourceFormat = kHctSourceDwg;
    drawing_->versionIndex = 6;
    drawing_->readerTable = &g_table;
    // Four paper-space viewports A, B, C, D (numbers 0, as R13 files give them) and one in
    // model space.
    for (int i = 0; i < 4; ++i) viewports_.push_back(addViewport(drawing_->paperSpace));
    modelViewport_ = addViewport(drawing_->modelSpace);
  }
  // Disarms the allocation failure even when a test leaves early, so it can't reach the next one.
  void TearDown() override { hctSysFailAllocationAfter(-1); }

  // Appends a default viewport to list and returns its new handle. The paper-space flag is set
  // only for the paper-space list, so the entity's flag and the list holding it agree.
  HctHandle addViewport(HctList* list) {
    HctEntityHeader h{};
    auto d = std::make_unique<HctEntityData>();
    hctInitNewEntity(drawing_.get(), kHctEntViewport, &h, d.get());
    h.handle = drawing_.newHandle();
    if (list == drawing_->paperSpace) h.flags |= kHctEntFlagPaperSpace;
    EXPECT_EQ(hctAppendEntity(drawing_.get(), list, &h, d.get()), 1);
    return h.handle;
  }

  // Keeps the drawing's header count equal to the records scripted. The reader's position, its
  // begin count and its failure settings stay as they were; tests that need them cleared assign a
  // new Reader.
  void script(std::vector<HctVpEntHdrRecord> headers) {
    g_reader.headers = std::move(headers);
    drawing_->vpEntHeaderCount = static_cast<int32_t>(g_reader.headers.size());
  }

  HctViewportData viewport(const HctHandle& handle, HctList* list = nullptr) {
    HctEntityHeader h{};
    auto d = std::make_unique<HctEntityData>();
    EXPECT_EQ(hctGetEntityByHandle(drawing_.get(), list ? list : drawing_->paperSpace, handle, &h, d.get()), 1);
    return d->viewport;
  }

  // Entity handles of the viewport-entity list, in order.
  std::vector<HctHandle> indexOrder() {
    std::vector<HctHandle> order;
    for (HctListNode* n = hctListHead(drawing_->viewportIndex); n != nullptr; n = n->next) {
      const auto* entry = reinterpret_cast<const HctViewportIndexEntry*>(hctNodePayload(n));
      // Each entry's cached node must be the one the handle map gives for its entity, so every
      // look at the order also checks that moving entries broke no link.
      EXPECT_EQ(entry->node, hctLocateHandle(&drawing_->handleMap, entry->entity));
      order.push_back(entry->entity);
    }
    return order;
  }

  std::vector<HctHandle> paperOrder() {
    std::vector<HctHandle> order;
    HctEntityHeader h{};
    hctRewindEntities(drawing_->paperSpace);
    while (hctNextEntity(drawing_->paperSpace, &h, nullptr)) order.push_back(h.handle);
    return order;
  }

  BuiltDrawing drawing_;
  std::vector<HctHandle> viewports_;
  HctHandle modelViewport_;
};

// A viewport's number is its header's position among all records, counted from 0, and skipped
// headers use up positions too. Here c is at 1 and a at 2; positions 3 to 6 hold the absent
// header, the null handle, the unknown entity and the model-space one, so b gets 7.
TEST_F(ViewportResolution, HeadersNumberTheirViewportsAndHeaderOneLeadsTheList) {
  const HctHandle a = viewports_[0], b = viewports_[1], c = viewports_[2], d = viewports_[3];
  HctVpEntHdrRecord absent = header(d, 1, 3);
  absent.absent = 1;
  script({header(a, 1, 0),  // the first record: passed over
          header(c, 1, 0), header(a, 1, 1), absent, header(kHctNullHandle, 1, 2),
          header(hctHandleFromU32(0x7777), 1, 4),  // an entity the list lacks
          header(modelViewport_, 1, 5),            // not a paper-space viewport
          header(b, 0, 0, 3)});
  const std::vector<HctHandle> paperBefore = paperOrder();
  ASSERT_EQ(hctResolveViewportEntities(drawing_.get()), 1);
  EXPECT_EQ(hctGetLastError(), 0);
  EXPECT_EQ(g_reader.begins, 1);
  // All eight records are read in a single pass, including those that name nothing usable.
  EXPECT_EQ(g_reader.next, g_reader.headers.size());

  struct Expect {
    HctHandle entity;
    int16_t number, on, chain, xref;
    HctHandle header;
  };
  const Expect expected[] = {{c, 1, 1, 0, -1, g_reader.headers[1].handle},
                             {a, 2, 1, 1, -1, g_reader.headers[2].handle},
                             {b, 7, 0, 0, 3, g_reader.headers[7].handle}};
  for (const Expect& e : expected) {
    const HctViewportData v = viewport(e.entity);
    EXPECT_EQ(v.number, e.number) << e.number;
    EXPECT_EQ(v.on, e.on) << e.number;
    EXPECT_EQ(v.chainPosition, e.chain) << e.number;
    EXPECT_EQ(v.xrefIndex, e.xref) << e.number;
    EXPECT_EQ(v.absent, 0) << e.number;
    EXPECT_EQ(v.vpEntHeader, e.header) << e.number;
  }
  // The absent header's viewport and the model-space one stay as they were.
  EXPECT_EQ(viewport(d).number, 0);
  EXPECT_EQ(viewport(d).vpEntHeader, kHctNullHandle);
  EXPECT_EQ(viewport(modelViewport_, drawing_->modelSpace).number, 0);
  // Header 1's entry moves to the front, the others keep their places; the entity list
  // keeps its order.
  EXPECT_EQ(indexOrder(), (std::vector<HctHandle>{c, a, b, d}));
  EXPECT_EQ(paperOrder(), paperBefore);
}

TEST_F(ViewportResolution, AHeaderOneNamingNoListedViewportStillLoads) {
  const HctHandle a = viewports_[0], b = viewports_[1];
  // Position 1 names an unknown handle, so no entry moves to the front and the list keeps its
  // order. b at position 2 still gets number 2, and a, named only by the record at position 0,
  // keeps 0.
  script({header(a, 1, 0), header(hctHandleFromU32(0x7777), 1, 0), header(b, 1, 1)});
  ASSERT_EQ(hctResolveViewportEntities(drawing_.get()), 1);
  EXPECT_EQ(viewport(a).number, 0);
  EXPECT_EQ(viewport(b).number, 2);
  EXPECT_EQ(indexOrder(), viewports_);
}

TEST_F(ViewportResolution, NothingIsReadWhereThereIsNothingToResolve) {
  script({header(viewports_[0], 1, 0), header(viewports_[1], 1, 0)});
  // Success alone would not show that the step was skipped, so the begin count must stay 0 as
  // well. The calls below change one condition at a time and restore the one before, so each has a
  // single reason to read nothing.
  const auto untouched = [&](const char* what) {
    ASSERT_EQ(hctResolveViewportEntities(drawing_.get()), 1) << what;
    EXPECT_EQ(g_reader.begins, 0) << what;
    EXPECT_EQ(viewport(viewports_[1]).number, 0) << what;
  };
  drawing_->sourceFormat = kHctSourceDxf;
  untouched("DXF");
  drawing_->sourceFormat = kHctSourceDwg;
  drawing_->versionIndex = 4;
  untouched("older layout");
  drawing_->versionIndex = 7;
  drawing_->vpEntHeaderCount = 0;
  untouched("no headers");
  // The count is back above zero, leaving the empty table as the only reason to stop.
  drawing_->vpEntHeaderCount = 2;
  HctReaderTable empty{};
  drawing_->readerTable = &empty;
  untouched("reader without header slots");
}

TEST_F(ViewportResolution, ReaderFailuresFailTheStepWithTheirCode) {
  script({header(viewports_[0], 1, 0), header(viewports_[1], 1, 0), header(viewports_[2], 1, 1)});
  g_reader.failBegin = 1;
  EXPECT_EQ(hctResolveViewportEntities(drawing_.get()), 0);
  EXPECT_EQ(hctGetLastError(), 77);
  // Index 0 is the record that is otherwise passed over, so its failure counts too; index 2 fails
  // after header 1 has already been read.
  for (size_t at : {size_t{0}, size_t{2}}) {
    // Keeps the headers but clears the begin failure and the position left by the run before.
    g_reader = Reader{g_reader.headers};
    g_reader.failAt = at;
    EXPECT_EQ(hctResolveViewportEntities(drawing_.get()), 0) << at;
    EXPECT_EQ(hctGetLastError(), 77) << at;
  }
  // Fewer records than the count: the missing one is a failed read.
  g_reader = Reader{g_reader.headers};
  // Three records against a count of 5: the fourth read returns 0 without an error from the
  // reader, so the 70 expected below can't be its 77.
  drawing_->vpEntHeaderCount = 5;
  EXPECT_EQ(hctResolveViewportEntities(drawing_.get()), 0);
  EXPECT_EQ(hctGetLastError(), 70);
}

// Moves the failing allocation one step further each round, on the same drawing, so later rounds
// start from whatever earlier ones wrote. The final run without failures must still number and
// order the viewports correctly.
TEST_F(ViewportResolution, AllocationFailuresFailCleanly) {
  const std::vector<HctVpEntHdrRecord> headers = {header(viewports_[0], 1, 0), header(viewports_[3], 1, 0),
                                                  header(viewports_[1], 1, 1), header(viewports_[2], 1, 2)};
  int failed = 0;
  for (int32_t n = 0; n < 40; ++n) {
    script(headers);
    hctSysFailAllocationAfter(n);
    const int result = hctResolveViewportEntities(drawing_.get());
    // Disarmed before the checks, whose own calls into the toolkit must not meet the failure.
    hctSysFailAllocationAfter(-1);
    if (result == 0) {
      ++failed;
      EXPECT_NE(hctGetLastError(), 0) << n;
    }
    // Whatever was written, the list and the index stay consistent.
    EXPECT_EQ(paperOrder().size(), 4u) << n;
    EXPECT_EQ(indexOrder().size(), 4u) << n;
  }
  // Proves that at least one round really hit an allocation; otherwise the loop would have tested
  // only successes.
  EXPECT_GT(failed, 0);
  script(headers);
  ASSERT_EQ(hctResolveViewportEntities(drawing_.get()), 1);
  EXPECT_EQ(viewport(viewports_[3]).number, 1);
  EXPECT_EQ(indexOrder().front(), viewports_[3]);
}

}  // namespace
