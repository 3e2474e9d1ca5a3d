#include "kit/db/core/filers/dxf_item_reading.h"

namespace {

// A code whose storage (a text) no code of no value kind shares.
constexpr int kTextCode = 1;

}  // namespace

void qvReadDxfValueInto(QvDbDxfFiler& filer, QvResBuf& buffer) {
  switch (qvDxfValueKind(buffer.typeCode())) {
    case kQvDxfName:
    case kQvDxfText:
    case kQvDxfLayerName:
    case kQvDxfHandleText: buffer.setString(filer.readStringValue()); break;
    case kQvDxfBool: buffer.setBool(filer.readBool()); break;
    case kQvDxfInt8: buffer.setInt8(filer.readInt8()); break;
    case kQvDxfInt16: buffer.setInt16(filer.readInt16()); break;
    case kQvDxfInt32: buffer.setInt32(filer.readInt32()); break;
    case kQvDxfInt64: buffer.setInt64(filer.readInt64()); break;
    case kQvDxfReal: buffer.setDouble(filer.readDouble()); break;
    case kQvDxfAngle: buffer.setDouble(filer.readAngle()); break;
    case kQvDxfPoint: buffer.setPoint3d(filer.readPoint3d()); break;
    case kQvDxfBinaryChunk: {
      QvBinaryData bytes;
      filer.readBinaryChunk(bytes);
      buffer.setBinaryChunk(bytes);
      break;
    }
    case kQvDxfReference:
    case kQvDxfSoftPointer:
    case kQvDxfHardPointer:
    case kQvDxfSoftOwner:
    case kQvDxfHardOwner: buffer.setObjectId(filer.readObjectId()); break;
    case kQvDxfNoValue: break;
  }
}

void qvReadDxfItemInto(QvDbDxfFiler& filer, QvResBuf& item) {
  const int code = filer.nextGroupCode();
  // Passing through a text code drops the value a code of no value kind would otherwise keep
  // from the item before.
  if (qvDxfValueKind(code) == kQvDxfNoValue) item.setTypeCode(kTextCode);
  item.setTypeCode(code);
  qvReadDxfValueInto(filer, item);
}
