/*
 * Copies the header variables out of the raw header block into the drawing's header, and the few
 * values with no place there into the extras. The item table gives each variable's offset, code,
 * minimum version and minimum layout; one bounds test, carried, guards both kinds of value before
 * they are read. Version-dependent defaults are applied last, so they override what the block
 * held. The layout value has to be known beforehand, from hctReadR12FileHeader.
 */
#include <algorithm>
#include <cstring>

#include "toolkit/core/header.h"
#include "toolkit/codec/crc.h"
#include "toolkit/dwg/detail/header_value.h"
#include "toolkit/dwg/detail/r12_header.h"
#include "toolkit/codec/raw_double.h"
#include "toolkit/dwg/version_probe.h"

namespace {

constexpr int16_t kAC1009 = 4;
constexpr int16_t kDefaultTreeDepth = 3020;
constexpr int16_t kExtensionLayout = 104;  // index 0 files carry the extension above this
// The menu text is stored in two pieces, 15 bytes at the item's own offset and 45 at offset 508,
// and joined into 60.
constexpr int kMenuHead = 15, kMenuTail = 45, kMenuTailOffset = 508;

// Bytes a value of the code takes in the block.
uint32_t widthOf(HctHeaderCode code, int16_t param) {
  switch (code) {
    case HctHeaderCode::rawChar: return 1;
    case HctHeaderCode::rawShort: return 2;
    case HctHeaderCode::rawDouble:
    case HctHeaderCode::rawHandle:
    case HctHeaderCode::datePair: return 8;
    case HctHeaderCode::point2dRaw: return 16;
    case HctHeaderCode::point3dRaw: return 24;
    case HctHeaderCode::fixedText: return static_cast<uint32_t>(std::max<int16_t>(param, 0));
    // Only the first piece is counted here; decode checks the bounds of the second itself.
    case HctHeaderCode::menuText: return kMenuHead;
    default: return 0;
  }
}

// Decodes the value at p (width bytes known to lie in the block).
HctHeaderValue decode(const uint8_t* block, uint32_t length, const HctR12Place& place) {
  const uint8_t* p = block + place.offset;
  HctHeaderValue v;
  switch (place.code) {
    case HctHeaderCode::rawChar: v.integer = p[0]; break;
    // The cast keeps the sign, so 0xFFFF reads as -1, while a rawChar stays within 0 to 255.
    case HctHeaderCode::rawShort: v.integer = static_cast<int16_t>(hctLoadU16(p)); break;
    case HctHeaderCode::rawDouble: v.reals[0] = hctDoubleFromBytes(p); break;
    case HctHeaderCode::point2dRaw:
    case HctHeaderCode::point3dRaw:
      for (uint32_t i = 0; i < widthOf(place.code, 0) / 8; ++i) v.reals[i] = hctDoubleFromBytes(p + 8 * i);
      break;
    case HctHeaderCode::rawHandle: std::memcpy(v.handle.bytes, p, 8); break;
    case HctHeaderCode::datePair:
      v.date.day = static_cast<int32_t>(hctLoadU32(p));
      v.date.milliseconds = static_cast<int32_t>(hctLoadU32(p + 4));
      break;
    case HctHeaderCode::fixedText:
      std::memcpy(v.text, p, std::min<uint32_t>(widthOf(place.code, place.param), kHctHeaderValueText));
      break;
    case HctHeaderCode::menuText:
      std::memcpy(v.text, p, kMenuHead);
      // The tail needs 508 + 45 = 553 bytes; with fewer, only the first 15 characters are taken.
      if (kMenuTailOffset + kMenuTail <= length) std::memcpy(v.text + kMenuHead, block + kMenuTailOffset, kMenuTail);
      break;
    default: v.present = false; break;
  }
  return v;
}

// A value of the block kept outside the header.
struct ExtraPlace {
  uint32_t offset;
  int16_t minVersion;
  int16_t minLayout;
  // A member pointer, so that one loop can fill every extras field from the table.
  int16_t HctR12HeaderExtras::*field;
};

constexpr ExtraPlace kExtras[] = {
    {118, 0, 0, &HctR12HeaderExtras::value118},
    {330, 0, 0, &HctR12HeaderExtras::index330},
    {398, 0, 0, &HctR12HeaderExtras::index398},
    {797, 0, 0, &HctR12HeaderExtras::linetypeIndex},
    {kHctR12FixedBlockSize + 417, 3, 0, &HctR12HeaderExtras::index417},
    {kHctR12FixedBlockSize + 445, 4, 0, &HctR12HeaderExtras::index445},
    {kHctR12FixedBlockSize + 704, 4, 0, &HctR12HeaderExtras::index704},
    {kHctR12FixedBlockSize + 710, 4, 0, &HctR12HeaderExtras::index710},
    {kHctR12FixedBlockSize + 846, 4, 205, &HctR12HeaderExtras::value846},
};

}  // namespace

int hctReadR12HeaderVars(const uint8_t* block, uint32_t length, int16_t versionIndex,
                         int16_t layoutValue, HctHeader* header, HctR12HeaderExtras* extras) {
  if (block == nullptr || header == nullptr || extras == nullptr || length < kHctR12FixedBlockSize)
    return 0;
  const bool extension = versionIndex > 0 || layoutValue > kExtensionLayout;
  // Without an extension, bytes past the fixed block belong to something else, so they count as
  // absent even when length covers them. Version 0 with layout 104 is such a file; layout 105 is
  // not.
  const uint32_t usable = extension ? length : kHctR12FixedBlockSize;
  const auto carried = [&](uint32_t offset, uint32_t width, int minVersion, int16_t minLayout) {
    return versionIndex >= minVersion && layoutValue >= minLayout && offset + width <= usable;
  };
  *extras = HctR12HeaderExtras{};
  for (const ExtraPlace& e : kExtras)
    if (carried(e.offset, 2, e.minVersion, e.minLayout))
      extras->*e.field = static_cast<int16_t>(hctLoadU16(block + e.offset));
  const HctLinetypeCodes codes = hctLinetypeCodesFor(versionIndex);
  // The version's own codes become the fixed 32,767 and 32,766, which linetypeRef recognises
  // before it tries the value as a table index.
  if (extras->linetypeIndex == codes.byLayer) extras->linetypeIndex = 32767;
  else if (extras->linetypeIndex == codes.byBlock) extras->linetypeIndex = 32766;

  // These ten user variables are reset before the item loop, so a value the block does carry still
  // wins.
  if (!extension) {
    for (auto item : {HctHeaderItem::useri1, HctHeaderItem::useri2, HctHeaderItem::useri3,
                      HctHeaderItem::useri4, HctHeaderItem::useri5, HctHeaderItem::userr1,
                      HctHeaderItem::userr2, HctHeaderItem::userr3, HctHeaderItem::userr4,
                      HctHeaderItem::userr5})
      hctStoreHeaderValue(*hctHeaderItemInfo(item), hctHeaderField(header, item), HctHeaderValue{});
  }
  const HctHeaderItemInfo* items = hctHeaderItems();
  for (size_t i = 0; i < kHctHeaderItemCount; ++i) {
    const HctR12Place& place = items[i].r12;
    if (place.code == HctHeaderCode::none || place.offset < 0) continue;
    // An item that is not carried is left alone, so the header keeps the value it had before the
    // call.
    if (!carried(uint32_t(place.offset), widthOf(place.code, place.param), place.minVersion, place.minLayout))
      continue;
    const auto item = static_cast<HctHeaderItem>(i);
    // Passing usable rather than length holds the menu tail to the same limit as everything else.
    hctStoreHeaderValue(items[i], hctHeaderField(header, item), decode(block, usable, place));
    // Records that the handle seed came from the file and is not merely the header's earlier
    // value.
    if (item == HctHeaderItem::handseed) extras->nextHandleSet = 1;
  }
  if (versionIndex < kAC1009) header->psltscale = 0;
  // Older versions get 3020 whatever was read; version 4 gets it only in place of a zero.
  if (versionIndex < kAC1009 || header->treedepth == 0) header->treedepth = kDefaultTreeDepth;
  return 1;
}
