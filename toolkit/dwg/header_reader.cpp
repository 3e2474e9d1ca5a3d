/*
 * Reads the header variables section of R13 to R2000 files into an HctHeader and a record of
 * handles. hctDwgReadHeaderSection loads the section into the file's read buffer and opens the bit
 * reader on it, then hctReadHeaderVariables takes the items in the order of the version. Each item
 * is decoded by its stream code and stored by the item tables, and FlagState carries packed bits
 * from one item to later ones. The bits have no item markers, so one value read with a wrong width
 * shifts all that follow.
 */
#include "toolkit/dwg/detail/header_reader.h"

#include <algorithm>
#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/codec/crc.h"
#include "toolkit/dwg/detail/header_value.h"
#include "toolkit/dwg/detail/lineweight.h"
#include "toolkit/core/errors.h"

namespace {

constexpr int16_t kAC1012 = 5;
constexpr int16_t kAC1014 = 6;
constexpr int16_t kAC1015 = 7;

// Reading state across items: the flag byte and the R2000 flag word.
struct FlagState {
  uint8_t flags = 0;
  uint32_t word = 0;
  // Set when the cepsntype item is stored; decides whether a plot style handle follows in the
  // stream.
  int16_t plotStyleType = 0;
};

// The drawing-item fields of the handles record, by item.
HctHandle* drawingItem(HctDwgHeaderHandles* h, HctHeaderItem item) {
  using I = HctHeaderItem;
  // Null for an item without a slot here; readItem then drops the handle it has already read.
  switch (item) {
    case I::currentVportEntityHeader: return &h->currentVportEntityHeader;
    case I::blockControl: return &h->controls[kHctControlBlocks];
    case I::layerControl: return &h->controls[kHctControlLayers];
    case I::textStyleControl: return &h->controls[kHctControlTextStyles];
    case I::linetypeControl: return &h->controls[kHctControlLinetypes];
    case I::viewControl: return &h->controls[kHctControlViews];
    case I::ucsControl: return &h->controls[kHctControlUcs];
    case I::vportControl: return &h->controls[kHctControlVports];
    case I::appIdControl: return &h->controls[kHctControlAppIds];
    case I::dimStyleControl: return &h->controls[kHctControlDimStyles];
    case I::vpEntHeaderControl: return &h->controls[kHctControlVpEntHeaders];
    case I::groupDictionary: return &h->groupDictionary;
    case I::mlineStyleDictionary: return &h->mlineStyleDictionary;
    case I::namedObjectDictionary: return &h->namedObjectDictionary;
    case I::layoutDictionary: return &h->layoutDictionary;
    case I::plotSettingsDictionary: return &h->plotSettingsDictionary;
    case I::plotStyleDictionary: return &h->plotStyleDictionary;
    case I::paperSpaceBlock: return &h->paperSpaceBlock;
    case I::modelSpaceBlock: return &h->modelSpaceBlock;
    case I::byLayerLinetype: return &h->byLayerLinetype;
    case I::byBlockLinetype: return &h->byBlockLinetype;
    case I::continuousLinetype: return &h->continuousLinetype;
    default: return nullptr;
  }
}

// Reads one value in its stream code.
HctHeaderValue readValue(const HctHeaderStreamCode& code, FlagState* state) {
  HctHeaderValue v;
  switch (code.code) {
    case HctHeaderCode::bit: v.integer = hctReadBit(); break;
    case HctHeaderCode::bitShort: v.integer = hctReadBitShort(); break;
    case HctHeaderCode::bitLong: v.integer = hctReadBitLong(); break;
    case HctHeaderCode::rawChar: v.integer = hctReadRawChar(); break;
    case HctHeaderCode::bitDouble: hctReadBitDouble(&v.reals[0]); break;
    case HctHeaderCode::point2dRaw: hctReadPoint2dRaw(v.reals); break;
    case HctHeaderCode::point3dBit: hctReadPoint3d(v.reals); break;
    case HctHeaderCode::text:
      // Clamped at both ends: a negative limit becomes 0, and a large one is cut to the size of
      // the value's text field.
      hctReadText(v.text, std::min<uint32_t>(uint32_t(std::max<int16_t>(code.param, 0)), kHctHeaderValueText));
      break;
    case HctHeaderCode::handle: hctReadHandle(&v.handle); break;
    case HctHeaderCode::datePair:
      v.date.day = hctReadBitLong();
      v.date.milliseconds = hctReadBitLong();
      break;
    case HctHeaderCode::flagBit:
      // Bit 7 fetches a new byte and lower bits reuse it, so the item for bit 7 must come first in
      // its group. With the byte 0x90, bits 7 and 4 give 1 and bit 3 gives 0.
      if (code.param == 7) state->flags = hctReadRawChar();
      v.integer = (state->flags >> (code.param & 7)) & 1;
      break;
    case HctHeaderCode::lineweightFlags:
      // Keeps the whole word for later flagWordBits items; only its low five bits are the
      // lineweight index.
      state->word = static_cast<uint32_t>(hctReadBitLong());
      v.integer = hctLineweightFromIndex(static_cast<int32_t>(state->word & 31));
      break;
    case HctHeaderCode::flagWordBits: {
      // param packs the shift in bits 0 to 4, the width in bits 5 to 9 and inversion in bit 10.
      // For example, 0x45 means shift 5 and width 2, so the word 0x60 gives 3; 0x445 turns that
      // into 0.
      const int shift = code.param & 31, width = (code.param >> 5) & 31;
      v.integer = (state->word >> shift) & ((1u << width) - 1);
      if ((code.param & 0x400) != 0) v.integer = v.integer == 0 ? 1 : 0;
      break;
    }
    case HctHeaderCode::plotStyleHandle:
      // For any other type no bits are consumed, because the handle is not in the stream.
      v.present = state->plotStyleType == 3;
      if (v.present) hctReadHandle(&v.handle);
      break;
    default: v.present = false; break;
  }
  return v;
}

// Reads one item of the version's stream.
void readItem(HctHeaderItem item, bool r2000, HctHeader* header, HctDwgHeaderHandles* handles,
              FlagState* state) {
  const HctHeaderItemInfo* info = hctHeaderItemInfo(item);
  if (info == nullptr) return;
  const HctHeaderStreamCode& code = r2000 ? info->r2000 : info->r13;
  if (code.code == HctHeaderCode::none) return;
  // The value is read before its target is looked up, so an item with nowhere to go still moves
  // the stream past its bits.
  const HctHeaderValue v = readValue(code, state);
  if (!v.present) return;
  if (info->kind == HctHeaderKind::drawingItem) {
    if (HctHandle* target = drawingItem(handles, item)) *target = v.handle;
    return;
  }
  void* field = hctHeaderField(header, item);
  if (field == nullptr) return;
  hctStoreHeaderValue(*info, field, v);
  // Must happen before the plotStyleHandle item is reached.
  if (item == HctHeaderItem::cepsntype) state->plotStyleType = static_cast<int16_t>(v.integer);
}

}  // namespace

// Damage ends the loop after the current item, so on a return of 0 the header may be partly
// filled. No error code is set here; that is left to the caller.
int hctReadHeaderVariables(int16_t versionIndex, HctHeader* header, HctDwgHeaderHandles* handles) {
  if (versionIndex < kAC1012 || versionIndex > kAC1015) return 0;
  FlagState state;
  if (versionIndex == kAC1015) {
    // For R2000 the enum order itself is the stream order, so reordering HctHeaderItem would break
    // reading. The older versions use an explicit order table instead.
    for (size_t i = 0; i < kHctHeaderItemCount && !hctBitReaderDamaged(); ++i)
      readItem(static_cast<HctHeaderItem>(i), true, header, handles, &state);
  } else {
    for (size_t i = 0; i < kHctR13HeaderOrderCount && !hctBitReaderDamaged(); ++i)
      readItem(kHctR13HeaderOrder[i], false, header, handles, &state);
  }
  return hctBitReaderDamaged() ? 0 : 1;
}

// Requires all the control handles and the five listed below to be non-null; the remaining handles
// may be null.
int hctCheckHeaderHandles(const HctDwgHeaderHandles& h) {
  bool sound = true;
  for (const HctHandle& control : h.controls) sound = sound && !hctHandleIsNull(control);
  for (const HctHandle* required : {&h.namedObjectDictionary, &h.modelSpaceBlock,
                                    &h.paperSpaceBlock, &h.byBlockLinetype, &h.byLayerLinetype})
    sound = sound && !hctHandleIsNull(*required);
  if (!sound) hctSetLastError(kHctErrBadHeaderHandle);
  return sound ? 1 : 0;
}

int hctDwgReadHeaderSection(HctDwgFile* dwg, HctHeader* header, HctDwgHeaderHandles* handles) {
  // Computed in 64 bits so that a large position cannot wrap and pass the file size check.
  const uint64_t sizeAt = uint64_t{dwg->header.records[kHctSectionHeaderVars].position} +
                          kHctSectionSentinelSize;
  uint8_t bytes[4];
  if (sizeAt + 4 > dwg->header.fileSize || hctSysFseek(dwg->file, int64_t(sizeAt), 0) != 0 ||
      hctSysFread(bytes, 1, 4, dwg->file) != 4) {
    hctSetLastError(kHctErrBadDwgInfo);
    return 0;
  }
  const uint32_t size = hctLoadU32(bytes);
  // The size comes from the file, so it is checked against both the buffer and the file before
  // reading. Two bytes follow the data: a size of 500 reads 502 bytes, but the bit reader is
  // opened on 500.
  if (uint64_t{size} + 2 > dwg->readBufferSize || sizeAt + 4 + uint64_t{size} + 2 > dwg->header.fileSize ||
      hctSysFread(dwg->readBuffer, 1, size + 2, dwg->file) != size + 2) {
    hctSetLastError(kHctErrBadDwgInfo);
    return 0;
  }
  hctBitReaderOpenMemory(&dwg->reader, dwg->readBuffer, size);
  // The reader and its buffer belong to dwg, and this one stays current after the function
  // returns.
  hctSetCurrentBitReader(&dwg->reader);
  *handles = HctDwgHeaderHandles{};
  if (hctReadHeaderVariables(dwg->versionIndex, header, handles) != 1) {
    hctSetLastError(kHctErrDxfVersion);
    return 0;
  }
  // Runs only once all variables are in, since it works on the filled header; R2000 headers are
  // left as read.
  if (dwg->versionIndex == kAC1012 || dwg->versionIndex == kAC1014) hctConvertR13DimUnit(header);
  header->handling = 1;
  return hctCheckHeaderHandles(*handles);
}
