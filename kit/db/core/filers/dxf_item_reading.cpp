#include "kit/db/core/filers/dxf_item_reading.h"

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

void qvReadDxfItemInto(QvDbDxfFiler& filer, QvResBufPtr& item) { qvReadDxfItemOfCodeInto(filer, filer.nextGroupCode(), item); }

void qvReadDxfItemOfCodeInto(QvDbDxfFiler& filer, int code, QvResBufPtr& item) {
  // Nothing is read for a code of no value kind; a buffer kept from the item before could
  // still hold that item's value under the new code (an id of code -1 under code 5006, which
  // stores one alike), so such a code gets a new buffer, as readResBuf gives it.
  if (qvDxfValueKind(code) == kQvDxfNoValue) {
    item = QvResBuf::create(code);
    return;
  }
  item->setTypeCode(code);
  qvReadDxfValueInto(filer, *item);
}
