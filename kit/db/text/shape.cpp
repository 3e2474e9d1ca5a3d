#include "kit/db/text/shape.h"

#include <cctype>
#include <cmath>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/file_entry_points.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/dxf_r12_record.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/text/text_messages.h"
#include "kit/gi/font.h"
#include "kit/gi/text_style.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/shown_text.h"

QV_RX_DEFINE_MEMBERS(QvDbShape, QvDbEntity, QvDbShape::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbShape, QvDbShapeImpl)

namespace {

constexpr double kZero = 1e-10;
constexpr int kNormalPrecision = 16;
const char16_t kShapeMarker[] = u"AcDbShape";
const QvGeVector3d kUnitX{1.0, 0.0, 0.0};
const QvGeVector3d kUnitY{0.0, 1.0, 0.0};
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

// A shape name as a warning shows it: its first 255 units, whatever its length.
QvString shownName(const QvString& name) { return qvShownTextBeginning(name, 255); }

QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// The shape font of a shape-file style, loaded through the font services; null for another
// style or when the services are not there.
QvSmartPtr<QvFont> shapeFontOf(QvDbObjectId style) {
  QvSmartPtr<QvDbTextStyleTableRecord> record = qvOpenTextStyle(style);
  if (!record || !record->isShapeFile()) return nullptr;
  QvGiTextStyle drawing = record->drawingStyle();
  drawing.loadFonts(style.database());
  return QvSmartPtr<QvFont>::cast(drawing.font().get());
}

int shapeNumberByName(QvDbObjectId style, const QvString& name) {
  const QvSmartPtr<QvFont> font = shapeFontOf(style);
  return font ? font->shapeCodeByName(name) : 0;
}
QvString shapeNameByNumber(QvDbObjectId style, int number) {
  const QvSmartPtr<QvFont> font = shapeFontOf(style);
  return font && number > 0 ? font->shapeName(std::uint32_t(number)) : QvString();
}

}  // namespace

// ---- the record

void QvDbShapeImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  if (!shapeStyleId.isNull() && shapeNumber != 0) return;
  // A name read from a file whose font is missing here is kept: the font resolves it where it
  // is found (the reading warned of it).
  if (shapeNumber == 0 && !shapeName.isEmpty()) return;
  QvDbHostAppServices* services = servicesOf(*this);
  const bool fix = info->shouldFixErrors();
  int found = 0;
  for (const auto& [missing, message] : {std::pair{shapeStyleId.isNull(), eQvShapeStyleNotSetText},
                                         std::pair{shapeNumber == 0, eQvShapeNumberNotSetText}}) {
    if (!missing) continue;
    ++found;
    info->printObjectError(object, qvAuditMessage(services, message), qvAuditMessage(services, eQvInvalidText),
                           qvAuditMessage(services, eQvRemovedText));
  }
  info->countErrorsFound(found);
  if (!fix) return;
  info->countErrorsFixed(found);
  object->erase(true);
}

void QvDbShapeImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  if (shapeNumber != 0 || shapeName.isEmpty() || object->objectId().isNull()) return;
  auto* shape = static_cast<QvDbShape*>(object);
  object->requireWriteAccess();
  const QvString name = shapeName;
  if (shape->assignShapeName(name) == eQvOk) return;
  if (QvDbHostAppServices* services = servicesOf(*this)) {
    QvString text = qvConcat(qvAuditObjectText(object), u": ");
    text = qvConcat(text, qvAuditMessage(services, eQvShapeNameUnresolvedText, shownName(name)));
    text = qvConcat(qvConcat(text, u" ("), qvAuditMessage(services, eQvInvalidText));
    services->warnText(qvConcat(qvConcat(text, u"): "), qvAuditMessage(services, eQvRemovedText)));
  }
  object->erase(true);
}

// ---- the shape

QvGePoint3d QvDbShape::position() const {
  requireReadAccess();
  return shapeImpl()->planeToWorld(shapeImpl()->position);
}
void QvDbShape::assignPosition(const QvGePoint3d& point) {
  qvRequireFinitePoint(point);
  requireWriteAccess();
  shapeImpl()->position = shapeImpl()->worldToPlane(point);
}
double QvDbShape::size() const {
  requireReadAccess();
  return shapeImpl()->size;
}
void QvDbShape::assignSize(double size) {
  requireWriteAccess();
  shapeImpl()->size = size;
}
double QvDbShape::rotation() const {
  requireReadAccess();
  return shapeImpl()->rotation;
}
void QvDbShape::assignRotation(double angle) {
  requireWriteAccess();
  shapeImpl()->rotation = angle;
}
double QvDbShape::widthFactor() const {
  requireReadAccess();
  return shapeImpl()->widthFactor;
}
void QvDbShape::assignWidthFactor(double factor) {
  requireWriteAccess();
  shapeImpl()->widthFactor = factor;
}
double QvDbShape::oblique() const {
  requireReadAccess();
  return shapeImpl()->oblique;
}
void QvDbShape::assignOblique(double angle) {
  requireWriteAccess();
  shapeImpl()->oblique = angle;
}
QvGeVector3d QvDbShape::normal() const {
  requireReadAccess();
  return shapeImpl()->normal;
}
void QvDbShape::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  shapeImpl()->assignNormal(normal);
}
double QvDbShape::thickness() const {
  requireReadAccess();
  return shapeImpl()->thicknessValue;
}
void QvDbShape::assignThickness(double thickness) {
  requireWriteAccess();
  shapeImpl()->storeThickness(thickness);
}
int QvDbShape::shapeNumber() const {
  requireReadAccess();
  return shapeImpl()->shapeNumber;
}
void QvDbShape::assignShapeNumber(int number) {
  requireWriteAccess();
  shapeImpl()->shapeNumber = std::int16_t(number);
  shapeImpl()->shapeName.makeEmpty();
}
QvDbObjectId QvDbShape::shapeStyleId() const {
  requireReadAccess();
  return shapeImpl()->shapeStyleId;
}
void QvDbShape::assignShapeStyleId(QvDbObjectId id) {
  requireWriteAccess();
  shapeImpl()->shapeStyleId = id;
  shapeImpl()->shapeName.makeEmpty();
  if (!id.isNull()) shapeImpl()->adoptDatabase(id.database());
}

QvString QvDbShape::shapeName() const {
  requireReadAccess();
  QvDbShapeImpl& impl = *shapeImpl();
  if (impl.shapeName.isEmpty()) impl.shapeName = shapeNameByNumber(impl.shapeStyleId, impl.shapeNumber);
  return impl.shapeName;
}

QvResultCode QvDbShape::assignShapeName(const QvString& name) {
  requireWriteAccess();
  QvDbShapeImpl& impl = *shapeImpl();
  impl.shapeNumber = 0;
  impl.shapeName = name;
  if (!impl.shapeStyleId.isNull()) impl.shapeNumber = std::int16_t(shapeNumberByName(impl.shapeStyleId, name));
  if (impl.shapeNumber == 0 && impl.database() != nullptr) {
    auto table = QvSmartPtr<QvDbSymbolTable>::cast(impl.database()->textStyleTableId().safeOpenObject(kQvDbForRead).get());
    for (QvDbSymbolTableIteratorPtr records = table->createIterator(); !records->done(); records->step()) {
      const int number = shapeNumberByName(records->getRecordId(), name);
      if (number == 0) continue;
      impl.shapeNumber = std::int16_t(number);
      impl.shapeStyleId = records->getRecordId();
      break;
    }
  }
  return impl.shapeNumber == 0 ? eQvRecordNotInTable : eQvOk;
}

QvResultCode QvDbShape::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  QvDbShapeImpl& impl = *shapeImpl();
  const QvGeTransform3d before = QvGeTransform3d::planeToWorld(impl.normal);
  impl.QvDb2dEntityImpl::transformGeometry(matrix);
  QvGeTransform3d m = QvGeTransform3d::worldToPlane(impl.normal);
  m.postMultiplyBy(matrix).postMultiplyBy(before);
  const QvGeVector3d x = qvTurnedAboutZ(kUnitX, impl.rotation) * (std::abs(impl.widthFactor) * impl.size);
  const QvGeVector3d y = qvTurnedAboutZ(kUnitY, impl.rotation - impl.oblique) * impl.size;
  const QvGeVector3d xMoved = qvLinearPart(m, x), yMoved = qvLinearPart(m, y);
  impl.position.applyTransform(m);
  impl.rotation = kUnitX.angleAroundReference(xMoved, kUnitZ);
  impl.oblique = impl.rotation - kUnitY.angleAroundReference(yMoved, kUnitZ);
  impl.size = yMoved.length();
  const bool backward = impl.widthFactor < -kZero;
  impl.widthFactor = impl.size > 0.0 ? xMoved.length() / impl.size : impl.widthFactor;
  if (backward) impl.widthFactor = -impl.widthFactor;
  transformXData(matrix);
  return eQvOk;
}

// ---- filing

namespace {

using Context = QvFieldContext<QvDbShapeImpl>;

QvDbShape& shapeOf(const Context& context) { return *static_cast<QvDbShape*>(context.record); }

// The name a DXF filing gives a shape: its font's name for it, else its number (an R12 DWG
// record holds the number, and the kit's DXF readers take a number no font names as one);
// empty for a shape with neither.
QvString r12ShapeNameOf(const QvDbShape& shape) {
  const QvString name = shape.shapeName();
  if (!name.isEmpty() || shape.shapeNumber() <= 0 || shape.shapeStyleId().isNull()) return name;
  return QvString(std::to_string(shape.shapeNumber()).c_str(), QvCodePageId(0));
}

// A name no shape font knows keeps the shape with number 0 (the audit removes it); the record's
// end resolves it further (resolveReadName).
void readShapeName(QvDbShape* shape, QvDbDxfFiler* filer) { shape->assignShapeName(filer->readNameValue()); }

// The file name without its extension, in upper case.
std::string fileStem(std::string name) {
  const std::size_t folder = name.find_last_of("/\\");
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && (folder == std::string::npos || dot > folder)) name.erase(dot);
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The style an R12 shape names by its style record, as the kit's reader of R12 DWG files gives
// it (an R12 DXF file names none): the shape-file style of that name (any case) and, when the
// reading gave one, of that file (shape-file styles are mostly unnamed), else the text style
// the table finds by the name. Null when there is none.
QvDbObjectId r12ShapeStyle(QvDbDatabase* database, const QvString& name, const std::string& file = std::string()) {
  if (database == nullptr) return QvDbObjectId();
  const auto table = QvSmartPtr<QvDbSymbolTable>::cast(database->textStyleTableId().safeOpenObject(kQvDbForRead).get());
  if (!table) return QvDbObjectId();
  // A shape file's style is kept out of the name index: its records are looked through.
  for (QvDbSymbolTableIteratorPtr records = table->createIterator(); !records->done(); records->step()) {
    const QvSmartPtr<QvDbTextStyleTableRecord> style = qvOpenTextStyle(records->getRecordId());
    if (!style || !style->isShapeFile()) continue;
    const QvString held = style->recordName();
    if (qvCompareIgnoringCase(held.c_str(), held.length(), name.c_str(), name.length()) != 0) continue;
    if (file.empty() || fileStem(style->fileName().narrowText()) == fileStem(file)) return records->getRecordId();
  }
  return name.isEmpty() ? QvDbObjectId() : table->lookupRecordId(name);
}

// The one shape-file style of the drawing; null when it holds none or more than one.
QvDbObjectId soleShapeFileStyle(QvDbDatabase* database) {
  if (database == nullptr) return QvDbObjectId();
  const auto table = QvSmartPtr<QvDbSymbolTable>::cast(database->textStyleTableId().safeOpenObject(kQvDbForRead).get());
  if (!table) return QvDbObjectId();
  QvDbObjectId found;
  for (QvDbSymbolTableIteratorPtr records = table->createIterator(); !records->done(); records->step()) {
    const QvSmartPtr<QvDbTextStyleTableRecord> style = qvOpenTextStyle(records->getRecordId());
    if (!style || !style->isShapeFile()) continue;
    if (!found.isNull()) return QvDbObjectId();
    found = records->getRecordId();
  }
  return found;
}

// The shape number an R12 DWG record gives in place of a name (the reader knows no shape
// font), from 1 to 32767; 0 for any other text.
int r12ShapeNumber(const QvString& name) {
  if (name.isEmpty() || name.length() > 5) return 0;
  int number = 0;
  for (int i = 0; i < name.length(); ++i) {
    const char16_t digit = name.charAt(i);
    if (digit < u'0' || digit > u'9') return 0;
    number = number * 10 + (digit - u'0');
  }
  return number <= 32767 ? number : 0;
}

// The name in the style's font; a shape no font names goes by its number. An R12 reading keeps
// the name until the style is known (readDxfR12Fields resolves it).
void writeName(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeName(group, r12ShapeNameOf(shapeOf(context)));
}
bool readName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (context.r12)
    context.impl.shapeName = filer->readNameValue();
  else
    readShapeName(&shapeOf(context), filer);
  return true;
}

// A shape its font cannot name (the font file is missing) goes to an R2000 file under its
// number with its style's handle beside it, which is what reading it back needs; a reading
// takes the handle of a shape-file style.
void writeStyleOfNumberedShape(const Context& context, QvDbDxfFiler* filer, int group) {
  const QvDbShape& shape = shapeOf(context);
  if (context.r12 || !shape.shapeName().isEmpty() || context.impl.shapeStyleId.isNull()) return;
  filer->writeObjectId(group, context.impl.shapeStyleId);
}
bool readStyleHandle(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (context.r12 || code != group) return false;
  const QvDbObjectId style = filer->readObjectId();
  QvSmartPtr<QvDbTextStyleTableRecord> record = qvOpenTextStyle(style);
  if (record && record->isShapeFile()) {
    context.impl.shapeStyleId = style;
    context.impl.adoptDatabase(style.database());
  }
  return true;
}

// After an R2000 record: a name no font knows that is a number, with the style group 340 gave,
// is that shape of that style (a copy written while the font was missing); any other name no
// font knows is warned about outside an audit.
void resolveReadName(QvDbShape& shape, QvDbDxfFiler* filer) {
  QvDbShapeImpl& impl = *shape.shapeImpl();
  if (impl.shapeNumber != 0 || impl.shapeName.isEmpty()) return;
  const QvString name = impl.shapeName;
  if (!impl.shapeStyleId.isNull() && shape.assignShapeName(name) == eQvOk) return;
  if (const int number = r12ShapeNumber(name); number != 0 && !impl.shapeStyleId.isNull()) {
    shape.assignShapeNumber(number);
    return;
  }
  if (filer->auditRecord() != nullptr) return;
  if (QvDbHostAppServices* services = servicesOf(impl))
    services->warnText(qvAuditMessage(services, eQvShapeNameUnresolvedText, shownName(name)));
}

// The R12 form keeps the normal to 16 digits.
void writeNormal(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeVector3dOpt(group, context.impl.normal, kUnitZ, context.r12 ? kNormalPrecision : kQvDxfFilerPrecision);
}

// The style's groups are only the R12 DWG reader's, which names the style and, before it, the
// style's file (shape-file styles are mostly unnamed): no DXF file writes them.
void writeNoStyle(const Context&, QvDbDxfFiler*, int) {}
bool readR12StyleFile(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (!context.r12 || code != group) return false;
  context.impl.r12StyleFile = filer->readStringValue().narrowText();
  return true;
}
bool readR12Style(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (!context.r12 || code != group) return false;
  const QvDbObjectId style = r12ShapeStyle(filer->database(), filer->readStringValue(), context.impl.r12StyleFile);
  if (!style.isNull()) {
    context.impl.shapeStyleId = style;
    context.impl.adoptDatabase(style.database());
  }
  return true;
}

// DXF order: thickness, position, size, name, rotation, width factor, obliquing, normal; the
// DWG record: position, size, rotation, width factor, obliquing, thickness, number, normal,
// style.
QV_FIELD_ROWS_BEGIN(QvDbShapeImpl)
    {QV_MEMBER_STORED(thicknessValue, storeThickness), .type = QvFieldType::kReal, .dxf = 39,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(position), .type = QvFieldType::kPoint3d, .dxf = 10, .inR12 = true, .flatInR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 1},
    {QV_MEMBER(size), .type = QvFieldType::kReal, .dxf = 40, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {.member = "shapeName", .dxf = 2, .inR12 = true, .hand = {.writeDxf = writeName, .readDxf = readName}},
    {QV_MEMBER(rotation), .type = QvFieldType::kAngle, .dxf = 50, .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(widthFactor), .type = QvFieldType::kReal, .dxf = 41, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 4, .byDefault = QvFieldValue::of(1.0)},
    {QV_MEMBER(oblique), .type = QvFieldType::kAngle, .dxf = 51, .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 5},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .inR12 = true, .flatInR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 8, .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 1.0)),
     .hand = {.writeDxf = writeNormal}},
    {QV_MEMBER(shapeNumber), .type = QvFieldType::kInt16, .dwg = kQvDwgPlain, .dwgPlace = 7},
    {QV_MEMBER(shapeStyleId), .type = QvFieldType::kId, .reference = kQvHardPointerRef, .dxf = 7, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 9, .hand = {.writeDxf = writeNoStyle, .readDxf = readR12Style}},
    {.member = "r12StyleFile", .dxf = 3, .inR12 = true, .hand = {.writeDxf = writeNoStyle, .readDxf = readR12StyleFile}},
    {.member = "styleOfNumber", .dxf = 340, .hand = {.writeDxf = writeStyleOfNumberedShape, .readDxf = readStyleHandle}},
QV_FIELD_ROWS_END(kShapeFields)

// A DWG record's number names the shape (its name is read from the font); a DXF record's name
// is resolved once read.
QvResultCode forgetName(Context& context, QvDbDwgFiler*) {
  context.impl.shapeName.makeEmpty();
  return eQvOk;
}
QvResultCode resolveName(Context& context, QvDbDxfFiler* filer) {
  resolveReadName(*static_cast<QvDbShape*>(context.record), filer);
  return eQvOk;
}

// An R12 record: the name read is held until the style is known.
QvDxfR12Coordinates startR12Reading(QvDbShapeImpl& impl) {
  impl.shapeName.makeEmpty();
  impl.r12StyleFile.clear();
  return {};
}
// The name is resolved once the style is known; a number no font names stays a number (an
// R12 DXF file names no style: a drawing of one shape file gives it). A name no font knows
// is kept and, outside an audit, warned of as the newer records' reading does.
void placeR12Record(Context& context, const QvDxfR12Coordinates& read, QvDbDxfFiler* filer) {
  QvDbShapeImpl& impl = context.impl;
  QvDbShape& shape = *static_cast<QvDbShape*>(context.record);
  impl.r12StyleFile.clear();
  impl.normal = read.normalOr(impl.normal, filer->auditRecord(), context.recordId());
  impl.position = read.point(0);
  if (read.hasElevation() && !read.zRead[0]) impl.position.z = read.elevation;
  const QvString name = impl.shapeName;
  if (name.isEmpty() || shape.assignShapeName(name) == eQvOk) return;
  if (impl.shapeStyleId.isNull() && r12ShapeNumber(name) != 0)
    if (const QvDbObjectId sole = soleShapeFileStyle(impl.database() != nullptr ? impl.database() : filer->database());
        !sole.isNull()) {
      impl.shapeStyleId = sole;
      impl.adoptDatabase(sole.database());
    }
  if (!impl.shapeStyleId.isNull() && r12ShapeNumber(name) != 0) {
    shape.assignShapeNumber(r12ShapeNumber(name));
  } else if (filer->auditRecord() == nullptr) {
    if (QvDbHostAppServices* services = servicesOf(impl))
      services->warnText(qvAuditMessage(services, eQvShapeNameUnresolvedText, shownName(name)));
  }
}

const QvRowFiling<QvDbShapeImpl> kShapeFiling{.rows = kShapeFields,
                                              .marker = kShapeMarker,
                                              .finishDwg = forgetName,
                                              .finishDxf = resolveName,
                                              .others = qvReadEntityGroup<QvDbShapeImpl>,
                                              .r12Order = {"thicknessValue", "position", "size", "shapeName",
                                                           "rotation", "widthFactor", "oblique", "normal"},
                                              .readDxfR12By =
                                                  qvReadDxfR12Rows<QvDbShapeImpl, placeR12Record, startR12Reading>};

}  // namespace

QV_ROW_FILING(QvDbShape, QvDbEntity, shapeImpl, kShapeFiling)
QV_ROW_FILING_R12(QvDbShape, QvDbEntity, shapeImpl, kShapeFiling)

// A shape with a name, or with a number and a style, is written; one whose font cannot name it
// goes out under its number (R2000 files with its style's handle, writeStyleOfNumberedShape) and
// the missing font is told to the host. A shape with neither is left out with a warning.
QvResultCode QvDbShape::writeDxf(QvDbDxfFiler* filer) const {
  const bool r12 = filer->dwgVersion() <= kQvDwgVersionR12;
  const bool named = !shapeName().isEmpty();
  const bool written = named || !r12ShapeNameOf(*this).isEmpty();
  QvDbHostAppServices* services = servicesOf(*shapeImpl());
  // An R12 file's reading takes a shape by its number in the drawing's only shape-file style:
  // with several, the copy's reading cannot resolve it, which the host is told now.
  const bool styleLost = r12 && written && !named && !qvWritingDxfFormOfAnotherFile() &&
                         soleShapeFileStyle(database()) != shapeImpl()->shapeStyleId;
  if (!named && (!r12 || styleLost) && services != nullptr) {
    QvSmartPtr<QvDbTextStyleTableRecord> style = qvOpenTextStyle(shapeImpl()->shapeStyleId);
    services->warnText(style ? qvAuditMessage(services, eQvShapeNameWithoutFontText, style->fileName())
                             : qvAuditMessage(services, eQvShapeStyleNotSetText));
  }
  if (styleLost && services != nullptr)
    services->warnText(qvAuditMessage(services, eQvShapeNameUnresolvedText, shownName(r12ShapeNameOf(*this))));
  return written ? QvDbEntity::writeDxf(filer) : eQvOk;
}

bool qvShapeHasStyle(QvDbDatabase& database, std::uint64_t shape, const std::string& styleName,
                     const std::string& fileName, bool shapeFile) {
  const QvSmartPtr<QvDbShape> opened = QvSmartPtr<QvDbShape>::cast(database.idFromHandle(QvDbHandle(shape)).openObject(kQvDbForRead).get());
  if (!opened) return false;
  const QvSmartPtr<QvDbTextStyleTableRecord> style = qvOpenTextStyle(opened->shapeStyleId());
  if (!style || style->isShapeFile() != shapeFile) return false;
  const QvString held = style->recordName();
  const QvString name(styleName.c_str(), QvCodePageId(0));
  return qvCompareIgnoringCase(held.c_str(), held.length(), name.c_str(), name.length()) == 0 &&
         fileStem(style->fileName().narrowText()) == fileStem(fileName);
}
