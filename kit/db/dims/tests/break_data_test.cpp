// Break data and its break point references through DWG and DXF, and the counts of damaged
// records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/dims/break_data.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class BreakDataTest : public EntityTest {
 protected:
  // A reference of code, index and points; with path ids, their names and a sub-entity.
  static QvDbBreakPointRefPtr ref(std::int16_t code, std::vector<QvDbObjectId> ids) {
    QvDbBreakPointRefPtr made = QvDbBreakPointRef::newInstance();
    QvDbBreakPointRefImpl& impl = *made->refImpl();
    impl.refCode = code;
    impl.refIndex = 40 + code;
    impl.firstPoint = {1.0 * code, 2.0, 3.0};
    impl.secondPoint = {4.0, 5.0 * code, 6.0};
    impl.subentityPath = {std::move(ids), 2, 7, {u"outer", u"inner"}};
    return made;
  }
  // Break data of the dimension (here any object of the database) holding refs.
  QvDbBreakDataPtr data(std::vector<QvDbBreakPointRefPtr> refs) {
    QvDbBreakDataPtr made = QvDbBreakData::newInstance();
    database_->addObject(made.get());
    made->breakImpl()->dimensionId = database_->dimStyleTableId();
    made->breakImpl()->breakPointRefs = std::move(refs);
    return made;
  }
  static std::string describe(const QvDbBreakData& data) {
    std::string text = std::to_string(data.breakImpl()->dimensionId.handle());
    for (const QvDbBreakPointRefPtr& ref : data.breakImpl()->breakPointRefs) {
      const QvDbBreakPointRefImpl& impl = *ref->refImpl();
      const QvDbSubentityRefPath& path = impl.subentityPath;
      text += " [" + std::to_string(impl.refCode) + " " + std::to_string(impl.refIndex) + " " +
              std::to_string(impl.firstPoint.x) + " " + std::to_string(impl.secondPoint.y) + " ids";
      for (const QvDbObjectId& id : path.objectIds) text += " " + std::to_string(id.handle());
      text += " sub " + std::to_string(path.subentityType) + " " + std::to_string(path.subentityIndex) + " names";
      for (const QvString& name : path.pathNames) text += " " + entityNarrow(name);
      text += "]";
    }
    return text;
  }
  // A copy through the DWG copy filer and one read from DXF items (break data is no entity).
  QvDbBreakDataPtr dwgCopyOf(const QvDbBreakData& source) {
    KindedCopyFiler filer(kQvCopyFiler, kR2000);
    EXPECT_EQ(source.writeDwgFields(&filer), 0u);
    filer.seek(0, 0);
    QvDbBreakDataPtr copy = QvDbBreakData::newInstance();
    database_->addObject(copy.get());
    EXPECT_EQ(copy->readDwgFields(&filer), 0u);
    return copy;
  }
  QvDbBreakDataPtr dxfCopyOf(const std::vector<RecordedItem>& items) {
    MarkerDxfFiler filer;
    filer.version = kR2000;
    filer.items = items;
    QvDbBreakDataPtr copy = QvDbBreakData::newInstance();
    database_->addObject(copy.get());
    EXPECT_EQ(copy->readDxfFields(&filer), 0u);
    return copy;
  }
  static std::vector<int> codes(const std::vector<RecordedItem>& items) {
    std::vector<int> result;
    for (const RecordedItem& item : items) result.push_back(item.code);
    return result;
  }
};

}  // namespace

// References travel whole through DWG and DXF; one without path ids keeps in DWG only the
// count, so its sub-entity and names come back empty, while DXF still carries them.
TEST_F(BreakDataTest, ReferencesTravelThroughDwgAndDxf) {
  const QvDbObjectId layer = database_->layerTableId(), style = database_->textStyleTableId();
  const QvDbBreakDataPtr source = data({ref(1, {layer, style}), ref(2, {})});
  const std::string dxf = describe(*dxfCopyOf(dxfItems(*source)));
  EXPECT_EQ(dxf, describe(*source));
  const std::string dwg = describe(*dwgCopyOf(*source));
  EXPECT_EQ(dwg.substr(0, dwg.find("] [")), dxf.substr(0, dxf.find("] [")));
  EXPECT_NE(dwg.find("ids sub 0 0 names]"), std::string::npos) << dwg;
}

// Break data without references writes its count 0 and no reference record; a reference,
// which has no id, writes no object part. The reserved groups go out as 0 and are read whatever
// they hold.
TEST_F(BreakDataTest, DxfGroupsOfEmptyAndFilledData) {
  EXPECT_EQ(codes(dxfItems(*data({}))), (std::vector<int>{5, 330, 100, 70, 330, 90}));
  std::vector<RecordedItem> items = dxfItems(*data({ref(3, {})}));
  EXPECT_EQ(codes(items), (std::vector<int>{5, 330, 100, 70, 330, 90, 100, 71, 72, 91, 10, 11, 73, 92, 301, 301}));
  for (RecordedItem& item : items)
    if (item.code == 70 || item.code == 72) item.integer = 9;
  EXPECT_EQ(describe(*dxfCopyOf(items)), describe(*data({ref(3, {})})));
}

// A DXF count beyond the references present reads those there; damaged DWG counts are refused
// before anything is sized by them.
TEST_F(BreakDataTest, CountsBeyondTheRecordAreNotTrusted) {
  std::vector<RecordedItem> items = dxfItems(*data({ref(3, {})}));
  for (RecordedItem& item : items)
    if (item.code == 90) item.integer = 0x7FFFFFFF;
  EXPECT_EQ(dxfCopyOf(items)->breakImpl()->breakPointRefs.size(), 1u);

  for (const std::int32_t count : {-1, 0x40000000}) {
    SCOPED_TRACE(count);
    KindedCopyFiler filer(kQvCopyFiler, kR2000);
    QvDbBreakDataPtr source = data({});
    ASSERT_EQ(source->QvDbObject::writeDwgFields(&filer), 0u);
    filer.writeInt16(0);
    filer.writeSoftPointer(QvDbObjectId());
    filer.writeInt32(count);
    filer.seek(0, 0);
    QvDbBreakDataPtr copy = QvDbBreakData::newInstance();
    EXPECT_EQ(qvCodeThrownBy([&] { copy->readDwgFields(&filer); }), eQvObjectImproperlyRead);
  }
}
