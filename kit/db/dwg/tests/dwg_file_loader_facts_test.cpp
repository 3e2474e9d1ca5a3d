#include <gtest/gtest.h>

#include "kit/db/dwg/dwg_file_loader.h"
#include "kit/db/dwg/dwg_file_split_stream.h"

namespace {

// A loader whose stream facts a test can take.
class FactsLoader : public QvDwgFileLoader {
 public:
  using QvDwgFileLoader::facts;
};

// A record stream bound with a loader's facts answers the version and the maintenance release
// the loader holds from its file, asked with a place for the release and without (which leaves
// the place alone), and has the loader for its controller and the drawing's code page.
TEST(DwgFileLoader, RecordStreamsAnswerTheFilesVersion) {
  const struct {
    const char* name;
    int version;
    int maintenance;
  } cases[] = {
      {"R13, release 0", kQvDwgVersionR13, 0},
      {"R2000, release 3", kQvDwgVersionR2000, 3},
      {"2004, release 4", kQvDwgVersionR2004, 4},
      {"2007, release 107", kQvDwgVersionR2007, 107},
      {"2010, release 6", kQvDwgVersionNewest, 6},
  };
  QvArray<std::uint8_t> bytes;
  bytes.resize(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvStaticRxObject<FactsLoader> loader;
    loader.setDwgVersion(c.version, c.maintenance);
    QvDwgFileSplitStream stream;
    stream.initFor(&bytes, loader.facts());
    int place = -1;
    EXPECT_EQ(stream.dwgVersion(&place), c.version);
    EXPECT_EQ(place, c.maintenance);
    place = -1;
    EXPECT_EQ(stream.dwgVersion(), c.version);
    EXPECT_EQ(place, -1);
    EXPECT_EQ(stream.controller(), &loader);
    EXPECT_EQ(stream.textCodePage(), loader.drawingCodePage());
  }
}

}  // namespace
