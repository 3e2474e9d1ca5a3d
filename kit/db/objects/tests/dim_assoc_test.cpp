// The dimension association: its references in the slots the flags name, the intersection path
// of the intersection snaps, chains of references, paths without ids, the DXF reading's refusals
// and the audit of a dimension that is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/entities/line.h"
#include "kit/db/objects/dim_assoc.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace dim_assoc_tests {

RecordedItem group(int code, std::int64_t integer = 0, const char16_t* text = nullptr) {
  RecordedItem made;
  made.code = code;
  made.integer = integer;
  if (text != nullptr) made.text = text;
  return made;
}

QvDbOsnapPointRefPtr reference(std::int32_t type, QvDbObjectId snapped, double x) {
  QvDbOsnapPointRefPtr ref = QvDbOsnapPointRef::newInstance();
  ref->osnapType = type;
  ref->mainPath.objectIds.append(snapped);
  ref->mainPath.subentType = 1;
  ref->mainPath.subentIndex = 7;
  ref->mainPath.handles.append(0xABC0);
  ref->intersectionPath.objectIds.append(snapped);
  ref->intersectionPath.subentIndex = 3;
  ref->nearParameter = 0.25;
  ref->point = QvGePoint3d(x, 2.0, 0.0);
  return ref;
}

// What a reference and its chain say, link by link.
struct Link {
  std::int32_t type;
  std::uint32_t mainIds, intersectionIds;
  std::int32_t index;
  std::vector<QvDbHandle> handles;
  double x;
  bool operator==(const Link&) const = default;
};

std::vector<Link> links(const QvDbOsnapPointRefPtr& ref) {
  std::vector<Link> made;
  for (const QvDbOsnapPointRef* at = ref.get(); at != nullptr; at = at->lastPointRef.get())
    made.push_back({at->osnapType, at->mainPath.objectIds.length(), at->intersectionPath.objectIds.length(),
                    at->mainPath.subentIndex,
                    std::vector<QvDbHandle>(at->mainPath.handles.begin(), at->mainPath.handles.end()), at->point.x});
  return made;
}

class DimAssocTest : public ObjectTest {
 protected:
  QvDbObjectId lineId() {
    if (line_.isNull()) line_ = add<QvDbLine>()->objectId();
    return line_;
  }
  // Slots 0 and 2: an endpoint snap chained to an intersection snap, and a quadrant snap.
  QvDbDimAssocPtr association() {
    QvDbDimAssocPtr made = add<QvDbDimAssoc>();
    QvDbOsnapPointRefPtr first = reference(1, lineId(), 1.0);
    first->lastPointRef = reference(6, lineId(), 5.0);
    made->setPointRef(0, first);
    made->setPointRef(2, reference(5, lineId(), 9.0));
    return made;
  }
  // The written links as they come back: only intersection snaps file their second path.
  static void expectSame(const QvDbDimAssoc& read, const QvDbDimAssoc& written) {
    EXPECT_EQ(read.associationFlags(), 5u);
    for (int slot = 0; slot < 4; ++slot) {
      SCOPED_TRACE(slot);
      std::vector<Link> expected = links(written.pointRef(slot));
      for (Link& link : expected)
        if (link.type != 6) link.intersectionIds = 0;
      EXPECT_EQ(links(read.pointRef(slot)), expected);
    }
  }
  QvDbObjectId line_;
};

// Slots 0 and 2 give flags 5 and come back in those slots through both forms; the chained
// reference follows its first with 75 = 1; only type 6 carries its intersection path.
TEST_F(DimAssocTest, SlotsChainsAndIntersectionPathsSurviveBothForms) {
  QvDbDimAssocPtr made = association();
  const std::vector<RecordedItem> items = dxfItems(*made);
  std::vector<int> chained, intersection;
  for (const RecordedItem& item : items) {
    if (item.code == 75) chained.push_back(int(item.integer));
    if (item.code == 332) intersection.push_back(item.code);
  }
  EXPECT_EQ(chained, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(intersection.size(), 1u);
  EXPECT_EQ(itemOf(items, 90)->integer, 5);

  expectSame(*dxfObject<QvDbDimAssoc>(items), *made);
  expectSame(*dwgRecordCopy(*made), *made);
  const std::vector<Link> chain = links(dwgRecordCopy(*made)->pointRef(0));
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[1].intersectionIds, 1u);
  EXPECT_EQ(chain[0].handles, (std::vector<QvDbHandle>{0xABC0}));
}

// A path without ids writes no DXF group and only its count in DWG, whatever its handles.
TEST_F(DimAssocTest, APathWithoutIdsWritesNothingButItsCount) {
  QvDbDimAssocPtr made = add<QvDbDimAssoc>();
  QvDbOsnapPointRefPtr ref = QvDbOsnapPointRef::newInstance();
  ref->mainPath.handles.append(0x10);
  ref->mainPath.subentIndex = 4;
  made->setPointRef(1, ref);
  for (const RecordedItem& item : dxfItems(*made)) {
    EXPECT_NE(item.code, 301);
    EXPECT_NE(item.code, 91);
  }
  const QvDbOsnapPointRefPtr copied = dwgRecordCopy(*made)->pointRef(1);
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->mainPath.handles.isEmpty());
  EXPECT_EQ(copied->mainPath.subentIndex, 0);
}

// A wrong reference text, more references than the flag bits, or a reference group before the
// first group 1 answer 5; what was read before stays.
TEST_F(DimAssocTest, DxfRecordsOutOfStepWithTheirFlagsAreRefused) {
  const RecordedItem marker = group(100, 0, u"AcDbDimAssoc");
  const RecordedItem start = group(1, 0, u"AcDbOsnapPointRef");
  const struct {
    const char* what;
    std::vector<RecordedItem> items;
    QvResultCode code;
    std::uint32_t flags;
  } cases[] = {
      {"two references, one flag bit", {marker, group(90, 1), start, group(72, 2), start, group(72, 3)},
       eQvInvalidInput, 1},
      {"a wrong reference text", {marker, group(90, 1), group(1, 0, u"AcDbPointRef")}, eQvInvalidInput, 0},
      {"a point group before a reference", {marker, group(90, 1), group(72, 2), start}, eQvInvalidInput, 0},
      {"bits 1 and 3", {marker, group(90, 10), start, group(72, 2), start, group(72, 4)}, eQvOk, 10},
      {"no marker", {group(90, 1)}, eQvOk, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MarkerDxfFiler filer;
    filer.version = kR2000;
    filer.items = c.items;
    QvDbDimAssocPtr read = add<QvDbDimAssoc>();
    EXPECT_EQ(read->readDxfFields(&filer), c.code);
    EXPECT_EQ(read->associationFlags(), c.flags);
  }
}

// An association whose dimension does not open is one error, and erased when the audit fixes.
TEST_F(DimAssocTest, AnAssociationWithoutItsDimensionIsRemovedByTheAudit) {
  for (const bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    QvDbDimAssocPtr made = association();
    made->setDimensionId(lineId());  // opens: no error
    EntityAuditLog sound(fix);
    made->assocImpl()->audit(made.get(), &sound);
    EXPECT_EQ(sound.errorsFoundCount(), 0);
    made->setDimensionId(QvDbObjectId());
    EntityAuditLog info(fix);
    made->assocImpl()->audit(made.get(), &info);
    EXPECT_EQ(info.errorsFoundCount(), 1);
    ASSERT_EQ(info.lines.size(), 1u);
    EXPECT_NE(info.lines[0].find("Dimension Id (0)"), std::string::npos) << info.lines[0];
    EXPECT_EQ(made->isErasedState(), fix);
  }
}

}  // namespace dim_assoc_tests
