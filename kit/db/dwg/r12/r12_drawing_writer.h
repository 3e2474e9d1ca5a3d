// The writer of R12 DWG files (version code 16, "AC1009"). It takes the drawing as the kit's
// DXF writer files it for R12 (binary DXF: the database already prepared for the version, every
// class filed through its own DXF filing) and lays it out as the R12 reader reads it: the file
// header and header variables, the entity section, the ten tables, the block section and the
// auxiliary header, every record with its check value. The whole file is built in memory, so a
// failure leaves nothing written.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/db/dwg/r12/r12_dxf_items.h"
#include "kit/rx/code_page.h"

// Little-endian values appended to a byte string.
class QvR12ByteSink {
 public:
  void u8(std::uint8_t value) { bytes_ += char(value); }
  void i16(std::int16_t value) { unsignedOf(std::uint16_t(value), 2); }
  void u16(std::uint16_t value) { unsignedOf(value, 2); }
  void i32(std::int32_t value) { unsignedOf(std::uint32_t(value), 4); }
  void u32(std::uint32_t value) { unsignedOf(value, 4); }
  void real(double value);
  void raw(std::string_view bytes) { bytes_ += bytes; }
  // A text of exactly width bytes: cut, or filled with zero bytes; whether it was cut.
  bool fixedText(std::string_view text, std::size_t width);
  // A text led by its 16-bit byte count (cut to 32767 bytes).
  void text(std::string_view text);
  void zeros(std::size_t count) { bytes_.append(count, '\0'); }

  std::string& bytes() { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  void unsignedOf(std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes_ += char(value >> (8 * i) & 0xFF);
  }
  std::string bytes_;
};

// The running CRC-16 fold of the DWG files' check values (the DWG folder's).
using QvR12CheckFold = std::uint16_t (*)(std::uint16_t value, const void* bytes, std::uint32_t count);

// Shape numbers for shapes the DXF text names by name: numberIn gives the number the shape file
// of a style record (a STYLE record of the text) gives name, 0 for none; leftOut hears of a
// shape no style gives a number, which the file leaves out.
struct QvR12ShapeNumbers {
  std::function<int(const QvR12DxfRecord& style, const std::string& name)> numberIn;
  std::function<void(const std::string& name)> leftOut;
  // Whether the style record (DXF groups 2, 3 and 70) is the style of the drawing's shape of
  // the handle (group 5, hex), for a shape filed by its number (an R12 DXF record names no
  // style).
  std::function<bool(const std::string& handle, const QvR12DxfRecord& style)> isStyleOf;
};

// A text cut to the width of its fixed field: the whole text, the bytes the field holds and the
// bytes kept (whole characters of the drawing's code page), the field it was filed for (a
// header variable's name, "$DIMPOST", or a table record's field, "name", "font file"…) and,
// for a table record, its table's number (1 blocks, 2 linetypes … 10; 0 for none) and DXF
// name, and its name; for an entity's extended data, the entity's DXF name and handle (hex;
// empty for none). A cut of neither is a header variable's.
struct QvR12CutText {
  std::string text;
  std::size_t width = 0;
  std::size_t kept = 0;
  std::string field;
  int tableNumber = 0;
  std::string table;
  std::string record;
  std::string entity;
  std::string handle;
};

// Hears of a text cut to the width of its fixed field.
using QvR12TextCut = std::function<void(const QvR12CutText& cut)>;

// Hears of the records of a table (its DXF name, "LAYER", "BLOCK_RECORD"…) renamed because
// their names are longer than the name field holds: how many.
using QvR12NamesRenamed = std::function<void(const std::string& table, int count)>;

class QvR12DrawingWriter {
 public:
  QvR12DrawingWriter(const QvR12DxfDrawing& drawing, QvR12CheckFold fold, QvR12ShapeNumbers shapeNumbers = {},
                     QvR12TextCut textCut = {}, QvR12NamesRenamed renamed = {})
      : drawing_(drawing),
        fold_(fold),
        shapeNumbers_(std::move(shapeNumbers)),
        textCut_(std::move(textCut)),
        renamed_(std::move(renamed)) {}

  // The file's bytes. Code 28 for an entity or record that names a table record the tables do
  // not hold, 25 for an entity kind that has no R12 record, 67 for extended data of a code
  // without an R12 form. A shape named by neither a number nor its style's shape file is left
  // out (the record holds the shape's number, and 0 is none). A text longer than its fixed
  // field is cut and told to textCut. A record whose name is longer than the name field holds
  // is renamed: its name cut to fit with "~N" after it, N the first number that leaves it apart
  // from every record's name (qvNamesApart); its record and every reference to it by name (a
  // dimension style's and the header's arrow blocks) write the new name, and each table's
  // renames are told to renamed.
  std::string file();

 private:
  struct Record;
  using Writer = void (QvR12DrawingWriter::*)(const QvR12DxfRecord&, Record&, QvR12ByteSink&);
  struct KindRow {
    const char* dxfName;
    int kind;
    Writer write;
  };
  static const KindRow kKinds[];

  // The bytes of text a field of width bytes keeps: all of a text that fits, else its first
  // whole characters, the cut told as filed for field of record, a record of table (table 0:
  // an entity; none: a header variable).
  std::size_t keptBytes(std::string_view text, std::size_t width, const char* field,
                        const QvR12DxfRecord* record = nullptr, int table = 0) const;
  // out's fixed text of width bytes: the bytes keptBytes keeps, then zero bytes.
  void fixedText(QvR12ByteSink& out, std::string_view text, std::size_t width, const char* field,
                 const QvR12DxfRecord* record = nullptr, int table = 0) const;
  // out's counted text of entity's group code, cut to the width bytes the field holds at most
  // (as keptBytes cuts, told as filed for field of entity).
  void entityText(QvR12ByteSink& out, const QvR12DxfRecord& entity, int code, std::size_t width,
                  const char* field) const;
  // The shared part of a table record of table: flags, the name (stored as name) and no
  // external reference.
  void writeRecordCommon(QvR12ByteSink& out, int table, const QvR12DxfRecord& record, std::string_view name) const;

  // Tables (r12_table_writers.cpp).
  void indexTables();
  // Chooses the names written for the records whose names the name field cannot hold.
  void keepNamesApart();
  // The name written for the record of table named name (compared without case): its own, or
  // the one keepNamesApart chose.
  std::string_view nameWritten(int table, std::string_view name) const;
  void writeTables(QvR12ByteSink& out);
  std::string tableRecord(int table, const QvR12DxfRecord& record) const;
  void writeRecordFields(int table, const QvR12DxfRecord& record, QvR12ByteSink& out) const;
  // The position of name in table (compared without case); code 28 when the table has none.
  int indexOf(int table, std::string_view name) const;
  int linetypeIndex(std::string_view name) const;

  // Header and auxiliary header (r12_header_writer.cpp).
  void writeHeader(std::string& file);
  void writeActiveView(std::string& file) const;
  void writeAuxiliaryHeader(QvR12ByteSink& out);

  // Entities (r12_entity_writers.cpp).
  void writeRun(const std::vector<QvR12DxfRecord>& entities, QvR12ByteSink& out, std::size_t base);
  void writeEntity(const QvR12DxfRecord& entity, QvR12ByteSink& out, std::size_t base);
  void writeBlockBegin(const QvR12DxfRecord& block, QvR12ByteSink& out);
  void writeRecord(int kind, std::uint8_t flag, const Record& record, const std::string& body,
                   const QvR12DxfRecord& entity, QvR12ByteSink& out);
  std::string commonPart(const QvR12DxfRecord& entity, Record& record) const;
  std::string extendedData(const QvR12DxfRecord& entity) const;

  void writeLine(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writePoint(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeCircle(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeArc(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeShape(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  // The shape's number and the position of its style: a name group that is a number, with the
  // style the shape names (else the first); else the first shape file, of the style named or
  // of any style, that gives the name a number. Number 0 when none does or the number is
  // beyond the record's byte.
  std::pair<int, int> shapeOf(const QvR12DxfRecord& shape) const;
  void writeText(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeAttributeDefinition(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeAttribute(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeAttributeFields(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out, bool definition);
  void writeTextOptions(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out, std::uint16_t base, int verticalCode);
  void writeCorners(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeFace(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeInsert(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeSequenceEnd(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writePolyline(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeVertex(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeDimension(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeViewport(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out);
  void writeNormal(const QvR12DxfRecord& e, Record& r, QvR12ByteSink& out, std::uint16_t bit);

  const QvR12DxfDrawing& drawing_;
  QvR12CheckFold fold_;
  QvR12ShapeNumbers shapeNumbers_;
  QvR12TextCut textCut_;
  QvR12NamesRenamed renamed_;
  QvCodePageId codePage_ = QvCodePageId(0);  // the drawing's ($DWGCODEPAGE)
  std::pair<int, int> shape_;  // the shape being written: number and style position
  // Per table number: the DXF records written, in file order, and their names (upper case)
  // with their positions.
  std::vector<const QvR12DxfRecord*> records_[11];
  std::map<std::string, int> positions_[11];
  // Per table number: the names written in place of records' own, keyed by the own name (upper case).
  std::map<std::string, std::string> names_[11];
  std::vector<const QvR12DxfBlock*> blocks_;
  std::vector<std::uint32_t> blockOffsets_;
  std::uint32_t tableAddresses_[11] = {};
  std::size_t entityStart_ = 0, entityEnd_ = 0, blockStart_ = 0, blockSize_ = 0;
  // The record that opened the sequence being written (0: none).
  std::size_t sequenceStart_ = 0, lastTopLevel_ = 0;
  int polylineFlags_ = 0;
  bool paperSpace_ = false;
};

// The code page of the name a drawing's $DWGCODEPAGE gives ("ANSI_1252"), without case; 0 for
// a name no code page has.
QvCodePageId qvR12CodePageId(const std::string& name);

// Writes the binary R12 DXF file as an R12 DWG file (the errors of QvR12DrawingWriter, and the
// parser's for a file that is not binary R12 DXF); shapes named by name take their numbers from
// shapeNumbers; texts cut to their fields are told to textCut, records renamed to renamed.
std::string qvR12DxfToDwg(std::string_view binaryDxf, QvR12CheckFold fold, QvR12ShapeNumbers shapeNumbers = {},
                          QvR12TextCut textCut = {}, QvR12NamesRenamed renamed = {});
