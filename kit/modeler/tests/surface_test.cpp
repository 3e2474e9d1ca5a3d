// The surface and the plane surface: their isoline counts after the modeler record in DWG
// files of 2007 and 2010 and in copies, and in DXF behind their own marker (a record without
// the marker keeping the counts); counts kept to 16 bits; a plane surface built from a region
// holding the region's body.
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/modeler/region.h"
#include "kit/modeler/surface.h"
#include "kit/modeler/tests/modeler_test_support.h"

namespace {

// The tests compare text written back with this string, so it has to be spelled exactly as the
// modeler writes it.
const std::string kSheetSat = "400 0 1 0\nbody $-1 $1 $-1 $-1 #\nEnd-of-ACIS-data\n";

class SurfaceTest : public StartedDwgModule {};

TEST_F(SurfaceTest, CountsFollowTheModelerRecordInFilesAndCopies) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  for (const bool plane : {false, true}) {
    for (const auto& [kind, version] :
         std::vector<std::pair<int, int>>{{kQvFileFiler, 27}, {kQvFileFiler, 29}, {kQvCopyFiler, 29}}) {
      SCOPED_TRACE(std::to_string(plane) + " " + std::to_string(kind) + " " + std::to_string(version));
      // Both arms must have one type, so the plane surface's pointer is converted to a surface
      // pointer and the rest of the loop treats both kinds alike.
      QvDbSurfacePtr written = plane ? QvDbSurfacePtr(QvDbPlaneSurface::newInstance().get()) : QvDbSurface::newInstance();
      written->applyDatabaseDefaults(database.get());
      database->addObject(written.get());
      written->setBody(modelerBody(kSheetSat).get());
      written->assignIsolineCountU(3);
      written->assignIsolineCountV(70000);  // kept to its low 16 bits
      // 70000 - 65536 = 4464, the part that fits in 16 bits.
      EXPECT_EQ(written->isolineCountV(), 4464);
      QvArray<std::uint8_t> buffer;
      ModelerBits bits(kind, version);
      bits.attachBuffer(&buffer);
      ASSERT_EQ(written->writeDwgFields(&bits), 0u);
      // The same filer now reads what it has just written, so it has to go back to the start of
      // the buffer first.
      bits.rewindFor(&buffer);
      QvDbSurfacePtr read = plane ? QvDbSurfacePtr(QvDbPlaneSurface::newInstance().get()) : QvDbSurface::newInstance();
      database->addObject(read.get());
      ASSERT_EQ(read->readDwgFields(&bits), 0u);
      // A surface that reads no counts stays at 6 (see the DXF test), so 3 and 4464 can only have
      // come from the record.
      EXPECT_EQ(read->isolineCountU(), 3);
      EXPECT_EQ(read->isolineCountV(), 4464);
      EXPECT_EQ(modelerWritten(*read->surfaceImpl()->modelerGeometry, 0), kSheetSat);
    }
  }
}

TEST_F(SurfaceTest, DxfCountsComeBehindTheSurfaceMarkerAndStayWithoutIt) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDbSurfacePtr written = QvDbSurface::newInstance();
  written->applyDatabaseDefaults(database.get());
  database->addObject(written.get());
  written->setBody(modelerBody(kSheetSat).get());
  written->assignIsolineCountU(2);
  written->assignIsolineCountV(9);
  MarkerDxfFiler filer;
  filer.version = 27;
  ASSERT_EQ(written->writeDxfFields(&filer), 0u);
  std::vector<int> tail;
  // The last three items written are the marker (100) and the two counts, U under 71 and V under
  // 72.
  for (std::size_t i = filer.items.size() - 3; i < filer.items.size(); ++i) tail.push_back(filer.items[i].code);
  EXPECT_EQ(tail, (std::vector<int>{100, 71, 72}));
  EXPECT_EQ(filer.items.back().integer, 9);
  QvDbSurfacePtr read = QvDbSurface::newInstance();
  database->addObject(read.get());
  ASSERT_EQ(read->readDxfFields(&filer), 0u);
  EXPECT_EQ(read->isolineCountU(), 2);
  EXPECT_EQ(read->isolineCountV(), 9);
  EXPECT_EQ(modelerWritten(*read->body(), 0), kSheetSat);
  // Without groups 71 and 72, and without the marker, the counts stay at 6.
  for (const std::size_t drop : {2u, 3u}) {
    // Cutting two items off the end takes the counts and leaves the marker; cutting three takes
    // the marker too. The body's groups come earlier and stay in both cases.
    MarkerDxfFiler shorter;
    shorter.items.assign(filer.items.begin(), filer.items.end() - std::ptrdiff_t(drop));
    QvDbSurfacePtr fresh = QvDbSurface::newInstance();
    database->addObject(fresh.get());
    ASSERT_EQ(fresh->readDxfFields(&shorter), 0u);
    // The written surface had 2 and 9, so a 6 here shows that neither count was picked up from
    // elsewhere.
    EXPECT_EQ(fresh->isolineCountU(), 6);
    EXPECT_EQ(fresh->isolineCountV(), 6);
  }
}

TEST_F(SurfaceTest, APlaneSurfaceBuiltFromARegionHoldsTheRegionsBody) {
  QvDbPlaneSurfacePtr surface = QvDbPlaneSurface::newInstance();
  QvDbRegionPtr empty = QvDbRegion::newInstance();
  // A region without a body is refused with code 5, and the same surface can still be built from a
  // good region afterwards.
  EXPECT_EQ(surface->buildFromRegion(*empty), 5u);
  QvDbRegionPtr region = QvDbRegion::newInstance();
  region->setBody(modelerBody(kSheetSat).get());
  ASSERT_EQ(surface->buildFromRegion(*region), 0u);
  ASSERT_NE(surface->body(), nullptr);
  // The geometry objects differ while their text agrees: the surface has a body of its own and
  // does not share the region's.
  EXPECT_NE(surface->body(), region->body());
  EXPECT_EQ(modelerWritten(*surface->body(), 0), kSheetSat);
}

}  // namespace
