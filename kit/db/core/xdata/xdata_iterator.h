// The items of extended data in their byte form: one byte holding the group code minus 1000,
// then the value. Three forms exist: narrow (texts as code-page bytes, DWG files up to 2004),
// wide (texts as UTF-16, DWG 2007 and later, DXF) and R12 (short texts, application names and
// layers as indexes into the lists of the R12 file being read or written). Integers and reals
// are little-endian, handles most significant byte first. One iterator walks the items of a
// range of a byte array it does not own, reads and writes them by type and moves them to and
// from result buffers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/result_codes.h"

enum class QvXDataForm : std::uint8_t { kNarrow, kWide, kR12 };

class QvDbDxfFiler;

// The lists of an R12 file that its extended data indexes.
struct QvDwgR12XDataContext {
  std::vector<QvString> appNames;
  std::vector<bool> appUsed;
  std::vector<QvDbObjectId> layerIds;
  std::vector<bool> layerUsed;
};

class QvXDataIterator {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // Items of bytes from start up to limit (0: the whole array, walked with atEnd).
  QvXDataIterator(Bytes& bytes, QvXDataForm form, std::uint32_t start = 0,
                  std::uint32_t limit = 0, bool layerHandlesAsText = false);
  void setR12Context(QvDwgR12XDataContext* context) { r12_ = context; }

  bool atEnd() const { return position_ >= bytes_->size(); }
  bool atDataEnd() const { return atEnd() || (limit_ != 0 && position_ >= limit_); }
  // Steps past the current item; answers whether another follows.
  bool next();
  void skip();
  void restart() { moveTo(0); }
  std::uint32_t position() const { return position_; }

  int groupCode() const;
  // Width of the current value. 67 for a code of no value kind; 83 when the value (or its
  // stored length) runs past the bytes left in the range.
  std::uint32_t valueSize() const;

  QvString getString() const;
  // Whether getString would answer text, unit for unit; a text of plain ASCII in the narrow
  // form and any wide one are compared where they lie, without a string made. Raises as
  // getString does.
  bool textIs(std::u16string_view text) const;
  bool getBool() const;
  std::int8_t getInt8() const;
  std::int16_t getInt16() const;
  std::int32_t getInt32() const;
  std::int64_t getInt64() const;
  // Zero, subnormal, infinite and not-a-number reals read as 0.0.
  double getDouble() const;
  QvGePoint3d getPoint3d() const;
  QvBinaryData getBinaryChunk() const;
  QvDbHandle getHandle() const;

  // Writers store code and value at the position without moving it.
  void setString(int code, const QvString& value);
  void setBool(int code, bool value) { setInt8(code, value ? 1 : 0); }
  void setInt8(int code, std::int8_t value);
  void setInt16(int code, std::int16_t value);
  void setInt32(int code, std::int32_t value);
  void setInt64(int code, std::int64_t value);
  void setDouble(int code, double value);
  void setPoint3d(int code, const QvGePoint3d& value);
  // At most 255 bytes (code 5 otherwise).
  void setBinaryChunk(int code, const QvBinaryData& value);
  void setHandle(int code, QvDbHandle handle);

  // The current item as a result buffer, then steps past it. Layer references (1003) become
  // the layer's name (empty when the handle leads to no table record), or hexadecimal handle
  // text when layer handles travel as text; a layer name goes back through the database's
  // layer table (the null handle when it is not there).
  QvResBufPtr currentItemAsResBuf(QvDbDatabase* database);
  // Stores buffer's value as the item at the position, then steps past it.
  void setItemFromResBuf(const QvResBuf& buffer, QvDbDatabase* database);
  // Stores the current item at target's position, in target's form, as setItemFromResBuf
  // stores what currentItemAsResBuf makes of it, then steps both past their items; values go
  // over without a buffer where both sides read and write them alike.
  void copyCurrentItemTo(QvXDataIterator& target, QvDbDatabase* database);
  // Stores every item from the position up to the range end after target's last item (target
  // standing at its end), as copyCurrentItemTo stores them one after another: the same bytes,
  // positions and errors (the items before a damaged one stored). Between the narrow and the
  // wide form, items both forms store alike go over in runs, and texts of plain ASCII, flags
  // and reals are rewritten in place of the buffer route.
  void copyItemsTo(QvXDataIterator& target, QvDbDatabase* database);

  // Reads filer's next item and stores it at the position; false (the item consumed, nothing
  // stored) for a code of no value kind or an object reference. A binary chunk longer than
  // an item holds (a DXF line of more bytes) is stored as items of at most 255 bytes each.
  bool readDxfItem(QvDbDxfFiler* filer, QvDbDatabase* database);
  // Writes the current item to filer and steps past it; false (nothing written, the position
  // kept) for an invalid group code.
  bool writeDxfItem(QvDbDxfFiler* filer, QvDbDatabase* database);

 private:
  void moveTo(std::uint32_t position);
  // A text of plain ASCII copied from the wide form into target in the narrow one, as setString
  // stores it; false, target left alone, for any other text or forms and for a target over
  // these same bytes.
  bool copyPlainTextNarrowed(QvXDataIterator& target, int code) const;
  // copyItemsTo from the narrow form to the wide one or back, target standing at its end.
  void copyItemsBetweenForms(QvXDataIterator& target, QvDbDatabase* database);
  QvDxfValueKind kind() const;
  std::uint32_t rangeEnd() const;
  // Bytes from the value's start up to the range end; 28 on an empty array.
  std::uint32_t bytesLeftForValue() const;
  // The first byte of the current item's value, unchecked: the caller has made sure the
  // position lies in the array (the value's bytes are checked apart).
  std::uint8_t* valueStart() const;
  const std::uint8_t* valueAt(std::uint32_t width) const;
  std::uint8_t* resizeValue(int code, std::uint32_t width);
  // The size of the current text item's value, of code, with left bytes from its start.
  std::uint32_t textSize(int code, std::uint32_t left) const;
  QvString r12AppName() const;
  std::uint16_t r12AppIndex(const QvString& name) const;

  Bytes* bytes_;
  QvXDataForm form_;
  std::uint32_t position_;
  std::uint32_t limit_;
  mutable std::uint32_t sizeCache_ = 0;
  bool layerHandlesAsText_;
  QvDwgR12XDataContext* r12_ = nullptr;
};

// An iterator appending items to scratch (position and end 0), in the pre-2007 form when
// preR21 is set, else the 2007 form.
QvXDataIterator qvNewXDataIterator(QvXDataIterator::Bytes& scratch, bool preR21,
                                   bool handlesAsText);
