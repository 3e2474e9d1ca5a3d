// The group-code filing contract of text and binary DXF files, xrecord data and proxy data: a
// sequence of items, each a group code and its value. nextGroupCode makes the next item current
// and the typed readers read its value; writers write one item each. Operations a filer does
// not support throw code 4. Also the result-buffer and copy operations over any DXF filer and
// the write-unless-default helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kit/db/core/object/binary_data.h"
#include "kit/db/core/filers/dxf_structure.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/filers/text_too_long_words.h"
#include "kit/db/core/ids/handle.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/scale3d.h"
#include "kit/ge/vector2d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/wide_string.h"

// The precision argument that means the filer's own.
inline constexpr int kQvDxfFilerPrecision = -1;

// The longest text value the DXF filers write, in bytes: DXF readers refuse longer lines (the
// toolkit's reader a line of 2,051 characters or more) and longer strings of a binary DXF.
inline constexpr std::size_t kQvDxfLongestValueLine = 2049;

// The bytes of binary data one DXF item holds (a line of 254 hexadecimal digits in a text
// file, as many bytes in a binary one): longer data are written as several items.
inline constexpr std::uint32_t kQvDxfChunkItemBytes = 127;

// Names a DXF filer writes in place of others, keyed by the units of the name each replaces.
using QvDxfNameReplacements = std::unordered_map<std::u16string, QvString>;

class QvDbDxfFiler : public QvDbFiler {
  QV_RX_DECLARE_MEMBERS(QvDbDxfFiler)

  virtual void seek(std::int64_t offset, int origin);
  virtual std::uint64_t tell() const;
  // Decimal digits written for reals.
  virtual int precision() const;
  virtual void setPrecision(int digits);
  virtual void beginValueHook() {}
  // Whether values equal to their defaults are written too (the ...Opt helpers).
  virtual bool writesDefaultValues() const { return false; }
  // Whether the next code is 0, 100 or 1001; 0; 1001 (the item is not consumed).
  virtual bool atSubclassDataEnd();
  virtual bool atObjectEnd();
  virtual bool atExtendedData();
  // Whether the next item is group 100 with exactly name; consumes it when it is.
  virtual bool atSubclassMarker(const QvString& name);
  // The same for a name given by its units: the file filers compare them without making a text.
  virtual bool atSubclassMarkerNamed(std::u16string_view name);
  // Makes the next item current and answers its code (the pushed-back item again after
  // pushBackItem).
  virtual int nextGroupCode();
  // The next item as a new result buffer: its code, and its value by the code's value kind
  // (no value for a code without one).
  virtual QvResBufPtr readResBuf();
  // One item from buffer by its code's value kind; nothing for a code without one; code 122
  // for a reference held as a handle when the filer has no database.
  virtual void writeResBuf(const QvResBuf* buffer);
  virtual void pushBackItem();

  // The value of the current item; points, vectors and scales also read the following
  // coordinate items (code plus 10, plus 20).
  virtual void readString(QvString& value) = 0;
  virtual bool readBool() = 0;
  virtual std::int8_t readInt8() = 0;
  virtual std::int16_t readInt16() = 0;
  virtual std::int32_t readInt32() = 0;
  virtual std::int64_t readInt64() = 0;
  virtual std::uint8_t readUInt8() = 0;
  virtual std::uint16_t readUInt16() = 0;
  virtual std::uint32_t readUInt32() = 0;
  virtual std::uint64_t readUInt64() = 0;
  virtual QvDbHandle readHandle() = 0;
  // An id of the filer's database with the reference kind of the group code.
  virtual QvDbObjectId readObjectId() = 0;
  // Radians.
  virtual double readAngle() = 0;
  virtual double readDouble() = 0;
  virtual QvGePoint2d readPoint2d() = 0;
  virtual QvGePoint3d readPoint3d() = 0;
  virtual QvGeVector2d readVector2d() = 0;
  virtual QvGeVector3d readVector3d() = 0;
  virtual QvGeScale3d readScale3d() = 0;
  virtual void readBinaryChunk(QvBinaryData& value) = 0;
  // The current item's value as a name, the reader of what writeName wrote: as readString,
  // except that a text file's names are taken as written, carets and all, as writeName writes
  // them without caret escapes.
  virtual void readName(QvString& name) { readString(name); }
  // The current item's binary chunk, as readBinaryChunk reads it, appended to bytes; answers
  // how many bytes were appended.
  virtual std::size_t appendBinaryChunk(std::vector<std::uint8_t>& bytes);
  // The current item's value bytes when readString reads them as its text byte for unit (plain
  // ASCII, nothing to decode), so that a reader can take the text without a string made;
  // nothing when the filer cannot tell (the default) or the text needs decoding.
  virtual std::optional<std::string_view> plainTextBytes() { return std::nullopt; }

  // Reads the next item of source and writes it here under the same code (an item of no value
  // kind is consumed and nothing written).
  virtual void copyItemFrom(QvDbDxfFiler* source);

  // The texts and names cut since the last call because their lines would have been longer
  // than the filer writes (kQvDxfLongestValueLine; none for filers that write any length), in
  // UTF-16 units; the list starts again empty.
  virtual std::vector<QvCutText> takeCutTexts() { return {}; }
  // For a name whose line would be longer than the filer writes, the longest beginning of it
  // of whole characters whose line leaves room for spare bytes more; nothing for a name that
  // fits (every name, for filers that write any length).
  virtual std::optional<QvString> nameCutToFit(const QvString& /*name*/, std::size_t /*spare*/) { return std::nullopt; }
  // The names writeName wrote since the last call with their line breaks in caret form ("^M"
  // for a carriage return, "^J" for a line feed), as written: a text file's line holds no line
  // break (names are read as written, so the name comes back so); the list starts again empty.
  virtual std::vector<QvString> takeNamesWithLineBreaks() { return {}; }
  // The names writeName writes in place of others from now on (a save's records renamed to
  // fit its lines), each keyed by the name it replaces; filers that write any length take none.
  virtual void replaceNames(QvDxfNameReplacements /*names*/) {}

  // One item each: the code, then the value. Reals, points, vectors and scales take the
  // precision last (-1: the filer's); angles are given in radians.
  virtual void writeName(int code, const QvString& name) = 0;
  virtual void writeString(int code, const QvString& value) = 0;
  // Writes bytes of plain ASCII (qvPlainAsciiBytes) as writeString writes the text they make;
  // by default through that text, while a filer that writes them as they stand makes no string.
  virtual void writePlainText(int code, std::string_view bytes);
  virtual void writeBool(int code, bool value) = 0;
  virtual void writeInt8(int code, std::int8_t value) = 0;
  virtual void writeUInt8(int code, std::uint8_t value) = 0;
  virtual void writeInt16(int code, std::int16_t value) = 0;
  virtual void writeUInt16(int code, std::uint16_t value) = 0;
  virtual void writeInt32(int code, std::int32_t value) = 0;
  virtual void writeUInt32(int code, std::uint32_t value) = 0;
  virtual void writeInt64(int code, std::int64_t value) = 0;
  virtual void writeUInt64(int code, std::uint64_t value) = 0;
  virtual void writeHandle(int code, QvDbHandle value) = 0;
  virtual void writeObjectId(int code, QvDbObjectId id) = 0;
  virtual void writeAngle(int code, double radians, int precision = kQvDxfFilerPrecision) = 0;
  virtual void writeDouble(int code, double value, int precision = kQvDxfFilerPrecision) = 0;
  virtual void writePoint2d(int code, const QvGePoint2d& value,
                            int precision = kQvDxfFilerPrecision) = 0;
  virtual void writePoint3d(int code, const QvGePoint3d& value,
                            int precision = kQvDxfFilerPrecision) = 0;
  virtual void writeVector2d(int code, const QvGeVector2d& value,
                             int precision = kQvDxfFilerPrecision) = 0;
  virtual void writeVector3d(int code, const QvGeVector3d& value,
                             int precision = kQvDxfFilerPrecision) = 0;
  virtual void writeScale3d(int code, const QvGeScale3d& value,
                            int precision = kQvDxfFilerPrecision) = 0;
  virtual void writeBinaryChunk(int code, const std::uint8_t* data, std::uint32_t length) = 0;
  // The data of one item (of extended data or of an xrecord) as writeBinaryChunk writes them; a
  // filer whose lines hold fewer bytes writes the item as several and counts it among those
  // split.
  virtual void writeBinaryItem(int code, const std::uint8_t* data, std::uint32_t length) {
    writeBinaryChunk(code, data, length);
  }
  // The items writeBinaryItem split since the last call (none for filers that write any
  // length); the count starts again at 0.
  virtual std::uint32_t takeSplitItemCount() { return 0; }

  void writeSubclassMarker(const QvString& name) { writeString(kQvDxfSubclassMarker, name); }
  QvString readStringValue();
  QvString readNameValue();
  void writeBinaryValue(int code, const QvBinaryData& bytes);

  // Each writes its item unless the value equals the default (the low byte for 8-bit, the
  // low 16 bits for 16-bit values, exactly for reals, within 1e-10 for points and vectors),
  // or always when writesDefaultValues answers true. Texts are skipped when empty, ids when
  // null.
  void writeStringOpt(int code, const QvString& value);
  void writeBoolOpt(int code, bool value, bool defaultValue);
  void writeInt8Opt(int code, std::int32_t value, std::int32_t defaultValue);
  void writeUInt8Opt(int code, std::uint32_t value, std::uint32_t defaultValue);
  void writeInt16Opt(int code, std::int32_t value, std::int32_t defaultValue);
  void writeUInt16Opt(int code, std::uint32_t value, std::uint32_t defaultValue);
  void writeInt32Opt(int code, std::int32_t value, std::int32_t defaultValue);
  void writeObjectIdOpt(int code, QvDbObjectId id);
  void writeAngleOpt(int code, double radians, double defaultValue,
                     int precision = kQvDxfFilerPrecision);
  void writeDoubleOpt(int code, double value, double defaultValue,
                      int precision = kQvDxfFilerPrecision);
  void writePoint2dOpt(int code, const QvGePoint2d& value, const QvGePoint2d& defaultValue,
                       int precision = kQvDxfFilerPrecision);
  void writePoint3dOpt(int code, const QvGePoint3d& value, const QvGePoint3d& defaultValue,
                       int precision = kQvDxfFilerPrecision);
  void writeVector3dOpt(int code, const QvGeVector3d& value, const QvGeVector3d& defaultValue,
                        int precision = kQvDxfFilerPrecision);

 private:
  // Moves the current item's value into buffer (readResBuf) or to target (copyItemFrom).
  void readValueInto(QvResBuf* buffer);
};
