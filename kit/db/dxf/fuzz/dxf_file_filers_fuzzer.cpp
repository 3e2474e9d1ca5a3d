// Reads arbitrary bytes as the items of a DXF file twice: item after item, and with a look at
// each item before its read (the look of the first item picked by byte 0, bits 3-5; each next
// item the next look). Byte 0 picks the filer (bit 0: text or binary), the version (bits 1-2:
// R12, R2000, R2004, R2007) and, for the binary filer, the code width (bit 6: two bytes or one);
// with bit 7 set the version moves to R2007 after the fourth item, so that an item looked at
// before the move is read after it. The rest is the file. Each item's value is read by the reader
// of its kind. Only an error may stop a read (never a crash, a hang or an unbounded allocation),
// and both reads must give the same codes, values, positions and errors.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/dxf/dxf_binary_filer.h"
#include "kit/db/dxf/dxf_text_filer.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"

namespace {

class VersionControllerBase : public QvDbFilerController {
 public:
  int version = kQvDwgVersionR12;
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return version;
  }
};
using VersionController = QvStaticRxObject<VersionControllerBase>;

constexpr int kVersions[] = {kQvDwgVersionR12, kQvDwgVersionR2000, kQvDwgVersionR2004, kQvDwgVersionR2007};
constexpr int kLooks = 6;

void put(std::string& out, const void* bytes, std::size_t count) { out.append(static_cast<const char*>(bytes), count); }

template <class Value>
void put(std::string& out, const Value& value) {
  put(out, &value, sizeof value);
}

void putText(std::string& out, const QvString& text) {
  put(out, text.c_str(), sizeof(char16_t) * std::size_t(text.length()));
  out += '\n';
}

void look(QvDbDxfFiler& filer, int kind) {
  switch (kind) {
    case 1: filer.atObjectEnd(); break;
    case 2: filer.atSubclassDataEnd(), filer.atExtendedData(); break;
    case 3:
      if (filer.atSubclassMarker(QvString(u"AcDbEntity"))) filer.pushBackItem();
      break;
    case 4: filer.nextGroupCode(), filer.pushBackItem(), filer.pushBackItem(); break;
    case 5: filer.atObjectEnd(), filer.seek(0, kQvSeekFromCurrent); break;
    default: break;
  }
}

// The value of the current item by the reader of its kind, into out.
void readValue(QvDbDxfFiler& filer, int code, std::string& out) {
  switch (qvDxfValueKind(code)) {
    case kQvDxfName:
    case kQvDxfText:
    case kQvDxfLayerName:
    case kQvDxfHandleText: {
      QvString text;
      filer.readString(text);
      return putText(out, text);
    }
    case kQvDxfBool: return put(out, filer.readBool());
    case kQvDxfInt8:
    case kQvDxfInt16:
    case kQvDxfInt32:
    case kQvDxfInt64: return put(out, filer.readInt64());
    case kQvDxfReal: return put(out, filer.readDouble());
    case kQvDxfAngle: return put(out, filer.readAngle());
    case kQvDxfPoint: {
      const QvGePoint3d point = filer.readPoint3d();
      return put(out, point.x), put(out, point.y), put(out, point.z);
    }
    case kQvDxfBinaryChunk: {
      QvBinaryData chunk;
      filer.readBinaryChunk(chunk);
      return put(out, chunk.begin(), std::size_t(chunk.length()));
    }
    case kQvDxfReference:
    case kQvDxfSoftPointer:
    case kQvDxfHardPointer:
    case kQvDxfSoftOwner:
    case kQvDxfHardOwner: return put(out, filer.readHandle());
    case kQvDxfNoValue: return;
  }
}

template <class Call>
int errorOf(Call call) {
  try {
    call();
  } catch (const QvError& error) {
    return int(error.code());
  }
  return 0;
}

// Every item of the file as the filer reads it: code, value, position after it and errors.
std::string readAll(const std::uint8_t* data, std::size_t size, bool looking) {
  const std::uint8_t options = data[0];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  QvSmartPtr<QvFlatMemStream> stream = QvFlatMemStream::newStream(bytes.data(), bytes.size());
  VersionController controller;
  controller.version = kVersions[(options >> 1) & 3];
  QvSmartPtr<QvDbBinaryDxfFiler> binary;
  QvSmartPtr<QvDbAsciiDxfFiler> text;
  if ((options & 1) != 0) {
    binary = QvSmartPtr<QvDbBinaryDxfFiler>::adopt(new QvRxObjectImpl<QvDbBinaryDxfFiler>(stream.get()));
    binary->setCodeWidth((options & 0x40) != 0 ? 1 : 2);
  } else {
    text = QvSmartPtr<QvDbAsciiDxfFiler>::adopt(new QvRxObjectImpl<QvDbAsciiDxfFiler>(stream.get()));
  }
  QvDbDxfFiler* const filer = binary ? static_cast<QvDbDxfFiler*>(binary.get()) : text.get();
  filer->setController(&controller);
  std::string out;
  for (int item = 0;; ++item) {
    int code = 0;
    const int error = errorOf([&] {
      if (looking) look(*filer, (((options >> 3) & 7) + item) % kLooks);
      if (item == 4 && (options & 0x80) != 0) controller.version = kQvDwgVersionR2007;
      code = filer->nextGroupCode();
    });
    put(out, error);
    if (error != 0) return out;
    put(out, code);
    put(out, errorOf([&] { readValue(*filer, code, out); }));
    put(out, filer->tell());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  if (readAll(data, size, false) != readAll(data, size, true)) __builtin_trap();
  return 0;
}
