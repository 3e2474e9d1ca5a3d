// The deferred external-reference list and the path chains that refuse circular references.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/list.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/core/tests/temp_folder.h"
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
    char* entry = hctChainEntryOf(c.path);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(hctChainHolds(chain.blob, entry), c.found);
    hctSysFree(entry);
  }
  EXPECT_EQ(hctChainHolds(chain.blob, nullptr), 0);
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

// A drawing opened from path, freed with what it keeps.
struct DrawingHolder {
  HctDrawing* drawing = hctNewDrawing();
  explicit DrawingHolder(const std::string& path) {
    std::strncpy(drawing->path, path.c_str(), sizeof drawing->path - 1);
  }
  ~DrawingHolder() { hctFreeDrawing(drawing); }
};

// The chain entry of a drawing's own path, kept from its first walk, is the one its path
// resolves to then, however the path is written or whatever it names.
TEST(PathChain, DrawingPathEntryIsThePathsOwn) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::filesystem::path root = folder.path();
  folder.write("real/Plan.dwg", "x");
  std::filesystem::create_directory_symlink(root / "real", root / "linked");
  std::filesystem::create_symlink(root / "real/Plan.dwg", root / "alias.dwg");
  std::filesystem::create_symlink(root / "nowhere/gone.dwg", root / "dangling.dwg");
  const char* names[] = {
      "real/Plan.dwg",      // a file
      "real/PLAN.DWG",      // its name in another case: no such file
      "linked/Plan.dwg",    // through a linked folder
      "alias.dwg",          // a link to the file
      "dangling.dwg",       // a link to nothing
      "real/missing.dwg",   // no such file in a folder that exists
      "nowhere/plan.dwg",   // nor its folder
      "real",               // a folder where a file is sought
      "real/./x/../Plan.dwg",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string path = (root / name).string();
    DrawingHolder opened(path);
    BlobHolder walks, plain, entries;
    char* entry = hctChainEntryOf(path.c_str());
    ASSERT_NE(entry, nullptr);
    for (int walk = 0; walk < 2; ++walk) {
      ASSERT_EQ(hctAppendDrawingPath(walks.blob, opened.drawing), 1);
      ASSERT_EQ(hctAppendPath(plain.blob, path.c_str()), 1);
      ASSERT_EQ(hctAppendChainEntry(entries.blob, entry), 1);
    }
    hctSysFree(entry);
    EXPECT_EQ(blobBytes(walks.blob), blobBytes(plain.blob));
    EXPECT_EQ(blobBytes(entries.blob), blobBytes(plain.blob));
    EXPECT_EQ(hctPathInChain(walks.blob, path.c_str()), 1);
  }
  EXPECT_EQ(hctAppendDrawingPath(nullptr, nullptr), 0);
  BlobHolder chain;
  EXPECT_EQ(hctAppendDrawingPath(chain.blob, nullptr), 0);
  EXPECT_EQ(hctAppendChainEntry(chain.blob, nullptr), 0);
  EXPECT_EQ(hctChainEntryOf(nullptr), nullptr);
  EXPECT_EQ(hctBlobSize(chain.blob), 0);
}

// The entry is looked up once per opened drawing: a link changed while the drawing is open
// leaves its walks' entries as they were; a drawing opened afterwards sees the change.
TEST(PathChain, DrawingPathIsResolvedOncePerOpenDrawing) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::filesystem::path root = folder.path();
  folder.write("first.dwg", "x");
  folder.write("second.dwg", "x");
  const std::filesystem::path link = root / "current.dwg";
  std::filesystem::create_symlink(root / "first.dwg", link);
  DrawingHolder opened(link.string());
  BlobHolder firstWalk, laterWalk, reopened, expectedFirst, expectedSecond;
  ASSERT_EQ(hctAppendDrawingPath(firstWalk.blob, opened.drawing), 1);
  std::filesystem::remove(link);
  std::filesystem::create_symlink(root / "second.dwg", link);
  ASSERT_EQ(hctAppendDrawingPath(laterWalk.blob, opened.drawing), 1);
  DrawingHolder again(link.string());
  ASSERT_EQ(hctAppendDrawingPath(reopened.blob, again.drawing), 1);
  ASSERT_EQ(hctAppendPath(expectedFirst.blob, (root / "first.dwg").c_str()), 1);
  ASSERT_EQ(hctAppendPath(expectedSecond.blob, (root / "second.dwg").c_str()), 1);
  EXPECT_EQ(blobBytes(firstWalk.blob), blobBytes(expectedFirst.blob));
  EXPECT_EQ(blobBytes(laterWalk.blob), blobBytes(expectedFirst.blob));
  EXPECT_EQ(blobBytes(reopened.blob), blobBytes(expectedSecond.blob));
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
