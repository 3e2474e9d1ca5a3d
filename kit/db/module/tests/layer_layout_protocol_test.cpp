// The layer and layout extensions code outside the database reads and changes them through.
#include <gtest/gtest.h>

#include "kit/db/blocks/layout.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/layer_layout_protocols.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class LayerLayoutProtocol : public LoaderTest {
 protected:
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

}  // namespace
