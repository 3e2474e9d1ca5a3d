// The xrecord's DWG and DXF fields.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/audit_dwg_filer.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/filers/text_too_long_words.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/core/xdata/res_buf_dwg.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/rx/rx_class.h"

namespace {

constexpr int kEndMark = -1;

// The DXF group, filed by the hand code below: the merge style, after R14 when not 0.
QV_FIELD_ROWS_BEGIN(QvDbXrecordImpl)
    {.member = "mergeStyle", .dxf = 280},
QV_FIELD_ROWS_END(kXrecordFields)

int groupOf(const char* member) { return qvRowGroupOf(kXrecordFields, member); }

constexpr std::uint32_t kReadPiece = 4096;
// Room made at once for the items a count announces: the largest xrecords of real drawings
// fit, and a count the stream cannot hold costs no more than this before it fails.
constexpr std::uint32_t kTrustedCount = 1 << 20;
constexpr int kLongTextSize = 2048;
constexpr int kTextPiece = 255;
const char16_t kXrecordMarker[] = u"AcDbXrecord";

// Filers of these kinds follow the references inside the items when the xrecord asks for it.
bool filesItemsAsResBufs(const QvDbDwgFiler* filer, const QvDbXrecord& xrecord) {
  return filer->filerKind() >= kQvIdXlateFiler && xrecord.isXlateReferences();
}

// Reads count bytes a piece at a time, so that a count the stream cannot hold fails with the
// filer's end-of-data error before much is allocated; the room for the first kTrustedCount
// bytes is made at once, so that they are not copied as the buffer grows.
QvXrecordBytes readItemBytes(QvDbDwgFiler* filer, std::uint32_t count) {
  QvXrecordBytes bytes;
  bytes.reserve(std::min(count, kTrustedCount));
  while (bytes.size() < count) {
    const std::uint32_t piece = std::min<std::uint32_t>(kReadPiece, count - std::uint32_t(bytes.size()));
    const std::size_t at = bytes.size();
    bytes.resize(at + piece);
    filer->readBytes(bytes.data() + at, piece);
  }
  return bytes;
}

// Whether the owner references among the items go to the filer: a file filer with a database
// whose controller gathers them.
bool notesOwnerReferences(QvDbDwgFiler* filer) {
  if (filer->filerKind() != kQvFileFiler || filer->database() == nullptr) return false;
  const QvDbFilerController* owner = filer->controller();
  return owner == nullptr || owner->gathersNotedReferences();
}

// Hands the owner references among the items to a filer that notes them; errors are passed
// over. Answers the items' status the walk found, none when there was no walk or it stopped
// short.
std::optional<QvResultCode> noteOwnerReferences(QvDbDwgFiler* filer, const QvXrecordBytes& items, QvXrecordForm form) {
  if (!notesOwnerReferences(filer)) return std::nullopt;
  QvDbDatabase* database = filer->database();
  return qvXrecordForEachOwnerReference(items, form, [&](std::uint64_t handle, QvDxfValueKind kind) {
    filer->noteReference(database->idFromHandle(handle), kind == kQvDxfSoftOwner ? kQvSoftOwnerRef : kQvHardOwnerRef);
  });
}

// An audit's filer the xrecord writes into right after its own audit fixed it: items that do
// not read were removed then.
bool itemsAuditedFixed(const QvDbDwgFiler* filer) {
  const QvDbAuditDwgFiler* audit = filer->auditFiler();
  return audit != nullptr && audit->ownAuditFixed();
}

// A text of 2048 characters or more, of a code of the text kind, goes to a file as pieces of
// 255 under that code.
bool writeLongText(QvDbDxfFiler* filer, const QvDbXrecord& xrecord, int code, const QvString& text) {
  if (filer->filerKind() != kQvFileFiler || text.length() < kLongTextSize) return false;
  if (QvDbDatabase* database = xrecord.database(); database != nullptr && database->appServices() != nullptr) {
    QvTextTooLongPlace where = qvTextTooLongPlaceOf(xrecord);
    where.pieces = kTextPiece;
    static const std::string holder =
        "an xrecord's DXF line holds at most " + std::to_string(kLongTextSize - 1) + " units";
    database->appServices()->warnText(
        qvTextTooLongWords(std::uint32_t(text.length()), text, false, holder.c_str(), where));
  }
  for (int at = 0; at < text.length(); at += kTextPiece)
    filer->writeString(code, text.substring(at, std::min(kTextPiece, text.length() - at)));
  return true;
}

// Writes the cursor's current text item (code its code, kind that code's value kind) as
// writeResBuf writes it, a long text as writeLongText does: plain bytes as they are stored,
// with no string made.
void writeStoredText(QvDbDxfFiler* filer, const QvDbXrecord& xrecord, const QvXrecordItemCursor& cursor, int code,
                     QvDxfValueKind kind) {
  if (const std::optional<std::string_view> plain = cursor.currentPlainText();
      plain && (kind != kQvDxfText || plain->size() < std::size_t(kLongTextSize))) {
    filer->writePlainText(code, *plain);
    return;
  }
  const QvString text = cursor.currentText();
  if (kind != kQvDxfText || !writeLongText(filer, xrecord, code, text)) filer->writeString(code, text);
}

// Writes the cursor's current item as the filer writes its result buffer (writeResBuf), read
// where it is stored with no buffer between, when it is a text, a whole number, a real or a
// binary chunk (most of a drawing's round-trip data); false, writing nothing, for an item of
// another kind.
bool writeStoredValue(QvDbDxfFiler* filer, const QvDbXrecord& xrecord, const QvXrecordItemCursor& cursor) {
  const int code = cursor.groupCode();
  switch (const QvDxfValueKind kind = qvDxfValueKind(code)) {
    case kQvDxfName:
    case kQvDxfText:
    case kQvDxfLayerName:
    case kQvDxfHandleText: writeStoredText(filer, xrecord, cursor, code, kind); return true;
    case kQvDxfInt8: filer->writeInt8(code, std::int8_t(cursor.currentInteger())); return true;
    case kQvDxfInt16: filer->writeInt16(code, std::int16_t(cursor.currentInteger())); return true;
    case kQvDxfInt32: filer->writeInt32(code, std::int32_t(cursor.currentInteger())); return true;
    case kQvDxfInt64: filer->writeInt64(code, cursor.currentInteger()); return true;
    case kQvDxfReal: filer->writeDouble(code, cursor.currentReal()); return true;
    case kQvDxfAngle: filer->writeAngle(code, cursor.currentReal()); return true;
    case kQvDxfBinaryChunk: {
      const std::span<const std::uint8_t> chunk = *cursor.currentChunk();
      filer->writeBinaryItem(code, chunk.data(), std::uint32_t(chunk.size()));
      return true;
    }
    default: return false;
  }
}

// An owner reference whose handle names no object of the filer's database.
bool namesNoObject(QvDbDxfFiler* filer, const QvResBuf& item) {
  const QvDxfValueKind kind = qvDxfValueKind(item.typeCode());
  if (kind != kQvDxfSoftOwner && kind != kQvDxfHardOwner) return false;
  QvDbDatabase* database = filer->database();
  return database == nullptr || database->idFromHandle(item.getHandle()).isNull();
}

// Warns the host of database that a text of xrecord, of units units (bytes of the narrow form
// when narrow), was kept as its first kept: "String too long: a text of N units (an xrecord item
// holds at most 65535), \"beginning...\" of record R, cut to K units"; of the narrow form "a
// text of N bytes in the file's code page (...) ..., cut to K bytes".
void warnOfCutText(const QvDbXrecord& xrecord, const QvDbDatabase* database, std::uint32_t units, std::uint32_t kept,
                   const QvString& text, bool narrow = false) {
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  if (services == nullptr) return;
  services->warnText(qvTextTooLongWords(units, text, narrow, "an xrecord item holds at most 65535",
                                        {qvAuditObjectText(&xrecord), false, QvString(), QvString(), kept}));
}

// The items rewritten in target, written as their count of bytes and the bytes, the runs that
// keep their bytes taken from the stored items as they are (or all of them from the bytes kept
// for the rewritten items); false, writing nothing, when the rewriting leaves no bytes. A text
// too long for the narrow form is kept as its first whole characters that fit, and told.
bool writeConvertedItems(const QvDbXrecord& xrecord, const QvDbXrecordImpl& impl, QvXrecordForm target,
                         QvDbDwgFiler* filer) {
  if (const QvXrecordBytes* kept = impl.keptRewrittenItems(target)) {
    if (kept->empty()) return false;
    noteOwnerReferences(filer, *kept, target);
    filer->writeInt32(std::int32_t(kept->size()));
    filer->writeBytes(kept->data(), std::uint32_t(kept->size()));
    return true;
  }
  QvXrecordBytes rewritten;
  const std::vector<QvXrecordPiece> pieces = qvXrecordConvertPieces(
      impl.items(), impl.form, target, rewritten, [&](std::uint32_t bytes, std::uint32_t kept, const QvString& text) {
        // A text the read cut was told then.
        if (!impl.toldReadCut(text)) warnOfCutText(xrecord, filer->database(), bytes, kept, text, true);
      });
  std::size_t size = 0;
  for (const QvXrecordPiece& piece : pieces) size += piece.size;
  if (size == 0) return false;
  if (notesOwnerReferences(filer))
    noteOwnerReferences(filer, qvXrecordJoinPieces(pieces, impl.items(), rewritten), target);
  filer->writeInt32(std::int32_t(size));
  for (const QvXrecordPiece& piece : pieces)
    filer->writeBytes(qvXrecordPieceStart(piece, impl.items(), rewritten), std::uint32_t(piece.size));
  return true;
}

using XrecordContext = QvFieldContext<QvDbXrecordImpl>;

const QvDbXrecord& xrecordOf(const XrecordContext& context) { return *static_cast<const QvDbXrecord*>(context.record); }

// The items, as buffers for the filers that follow their references, otherwise as their bytes
// counted; after R14 the flags.
QvResultCode writeDwgItems(XrecordContext& context, QvDbDwgFiler* filer) {
  const QvDbXrecordImpl& impl = context.impl;
  const QvDbXrecord& xrecord = xrecordOf(context);
  const int version = filer->filingVersion();
  if (filesItemsAsResBufs(filer, xrecord)) {
    for (QvXrecordItemCursor cursor(&impl.items(), impl.form); !cursor.atEnd(); cursor.next())
      qvWriteResBufToDwg(filer, cursor.currentAsResBuf().get(), xrecord.database());
    qvWriteResBufToDwg(filer, QvResBuf::create(kEndMark).get());
  } else {
    // Items already in the version's form are written as they are stored.
    const QvXrecordForm target = qvXrecordFormFor(version);
    const bool converts = impl.form != target && !qvAuditKeepsNoBytes(filer);
    if (impl.form != target && !converts && !itemsAuditedFixed(filer)) impl.raiseFirstFault();
    if (!converts || !writeConvertedItems(xrecord, impl, target, filer)) {
      noteOwnerReferences(filer, impl.items(), target);
      filer->writeInt32(std::int32_t(impl.items().size()));
      filer->writeBytes(impl.items().data(), std::uint32_t(impl.items().size()));
    }
  }
  if (version > kQvDwgVersionR14) filer->writeInt16(std::int16_t(impl.flags & 0x0F));
  return eQvOk;
}

QvResultCode readDwgItems(XrecordContext& context, QvDbDwgFiler* filer) {
  QvDbXrecordImpl& impl = context.impl;
  auto& xrecord = *static_cast<QvDbXrecord*>(context.record);
  const int version = filer->filingVersion();
  if (filesItemsAsResBufs(filer, xrecord)) {
    QvResBufPtr head;
    QvResBuf* last = nullptr;
    for (QvResBufPtr item = qvReadResBufFromDwg(filer); item->typeCode() != kEndMark; item = qvReadResBufFromDwg(filer)) {
      if (last == nullptr) {
        head = item;
      } else {
        last->setNext(item.get());
      }
      last = item.get();
    }
    if (head) xrecord.assignData(head.get());
  } else {
    const std::int32_t length = filer->readInt32();
    if (length < 0) qvRaise(eQvObjectImproperlyRead);
    impl.changeItems() = readItemBytes(filer, std::uint32_t(length));
    impl.form = qvXrecordFormFor(version);
    // The walk over the items just read finds their status too, which the audit then takes.
    if (filer->filerKind() == kQvFileFiler)
      if (const std::optional<QvResultCode> status = noteOwnerReferences(filer, impl.items(), impl.form))
        impl.knowItemsStatus(*status);
  }
  if (version > kQvDwgVersionR14) {
    impl.flags = std::uint8_t((impl.flags & 0x80) | (filer->readInt16() & 0x0F));
  } else {
    impl.flags = std::uint8_t((impl.flags & 0x80) | 1);
  }
  return eQvOk;
}

// After R14 the merge style when not 0, then the items (a long text in pieces, an owner
// reference to no object left out).
QvResultCode writeDxfGroups(XrecordContext& context, QvDbDxfFiler* filer) {
  const QvDbXrecord& xrecord = xrecordOf(context);
  const int version = xrecord.saveVersionFor(filer, nullptr);
  const int style = xrecord.mergeStyle();
  if (version > kQvDwgVersionR14 && style != 0) filer->writeInt8(groupOf("mergeStyle"), std::int8_t(style));
  const QvDbXrecordImpl& impl = context.impl;
  // One buffer takes each item of the other kinds in turn.
  const QvResBufPtr item = QvResBuf::create(0);
  for (QvXrecordItemCursor cursor(&impl.items(), impl.form); !cursor.atEnd(); cursor.next()) {
    if (writeStoredValue(filer, xrecord, cursor)) continue;
    cursor.currentInto(*item);
    if (namesNoObject(filer, *item)) continue;
    filer->writeResBuf(item.get());
  }
  return eQvOk;
}

// The items read anew; after R14 a merge style may come first (none read: 1).
QvResultCode readDxfGroups(XrecordContext& context, QvDbDxfFiler* filer) {
  auto& xrecord = *static_cast<QvDbXrecord*>(context.record);
  QvDbXrecordImpl& impl = context.impl;
  impl.changeItems().clear();
  impl.form = QvXrecordForm::kWide;
  int style = 1;
  if (xrecord.saveVersionFor(filer, nullptr) > kQvDwgVersionR14 && !filer->atSubclassDataEnd()) {
    if (filer->nextGroupCode() == groupOf("mergeStyle")) {
      style = filer->readInt8();
    } else {
      filer->pushBackItem();
    }
  }
  xrecord.setMergeStyle(style);
  qvXrecordReadDxfItems(impl.changeItems(), impl.form, *filer, [&](std::uint32_t units, std::uint32_t kept, const QvString& text) {
    warnOfCutText(xrecord, filer->database(), units, kept, text);
    impl.noteReadCut(text.leftChars(int(kept)));
  });
  // The read appends each item whole, laid out as its code is stepped over: the items read
  // need no walk to be known whole.
  impl.knowItemsStatus(eQvOk);
  return eQvOk;
}

const QvRowFiling<QvDbXrecordImpl> kXrecordFiling{.rows = kXrecordFields,
                                                  .marker = kXrecordMarker,
                                                  .writeDwgItems = writeDwgItems,
                                                  .readDwgItems = readDwgItems,
                                                  .writeDxfGroups = writeDxfGroups,
                                                  .readDxfGroupsBy = readDxfGroups};

}  // namespace

// The object's part checks the access a reading needs first.
QV_ROW_FILING(QvDbXrecord, QvDbObject, xrecordImpl, kXrecordFiling)
