// The standard names given (as the module start does) and a database whose layer table holds
// "0" and "Walls"; the table is closed between steps. LayerStylesTest adds the records and
// dictionaries the layer styles refer to.
#pragma once

#include <optional>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/tests/symtab_fixture.h"
#include "kit/db/core/database/db_services.h"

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

// Layers with what their styles refer to: two records DASHED and Continuous in a stand-in
// linetype table (closed), a plot style dictionary holding Normal and a material dictionary
// holding Global and Brick.
class LayerStylesTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    QvDbDictionary::registerClass();
    QvDbDictionaryWithDefault::registerClass();
    QvDbPlaceHolder::registerClass();
    QvDbDictionaryIterator::registerClass();
    dbServices_.emplace(QvDbServices{.extensionDictionaries = qvDictionaryExtensionOps()});
    dashedId_ = add(u"DASHED");
    continuousId_ = add(u"Continuous");
    table_.release();  // the stand-in linetype table, closed so that lookups may open it
    QvDbDatabaseImpl& impl = *database_->databaseImpl();
    impl.linetypeTableId = tableId_;
    impl.plotStyleNameDictionaryIdCache = plotStylesWithNormal();
    impl.materialDictionaryIdCache = dictionaryWith(u"Global", globalId_);
    QvDbDictionaryPtr materials(impl.materialDictionaryIdCache.openObject(kQvDbForWrite));
    brickId_ = materials->putEntry(u"Brick", QvDbDictionary::newInstance().get());
    impl.globalMaterialCache = globalId_;  // looking "Global" up waits for the database's lookups
  }
  void TearDown() override {
    dbServices_.reset();
    QvDbDictionaryIterator::unregisterClass();
    QvDbPlaceHolder::unregisterClass();
    QvDbDictionaryWithDefault::unregisterClass();
    QvDbDictionary::unregisterClass();
    LayerTest::TearDown();
  }
  // A new dictionary in the database holding one entry (an empty dictionary) under name.
  QvDbObjectId dictionaryWith(const char16_t* name, QvDbObjectId& entryId) {
    QvDbDictionaryPtr dictionary = QvDbDictionary::newInstance();
    const QvDbObjectId id = database_->addObject(dictionary.get());
    entryId = dictionary->putEntry(name, QvDbDictionary::newInstance().get());
    return id;
  }
  // A new plot style dictionary in the database whose default entry is the placeholder
  // "Normal".
  QvDbObjectId plotStylesWithNormal() {
    QvDbDictionaryWithDefaultPtr dictionary = QvDbDictionaryWithDefault::newInstance();
    const QvDbObjectId id = database_->addObject(dictionary.get());
    normalId_ = dictionary->putEntry(u"Normal", QvDbPlaceHolder::newInstance().get());
    dictionary->assignDefaultId(normalId_);
    return id;
  }
  // Walls with index colour 5, the DASHED stand-in linetype, plot style Normal and material
  // Brick: nothing to report.
  QvDbLayerTableRecordPtr soundWalls() {
    QvDbLayerTableRecordPtr walls = layerOpened(wallsId_);
    walls->setColor(QvCmColor(kQvColorByAci));
    walls->layerImpl()->color.setColorIndex(5);
    walls->setLinetypeObjectId(dashedId_);
    walls->setPlotStyleNameId(normalId_);
    walls->setMaterialId(brickId_);
    return walls;
  }

  QvDbObjectId dashedId_, continuousId_, normalId_, globalId_, brickId_;  std::optional<QvDbServicesScope> dbServices_;
};
