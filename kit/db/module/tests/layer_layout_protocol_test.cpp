// The extensions code outside the database reaches a drawing through: layers and layouts read
// and changed, linetypes and text styles handed out as plain descriptions, the database's own
// (layouts, layers, transactions, text).
#include <gtest/gtest.h>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/scale.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/layout_current.h"
#include "kit/db/blocks/plot_settings_validator.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/base_database_protocol.h"
#include "kit/db/core/object/linetype_pattern.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/gi/abstract_view.h"
#include "kit/gi/context.h"
#include "kit/gi/text_style.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/layer_layout_protocols.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/file_path.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class LayerLayoutProtocol : public LoaderTest {
 protected:
  static QvDbObjectId standardStyleOf(QvDbDatabase& db) {
    return QvSmartPtr<QvDbSymbolTable>(db.textStyleTableId().safeOpenObject(kQvDbForRead).get())->lookupRecordId(u"Standard");
  }
  QvStaticRxObject<QvDbHostAppServices> host_;
};

// A null layer answers the empty name and false; a layer open for read is written through and
// stays open for read.
TEST_F(LayerLayoutProtocol, LayerStatesAreSetOnALayerOpenForRead) {
  QvDbDatabasePtr drawing = qvCreateDatabase(&host_, true, 0);
  QvSmartPtr<QvDbLayerTable> layers(drawing->layerTableId().safeOpenObject(kQvDbForRead).get());
  QvSmartPtr<QvDbLayerTableRecord> zero(layers->lookupRecordId(u"0").safeOpenObject(kQvDbForRead).get());
  const QvSmartPtr<QvDbBaseLayerPE> protocol(zero.get());
  EXPECT_EQ(qvText(protocol->layerName(nullptr)), u"");
  EXPECT_FALSE(protocol->isLayerOff(nullptr));
  protocol->setLayerOff(nullptr, true);

  EXPECT_EQ(qvText(protocol->layerName(zero.get())), u"0");
  protocol->setLayerOff(zero.get(), true);
  protocol->setLayerFrozen(zero.get(), true);
  EXPECT_TRUE(zero->isOff());
  EXPECT_TRUE(protocol->isLayerFrozen(zero.get()));
  EXPECT_FALSE(zero->isWriteEnabled()) << "back to read";
  EXPECT_EQ(qvCodeThrownBy([&] { zero->setIsOff(false); }), eQvNotOpenForWrite);
  EXPECT_EQ(qvCodeThrownBy([&] { protocol->layerName(drawing->layerTableId().safeOpenObject(kQvDbForRead).get()); }),
            eQvNotThatKindOfClass);
}

// Every layout of r2000-sample answers what its page setup holds.
TEST_F(LayerLayoutProtocol, LayoutsAnswerTheirPageSetup) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr drawing = loaderRead(bytes, false);
  QvSmartPtr<QvDbDictionary> layouts(drawing->layoutDictionaryId(false).safeOpenObject(kQvDbForRead).get());
  int models = 0, seen = 0;
  for (QvDbDictionaryIteratorPtr it = layouts->createIterator(kQvDictionaryItemOrder); !it->done(); it->next()) {
    const QvDbLayoutPtr layout(it->getObject().get());
    const QvSmartPtr<QvDbBaseLayoutPE> protocol(layout.get());
    SCOPED_TRACE(testing::Message() << "layout " << seen++);
    EXPECT_EQ(qvText(protocol->layoutName(layout.get())), qvText(layout->layoutName()));
    models += protocol->isModelLayout(layout.get()) ? 1 : 0;
    double width = 0, height = 0, w = 0, h = 0;
    protocol->paperSize(layout.get(), width, height);
    layout->plotPaperSize(w, h);
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    double left = 0, bottom = 0, right = 0, top = 0;
    layout->plotPaperMargins(left, bottom, right, top);
    EXPECT_EQ(protocol->leftMargin(layout.get()), left);
    EXPECT_EQ(protocol->topMargin(layout.get()), top);
    EXPECT_EQ(protocol->paperRotation(layout.get()), layout->plotRotation());
    EXPECT_EQ(qvText(protocol->paperName(layout.get())), qvText(layout->canonicalMediaName()));
  }
  EXPECT_EQ(models, 1);
  EXPECT_GE(seen, 2);
}

// A linetype of dashes handed out: lengths divided by the current annotation scale only while
// model space shows linetypes scaled by it and the linetype is neither ByLayer nor ByBlock;
// text and shape elements keep their text and style but only the absolute-rotation bit.
TEST_F(LayerLayoutProtocol, LinetypesAreHandedOutAsPatterns) {
  QvDbDatabasePtr drawing = qvCreateDatabase(&host_, true, 0);
  QvDbDatabase& db = *drawing;
  const QvSmartPtr<QvDbBaseDatabaseHoopsPE> linetypes(drawing.get());
  QvSmartPtr<QvDbLinetypeTableRecord> dashed = QvDbLinetypeTableRecord::newInstance();
  qvAssignRecordName(dashed.get(), u"DASHED");
  QvLinetypeDash dash, gap, text;
  const QvDbObjectId standardStyle = standardStyleOf(db);
  dash.dashLength = 10;
  gap.dashLength = -5;
  text.elementType = QvLinetypeDash::kText | QvLinetypeDash::kAbsoluteRotation | QvLinetypeDash::kTextInFile;
  text.text = QvString(u"GAS");
  text.styleId = standardStyle;
  text.shapeNumber = 3;  // a text's place in the text area, no shape number
  text.offset = QvGeVector2d(1, -1);
  dashed->linetypeImpl()->dashes = {dash, gap, text};
  const QvDbObjectId dashedId = QvSmartPtr<QvDbSymbolTable>(db.linetypeTableId().safeOpenObject(kQvDbForWrite).get())->addRecord(dashed.get());
  dashed->closeObject();
  QvSmartPtr<QvDbSymbolTable> table(db.linetypeTableId().safeOpenObject(kQvDbForRead).get());

  // Annotation scale 1:2 (paper 1 over drawing 2 gives a factor of 0.5) made current.
  db.scaleListDictionaryId(true);
  QvDbObjectContextCollection* scales = db.objectContextManager()->collectionByName(kQvAnnotationScalesCollection);
  QvDbAnnotationScalePtr half = QvDbAnnotationScale::newInstance();
  half->setName(u"HALF");
  ASSERT_EQ(scales->addContext(half.get()), eQvOk);
  const QvDbAnnotationScalePtr listed(scales->contextByName(u"HALF"));
  {
    QvDbScalePtr scale(listed->scaleId().safeOpenObject(kQvDbForWrite));
    scale->setPaperUnits(1);
    scale->setDrawingUnits(2);
  }
  db.assignCANNOSCALE(QvSmartPtr<QvRxObject>(listed.get()));

  struct Case {
    const char* what;
    bool tileMode, msltScale;
    double expectedFirst;
  } const cases[] = {{"scaled by the annotation scale", true, true, 20.0},
                     {"MSLTSCALE off", true, false, 10.0},
                     {"paper space shown", false, true, 10.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.databaseImpl()->header.tilemode = c.tileMode;
    db.databaseImpl()->header.msltscale = c.msltScale;
    QvLinetypePattern pattern;
    pattern.flags = QvLinetypePattern::kByLayer | QvLinetypePattern::kLengthValid;
    ASSERT_TRUE(linetypes->linetypePattern(dashedId, pattern));
    EXPECT_EQ(pattern.flags, 0u) << "not by layer and its length to be recomputed";
    ASSERT_EQ(pattern.dashes.size(), 3u);
    const double divisor = 10.0 / c.expectedFirst;
    EXPECT_DOUBLE_EQ(pattern.dashes[0].dashLength, 10.0 / divisor);
    EXPECT_DOUBLE_EQ(pattern.dashes[1].dashLength, -5.0 / divisor);
    EXPECT_DOUBLE_EQ(pattern.patternLength(), 15.0 / divisor);
    EXPECT_EQ(pattern.dashes[2].elementType, QvLinetypeDash::kAbsoluteRotation);
    EXPECT_EQ(pattern.dashes[2].shapeNumber, 0);
    EXPECT_EQ(qvText(pattern.dashes[2].text), u"GAS");
    EXPECT_EQ(pattern.dashes[2].styleId, standardStyle);
    EXPECT_DOUBLE_EQ(pattern.dashes[2].offset.x, 1.0 / divisor);
  }

  // ByLayer and ByBlock are marked and never scaled; Continuous has no dashes and still fills.
  struct Standard {
    const char16_t* name;
    std::uint32_t flags;
  } const standards[] = {{u"ByLayer", QvLinetypePattern::kByLayer}, {u"ByBlock", QvLinetypePattern::kByBlock}, {u"Continuous", 0}};
  for (const Standard& standard : standards) {
    SCOPED_TRACE(qvPathToUtf8(QvString(standard.name)));
    QvLinetypePattern pattern;
    pattern.dashes = {dash};
    pattern.flags = QvLinetypePattern::kByBlock;
    EXPECT_TRUE(linetypes->linetypePattern(table->lookupRecordId(standard.name), pattern));
    EXPECT_EQ(pattern.flags, standard.flags);
    EXPECT_TRUE(pattern.dashes.empty());
    EXPECT_EQ(pattern.patternLength(), 0.0);
  }

  // An id that opens nothing empties the pattern; another class is refused.
  QvLinetypePattern pattern;
  pattern.dashes = {dash};
  EXPECT_FALSE(linetypes->linetypePattern(QvDbObjectId(), pattern));
  EXPECT_TRUE(pattern.dashes.empty());
  EXPECT_EQ(qvCodeThrownBy([&] { linetypes->linetypePattern(db.layerZeroId(), pattern); }), eQvNotThatKindOfClass);

  // A layer's linetype: layer "0" draws Continuous; a null layer leaves the pattern alone.
  const QvSmartPtr<QvDbLayerTableRecord> zero(db.layerZeroId().safeOpenObject(kQvDbForWrite).get());
  zero->setLinetypeObjectId(dashedId);
  const QvSmartPtr<QvDbBaseLayerHoopsPE> layers(zero.get());
  pattern.dashes = {gap};
  EXPECT_FALSE(layers->layerLinetypePattern(nullptr, pattern));
  EXPECT_EQ(pattern.dashes.size(), 1u);
  EXPECT_TRUE(layers->layerLinetypePattern(zero.get(), pattern));
  EXPECT_EQ(pattern.dashes.size(), 3u);
  EXPECT_DOUBLE_EQ(pattern.dashes[0].dashLength, 10.0) << "a layer's pattern is never scaled";
}

// A text style handed out carries its name and loaded fonts; nothing opens for a null id.
TEST_F(LayerLayoutProtocol, TextStylesAreHandedOutForDrawing) {
  QvDbDatabasePtr drawing = qvCreateDatabase(&host_, true, 0);
  const QvSmartPtr<QvDbBaseDatabaseHoopsPE> styles(drawing.get());
  QvGiTextStyle style;
  EXPECT_FALSE(styles->textStyleForDrawing(QvDbObjectId(), style));
  ASSERT_TRUE(styles->textStyleForDrawing(standardStyleOf(*drawing), style));
  EXPECT_EQ(qvText(style.styleName()), u"Standard");
  EXPECT_TRUE(style.isFontLoaded());
  EXPECT_EQ(qvCodeThrownBy([&] { styles->textStyleForDrawing(drawing->layerZeroId(), style); }), eQvNotThatKindOfClass);
}

// The database's extension: layouts found, opened and made current by name, the layers and
// layouts walked, transactions begun and rolled back, and another class refused.
TEST_F(LayerLayoutProtocol, TheDatabaseAnswersTheGraphicsSide) {
  QvDbDatabasePtr drawing = qvCreateDatabase(&host_, true, 0);
  QvRxObject* db = drawing.get();
  const QvSmartPtr<QvDbBaseDatabasePE> protocol(db);
  EXPECT_EQ(protocol->hostServicesOf(db), &host_);

  auto layoutName = [](const QvRxObjectPtr& layout) { return qvText(QvDbLayoutPtr(layout.get())->layoutName()); };
  EXPECT_EQ(layoutName(protocol->openCurrentLayout(db)), u"Model");
  EXPECT_EQ(protocol->makeLayoutCurrent(db, u"Layout1"), eQvOk);
  EXPECT_EQ(layoutName(protocol->openCurrentLayout(db)), u"Layout1");
  EXPECT_EQ(protocol->makeLayoutCurrent(db, u"Nowhere"), 227);
  EXPECT_EQ(layoutName(protocol->openLayoutNamed(db, u"layout2")), u"Layout2");
  EXPECT_TRUE(protocol->openLayoutNamed(db, u"Nowhere").isNull());
  std::u16string walked;
  for (QvSmartPtr<QvRxIterator> it = protocol->newLayoutDictionaryIterator(db); !it->done(); it->next())
    walked += layoutName(it->object()) + u" ";
  EXPECT_EQ(walked, u"Layout1 Model Layout2 ") << "in the order a new drawing adds them, not by name";

  // An added layer is walked until a rolled back transaction takes it away again.
  auto layerNames = [&] {
    std::u16string names;
    for (QvSmartPtr<QvRxIterator> it = protocol->newLayerIterator(db); !it->done(); it->next())
      names += qvText(QvSmartPtr<QvDbSymbolTableRecord>(it->object().get())->recordName()) + u" ";
    return names;
  };
  protocol->beginTransaction(db);
  {
    QvSmartPtr<QvDbLayerTableRecord> layer = QvDbLayerTableRecord::newInstance();
    qvAssignRecordName(layer.get(), u"WALLS");
    QvSmartPtr<QvDbSymbolTable>(drawing->layerTableId().safeOpenObject(kQvDbForWrite).get())->addRecord(layer.get());
  }
  EXPECT_EQ(layerNames(), u"0 WALLS ");
  protocol->rollbackTransaction(db);
  EXPECT_EQ(layerNames(), u"0 ");

  // A text iterator reads the style's code page when it has one.
  QvGiTextStyle style;
  QvRxObjectPtr iterator = protocol->newTextIterator(db, u"A%%dB", -1, false, style);
  EXPECT_FALSE(iterator.isNull());

  const QvSmartPtr<QvGiContext> context = protocol->newDrawingContext(db);
  EXPECT_EQ(context->database(), drawing.get());

  QvRxObjectPtr layerTable = drawing->layerTableId().safeOpenObject(kQvDbForRead);
  EXPECT_EQ(qvCodeThrownBy([&] { protocol->fileNameOf(layerTable.get()); }), eQvNotThatKindOfClass);
}

// The active viewport: the "*Active" record in model space, a sheet's overall viewport in
// paper space; a paper page setup's display plot is measured in that viewport.
TEST_F(LayerLayoutProtocol, APaperPlotIsMeasuredInTheOverallViewport) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr drawing = loaderRead(bytes, false);
  const QvDbObjectPtr record = qvOpenActiveViewport(true, *drawing);
  ASSERT_FALSE(record.isNull());
  EXPECT_EQ(qvText(QvSmartPtr<QvDbSymbolTableRecord>(record.get())->recordName()), u"*Active");

  QvDbObjectId paper;
  QvSmartPtr<QvDbDictionary> layouts(drawing->layoutDictionaryId(false).safeOpenObject(kQvDbForRead).get());
  for (QvDbDictionaryIteratorPtr it = layouts->createIterator(kQvDictionaryItemOrder); !it->done(); it->next())
    if (!QvDbLayoutPtr(it->getObject().get())->overallViewportId().isNull()) paper = it->objectId();
  ASSERT_FALSE(paper.isNull());
  drawing->setCurrentLayoutById(paper);
  const QvDbObjectPtr overall = qvOpenActiveViewport(false, *drawing);
  ASSERT_FALSE(overall.isNull());
  const QvDbLayoutPtr layout(paper.safeOpenObject(kQvDbForWrite).get());
  EXPECT_EQ(overall->objectId(), layout->overallViewportId());

  // Plot the display, fitted to the paper: the field the viewport shows fills the printable
  // area along one side.
  QvDbPlotSettingsImpl& values = *layout->plotSettingsImpl();
  values.plotType = 0;
  values.plotPaperUnits = 1;
  values.plotRotation = 0;
  values.stdScaleType = 0;
  values.plotLayoutFlags |= QvDbPlotSettingsImpl::kUseStandardScale;
  EXPECT_EQ(qvPlotSettingsValidator().recompute(layout.get()), eQvOk);
  const QvAbstractViewPEPtr view(overall.get());
  const double width = view->fieldWidth(overall.get()), height = view->fieldHeight(overall.get());
  const double printableWidth = values.paperWidth - values.marginLeft - values.marginRight;
  const double printableHeight = values.paperHeight - values.marginTop - values.marginBottom;
  const double denominator = values.customScaleDenominator / values.customScaleNumerator;
  EXPECT_NEAR(std::max(width / printableWidth, height / printableHeight), denominator, 1e-9);
}

}  // namespace

// The merge's "*U" block is made once and kept; once erased, the next ask makes another. A
// database without a block table answers the open's code and keeps nothing.
TEST_F(LayerLayoutProtocol, TheScratchBlockIsMadeOnceAndAgainAfterItIsErased) {
  QvDbDatabasePtr drawing = qvCreateDatabase(&host_, true, 0);
  const QvDbObjectId first = drawing->scratchAnonymousBlockId();
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(drawing->scratchAnonymousBlockId(), first);
  {
    const QvDbBlockTableRecordPtr block(first.safeOpenObject(kQvDbForWrite).get());
    EXPECT_EQ(qvText(block->recordName()).substr(0, 2), u"*U");
    EXPECT_EQ(block->ownerId(), drawing->blockTableId());
    block->erase();
  }
  const QvDbObjectId second = drawing->scratchAnonymousBlockId();
  EXPECT_NE(second, first);
  EXPECT_FALSE(second.isErased());
  EXPECT_EQ(drawing->scratchAnonymousBlockId(), second);

  QvDbDatabasePtr bare = qvCreateDatabase(&host_, false, 0);
  EXPECT_EQ(qvCodeThrownBy([&] { bare->scratchAnonymousBlockId(); }), eQvNullObjectId);
}
