// Filters: which layer filters are valid for a database, the layer and spatial filters' DWG
// and DXF records (the spatial filter's optional distances and the matrices that follow them),
// and whether a clipped block's boundary outline is drawn.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/objects/filter.h"
#include "kit/db/objects/layer_index.h"
#include "kit/db/objects/spatial_index.h"
#include "kit/db/objects/tests/dwg_record_support.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Shared builders for the filter tests. The helpers make filters with known contents, send them
// through a DWG copy and compare the fields that come back. Filters are added to the fixture's own
// database_ unless a test asks for a loose one.
class FilterTest : public ObjectTest {
 protected:
  void layer(QvDbDatabase& database, const char16_t* name) {
    QvSmartPtr<QvDbLayerTableRecord> record = QvDbLayerTableRecord::newInstance();
    qvAssignRecordName(record.get(), name);
    QvSmartPtr<QvDbSymbolTable>::cast(database.layerTableId().safeOpenObject(kQvDbForWrite).get())
        ->addRecord(record.get());
  }
  // With resident false the filter belongs to no database, so isValid() has only its argument to
  // look layers up in. The names are added in the order given, repeats included.
  QvDbLayerFilterPtr layerFilter(const std::vector<const char16_t*>& names, bool resident = true) {
    QvDbLayerFilterPtr filter = resident ? add<QvDbLayerFilter>() : QvDbLayerFilter::newInstance();
    for (const char16_t* name : names) filter->addLayer(name);
    return filter;
  }
  // A filter with a triangle, both planes as given and two distinct matrices.
  QvDbSpatialFilterPtr spatialFilter(bool front, bool back) {
    QvDbSpatialFilterPtr filter = add<QvDbSpatialFilter>();
    QvDbSpatialFilterImpl& impl = *filter->spatialFilterImpl();
    impl.boundary = {{0, 0}, {4, 0}, {0, 3}};
    impl.normal = {0, 0, 1};
    impl.origin = {1, 2, 3};
    impl.enabled = false;
    impl.frontClip = front;
    // A plane not in use holds kNoPlane as its distance. The DXF record leaves that distance out,
    // so the later comparison passes only if reading ends with the same kNoPlane.
    impl.frontDistance = front ? 5.0 : QvDbSpatialFilterImpl::kNoPlane;
    impl.backClip = back;
    impl.backDistance = back ? -7.0 : QvDbSpatialFilterImpl::kNoPlane;
    // The element values encode their place: row 2, column 3 is 23 in the first matrix and 123 in
    // the second. A transposed matrix, or the two read in the wrong order, therefore fails the
    // comparison. The fourth row is left as constructed.
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 4; ++column) {
        impl.inverseBlockTransform(row, column) = 10 * row + column;
        impl.clipSpaceTransform(row, column) = 100 + 10 * row + column;
      }
    return filter;
  }
  // The copy is resident too, and dwgKindCopy checks that both the writing and the reading answer
  // 0 before the caller compares anything.
  template <class T>
  QvSmartPtr<T> copyOf(const T& source) {
    QvSmartPtr<T> copy = add<T>();
    dwgKindCopy(source, *copy, kQvCopyFiler, kR2000);
    return copy;
  }
  static void expectSameFilter(const QvDbSpatialFilterImpl& a, const QvDbSpatialFilterImpl& b) {
    // ASSERT leaves this helper at once when the sizes differ, which keeps the loop below from
    // indexing past the end of b.
    ASSERT_EQ(a.boundary.size(), b.boundary.size());
    for (std::size_t i = 0; i < a.boundary.size(); ++i) {
      EXPECT_EQ(a.boundary[i].x, b.boundary[i].x);
      EXPECT_EQ(a.boundary[i].y, b.boundary[i].y);
    }
    EXPECT_EQ(a.origin.x, b.origin.x);
    EXPECT_EQ(a.normal.z, b.normal.z);
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.frontClip, b.frontClip);
    EXPECT_EQ(a.frontDistance, b.frontDistance);
    EXPECT_EQ(a.backClip, b.backClip);
    EXPECT_EQ(a.backDistance, b.backDistance);
    // All four rows are compared, so the last one, which spatialFilter() never sets, must also be
    // the same after reading.
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(a.inverseBlockTransform(row, column), b.inverseBlockTransform(row, column));
        EXPECT_EQ(a.clipSpaceTransform(row, column), b.clipSpaceTransform(row, column));
      }
  }
};

// A database passed to isValid() takes precedence over the filter's own: Roof exists only in the
// other database, and a filter resident in database_ is valid when that one is given. With neither
// database even an empty name list is invalid. Layer 0 is found without being added here, and
// names match in any case.
TEST_F(FilterTest, ALayerFilterIsValidWhenTheDatabaseHasEveryLayerItNames) {
  layer(*database_, u"Walls");
  QvDbDatabasePtr other = qvCreateDatabase(nullptr, true, 0);
  layer(*other, u"Roof");
  const struct {
    const char* what;
    std::vector<const char16_t*> names;
    bool resident;
    QvDbDatabase* given;
    bool valid;
  } cases[] = {
      {"no names", {}, true, nullptr, true},
      {"its own database's layers, any case", {u"0", u"WALLS", u"walls"}, true, nullptr, true},
      {"a layer its database lacks", {u"Walls", u"Roof"}, true, nullptr, false},
      {"the given database's layers", {u"Roof"}, true, other.get(), true},
      {"in no database, none given", {}, false, nullptr, false},
      {"in no database, one given", {u"Roof"}, false, other.get(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(layerFilter(c.names, c.resident)->isValid(c.given), c.valid);
  }
}

TEST_F(FilterTest, LayerFiltersKeepTheirNamesInOrderThroughDwgAndDxf) {
  // A is named twice on purpose: the list keeps order and repeats, and is not a set.
  QvDbLayerFilterPtr filter = layerFilter({u"A", u"B", u"A"});
  EXPECT_EQ(filter->layerCount(), 3);
  // Three names occupy indexes 0 to 2, so 3 is the first index out of range, and it throws.
  EXPECT_EQ(qvCodeThrownBy([&] { filter->layerAt(3); }), eQvInvalidIndex);
  EXPECT_EQ(filter->indexClass(), QvDbLayerIndex::staticClass());

  QvDbLayerFilterPtr copy = copyOf(*filter);
  EXPECT_EQ(copy->layerFilterImpl()->layers, filter->layerFilterImpl()->layers);

  const std::vector<RecordedItem> items = dxfItems(*filter);
  EXPECT_EQ(ownCodes(items), (std::vector<int>{8, 8, 8}));
  EXPECT_EQ(dxfObject<QvDbLayerFilter>(items)->layerFilterImpl()->layers, filter->layerFilterImpl()->layers);
  std::vector<int> markers;
  // A filter without names still writes both of its 100 markers; only the groups 8 are absent.
  for (const RecordedItem& each : dxfItems(*layerFilter({})))
    if (each.code == 100) markers.push_back(each.code);
  EXPECT_EQ(markers.size(), 2u);

  // A count the record cannot hold.
  KindedCopyFiler filer(kQvCopyFiler, kR2000);
  // The qualified call writes just the base object's part, so the next integer falls where the
  // reader expects the layer count. No names follow the 200000, and the reading has to throw
  // instead of returning a code.
  ASSERT_EQ(layerFilter({})->QvDbObject::writeDwgFields(&filer), 0u);
  filer.writeInt32(200000);
  filer.seek(0, 0);
  QvDbLayerFilterPtr damaged = add<QvDbLayerFilter>();
  EXPECT_EQ(qvCodeThrownBy([&] { damaged->readDwgFields(&filer); }), eQvObjectImproperlyRead);
}

TEST_F(FilterTest, SpatialFiltersWriteTheDistancesTheyUseAndReadTheMatricesAfterThem) {
  const struct {
    bool front, back;
    std::vector<int> flags;  // the groups from 71 to the first matrix value
  } cases[] = {
      {false, false, {71, 72, 73, 40}},
      {true, false, {71, 72, 40, 73, 40}},
      {false, true, {71, 72, 73, 41, 40}},
      {true, true, {71, 72, 40, 73, 41, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.front) + std::to_string(c.back));
    QvDbSpatialFilterPtr filter = spatialFilter(c.front, c.back);
    EXPECT_EQ(filter->indexClass(), QvDbSpatialIndex::staticClass());
    const std::vector<RecordedItem> items = dxfItems(*filter);
    std::vector<int> codes = ownCodes(items);
    // One 70, three 10, then 210 and 11 make six groups. The flags list ends with the first matrix
    // value, hence the minus one, and two matrices of 3 by 4 give 24. Without planes that is 6 + 3
    // + 24 = 33 groups, with both planes 35.
    ASSERT_EQ(codes.size(), 1 + 3 + 2 + c.flags.size() - 1 + 24);
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 6), (std::vector<int>{70, 10, 10, 10, 210, 11}));
    EXPECT_EQ(std::vector<int>(codes.begin() + 6, codes.begin() + 6 + long(c.flags.size())), c.flags);

    // Group 40 carries both the front distance and the matrix values. Without a front plane the
    // first 40 is already a matrix element, so a reader that took it for a distance would shift
    // all the elements after it.
    QvDbSpatialFilterPtr read = dxfObject<QvDbSpatialFilter>(items);
    expectSameFilter(*read->spatialFilterImpl(), *filter->spatialFilterImpl());
    expectSameFilter(*copyOf(*filter)->spatialFilterImpl(), *filter->spatialFilterImpl());
  }
}

TEST_F(FilterTest, ADxfSpatialFilterWithMorePointsThanAnnouncedFails) {
  std::vector<RecordedItem> items = dxfItems(*spatialFilter(false, false));
  // The record still holds three points, but its count now says two; the third point has no place
  // and the reading throws.
  for (RecordedItem& each : items)
    if (each.code == 70) each.integer = 2;
  MarkerDxfFiler filer;
  filer.items = items;
  QvDbSpatialFilterPtr read = add<QvDbSpatialFilter>();
  EXPECT_EQ(qvCodeThrownBy([&] { read->readDxfFields(&filer); }), eQvInvalidIndex);
}

// FRAME 3 leaves the choice to XCLIPFRAME, while 0, 1 and 2 decide by themselves. In either
// setting 0 draws no outline, 1 draws it on screen and in plots, and 2 on screen only. The last
// three cases pair FRAME with a different XCLIPFRAME to show that the latter is then ignored.
TEST_F(FilterTest, TheBoundaryOutlineFollowsTheFrameSettingsAndPlotting) {
  const struct {
    int frame, xclipframe;
    bool onScreen, plotted;
  } cases[] = {
      {3, 2, true, false}, {3, 1, true, true}, {3, 0, false, false},
      {2, 1, true, false}, {1, 0, true, true},  {0, 1, false, false},
  };
  QvDbSpatialFilterPtr filter = spatialFilter(true, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.frame) + " " + std::to_string(c.xclipframe));
    database_->assignFRAME(std::int16_t(c.frame));
    database_->assignXCLIPFRAME(std::int16_t(c.xclipframe));
    QvGiClipBoundary boundary;
    // Starts as the opposite of the filter's own state, so the false expected below must have been
    // written by the call.
    bool enabled = true;
    filter->clipBoundaryDefinition(boundary, enabled, false);
    EXPECT_EQ(boundary.drawBoundary, c.onScreen);
    filter->clipBoundaryDefinition(boundary, enabled, true);
    EXPECT_EQ(boundary.drawBoundary, c.plotted);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(boundary.points.size(), 3u);
    EXPECT_EQ(boundary.frontDistance, 5.0);
    EXPECT_TRUE(boundary.frontClip);
  }
  // A filter in no database has no frame settings to consult and draws no outline. This time
  // enabled starts false, because a new filter is expected to report true.
  QvDbSpatialFilterPtr loose = QvDbSpatialFilter::newInstance();
  QvGiClipBoundary boundary;
  bool enabled = false;
  loose->clipBoundaryDefinition(boundary, enabled, false);
  EXPECT_FALSE(boundary.drawBoundary);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(boundary.backDistance, 1e300);
}

}  // namespace
