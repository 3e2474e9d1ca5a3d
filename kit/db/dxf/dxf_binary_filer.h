// The binary DXF filer: the items of a DXF file with binary group codes (one byte up to R12,
// two bytes later) and binary values. Each item is decoded when its code is read (a text's bytes
// kept, and read as text when first asked for); the typed readers answer from that value and
// refuse one of another kind with code 68. An item pushed
// back is decoded again only when what its decoding depends on (version, code page, code
// width) has changed since.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/db/core/filers/binary_dxf_framing.h"
#include "kit/db/dxf/dxf_common_filer.h"
#include "kit/db/symtab/xrecord_chunk_runs.h"
#include "kit/ge/point3d.h"

class QvDbBinaryDxfFiler : public QvDbCommonDxfFiler, public QvXrecordChunkRuns {
 public:
  explicit QvDbBinaryDxfFiler(QvStreamBuf* stream) : QvDbCommonDxfFiler(stream) {}

  // 1 or 2: the width of group codes read.
  void setCodeWidth(int width) { codeWidth_ = width; }
  int codeWidth() const { return codeWidth_; }

  void seek(std::int64_t offset, int origin) override;
  // The stream position; the start of an item pushed back while it is held (see pushBackItem).
  std::uint64_t tell() const override;
  int precision() const override { return -1; }
  void setPrecision(int) override {}
  bool atSubclassDataEnd() override;
  bool atObjectEnd() override;
  bool atExtendedData() override;
  bool atSubclassMarker(const QvString& name) override;
  bool atSubclassMarkerNamed(std::u16string_view name) override;
  int nextGroupCode() override;
  // The item just read becomes the next one again. Right after its read the read block is left
  // where it is and the item held: the next read takes it without moving back and forth.
  void pushBackItem() override;

  void readString(QvString& value) override;
  bool readBool() override;
  std::int8_t readInt8() override;
  std::int16_t readInt16() override;
  std::int32_t readInt32() override;
  std::int64_t readInt64() override;
  std::uint8_t readUInt8() override;
  std::uint16_t readUInt16() override;
  std::uint32_t readUInt32() override;
  std::uint64_t readUInt64() override;
  QvDbHandle readHandle() override;
  QvDbObjectId readObjectId() override;
  double readAngle() override;
  double readDouble() override;
  QvGePoint2d readPoint2d() override;
  QvGePoint3d readPoint3d() override;
  QvGeVector2d readVector2d() override;
  QvGeVector3d readVector3d() override;
  QvGeScale3d readScale3d() override;
  void readBinaryChunk(QvBinaryData& value) override;
  std::size_t appendBinaryChunk(std::vector<std::uint8_t>& bytes) override;
  // A text item's bytes when they are plain ASCII; nothing for an item of any other kind.
  std::optional<std::string_view> plainTextBytes() override;
  // The chunks the read block holds whole after the current item, taken while the filer stands
  // right after that item (none after a push back) and its codes are two bytes wide; the last
  // one taken becomes the current item, as nextGroupCode would have left it.
  std::size_t appendChunkRun(QvXrecordBytes& bytes, int code) override;

  // A name replaced (replaceNames) is written as its replacement; each as writeString writes it.
  void writeName(int code, const QvString& name) override;
  void writeString(int code, const QvString& value) override;
  void writeBool(int code, bool value) override;
  void writeInt8(int code, std::int8_t value) override;
  void writeUInt8(int code, std::uint8_t value) override;
  void writeInt16(int code, std::int16_t value) override;
  void writeUInt16(int code, std::uint16_t value) override;
  void writeInt32(int code, std::int32_t value) override;
  void writeUInt32(int code, std::uint32_t value) override;
  void writeInt64(int code, std::int64_t value) override;
  void writeUInt64(int code, std::uint64_t value) override;
  void writeHandle(int code, QvDbHandle value) override;
  void writeObjectId(int code, QvDbObjectId id) override;
  void writeAngle(int code, double radians, int precision = kQvDxfFilerPrecision) override;
  void writeDouble(int code, double value, int precision = kQvDxfFilerPrecision) override;
  void writePoint2d(int code, const QvGePoint2d& value, int precision = kQvDxfFilerPrecision) override;
  void writePoint3d(int code, const QvGePoint3d& value, int precision = kQvDxfFilerPrecision) override;
  void writeVector2d(int code, const QvGeVector2d& value, int precision = kQvDxfFilerPrecision) override;
  void writeVector3d(int code, const QvGeVector3d& value, int precision = kQvDxfFilerPrecision) override;
  void writeScale3d(int code, const QvGeScale3d& value, int precision = kQvDxfFilerPrecision) override;
  void writeBinaryChunk(int code, const std::uint8_t* data, std::uint32_t length) override;

 private:
  // The decoded value of the current item.
  enum class Held { kNone, kText, kBool, kInteger, kReal, kPoint, kBytes, kHandle };
  struct Value {
    Held held = Held::kNone;
    // A text's bytes as the file holds them, and the text they read as once it was asked for.
    std::string textBytes;
    bool textDecoded = false;
    QvString text;
    std::int64_t integer = 0;
    double real = 0.0;
    QvGePoint3d point;
    QvBinaryData bytes;
    QvDbHandle handle = 0;
  };

  // What decoding an item depends on: the code width; the version and the code page (left 0
  // for the items of other kinds, which read alike under every version and code page).
  struct Reading {
    int version = 0;
    std::uint32_t codePage = 0;
    int codeWidth = 0;
    bool operator==(const Reading&) const = default;
  };
  // What decoding the current item depends on.
  Reading reading() const { return followsVersion_ ? versionReading() : Reading{0, 0, codeWidth_}; }
  // The same for an item whose decoding follows the version and the code page.
  Reading versionReading() const;

  int readCode();
  std::uint8_t readByte();
  std::uint64_t readLittle(int bytes);
  // readLittle(count), loaded in place when the read block holds the bytes.
  template <std::size_t count>
  std::uint64_t readWord();
  double readReal();
  // The bytes up to the next 0 byte (read and left out): in the read block when it holds them
  // and the 0 (valid until the block is filled again), else gathered in text_.
  std::string_view readZeroEnded();
  void decodeValue(int code);
  void decodePoint(int code);
  const Value& require(Held held) const;
  // The text of the current text item, its bytes decoded on first use in the code page of the
  // reading they were read under.
  const QvString& heldText();
  // Whether the current text item's text is text (compared with its bytes when they are plain).
  bool heldTextIs(std::u16string_view text);
  std::int64_t integerValue() const { return require(Held::kInteger).integer; }
  // The next item's real, whatever its code (old files give every coordinate an item).
  double nextCoordinate();
  // Reads the next item when its code is expected, else leaves it for the next reader.
  bool nextCoordinateIs(int expected, double& out);
  bool hasPointItems() const;
  // A held item becomes one pushed back the plain way: the read block moved back to its start.
  void releaseHeld();

  void putByte(std::uint8_t byte);
  void putCode(int code);
  void putLittle(std::uint64_t value, int bytes);
  void putReal(double value);
  void putText(const std::string& bytes);

  int codeWidth_ = 2;
  std::uint64_t itemPosition_ = 0;
  std::uint64_t itemEnd_ = 0;
  bool decoded_ = false;
  bool pushedBack_ = false;
  // Pushed back with the read block still at itemEnd_: the filer's position is itemPosition_.
  bool held_ = false;
  Reading decodedUnder_;
  // Whether the current item's decoding depends on the version and the code page (a text's, a
  // point's).
  bool followsVersion_ = false;
  int code_ = 0;
  Value value_;
  std::string text_;
};
