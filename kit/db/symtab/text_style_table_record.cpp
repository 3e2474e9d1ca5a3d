#include "kit/db/symtab/text_style_table_record.h"

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbTextStyleTableRecord, QvDbSymbolTableRecord,
                     QvDbTextStyleTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbTextStyleTableRecord, QvDbTextStyleTableRecordImpl)

namespace {

constexpr std::uint32_t kBoldBit = 1u << 25;
constexpr std::uint32_t kItalicBit = 1u << 24;
constexpr std::uint8_t kGenerationBackward = 2;
constexpr std::uint8_t kGenerationUpsideDown = 4;
const char16_t kAcadApp[] = u"ACAD";

std::uint8_t generationFlags(const QvGiTextStyle& style) {
  return std::uint8_t((style.isBackward() ? kGenerationBackward : 0) |
                      (style.isUpsideDown() ? kGenerationUpsideDown : 0));
}

void setGenerationFlags(QvGiTextStyle& style, int flags) {
  style.setBackward((flags & kGenerationBackward) != 0);
  style.setUpsideDown((flags & kGenerationUpsideDown) != 0);
}

QvResBufPtr appendItem(QvResBuf* last, int code) {
  QvResBufPtr item = QvResBuf::create(code);
  last->setNext(item.get());
  return item;
}

}  // namespace

// ---- file dependencies ----

void QvFontFileDependency::enter(QvDbDatabase* database, bool registerEntry) {
  if (registerEntry && database != nullptr)
    QV_NOT_BUILT_NOOP("file dependency list: remove the old entry, add the new one");
  if (!registerEntry || database != nullptr) registered = true;
}

void QvFontFileDependency::update(const QvString& name, QvDbDatabase* database,
                                  bool registerEntry) {
  if (name.isEmpty() && fileName.isEmpty() && !facePending_) return;
  enter(database, registerEntry);
  fileName = name;
  facePending_ = false;
}

void QvFontFileDependency::updateFor(const QvGiTextStyle& style, QvDbDatabase* database,
                                     bool registerEntry) {
  // Without a database no host is asked: the answer is known now.
  if (style.typeface().isEmpty() || database == nullptr) {
    update(qvStyleFontDependencyName(style, database), database, registerEntry);
    return;
  }
  enter(database, registerEntry);
  fileName = QvString();
  facePending_ = true;
  typeface_ = style.typeface();
  descriptor_ = style.fontDescriptor();
  styleFileName_ = style.fileName();
}

const QvString& QvFontFileDependency::resolvedFileName(QvDbDatabase* database) {
  if (!facePending_) return fileName;
  QvGiTextStyle face;
  face.setFileName(styleFileName_);
  face.setTypeface(typeface_);
  face.setFontDescriptor(descriptor_);
  fileName = qvStyleFontDependencyName(face, database);
  facePending_ = false;
  return fileName;
}

void QvFontFileDependency::unregister(QvDbDatabase* database) {
  if (registered && database != nullptr) QV_NOT_BUILT_NOOP("file dependency list: remove");
  registered = false;
}

QvString qvShapeFontFileName(const QvString& name) {
  const int length = name.length();
  if (length == 0 || (length >= 4 && name.charAt(length - 4) == u'.')) return name;
  QvString withExtension = name;
  return withExtension.appendWide(u".shx");
}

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
  return std::uint8_t(QvDbSymbolTableRecordImpl::flags() | (style.isShapeFile() ? 0x01 : 0) |
                      (style.isVertical() ? 0x04 : 0));
}

void QvDbTextStyleTableRecordImpl::setFlags(std::uint8_t flags) {
  style.setShapeFile((flags & 0x01) != 0);
  style.setVertical((flags & 0x04) != 0);
  QvDbSymbolTableRecordImpl::setFlags(flags & ~0x05);
}

QvString QvDbTextStyleTableRecordImpl::nameForFiling() const {
  return style.isShapeFile() ? QvString() : QvDbSymbolTableRecordImpl::nameForFiling();
}

void QvDbTextStyleTableRecordImpl::auditName(QvDbSymbolTableRecord* record, QvAuditInfo* info) {
  if (!style.isShapeFile()) QvDbSymbolTableRecordImpl::auditName(record, info);
}

void QvDbTextStyleTableRecordImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbSymbolTableRecordImpl::audit(object, info);
  QvDbDatabase* db = database();
  QvDbHostAppServices* services = db != nullptr ? db->appServices() : nullptr;
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  if (!(lastHeightUsed > 1e-10)) {
    const double fallback = db != nullptr && db->valueMEASUREMENT() == 1 ? 2.5 : 0.2;
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvLastHeightUsedText, lastHeightUsed),
                           qvAuditMessage(services, eQvNotPositiveText),
                           qvAuditMessage(services, eQvSetToRealText, fallback));
    if (fix) lastHeightUsed = fallback;
  }
  const double width = style.xScale();
  if (!(width >= 0.01 && width <= 100.0)) {
    ++errors;
    info->printObjectError(object, qvAuditMessage(services, eQvWidthFactorText, width),
                           qvAuditMessage(services, eQvNotInRealRangeText, 0.01, 100.0),
                           qvAuditMessage(services, eQvSetToRealText, 1.0));
    if (fix) style.setXScale(1.0);
  }
  const double size = style.textSize();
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

void QvDbTextStyleTableRecordImpl::storeFontXData(QvDbObject* record) const {
  QvResBufPtr chain = QvResBuf::create(1001);
  chain->setString(QvString(kAcadApp));
  if (style.typeface().isEmpty()) {
    if (!record->xData(QvString(kAcadApp))) return;
  } else {
    QvResBufPtr face = appendItem(chain.get(), 1000);
    face->setString(style.typeface());
    appendItem(face.get(), 1071)->setInt32(std::int32_t(style.fontDescriptor()));
  }
  record->setXData(chain.get());
}

void QvDbTextStyleTableRecordImpl::takeFontXData(const QvDbObject* record) {
  for (QvResBufPtr item = record->xData(QvString(kAcadApp)); item; item = item->next()) {
    if (item->typeCode() == 1000) style.setTypeface(item->getString());
    if (item->typeCode() == 1071) style.setFontDescriptor(std::uint32_t(item->getInt32()));
  }
}

void QvDbTextStyleTableRecordImpl::updateDependencies(QvDbDatabase* database) {
  fontDependency.updateFor(style, database, true);
  bigFontDependency.update(qvStyleBigFontDependencyName(style), database, true);
}

// ---- record: accessors ----

QvDbTextStyleTableRecord::QvDbTextStyleTableRecord(QvDbTextStyleTableRecordImpl* impl)
    : QvDbSymbolTableRecord(impl) {}

const QvDbTextStyleTableRecord* QvDbTextStyleTableRecord::cast(const QvDbSymbolTableRecord* record) {
  const QvRxClass* wanted = staticClass();
  if (record == nullptr || wanted == nullptr || !record->runtimeClass()->isDescendantOf(wanted))
    return nullptr;
  return static_cast<const QvDbTextStyleTableRecord*>(record);
}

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
  std::uint32_t word = impl.style.fontDescriptor() & ~(kBoldBit | kItalicBit | 0xFFFFu);
  word |= (bold ? kBoldBit : 0) | (italic ? kItalicBit : 0) |
          (std::uint32_t(charset & 0xFF) << 8) | std::uint32_t(pitchAndFamily & 0xFF);
  impl.style.setFontDescriptor(word);
  impl.style.setTypeface(typeface);
  if (QvDbDatabase* db = database())
    impl.fontDependency.update(impl.style.fontFilePath(db), db, true);
  impl.storeFontXData(this);
}

void QvDbTextStyleTableRecord::font(QvString& typeface, bool& bold, bool& italic, int& charset,
                                    int& pitchAndFamily) const {
  requireReadAccess();
  const QvGiTextStyle& style = styleImpl()->style;
  const std::uint32_t word = style.fontDescriptor();
  typeface = style.typeface();
  bold = (word & kBoldBit) != 0;
  italic = (word & kItalicBit) != 0;
  charset = int((word >> 8) & 0xFF);
  pitchAndFamily = int(word & 0xFF);
}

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
  QvGiTextStyle copy = styleImpl()->style;
  copy.setStyleName(styleImpl()->name());
  return copy;
}

// ---- record: life cycle ----

std::uint32_t QvDbTextStyleTableRecord::setDrawTraits(QvGiDrawableTraits*) const {
  QV_NOT_BUILT_NOOP("drawing traits: hand the text style to the traits");
  return 0;
}

void QvDbTextStyleTableRecord::onClose() {
  QvDbTextStyleTableRecordImpl& impl = *styleImpl();
  if (isUndoRecorded()) {
    ++impl.changeCount;
    if (QvDbDatabase* db = database()) {
      if (!impl.fontDependency.registered) impl.fontDependency.updateFor(impl.style, db, true);
      if (!impl.bigFontDependency.registered)
        impl.bigFontDependency.update(qvStyleBigFontDependencyName(impl.style), db, true);
    }
    impl.style.setFontLoaded(false);
  }
  QvDbSymbolTableRecord::onClose();
}

QvResultCode QvDbTextStyleTableRecord::checkErase(bool erasing) const {
  QvDbTextStyleTableRecordImpl& impl = *styleImpl();
  QvDbDatabase* db = database();
  if (erasing && db != nullptr) {
    const QvDbObjectId self = objectId();
    if (self == db->valueTEXTSTYLE()) return eQvCannotBeErased;
    if (const QvDbObjectPtr table = db->textStyleTableId().openObject(kQvDbForRead)) {
      const auto* styles = static_cast<const QvDbSymbolTable*>(table.get());
      const auto& items = styles->tableImpl()->items();
      if (!items.empty() && items.front() == self) return eQvCannotBeErased;
    }
    impl.fontDependency.unregister(db);
    impl.bigFontDependency.unregister(db);
  } else if (!erasing) {
    impl.updateDependencies(db);
  }
  return QvDbSymbolTableRecord::checkErase(erasing);
}

void QvDbTextStyleTableRecord::onHandOver(QvDbObject* newObject) {
  styleImpl()->fontDependency.unregister(database());
  styleImpl()->bigFontDependency.unregister(database());
  QvDbSymbolTableRecord::onHandOver(newObject);
}

// ---- record: filing ----

QvResultCode QvDbTextStyleTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDwgFields(filer)) return result;
  QvDbTextStyleTableRecordImpl& impl = *styleImpl();
  QvGiTextStyle& style = impl.style;
  style.setShapeFile(filer->readBoolean());
  style.setVertical(filer->readBoolean());
  style.setTextSize(filer->readDouble());
  style.setXScale(filer->readDouble());
  style.setObliquingAngle(filer->readDouble());
  setGenerationFlags(style, filer->readUInt8());
  impl.lastHeightUsed = filer->readDouble();
  style.setFileName(filer->readString());
  style.setBigFontFileName(filer->readString());
  if (filer->filerKind() != kQvFileFiler) {
    style.setFontDescriptor(std::uint32_t(filer->readInt32()));
    style.setTypeface(filer->readString());
    return eQvOk;
  }
  impl.takeFontXData(this);
  impl.updateDependencies(database());
  return eQvOk;
}

QvResultCode QvDbTextStyleTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDwgFields(filer)) return result;
  const QvDbTextStyleTableRecordImpl& impl = *styleImpl();
  const QvGiTextStyle& style = impl.style;
  filer->writeBoolean(style.isShapeFile());
  filer->writeBoolean(style.isVertical());
  filer->writeDouble(style.textSize());
  filer->writeDouble(style.xScale());
  filer->writeDouble(style.obliquingAngle());
  filer->writeUInt8(generationFlags(style));
  filer->writeDouble(impl.lastHeightUsed);
  filer->writeString(style.fileName());
  filer->writeString(style.bigFontFileName());
  if (filer->filerKind() != kQvFileFiler) {
    filer->writeInt32(std::int32_t(style.fontDescriptor()));
    filer->writeString(style.typeface());
  }
  return eQvOk;
}

QvResultCode QvDbTextStyleTableRecord::readDxf(QvDbDxfFiler* filer) {
  const QvResultCode result = QvDbObject::readDxf(filer);
  if (filer->filerKind() == kQvFileFiler) styleImpl()->takeFontXData(this);
  return result;
}

void QvDbTextStyleTableRecord::readDxfGroup(QvDbDxfFiler* filer, int code) {
  QvDbTextStyleTableRecordImpl& impl = *styleImpl();
  switch (code) {
    case 2: impl.storeName(filer->readStringValue()); break;
    case 3: setFileName(filer->readStringValue()); break;
    case 4: setBigFontFileName(filer->readStringValue()); break;
    case 40: impl.style.setTextSize(filer->readDouble()); break;
    case 41: impl.style.setXScale(filer->readDouble()); break;
    case 42: impl.lastHeightUsed = filer->readDouble(); break;
    case 50: impl.style.setObliquingAngle(filer->readAngle()); break;
    case 70: impl.setFlags(std::uint8_t(filer->readInt16())); break;
    case 71: setGenerationFlags(impl.style, filer->readInt16()); break;
    default: break;
  }
}

void QvDbTextStyleTableRecord::readDxfGroups(QvDbDxfFiler* filer,
                                             bool (QvDbDxfFiler::*atEnd)()) {
  while (!(filer->*atEnd)() && !filer->atExtendedData()) readDxfGroup(filer, filer->nextGroupCode());
}

QvResultCode QvDbTextStyleTableRecord::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(u"AcDbTextStyleTableRecord")) return eQvOk;
  readDxfGroups(filer, &QvDbDxfFiler::atSubclassDataEnd);
  return eQvOk;
}

QvResultCode QvDbTextStyleTableRecord::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  readDxfGroups(filer, &QvDbDxfFiler::atObjectEnd);
  return eQvOk;
}

void QvDbTextStyleTableRecord::writeDxfGroups(QvDbDxfFiler* filer) const {
  const QvDbTextStyleTableRecordImpl& impl = *styleImpl();
  const QvGiTextStyle& style = impl.style;
  filer->writeDouble(40, style.textSize());
  filer->writeDouble(41, style.xScale());
  filer->writeAngle(50, style.obliquingAngle());
  filer->writeInt16(71, generationFlags(style));
  filer->writeDouble(42, impl.lastHeightUsed);
  filer->writeString(3, style.fileName());
  filer->writeString(4, style.bigFontFileName());
}

QvResultCode QvDbTextStyleTableRecord::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfFields(filer)) return result;
  writeDxfGroups(filer);
  return eQvOk;
}

QvResultCode QvDbTextStyleTableRecord::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfR12Fields(filer)) return result;
  writeDxfGroups(filer);
  return eQvOk;
}
