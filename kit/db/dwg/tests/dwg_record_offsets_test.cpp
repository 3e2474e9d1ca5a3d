// The records' offsets as the object map takes them: by ascending handle, a handle written
// more than once keeping its last offset, as a map from handle to offset filled in turn holds.
#include "kit/db/dwg/dwg_file_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

TEST(DwgRecordOffsets, AreWhatAMapFilledInTheSameOrderHolds) {
  const struct {
    const char* what;
    std::vector<QvDbHandle> handles;
  } cases[] = {
      {"none", {}},
      {"one", {0x1F}},
      {"ascending", {1, 2, 5, 0x100, 0x101}},
      {"a handle twice in a row", {1, 2, 2, 3}},
      {"a handle again later", {4, 9, 4, 12}},
      {"descending", {9, 7, 3, 1}},
      {"shuffled with repeats", {8, 3, 8, 1, 3, 3, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<QvDwgRecordOffset> offsets;
    std::map<QvDbHandle, std::uint64_t> map;
    std::uint64_t offset = 100;
    for (const QvDbHandle handle : c.handles) {
      offsets.push_back({handle, offset});
      map[handle] = offset;
      offset += 37;
    }
    qvOrderRecordOffsets(offsets);
    std::vector<std::pair<QvDbHandle, std::uint64_t>> got, want(map.begin(), map.end());
    for (const QvDwgRecordOffset& entry : offsets) got.emplace_back(entry.handle, entry.offset);
    EXPECT_EQ(got, want);
  }
}

}  // namespace
