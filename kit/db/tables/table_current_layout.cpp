// The table record of 2010 files: a few values of the table's own, the embedded table content,
// then the direction and the break settings with the row ranges of the table's parts.
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/tables/table.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {

// The fewest units of a break height (a point, a real, an integer) and of a row range (a point
// and two integers).
constexpr std::uint32_t kEntryUnits = 4;

void readBreakSettings(QvDbTableBreakData& data, QvDbDwgFiler* filer) {
  data.flags = filer->readInt32();
  data.secondValue = filer->readInt32();
  data.spacing = filer->readDouble();
  data.lastValues[0] = filer->readInt32();
  data.lastValues[1] = filer->readInt32();
  for (std::uint32_t i = qvReadDwgTableCount(filer, kEntryUnits); i > 0; --i) {
    QvTableBreakHeight& entry = data.breakHeights.emplace_back();
    entry.position = filer->readPoint3d();
    entry.height = filer->readDouble();
    entry.flags = filer->readInt32();
  }
}

void writeBreakSettings(const QvDbTableBreakData& data, QvDbDwgFiler* filer) {
  filer->writeInt32(data.flags);
  filer->writeInt32(data.secondValue);
  filer->writeDouble(data.spacing);
  filer->writeInt32(data.lastValues[0]);
  filer->writeInt32(data.lastValues[1]);
  filer->writeInt32(std::int32_t(data.breakHeights.size()));
  for (const QvTableBreakHeight& entry : data.breakHeights) {
    filer->writePoint3d(entry.position);
    filer->writeDouble(entry.height);
    filer->writeInt32(entry.flags);
  }
}

void writeRowRanges(const std::vector<QvTableRowRange>& ranges, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(ranges.size()));
  for (const QvTableRowRange& range : ranges) {
    filer->writePoint3d(range.position);
    filer->writeInt32(range.firstRow);
    filer->writeInt32(range.lastRow);
  }
}

}  // namespace

QvDbTableContent& QvDbTableImpl::contentObject() {
  if (!content) content = QvDbTableContent::newInstance();
  return *content;
}

// Entries read are appended to the lists (a file read starts from empty ones).
void QvDbTableImpl::readDwgCurrent(QvDbDwgFiler* filer) {
  qvTableFormNotFiled([&] {
    extraByte = filer->readUInt8();
    extraSoftPointerId = filer->readSoftPointer();
    extraInt32 = filer->readInt32();
    extraFlag = filer->readBoolean();
    contentObject().contentImpl()->readDwgEmbedded(filer, true);
    extraInt16 = filer->readInt16();
    horizontalDirection = filer->readVector3d();
    hasBreakData = filer->readInt32();
    if (hasBreakData != 0) readBreakSettings(breakData, filer);
    for (std::uint32_t i = qvReadDwgTableCount(filer, kEntryUnits); i > 0; --i) {
      QvTableRowRange& range = breakData.rowRanges.emplace_back();
      range.position = filer->readPoint3d();
      range.firstRow = filer->readInt32();
      range.lastRow = filer->readInt32();
    }
  });
}

// Without break settings one range holds every row of the content.
void QvDbTableImpl::writeDwgCurrent(QvDbDwgFiler* filer) {
  qvTableFormNotFiled([&] {
    filer->writeUInt8(extraByte);
    filer->writeSoftPointer(extraSoftPointerId);
    filer->writeInt32(extraInt32);
    filer->writeBoolean(extraFlag);
    QvDbTableContentImpl& data = *contentObject().contentImpl();
    data.writeDwgEmbedded(filer, true);
    filer->writeInt16(extraInt16);
    filer->writeVector3d(horizontalDirection);
    filer->writeInt32(hasBreakData != 0 ? 1 : 0);
    if (hasBreakData != 0) {
      writeBreakSettings(breakData, filer);
      writeRowRanges(breakData.rowRanges, filer);
      return;
    }
    writeRowRanges({{QvGePoint3d(), 0, data.rowTotal() - 1}}, filer);
  });
}
