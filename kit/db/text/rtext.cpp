/*
 * Stores, files and draws a text entity whose visible characters are worked out afresh each time
 * they are asked for. One row table drives both the DWG and the DXF filing, with hand-written
 * functions for the style and for contents cut into pieces. Drawing and the shown-text getter both
 * go through resolvedText, which evaluates the contents or reads the file they name. Drawing then
 * passes the result to a temporary MText. The style is settled lazily: a null id is replaced in
 * the record the first time it is needed, be that by a getter, a drawing or a DWG save.
 */
#include "kit/db/text/rtext.h"

#include <cmath>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_text_chunks.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/fields/diesel.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/text/text_style_row.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbRText, "RText", QvDbEntity, QvDbRText::constructInstance, kQvDwgVersionR2000, 0, 0, u"RTEXT",
                           u"RText|AutoCAD Express Tool|support@mireval.invalid")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRText, QvDbRTextImpl)

const char16_t kQvRTextFileError[] = u"RTEXT: file open error";

namespace {

using Impl = QvDbRTextImpl;
using Context = QvFieldContext<Impl>;

const char16_t kRTextMarker[] = u"RText";


// Writes every piece but the last. The test adds to i instead of subtracting from size(), which is
// unsigned and would wrap on an empty list.
void writeDxfLeadingPieces(const Context& context, QvDbDxfFiler* filer, int group) {
  const std::vector<QvString> pieces = qvDxfTextChunks(context.impl.contents, true);
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) filer->writeString(group, pieces[i]);
}
// Cuts the contents again exactly as the leading pieces were cut, so the two rows together give
// the whole text once. back() relies on the split giving at least one piece, even for empty
// contents.
void writeDxfLastPiece(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, qvDxfTextChunks(context.impl.contents, true).back());
}
// The pieces come in order, the last one under its own group.
bool readDxfPiece(Context& context, QvDbDxfFiler* filer, int group, int code) {
  // Serves both content rows: each passes its own group, and either one appends to the same
  // string.
  if (code != group) return false;
  context.impl.contents.append(filer->readStringValue());
  return true;
}

// Writes the resolved id, so saving a record without a style also stores the database's first
// style in it.
void writeDwgStyle(Impl& impl, QvDbDwgFiler* filer) { filer->writeHardPointer(impl.resolvedTextStyleId()); }
void readDwgStyle(Context& context, QvDbDwgFiler* filer) {
  context.impl.textStyleId = filer->readHardPointer();
  if (!context.impl.textStyleId.isNull()) context.impl.adoptDatabase(context.impl.textStyleId.database());
}

const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

// DXF order; the DWG record is position, normal, rotation, height, flags, contents, style.
QV_FIELD_ROWS_BEGIN(QvDbRTextImpl)
    {QV_MEMBER(position), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(normal), .type = QvFieldType::kVector3d, .dxf = 210, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .dwg = kQvDwgPlain, .dwgPlace = 2, .byDefault = QvFieldValue::of(kUnitZ)},
    {QV_MEMBER(rotation), .type = QvFieldType::kAngle, .dxf = 50, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(height), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain, .dwgPlace = 4,
     .accepts = qvFieldIsFinite},
    {.member = "textStyleId", .dxf = 7, .dwg = kQvDwgPlain, .dwgPlace = 7,
     .hand = {.writeDwg = writeDwgStyle, .readDwg = readDwgStyle, .writeDxf = qvWriteTextStyleRow, .readDxf = qvReadTextStyleRow}},
    {QV_MEMBER(flags), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain, .dwgPlace = 5},
    {.member = "contentPieces", .dxf = 3, .hand = {.writeDxf = writeDxfLeadingPieces, .readDxf = readDxfPiece}},
    {.member = "contentsLastPiece", .dxf = 1, .hand = {.writeDxf = writeDxfLastPiece, .readDxf = readDxfPiece}},
    {QV_MEMBER(contents), .type = QvFieldType::kText, .dwg = kQvDwgPlain, .dwgPlace = 6},
QV_FIELD_ROWS_END(kRTextFields)

// A DXF reading reads the contents anew.
void startDxf(Context& context) { context.impl.contents.makeEmpty(); }

// Only DXF needs a start step, because its pieces are appended; a DWG record brings the contents
// as one value.
const QvRowFiling<Impl> kRTextFiling{
    .rows = kRTextFields, .marker = kRTextMarker, .startDxf = startDxf, .others = qvReadEntityGroup<Impl>};

// The file's text up to its first zero byte, read only when it is no larger than the limit.
bool readFileText(const QvString& path, QvString& out) {
  // On any failure out stays untouched and the caller supplies the error text.
  QvRxSystemServices* services = qvSystemServices();
  if (services == nullptr || path.isEmpty() || !services->canAccessFile(path, kQvAccessRead)) return false;
  const std::int64_t size = services->fileSize(path);
  if (size < 0 || size > kQvRTextMaxFileBytes) return false;
  try {
    QvStreamBufPtr stream = services->openFileStream(path, kQvAccessRead, kQvShareDenyNone, kQvOpenExisting);
    // The length is checked again on the opened stream, since the file may have grown after its
    // size was asked. The limit also keeps the casts to 32-bit lengths below within range.
    if (!stream || stream->length() > std::uint64_t(kQvRTextMaxFileBytes)) return false;
    std::vector<char> bytes(std::size_t(stream->length()), 0);
    // An empty file skips the read and succeeds with an empty text, so it shows nothing instead of
    // the error text.
    if (!bytes.empty()) stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    // Bytes A, B, 0, C stop at end = 2 and give "AB"; without a zero byte the whole file is taken.
    std::size_t end = 0;
    while (end < bytes.size() && bytes[end] != 0) ++end;
    out = QvString(bytes.data(), int(end), services->systemCodePage());
    return true;
  } catch (const QvError&) {
    return false;
  }
}

}  // namespace

QvString QvDbRTextImpl::resolvedText() const {
  if ((flags & kQvRTextExpression) != 0) {
    QvString text;
    qvDieselEvaluate(contents, text, database());
    return text;
  }
  QvString text;
  // Here the contents are a path. The file is read on every call, so an edited file shows at the
  // next drawing.
  if (!readFileText(contents, text)) return QvString(kQvRTextFileError);
  return text;
}

// Not const because the style found is kept in the record. Without a database the id stays null.
QvDbObjectId QvDbRTextImpl::resolvedTextStyleId() {
  if (textStyleId.isNull() && database() != nullptr) textStyleId = qvFirstTextStyleId(database());
  return textStyleId;
}

QV_ROW_GETTER(QvDbRText, QvDbRTextImpl, rtextImpl, position, position)
QV_ROW_SETTER(QvDbRText, QvDbRTextImpl, rtextImpl, kRTextFields, position, assignPosition)
QV_ROW_GETTER(QvDbRText, QvDbRTextImpl, rtextImpl, normal, normal)
QV_ROW_GETTER(QvDbRText, QvDbRTextImpl, rtextImpl, rotation, rotation)
QV_ROW_SETTER(QvDbRText, QvDbRTextImpl, rtextImpl, kRTextFields, rotation, assignRotation)
QV_ROW_GETTER(QvDbRText, QvDbRTextImpl, rtextImpl, height, height)
QV_ROW_SETTER(QvDbRText, QvDbRTextImpl, rtextImpl, kRTextFields, height, assignHeight)
QV_ROW_GETTER(QvDbRText, QvDbRTextImpl, rtextImpl, flags, flags)
QV_ROW_SETTER(QvDbRText, QvDbRTextImpl, rtextImpl, kRTextFields, flags, assignFlags)
QV_ROW_GETTER(QvDbRText, QvDbRTextImpl, rtextImpl, contents, contents)
QV_ROW_SETTER(QvDbRText, QvDbRTextImpl, rtextImpl, kRTextFields, contents, assignContents)

void QvDbRText::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  // Kept at unit length here; a normal read from a file may have another length, so drawing
  // normalizes it again.
  rtextImpl()->normal = normal.unitCopy();
}

QvDbObjectId QvDbRText::textStyleId() const {
  requireReadAccess();
  return rtextImpl()->resolvedTextStyleId();
}

void QvDbRText::assignTextStyleId(QvDbObjectId style) {
  requireWriteAccess();
  // A null id is allowed and makes the next use pick the database's first style.
  rtextImpl()->textStyleId = style;
}

QvString QvDbRText::shownText() const {
  requireReadAccess();
  return rtextImpl()->resolvedText();
}

// Laid out and drawn as MText from the position: plain text has its code characters escaped.
// A text that cannot be laid out (a zero normal, a style that fails) draws the graphics it keeps
// from its file instead.
bool QvDbRText::drawWorld(QvGiWorldDraw* draw) const {
  try {
    return drawAsMText(draw);
  } catch (const QvError& error) {
    // Running out of memory is passed on, not hidden behind the stored graphics.
    if (error.code() == eQvOutOfMemory) throw;
    return QvDbEntity::drawWorld(draw);
  }
}

bool QvDbRText::drawAsMText(QvGiWorldDraw* draw) const {
  QvDbRTextImpl& impl = *rtextImpl();
  const QvGeVector3d normal = impl.normal.unitCopy();
  // The rotation is measured in the text's plane from this perpendicular: 0 gives across itself, a
  // quarter turn gives normal × across.
  const QvGeVector3d across = normal.somePerpendicular();
  const QvGeVector3d direction = across * std::cos(impl.rotation) + normal.cross(across) * std::sin(impl.rotation);
  double height = impl.height;
  const QvDbObjectId style = impl.resolvedTextStyleId();
  // A height of practically zero means the style's text size is used; the stored height is not
  // changed.
  if (std::abs(height) <= 1e-10 && !style.isNull()) {
    QvSmartPtr<QvDbTextStyleTableRecord> record = QvSmartPtr<QvDbTextStyleTableRecord>::cast(style.openObject(kQvDbForRead).get());
    if (record) height = record->textSize();
  }
  QvString text = impl.resolvedText();
  if ((impl.flags & kQvRTextFormatted) == 0) {
    // Backslashes must be doubled before the braces are escaped. The other way round, the
    // backslash put before a brace would itself be doubled, and the brace would act as a format
    // code again.
    text.replaceText(u"\\", u"\\\\");
    text.replaceText(u"{", u"\\{");
    text.replaceText(u"}", u"\\}");
  }
  QvDbMTextPtr shown = QvDbMText::newInstance();
  shown->assignContents(text);
  shown->assignInsertionPoint(impl.position);
  shown->assignPlaneNormal(normal);
  shown->assignXDirection(direction);
  shown->assignTextHeight(height);
  // The temporary MText is never added to a database, so the style and database are handed over
  // explicitly.
  shown->drawInStyle(draw, style, impl.database());
  return true;
}

QvResultCode QvDbRText::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  QvDbRTextImpl& impl = *rtextImpl();
  impl.normal.applyTransform(matrix);
  // A scaling matrix changes the normal's length, so it is brought back to one.
  impl.normal = impl.normal.unitCopy();
  impl.position.applyTransform(matrix);
  // With axis scales 2, 3 and 1, a height of 0.2 becomes 0.6. A height of 0 stays 0 and goes on
  // following the style.
  impl.height *= matrix.largestAxisScale();
  transformXData(matrix);
  return eQvOk;
}

QV_ROW_FILING(QvDbRText, QvDbEntity, rtextImpl, kRTextFiling)

