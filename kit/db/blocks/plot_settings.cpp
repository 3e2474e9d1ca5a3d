/*
 * Stores a page setup, files it in DWG and DXF through a table of field rows, and keeps the
 * database's file dependencies in step with the plot configuration and style sheet it names.
 * Values with a form of their own, the plot view and the shade-plot object, go through
 * hand-written functions the table calls. What an older file version has no field for is put into
 * a round-trip xrecord by prepareForSave and taken back by convertForVersion. Reading, undo,
 * erasing and hand-over each update the dependency entries, which live beside the copied values
 * and not among them.
 */
#include "kit/db/blocks/plot_settings.h"

#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbPlotSettings, "AcDbPlotSettings", QvDbObject, QvDbPlotSettings::constructInstance, kQvDwgVersionCompact,
                           42, 0x8000, u"PLOTSETTINGS", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbPlotSettings, QvDbPlotSettingsImpl)

namespace {

using Impl = QvDbPlotSettingsImpl;
using Context = QvFieldContext<Impl>;

// The versions from 2004 and from 2007 on.
constexpr QvFieldVersions kQvFrom2004{kQvDwgVersionR2000, INT_MAX};
// The first bound is the last version left out, so the range from 2007 on starts at R2004.
constexpr QvFieldVersions kQvFrom2007{kQvDwgVersionR2004, INT_MAX};
const char16_t kPlotSettingsMarker[] = u"AcDbPlotSettings";
const QvFieldHand<Impl> kNoHand{};

// The view of name in the view table of database (null when none; 63 when the table is of
// another class).
QvDbObjectId viewNamed(QvDbDatabase* database, const QvString& name) {
  // Without a database or a name no table is opened, and the page setup simply has no plot view.
  if (database == nullptr || name.isEmpty()) return QvDbObjectId();
  const QvDbObjectPtr table = database->viewTableId().safeOpenObject(kQvDbForRead);
  const auto views = QvSmartPtr<QvDbSymbolTable>::cast(table.get());
  if (!views) qvRaise(eQvNotThatKindOfClass);
  return views->lookupRecordId(name);
}

// The plot view: its name before 2004, a hard pointer from then on.
void writePlotViewDwg(Impl& impl, QvDbDwgFiler* filer) {
  // The reader must test the same version as the writer: one branch files a string and the other a
  // pointer, and a mismatch would put the rest of the record out of step.
  if (filer->dwgVersion() < kQvDwgVersionR2004Early) {
    filer->writeString(impl.plotViewName());
  } else {
    filer->writeHardPointer(impl.plotViewId);
  }
}
void readPlotViewDwg(Context& context, QvDbDwgFiler* filer) {
  if (filer->dwgVersion() < kQvDwgVersionR2004Early) {
    // The name is resolved at once, so a view missing from the table at this moment leaves the id
    // null and its name is lost.
    context.impl.plotViewId = viewNamed(filer->database(), filer->readString());
  } else {
    context.impl.plotViewId = filer->readHardPointer();
  }
}
void writePlotViewDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  // DXF takes the name in every version, so only the DWG functions branch on it.
  filer->writeName(group, context.impl.plotViewName());
}
bool readPlotViewDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  // False says the group belongs to another row and leaves the value unread.
  if (code != group) return false;
  context.impl.plotViewId = viewNamed(filer->database(), filer->readNameValue());
  return true;
}
void writeShadePlotDwg(Impl& impl, QvDbDwgFiler* filer) { filer->writeSoftPointer(impl.shadePlotId); }
void readShadePlotDwg(Context& context, QvDbDwgFiler* filer) { context.impl.shadePlotId = filer->readSoftPointer(); }

const QvFieldHand<Impl> kPlotViewHand{writePlotViewDwg, readPlotViewDwg, writePlotViewDxf, readPlotViewDxf};
// The shade-plot object has no DXF functions here, only the DWG pair.
const QvFieldHand<Impl> kShadePlotHand{writeShadePlotDwg, readShadePlotDwg, nullptr, nullptr};

QV_FIELD_ROWS_BEGIN(QvDbPlotSettingsImpl)
#define QV_FIELD QV_FIELD_ROW
#define QV_FIELD_HAND QV_FIELD_HAND_ROW
#include "kit/db/blocks/plot_settings_fields.def"
QV_FIELD_ROWS_END(kPlotSettingsFields)

// A reading starts from the shade-plot defaults, the other values kept; a DWG reading then
// enters the files the page setup names.
void startShadePlot(Context& context) {
  // These three defaults also stand in QvPlotSettingsValues and are compared in prepareForSave and
  // convertForVersion; change them in all four places together. Setting them first keeps a record
  // without these fields from leaving the object's earlier values in place.
  context.impl.shadePlotMode = 0;
  context.impl.shadePlotResLevel = 2;
  context.impl.shadePlotCustomDpi = 300;
}
QvResultCode noteFilesRead(Context& context, QvDbDwgFiler* filer) {
  context.impl.noteFilesRead(context.record, filer->filerKind());
  return eQvOk;
}

// Both kinds of reading share the start step, but only DWG has a finish step, so a DXF reading
// enters no files through this table.
const QvRowFiling<Impl> kPlotSettingsFiling{.rows = kPlotSettingsFields,
                                            .marker = kPlotSettingsMarker,
                                            .startDwg = startShadePlot,
                                            .startDxf = startShadePlot,
                                            .finishDwg = noteFilesRead};

// ---- the shade-plot round trip

QvResBufPtr marker(const char16_t* text) {
  // A marker is a text item that names the value after it in the round-trip list.
  QvResBufPtr item = QvResBuf::create(kQvRoundTripKey);
  item->setString(QvString(text));
  return item;
}

}  // namespace

const QvFieldRows<QvDbPlotSettingsImpl>& qvPlotSettingsFields() { return kPlotSettingsFields; }

// ---- the record

namespace {

constinit const QvProgramText kPlotConfigFeature = QV_PROGRAM_TEXT("Acad:PlotConfig");
constinit const QvProgramText kPlotStyleFeature = QV_PROGRAM_TEXT("Acad:PlotStyle");

// A plot configuration file: a name ending in ".pc3" in any letter case.
bool namesConfigurationFile(const QvString& name) {
  // Only the name is lowered, so this text must stay in lower case. "Plot.PC3" has length 8 and
  // its units 4 to 7 are compared; "none_device" fails at the first unit.
  static constexpr char16_t kExtension[] = u".pc3";
  const int length = name.length();
  if (length < 4) return false;
  for (int i = 0; i < 4; ++i)
    if (qvLowerCaseUnit(name.charAt(length - 4 + i)) != kExtension[i]) return false;
  return true;
}

}  // namespace

QvString QvDbPlotSettingsImpl::plotViewName() const {
  if (plotViewId.isNull()) return QvString();
  const QvDbObjectPtr view = plotViewId.openObject(kQvDbForRead);
  const auto record = QvSmartPtr<QvDbViewTableRecord>::cast(view.get());
  // An id that opens as something other than a view record gives an empty name, not an error.
  return record ? record->recordName() : QvString();
}

QvDbPlotSettingsImpl::QvDbPlotSettingsImpl() {
  // The feature text is what tells the two dependency entries apart, so it is set before either
  // can be registered.
  plotConfigEntry.feature = QvString(kPlotConfigFeature);
  styleSheetEntry.feature = QvString(kPlotStyleFeature);
}

void QvDbPlotSettingsImpl::registerFiles() {
  if (namesConfigurationFile(plotCfgName)) plotConfigEntry.update(plotCfgName, database(), true);
  styleSheetEntry.update(currentStyleSheet, database(), true);
}

void QvDbPlotSettingsImpl::noteFilesRead(const QvDbObject* record, int filerKind) {
  // Only a file's reading and an undo filer's reading touch the entries; with any other filer kind
  // they stay as they are.
  if (filerKind == kQvFileFiler) registerFiles();
  // An undo or a redo gives the page setup back its files, and their entries follow them (an
  // erased page setup's are added again when it is unerased).
  if (filerKind != kQvUndoFiler || database() == nullptr) return;
  // Unlike registerFiles, this passes an empty name on when the device is no ".pc3" file, so that
  // an undo also reaches an entry set for an earlier device.
  const QvString config = namesConfigurationFile(plotCfgName) ? plotCfgName : QvString();
  if (record->objectId().isErased()) {
    // For an erased record the names are only noted, not entered in the database; checkErase
    // enters them from fileName when the object is unerased.
    plotConfigEntry.fileName = config;
    styleSheetEntry.fileName = currentStyleSheet;
  } else {
    plotConfigEntry.update(config, database(), true);
    styleSheetEntry.update(currentStyleSheet, database(), true);
  }
}

// Before 2004 the shade-plot values, and before 2010 the shade-plot object, travel as
// (102 "SHADEPLOTID", 330 id) and (102 "SHADEPLOT", 70 mode, 102 "SHADEPLOTRESLEVEL", 70 level,
// 102 "SHADEPLOTCUSTOMDPI", 70 dpi) in the round-trip xrecord.
void QvDbPlotSettingsImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  if (!qvKeepsRoundTripData(database())) return;
  std::vector<QvResBufPtr> items;
  // The id and the values have separate version bounds. Saving to R2004 writes at most the id, two
  // items; saving to R2000 can write both, eight items.
  if (version > kQvDwgVersionR12 && version <= kQvDwgVersionR2004 && !shadePlotId.isNull()) {
    items.push_back(marker(u"SHADEPLOTID"));
    QvResBufPtr id = QvResBuf::create(kQvRoundTripSoftPointer);
    id->setObjectId(shadePlotId);
    items.push_back(id);
  }
  // Values equal to the defaults are not written, since a reading starts from them anyway. Mode 1,
  // level 2 and 300 dpi write all three, because the reader expects them together.
  if (version <= kQvDwgVersionR2000 && (shadePlotMode != 0 || shadePlotResLevel != 2 || shadePlotCustomDpi != 300)) {
    items.push_back(marker(u"SHADEPLOT"));
    items.push_back(qvNewResBufInt16(kQvRoundTripShort, shadePlotMode));
    items.push_back(marker(u"SHADEPLOTRESLEVEL"));
    items.push_back(qvNewResBufInt16(kQvRoundTripShort, shadePlotResLevel));
    items.push_back(marker(u"SHADEPLOTCUSTOMDPI"));
    items.push_back(qvNewResBufInt16(kQvRoundTripShort, shadePlotCustomDpi));
  }
  if (items.empty()) return;
  // Each item is linked to the next, so handing over the first one below hands over the whole
  // list.
  for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->setNext(items[i + 1].get());
  qvRequireXrecords();
  object->createExtensionDictionary();
  QvDbDictionaryPtr extension(object->extensionDictionary().safeOpenObject(kQvDbForWrite));
  const QvDbObjectPtr xrecord = qvXrecordEntry(extension.get(), QvString(kQvRoundTripXrecordName), true, -1);
  qvAssignXrecordItems(xrecord.get(), items.front().get());
}

void QvDbPlotSettingsImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  // During a save the record must stay: taking it back here would erase what prepareForSave has
  // just written.
  if (isBeingSaved() || object->extensionDictionary().isErased()) return;
  QvDbDictionaryPtr extension = QvDbDictionaryPtr::cast(object->extensionDictionary().openObject(kQvDbForWrite).get());
  const QvDbObjectPtr xrecord =
      extension ? extension->openEntry(QvString(kQvRoundTripXrecordName), kQvDbForWrite) : QvDbObjectPtr();
  if (!xrecord || !qvXrecordsRegistered()) return;
  std::vector<QvResBufPtr> items;
  for (QvResBufPtr item = qvXrecordItems(xrecord.get()); item; item = item->next())
    items.push_back(item);
  // Item 0 is a marker, and the marker texts are not compared; the type code of the next item
  // tells what follows. With an id the list is marker, id, marker, mode, marker, level, marker,
  // dpi: the id is at 1, then the values at 3, 5 and 7. Without an id they are at 1, 3 and 5.
  std::size_t at = 1;
  if (at < items.size() && items[at]->typeCode() == kQvRoundTripSoftPointer) {
    shadePlotId = items[at]->getObjectId(database());
    at += 2;
  }
  // The bound is on the last value read: six items without an id give 1 + 4 < 6, while a list with
  // the id alone moves on to 3 and stops here.
  if (at + 4 < items.size() && items[at]->typeCode() == kQvRoundTripShort) {
    shadePlotMode = items[at]->getInt16();
    shadePlotResLevel = items[at + 2]->getInt16();
    shadePlotCustomDpi = items[at + 4]->getInt16();
  }
  // A record of defaults only stays as the file had it: the save would not write it again.
  if (shadePlotId.isNull() && shadePlotMode == 0 && shadePlotResLevel == 2 && shadePlotCustomDpi == 300) return;
  // The values now live in the fields, so the record goes, and a later save to an old version
  // builds a new one from them.
  extension->removeByName(QvString(kQvRoundTripXrecordName));
  xrecord->erase();
  // This handle holds the dictionary open for write, so it is let go before the object is asked to
  // release the dictionary.
  extension.release();
  object->releaseExtensionDictionary();
}

// ---- the page setup

#define QV_PLOT_GETTER(Type, name, expression) \
  Type QvDbPlotSettings::name() const {        \
    requireReadAccess();                       \
    const Impl& impl = *plotSettingsImpl();    \
    return expression;                         \
  }
// Each getter asks for read access before it touches the implementation. The device text "None" is
// made up on the way out; the field keeps "none_device". The default flag word 688 is 512 + 128 +
// 32 + 16, so a new page setup answers true for drawViewportsFirst, printLineweights,
// plotPlotStyles and useStandardScale and false for the other flags.
QV_PLOT_GETTER(QvString, plotSettingsName, impl.plotSettingsName)
QV_PLOT_GETTER(QvString, plotCfgName,
               qvSameIgnoringCase(impl.plotCfgName, kQvNoneDevice.wideText) ? QvString(u"None") : impl.plotCfgName)
QV_PLOT_GETTER(QvString, canonicalMediaName, impl.canonicalMediaName)
QV_PLOT_GETTER(QvGePoint2d, plotOrigin, impl.plotOrigin)
QV_PLOT_GETTER(std::int16_t, plotPaperUnits, impl.plotPaperUnits)
QV_PLOT_GETTER(std::int16_t, plotRotation, impl.plotRotation)
QV_PLOT_GETTER(std::int16_t, plotType, impl.plotType)
QV_PLOT_GETTER(QvString, plotViewName, impl.plotViewName())
QV_PLOT_GETTER(QvString, currentStyleSheet, impl.currentStyleSheet)
QV_PLOT_GETTER(std::int16_t, stdScaleType, impl.stdScaleType)
QV_PLOT_GETTER(double, stdScale, impl.stdScale)
QV_PLOT_GETTER(QvGePoint2d, paperImageOrigin, impl.paperImageOrigin)
QV_PLOT_GETTER(std::int16_t, shadePlotMode, impl.shadePlotMode)
QV_PLOT_GETTER(std::int16_t, shadePlotResLevel, impl.shadePlotResLevel)
QV_PLOT_GETTER(std::int16_t, shadePlotCustomDpi, impl.shadePlotCustomDpi)
QV_PLOT_GETTER(bool, showPlotStyles, (impl.plotLayoutFlags & Impl::kShowPlotStyles) != 0)
QV_PLOT_GETTER(bool, plotCentered, (impl.plotLayoutFlags & Impl::kPlotCentered) != 0)
QV_PLOT_GETTER(bool, useStandardScale, (impl.plotLayoutFlags & Impl::kUseStandardScale) != 0)
QV_PLOT_GETTER(bool, plotPlotStyles, (impl.plotLayoutFlags & Impl::kPlotPlotStyles) != 0)
QV_PLOT_GETTER(bool, scaleLineweights, (impl.plotLayoutFlags & Impl::kScaleLineweights) != 0)
QV_PLOT_GETTER(bool, printLineweights, (impl.plotLayoutFlags & Impl::kPrintLineweights) != 0)
QV_PLOT_GETTER(bool, drawViewportsFirst, (impl.plotLayoutFlags & Impl::kDrawViewportsFirst) != 0)
QV_PLOT_GETTER(bool, modelType, (impl.plotLayoutFlags & Impl::kModelType) != 0)
#undef QV_PLOT_GETTER

void QvDbPlotSettings::plotPaperMargins(double& left, double& bottom, double& right, double& top) const {
  // The margins come as stored, for the unturned paper; a caller that lays the sheet out rotated
  // must turn them itself.
  requireReadAccess();
  const Impl& impl = *plotSettingsImpl();
  left = impl.marginLeft;
  bottom = impl.marginBottom;
  right = impl.marginRight;
  top = impl.marginTop;
}

void QvDbPlotSettings::plotPaperSize(double& width, double& height) const {
  requireReadAccess();
  width = plotSettingsImpl()->paperWidth;
  height = plotSettingsImpl()->paperHeight;
}

void QvDbPlotSettings::plotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const {
  requireReadAccess();
  const Impl& impl = *plotSettingsImpl();
  xmin = impl.plotWindowMin.x;
  ymin = impl.plotWindowMin.y;
  xmax = impl.plotWindowMax.x;
  ymax = impl.plotWindowMax.y;
}

void QvDbPlotSettings::customPrintScale(double& numerator, double& denominator) const {
  requireReadAccess();
  // Both numbers are given as stored and a denominator of 0 is possible, so callers must test it
  // before dividing.
  numerator = plotSettingsImpl()->customScaleNumerator;
  denominator = plotSettingsImpl()->customScaleDenominator;
}

void QvDbPlotSettings::setModelType(bool modelType) {
  requireWriteAccess();
  std::uint16_t& flags = plotSettingsImpl()->plotLayoutFlags;
  // Only this bit changes: 688 becomes 1712 when set and 688 again when cleared. The casts bring
  // the result back from int to the 16-bit word.
  flags = modelType ? std::uint16_t(flags | Impl::kModelType) : std::uint16_t(flags & ~Impl::kModelType);
}

void QvDbPlotSettings::copyPageSetupFrom(const QvDbObject* other) {
  if (other == nullptr) qvRaise(eQvNullObjectPointer);
  const auto source = QvSmartPtr<QvDbPlotSettings>::cast(other);
  if (!source) qvRaise(eQvWrongObjectType);
  source->requireReadAccess();
  requireWriteAccess();
  // The casts limit the assignment to the values' base class: name, view id and shade-plot id are
  // copied too, while the object's identity, its dependency entries and a derived class's fields
  // stay.
  static_cast<QvPlotSettingsValues&>(*plotSettingsImpl()) =
      static_cast<const QvPlotSettingsValues&>(*source->plotSettingsImpl());
}

QV_ROW_FILING(QvDbPlotSettings, QvDbObject, plotSettingsImpl, kPlotSettingsFiling)

QvResultCode QvDbPlotSettings::checkErase(bool erasing) const {
  QvDbPlotSettingsImpl& impl = *plotSettingsImpl();
  if (QvDbDatabase* db = database(); db != nullptr) {
    for (QvFontFileDependency* entry : {&impl.plotConfigEntry, &impl.styleSheetEntry}) {
      // An entry without a file name was never needed and is skipped both ways. Unerasing enters
      // the file again from the name still held in the entry, so that name has to outlast the
      // erase.
      if (entry->fileName.isEmpty()) continue;
      if (erasing) entry->unregister(db);
      else entry->update(entry->fileName, db, true);
    }
  }
  return QvDbObject::checkErase(erasing);
}

void QvDbPlotSettings::onHandOver(QvDbObject* newObject) {
  // This object's own entries are withdrawn before the base class carries out the hand-over.
  plotSettingsImpl()->plotConfigEntry.unregister(database());
  plotSettingsImpl()->styleSheetEntry.unregister(database());
  QvDbObject::onHandOver(newObject);
}

void qvTurnPlotMargins(double& left, double& bottom, double& right, double& top) {
  // The left margin is overwritten first but needed last, hence the copy. Left 1, bottom 2, right
  // 3, top 4 become left 4, bottom 1, right 2, top 3, the same as rotation 1 in paperRectangles;
  // three calls in a row give rotation 3.
  const double oldLeft = left;
  left = top;
  top = right;
  right = bottom;
  bottom = oldLeft;
}
