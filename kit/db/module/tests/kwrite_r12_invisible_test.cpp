// Invisible entities saved as R12 DWG and R12 DXF: an R12 file has no way to hide an entity, so
// each is left out and told once, in model space and in a block alike, and one of a kind R12
// lacks is left out before it is exploded into pieces; visible entities stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/symbol_tables.h"

namespace {

class KwriteR12InvisibleTest : public KwriteTest {
 protected:
  // Appends entity to block, made invisible when hidden; its handle.
  static std::u16string append(QvDbDatabase& database, QvDbBlockTableRecord& block, QvDbEntity& entity, bool hidden) {
    entity.applyDatabaseDefaults(&database);
    block.appendEntity(&entity);
    if (hidden) entity.assignVisibility(1);
    return qvText(qvHandleHexText(entity.objectId().handle()));
  }

  std::ptrdiff_t told(const std::u16string& what) const {
    return std::count_if(services_.warnings.begin(), services_.warnings.end(),
                         [&](const std::u16string& warning) { return warning.find(what) != std::u16string::npos; });
  }

  struct Hidden {
    std::u16string record;
    std::u16string handle;
  };

  // A new drawing whose model space holds a visible line, an invisible line and an invisible
  // ellipse, and whose block "B" holds an invisible circle; the invisible entities go to hidden.
  QvDbDatabasePtr drawingWithHiddenEntities(std::vector<Hidden>& hidden) {
    QvDbDatabasePtr drawing = kwriteNewDrawing(&services_);
    QvDbBlockTableRecordPtr model(drawing->modelSpaceId().safeOpenObject(kQvDbForWrite));
    QvSmartPtr<QvDbLine> shown = QvDbLine::newInstance();
    shown->assignEndPoint({4, 3, 0});
    append(*drawing, *model, *shown, false);
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignEndPoint({1, 1, 0});
    hidden.push_back({u"LINE", append(*drawing, *model, *line, true)});
    QvSmartPtr<QvDbEllipse> ellipse = QvDbEllipse::newInstance();
    ellipse->set({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 0.5);
    hidden.push_back({u"ELLIPSE", append(*drawing, *model, *ellipse, true)});
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(u"B");
    QvSmartPtr<QvDbBlockTable>(drawing->blockTableId().safeOpenObject(kQvDbForWrite))->addRecord(block.get());
    QvSmartPtr<QvDbCircle> circle = QvDbCircle::newInstance();
    circle->assignRadius(2.0);
    hidden.push_back({u"CIRCLE", append(*drawing, *block, *circle, true)});
    return drawing;
  }

  QvStaticRxObject<RecordingServices> services_;
};

TEST_F(KwriteR12InvisibleTest, EachInvisibleEntityIsLeftOutAndTold) {
  for (const int fileType : {0, 1}) {
    SCOPED_TRACE(fileType);
    services_.warnings.clear();
    std::vector<Hidden> hidden;
    QvDbDatabasePtr drawing = drawingWithHiddenEntities(hidden);
    std::vector<std::uint8_t> bytes = kwriteFileBytes(*drawing, kQvDwgVersionR12, fileType);
    for (const Hidden& entity : hidden) {
      SCOPED_TRACE(std::string(entity.record.begin(), entity.record.end()));
      EXPECT_EQ(told(entity.record + u" " + entity.handle + u" left out: an R12 file holds no invisible entities"), 1);
      EXPECT_EQ(told(entity.handle), 1) << "told once, as itself";
    }
    QvDbDatabasePtr back = loaderRead(bytes, false);
    EXPECT_EQ(kwriteEntitiesOfBlock(*back, u"*Model_Space"), u"AcDbLine ");
    ASSERT_TRUE(kwriteBlockNamed(*back, u"B"));
    EXPECT_EQ(kwriteEntitiesOfBlock(*back, u"B"), u"");
  }
}

}  // namespace
