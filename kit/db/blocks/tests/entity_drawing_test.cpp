// Entities of a database drawn through the vectorizer with the database's drawing context: the
// layer they are on decides what is drawn and in which colour, and the extents calculator
// measures each entity as its own extents do.
#include <gtest/gtest.h>

#include <numbers>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/gi/vectorize/ext_calc.h"

namespace {

// Counts the polylines that leave the vectorizer, with the resolved colour of the last one.
class Counting : public QvGiEmptyGeometry {
 public:
  explicit Counting(QvGiBaseVectorizer& from) : from_(from) { from.outputConnector().setSink(this); }
  void onPolyline(std::int32_t, const QvGePoint3d*, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    ++polylines;
    color = from_.resolvedTraits().color;
  }
  int polylines = 0;
  std::uint32_t color = 0;

 private:
  QvGiBaseVectorizer& from_;
};

class EntityDrawingTest : public EntityTest {
 protected:
  QvDbObjectId addLayer(const char16_t* name, bool frozen) {
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    layer->setRecordName(name);
    layer->setIsFrozen(frozen);
    QvCmColor red;
    red.setColorIndex(1);
    layer->setColor(red);
    QvSmartPtr<QvDbLayerTable> table(database_->layerTableId().openObject(kQvDbForWrite));
    return table->addRecord(layer.get());
  }
  QvSmartPtr<QvDbLine> line() {
    QvSmartPtr<QvDbLine> made = make<QvDbLine>();
    made->assignStartPoint({0, 0, 0});
    made->assignEndPoint({3, 4, 0});
    return made;
  }
};

TEST_F(EntityDrawingTest, TheLayerDecidesWhatIsDrawnAndItsColour) {
  QvStaticRxObject<QvGiContextForDbDatabase> context(database_.get());
  QvGiBaseVectorizer vectorizer;
  vectorizer.setContext(&context);
  Counting sink(vectorizer);
  QvSmartPtr<QvDbLine> onFrozen = line(), onThawed = line();
  onFrozen->assignLayerId(addLayer(u"FROZEN", true));
  onThawed->assignLayerId(addLayer(u"THAWED", false));
  vectorizer.draw(*onFrozen);
  EXPECT_EQ(sink.polylines, 0);
  vectorizer.draw(*onThawed);
  EXPECT_EQ(sink.polylines, 1);
  EXPECT_EQ(sink.color, 0xC3000001u) << "by layer: the layer's red";
  onThawed->assignColorIndex(3);
  vectorizer.draw(*onThawed);
  EXPECT_EQ(sink.color, 0xC3000003u);
}

TEST_F(EntityDrawingTest, MeasuredExtentsEqualTheEntitiesOwn) {
  QvSmartPtr<QvDbCircle> circle = make<QvDbCircle>();
  circle->assignCenter({1, 2, 3});
  circle->assignRadius(2);
  QvSmartPtr<QvDbArc> arc = make<QvDbArc>();
  arc->assignCenter({-1, 0, 0});
  arc->assignRadius(3);
  arc->assignNormal(QvGeVector3d(0, 1, 1).unitCopy());
  arc->assignStartAngle(5.5);
  arc->assignEndAngle(1.0);  // across the zero angle
  QvSmartPtr<QvDbLine> thick = line();
  thick->assignThickness(2);
  const QvDbEntity* entities[] = {circle.get(), arc.get(), thick.get()};
  for (const QvDbEntity* entity : entities) {
    QvGiExtCalc calc;
    calc.drawDrawable(entity);
    QvGeExtents3d measured, own;
    ASSERT_TRUE(calc.extents(measured));
    ASSERT_EQ(entity->computeExtents(own), 0u);
    EXPECT_LE(measured.minPoint().distance(own.minPoint()), 1e-9);
    EXPECT_LE(measured.maxPoint().distance(own.maxPoint()), 1e-9);
  }
}

}  // namespace
