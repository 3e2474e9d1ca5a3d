// The layout of an R12 file as the writer makes it: the header reserved first, the entity
// section, the tables (their size known before the blocks are written, so the block section's
// place is too), the block section and the auxiliary header; the header last.
#include "kit/db/dwg/r12/r12_drawing_writer.h"

#include <cstring>
#include <utility>

#include "kit/db/dwg/r12/r12_layout.h"
#include "kit/rx/text_escapes.h"

void QvR12ByteSink::real(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // The low half goes first, so the eight bytes stand in little-endian order: 1.0, whose bits are
  // 0x3FF0000000000000, becomes six zero bytes, then F0 3F.
  unsignedOf(std::uint32_t(bits), 4);
  unsignedOf(std::uint32_t(bits >> 32), 4);
}

bool QvR12ByteSink::fixedText(std::string_view text, std::size_t width) {
  const std::string_view kept = text.substr(0, std::min(text.size(), width));
  bytes_ += kept;
  bytes_.append(width - kept.size(), '\0');
  return kept.size() < text.size();
}

// A text that fits returns early and is never told. For a longer one, the arguments choose how the
// cut is labelled: a record with a table is a table record, a record with table 0 an entity, no
// record a header variable.
std::size_t QvR12DrawingWriter::keptBytes(std::string_view text, std::size_t width, const char* field,
                                          const QvR12DxfRecord* record, int table) const {
  if (text.size() <= width) return text.size();
  // The result can be less than width: a two-byte character that would straddle the end of the
  // field is dropped whole, so no half character is stored.
  const auto kept = std::size_t(qvWholeNarrowCharacters(text.data(), int(text.size()), int(width), codePage_));
  if (!textCut_) return kept;
  QvR12CutText cut{std::string(text), width, kept, field};
  if (record != nullptr && table != 0) {
    const char* kind = qvR12TableLayout(table).dxfName;
    cut.tableNumber = table;
    cut.table = kind != nullptr ? kind : table == 1 ? "BLOCK_RECORD" : "";
    cut.record = record->text(2);
  } else if (record != nullptr) {
    cut.entity = record->type;
    cut.handle = record->text(5);
  }
  textCut_(cut);
  return kept;
}

void QvR12DrawingWriter::fixedText(QvR12ByteSink& out, std::string_view text, std::size_t width, const char* field,
                                   const QvR12DxfRecord* record, int table) const {
  out.fixedText(text.substr(0, keptBytes(text, width, field, record, table)), width);
}

void QvR12DrawingWriter::entityText(QvR12ByteSink& out, const QvR12DxfRecord& entity, int code, std::size_t width,
                                    const char* field) const {
  const std::string text = entity.text(code);
  out.text(std::string_view(text).substr(0, keptBytes(text, width, field, &entity)));
}

void QvR12ByteSink::text(std::string_view value) {
  constexpr std::size_t kLongest = 32767;
  const std::string_view kept = value.substr(0, std::min(value.size(), kLongest));
  u16(std::uint16_t(kept.size()));
  bytes_ += kept;
}

std::string QvR12DrawingWriter::file() {
  // Set before any text is written, because keptBytes finds character boundaries by it. Without
  // the variable the id stays 0.
  if (const QvR12DxfRecord* page = drawing_.variable("$DWGCODEPAGE")) codePage_ = qvR12CodePageId(page->text(3));
  indexTables();
  QvR12ByteSink out;
  out.zeros(kQvR12FullHeaderSize);
  out.raw(qvR12BytesOf(kQvR12EntitiesBegin));
  entityStart_ = out.size();
  writeRun(drawing_.entities, out, 0);
  entityEnd_ = out.size();
  out.raw(qvR12BytesOf(kQvR12EntitiesEnd));

  // Each table takes 32 bytes besides its records, so 3 records of 40 bytes need 152. writeTables
  // must append exactly this sum, or blockStart_ misses the place where the blocks land.
  std::size_t tablesSize = 0;
  for (int table = 1; table <= 10; ++table)
    tablesSize += 32 + records_[table].size() * std::size_t(qvR12TableLayout(table).recordSize);
  blockStart_ = out.size() + tablesSize;
  QvR12ByteSink blocks;
  for (const QvR12DxfBlock* block : blocks_) {
    // Counted from the start of the block section, not of the file; blockStart_ is what turns it
    // into a file position.
    blockOffsets_.push_back(std::uint32_t(blocks.size()));
    writeBlockBegin(block->header, blocks);
    writeRun(block->entities, blocks, blockStart_);
    // The parser drops ENDBLK records, so one is made here for each block, on the layer (group 8)
    // of the block's header.
    QvR12DxfRecord end;
    end.type = "ENDBLK";
    end.items.push_back({8, block->header.text(8)});
    writeEntity(end, blocks, blockStart_);
  }
  blockSize_ = blocks.size();
  writeTables(out);
  out.raw(blocks.bytes());
  writeAuxiliaryHeader(out);
  writeHeader(out.bytes());
  return std::move(out.bytes());
}

std::string qvR12DxfToDwg(std::string_view binaryDxf, QvR12CheckFold fold, QvR12ShapeNumbers shapeNumbers,
                          QvR12TextCut textCut, QvR12NamesRenamed renamed) {
  // The writer keeps a reference to drawing and pointers to its records, so drawing has to outlive
  // the call to file().
  const QvR12DxfDrawing drawing = qvR12ParseBinaryDxf(binaryDxf);
  return QvR12DrawingWriter(drawing, fold, std::move(shapeNumbers), std::move(textCut), std::move(renamed)).file();
}
