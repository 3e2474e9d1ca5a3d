// The deferred external-reference list and the path chains that refuse circular references.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/list.h"
#include "toolkit/render/detail/pending_xrefs.h"
#include "toolkit/render/view_types.h"

namespace {

// Owns a blob made in a test.
struct BlobHolder {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  ~BlobHolder() { hctBlobFree(blob); }
};

TEST(PathChain, FindsAPathThatResolvesToAnEntry) {
  BlobHolder chain;
  ASSERT_EQ(hctAppendPath(chain.blob, "/plans/site.dwg"), 1);
  ASSERT_EQ(hctAppendPath(chain.blob, "c:\\refs\\Part.DWG"), 1);
  ASSERT_EQ(hctAppendPath(chain.blob, "/refs/DATA.DWG"), 1);
  struct Case {
    const char* path;
    int32_t found;
  };
  const Case cases[] = {
      {"/plans/site.dwg", 1},     // the root itself
      {"/PLANS/SITE.DWG", 1},     // without regard to case
      {"/plans/./old/../site.dwg", 1},  // the same file by another way
      {"C:\\REFS\\PART.dwg", 1},
      {"/refs/A.DWG", 0},         // a name that ends another one is not that one
      {"/refs/DATA.DWG.BAK", 0},  // nor one that starts with it
      {"refs\\part.dwg", 0},
      {"/plans/other.dwg", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(hctPathInChain(chain.blob, c.path), c.found);
  }
  EXPECT_EQ(hctPathInChain(nullptr, "/plans/site.dwg"), 0);
  BlobHolder empty;
  EXPECT_EQ(hctPathInChain(empty.blob, "/plans/site.dwg"), 0);
}

TEST(PathChain, CopyKeepsEveryEntry) {
  BlobHolder chain, copy;
  ASSERT_EQ(hctAppendPath(chain.blob, "a.dwg"), 1);
  ASSERT_EQ(hctAppendPath(chain.blob, "b.dwg"), 1);
  ASSERT_EQ(hctCopyBlob(copy.blob, chain.blob), 1);
  EXPECT_EQ(hctBlobSize(copy.blob), hctBlobSize(chain.blob));
  EXPECT_EQ(hctPathInChain(copy.blob, "B.DWG"), 1);
  ASSERT_EQ(hctAppendPath(copy.blob, "c.dwg"), 1);  // the copy grows on its own
  EXPECT_EQ(hctPathInChain(chain.blob, "c.dwg"), 0);
}

// Records come out in the order they were queued; a record taken by path leaves the others.
TEST(PendingXrefList, PopsInOrderAndTakesByPath) {
  HctList* list = hctListNew();
  ASSERT_NE(list, nullptr);
  for (const char* path : {"one.dwg", "two.dwg", "three.dwg"}) {
    HctPendingXref record{};
    std::strcpy(record.path, path);
    record.pathChain = hctBlobNew(kHctDefaultChunkSize);
    HctClipRecord clip{};
    record.clipRecords = hctCopyClipRecords(&clip);
    ASSERT_NE(hctListAppendRecord(&record, sizeof record, list, -2, nullptr), nullptr);
  }
  HctPendingXref out{};
  EXPECT_EQ(hctTakePendingXrefByPath(list, &out, "two"), 0);
  ASSERT_EQ(hctTakePendingXrefByPath(list, &out, "two.dwg"), 1);
  EXPECT_STREQ(out.path, "two.dwg");
  hctReleasePendingXref(&out);
  EXPECT_EQ(out.pathChain, nullptr);
  std::vector<std::string> order;
  while (hctPopPendingXref(list, &out)) {
    order.emplace_back(out.path);
    hctReleasePendingXref(&out);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"one.dwg", "three.dwg"}));
  EXPECT_EQ(hctPopPendingXref(list, &out), 0);
  EXPECT_EQ(hctPopPendingXref(nullptr, &out), 0);
  hctFreePendingXrefList(list);
}

TEST(PendingXrefList, FreeingAListReleasesWhatItsRecordsOwn) {
  HctList* list = hctListNew();
  HctPendingXref record{};
  record.pathChain = hctBlobNew(kHctDefaultChunkSize);
  ASSERT_EQ(hctAppendPath(record.pathChain, "x.dwg"), 1);
  HctClipRecord clips[2]{};
  clips[0].next = &clips[1];
  record.clipRecords = hctCopyClipRecords(clips);
  ASSERT_NE(record.clipRecords, nullptr);
  ASSERT_NE(record.clipRecords->next, nullptr);
  ASSERT_NE(hctListAppendRecord(&record, sizeof record, list, -2, nullptr), nullptr);
  hctFreePendingXrefList(list);  // the sanitizer reports a leak otherwise
}

}  // namespace
