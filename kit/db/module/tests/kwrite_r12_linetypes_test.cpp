// Linetypes saved as R12 DWG and R12 DXF: an R12 linetype has its dash lengths alone, so one
// whose elements carry a text or a shape is told once to the host as losing them; a linetype of
// plain dashes and a save of a later version tell nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kit/db/core/tests/recording_services.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/symbol_tables.h"

namespace {

class KwriteR12LinetypesTest : public KwriteTest {
 protected:
  // A new drawing with linetype "GAS" (a dash, the text "GAS" and a gap), "TRACK" (a dash and
  // a shape) and "DASHES" (a dash and a gap).
  QvDbDatabasePtr drawingWithLinetypes() {
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    QvSmartPtr<QvDbLinetypeTable> table(database->linetypeTableId().safeOpenObject(kQvDbForWrite));
    QvLinetypeDash text;
    text.dashLength = -0.2;
    text.elementType = QvLinetypeDash::kText;
    text.text = u"GAS";
    text.shapeScale = 0.1;
    QvLinetypeDash shape;
    shape.dashLength = -0.2;
    shape.elementType = QvLinetypeDash::kShape;
    shape.shapeNumber = 132;
    shape.shapeScale = 0.1;
    QvLinetypeDash dash;
    dash.dashLength = 0.5;
    QvLinetypeDash gap;
    gap.dashLength = -0.25;
    const struct {
      const char16_t* name;
      std::vector<QvLinetypeDash> dashes;
    } linetypes[] = {{u"GAS", {dash, text, gap}}, {u"TRACK", {dash, shape}}, {u"DASHES", {dash, gap}}};
    for (const auto& linetype : linetypes) {
      QvSmartPtr<QvDbLinetypeTableRecord> record = QvDbLinetypeTableRecord::newInstance();
      record->setRecordName(linetype.name);
      record->linetypeImpl()->dashes = linetype.dashes;
      table->addRecord(record.get());
    }
    return database;
  }

  std::ptrdiff_t toldOf(const std::u16string& name) const {
    const std::u16string told =
        u"Linetype \"" + name + u"\": an R12 file keeps its dash lengths alone, without its texts and shapes";
    return std::count(services_.warnings.begin(), services_.warnings.end(), told);
  }

  QvStaticRxObject<RecordingServices> services_;
};

TEST_F(KwriteR12LinetypesTest, ALinetypeOfTextsOrShapesIsToldOnceAsLosingThem) {
  const struct {
    int fileType;  // 0 DWG, 1 DXF
    int version;
    std::ptrdiff_t told;  // for "GAS" and "TRACK"
  } cases[] = {{0, kQvDwgVersionR12, 1}, {1, kQvDwgVersionR12, 1}, {1, kQvDwgVersionR2000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileType) + " " + std::to_string(c.version));
    services_.warnings.clear();
    QvDbDatabasePtr database = drawingWithLinetypes();
    kwriteFileBytes(*database, c.version, c.fileType);
    EXPECT_EQ(toldOf(u"GAS"), c.told);
    EXPECT_EQ(toldOf(u"TRACK"), c.told);
    EXPECT_EQ(toldOf(u"DASHES"), 0);
  }
}

}  // namespace
