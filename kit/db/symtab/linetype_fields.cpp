// The linetype record's rows (linetype_fields.def) and the hand code of its elements: their
// DWG forms (the file form with its text area, the in-memory form) and their DXF groups.
#include "kit/db/symtab/linetype_fields.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/code_page.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbLinetypeTableRecordImpl;
using Context = QvFieldContext<Impl>;

// The group codes come from linetype_fields.def, which is included again below for the field rows.
// The DXF writer and reader of the elements both use these names, so a code changed there changes
// for both.
enum DashGroup : int {
#define QV_DASH_GROUP(name, group) k##name = group,
#include "kit/db/symtab/linetype_fields.def"
};


constexpr std::size_t kNarrowAreaSize = 256;  // versions up to 2004
constexpr std::size_t kWideAreaSize = 512;    // later versions

// The area of a file's linetype record holding the texts of its text elements, each followed
// by a terminating zero. Narrow texts (up to 2004) are placed at byte positions, wide ones at
// character positions. The last character of the area stays zero: a text that does not fit
// gets that position and reads back empty, never another element's text.
class TextArea {
 public:
  // The buffer has the wide size in both forms; size_ says how much of it counts. It starts as
  // zeros, and these serve as the endings of the placed texts.
  explicit TextArea(bool wide) : wide_(wide), size_(wide ? kWideAreaSize : kNarrowAreaSize) {}

  std::uint8_t* bytes() { return bytes_.data(); }
  std::uint32_t size() const { return std::uint32_t(size_); }
  bool wide() const { return wide_; }

  // Places text at the cursor when it fits (its zero ending before the area's last
  // character); the position the element carries.
  std::int16_t place(const QvString& text, QvCodePageId codePage) {
    const std::size_t unit = wide_ ? 2 : 1;
    if (wide_) {
      const std::size_t bytes = 2 * std::size_t(text.length());
      // The strict comparison keeps the last character free. In 512 bytes a first text of 254
      // characters needs 510 and fits; one of 255 needs 512 and does not.
      if (cursor_ + bytes + 2 < size_) {
        std::memcpy(bytes_.data() + cursor_, text.c_str(), bytes);
        return advance(bytes + 2, unit);
      }
    } else {
      // The fit is judged on the converted bytes, as one character can take several bytes in a
      // multi-byte code page.
      const std::string narrow = qvWideToMultiByteText(codePage, text.c_str(), text.length());
      if (cursor_ + narrow.size() + 1 < size_) {
        std::memcpy(bytes_.data() + cursor_, narrow.data(), narrow.size());
        return advance(narrow.size() + 1, unit);
      }
    }
    // Both forms give 255 here: (256 - 1) / 1 and (512 - 2) / 2. The cursor has not moved, so a
    // shorter text after this one can still be placed.
    return std::int16_t((size_ - unit) / unit);
  }

  // The zero-terminated text at position (bytes or characters); a text without its zero is cut
  // at the area's end, a position outside the area reads as an empty text.
  QvString textAt(std::int16_t position, QvCodePageId codePage) const {
    const std::size_t unit = wide_ ? 2 : 1;
    // The position comes from the file, so it is checked before use. In the wide form 255 is the
    // last one inside (byte 510); 256 already reads as empty.
    if (position < 0 || std::size_t(position) * unit >= size_) return QvString();
    const std::size_t start = std::size_t(position) * unit;
    if (!wide_) {
      const char* text = reinterpret_cast<const char*>(bytes_.data() + start);
      // The search for the ending zero is bounded by the area, whatever the file holds.
      const std::size_t length = strnlen(text, size_ - start);
      return QvString(qvMultiByteToWideText(codePage, text, int(length)).c_str());
    }
    std::u16string text;
    for (std::size_t at = start; at + 1 < size_; at += 2) {
      // Characters are put together low byte first, and the loop needs both bytes inside the area.
      const char16_t ch = char16_t(bytes_[at] | (bytes_[at + 1] << 8));
      if (ch == 0) break;
      text.push_back(ch);
    }
    return QvString(text.c_str(), int(text.size()));
  }

  bool used() const { return cursor_ != 0; }

 private:
  std::int16_t advance(std::size_t bytes, std::size_t unit) {
    // The position is taken before the cursor moves. A wide text of two characters placed first
    // gets position 0 and uses 6 bytes, so the next one gets position 3.
    const auto position = std::int16_t(cursor_ / unit);
    cursor_ += bytes;
    return position;
  }

  bool wide_;
  std::size_t size_;
  std::size_t cursor_ = 0;
  std::array<std::uint8_t, kWideAreaSize> bytes_{};
};

// The 2004 version itself still has the narrow area.
bool wideArea(const QvDbDwgFiler* filer) { return filer->dwgVersion() > kQvDwgVersionR2004; }

bool hasTextElement(const std::vector<QvLinetypeDash>& dashes) {
  return std::any_of(dashes.begin(), dashes.end(), [](const QvLinetypeDash& d) { return d.isText(); });
}

QvCodePageId writeCodePage(QvDbDwgFiler* filer) {
  const QvDbDatabase* database = filer->database();
  return database != nullptr ? QvCodePageId(database->valueDWGCODEPAGE()) : kQvCodePageThreadAnsi;
}

// The number is passed separately because for a text element it is the text's position in the
// area, not the element's own shape number. The order of the values must match readFileDash.
void writeFileDash(QvDbDwgFiler* filer, const QvLinetypeDash& dash, std::int16_t number) {
  filer->writeDouble(dash.dashLength);
  filer->writeInt16(number);
  filer->writeVector2d(dash.offset);
  filer->writeDouble(dash.shapeScale);
  filer->writeDouble(dash.rotation);
  filer->writeInt16(dash.elementType);
  filer->writeHardPointer(dash.styleId);
}

void readFileDash(QvDbDwgFiler* filer, QvLinetypeDash& dash) {
  dash.dashLength = filer->readDouble();
  // For a text element this is for now the position of its text; readFileDashes turns it into the
  // text once the area is read.
  dash.shapeNumber = filer->readInt16();
  dash.offset = filer->readVector2d();
  dash.shapeScale = filer->readDouble();
  dash.rotation = filer->readDouble();
  dash.elementType = filer->readInt16();
  dash.styleId = filer->readHardPointer();
}

void writeMemoryDash(QvDbDwgFiler* filer, const QvLinetypeDash& dash) {
  filer->writeDouble(dash.dashLength);
  filer->writeUInt8(std::uint8_t(dash.elementType));
  // A plain dash ends after its length and type. The reader makes the same test, so the type has
  // to come before it in both.
  if (!dash.isText() && !dash.isShape()) return;
  filer->writeVector2d(dash.offset);
  filer->writeDouble(dash.shapeScale);
  filer->writeDouble(dash.rotation);
  filer->writeHardPointer(dash.styleId);
  if (dash.isShape()) {
    filer->writeInt16(dash.shapeNumber);
  } else {
    filer->writeString(dash.text);
  }
}

void readMemoryDash(QvDbDwgFiler* filer, QvLinetypeDash& dash) {
  dash.dashLength = filer->readDouble();
  dash.elementType = filer->readUInt8();
  if (!dash.isText() && !dash.isShape()) return;
  dash.offset = filer->readVector2d();
  dash.shapeScale = filer->readDouble();
  dash.rotation = filer->readDouble();
  dash.styleId = filer->readHardPointer();
  if (dash.isShape()) {
    dash.shapeNumber = filer->readInt16();
  } else {
    dash.text = filer->readString();
  }
}

void writeFileDashes(QvDbDwgFiler* filer, const std::vector<QvLinetypeDash>& dashes) {
  // One area serves all elements of the linetype, and placing a text moves its cursor, so the
  // elements are handled in order and the area is written after them.
  TextArea area(wideArea(filer));
  const QvCodePageId codePage = writeCodePage(filer);
  for (const QvLinetypeDash& dash : dashes) {
    writeFileDash(filer, dash, dash.isText() ? area.place(dash.text, codePage) : dash.shapeNumber);
  }
  // The reader expects the wide area whenever a text element exists, placed or not.
  if (!area.wide() || hasTextElement(dashes)) filer->writeBytes(area.bytes(), area.size());
}

void readFileDashes(QvDbDwgFiler* filer, std::vector<QvLinetypeDash>& dashes) {
  for (QvLinetypeDash& dash : dashes) readFileDash(filer, dash);
  TextArea area(wideArea(filer));
  // This condition must mirror the one in writeFileDashes; otherwise the values that follow would
  // be read from the wrong place. It needs the element types, so all elements are read first.
  if (area.wide() && !hasTextElement(dashes)) return;
  filer->readBytes(area.bytes(), area.size());
  for (QvLinetypeDash& dash : dashes) {
    if (!dash.isText()) continue;
    dash.text = area.textAt(dash.shapeNumber, kQvCodePageThreadAnsi);
    // The position has no meaning outside the file, so it is not left behind as a shape number.
    dash.shapeNumber = 0;
  }
}

// A DXF element count: negative counts as none.
std::size_t dxfCount(QvDbDxfFiler* filer) { return std::size_t(std::max<std::int16_t>(filer->readInt16(), 0)); }

void storeDash(std::vector<QvLinetypeDash>& dashes, int index, const QvLinetypeDash& dash) {
  // A negative index means that no element has been started yet, so there is nothing to store.
  if (index < 0) return;
  // The vector was sized by the count group, so more elements than announced, or elements before
  // the count, raise an error.
  if (std::size_t(index) >= dashes.size()) qvRaise(eQvInvalidIndex);
  dashes[std::size_t(index)] = dash;
}

void writeDxfDash(QvDbDxfFiler* filer, const QvLinetypeDash& dash) {
  // The length has to come first, because the reader takes this group as the start of a new
  // element.
  filer->writeDouble(kDashLength, dash.dashLength);
  filer->writeInt16(kElementType, dash.elementType);
  // A plain dash has type 0 and needs nothing more.
  if (dash.elementType == 0) return;
  filer->writeInt16(kShapeNumber, dash.isText() ? std::int16_t(0) : dash.shapeNumber);
  filer->writeObjectId(kStyle, dash.styleId);
  filer->writeDouble(kShapeScale, dash.shapeScale);
  filer->writeAngle(kRotation, dash.rotation);
  filer->writeDouble(kOffsetX, dash.offset.x);
  filer->writeDouble(kOffsetY, dash.offset.y);
  if (dash.isText()) filer->writeString(kText, dash.text);
}

// --- the rows' hand code

bool readDxfName(Context& context, QvDbDxfFiler* filer, int group, int code) {
  // Another group is declined before anything is read, so its value is still there for whoever
  // handles it.
  if (code != group) return false;
  context.impl.storeName(filer->readNameValue());
  return true;
}

bool readDxfFlags(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.setFlags(filer->readUInt8());
  return true;
}

void writeDxfCount(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt16(group, std::int16_t(context.impl.dashes.size()));
}

bool readDxfCount(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The elements are created here with default values and filled later by index, so the count must
  // precede them.
  context.impl.dashes.resize(dxfCount(filer));
  return true;
}

// The count (one byte) and the elements, in the filer's form.
void writeDwgDashes(Impl& linetype, QvDbDwgFiler* filer) {
  filer->writeUInt8(std::uint8_t(linetype.dashes.size()));
  if (filer->filerKind() == kQvFileFiler) {
    writeFileDashes(filer, linetype.dashes);
  } else {
    for (const QvLinetypeDash& dash : linetype.dashes) writeMemoryDash(filer, dash);
  }
}

void readDwgDashes(Context& context, QvDbDwgFiler* filer) {
  Impl& linetype = context.impl;
  const std::uint8_t count = filer->readUInt8();
  // The count is checked against what the filer has left before memory is taken for it, so a
  // damaged count ends in an error.
  if (count > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  linetype.dashes.assign(count, QvLinetypeDash());
  // The choice between the two forms must be the same as in writeDwgDashes.
  if (filer->filerKind() == kQvFileFiler) {
    readFileDashes(filer, linetype.dashes);
  } else {
    for (QvLinetypeDash& dash : linetype.dashes) readMemoryDash(filer, dash);
  }
}

// A file's R12 form loses the texts and shapes of the linetype's elements: the host is told.
void tellShapesLeftOutOfR12(const Context& context, QvDbDxfFiler* filer) {
  const std::vector<QvLinetypeDash>& dashes = context.impl.dashes;
  const bool complex =
      std::any_of(dashes.begin(), dashes.end(), [](const QvLinetypeDash& dash) { return dash.isText() || dash.isShape(); });
  const QvDbDatabase* database = context.record != nullptr ? context.record->database() : nullptr;
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  // Nothing is said when all elements are plain dashes, when the filer has no controller, or when
  // there are no host services to tell.
  if (!complex || filer->controller() == nullptr || services == nullptr) return;
  services->warnText(qvAuditMessage(services, eQvLinetypeShapesLeftOutOfR12Text, context.impl.name()));
}

// The R12 form has the dash lengths alone.
void writeDxfDashes(const Context& context, QvDbDxfFiler* filer, int) {
  // The warning comes once per linetype, ahead of its elements.
  if (context.r12) tellShapesLeftOutOfR12(context, filer);
  for (const QvLinetypeDash& dash : context.impl.dashes) {
    if (context.r12) {
      filer->writeDouble(kDashLength, dash.dashLength);
    } else {
      writeDxfDash(filer, dash);
    }
  }
}

const QvFieldHand<Impl> kNoHand{};
const QvFieldHand<Impl> kNameHand{nullptr, nullptr, nullptr, &readDxfName};
const QvFieldHand<Impl> kFlagsHand{nullptr, nullptr, nullptr, &readDxfFlags};
// There are no DWG functions here because the element functions write and read their own count
// byte.
const QvFieldHand<Impl> kCountHand{nullptr, nullptr, &writeDxfCount, &readDxfCount};
// The elements' DXF groups come in several groups each: QvLinetypeDxfDashReader reads them.
const QvFieldHand<Impl> kDashesHand{&writeDwgDashes, &readDwgDashes, &writeDxfDashes, nullptr};

QV_FIELD_ROWS_BEGIN(Impl)
#define QV_FIELD QV_FIELD_ROW
#define QV_FIELD_HAND QV_FIELD_HAND_ROW
#include "kit/db/symtab/linetype_fields.def"
QV_FIELD_ROWS_END(linetypeFields)

}  // namespace

const QvFieldRows<QvDbLinetypeTableRecordImpl>& qvLinetypeFields() { return linetypeFields; }

// Takes one group at a time and keeps its place between calls in index_ and dash_. False means the
// code is not an element's group and its value has not been read.
bool QvLinetypeDxfDashReader::read(QvDbDxfFiler* filer, int code) {
  if (r12_) {
    if (code != kDashLength) return false;
    QvLinetypeDash dash;
    dash.dashLength = filer->readDouble();
    // In the R12 form a length is a complete element, so it is stored at once; the index moves
    // first.
    storeDash(linetype_.dashes, ++index_, dash);
    linetype_.invalidatePatternLength();
    return true;
  }
  switch (code) {
    case kDashLength:
      // A length closes the element collected so far and opens the next. While index_ is negative
      // the store does nothing, so the first length only opens. For lengths A, B and C, the second
      // call stores A and the third stores B.
      storeDash(linetype_.dashes, index_++, dash_);
      // Groups left out for the new element must not keep the values of the one before.
      dash_ = QvLinetypeDash();
      dash_.dashLength = filer->readDouble();
      return true;
    case kElementType: dash_.elementType = filer->readInt16(); return true;
    case kShapeNumber: dash_.shapeNumber = filer->readInt16(); return true;
    case kStyle: dash_.styleId = filer->readObjectId(); return true;
    case kShapeScale: dash_.shapeScale = filer->readDouble(); return true;
    case kRotation: dash_.rotation = filer->readAngle(); return true;
    case kOffsetX: dash_.offset.x = filer->readDouble(); return true;
    case kOffsetY: dash_.offset.y = filer->readDouble(); return true;
    case kText: dash_.text = filer->readStringValue(); return true;
    default: return false;
  }
}

void QvLinetypeDxfDashReader::finish() {
  // The last element has no later length to close it, so it would be lost without this call after
  // the final group. In the R12 form each element is already stored. A linetype without elements
  // still has a negative index and stores nothing.
  if (!r12_) storeDash(linetype_.dashes, index_, dash_);
}
