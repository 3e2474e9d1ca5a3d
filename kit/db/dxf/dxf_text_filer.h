// The text DXF filer: a DXF file as pairs of lines, a group-code line and a value line. The
// value of the current item is kept as its text and parsed by the reader asked; points and
// scales read the coordinate items that follow them. Writing gives the exact line formats:
// the code right-aligned in three columns, integers in fixed widths, reals with the filer's
// precision, texts in the drawing's code page (UTF-8 from version code 26 on) with control
// characters caret-escaped; every line ends with CR LF.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kit/db/dxf/dxf_common_filer.h"
#include "kit/db/symtab/xrecord_chunk_runs.h"

class QvDbAsciiDxfFiler : public QvDbCommonDxfFiler, public QvXrecordChunkRuns {
 public:
  explicit QvDbAsciiDxfFiler(QvStreamBuf* stream);

  // An offset from the current position counts from tell().
  void seek(std::int64_t offset, int origin) override;
  // The stream position; the start of the pending item when one is pending, so that seeking
  // there reads it again.
  std::uint64_t tell() const override;
  int precision() const override { return precision_; }
  // kQvDxfShortestPrecision makes every real and vector component the shortest text that reads
  // back as the same double, whatever precision its writer asks for: a copy that keeps every bit.
  void setPrecision(int digits) override;
  bool atSubclassDataEnd() override;
  bool atObjectEnd() override;
  bool atExtendedData() override;
  bool atSubclassMarker(const QvString& name) override;
  bool atSubclassMarkerNamed(std::u16string_view name) override;
  int nextGroupCode() override;
  void pushBackItem() override { pending_ = true; }

  void readString(QvString& value) override;
  void readName(QvString& name) override;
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
  std::optional<std::string_view> plainTextBytes() override;
  // The chunks whose code and value lines the read block holds whole, each decoded where it
  // lies; the last one's value line becomes the current value.
  std::size_t appendChunkRun(QvXrecordBytes& bytes, int code) override;

  // A name replaced (replaceNames) is written as its replacement; each as fittedLine makes its
  // line, its line breaks in caret form.
  void writeName(int code, const QvString& name) override;
  std::vector<QvString> takeNamesWithLineBreaks() override { return std::exchange(namesWithLineBreaks_, {}); }
  void writeString(int code, const QvString& value) override;
  // The bytes go into the line as they stand, unless writeString would write their text in
  // another form (a line too long, a caret pair to escape).
  void writePlainText(int code, std::string_view bytes) override;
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

  // The raw value line of the current item (no conversion, no escapes decoded).
  std::string_view valueText() const { return value_; }

 private:
  // One line into out: up to CR or LF (CR LF and LF CR end one line), at most limit bytes.
  // Code 46 at the end of the stream; a value line (no limit) that reaches the end without a
  // line end is taken only when short, else code 46.
  void readLine(std::string& out, std::size_t limit);
  // A line of the read block and the bytes it takes with its end.
  struct BlockLine {
    std::string_view text;
    std::size_t taken;
  };
  // The line that starts offset bytes into the unread bytes, as readLine reads it, when the
  // read block holds the whole of it and the byte after its end (valid until the block is read
  // again); nothing otherwise. Nothing is taken as read.
  // Inline where it is used: every line of a file is found through it.
  [[gnu::always_inline]] inline std::optional<BlockLine> lineInBlockAt(std::size_t offset, std::size_t limit) const;
  // A value line of a chunk found as lineInBlockAt finds it.
  struct ChunkLine {
    std::string_view text;
    std::size_t taken;
  };
  // The value line that starts offset bytes into the unread bytes when the read block holds the
  // whole of it and the byte after its end and it is a chunk of at most kMaxChunk bytes, its
  // bytes decoded into out (room for kMaxChunk of them); nothing otherwise (out written in
  // part). Nothing is taken as read.
  std::optional<ChunkLine> chunkLineInBlockAt(std::size_t offset, std::uint8_t* out) const;
  // The next line as lineInBlockAt finds it, taken as read.
  std::optional<std::string_view> lineInBlock(std::size_t limit);
  // Reads the next item, comments skipped, and makes it pending.
  void readItem();
  // The next item when the read block holds both its lines and the byte after each line's end
  // and its code line is spaces and one to four digits, as readItemByLines would read it (its
  // value line alone read by readValueLine when the block ends in it); false, with nothing
  // read, otherwise. Inline in readItem, its one caller.
  [[gnu::always_inline]] inline bool itemInBlock();
  // The next item a line at a time, each line from the read block or by readLine.
  void readItemByLines();
  // The value line into value_: a view of the read block, or valueLine_ when read by readLine.
  void readValueLine();
  // The code of the pending item, read first when none is.
  int peekCode();
  double realValue() const;
  // Whether the current value reads as text (readString's text, without building it for plain
  // ASCII).
  bool valueReadsAs(std::u16string_view text);
  // The value line text after the code line putCode began, the group written in one piece.
  void putLine(std::string_view text);
  // The value line of value (caret escapes written when carets is set), fitted (fittedBytes).
  std::string fittedLine(const QvString& value, bool carets);
  // The value line of a value of plain ASCII units (qvNarrowPlainUnits: the bytes every code
  // page and UTF-8 write for them are the units' low bytes) that fits a line and, with carets,
  // holds no byte to escape, as putLine(fittedLine(value, carets)) writes it; false, with
  // nothing written, for any other value. Most texts of a drawing are such.
  bool putPlainLine(const QvString& value, bool carets);
  // The code line of a group, held until putLine writes the group.
  void putCode(int code);
  void putReal(double value, int precision);
  void putVectorComponent(double value);

  std::vector<QvString> namesWithLineBreaks_;
  bool pending_ = false;
  std::uint64_t itemStart_ = 0;
  int code_ = 0;
  // The current item's value line: in the read block (valid until the block is filled again,
  // which only the next item's read does) or in valueLine_.
  std::string_view value_;
  std::string valueLine_;
  std::string line_;
  // The group being written: its code line and then its value line, which puts it to the
  // stream in one write.
  std::string group_;
  int precision_ = 16;
  double step_ = 5e-17;
};
