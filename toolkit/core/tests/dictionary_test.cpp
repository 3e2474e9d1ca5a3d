/*
 * Exercises a dictionary's entry blob directly, without a full drawing: entries are added by name,
 * found again by exact name, and read from a blob whose count or text is damaged. The entry count
 * and the blob are separate fields of the dictionary data, so a search has to respect both limits.
 */
#include "toolkit/core/detail/dictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/stream.h"

namespace {

// A dictionary whose entry blob is freed with it.
struct Dictionary {
  // Zeroed data means no blob and a count of 0. The first add creates the blob, and the destructor
  // passes null when nothing was added.
  HctDictionaryData data{};
  ~Dictionary() { hctBlobFree(data.entries); }
};

TEST(Dictionary, AddsAndFindsEntriesByExactName) {
  HctDrawing drawing{};
  Dictionary dictionary;
  // Enough entries to cross several 4,096-byte chunks (520 bytes each).
  for (uint32_t i = 1; i <= 20; ++i) {
    // An entry is a 512-byte name field and an 8-byte handle. The eighth covers bytes 3640 to 4159
    // and so straddles the first chunk boundary, which is why ENTRY_8 is among the lookups.
    std::string name = "ENTRY_" + std::to_string(i);
    ASSERT_EQ(hctDictionaryAdd(&drawing, nullptr, &dictionary.data, name.c_str(), hctHandleFromU32(i)), 1);
  }
  EXPECT_EQ(dictionary.data.entryCount, 20);
  EXPECT_EQ(hctBlobSize(dictionary.data.entries), 20 * 520);
  struct Case {
    const char* name;
    int found;
    uint32_t handle;
  };
  const Case cases[] = {
      {"ENTRY_1", 1, 1}, {"ENTRY_8", 1, 8}, {"ENTRY_20", 1, 20},
      {"entry_8", 0, 0},  // case matters
      {"ENTRY_", 0, 0},   {"ENTRY_200", 0, 0}, {"", 0, 0},
  };
  for (const Case& c : cases) {
    HctHandle handle = kHctNullHandle;
    EXPECT_EQ(hctDictionaryFind(&drawing, &dictionary.data, c.name, &handle), c.found) << c.name;
    EXPECT_EQ(hctHandleToU64(handle), c.handle) << c.name;
  }
  // The result pointer may be null when only the presence of a name matters.
  EXPECT_EQ(hctDictionaryFind(&drawing, &dictionary.data, "ENTRY_3", nullptr), 1);
}

// A name needs room for its terminator in the 512-byte field, so 511 characters fit and 512 do
// not. Refused adds leave the count alone, which ends at 2.
TEST(Dictionary, RefusesDuplicateEmptyAndOverlongNames) {
  Dictionary dictionary;
  ASSERT_EQ(hctDictionaryAdd(nullptr, nullptr, &dictionary.data, "ACAD_GROUP", hctHandleFromU32(0xD)), 1);
  EXPECT_EQ(hctDictionaryAdd(nullptr, nullptr, &dictionary.data, "ACAD_GROUP", hctHandleFromU32(0xE)), 0);
  EXPECT_EQ(hctDictionaryAdd(nullptr, nullptr, &dictionary.data, "", hctHandleFromU32(0xE)), 0);
  EXPECT_EQ(hctDictionaryAdd(nullptr, nullptr, &dictionary.data, std::string(512, 'x').c_str(),
                             hctHandleFromU32(0xE)), 0);
  EXPECT_EQ(hctDictionaryAdd(nullptr, nullptr, &dictionary.data, std::string(511, 'x').c_str(),
                             hctHandleFromU32(0xF)), 1);
  EXPECT_EQ(hctDictionaryAdd(nullptr, nullptr, nullptr, "X", hctHandleFromU32(1)), 0);
  EXPECT_EQ(dictionary.data.entryCount, 2);
}

TEST(Dictionary, DamagedEntriesAreReadWithinTheirBounds) {
  Dictionary dictionary;
  dictionary.data.entries = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = hctStreamOpenWrite(dictionary.data.entries);
  HctDictionaryEntry entry;
  std::memset(entry.name, 'A', sizeof entry.name);  // no NUL in the whole field
  entry.handle = hctHandleFromU32(7);
  ASSERT_EQ(hctStreamWriteNameRecord(stream, &entry), 1);
  ASSERT_EQ(hctStreamClose(stream), 1);
  dictionary.data.entryCount = 1000;  // far more than the blob holds

  HctHandle handle = kHctNullHandle;
  // The last byte of the field counts as the terminator, so 512 letters read as a name of 511.
  EXPECT_EQ(hctDictionaryFind(nullptr, &dictionary.data, std::string(511, 'A').c_str(), &handle), 1);
  EXPECT_EQ(hctHandleToU64(handle), 7u);
  // A name that is absent drives the search past the single stored entry; it must stop at the end
  // of the blob, not at the count of 1000.
  EXPECT_EQ(hctDictionaryFind(nullptr, &dictionary.data, "B", &handle), 0);
  Dictionary empty;
  empty.data.entryCount = 3;  // a count without a blob
  EXPECT_EQ(hctDictionaryFind(nullptr, &empty.data, "A", &handle), 0);
  EXPECT_EQ(hctDictionaryFind(nullptr, nullptr, "A", &handle), 0);
}

}  // namespace
