// The standard names given (as the module start does) and a database whose layer table holds "0" and "Walls"; the table is closed between steps.
#pragma once

#include "kit/db/core/database_impl.h"
#include "kit/db/core/standard_names.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/tests/symtab_fixture.h"

class LayerTest : public SymtabTest {
 protected:
  void SetUp() override {
    SymtabTest::SetUp();
    qvAssignStandardNames();
    QvDbLayerTable::registerClass();
    QvDbLayerTableRecord::registerClass();
    QvSmartPtr<QvDbLayerTable> layers = QvDbLayerTable::newInstance();
    layersId_ = database_->addObject(layers.get());
    database_->databaseImpl()->layerTableId = layersId_;
    layers = nullptr;
    zeroId_ = layerAdded(u"0");
    wallsId_ = layerAdded(u"Walls");
  }
  void TearDown() override {
    QvDbLayerTableRecord::unregisterClass();
    QvDbLayerTable::unregisterClass();
    qvClearStandardNames();
    SymtabTest::TearDown();
  }
  // A new layer named name added to the layer table; its id.
  QvDbObjectId layerAdded(const char16_t* name) {
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    qvAssignRecordName(layer.get(), name);
    return layers()->addRecord(layer.get());
  }
  QvSmartPtr<QvDbLayerTable> layers(QvDbOpenMode mode = kQvDbForWrite) const {
    return QvSmartPtr<QvDbLayerTable>(layersId_.openObject(mode));
  }
  static QvDbLayerTableRecordPtr layerOpened(QvDbObjectId id) {
    return QvDbLayerTableRecordPtr(id.openObject(kQvDbForWrite));
  }

  QvDbObjectId layersId_;
  QvDbObjectId zeroId_;
  QvDbObjectId wallsId_;
};
