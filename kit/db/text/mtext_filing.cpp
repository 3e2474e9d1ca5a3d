// The MText's DWG record of each version and its DXF groups.
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/dxf_text_chunks.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/core/xdata/res_buf_dwg.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_entity_support.h"
#include "kit/db/text/text_style_row.h"
#include "kit/db/text/text_messages.h"
#include "kit/gi/text_iterator.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// Goes into kMTextFiling as its marker; the embedded form shares the leading rows but sets no
// marker.
const char16_t kMTextMarker[] = u"AcDbMText";
// The direction and normal that groups 11 and 210 leave unsaid: their rows are written unless they
// hold the default, so a text along X in the XY plane writes neither group.
const QvGeVector3d kUnitX{1.0, 0.0, 0.0};
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};


// Both conditions matter: an undo or copy filer of an old version still gets the contents as they
// stand. The DWG record and the DXF groups both ask here, so the two forms choose the same string
// for an older file.
bool narrowContents(const QvDbFiler* filer) {
  return filer->dwgVersion() < kQvDwgVersionR2007 && filer->filerKind() == kQvFileFiler;
}

// The columns travel in the record only through filers other than files.
void writeColumns(const QvDbMTextImpl& impl, QvDbDwgFiler* filer) {
  // A single boolean stands for a text without columns; readColumns stops after it in the same
  // way, so the fields that follow may be written only when it is true.
  filer->writeBoolean(impl.columnType != 0);
  if (impl.columnType == 0) return;
  filer->writeInt16(std::int16_t(impl.columnType));
  filer->writeBoolean(impl.columnAutoHeight);
  filer->writeInt32(impl.columnCount);
  filer->writeBoolean(impl.columnFlowReversed);
  filer->writeDouble(impl.columnWidth);
  filer->writeDouble(impl.columnGutter);
  // Automatic heights end the block here, with no count of heights. The reader returns at the same
  // point, and a count written in this case would be taken for the old-contents flag that comes
  // next.
  if (impl.columnAutoHeight) return;
  // The loop runs on the same 16-bit value that is written, so the count in the record and the
  // number of heights after it agree.
  const std::int16_t count = std::int16_t(impl.columnHeights.length());
  filer->writeInt16(count);
  for (int i = 0; i < count; ++i) filer->writeDouble(impl.columnHeights[i]);
}

// Reads field by field what writeColumns writes, so a change of order, width or condition has to
// be made in both. With no columns only the type is reset, and the other column fields keep the
// values they had.
void readColumns(QvDbMTextImpl& impl, QvDbDwgFiler* filer) {
  if (!filer->readBoolean()) {
    impl.columnType = 0;
    return;
  }
  impl.columnType = filer->readInt16();
  impl.columnAutoHeight = filer->readBoolean();
  impl.columnCount = filer->readInt32();
  impl.columnFlowReversed = filer->readBoolean();
  impl.columnWidth = filer->readDouble();
  impl.columnGutter = filer->readDouble();
  if (impl.columnAutoHeight) return;
  const std::int16_t count = filer->readInt16();
  // The heights are gathered apart and then replace the old array, so a second read into the same
  // object does not add to the first. A count of 0 leaves an empty array.
  QvArray<double> heights;
  for (int i = 0; i < count; ++i) heights.append(filer->readDouble());
  impl.columnHeights = heights;
}

// The contents an older file held where its round-trip record gave others back travel with
// the columns, so that an MText made again from its record (the undo of an R12 save's
// explosion, a copy) writes back to an older file what that file held.
void writeOldFileContents(const QvDbMTextImpl& impl, QvDbDwgFiler* filer) {
  // The flag goes first because the reader needs it to know whether two strings follow. The old
  // file's string precedes the restored one, and readOldFileContents takes them in that order.
  filer->writeBoolean(impl.hasRestoredContents);
  if (!impl.hasRestoredContents) return;
  filer->writeString(impl.oldFileContents);
  filer->writeString(impl.restoredContents);
}

void readOldFileContents(QvDbMTextImpl& impl, QvDbDwgFiler* filer) {
  impl.hasRestoredContents = filer->readBoolean();
  // Without the flag both strings are emptied, not left alone, so an object read again does not
  // keep a pair from its earlier state.
  impl.oldFileContents = impl.hasRestoredContents ? filer->readString() : QvString();
  impl.restoredContents = impl.hasRestoredContents ? filer->readString() : QvString();
}

// The "ACAD" data blocks a load kept travel likewise: each as its count of items and the
// items, then its count of values and each value's integer, real and text.
void writeKeptBlockRecord(const QvDbMTextImpl::KeptBlock& kept, QvDbDwgFiler* filer) {
  // Each list is preceded by its own count, so an empty block is still two zeros in the record and
  // the next block starts where the reader expects it.
  filer->writeInt32(std::int32_t(kept.items.size()));
  for (const QvResBufPtr& item : kept.items) qvWriteResBufToDwg(filer, item.get());
  filer->writeInt32(std::int32_t(kept.values.size()));
  for (const QvFieldValue& value : kept.values) {
    filer->writeInt32(value.integer);
    filer->writeDouble(value.real);
    filer->writeString(value.text);
  }
}

// 83 (thrown) for a negative count.
void readKeptBlockRecord(QvDbMTextImpl::KeptBlock& kept, QvDbDwgFiler* filer) {
  // The lists below are appended to, so the block is emptied first; otherwise reading into an
  // object that already holds a block would join the two.
  kept = QvDbMTextImpl::KeptBlock();
  const std::int32_t items = filer->readInt32();
  // The count is checked before its loop: a negative one would run no turns and let the fields
  // after it be read from the wrong place as if nothing had happened.
  if (items < 0) qvRaise(eQvObjectImproperlyRead);
  for (std::int32_t i = 0; i < items; ++i) kept.items.push_back(qvReadResBufFromDwg(filer));
  const std::int32_t values = filer->readInt32();
  if (values < 0) qvRaise(eQvObjectImproperlyRead);
  for (std::int32_t i = 0; i < values; ++i) {
    QvFieldValue value;
    value.integer = filer->readInt32();
    value.real = filer->readDouble();
    value.text = filer->readString();
    kept.values.push_back(value);
  }
}

// A height of 0 read from a file becomes TEXTSIZE, reported when the filer audits.
void repairHeight(QvDbMTextImpl& impl, QvDbObject* record, const QvDbFiler* filer) {
  // Only an exact 0 is replaced; any other height, however small, stays as read.
  if (impl.textHeight != 0.0) return;
  // An object being read may not belong to a database yet, so the filer's serves as the second
  // choice. With neither there is no TEXTSIZE to take, and the height stays 0.
  QvDbDatabase* database = impl.database() != nullptr ? impl.database() : filer->database();
  if (database == nullptr) return;
  const double repaired = database->valueTEXTSIZE();
  // Only the report depends on the audit and on the filer being a file's; the height is replaced
  // below in either case.
  if (QvAuditInfo* audit = filer->auditRecord(); audit != nullptr && filer->filerKind() == kQvFileFiler) {
    QvDbHostAppServices* services = database->appServices();
    // The message quotes the height found, so it has to be made before the new height is assigned.
    audit->printObjectError(record, qvAuditMessage(services, eQvTextHeightText, impl.textHeight),
                            qvAuditMessage(services, eQvNotPositiveText), qvAuditMessage(services, eQvSetToRealText, repaired));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  }
  // Last on purpose: with a TEXTSIZE of 2.5, say, the report above reads 0 as the value found and
  // 2.5 as the value set, and only then does the field change.
  impl.textHeight = repaired;
}

// Contents of 250 characters or more go out in pieces: the pieces' group for all but the last
// (the contents' group). Older files cut their narrow form after whole characters of the
// drawing's code page.
void writeContents(QvDbMTextImpl& impl, QvDbDxfFiler* filer, int lastPieceGroup, int pieceGroup) {
  // For an older file the text may differ from the contents, since contentsForOldFile chooses it;
  // the pieces below are cut from that text.
  const bool narrow = narrowContents(filer);
  const QvString text = narrow ? impl.contentsForOldFile() : impl.contents;
  // A text of 249 characters goes out whole in the last piece's group, and one of 250 takes the
  // way through the pieces.
  if (impl.contents.length() < kQvDxfTextChunkLength) {
    filer->writeString(lastPieceGroup, text);
    return;
  }
  if (narrow) {
    // The pieces are measured in bytes of the drawing's code page, where one character may take
    // more than one byte, so the text is converted before it is cut and not after.
    const QvAnsiString bytes = text.narrowForm(QvCodePageId(impl.database()->valueDWGCODEPAGE()));
    // Given the code page of the bytes, the iterator can tell where a character of several bytes
    // ends and does not cut through it.
    QvAnsiTextIterator pieces(bytes, bytes.codePage());
    QvAnsiString piece;
    // The result of nextChunk steers the loop: 0 means no piece was left, 1 that this piece is the
    // last, and any other value that more follow. The group is chosen from it, so a text cut in
    // three goes out as groups 3, 3, 1.
    for (int more = pieces.nextChunk(kQvDxfTextChunkLength + 1, piece); more != 0; more = pieces.nextChunk(kQvDxfTextChunkLength + 1, piece))
      filer->writeString(more == 1 ? lastPieceGroup : pieceGroup, QvString(piece));
    return;
  }
  // Newer files and filers other than files take this way, in which the text is cut as wide
  // characters and no code page is needed.
  QvTextIterator pieces(text.c_str(), text.length(), true, QvCodePageId(0), nullptr, nullptr);
  QvString piece;
  // The same loop and the same meaning of the result as for the narrow form. The pieces must go
  // out in the order of the text, because the reader joins them in the order they arrive.
  for (int more = pieces.nextChunk(kQvDxfTextChunkLength, piece); more != 0; more = pieces.nextChunk(kQvDxfTextChunkLength, piece))
    filer->writeString(more == 1 ? lastPieceGroup : pieceGroup, piece);
}


// ---- the DXF rows

using MTextContext = QvFieldContext<QvDbMTextImpl>;

// The rows after the line spacing's and the background's versions.
constexpr QvFieldVersions kLineSpacingVersions{.above = kQvDwgVersionR14};
// These limits repeat the version tests of writeDwgRecord and readDwgRecord, which ask for a
// version above R14 for the line spacing and above R2000 for the background; a change of one
// belongs in the other too.
constexpr QvFieldVersions kBackgroundVersions{.above = kQvDwgVersionR2000};

// Serves both the contents' group and the pieces' group: each string is added at the end, so 3, 3,
// 1 gives the whole text back. This relies on the contents being emptied before the first group is
// read.
bool appendContents(MTextContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.contents.append(filer->readStringValue());
  return true;
}

// Goes through the checking setter with the filer's audit and the record, where the plain row
// would store the vector as it came. Like the other readers here, it returns false for another
// group's code and has then read nothing.
bool readDirection(MTextContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.setXDirectionChecked(filer->readVector3d(), filer->auditRecord(), context.record);
  return true;
}

// A rotation read stands for the direction in the text's plane.
bool readRotation(MTextContext& context, QvDbDxfFiler* filer, int group, int code) {
  // A foreign code is turned away before readAngle, as the value must be left for the row it
  // belongs to.
  if (code != group) return false;
  const double angle = filer->readAngle();
  QvGeVector3d direction(std::cos(angle), std::sin(angle), 0.0);
  // The normal used is the one held at this moment, so a normal read after the rotation does not
  // turn the direction. With the normal along Z, an angle of a quarter turn gives (0, 1, 0). Group
  // 11 sets the same direction, so the two are alternatives.
  context.impl.xDirection = direction.applyTransform(QvGeTransform3d::planeToWorld(context.impl.planeNormal));
  return true;
}

// The background's groups are written when it has flags.
bool hasBackground(const MTextContext& context) { return context.impl.backgroundFlags != 0; }

// With flags of 0 nothing goes out, and the colour, scale and transparency writers ask the same
// question, so the four groups appear together or not at all.
void writeBackgroundFlags(const MTextContext& context, QvDbDxfFiler* filer, int group) {
  if (hasBackground(context)) filer->writeUInt32(group, context.impl.backgroundFlags);
}
bool readBackgroundFlags(MTextContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The field holds eight bits, so only the low byte of the group's value is kept: 257 is stored
  // as 1.
  context.impl.backgroundFlags = std::uint8_t(filer->readUInt32());
  return true;
}

// The background colour in the colour groups one after the entity's.
constexpr int kBackgroundColorOffset = 1;
// The row's group number is not used, as the colour writes its own groups; the offset moves them
// from the entity's 62 to 63.
void writeBackgroundColor(const MTextContext& context, QvDbDxfFiler* filer, int) {
  if (hasBackground(context)) context.impl.backgroundColor.writeDxf(filer, kBackgroundColorOffset);
}
bool readBackgroundColor(MTextContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The code has been taken from the filer by now, but the colour's reader takes its groups from
  // the start, code included. Without the push back it would begin at the group after the colour.
  filer->pushBackItem();
  context.impl.backgroundColor.readDxf(filer, kBackgroundColorOffset);
  return true;
}

// Only the writing is done by hand, to leave the group out when there is no background; reading
// has no function of its own and is left to the row's type.
void writeBackgroundScale(const MTextContext& context, QvDbDxfFiler* filer, int group) {
  if (hasBackground(context)) filer->writeDouble(group, context.impl.backgroundScaleFactor);
}
// Group 441 is a signed 32-bit integer while the field is unsigned, so the cast carries the bits
// over unchanged, and a value with the top bit set appears negative in the file.
void writeBackgroundTransparency(const MTextContext& context, QvDbDxfFiler* filer, int group) {
  if (hasBackground(context)) filer->writeInt32(group, std::int32_t(context.impl.backgroundTransparency));
}

// The groups before the style, in DXF order (the contents' pieces and the measured extents
// are read only).
QV_FIELD_ROWS_BEGIN(QvDbMTextImpl)
    {QV_MEMBER(insertionPoint), .type = QvFieldType::kPoint3d, .dxf = 10},
    {.member = "textHeight",
     .get = [](QvDbMTextImpl& impl) { return QvFieldValue::of(impl.textHeight < 1e-16 ? 0.0 : impl.textHeight); },
     .set = [](MTextContext& context, QvFieldValue value, const QvDbFiler*) { context.impl.textHeight = value.real; },
     .type = QvFieldType::kReal, .dxf = 40},
    {QV_MEMBER(referenceWidth), .type = QvFieldType::kReal, .dxf = 41},
    {QV_MEMBER(definedHeight), .type = QvFieldType::kReal, .dxf = 46,
     .dxfVersions = {.above = kQvDwgVersionR2004}},
    {QV_MEMBER(attachment), .type = QvFieldType::kInt16, .dxf = 71},
    {QV_MEMBER(drawingDirection), .type = QvFieldType::kInt16, .dxf = 72},
    {.member = "contents", .dxf = 1, .hand = {.readDxf = appendContents}},
    {.member = "contentPieces", .dxf = 3, .hand = {.readDxf = appendContents}},
    {QV_MEMBER(actualWidth), .type = QvFieldType::kReal, .dxf = 42, .dxfVersions = kQvNoVersion},
    {QV_MEMBER(actualHeight), .type = QvFieldType::kReal, .dxf = 43, .dxfVersions = kQvNoVersion},
QV_FIELD_ROWS_END(kLeadingFields)

// The style, which the MText embedded in a multiline attribute leaves out.
const QvFieldRow<QvDbMTextImpl> kStyleRows[] = {
    {.member = "textStyleId", .dxf = 7, .hand = {.writeDxf = qvWriteTextStyleRow, .readDxf = qvReadTextStyleRow}},
};
// A table of its own, so that writeGroupsAfterLeading can pass over the style and still keep it
// between the contents and the trailing rows.
const QvFieldRows<QvDbMTextImpl> kStyleFields(kStyleRows, std::size(kStyleRows));

// The groups after the style, in DXF order (the rotation read only).
const QvFieldRow<QvDbMTextImpl> kTrailingRows[] = {
    {QV_MEMBER(planeNormal), .type = QvFieldType::kNormal, .dxf = 210, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .byDefault = QvFieldValue::of(kUnitZ)},
    {QV_MEMBER(xDirection), .type = QvFieldType::kVector3d, .dxf = 11, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .byDefault = QvFieldValue::of(kUnitX), .hand = {.readDxf = readDirection}},
    {.member = "rotation", .dxf = 50, .hand = {.readDxf = readRotation}},
    {QV_MEMBER(lineSpacingStyle), .type = QvFieldType::kInt16, .dxf = 73, .dxfVersions = kLineSpacingVersions},
    {QV_MEMBER(lineSpacingFactor), .type = QvFieldType::kReal, .dxf = 44, .dxfVersions = kLineSpacingVersions},
    {.member = "backgroundFlags", .dxf = 90, .dxfVersions = kBackgroundVersions,
     .hand = {.writeDxf = writeBackgroundFlags, .readDxf = readBackgroundFlags}},
    {.member = "backgroundColor", .dxf = 63, .dxfVersions = kBackgroundVersions,
     .hand = {.writeDxf = writeBackgroundColor, .readDxf = readBackgroundColor}},
    {QV_MEMBER(backgroundScaleFactor), .type = QvFieldType::kReal, .dxf = 45, .dxfVersions = kBackgroundVersions,
     .hand = {.writeDxf = writeBackgroundScale}},
    {QV_MEMBER(backgroundTransparency), .type = QvFieldType::kInt32, .dxf = 441, .dxfVersions = kBackgroundVersions,
     .hand = {.writeDxf = writeBackgroundTransparency}},
};
// The length comes from the array, so a row added above takes part in both writing and reading
// without a count to adjust. The rows are written in the order they stand in.
const QvFieldRows<QvDbMTextImpl> kTrailingFields(kTrailingRows, std::size(kTrailingRows));

// ---- DWG: hand code (the record holds no groups)

// The extents a DWG record gives: a 2010 file's text never laid out takes the size of its
// leader, whose record there keeps none.
std::pair<double, double> extentsToWrite(const MTextContext& context, QvDbDwgFiler* filer) {
  // Height comes first and width second in the pair, as in the record.
  const QvDbMTextImpl& impl = context.impl;
  std::pair<double, double> extents{impl.actualHeight, impl.actualWidth};
  // One extent other than 0 is enough to count as measured. The stored pair is also kept when
  // there is no record to ask about, when the filer is not a file's, and for versions up to R2007.
  if (extents.first != 0.0 || extents.second != 0.0 || context.record == nullptr ||
      filer->filerKind() != kQvFileFiler || filer->dwgVersion() <= kQvDwgVersionR2007)
    return extents;
  // The size comes through a service that may not be set; the two zeros are then written as they
  // are.
  if (const QvDbLeaderTextSize leaderSize = qvDbServices().leaderTextSize)
    leaderSize(*context.record, extents.first, extents.second);
  return extents;
}

// The record has no group codes, so a field is known only by its place. Every write here, with its
// type and its version test, has its counterpart in readDwgRecord, and one changed alone would
// shift all the fields after it.
QvResultCode writeDwgRecord(const MTextContext& context, QvDbDwgFiler* filer) {
  QvDbMTextImpl& impl = context.impl;
  const int version = filer->dwgVersion();
  filer->writePoint3d(impl.insertionPoint);
  qvDwgWriteNormal(filer, impl.planeNormal);
  filer->writeVector3d(impl.xDirection);
  filer->writeDouble(impl.referenceWidth);
  if (version > kQvDwgVersionR2004) filer->writeDouble(impl.definedHeight);
  filer->writeDouble(impl.textHeight);
  filer->writeInt16(impl.attachment);
  filer->writeInt16(impl.drawingDirection);
  // Unpacked in the order of the pair, height before width; the reader takes them so too.
  const auto [height, width] = extentsToWrite(context, filer);
  filer->writeDouble(height);
  filer->writeDouble(width);
  filer->writeString(narrowContents(filer) ? impl.contentsForOldFile() : impl.contents);
  // The resolved style is written rather than the stored id, whereas reading puts the pointer
  // straight into textStyleId.
  filer->writeHardPointer(impl.resolvedTextStyleId());
  if (version > kQvDwgVersionR14) {
    filer->writeInt16(impl.lineSpacingStyle);
    filer->writeDouble(impl.lineSpacingFactor);
    // A boolean that holds no field of the text; the reader takes it and drops it, and it must
    // stay so that the background flags are found in their place.
    filer->writeBoolean(false);
  }
  if (version > kQvDwgVersionR2000) {
    filer->writeInt32(impl.backgroundFlags);
    // The scale, colour and transparency follow only when the lowest bit is set: flags of 1 or 3
    // bring them along, flags of 2 do not. The reader tests the same bit of the flags it has just
    // read.
    if (impl.backgroundFlags & 1) {
      filer->writeDouble(impl.backgroundScaleFactor);
      impl.backgroundColor.writeDwg(filer);
      filer->writeInt32(std::int32_t(impl.backgroundTransparency));
    }
  }
  // What follows serves records kept outside files, such as those of undo and copy. It stands at
  // the end, so the part before it has the same layout for every kind of filer.
  if (filer->filerKind() != kQvFileFiler) {
    writeColumns(impl, filer);
    writeOldFileContents(impl, filer);
    writeKeptBlockRecord(impl.keptLineSpacing, filer);
    writeKeptBlockRecord(impl.keptBackground, filer);
  }
  return eQvOk;
}

// Takes the fields in the order writeDwgRecord puts them. A field the version does not have is not
// touched and keeps the value the object held before.
QvResultCode readDwgRecord(MTextContext& context, QvDbDwgFiler* filer) {
  QvDbMTextImpl& impl = context.impl;
  const int version = filer->dwgVersion();
  impl.insertionPoint = filer->readPoint3d();
  // The normal passes the audit before it is stored, since later steps build the text's plane from
  // it.
  impl.planeNormal = qvAuditNormalVector(qvDwgReadNormal(filer), filer->auditRecord(), context.recordId());
  impl.xDirection = filer->readVector3d();
  impl.referenceWidth = filer->readDouble();
  if (version > kQvDwgVersionR2004) impl.definedHeight = filer->readDouble();
  impl.textHeight = filer->readDouble();
  impl.attachment = std::uint8_t(filer->readInt16());
  impl.drawingDirection = std::uint8_t(filer->readInt16());
  impl.actualHeight = filer->readDouble();
  impl.actualWidth = filer->readDouble();
  impl.contents = filer->readString();
  impl.textStyleId = filer->readHardPointer();
  if (version > kQvDwgVersionR14) {
    impl.lineSpacingStyle = filer->readInt16();
    impl.lineSpacingFactor = filer->readDouble();
    // Read only to move past the boolean that closes the line spacing.
    static_cast<void>(filer->readBoolean());
  }
  if (version > kQvDwgVersionR2000) {
    // Written as 32 bits and kept as eight, so the test of the lowest bit below works on the
    // stored low byte.
    impl.backgroundFlags = std::uint8_t(filer->readInt32());
    if (impl.backgroundFlags & 1) {
      impl.backgroundScaleFactor = filer->readDouble();
      impl.backgroundColor.readDwg(filer);
      impl.backgroundTransparency = std::uint32_t(filer->readInt32());
    }
  }
  if (filer->filerKind() != kQvFileFiler) {
    readColumns(impl, filer);
    readOldFileContents(impl, filer);
    readKeptBlockRecord(impl.keptLineSpacing, filer);
    readKeptBlockRecord(impl.keptBackground, filer);
  } else {
    // Only a height from a file is repaired. An undo or copy must give back the object as it was,
    // a height of 0 included.
    repairHeight(impl, context.record, filer);
  }
  return eQvOk;
}

// ---- DXF

// The groups after the leading rows: the contents, the text style (only withStyle), the
// trailing rows.
void writeGroupsAfterLeading(const MTextContext& context, QvDbDxfFiler* filer, bool withStyle) {
  // The group numbers are looked up in the rows by member name, giving 1 for the last piece and 3
  // for the others, so writing and reading share one definition. Renaming either row's member
  // means changing the name here too.
  writeContents(context.impl, filer, qvRowGroupOf(kLeadingFields, "contents"),
                qvRowGroupOf(kLeadingFields, "contentPieces"));
  if (withStyle) kStyleFields.writeDxf(context, filer);
  kTrailingFields.writeDxf(context, filer);
}
QvResultCode writeDxfAfterLeading(const MTextContext& context, QvDbDxfFiler* filer) {
  writeGroupsAfterLeading(context, filer, true);
  return eQvOk;
}

// One group of the record; false for groups it does not know.
bool readMTextGroup(MTextContext& context, QvDbDxfFiler* filer, int code) {
  // The tables are tried in turn until one takes the group. No code stands in two of them, so
  // their order does not change the result. The style is accepted here even for the embedded form,
  // which does not write it.
  return kLeadingFields.readDxf(context, filer, code) || kStyleFields.readDxf(context, filer, code) ||
         kTrailingFields.readDxf(context, filer, code);
}
QvResultCode readDxfGroups(MTextContext& context, QvDbDxfFiler* filer) {
  // appendContents only adds, so without this the text read would be joined to the one already
  // there.
  context.impl.contents.makeEmpty();
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    // The text's own groups are tried before those common to entities. A group neither takes is
    // skipped, which also moves the filer on, so the loop comes to the end of the data.
    if (!readMTextGroup(context, filer, code) && !qvReadEntityGroup(context, filer, code)) qvSkipDxfGroup(filer);
  }
  // Waits for the last group, since the height may come anywhere among them; a repair made earlier
  // could be overwritten by a 0 read later.
  repairHeight(context.impl, context.record, filer);
  return eQvOk;
}

// The rows give DXF groups only, so the DWG record is left entirely to the two hand-written
// functions, while DXF writes the leading rows first and the rest through writeDxfAfterLeading.
const QvRowFiling<QvDbMTextImpl> kMTextFiling{.rows = kLeadingFields,
                                              .marker = kMTextMarker,
                                              .afterWriteDwg = writeDwgRecord,
                                              .afterWriteDxf = writeDxfAfterLeading,
                                              .beforeReadDwg = readDwgRecord,
                                              .readDxfGroupsBy = readDxfGroups};

// The embedded form: no marker, the groups after the leading rows without the text style; read
// up to the subclass end, the groups it does not know passed over.
QvResultCode writeEmbeddedAfterLeading(const MTextContext& context, QvDbDxfFiler* filer) {
  writeGroupsAfterLeading(context, filer, false);
  return eQvOk;
}
// Differs from readDxfGroups in two ways: groups common to entities are skipped like unknown ones,
// and a height of 0 is left as read.
QvResultCode readEmbeddedGroups(MTextContext& context, QvDbDxfFiler* filer) {
  context.impl.contents.makeEmpty();
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!readMTextGroup(context, filer, code)) qvSkipDxfGroup(filer);
  }
  return eQvOk;
}
// Sets no DWG functions, as only the two embedded DXF methods below use it.
const QvRowFiling<QvDbMTextImpl> kEmbeddedFiling{
    .rows = kLeadingFields, .afterWriteDxf = writeEmbeddedAfterLeading, .readDxfGroupsBy = readEmbeddedGroups};

}  // namespace

// Binds QvDbMText's filing, on top of QvDbEntity's, to kMTextFiling, with mtextImpl giving the
// fields it works on.
QV_ROW_FILING(QvDbMText, QvDbEntity, mtextImpl, kMTextFiling)

void QvDbMText::writeEmbeddedDxf(QvDbDxfFiler* filer) const { kEmbeddedFiling.writeDxf(*mtextImpl(), this, filer); }

// Reads into this object's own fields. The contents are emptied first, so embedded data without a
// contents group leaves an empty text and not the earlier one.
void QvDbMText::readEmbeddedDxf(QvDbDxfFiler* filer) { kEmbeddedFiling.readDxf(*mtextImpl(), this, filer); }
