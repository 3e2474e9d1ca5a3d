#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/dwg/dwg_bit_array.h"
#include "kit/db/dwg/dwg_file_controller.h"
#include "kit/db/dwg/dwg_file_stream.h"

namespace {

// filingVersion answers what dwgVersion answers, with and without a place for the release, and
// that answer is the version and release expected.
void expectFilingVersion(const QvDbFiler& filer, int version, int maintenance) {
  EXPECT_EQ(filer.dwgVersion(), version);
  EXPECT_EQ(filer.filingVersion(), version);
  int asked = -1;
  int filed = -1;
  EXPECT_EQ(filer.dwgVersion(&asked), version);
  EXPECT_EQ(filer.filingVersion(&filed), version);
  EXPECT_EQ(asked, maintenance);
  EXPECT_EQ(filed, maintenance);
}

struct Bind {
  const char* name;
  std::function<void(QvDwgFileStream&, const QvDwgFileFacts&)> bind;
};

// A file stream answers the version of the facts it was bound with last while they hold it for
// good or name no controller, and the controller's version of the moment otherwise: after each
// way of binding, again after the controller's version changes, and bound anew from one kind
// of facts to the next (a version held from the facts before must not outlast them).
TEST(FilingVersion, FileStreamAnswersAsItsVersionQueryAtEveryBinding) {
  QvArray<std::uint8_t> data;
  for (std::uint8_t byte : {0x12, 0x34, 0x56, 0x78}) data.append(byte);
  const QvDwgBitArray bits{data, 32};
  QvArray<std::uint8_t> out;
  // Arrays a rewrite starts over on, each fresh when bound and held while the stream may be.
  std::list<QvArray<std::uint8_t>> written;
  const Bind binds[] = {
      {"initFor", [&](QvDwgFileStream& s, const QvDwgFileFacts& f) { s.initFor(&data, f); }},
      {"attachBitsFor", [&](QvDwgFileStream& s, const QvDwgFileFacts& f) { s.attachBitsFor(&bits, f); }},
      {"attachBufferFor", [&](QvDwgFileStream& s, const QvDwgFileFacts& f) { s.attachBufferFor(&out, f); }},
      {"attachRecycledBufferFor",
       [&](QvDwgFileStream& s, const QvDwgFileFacts& f) { s.attachRecycledBufferFor(&out, f); }},
      {"rewriteFromStartFor",
       [&](QvDwgFileStream& s, const QvDwgFileFacts& f) {
         QvArray<std::uint8_t>& fresh = written.emplace_back();
         s.attachBufferFor(&fresh, QvDwgFileFacts{});
         s.writeRawByte(7);
         ASSERT_TRUE(s.rewriteFromStartFor(&fresh, f));
       }},
  };
  const struct {
    const char* name;
    bool fixed;
    bool withController;
    int factsVersion, factsMaintenance;
    // The controller's version after binding (set before binding to 27, release 2).
    int laterVersion, laterMaintenance;
    // What the stream answers after binding and after the controller's change.
    int boundVersion, boundMaintenance, finalVersion, finalMaintenance;
  } cases[] = {
      {"held for good", true, true, kQvDwgVersionR2000, 0, kQvDwgVersionR2004, 3, 23, 0, 23, 0},
      {"the controller's", false, true, kQvDwgVersionR2000, 0, kQvDwgVersionR2004, 3, 27, 2, 25, 3},
      {"no controller", false, false, kQvDwgVersionR14, 9, kQvDwgVersionR2004, 3, 21, 9, 21, 9},
      {"held without a controller", true, false, kQvDwgVersionR13, 1, kQvDwgVersionR2004, 3, 19, 1, 19, 1},
      {"the controller's again", false, true, kQvDwgVersionR14, 0, kQvDwgVersionR2010, 6, 27, 2, 29, 6},
  };
  const std::size_t ways = std::size(binds);
  for (std::size_t index = 0; index < ways; ++index) {
    const Bind& way = binds[index];
    const Bind& other = binds[(index + 1) % ways];
    SCOPED_TRACE(way.name);
    QvDwgFileStream stream;
    expectFilingVersion(stream, kQvDwgVersionNewest, kQvDwgMaintenanceNewest);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      QvStaticRxObject<QvDwgFileController> controller;
      controller.setDwgVersion(kQvDwgVersionR2007, 2);
      QvDwgFileFacts facts;
      facts.version = c.factsVersion;
      facts.maintenance = c.factsMaintenance;
      facts.controller = c.withController ? &controller : nullptr;
      facts.versionFixed = c.fixed;
      way.bind(stream, facts);
      expectFilingVersion(stream, c.boundVersion, c.boundMaintenance);
      controller.setDwgVersion(c.laterVersion, c.laterMaintenance);
      expectFilingVersion(stream, c.finalVersion, c.finalMaintenance);
      // Bound anew another way, before the controller goes, to facts with no controller (their
      // version held), which the next binding must not leave behind.
      other.bind(stream, QvDwgFileFacts{});
    }
  }
}

// A copy filer that answers a version of its own.
class R2000CopyFiler : public QvDbDwgCopyFiler {
 public:
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return kQvDwgVersionR2000;
  }
};

// Filers that hold no version answer through their version query: a copy filer the newest
// version, one that overrides the query its own.
TEST(FilingVersion, OtherFilersAnswerThroughTheirVersionQuery) {
  QvStaticRxObject<QvDbDwgCopyFiler> copy;
  expectFilingVersion(copy, kQvDwgVersionNewest, kQvDwgMaintenanceNewest);
  QvStaticRxObject<R2000CopyFiler> older;
  expectFilingVersion(older, kQvDwgVersionR2000, 0);
}

}  // namespace
