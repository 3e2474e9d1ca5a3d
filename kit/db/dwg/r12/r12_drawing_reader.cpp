/*
 * Turns a whole drawing into DXF text in two passes: every part of the file is read first, then
 * the sections are written in DXF order. The passes share the tables, whose records are marked
 * referenced while entities are read, so writing earlier would miss marks. Check values are tested
 * on the way; a wrong one ends the read, or is only reported when findings are given.
 */
#include "kit/db/dwg/r12/r12_drawing_reader.h"

#include "kit/db/core/object/core_messages.h"

namespace {

void openSection(QvR12DxfGroups& out, const char* name) {
  out.text(0, "SECTION");
  out.text(2, name);
}

void closeSection(QvR12DxfGroups& out) { out.text(0, "ENDSEC"); }

// Every byte of a sound file is read about once; the allowance bounds what damaged jumps and
// shared block offsets can make the reader go over again.
constexpr std::size_t kBudgetFactor = 2;
constexpr std::size_t kBudgetSlack = 4096;

}  // namespace

QvR12DrawingReader::QvR12DrawingReader(std::string_view file, const QvR12CheckValueTest* checkValues,
                                       QvR12Findings* findings)
    : file_(file), checkValues_(checkValues), findings_(findings), cursor_(file, eQvObjectImproperlyRead) {}

bool QvR12DrawingReader::checkValueHolds(std::size_t start, std::size_t end, std::uint16_t seed,
                                         std::uint16_t mask) const {
  // Without a test every value holds, which is why requireCheckValue can use checkValues_
  // unchecked after a failure.
  if (checkValues_ == nullptr) return true;
  QvR12ByteCursor stored(file_, eQvObjectImproperlyRead);
  // The stored value starts right at end, so end is both the limit of the folded bytes and the
  // place of the value.
  stored.seek(end);
  const std::uint16_t value = stored.u16();
  return (checkValues_->fold(seed, file_.data() + start, std::uint32_t(end - start)) ^ mask) == value;
}

void QvR12DrawingReader::requireCheckValue(std::size_t start, std::size_t end, std::uint16_t seed,
                                           std::uint16_t mask, bool header) const {
  if (checkValueHolds(start, end, seed, mask)) return;
  if (findings_ == nullptr) qvRaise(checkValues_->mismatch);
  findings_->checkValueWrong(header);
}

std::string QvR12DrawingReader::dxfText() {
  readVersion();
  readFileHeader();
  readTables();
  // The budget covers block and entity reading together: a file of 10000 bytes gets 24096.
  budget_ = kBudgetFactor * file_.size() + kBudgetSlack;
  readBlocks();
  // Entities are collected apart because their section comes last in the text but must be read
  // before writeBlocks decides what to leave out.
  QvR12DxfGroups entities;
  readEntitySection(entities);

  QvR12DxfGroups out;
  openSection(out, "HEADER");
  writeHeader(out);
  closeSection(out);
  openSection(out, "TABLES");
  writeTables(out);
  closeSection(out);
  openSection(out, "BLOCKS");
  writeBlocks(out);
  closeSection(out);
  openSection(out, "ENTITIES");
  out.append(entities);
  closeSection(out);
  out.text(0, "EOF");
  return out.str();
}

// A block marked as giving way that nothing refers to is left out.
void QvR12DrawingReader::writeBlocks(QvR12DxfGroups& out) const {
  for (const QvR12TableRecord& block : tables_[kQvR12Blocks])
    if ((block.flags & 0x80) == 0 || block.referenced) out.append(block.groups);
}

std::string qvR12DwgToDxfText(std::string_view file, const QvR12CheckValueTest* checkValues,
                              QvR12Findings* findings) {
  return QvR12DrawingReader(file, checkValues, findings).dxfText();
}
