#include "kit/db/module/default_contents.h"

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/layout_current.h"
#include "kit/db/blocks/layout_manager.h"
#include "kit/db/blocks/plot_settings_validator.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/header/db_date.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/module/standard_dictionaries.h"
#include "kit/db/objects/styles/material.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/objects/styles/visual_style.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

namespace {

// What the contents are made for: the version (that of the file being read, else the newest)
// and whether the standard records are made (not for an R12 file).
struct Road {
  QvDbFileVersion version = kQvDwgVersionNewest;
  bool full = true;
  bool reading = false;
};

Road roadOf(QvDbDatabase& database) {
  Road road;
  road.reading = database.isReadingFile();
  if (!road.reading) return road;
  QvDbDatabaseImpl* record = database.databaseImpl();
  if (QvDbFilerController* controller = record->fileController.get())
    road.version = QvDbFileVersion(controller->dwgVersion());
  road.full = record->sourceFormat != 0;
  return road;
}

// The handles a new drawing gives to objects whose classes are not built are skipped, so
// that the objects after them keep their handles.
void reserveHandles(QvDbDatabaseImpl& record, QvDbHandle count) {
  record.storeHandseed(record.nextHandle() + count);
}

template <class Table>
QvDbObjectId addTable(QvDbDatabase& database, QvDbObjectId& kept) {
  QvSmartPtr<Table> table = Table::newInstance();
  kept = database.addObject(table.get());
  return kept;
}

void addTables(QvDbDatabase& database) {
  QvDbDatabaseImpl& r = *database.databaseImpl();
  addTable<QvDbBlockTable>(database, r.blockTableId);
  addTable<QvDbLayerTable>(database, r.layerTableId);
  addTable<QvDbTextStyleTable>(database, r.textStyleTableId);
  database.fontTable();
  addTable<QvDbLinetypeTable>(database, r.linetypeTableId);
  addTable<QvDbViewTable>(database, r.viewTableId);
  addTable<QvDbUCSTable>(database, r.ucsTableId);
  addTable<QvDbViewportTable>(database, r.viewportTableId);
  addTable<QvDbRegAppTable>(database, r.regAppTableId);
  addTable<QvDbDimStyleTable>(database, r.dimStyleTableId);
  addTable<QvDbVXTable>(database, r.vxTableId);
}

QvSmartPtr<QvDbSymbolTable> openTable(QvDbObjectId id) {
  return QvSmartPtr<QvDbSymbolTable>(id.safeOpenObject(kQvDbForWrite));
}

// record named name added to the table of tableId.
QvDbObjectId addRecord(QvDbObjectId tableId, QvDbSymbolTableRecord* record,
                       const QvString& name) {
  record->setRecordName(name);
  return openTable(tableId)->addRecord(record);
}

// A record of the class registered under className, when that class is built; else null.
QvDbObjectPtr newRecordOfClass(const char16_t* className) {
  const QvRxClass* cls = qvFindRegisteredClass(QvString(className));
  if (cls == nullptr || cls->creationFunction() == nullptr) return QvDbObjectPtr();
  return QvDbObjectPtr(QvRxObjectPtr::adopt(cls->createInstance()));
}

// The current multiline style: the "Standard" style the new style dictionary holds.
void addStandardMlineStyle(QvDbDatabase& database) {
  QvDbDatabaseImpl& r = *database.databaseImpl();
  QvDbDictionaryPtr styles(r.mlineStyleDictionaryIdCache.safeOpenObject(kQvDbForRead));
  database.assignCMLSTYLE(styles->lookupId(QvString(qvDbNameStandard)));
}

// Layer "0", text style "Standard" and application "ACAD"; handle 0x13 is never given.
void addStandardRecords(QvDbDatabase& database, std::int32_t measurement) {
  QvDbDatabaseImpl& r = *database.databaseImpl();
  QvSmartPtr<QvDbLayerTableRecord> layerZero = QvDbLayerTableRecord::newInstance();
  r.layerZeroIdCache = addRecord(r.layerTableId, layerZero.get(), qvDbNameLayerZero);
  layerZero->setPlotStyleNameId(qvPlotStyleDefaultId(r.plotStyleNameDictionaryIdCache));

  r.standardTextStyleCache = qvAddStandardTextStyle(database, measurement);

  database.registerApplication(qvDbNameAcad);
  r.acadRegAppIdCache = database.acadRegAppId();
  if (r.nextHandle() == 0x13) r.storeHandseed(0x14);
}

void addLinetypes(QvDbDatabase& database, bool full) {
  QvDbDatabaseImpl& r = *database.databaseImpl();
  for (const QvString* name : {&qvDbNameByBlock, &qvDbNameByLayer})
    addRecord(r.linetypeTableId, QvDbLinetypeTableRecord::newInstance().get(), *name);
  if (!full) return;
  r.continuousLinetypeIdCache = qvAddLinetype(database, qvDbNameContinuous, u"Solid line");
}

// The layout of a new drawing's space block, numbered tab (the model layout's page setup
// plots the display, fitted to the paper); values from the header's set for the space.
void addLayout(QvDbDatabase& database, QvDbObjectId block, const char16_t* name, std::int16_t tab) {
  const QvDbLayoutPtr layout =
      QvDbLayoutPtr::cast(qvCreateLayoutForBlock(database, QvString(name), block).safeOpenObject(kQvDbForWrite).get());
  layout->setTabOrder(tab);
  if (block != database.modelSpaceId()) {
    qvUpdatePaperLayoutFromHeader(layout.get());
    return;
  }
  layout->setModelType(true);
  qvPlotSettingsValidator().assignStandardScaleType(layout.get(), 0);
  qvPlotSettingsValidator().assignPlotType(layout.get(), 0);
  qvUpdateModelLayoutFromHeader(layout.get());
}

// A space block named name (oldName in files of R12 and before) added to the block table,
// which keeps the first of each space in its fields, with its layout (named layout, numbered
// tab). While a file is read the file brings the layouts: their handles are skipped.
void addSpaceBlock(QvDbDatabase& database, const Road& road, const QvString& name, const QvString& oldName,
                   const char16_t* layout, std::int16_t tab) {
  QvSmartPtr<QvDbBlockTableRecord> block = QvDbBlockTableRecord::newInstance();
  const QvDbObjectId id = addRecord(database.blockTableId(), block.get(), name);
  if (road.version <= kQvDwgVersionR12) block->setRecordName(oldName);
  block.release();
  if (road.reading) {
    reserveHandles(*database.databaseImpl(), 1);
  } else {
    addLayout(database, id, layout, tab);
  }
}

void stampCreation(QvDbDatabaseImpl& record) {
  QvDbHeaderVariables& header = record.header;
  header.tducreate = QvDbDate(QvDbDate::kUniversalNow);
  header.tduupdate = header.tducreate;
  header.tduupdate.setDayAndMilliseconds(header.tducreate.dayNumber(),
                                         header.tducreate.milliseconds() + 1);
  header.tdindwg.setDayAndMilliseconds(0, 1);
  header.tdusrtimer.setDayAndMilliseconds(0, 1);
}

// A reader keeps the file's header values (INSUNITS starts at 0); a new drawing takes the
// measurement's defaults and no file name.
void startHeader(QvDbDatabase& database, const Road& road, std::int32_t measurement) {
  QvDbDatabaseImpl& r = *database.databaseImpl();
  if (road.reading) {
    database.assignINSUNITS(0);
  } else {
    r.setDefaults(measurement);
    r.fileName = QvString();
  }
  r.header.dwgcodepage = std::int32_t(qvSystemServices()->systemCodePage());
}

// The current layer, text style, linetype and dimension style (dimStyle may be null).
void nameCurrentRecords(QvDbDatabase& database, const Road& road, QvDbObjectId dimStyle) {
  QvDbDatabaseImpl& r = *database.databaseImpl();
  if (road.full) {
    database.assignCLAYER(r.layerZeroIdCache);
    database.assignTEXTSTYLE(r.standardTextStyleCache);
    database.assignDIMTXSTY(r.standardTextStyleCache);
  }
  database.assignCELTYPE(database.byLayerLinetypeId());
  r.storeHeaderDIMSTYLE(dimStyle);
}

}  // namespace

QvDbObjectId qvAddLinetype(QvDbDatabase& database, const QvString& name, const QvString& description) {
  QvSmartPtr<QvDbLinetypeTableRecord> linetype = QvDbLinetypeTableRecord::newInstance();
  const QvDbObjectId id = addRecord(database.linetypeTableId(), linetype.get(), name);
  linetype->setDescription(description);
  return id;
}

QvDbObjectId qvAddStandardTextStyle(QvDbDatabase& database, std::int32_t measurement) {
  QvSmartPtr<QvDbTextStyleTableRecord> style = QvDbTextStyleTableRecord::newInstance();
  style->resetDefaults(measurement != 0);
  const QvDbObjectId id = addRecord(database.textStyleTableId(), style.get(), qvDbNameStandard);
  style->setFileName(u"txt");
  return id;
}

QvDbObjectId qvAddStandardDimStyle(QvDbDatabase& database, std::int32_t measurement, QvDbObjectId textStyle) {
  QvSmartPtr<QvDbDimStyleTableRecord> style(newRecordOfClass(u"AcDbDimStyleTableRecord"));
  if (!style) return QvDbObjectId();
  style->dimStyleImpl()->resetDefaults(measurement);
  style->assignDIMTXSTY(textStyle);
  return addRecord(database.dimStyleTableId(), style.get(),
                   measurement != 0 ? qvDbNameIso25 : qvDbNameStandard);
}

QvDbObjectId qvAddActiveViewport(QvDbDatabase& database, std::int32_t measurement) {
  QvSmartPtr<QvDbViewportTableRecord> viewport(newRecordOfClass(u"AcDbViewportTableRecord"));
  if (!viewport) return QvDbObjectId();
  qvResetViewportRecordDefaults(viewport.get(), measurement != 0);
  return addRecord(database.viewportTableId(), viewport.get(), qvDbNameActive);
}

void qvMakeDefaultContents(QvDbDatabase& database, std::int32_t measurement) {
  QvDbDatabaseImpl& r = *database.databaseImpl();
  r.pager();
  const Road road = roadOf(database);
  startHeader(database, road, measurement);

  addTables(database);
  QvDbDictionaryPtr named = QvDbDictionary::newInstance();
  r.namedObjectsDictId = database.addObject(named.get());
  named.release();
  r.groupDictionaryIdCache = qvMakeStandardDictionary(database, qvDbNameAcadGroup);
  r.plotStyleNameDictionaryIdCache = qvMakeStandardDictionary(database, qvDbNameAcadPlotStyleName);
  if (road.full) addStandardRecords(database, measurement);
  addLinetypes(database, road.full);
  r.mlineStyleDictionaryIdCache = qvMakeStandardDictionary(database, qvDbNameAcadMlineStyle);
  addStandardMlineStyle(database);
  r.plotSettingsDictionaryIdCache = qvMakeStandardDictionary(database, qvDbNameAcadPlotSettings);
  r.layoutDictionaryIdCache = qvMakeStandardDictionary(database, qvDbNameAcadLayout);
  if (!road.reading) QvDbLayoutUpdater::attachTo(database);
  addSpaceBlock(database, road, qvDbNamePaperSpace, qvDbNamePaperSpaceOld, u"Layout1", 1);
  addSpaceBlock(database, road, qvDbNameModelSpace, qvDbNameModelSpaceOld, u"Model", 0);

  QvDbObjectId dimStyle;
  if (!road.reading) {
    addSpaceBlock(database, road, qvDbNamePaperSpace, qvDbNamePaperSpaceOld, u"Layout2", 2);
    dimStyle = qvAddStandardDimStyle(database, measurement, r.standardTextStyleCache);
  }
  QvSmartPtr<QvDbFontTable>(database.fontTable())->addAlternateFontRecord();
  if (!road.reading) {
    qvAddActiveViewport(database, measurement);
    qvCreateDefaultVisualStyles(database);
    qvAddStandardTableStyle(database);
    qvAddDefaultMaterials(database);
  }
  nameCurrentRecords(database, road, dimStyle);
  stampCreation(r);
  if (r.nestingCount() > 0) database.adjustNestingCount(false);
}

