// The linetype record's DWG, DXF and R12 DXF forms.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "kit/db/core/database.h"
#include "kit/db/core/dwg_filer.h"
#include "kit/db/core/dxf_filer.h"
#include "kit/db/core/filer.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/code_page.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"

namespace {

constexpr std::size_t kNarrowAreaSize = 256;  // versions up to 2004
constexpr std::size_t kWideAreaSize = 512;    // later versions
constexpr std::size_t kMaxDwgDashes = 255;    // the DWG count is one byte

// The area of a file's linetype record holding the texts of its text elements, each followed
// by a terminating zero. Narrow texts (up to 2004) are placed at byte positions, wide ones at
// character positions. The last character of the area stays zero: a text that does not fit
// gets that position and reads back empty, never another element's text.
class TextArea {
 public:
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
      if (cursor_ + bytes + 2 < size_) {
        std::memcpy(bytes_.data() + cursor_, text.c_str(), bytes);
        return advance(bytes + 2, unit);
      }
    } else {
      const std::string narrow = qvWideToMultiByteText(codePage, text.c_str(), text.length());
      if (cursor_ + narrow.size() + 1 < size_) {
        std::memcpy(bytes_.data() + cursor_, narrow.data(), narrow.size());
        return advance(narrow.size() + 1, unit);
      }
    }
    return std::int16_t((size_ - unit) / unit);
  }

  // The zero-terminated text at position (bytes or characters); a text without its zero is cut
  // at the area's end, a position outside the area reads as an empty text.
  QvString textAt(std::int16_t position, QvCodePageId codePage) const {
    const std::size_t unit = wide_ ? 2 : 1;
    if (position < 0 || std::size_t(position) * unit >= size_) return QvString();
    const std::size_t start = std::size_t(position) * unit;
    if (!wide_) {
      const char* text = reinterpret_cast<const char*>(bytes_.data() + start);
      const std::size_t length = strnlen(text, size_ - start);
      return QvString(qvMultiByteToWideText(codePage, text, int(length)).c_str());
    }
    std::u16string text;
    for (std::size_t at = start; at + 1 < size_; at += 2) {
      const char16_t ch = char16_t(bytes_[at] | (bytes_[at + 1] << 8));
      if (ch == 0) break;
      text.push_back(ch);
    }
    return QvString(text.c_str(), int(text.size()));
  }

  bool used() const { return cursor_ != 0; }

 private:
  std::int16_t advance(std::size_t bytes, std::size_t unit) {
    const auto position = std::int16_t(cursor_ / unit);
    cursor_ += bytes;
    return position;
  }

  bool wide_;
  std::size_t size_;
  std::size_t cursor_ = 0;
  std::array<std::uint8_t, kWideAreaSize> bytes_{};
};

bool wideArea(const QvDbDwgFiler* filer) { return filer->dwgVersion() > kQvDwgVersionR2004; }

bool hasTextElement(const std::vector<QvLinetypeDash>& dashes) {
  return std::any_of(dashes.begin(), dashes.end(), [](const QvLinetypeDash& d) { return d.isText(); });
}

QvCodePageId writeCodePage(QvDbDwgFiler* filer) {
  const QvDbDatabase* database = filer->database();
  return database != nullptr ? QvCodePageId(database->valueDWGCODEPAGE()) : kQvCodePageThreadAnsi;
}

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
  if (area.wide() && !hasTextElement(dashes)) return;
  filer->readBytes(area.bytes(), area.size());
  for (QvLinetypeDash& dash : dashes) {
    if (!dash.isText()) continue;
    dash.text = area.textAt(dash.shapeNumber, kQvCodePageThreadAnsi);
    dash.shapeNumber = 0;
  }
}

void writeDxfDash(QvDbDxfFiler* filer, const QvLinetypeDash& dash) {
  filer->writeDouble(49, dash.dashLength);
  filer->writeInt16(74, dash.elementType);
  if (dash.elementType == 0) return;
  filer->writeInt16(75, dash.isText() ? std::int16_t(0) : dash.shapeNumber);
  filer->writeObjectId(340, dash.styleId);
  filer->writeDouble(46, dash.shapeScale);
  filer->writeAngle(50, dash.rotation);
  filer->writeDouble(44, dash.offset.x);
  filer->writeDouble(45, dash.offset.y);
  if (dash.isText()) filer->writeString(9, dash.text);
}

// The groups before the elements (DXF and R12): description, alignment, count, length.
void writeDxfPattern(QvDbDxfFiler* filer, QvDbLinetypeTableRecordImpl& linetype) {
  filer->writeString(3, linetype.description);
  filer->writeInt16(72, linetype.alignment);
  filer->writeInt16(73, std::int16_t(linetype.dashes.size()));
  filer->writeDouble(40, linetype.patternLength());
}

// A DXF element count: negative counts as none.
std::size_t dxfCount(QvDbDxfFiler* filer) { return std::size_t(std::max<std::int16_t>(filer->readInt16(), 0)); }

void storeDash(std::vector<QvLinetypeDash>& dashes, int index, const QvLinetypeDash& dash) {
  if (index < 0) return;
  if (std::size_t(index) >= dashes.size()) qvRaise(eQvInvalidIndex);
  dashes[std::size_t(index)] = dash;
}

}  // namespace

QvResultCode QvDbLinetypeTableRecord::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  QvDbLinetypeTableRecordImpl* linetype = linetypeImpl();
  // The count is one byte: a longer pattern (possible from DXF) cannot go to DWG unchanged.
  if (linetype->dashes.size() > kMaxDwgDashes) qvRaise(eQvInvalidInput);
  if (QvResultCode result = QvDbSymbolTableRecord::writeDwgFields(filer)) return result;
  filer->writeString(linetype->description);
  filer->writeDouble(linetype->patternLength());
  filer->writeUInt8(linetype->alignment);
  filer->writeUInt8(std::uint8_t(linetype->dashes.size()));
  if (filer->filerKind() == kQvFileFiler) {
    writeFileDashes(filer, linetype->dashes);
  } else {
    for (const QvLinetypeDash& dash : linetype->dashes) writeMemoryDash(filer, dash);
  }
  return eQvOk;
}

QvResultCode QvDbLinetypeTableRecord::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDwgFields(filer)) return result;
  QvDbLinetypeTableRecordImpl* linetype = linetypeImpl();
  linetype->description = filer->readString();
  linetype->storePatternLength(filer->readDouble());
  linetype->alignment = filer->readUInt8();
  const std::uint8_t count = filer->readUInt8();
  if (count > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  linetype->dashes.assign(count, QvLinetypeDash());
  if (filer->filerKind() == kQvFileFiler) {
    readFileDashes(filer, linetype->dashes);
  } else {
    for (QvLinetypeDash& dash : linetype->dashes) readMemoryDash(filer, dash);
  }
  return eQvOk;
}

QvResultCode QvDbLinetypeTableRecord::writeDxfFields(QvDbDxfFiler* filer) const {
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfFields(filer)) return result;
  writeDxfPattern(filer, *linetypeImpl());
  for (const QvLinetypeDash& dash : linetypeImpl()->dashes) writeDxfDash(filer, dash);
  return eQvOk;
}

QvResultCode QvDbLinetypeTableRecord::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (QvResultCode result = QvDbSymbolTableRecord::writeDxfR12Fields(filer)) return result;
  writeDxfPattern(filer, *linetypeImpl());
  for (const QvLinetypeDash& dash : linetypeImpl()->dashes) filer->writeDouble(49, dash.dashLength);
  return eQvOk;
}

QvResultCode QvDbLinetypeTableRecord::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbSymbolTableRecord::readDxfFields(filer)) return result;
  // The marker the writer puts: the class's registered name ("AcDbLinetypeTableRecord").
  if (!filer->atSubclassMarker(runtimeClass()->className())) return eQvOk;
  QvDbLinetypeTableRecordImpl* linetype = linetypeImpl();
  QvLinetypeDash dash;
  int index = -1;
  while (!filer->atSubclassDataEnd()) {
    switch (filer->nextGroupCode()) {
      case 2: linetype->storeName(filer->readStringValue()); break;
      case 3: linetype->description = filer->readStringValue(); break;
      case 70: linetype->setFlags(filer->readUInt8()); break;
      case 72: linetype->alignment = std::uint8_t(filer->readInt16()); break;
      case 73: linetype->dashes.resize(dxfCount(filer)); break;
      case 40: linetype->storePatternLength(filer->readDouble()); break;
      case 49:
        storeDash(linetype->dashes, index++, dash);
        dash = QvLinetypeDash();
        dash.dashLength = filer->readDouble();
        break;
      case 74: dash.elementType = filer->readInt16(); break;
      case 75: dash.shapeNumber = filer->readInt16(); break;
      case 340: dash.styleId = filer->readObjectId(); break;
      case 46: dash.shapeScale = filer->readDouble(); break;
      case 50: dash.rotation = filer->readAngle(); break;
      case 44: dash.offset.x = filer->readDouble(); break;
      case 45: dash.offset.y = filer->readDouble(); break;
      case 9: dash.text = filer->readStringValue(); break;
      default: break;
    }
  }
  if (filer->filerKind() == kQvFileFiler) linetype->dropDependenceWithoutBar();
  storeDash(linetype->dashes, index, dash);
  return eQvOk;
}

QvResultCode QvDbLinetypeTableRecord::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbLinetypeTableRecordImpl* linetype = linetypeImpl();
  int read = 0;
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    switch (filer->nextGroupCode()) {
      case 2: linetype->storeName(filer->readStringValue()); break;
      case 3: linetype->description = filer->readStringValue(); break;
      case 40: linetype->storePatternLength(filer->readDouble()); break;
      case 49: {
        QvLinetypeDash dash;
        dash.dashLength = filer->readDouble();
        storeDash(linetype->dashes, read++, dash);
        linetype->invalidatePatternLength();
        break;
      }
      case 70: linetype->setFlags(filer->readUInt8()); break;
      case 72: linetype->alignment = std::uint8_t(filer->readInt16()); break;
      case 73: linetype->dashes.resize(dxfCount(filer)); break;
      default: break;
    }
  }
  if (filer->filerKind() == kQvFileFiler) linetype->dropDependenceWithoutBar();
  return eQvOk;
}
