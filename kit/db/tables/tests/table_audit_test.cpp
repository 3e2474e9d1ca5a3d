// The audit of table data and cell style maps: each damage is printed with its validation and
// fix, an audit without fixing changes nothing, a fixing one mends it, and the next finds
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/db/entities/line.h"
#include "kit/db/fields/field.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/tables/cell_style_map.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/tables/table.h"
#include "kit/db/tables/table_content.h"
#include "kit/db/tables/tests/table_test_support.h"

namespace {

// "value: validation -> fix" per finding.
class TableAuditLog : public QvAuditInfo {
 public:
  explicit TableAuditLog(bool fix) { setFixErrors(fix); }
  void printError(const QvString&, const QvString& value, const QvString& validation, const QvString& fix) override {
    lines.push_back(entityNarrow(value) + ": " + entityNarrow(validation) + " -> " + entityNarrow(fix));
  }
  std::vector<std::string> lines;
};

class TableAuditTest : public ObjectTest {
 protected:
  // Audits object's record; the lines printed, with the errors found and fixed.
  template <class T>
  std::vector<std::string> audit(T& object, bool fix, int* found = nullptr, int* fixed = nullptr) {
    TableAuditLog log(fix);
    object.impl()->audit(&object, &log);
    if (found != nullptr) *found = log.errorsFoundCount();
    if (fixed != nullptr) *fixed = log.errorsFixedCount();
    return log.lines;
  }
  // Audits twice without fixing (the same lines, nothing changed), then fixing (the same
  // lines, each counted fixed), then again (nothing left).
  template <class T>
  void expectMended(T& object, const std::vector<std::string>& expected, const std::function<void()>& unchanged,
                    const std::function<void()>& mended) {
    int found = 0, fixed = 0;
    EXPECT_EQ(audit(object, false, &found, &fixed), expected);
    EXPECT_EQ(found, int(expected.size()));
    EXPECT_EQ(fixed, 0);
    unchanged();
    EXPECT_EQ(audit(object, true, &found, &fixed), expected);
    EXPECT_EQ(fixed, int(expected.size()));
    mended();
    EXPECT_TRUE(audit(object, true).empty());
  }
  std::string idText(QvDbObjectId id) { return entityNarrow(qvAuditIdText(id)); }

  // A 3 by 3 grid, each cell holding one text.
  QvDbTableContentPtr grid() {
    QvDbTableContentPtr made = add<QvDbTableContent>();
    made->resizeGrid(3, 3);
    for (std::int32_t r = 0; r < 3; ++r)
      for (std::int32_t c = 0; c < 3; ++c) {
        made->addContent(r, c, -1);
        made->assignText(r, c, QvString(u"x"));
      }
    return made;
  }
};

// Ranges leaving the grid or inverted, and one overlapping an earlier sound range, go; the
// sound ones stay in their order.
TEST_F(TableAuditTest, MergedRangesOutsideTheGridOrOverlappingGo) {
  QvDbTableContentPtr table = grid();
  const std::vector<QvTableCellRange> ranges = {
      {0, 0, 0, 1}, {2, 2, 3, 2}, {1, 1, 0, 1}, {-1, 0, 0, 0}, {0, 1, 1, 2}, {1, 0, 2, 0}, {2, 1, 2, 2}};
  table->contentImpl()->mergeRanges = ranges;
  expectMended(*table,
               {"Merged range (2,2)-(3,2): Not a block of cells within the grid -> Removed",
                "Merged range (1,1)-(0,1): Not a block of cells within the grid -> Removed",
                "Merged range (-1,0)-(0,0): Not a block of cells within the grid -> Removed",
                "Merged range (0,1)-(1,2): Overlaps an earlier merged range -> Removed"},
               [&] { EXPECT_EQ(table->contentImpl()->mergeRanges, ranges); },
               [&] {
                 EXPECT_EQ(table->contentImpl()->mergeRanges,
                           (std::vector<QvTableCellRange>{{0, 0, 0, 1}, {1, 0, 2, 0}, {2, 1, 2, 2}}));
               });
}

// Contents of an unknown kind and field contents whose field does not open (none, erased, not
// a field) go; a field that opens, values, blocks and empty contents stay.
TEST_F(TableAuditTest, ContentsOfNoKnownKindOrWithoutTheirFieldGo) {
  QvDbTableContentPtr table = grid();
  const QvDbObjectId field = add<QvDbField>()->objectId();
  const QvDbObjectId line = add<QvDbLine>()->objectId();
  const QvDbObjectId erased = add<QvDbField>()->objectId();
  QvDbObjectPtr(erased.safeOpenObject(kQvDbForWrite))->erase();
  QvDbTableContentImpl& impl = *table->contentImpl();
  std::vector<QvCellContentRecord>& cell = impl.rows[1].cells[2].contents;
  cell.resize(5);
  cell[0].kind = 3;
  cell[1].kind = kQvContentField;
  cell[1].objectId = field;
  cell[2].kind = kQvContentField;
  cell[3].kind = kQvContentField;
  cell[3].objectId = line;
  cell[4].kind = 0;
  impl.rows[2].cells[0].contents[0].kind = kQvContentField;
  impl.rows[2].cells[0].contents[0].objectId = erased;
  impl.rows[0].cells[0].contents[0].kind = -7;

  expectMended(*table,
               {"Cell (0,0) content 0: Kind -7 is not a value, field or block -> Removed",
                "Cell (1,2) content 0: Kind 3 is not a value, field or block -> Removed",
                "Cell (1,2) content 2: Field (0) does not open -> Removed",
                "Cell (1,2) content 3: Field " + idText(line) + " does not open -> Removed",
                "Cell (2,0) content 0: Field " + idText(erased) + " does not open -> Removed"},
               [&] { EXPECT_EQ(impl.rows[1].cells[2].contents.size(), 5u); },
               [&] {
                 EXPECT_EQ(table->contentTotal(0, 0), 0);
                 EXPECT_EQ(table->contentTotal(2, 0), 0);
                 ASSERT_EQ(table->contentTotal(1, 2), 2);
                 EXPECT_EQ(table->fieldIdOfContentAt(1, 2, 0), field);
                 EXPECT_EQ(table->kindOfContentAt(1, 2, 1), 0);
                 EXPECT_EQ(table->displayText(1, 1), QvString(u"x"));
               });
}

// A row shorter than the first cannot be written; the audit pads it with empty cells, after
// which the record files.
TEST_F(TableAuditTest, RowsShorterThanTheFirstArePadded) {
  QvDbTableContentPtr table = grid();
  table->contentImpl()->rows[2].cells.resize(1);
  table->contentImpl()->rows[1].cells.resize(4);
  KindedCopyFiler refused(kQvCopyFiler, kR2000);
  EXPECT_EQ(tableCodeOf([&] { table->writeDwgFields(&refused); }), 28u);
  expectMended(*table, {"Row 2 holds 1 cells: Fewer than the 3 of the first row -> Padded with empty cells"},
               [&] { EXPECT_EQ(table->contentImpl()->rows[2].cells.size(), 1u); },
               [&] {
                 EXPECT_EQ(table->contentImpl()->rows[2].cells.size(), 3u);
                 EXPECT_EQ(table->contentImpl()->rows[1].cells.size(), 4u);
                 EXPECT_EQ(table->displayText(2, 0), QvString(u"x"));
                 EXPECT_EQ(table->contentTotal(2, 2), 0);
                 QvDbTableContentPtr copy = dwgRecordCopy(*table);
                 EXPECT_EQ(copy->rowTotal(), 3);
               });
}

// Styles without an id, without a name, or with an id an earlier style has, go from the map.
TEST_F(TableAuditTest, CellStylesWithoutAnIdentityOfTheirOwnLeaveTheMap) {
  QvSmartPtr<QvDbCellStyleMap> map = add<QvDbCellStyleMap>();
  const struct {
    std::int32_t id;
    const char16_t* name;
  } styles[] = {{1, u"_TITLE"}, {2, u"_HEADER"}, {0, u""}, {3, u"_DATA"}, {2, u"Copy"}, {4, u""}, {5, u"Notes"}};
  for (const auto& entry : styles) {
    QvTableFormat& style = map->cellStyleMapImpl()->cellStyles.emplace_back();
    style.id = entry.id;
    style.name = QvString(entry.name);
  }
  const auto ids = [&] {
    std::vector<std::int32_t> held;
    for (const QvTableFormat& style : map->cellStyleMapImpl()->cellStyles) held.push_back(style.id);
    return held;
  };
  expectMended(*map,
               {"Cell style 0 \"\": Without an id and a name of its own -> Removed",
                "Cell style 2 \"Copy\": Without an id and a name of its own -> Removed",
                "Cell style 4 \"\": Without an id and a name of its own -> Removed"},
               [&] { EXPECT_EQ(ids().size(), 7u); },
               [&] { EXPECT_EQ(ids(), (std::vector<std::int32_t>{1, 2, 3, 5})); });
}

// A table whose style is missing or is no table style is given the drawing's current one (made
// current first when the drawing has none).
TEST_F(TableAuditTest, ATableWithoutATableStyleTakesTheCurrentOne) {
  QvSmartPtr<QvDbLine> line = add<QvDbLine>();
  for (const QvDbObjectId held : {QvDbObjectId(), line->objectId()}) {
    QvDbTablePtr table = add<QvDbTable>();
    table->referenceImpl()->blockRecordId = database_->currentSpaceId();
    table->tableImpl()->tableStyleId = held;
    table->tableImpl()->contentObject();
    expectMended(*table, {"Table Style (" + idText(held) + "): Invalid -> Set to Default"},
                 [&] { EXPECT_EQ(table->tableImpl()->tableStyleId, held); },
                 [&] {
                   const QvDbObjectId current = database_->valueCTABLESTYLE();
                   EXPECT_TRUE(QvDbTableStyleSmartPtr::cast(current.safeOpenObject(kQvDbForRead).get()));
                   EXPECT_EQ(table->tableImpl()->tableStyleId, current);
                   EXPECT_EQ(table->tableImpl()->contentObject().tableStyleId(), current);
                 });
  }
}

}  // namespace
