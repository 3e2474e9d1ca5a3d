// Fuzzes the framing of object records: the input is one record of an R2000, 2007 or 2010
// file, read as a loader reads it (type, data size, own handle) and then as fields and
// references until an error or the end. No stream may read outside the record.
//
// Input: byte 0 picks the form (0 R2000, 1 2007, 2 2010, 3 R2000 without a handle stream),
// bytes 1-2 give the 2010 data size in bits, the rest is the record.
#include <cstddef>
#include <cstdint>

#include "kit/db/dwg/dwg_file_split_stream.h"
#include "kit/db/dwg/dwg_r21_file_split_stream.h"
#include "kit/rx/error.h"

namespace {

constexpr int kMaxFields = 5000;

void readRecord(QvDwgFileSplitStream& s) {
  s.readHandle();
  s.setCurrentHandle(0x2F);
  for (int k = 0; k < kMaxFields && !s.atEnd(); ++k) {
    switch (k % 4) {
      case 0: s.readInt16(); break;
      case 1: s.readString(); break;
      case 2: s.readDouble(); break;
      default: s.readReferenceHandle(); break;
    }
  }
  for (int k = 0; k < kMaxFields; ++k) s.readReferenceHandle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > (1 << 20)) return 0;
  QvArray<std::uint8_t> record;
  record.insertRange(record.end(), data + 3, data + size);
  const int form = data[0] % 4;
  const QvDwgFileFacts facts{form == 1 ? 27 : (form == 2 ? 29 : 23), 0, 30};
  QvDwgFileSplitStream r2000;
  QvDwgR21FileSplitStream r2007;
  QvDwgR24FileSplitStream r2010;
  QvDwgFileSplitStream& s = form == 1 ? r2007 : (form == 2 ? r2010 : r2000);
  try {
    s.initFor(&record, facts);
    if (form == 3) s.setSplit(false);
    if (form == 2) {
      r2010.setDataSizeBits(std::uint32_t(data[1] | data[2] << 8));
      s.beginObject();
    }
    s.readObjectType();
    if (form != 2) s.beginObject();
    readRecord(s);
  } catch (const QvError&) {
  }
  return 0;
}
