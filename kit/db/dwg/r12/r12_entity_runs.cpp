// Walking the entity runs of an R12 drawing: the entity section (continued in the extra
// section by jump records) and each block's run in the block section. Every record's stated
// length is checked against the file before its fields are read, and the bytes read in all
// are bounded by the file, so jump records that loop end with an error.
#include <algorithm>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/r12/r12_drawing_reader.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_messages.h"

namespace {

constexpr std::uint8_t kEndOfRun = 0xFF;
constexpr std::uint8_t kErased = 0x80;
constexpr std::uint32_t kJumpOffsetMask = 0x03FFFFFF;
constexpr int kBlockBegin = 12, kBlockEnd = 13, kInsert = 14, kAttribute = 16, kSequenceEnd = 17, kJump = 18,
              kPolyline = 19, kVertex = 20;
// The framing every record but a jump carries: kind, flag, length, layer, option word.
constexpr std::size_t kFraming = 8;

bool knownKind(int kind) { return kind >= 1 && kind <= 24 && kind != 5 && kind != 6 && kind != 10; }

}  // namespace

// Once spent, the budget stays spent: a recovering read ends its runs.
bool QvR12DrawingReader::trySpend(std::size_t bytes) {
  if (bytes > budget_) {
    budget_ = 0;
    return false;
  }
  budget_ -= bytes;
  return true;
}

void QvR12DrawingReader::spendBudget(std::size_t bytes) {
  if (!trySpend(bytes)) qvRaise(eQvObjectImproperlyRead);
}

// A recovering read reports a record it cannot read and drops it.
bool QvR12DrawingReader::readEntity(QvR12DxfGroups& entity) {
  if (findings_ == nullptr) return readRecord(entity);
  try {
    return readRecord(entity);
  } catch (const QvError&) {
    const int kind = record_.kind;
    findings_->entityDamaged(kind >= 0 && kind <= 24 && kKinds[kind].className ? kKinds[kind].className : "",
                             record_.start);
    entity.clear();
    record_.erased = true;
    return nextEntity();
  }
}

bool QvR12DrawingReader::nextEntity() {
  if (budget_ == 0) return false;
  if (record_.start != 0 && record_.length != 0) {
    const std::size_t next = record_.start + record_.length;
    if (next <= file_.size()) {
      cursor_.seek(next);
      return true;
    }
    findings_->addressBad("NextEntity", next);
  }
  // Records of files older than version code 14 carry no check value to find them by.
  if (version_ <= kQvDwgVersionR10) return false;
  return scanForRecord();
}

// The first place after the current position where a known kind starts a record that ends
// inside the run and whose check value holds; every byte passed over is spent.
bool QvR12DrawingReader::scanForRecord() {
  constexpr std::size_t kCheckValue = 2;
  const std::size_t end = std::min(runEnd_, file_.size());
  for (std::size_t at = cursor_.position(); at + 4 <= end; ++at) {
    if (!trySpend(1)) return false;
    if (!knownKind(std::uint8_t(file_[at]))) continue;
    const std::size_t length = std::uint8_t(file_[at + 2]) | std::size_t(std::uint8_t(file_[at + 3])) << 8;
    if (length < kFraming + kCheckValue || length > end - at) continue;
    if (!trySpend(length)) return false;
    if (!checkValueHolds(at, at + length - kCheckValue, kRecordCheckSeed, 0)) continue;
    cursor_.seek(at);
    return true;
  }
  return false;
}

bool QvR12DrawingReader::readRecord(QvR12DxfGroups& entity) {
  entity.clear();
  record_ = QvR12EntityRecord();
  record_.start = cursor_.position();
  const std::uint8_t kindByte = cursor_.u8();
  if (kindByte == kEndOfRun) return false;
  record_.erased = (kindByte & kErased) != 0;
  record_.kind = kindByte & ~kErased;
  record_.flag = cursor_.u8();
  record_.length = cursor_.u16();
  // A record of an unknown kind still tells its length, which a recovering read passes over.
  if (!knownKind(record_.kind)) qvRaise(eQvIllegalEntityType);
  if (record_.kind == kJump) {
    spendBudget(8);
    const std::uint32_t target = cursor_.u32();
    const std::size_t offset = target & kJumpOffsetMask;
    const bool marker = (target & 0x80000000U) != 0;
    std::size_t next = offset;
    if (inBlock_) {
      next = offset + runBase_;
      runEnd_ = blockStart_ + blockSize_;
      if (marker && extraStart_ == runEnd_) runEnd_ = extraStart_ + extraSize_;
    } else if (marker) {
      next = offset + runBase_;
      runEnd_ = extraStart_ + extraSize_;
    } else {
      runEnd_ = entityEnd_;
    }
    if (next > file_.size()) return false;
    cursor_.seek(next);
    return true;
  }
  const std::size_t end = record_.start + record_.length;
  const std::size_t check = version_ > kQvDwgVersionR10 ? 2 : 0;
  if (record_.length < kFraming + check) qvRaise(eQvInvalidInput);
  if (end > file_.size()) qvRaise(eQvObjectImproperlyRead);
  spendBudget(record_.length);
  if (check != 0) requireCheckValue(record_.start, end - check, kRecordCheckSeed, 0, false);
  QvR12ByteCursor framing(file_.substr(0, end - check), eQvInvalidInput);
  framing.seek(cursor_.position());
  record_.layer = framing.i16();
  record_.option = framing.u16();
  if ((record_.flag & 0x40) != 0) record_.extra = framing.u8();
  if ((record_.extra & 0x02) != 0) {
    const std::int16_t size = framing.i16();
    if (size < 0) qvRaise(eQvInvalidInput);
    record_.xdata = framing.bytes(std::size_t(size));
  }
  cursor_.seek(end);
  if (record_.erased) return true;
  QvR12ByteCursor body(file_.substr(framing.position(), framing.left()), eQvObjectImproperlyRead);
  QvR12DxfGroups fields;
  readCommon(body, entity);
  (this->*kKinds[record_.kind].read)(body, fields);
  if (kKinds[record_.kind].dxfName == nullptr) {
    entity.clear();
    return true;
  }
  QvR12DxfGroups named;
  named.text(0, kKinds[record_.kind].dxfName);
  named.append(entity);
  named.append(fields);
  if (!record_.xdata.empty()) readExtendedData(named);
  entity = std::move(named);
  return true;
}

void QvR12DrawingReader::readRun(QvR12DxfGroups& out, bool inBlock, std::size_t base, std::size_t end) {
  inBlock_ = inBlock;
  runBase_ = base;
  runEnd_ = end;
  openSequence_ = 0;
  QvR12DxfGroups entity;
  while (cursor_.position() < runEnd_ && !cursor_.atEnd()) {
    if (!readEntity(entity)) return;
    const int kind = record_.kind;
    if (record_.erased || kind == kJump || kind == kBlockBegin) continue;
    if (kind == kBlockEnd) return;
    if (entity.empty() || kind == kAttribute || kind == kVertex || kind == kSequenceEnd) continue;
    const bool opens = kind == kPolyline || (kind == kInsert && (record_.flag & 0x80) != 0);
    out.append(entity);
    if (!opens) continue;
    openSequence_ = kind;
    if (!readSequence(out)) return;
  }
}

// The records of an open sequence up to its end; false when the run ends without one (the
// sequence is closed all the same, so that the text stays whole).
bool QvR12DrawingReader::readSequence(QvR12DxfGroups& out) {
  const int member = openSequence_ == kPolyline ? kVertex : kAttribute;
  QvR12DxfGroups entity;
  bool closed = false;
  while (cursor_.position() < runEnd_ && !cursor_.atEnd()) {
    if (!readEntity(entity)) break;
    const int kind = record_.kind;
    if (record_.erased || kind == kJump) continue;
    if (kind == kSequenceEnd) {
      closed = true;
      break;
    }
    if (kind != member) break;
    out.append(entity);
  }
  openSequence_ = 0;
  if (closed) {
    out.append(entity);
  } else {
    out.text(0, "SEQEND");
    out.text(8, "0");
  }
  return closed;
}

void QvR12DrawingReader::readEntitySection(QvR12DxfGroups& out) {
  if (entityStart_ >= entityEnd_) return;
  cursor_.seek(entityStart_);
  readRun(out, false, extraStart_, entityEnd_);
}

// Each block's entities run from its offset in the block section to its block end record;
// records marked as giving way are not read. Records standing in for missing ones may be
// added meanwhile: only the file's own are read.
void QvR12DrawingReader::readBlocks() {
  for (std::size_t i = 0; i < fileCounts_[kQvR12Blocks]; ++i) {
    QvR12DxfGroups entities;
    blockBegin_.clear();
    const QvR12TableRecord& block = tables_[kQvR12Blocks][i];
    if ((block.flags & 0x80) == 0 && block.value < blockSize_) {
      cursor_.seek(blockStart_ + block.value);
      readRun(entities, true, blockStart_, blockStart_ + blockSize_);
    }
    settleBlock(tables_[kQvR12Blocks][i], blockBegin_, entities);
  }
}

void QvR12DrawingReader::settleBlock(QvR12TableRecord& block, const QvR12DxfGroups& begin,
                                     const QvR12DxfGroups& entities) {
  block.groups.clear();
  block.groups.text(0, "BLOCK");
  block.groups.text(8, "0");
  block.groups.text(2, block.name);
  block.groups.integer(70, block.flags & 0x07);
  if (begin.empty()) block.groups.point(10, 0.0, 0.0, 0.0);
  block.groups.append(begin);
  block.groups.text(3, block.name);
  block.groups.append(entities);
  block.groups.text(0, "ENDBLK");
  block.groups.text(8, "0");
}
