// The object decoder's frame: type codes, the dispatch by kind, the handle tail and the
// undecoded remainders shared by every object kind.
#include <cstdint>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/dwg/detail/object_decoders.h"

namespace {

constexpr uint16_t kDwgDictionary = 42;
constexpr uint16_t kDwgGroup = 72;
constexpr uint16_t kDwgMlineStyle = 73;
constexpr uint16_t kDwgXrecord = 79;  // R2000 files
constexpr uint16_t kDwgProxyEntity = 498;

// The object classes decoded here and their decoders.
struct ClassDecoder {
  HctKnownClass known;
  HctObjectDecoder decode;
};
constexpr ClassDecoder kClassDecoders[] = {
    {kHctClassXrecord, hctDecodeXrecord},
    {kHctClassDimAssoc, hctDecodeDimAssoc},
    {kHctClassIdBuffer, hctDecodeIdBuffer},
    {kHctClassDictionaryVar, hctDecodeDictionaryVar},
    {kHctClassImageDefReactor, hctDecodeImageDefReactor},
    {kHctClassImageDef, hctDecodeImageDef},
    {kHctClassLayerIndex, hctDecodeLayerIndex},
    {kHctClassObjectPtr, hctDecodeObjectPtr},
    {kHctClassRasterVariables, hctDecodeRasterVariables},
    {kHctClassSortEntsTable, hctDecodeSortEntsTable},
    {kHctClassSpatialFilter, hctDecodeSpatialFilter},
    {kHctClassSpatialIndex, hctDecodeSpatialIndex},
    {kHctClassDictionaryWithDefault, hctDecodeDictionaryWithDefault},
    {kHctClassPlaceholder, hctDecodePlaceholder},
    {kHctClassVbaProject, hctDecodeVbaProject},
    {kHctClassLayout, hctDecodeLayout},
    {kHctClassPlotSettings, hctDecodePlotSettings},
    {kHctClassWipeoutVariables, hctDecodeWipeoutVariables},
};

constexpr HctKnownClass kEntityClasses[] = {kHctClassOle2Frame, kHctClassLwPolyline, kHctClassHatch,
                                            kHctClassImage,     kHctClassWipeout,    kHctClassArcAlignedText,
                                            kHctClassRText};

// The decoder of a class number, null when none of the decoded classes has it.
HctObjectDecoder classDecoder(const HctObjectFileInfo& info, int32_t type) {
  if (type <= 0) return nullptr;
  for (const ClassDecoder& d : kClassDecoders)
    if (info.classes.numbers[d.known] == type) return d.decode;
  return nullptr;
}

bool classBit(const uint8_t* bits, int32_t type) {
  const uint32_t index = static_cast<uint32_t>(type) - 500u;
  return type >= 500 && index < kHctObjectClassSpan && (bits[index / 8] & (1u << (index % 8))) != 0;
}

void setClassBit(uint8_t* bits, int32_t type) {
  const uint32_t index = static_cast<uint32_t>(type) - 500u;
  if (type >= 500 && index < kHctObjectClassSpan) bits[index / 8] = static_cast<uint8_t>(bits[index / 8] | 1u << (index % 8));
}

bool declared(const HctObjectFileInfo& info, int32_t type) {
  return info.classListKnown == 0 ? type >= 500 : classBit(info.declared, type);
}

// Moves the reader to the handle data; data that already ran past them are damage.
void moveToHandleData(uint32_t handleStart) {
  if (hctBitReaderDamaged()) return;
  const uint64_t consumed = hctBitsConsumed();
  if (consumed > handleStart) hctMarkReaderDamaged();
  else if (consumed < handleStart) hctSkipBits(static_cast<uint32_t>(handleStart - consumed));
}

// What a proxy object (499) says about itself before its data.
void readProxyStart(HctObjectDecoding& c, HctProxyObjectData* p) {
  if (c.info.versionIndex >= kHctVersionR2000) {
    p->classNumber = hctReadBitLong();
    p->dataVersion = hctReadBitLong();
    p->dataFormat = static_cast<int16_t>(hctReadBit());
  } else {
    hctReadBitLong();
    p->classNumber = hctReadBitLong();
    p->dataFormat = 1;
  }
}

// The decoder for the record's type (set here), null for an undeclared class.
HctObjectDecoder chooseDecoder(HctObjectDecoding& c, int32_t type) {
  HctObjectRecord* r = c.record;
  r->type = static_cast<uint16_t>(type);
  switch (type) {
    case kHctObjDictionary: return hctDecodeDictionary;
    case kHctObjGroup: return hctDecodeGroup;
    case kHctObjMlineStyle: return hctDecodeMlineStyle;
    default: break;
  }
  if (HctObjectDecoder decode = classDecoder(c.info, type); decode != nullptr) return decode;
  if (type == kHctObjProxy) {
    HctProxyObjectData& p = r->data.proxy;
    readProxyStart(c, &p);
    // A proxy of a class decoded here whose data are in DWG form is read as that class.
    if (p.dataFormat == 0 && hctIsObjectClass(c.info, p.classNumber) == 1) {
      const int32_t classNumber = p.classNumber;
      std::memset(&r->data, 0, hctObjectDataSizeByClasses(c.info.classes, classNumber));
      r->type = static_cast<uint16_t>(classNumber);
      return classDecoder(c.info, classNumber);
    }
    return hctDecodeRawObject;
  }
  if (!declared(c.info, type)) return nullptr;
  // As the DXF reader keeps them: a proxy object that names its class.
  r->type = kHctObjProxy;
  r->data.proxy.classNumber = type;
  return hctDecodeRawObject;
}

}  // namespace

void hctNoteObjectClass(HctObjectFileInfo* info, const HctClassRecord& record) {
  const int16_t known = hctKnownClassFromName(record.dxfName);
  if (known >= 0) info->classes.numbers[known] = record.classNumber;
  info->classListKnown = 1;
  setClassBit(info->declared, record.classNumber);
  if (record.itemClassId == kHctClassItemEntity) setClassBit(info->entityClasses, record.classNumber);
}

int hctIsObjectClass(const HctObjectFileInfo& info, int32_t type) {
  return classDecoder(info, type) != nullptr ? 1 : 0;
}

int hctIsEntityClass(const HctObjectFileInfo& info, int32_t type) {
  if (type <= 0) return 0;
  for (HctKnownClass known : kEntityClasses)
    if (info.classes.numbers[known] == type) return 1;
  return 0;
}

int32_t hctObjectTypeCode(const HctObjectFileInfo& info, uint16_t dwgType) {
  switch (dwgType) {
    case kDwgDictionary: return kHctObjDictionary;
    case kDwgMlineStyle: return kHctObjMlineStyle;
    case kDwgGroup: return kHctObjGroup;
    default: break;
  }
  if (dwgType == kDwgXrecord && info.versionIndex >= kHctVersionR2000) return info.classes.numbers[kHctClassXrecord];
  if (dwgType <= kDwgProxyEntity) return 0;
  if (hctIsEntityClass(info, dwgType) || classBit(info.entityClasses, dwgType)) return 0;
  return dwgType;
}

HctObjectResult hctDecodeObjectRecord(const HctObjectFileInfo& info, const HctObjectRead& st,
                                      HctObjectRecord* record) {
  const int32_t type = hctObjectTypeCode(info, st.dwgType);
  // Only the header and the type's data are cleared: a proxy or an undeclared class is
  // read as a proxy, whose data size is the one of an unknown class number.
  const size_t used = kHctObjectHeaderSize + (type == 0 ? 0 : hctObjectDataSizeByClasses(info.classes, type));
  std::memset(record, 0, used);
  record->handle = st.handle;
  if (type == 0) return HctObjectResult::kNotAnObject;
  HctObjectDecoding c{info, st, record};
  const HctObjectDecoder decode = chooseDecoder(c, type);
  if (decode == nullptr) {
    std::memset(record, 0, used);
    return HctObjectResult::kUnknownClass;
  }
  decode(c);
  if (!c.failed && hctBitReaderDamaged() == 0) return HctObjectResult::kDecoded;
  hctFreeDecodedObject(info, record);
  return HctObjectResult::kDamaged;
}

void hctFreeDecodedObject(const HctObjectFileInfo& info, HctObjectRecord* record) {
  hctFreeObjectDataByClasses(info.classes, record);
}

void hctReadObjectHandles(const HctObjectRead& st, HctObjectRecord* record) {
  moveToHandleData(st.handleStart);
  hctReadRelativeHandle(&st.handle, &record->owner);
  if (st.reactorCount != 0) {
    HctBlobOut out;
    for (uint32_t i = 0; i < st.reactorCount && hctBitReaderDamaged() == 0; ++i) {
      HctHandle reactor{};
      hctReadRelativeHandle(&st.handle, &reactor);
      out.bytes(reactor.bytes, 8);
    }
    record->reactors = out.finish();
    if (record->reactors == nullptr) hctMarkReaderDamaged();  // memory: the object is dropped
    record->reactorCount = static_cast<int32_t>(st.reactorCount);
  }
  hctReadRelativeHandle(&st.handle, &record->extensionDictionary);
}

int hctReadRemainderBits(const HctObjectRead& st, HctBlob** blob, int32_t* bitCount) {
  *blob = nullptr;
  *bitCount = 0;
  if (hctBitReaderDamaged() || hctBitsConsumed() > st.handleStart) return 0;
  const uint32_t bits = hctBitsBefore(st.handleStart);
  if (bits == 0) return 1;
  HctBlobOut out;
  hctCopyBitsToBlob(&out, bits, 256);
  if (hctBitReaderDamaged()) return 0;
  *blob = out.finish();
  if (*blob == nullptr) return 0;
  *bitCount = static_cast<int32_t>(bits);
  return 1;
}

void hctReadRemainderHandles(HctBlob** blob, int32_t* count) {
  *blob = nullptr;
  *count = 0;
  // The references run to the end of the data; one that cannot be read is where they end
  // (the padding of the last byte), not damage of the object.
  const uint8_t wasDamaged = hctCurrentBitReader()->damaged;
  HctBlobOut out;
  int32_t n = 0;
  while (hctBitsLeft() >= 8 && hctBitReaderDamaged() == 0) {
    HctHandleRef ref{};
    hctReadHandleRef(&ref);
    if (hctBitReaderDamaged() || ref.kind == 0) break;
    out.bytes(ref.handle.bytes, 8);
    out.u8(ref.kind);
    ++n;
  }
  hctCurrentBitReader()->damaged = wasDamaged;
  if (n == 0) return;
  *blob = out.finish();
  if (*blob == nullptr) {
    hctMarkReaderDamaged();
    return;
  }
  *count = n;
}

void hctReadTextField(char* field, size_t capacity) { hctReadText(field, static_cast<uint32_t>(capacity - 1)); }

void hctFinishObjectBlob(HctObjectDecoding& c, HctBlobOut& out, HctBlob** blob) {
  *blob = out.finish();
  if (*blob == nullptr) c.failed = true;
}

void hctReadHandleList(HctObjectDecoding& c, uint32_t count, HctBlob** blob) {
  if (count == 0) return;
  HctBlobOut out;
  for (uint32_t i = 0; i < count && hctBitReaderDamaged() == 0; ++i) {
    HctHandle handle{};
    hctReadRelativeHandle(&c.st.handle, &handle);
    out.bytes(handle.bytes, 8);
  }
  hctFinishObjectBlob(c, out, blob);
}

int32_t hctReadCountedHandles(HctObjectDecoding& c, HctBlob** blob) {
  uint32_t count = 0;
  hctReadCount(&count, 8);
  hctReadObjectHandles(c.st, c.record);
  hctReadHandleList(c, count, blob);
  return static_cast<int32_t>(count);
}
