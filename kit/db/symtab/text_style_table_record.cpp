/*
 * Holds a text style record: its style values, the font files it enters in the drawing's file
 * dependency list, and its filing to DWG and DXF. Setters write into the implementation's style
 * first and then bring the dependencies and the "ACAD" extended data in line with it, because both
 * are worked out from the style. A style changed while it had no dependency entry is entered at
 * close; erasing takes the entries out and unerasing puts them back. Filing runs through one table
 * of field rows, with hand code for the typeface and font descriptor, which drawing files carry as
 * extended data.
 */
#include "kit/db/symtab/text_style_table_record.h"

#include <optional>

#include "kit/db/core/database/file_dependencies.h"

#include "kit/db/core/rows/row_filing.h"
#include "kit/gi/linetype_traits.h"

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/db/symtab/record_rows.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/gi/linetype_traits.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbTextStyleTableRecord, QvDbSymbolTableRecord,
                     QvDbTextStyleTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbTextStyleTableRecord, QvDbTextStyleTableRecordImpl)

namespace {

// Bits of the font descriptor word. Below them setFont keeps the charset in bits 8 to 15 and the
// pitch and family in bits 0 to 7.
constexpr std::uint32_t kBoldBit = 1u << 25;
constexpr std::uint32_t kItalicBit = 1u << 24;
constexpr std::uint8_t kGenerationBackward = 2;
constexpr std::uint8_t kGenerationUpsideDown = 4;
const char16_t kAcadApp[] = u"ACAD";

// A style both backward and upside down gives 2 | 4 = 6; setGenerationFlags takes the same two
// bits back and ignores the others.
std::uint8_t generationFlags(const QvGiTextStyle& style) {
  return std::uint8_t((style.isBackward() ? kGenerationBackward : 0) |
                      (style.isUpsideDown() ? kGenerationUpsideDown : 0));
}

void setGenerationFlags(QvGiTextStyle& style, int flags) {
  style.setBackward((flags & kGenerationBackward) != 0);
  style.setUpsideDown((flags & kGenerationUpsideDown) != 0);
}

// Returns the new item so that the next one can be linked after it. storeFontXData drops the last
// returned pointer at once, so from then on the link from the item before has to keep it alive.
QvResBufPtr appendItem(QvResBuf* last, int code) {
  QvResBufPtr item = QvResBuf::create(code);
  last->setNext(item.get());
  return item;
}

}  // namespace

// ---- file dependencies ----

// The list holds the name while the dependency is registered and knows it: a new name takes
// the old one's place.
void QvFontFileDependency::enter(QvDbDatabase* database, bool registerEntry, const QvString& name) {
  if (registerEntry && database != nullptr) {
    QvFileDependencyManagerPtr list = database->fileDependencyManager();
    // Removal goes by the name still held in fileName, so callers must assign the new name only
    // after this call; assigned earlier, the old entry would stay in the list.
    if (registered && !fileName.isEmpty()) list->removeEntry(feature, fileName);
    if (!name.isEmpty()) list->addEntry(feature, name, true);
  }
  // An empty name still counts as registered although it adds no entry. When an entry was asked
  // for but there is no database, the flag stays as it was, which lets onClose try again later.
  if (!registerEntry || database != nullptr) registered = true;
}

void QvFontFileDependency::update(const QvString& name, QvDbDatabase* database,
                                  bool registerEntry) {
  // With no old name, no new name and no face waiting there is nothing to exchange, and registered
  // is left untouched.
  if (name.isEmpty() && fileName.isEmpty() && !facePending_) return;
  enter(database, registerEntry, name);
  fileName = name;
  facePending_ = false;
}

// Puts off the host's font file search for a style with a typeface: only the inputs of the search
// are kept here, and resolvedFileName runs it when the name is first asked for. A style without a
// typeface gets its name at once.
void QvFontFileDependency::updateFor(const QvGiTextStyle& style, QvDbDatabase* database,
                                     bool registerEntry) {
  // Without a database no host is asked: the answer is known now.
  if (style.typeface().isEmpty() || database == nullptr) {
    update(qvStyleFontDependencyName(style, database), database, registerEntry);
    return;
  }
  // The empty name takes the old entry out and adds none, yet sets registered when there is a
  // database to enter it in. That flag is what later makes resolvedFileName add the entry for the
  // name it finds.
  enter(database, registerEntry, QvString());
  fileName = QvString();
  facePending_ = true;
  // Copies of the three style values that qvStyleFontDependencyName reads, so the delayed search
  // answers for the style as it was at this call.
  typeface_ = style.typeface();
  descriptor_ = style.fontDescriptor();
  styleFileName_ = style.fileName();
}

// The search runs once: the answer is stored and facePending_ cleared, so later calls return
// fileName directly. Without a database no host can be asked and the style's own file name becomes
// the final answer. The reference returned is to the member, which the next update changes.
const QvString& QvFontFileDependency::resolvedFileName(QvDbDatabase* database) {
  if (!facePending_) return fileName;
  QvGiTextStyle face;
  face.setFileName(styleFileName_);
  face.setTypeface(typeface_);
  face.setFontDescriptor(descriptor_);
  fileName = qvStyleFontDependencyName(face, database);
  facePending_ = false;
  // updateFor entered no name for the waiting face, so the entry is added here, unless the
  // dependency was unregistered in the meantime.
  if (registered && database != nullptr && !fileName.isEmpty())
    database->fileDependencyManager()->addEntry(feature, fileName, true);
  return fileName;
}

// A face still waiting has an empty fileName and so no entry to remove. The name itself is kept;
// only the flag tells that it is no longer in the list.
void QvFontFileDependency::unregister(QvDbDatabase* database) {
  if (registered && database != nullptr && !fileName.isEmpty())
    database->fileDependencyManager()->removeEntry(feature, fileName);
  registered = false;
}

QvString qvShapeFontFileName(const QvString& name) {
  const int length = name.length();
  // Only a dot in the fourth place from the end counts as an extension: "txt.shx" has 7 characters
  // with the dot at index 3 and stays as it is, while "romans" becomes "romans.shx". An empty name
  // stays empty, so it never turns into a bare extension.
  if (length == 0 || (length >= 4 && name.charAt(length - 4) == u'.')) return name;
  QvString withExtension = name;
  return withExtension.appendWide(u".shx");
}

// For a typeface the host's font file is preferred, searched with the bold and italic bits of the
// descriptor. Without a host, or when it finds nothing, the style's file name is returned as
// stored, with no extension added; only the branch without a typeface adds one.
QvString qvStyleFontDependencyName(const QvGiTextStyle& style, QvDbDatabase* database) {
  if (style.typeface().isEmpty()) return qvShapeFontFileName(style.fileName());
  QvString found;
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  const std::uint32_t word = style.fontDescriptor();
  if (services != nullptr && services->findTrueTypeFontFile(style.typeface(), (word & kBoldBit) != 0,
                                                            (word & kItalicBit) != 0, found))
    return found;
  return style.fileName();
}

QvString qvStyleBigFontDependencyName(const QvGiTextStyle& style) {
  return qvShapeFontFileName(style.bigFontFileName());
}

// ---- implementation ----

std::uint8_t QvDbTextStyleTableRecordImpl::flags() const {
  // Bits 0x01 and 0x04 are built from the style each time, so they follow setIsShapeFile and
  // setVertical without a second copy to keep in step.
  return std::uint8_t(QvDbSymbolTableRecordImpl::flags() | (style.isShapeFile() ? 0x01 : 0) |
                      (style.isVertical() ? 0x04 : 0));
}

void QvDbTextStyleTableRecordImpl::setFlags(std::uint8_t flags) {
  style.setShapeFile((flags & 0x01) != 0);
  style.setVertical((flags & 0x04) != 0);
  // The two style bits are masked out before the base stores the rest; kept there, they would
  // still show in flags() after the style had dropped them. For example 0x45 sets shape file and
  // vertical and hands 0x40 to the base.
  QvDbSymbolTableRecordImpl::setFlags(flags & ~0x05);
}

QvString QvDbTextStyleTableRecordImpl::nameForFiling() const {
  // A shape file entry is filed with an empty name, whatever name the record holds; auditName
  // skips the name checks for the same entries.
  return style.isShapeFile() ? QvString() : QvDbSymbolTableRecordImpl::nameForFiling();
}

void QvDbTextStyleTableRecordImpl::auditName(QvDbSymbolTableRecord* record, QvAuditInfo* info) {
  if (!style.isShapeFile()) QvDbSymbolTableRecordImpl::auditName(record, info);
}

// Each check counts its own error and replaces the value only when the audit is fixing; otherwise
// the fallback is only reported. The base audit runs first.
void QvDbTextStyleTableRecordImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbSymbolTableRecordImpl::audit(object, info);
  QvDbDatabase* db = database();
  QvDbHostAppServices* services = db != nullptr ? db->appServices() : nullptr;
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  // Written as a negated comparison so that a NaN, for which every comparison is false, is caught
  // as well; the width and size checks below do the same.
  if (!(lastHeightUsed > 1e-10)) {
    // A MEASUREMENT of 1 gives 2.5; any other value, or no database, gives 0.2. resetDefaults uses
    // the same pair.
    const double fallback = db != nullptr && db->valueMEASUREMENT() == 1 ? 2.5 : 0.2;
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvLastHeightUsedText, lastHeightUsed),
                           qvAuditMessage(services, eQvNotPositiveText),
                           qvAuditMessage(services, eQvSetToRealText, fallback));
    if (fix) lastHeightUsed = fallback;
  }
  const double width = style.xScale();
  // Both ends are allowed: 0.01 and 100.0 pass, while 0 or a negative width is reset to 1.0.
  if (!(width >= 0.01 && width <= 100.0)) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvWidthFactorText, width),
                           qvAuditMessage(services, eQvNotInRealRangeText, 0.01, 100.0),
                           qvAuditMessage(services, eQvSetToRealText, 1.0));
    if (fix) style.setXScale(1.0);
  }
  const double size = style.textSize();
  // Exactly 0.0 is a valid size and passes. Any other value must be above 1e-10, so both -1.0 and
  // 1e-12 are reported and reset to 0.0.
  if (size != 0.0 && !(size > 1e-10)) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvTextSizeText, size),
                           qvAuditMessage(services, eQvNotNegativeText), qvAuditMessage(services, eQvSetToRealText, 0.0));
    if (fix) style.setTextSize(0.0);
  }
  if (errors == 0) return;
  info->countErrorsFound(errors);
  if (fix) info->countErrorsFixed(errors);
}

// Builds the chain of application name (1001), typeface (1000) and descriptor (1071) that
// takeFontXData reads back. Without a typeface the chain holds the application name alone, and it
// is set only on a record that already has "ACAD" data, so a plain style gains none.
void QvDbTextStyleTableRecordImpl::storeFontXData(QvDbObject* record) const {
  QvResBufPtr chain = QvResBuf::create(1001);
  chain->setString(QvString(kAcadApp));
  if (style.typeface().isEmpty()) {
    if (!record->hasXData(QvString(kAcadApp))) return;
  } else {
    QvResBufPtr face = appendItem(chain.get(), 1000);
    face->setString(style.typeface());
    appendItem(face.get(), 1071)->setInt32(std::int32_t(style.fontDescriptor()));
  }
  record->setXData(chain.get());
}

namespace {

// The last typeface (1000) and font word (1071) among a record's "ACAD" items.
struct FontItems {
  std::optional<QvString> typeface;
  std::optional<std::uint32_t> descriptor;
};

// The items read in place, checked as their chain checks them; nothing read when they are
// damaged (false).
bool readFontItems(const QvDbObject& record, const QvString& app, FontItems& found) {
  return record.impl()->visitXDataInPlace(app, [&](const QvXDataIterator* item) {
    // The visitor may be handed a null item; code 0 then matches neither test. A repeated code
    // overwrites the earlier find.
    const int code = item != nullptr ? item->groupCode() : 0;
    if (code == 1000) found.typeface = item->getString();
    if (code == 1071) found.descriptor = std::uint32_t(item->getInt32());
    return true;
  });
}

}  // namespace

// Values are collected first and applied after a whole read, so damaged data does not reach the
// style through found. A code that is absent leaves the style's present value alone instead of
// clearing it.
void QvDbTextStyleTableRecordImpl::takeFontXData(const QvDbObject* record) {
  record->requireReadAccess();
  const QvString app(kAcadApp);
  FontItems found;
  if (!readFontItems(*record, app, found)) {
    // Damaged items: their chain raises as it always did.
    for (QvResBufPtr item = record->xData(app); item; item = item->next()) {
      if (item->typeCode() == 1000) style.setTypeface(item->getString());
      if (item->typeCode() == 1071) style.setFontDescriptor(std::uint32_t(item->getInt32()));
    }
    return;
  }
  if (found.typeface) style.setTypeface(*found.typeface);
  if (found.descriptor) style.setFontDescriptor(*found.descriptor);
}

// The style has to hold its final file names, typeface and descriptor before this runs, since both
// names are worked out from it. The big font's name needs no host search and is entered at once.
void QvDbTextStyleTableRecordImpl::updateDependencies(QvDbDatabase* database) {
  fontDependency.updateFor(style, database, true);
  bigFontDependency.update(qvStyleBigFontDependencyName(style), database, true);
}

// ---- record: accessors ----

QvDbTextStyleTableRecord::QvDbTextStyleTableRecord(QvDbTextStyleTableRecordImpl* impl)
    : QvDbSymbolTableRecord(impl) {}

const QvDbTextStyleTableRecord* QvDbTextStyleTableRecord::cast(const QvDbSymbolTableRecord* record) {
  // The class object may be null, in which case no record matches. Records of derived classes are
  // accepted.
  const QvRxClass* wanted = staticClass();
  if (record == nullptr || wanted == nullptr || !record->runtimeClass()->isDescendantOf(wanted))
    return nullptr;
  return static_cast<const QvDbTextStyleTableRecord*>(record);
}

// The accessors made here check access before touching the style. The setters change a value only;
// the font file names have setters written out below, because their dependencies must follow.
#define QV_STYLE_GETTER(Type, Name, Expression) \
  Type QvDbTextStyleTableRecord::Name() const { \
    requireReadAccess();                         \
    return styleImpl()->Expression;              \
  }
#define QV_STYLE_SETTER(Type, Name, Statement)          \
  void QvDbTextStyleTableRecord::Name(Type value) {     \
    requireWriteAccess();                               \
    styleImpl()->Statement;                             \
  }

QV_STYLE_GETTER(bool, isShapeFile, style.isShapeFile())
QV_STYLE_GETTER(bool, isVertical, style.isVertical())
QV_STYLE_GETTER(bool, isBackward, style.isBackward())
QV_STYLE_GETTER(bool, isUpsideDown, style.isUpsideDown())
QV_STYLE_GETTER(double, textSize, style.textSize())
QV_STYLE_GETTER(double, xScale, style.xScale())
QV_STYLE_GETTER(double, obliquingAngle, style.obliquingAngle())
QV_STYLE_GETTER(double, lastHeightUsed, lastHeightUsed)
QV_STYLE_GETTER(QvString, fileName, style.fileName())
QV_STYLE_GETTER(QvString, bigFontFileName, style.bigFontFileName())
QV_STYLE_SETTER(bool, setIsShapeFile, style.setShapeFile(value))
QV_STYLE_SETTER(bool, setVertical, style.setVertical(value))
QV_STYLE_SETTER(bool, setBackward, style.setBackward(value))
QV_STYLE_SETTER(bool, setUpsideDown, style.setUpsideDown(value))
QV_STYLE_SETTER(double, setTextSize, style.setTextSize(value))
QV_STYLE_SETTER(double, setXScale, style.setXScale(value))
QV_STYLE_SETTER(double, setObliquingAngle, style.setObliquingAngle(value))
QV_STYLE_SETTER(double, setLastHeightUsed, lastHeightUsed = value)

#undef QV_STYLE_GETTER
#undef QV_STYLE_SETTER

void QvDbTextStyleTableRecord::setFileName(const QvString& name) {
  requireWriteAccess();
  QvDbTextStyleTableRecordImpl& impl = *styleImpl();
  // The style takes the name first, as both calls after it read the style. Without a database
  // nothing is entered now; onClose enters the dependency once the record has one.
  impl.style.setFileName(name);
  impl.storeFontXData(this);
  if (QvDbDatabase* db = database()) impl.fontDependency.updateFor(impl.style, db, true);
}

void QvDbTextStyleTableRecord::setBigFontFileName(const QvString& name) {
  requireWriteAccess();
  QvDbTextStyleTableRecordImpl& impl = *styleImpl();
  impl.style.setBigFontFileName(name);
  if (QvDbDatabase* db = database())
    impl.bigFontDependency.update(qvStyleBigFontDependencyName(impl.style), db, true);
}

void QvDbTextStyleTableRecord::setFont(const QvString& typeface, bool bold, bool italic,
                                       int charset, int pitchAndFamily) {
  requireWriteAccess();
  QvDbTextStyleTableRecordImpl& impl = *styleImpl();
  // Clears bold, italic, charset and pitch and family, and keeps the remaining bits of the old
  // word. Bold with charset 1 and pitch and family 34 sets 0x02000000 | 0x0100 | 0x22 =
  // 0x02000122; charset and pitch are cut to 8 bits, so 256 would become 0.
  std::uint32_t word = impl.style.fontDescriptor() & ~(kBoldBit | kItalicBit | 0xFFFFu);
  word |= (bold ? kBoldBit : 0) | (italic ? kItalicBit : 0) |
          (std::uint32_t(charset & 0xFF) << 8) | std::uint32_t(pitchAndFamily & 0xFF);
  impl.style.setFontDescriptor(word);
  impl.style.setTypeface(typeface);
  // The path is asked for here and now, not put off as in setFileName, and update also drops any
  // face still waiting from an earlier change.
  if (QvDbDatabase* db = database())
    impl.fontDependency.update(impl.style.fontFilePath(db), db, true);
  impl.storeFontXData(this);
}

void QvDbTextStyleTableRecord::font(QvString& typeface, bool& bold, bool& italic, int& charset,
                                    int& pitchAndFamily) const {
  requireReadAccess();
  const QvGiTextStyle& style = styleImpl()->style;
  // Takes apart the word setFont builds: 0x02000122 gives bold, not italic, charset 1 and pitch
  // and family 34.
  const std::uint32_t word = style.fontDescriptor();
  typeface = style.typeface();
  bold = (word & kBoldBit) != 0;
  italic = (word & kItalicBit) != 0;
  charset = int((word >> 8) & 0xFF);
  pitchAndFamily = int(word & 0xFF);
}

// Font files, typeface and the shape file and vertical flags are left as they are. The result is
// just the argument handed back, not a sign of success.
bool QvDbTextStyleTableRecord::resetDefaults(bool metric) {
  requireWriteAccess();
  QvDbTextStyleTableRecordImpl& impl = *styleImpl();
  impl.style.setTextSize(0.0);
  impl.style.setObliquingAngle(0.0);
  impl.style.setXScale(1.0);
  impl.style.setBackward(false);
  impl.style.setUpsideDown(false);
  impl.lastHeightUsed = metric ? 2.5 : 0.2;
  return metric;
}

QvGiTextStyle QvDbTextStyleTableRecord::drawingStyle() const {
  requireReadAccess();
  // Works on a copy, so callers can load fonts or change values without touching the record or
  // needing write access.
  QvGiTextStyle copy = styleImpl()->style;
  copy.setStyleName(styleImpl()->name());
  return copy;
}

// ---- record: life cycle ----

// The style with its fonts loaded for its drawing, in the drawing's code page; traits that
// take no text style are refused (63).
std::uint32_t QvDbTextStyleTableRecord::setDrawTraits(QvGiDrawableTraits* traits) const {
  // A null traits pointer also ends in the exception below, which is then given a null class in
  // place of the traits' own.
  const auto taker = QvSmartPtr<QvGiTextStyleTraits>::cast(traits);
  if (taker.isNull()) {
    throw QvError_NotThatKindOfClass(traits != nullptr ? traits->runtimeClass() : nullptr,
                                     QvGiTextStyleTraits::staticClass());
  }
  QvGiTextStyle style = drawingStyle();
  if (QvDbDatabase* db = database()) {
    // Fonts and code page go into the local copy alone. A record without a database still hands
    // its style over, with neither step done.
    style.loadFonts(db);
    style.setCodePage(db->valueDWGCODEPAGE());
  }
  taker->assignTextStyle(style);
  return 0;
}

void QvDbTextStyleTableRecord::onClose() {
  QvDbTextStyleTableRecordImpl& impl = *styleImpl();
  // Runs only for a record with an undo record, so closing a style that was merely read changes
  // neither the count nor the dependencies.
  if (isUndoRecorded()) {
    ++impl.changeCount;
    // An erased style left the list in its erase check and stays out of it.
    if (QvDbDatabase* db = database(); db != nullptr && !isErasedState()) {
      // Covers a style changed before it had a database, and one whose entries were dropped on a
      // hand-over. Dependencies already registered were brought up to date by the setters and are
      // not entered again.
      if (!impl.fontDependency.registered) impl.fontDependency.updateFor(impl.style, db, true);
      if (!impl.bigFontDependency.registered)
        impl.bigFontDependency.update(qvStyleBigFontDependencyName(impl.style), db, true);
    }
    // The loaded font may belong to the values before the change, so the style is marked for
    // loading again.
    impl.style.setFontLoaded(false);
  }
  QvDbSymbolTableRecord::onClose();
}

// The method is const but still changes the dependencies, through the implementation. Both
// refusals here come before the entries are removed, so a style refused by them keeps its entries.
QvResultCode QvDbTextStyleTableRecord::checkErase(bool erasing) const {
  QvDbTextStyleTableRecordImpl& impl = *styleImpl();
  QvDbDatabase* db = database();
  if (erasing && db != nullptr) {
    const QvDbObjectId self = objectId();
    // The drawing's current text style cannot be erased.
    if (self == db->valueTEXTSTYLE()) return eQvCannotBeErased;
    if (const QvDbObjectPtr table = db->textStyleTableId().openObject(kQvDbForRead)) {
      const auto* styles = static_cast<const QvDbSymbolTable*>(table.get());
      const auto& items = styles->tableImpl()->items();
      // The first style in the table is protected by its position, not its name.
      if (!items.empty() && items.front() == self) return eQvCannotBeErased;
    }
    impl.fontDependency.unregister(db);
    impl.bigFontDependency.unregister(db);
  } else if (!erasing) {
    // An unerase enters both names again. The database may be null here; then the names are worked
    // out without a host and nothing is entered.
    impl.updateDependencies(db);
  }
  return QvDbSymbolTableRecord::checkErase(erasing);
}

void QvDbTextStyleTableRecord::onHandOver(QvDbObject* newObject) {
  // Clears both registered flags along with the entries, so this record can enter them again at a
  // later close if it is still in use.
  styleImpl()->fontDependency.unregister(database());
  styleImpl()->bigFontDependency.unregister(database());
  QvDbSymbolTableRecord::onHandOver(newObject);
}

// ---- record: filing ----

namespace {

using Impl = QvDbTextStyleTableRecordImpl;
using Context = QvFieldContext<Impl>;

QvDbTextStyleTableRecord& recordOf(Context& context) {
  // The cast is unchecked: rows that use it must be run with a context whose record is a text
  // style record.
  return *static_cast<QvDbTextStyleTableRecord*>(context.record);
}

// Outside files: the font descriptor and the typeface (files keep them as "ACAD" data).
void writeDwgFont(Impl& impl, QvDbDwgFiler* filer) {
  // A file filer gets nothing here, and readDwgFont makes the same test; if the two differed,
  // every value read afterwards would be shifted. The descriptor comes before the typeface in
  // both.
  if (filer->filerKind() == kQvFileFiler) return;
  filer->writeInt32(std::int32_t(impl.style.fontDescriptor()));
  filer->writeString(impl.style.typeface());
}
void readDwgFont(Context& context, QvDbDwgFiler* filer) {
  if (filer->filerKind() == kQvFileFiler) return;
  context.impl.style.setFontDescriptor(std::uint32_t(filer->readInt32()));
  context.impl.style.setTypeface(filer->readString());
}

}  // namespace

// A value of the record's text style, through the style's getter and setter.
#define QV_STYLE_VALUE(NAME, GETTER, SETTER)                                                           \
  .member = #NAME, .get = [](Impl& impl) { return qvFieldValueOf(impl.style.GETTER()); },             \
  .set = [](Context& context, QvFieldValue value, const QvDbFiler*) {                                \
    context.impl.style.SETTER(qvFieldAs<decltype(context.impl.style.GETTER())>(value));             \
  }
// A font file name, set through the record (its dependency follows; DXF only).
#define QV_STYLE_FONT(NAME, GETTER, SETTER)                                                           \
  .member = #NAME, .get = [](Impl& impl) { return qvFieldValueOf(impl.style.GETTER()); },             \
  .set = [](Context& context, QvFieldValue value, const QvDbFiler*) { recordOf(context).SETTER(value.text); }
// The generation flags: backward and upside down.
#define QV_STYLE_GENERATION                                                                         \
  .member = "generation", .get = [](Impl& impl) { return qvFieldValueOf(generationFlags(impl.style)); }, \
  .set = [](Context& context, QvFieldValue value, const QvDbFiler*) {                                \
    setGenerationFlags(context.impl.style, value.integer);                                             \
  }

namespace {

// DXF order after the record base, both forms: size, width, obliquing, generation, last
// height, font files. DWG order: shape file and vertical flags, size, width, obliquing,
// generation (a byte), last height, font files; outside files the font descriptor and the
// typeface. The font files read from DXF go through the record; from DWG they are stored and
// the dependencies updated once the record is read.
QV_FIELD_ROWS_BEGIN(Impl)
    QV_RECORD_HANDLE_ROW(1),
    QV_RECORD_NAME_ROW,
    QV_RECORD_FLAGS_ROW(8),
    {QV_STYLE_VALUE(shapeFile, isShapeFile, setShapeFile), .type = QvFieldType::kBool, .dwg = kQvDwgPlain,
     .dwgPlace = 1},
    {QV_STYLE_VALUE(vertical, isVertical, setVertical), .type = QvFieldType::kBool, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_STYLE_VALUE(textSize, textSize, setTextSize), .type = QvFieldType::kReal, .dxf = 40, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 3, .dump = 4},
    {QV_STYLE_VALUE(xScale, xScale, setXScale), .type = QvFieldType::kReal, .dxf = 41, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 4, .dump = 5},
    {QV_STYLE_VALUE(obliquingAngle, obliquingAngle, setObliquingAngle), .type = QvFieldType::kAngle, .dxf = 50,
     .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 5, .dump = 7},
    {QV_STYLE_GENERATION, .type = QvFieldType::kInt16, .dxf = 71, .inR12 = true, .dump = 9},
    {QV_STYLE_GENERATION, .type = QvFieldType::kUInt8, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(lastHeightUsed), .type = QvFieldType::kReal, .dxf = 42, .inR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 7, .dump = 6},
    {QV_STYLE_FONT(fileName, fileName, setFileName), .type = QvFieldType::kText, .dxf = 3, .inR12 = true, .dump = 2},
    {QV_STYLE_FONT(bigFontFileName, bigFontFileName, setBigFontFileName), .type = QvFieldType::kText, .dxf = 4,
     .inR12 = true, .dump = 3},
    {QV_STYLE_VALUE(fileName, fileName, setFileName), .type = QvFieldType::kText, .dwg = kQvDwgPlain, .dwgPlace = 8},
    {QV_STYLE_VALUE(bigFontFileName, bigFontFileName, setBigFontFileName), .type = QvFieldType::kText,
     .dwg = kQvDwgPlain, .dwgPlace = 9},
    // Filed by the kind of filer: hand code.
    {.member = "font", .dwg = kQvDwgPlain, .dwgPlace = 10, .hand = {.writeDwg = writeDwgFont, .readDwg = readDwgFont}},
QV_FIELD_ROWS_END(kStyleFields)


// An undo or a redo gives the style back its fonts, and their entries follow them (an erased
// style's come back with its unerase); a file gives the fonts of its extended data.
QvResultCode takeFonts(Context& context, QvDbDwgFiler* filer) {
  QvDbObject* record = context.record;
  QvDbDatabase* database = record->database();
  // An erased record is passed over, as entering its fonts would bring back names that checkErase
  // took out.
  if (filer->filerKind() == kQvUndoFiler && database != nullptr && !record->objectId().isErased())
    context.impl.updateDependencies(database);
  if (filer->filerKind() != kQvFileFiler) return eQvOk;
  // Must come before the dependencies are updated: the typeface decides whether the font name
  // comes from the style's file name or from a host search.
  context.impl.takeFontXData(record);
  context.impl.updateDependencies(database);
  return eQvOk;
}

// The groups up to the subclass's end or the extended data, each to the row that takes it.
QvResultCode readStyleGroups(Context& context, QvDbDxfFiler* filer) {
  // Both ends are tested before the next group code is taken, so the group that closes the part is
  // left for the caller.
  while (!filer->atSubclassDataEnd() && !filer->atExtendedData())
    kStyleFields.readDxf(context, filer, filer->nextGroupCode());
  return eQvOk;
}

// The symbol table record's part ends with the marker; the R12 form reads the rows' R12 groups
// up to the record's end or its extended data.
const QvRowFiling<Impl> kStyleFiling{.rows = kStyleFields,
                                     .marker = u"AcDbTextStyleTableRecord",
                                     .writesMarker = false,
                                     .finishDwg = takeFonts,
                                     .readDxfGroupsBy = readStyleGroups};

}  // namespace

#undef QV_STYLE_VALUE
#undef QV_STYLE_FONT
#undef QV_STYLE_GENERATION

// The rows have internal linkage; this accessor lets other code use the same table.
const QvFieldRows<QvDbTextStyleTableRecordImpl>& qvTextStyleFields() { return kStyleFields; }

QV_ROW_FILING(QvDbTextStyleTableRecord, QvDbSymbolTableRecord, styleImpl, kStyleFiling)

QvResultCode QvDbTextStyleTableRecord::readDxf(QvDbDxfFiler* filer) {
  const QvResultCode result = QvDbObject::readDxf(filer);
  // Runs after the object has been read, because the typeface and descriptor are taken from the
  // extended data on the record. Other kinds of filer skip it, and the result of the base read is
  // returned unchanged.
  if (filer->filerKind() == kQvFileFiler) styleImpl()->takeFontXData(this);
  return result;
}

QV_ROW_FILING_R12_READ(QvDbTextStyleTableRecord, styleImpl, kStyleFiling)
QV_ROW_FILING_R12_WRITE(QvDbTextStyleTableRecord, QvDbSymbolTableRecord, styleImpl, kStyleFiling)
