// The header item table, the R13/R14 stream order, DXF name lookup and the built-in
// default header, all expanded from HCT_HEADER_ITEMS.
#include "toolkit/core/header.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <type_traits>

#include "toolkit/core/codepage.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/names.h"

static_assert(kHctHeaderSize == static_cast<size_t>(kHctHeaderBlockSize),
              "the drawing allocates the header block with the same size");
// Standard layout is what makes offsetof in the item table well defined, and trivial copying is
// what allows the memcpy in hctSetDefaultHeader. A member with a constructor or a virtual function
// would break one or both.
static_assert(std::is_standard_layout_v<HctHeader> && std::is_trivially_copyable_v<HctHeader>,
              "the header block is copied as bytes");

namespace {

// Short names the item list is written with.
using Kind = HctHeaderKind;
using Code = HctHeaderCode;
// HCT_HEADER_ITEMS spells its kinds and codes with these unqualified names, so they must be
// declared before the list is expanded below.
constexpr Kind BYTE = Kind::byteValue, I16 = Kind::int16Value, I32 = Kind::int32Value, REAL = Kind::realValue,
               ANGLE = Kind::angleValue, P2 = Kind::point2d, P3 = Kind::point3d, TEXT = Kind::text, DATE = Kind::date,
               HANDLE = Kind::handle, CODEPAGE = Kind::codePage, LAYER_REF = Kind::layerRef,
               LTYPE_REF = Kind::linetypeRef, STYLE_REF = Kind::textStyleRef, DIMSTYLE_REF = Kind::dimStyleRef,
               UCS_REF = Kind::ucsRef, MLSTYLE_REF = Kind::mlineStyleRef;

// Codes whose parameter carries no information have 0 there; the ones that need a parameter are
// made by T, FB and FW below.
constexpr HctHeaderStreamCode NO{Code::none, 0}, B{Code::bit, 0}, BS{Code::bitShort, 0}, BL{Code::bitLong, 0},
    BD{Code::bitDouble, 0}, RC{Code::rawChar, 0}, RS{Code::rawShort, 0}, RD{Code::rawDouble, 0},
    P2RD{Code::point2dRaw, 0}, P3BD{Code::point3dBit, 0}, P3RD{Code::point3dRaw, 0}, H{Code::handle, 0},
    RH{Code::rawHandle, 0}, TD{Code::datePair, 0}, LWF{Code::lineweightFlags, 0}, PSH{Code::plotStyleHandle, 0};
constexpr Code FT = Code::fixedText, MENU = Code::menuText;

constexpr HctHeaderStreamCode T(int16_t maximum) { return {Code::text, maximum}; }
constexpr HctHeaderStreamCode FB(int16_t bit) { return {Code::flagBit, bit}; }
// Packs the position of a field in the R2000 flag word into one parameter: the shift in bits 0 to
// 4, the width from bit 5 up, 0x400 for inverted. FW(9, 1, 1) gives 9 + 32 + 1024 = 1065. A shift
// above 31 would run into the width.
constexpr HctHeaderStreamCode FW(int shift, int width, int inverted) {
  return {Code::flagWordBits, static_cast<int16_t>(shift | width << 5 | (inverted ? 0x400 : 0))};
}

// The code none marks a value as absent from the older layout. The offset cannot serve for that,
// since $ACADVER really sits at offset 0.
constexpr HctR12Place NOR12{0, Code::none, 0, 0, kHctAnyLayout};
// Only the code is taken over and the parameter becomes 0, so fixed-length text has to use R12P,
// which carries its byte count.
constexpr HctR12Place R12(int16_t offset, HctHeaderStreamCode code) {
  return {offset, code.code, 0, 0, kHctAnyLayout};
}
constexpr HctR12Place R12V(int16_t offset, HctHeaderStreamCode code, int8_t minVersion) {
  return {offset, code.code, 0, minVersion, kHctAnyLayout};
}
constexpr HctR12Place R12L(int16_t offset, HctHeaderStreamCode code, int8_t minVersion, int16_t minLayout) {
  return {offset, code.code, 0, minVersion, minLayout};
}
constexpr HctR12Place R12P(int16_t offset, Code code, int16_t bytes, int8_t minVersion = 0) {
  return {offset, code, bytes, minVersion, kHctAnyLayout};
}

// 38 characters, which with the NUL exactly fill the 39-byte GUID fields.
constexpr const char* kNullGuid = "{00000000-0000-0000-0000-000000000000}";

// The offset and size come from the field itself, so the table follows the struct when fields
// move. Braces refuse narrowing of constants, so an offset too large for the uint16_t member stops
// the compilation.
#define HCT_ITEM_INFO(member, name, type, kind, dxf, r13, r2000, r12, value) \
  {name, kind, offsetof(HctHeader, member), sizeof(type), dxf, r13, r2000, r12},
// The size 0 makes hctHeaderField return null for a drawing item, and the code -1 keeps it out of
// the DXF name index.
#define HCT_EXTRA_INFO(id, r13, r2000) {#id, Kind::drawingItem, 0, 0, -1, r13, r2000, NOR12},
// Expanded from the same list as the enum HctHeaderItem, so an item's number is its index here.
constexpr HctHeaderItemInfo kItems[] = {HCT_HEADER_ITEMS(HCT_ITEM_INFO, HCT_EXTRA_INFO)};
#undef HCT_ITEM_INFO
#undef HCT_EXTRA_INFO
static_assert(std::size(kItems) == kHctHeaderItemCount);

// Default values, one overload per field type; 0 stands for "all zero".
constexpr void setDefault(uint8_t& field, int value) { field = static_cast<uint8_t>(value); }
constexpr void setDefault(int16_t& field, int value) { field = static_cast<int16_t>(value); }
constexpr void setDefault(int32_t& field, int value) { field = value; }
constexpr void setDefault(double& field, double value) { field = value; }
constexpr void setDefault(HctPoint2d& field, HctPoint2d value) { field = value; }
// The int overloads for points, dates and handles ignore the value and clear the field. They let
// the list write a plain 0 for such types; any other integer would clear the field as well.
constexpr void setDefault(HctPoint2d& field, int) { field = {}; }
constexpr void setDefault(HctPoint3d& field, HctPoint3d value) { field = value; }
constexpr void setDefault(HctPoint3d& field, int) { field = {}; }
constexpr void setDefault(HctJulianPair& field, int) { field = {}; }
constexpr void setDefault(HctHandle& field, int) { field = {}; }
// Copies at most N - 1 characters so that a NUL always fits, cutting longer text. The rest of the
// field is zeroed, which gives every byte of the block a defined value: "." in the 61-byte menu
// field is followed by 60 zeros.
template <size_t N>
constexpr void setDefault(char (&field)[N], const char* value) {
  static_assert(N > 0);
  size_t i = 0;
  for (; i + 1 < N && value[i] != '\0'; ++i) field[i] = value[i];
  for (; i < N; ++i) field[i] = '\0';
}

constexpr HctHeader makeDefaultHeader() {
  // The braces zero the whole block first, and the reserved tail, which no list item sets, stays
  // that way.
  HctHeader header{};
#define HCT_ITEM_DEFAULT(member, name, type, kind, dxf, r13, r2000, r12, value) setDefault(header.member, value);
// Drawing items have no field in the header, so they expand to nothing.
#define HCT_EXTRA_DEFAULT(id, r13, r2000)
  HCT_HEADER_ITEMS(HCT_ITEM_DEFAULT, HCT_EXTRA_DEFAULT)
#undef HCT_ITEM_DEFAULT
#undef HCT_EXTRA_DEFAULT
  return header;
}

// The built-in defaults, made while compiling.
constexpr HctHeader kDefaultHeader = makeDefaultHeader();

}  // namespace

using I = HctHeaderItem;

// The order is that of the stream, and one misplaced item shifts every value read after it. Flag
// bits depend on it too: bit 7 fetches the next flag byte, so the item with FB(7) must come first
// in its group, as dimaso, psltscale, attdia and dimtol do.
const HctHeaderItem kHctR13HeaderOrder[] = {
    I::leadingReal1, I::leadingReal2, I::leadingReal3, I::leadingReal4, I::leadingText1, I::leadingText2,
    I::leadingText3, I::leadingText4, I::leadingLong1, I::leadingLong2, I::leadingShortR13,
    I::currentVportEntityHeader,
    // Three flag bytes.
    I::dimaso, I::dimsho, I::plinegen, I::orthomode, I::regenmode, I::fillmode, I::qtextmode,  //
    I::psltscale, I::limcheck, I::blipmode, I::usrtimer, I::skpoly, I::angdir, I::splframe, I::attreq,  //
    I::attdia, I::mirrtext, I::worldview, I::tilemode, I::plimcheck, I::visretain, I::delobj,  //
    I::dispsilh, I::pellipse,
    // 16-bit values.
    I::proxygraphics, I::dragmode, I::treedepth, I::lunits, I::luprec, I::aunits, I::auprec, I::osmode, I::attmode,
    I::coords, I::pdmode, I::pickstyle, I::useri1, I::useri2, I::useri3, I::useri4, I::useri5, I::splinesegs,
    I::surfu, I::surfv, I::surftype, I::surftab1, I::surftab2, I::splinetype, I::shadedge, I::shadedif,
    I::unitmode, I::maxactvp, I::isolines, I::cmljust, I::textqlty,
    // Reals.
    I::ltscale, I::textsize, I::tracewid, I::sketchinc, I::filletrad, I::thickness, I::angbase, I::pdsize,
    I::plinewid, I::userr1, I::userr2, I::userr3, I::userr4, I::userr5, I::chamfera, I::chamferb, I::chamferc,
    I::chamferd, I::facetres, I::cmlscale, I::celtscale,
    I::menu, I::tdcreate, I::tdupdate, I::tdindwg, I::tdusrtimer, I::cecolor,
    I::handseed, I::clayer, I::textstyle, I::celtype, I::dimstyle, I::cmlstyle,
    // Paper space, then model space.
    I::pinsbase, I::pextmin, I::pextmax, I::plimmin, I::plimmax, I::pelevation, I::pucsorg, I::pucsxdir,
    I::pucsydir, I::pucsname,
    I::insbase, I::extmin, I::extmax, I::limmin, I::limmax, I::elevation, I::ucsorg, I::ucsxdir, I::ucsydir,
    I::ucsname,
    // Dimension variables: one flag byte, then the R13/R14 order.
    I::dimtol, I::dimlim, I::dimtih, I::dimtoh, I::dimse1, I::dimse2, I::dimalt, I::dimtofl,  //
    I::dimsah, I::dimtix, I::dimsoxd, I::dimaltd, I::dimzin, I::dimsd1, I::dimsd2, I::dimtolj, I::dimjust,
    I::dimatfit, I::dimupt, I::dimtzin, I::dimaltz, I::dimalttz, I::dimtad, I::dimlunit, I::dimaunit, I::dimdec,
    I::dimtdec, I::dimaltu, I::dimalttd, I::dimtxsty, I::dimscale, I::dimasz, I::dimexo, I::dimdli, I::dimexe,
    I::dimrnd, I::dimdle, I::dimtp, I::dimtm, I::dimtxt, I::dimcen, I::dimtsz, I::dimaltf, I::dimlfac, I::dimtvp,
    I::dimtfac, I::dimgap, I::dimpost, I::dimapost, I::dimblk, I::dimblk1, I::dimblk2, I::dimclrd, I::dimclre,
    I::dimclrt,
    // Controls, dictionaries and the space blocks and linetypes.
    I::blockControl, I::layerControl, I::textStyleControl, I::linetypeControl, I::viewControl, I::ucsControl,
    I::vportControl, I::appIdControl, I::dimStyleControl, I::vpEntHeaderControl, I::groupDictionary,
    I::mlineStyleDictionary, I::namedObjectDictionary, I::paperSpaceBlock, I::modelSpaceBlock,
    I::byLayerLinetype, I::byBlockLinetype};
// The header declares the array without a bound, so its length can be taken only here.
const size_t kHctR13HeaderOrderCount = std::size(kHctR13HeaderOrder);

// Constexpr so that the name index below can take the aliases in while compiling. Each name must
// be in upper case, or the check on the index fails.
constexpr HctHeaderAlias kHctHeaderAliases[] = {
    {"$DIMFIT", I::dimatfit},
    {"$DIMUNIT", I::dimlunit},
    {"$SAVEIMAGES", I::proxygraphics},
};
const size_t kHctHeaderAliasCount = std::size(kHctHeaderAliases);

const HctHeaderItemInfo* hctHeaderItems() { return kItems; }

const HctHeaderItemInfo* hctHeaderItemInfo(HctHeaderItem item) {
  // A negative id turns into a very large size_t, so the one comparison rejects ids on both sides
  // of the list, and count itself.
  auto index = static_cast<size_t>(item);
  return index < kHctHeaderItemCount ? &kItems[index] : nullptr;
}

namespace {

// A DXF name (upper case) with its item.
struct NameEntry {
  std::string_view name;
  HctHeaderItem item;
  constexpr bool operator<(const NameEntry& other) const {
    // The item decides between equal names because std::sort does not keep the order of equal
    // elements.
    return name != other.name ? name < other.name : item < other.item;
  }
};

// Must count by the same condition that fills kNameIndex: a lower count would overrun the array, a
// higher one would leave empty names in it.
constexpr size_t countDxfNames() {
  size_t count = std::size(kHctHeaderAliases);
  for (const HctHeaderItemInfo& info : kItems) count += info.dxfCode >= 0 ? 1 : 0;
  return count;
}

// The DXF names with their items, aliases included, sorted while compiling: equal names lie
// together, the smaller item first.
constexpr auto kNameIndex = [] {
  std::array<NameEntry, countDxfNames()> index{};
  size_t n = 0;
  for (size_t i = 0; i < kHctHeaderItemCount; ++i) {
    if (kItems[i].dxfCode >= 0) index[n++] = {kItems[i].name, static_cast<HctHeaderItem>(i)};
  }
  for (const HctHeaderAlias& alias : kHctHeaderAliases) index[n++] = {alias.name, alias.item};
  std::sort(index.begin(), index.end());
  return index;
}();

constexpr bool namesAreUpperCase() {
  for (const NameEntry& entry : kNameIndex)
    for (char c : entry.name)
      if (c >= 'a' && c <= 'z') return false;
  return true;
}
static_assert(namesAreUpperCase(), "the name index is searched with upper-cased names");

// Sizes the buffer in hctFindHeaderVariable. It grows by itself when a longer name joins the list;
// "$FINGERPRINTGUID" sets it to 16 now.
constexpr size_t kLongestName = [] {
  size_t longest = 0;
  for (const NameEntry& entry : kNameIndex) longest = std::max(longest, entry.name.size());
  return longest;
}();

// The hash of an upper-case name, as the name table places it.
constexpr uint32_t nameHash(std::string_view name) {
  // Must use the same start and step as the loop in hctFindHeaderVariable, or names would be
  // placed where the search does not look.
  uint32_t hash = kHctNameHashStart;
  for (char c : name) hash = hctNameHashStep(hash, static_cast<uint8_t>(c));
  return hash;
}

// The index's names placed by their hashes, each at its slot or the first free one after it
// (-1 marks a free slot; a quarter of the slots at most are taken, so every search meets one).
// Equal names lie together in the index: the first of them is placed, as a search of the
// index by whole names finds it.
constexpr size_t kNameSlotCount = std::bit_ceil(kNameIndex.size() * 4);
constexpr auto kNameSlots = [] {
  std::array<int16_t, kNameSlotCount> slots{};
  slots.fill(-1);
  for (size_t i = 0; i < kNameIndex.size(); ++i) {
    if (i > 0 && kNameIndex[i].name == kNameIndex[i - 1].name) continue;
    // The slot count is a power of two, so the mask takes the remainder, and in the probe below it
    // also wraps from the last slot to slot 0.
    size_t slot = nameHash(kNameIndex[i].name) & (kNameSlotCount - 1);
    while (slots[slot] >= 0) slot = (slot + 1) & (kNameSlotCount - 1);
    slots[slot] = static_cast<int16_t>(i);
  }
  return slots;
}();
// The slots hold index positions as int16_t, with negative values reserved for free slots.
static_assert(kNameIndex.size() <= INT16_MAX);

}  // namespace

// Starts at the slot the name's hash selects and steps forward until an entry matches or a free
// slot ends the run. This works because placement stepped over taken slots in the same way. On
// false, *item is left untouched.
bool hctFindHeaderVariable(const char* name, HctHeaderItem* item) {
  if (name == nullptr) return false;
  // The name is upper-cased and hashed in one pass; one longer than every known name is none.
  char upper[kLongestName];
  size_t length = 0;
  uint32_t hash = kHctNameHashStart;
  for (; name[length] != '\0'; ++length) {
    // Tested before the write, since the buffer has exactly kLongestName characters. It needs no
    // NUL: key carries the length.
    if (length == kLongestName) return false;
    const char c = name[length];
    // Plain ASCII arithmetic, independent of the locale: "$ltscale" becomes "$LTSCALE", and bytes
    // outside a to z pass unchanged.
    upper[length] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    hash = hctNameHashStep(hash, static_cast<uint8_t>(upper[length]));
  }
  const std::string_view key(upper, length);
  for (size_t slot = hash & (kNameSlotCount - 1); kNameSlots[slot] >= 0; slot = (slot + 1) & (kNameSlotCount - 1)) {
    const NameEntry& entry = kNameIndex[static_cast<size_t>(kNameSlots[slot])];
    // Different names can share a run of slots, so only the comparison of the whole name decides.
    if (entry.name != key) continue;
    if (item != nullptr) *item = entry.item;
    return true;
  }
  return false;
}

void* hctHeaderField(HctHeader* header, HctHeaderItem item) {
  const HctHeaderItemInfo* info = hctHeaderItemInfo(item);
  if (header == nullptr || info == nullptr || info->size == 0) return nullptr;
  // The pointer leads into the caller's block and is valid only as long as that block. Its type
  // follows from the item's kind, so a caller has to check the kind before casting.
  return reinterpret_cast<uint8_t*>(header) + info->offset;
}

const void* hctHeaderField(const HctHeader* header, HctHeaderItem item) {
  // Dropping const is harmless here: the other overload only computes an address and writes
  // nothing.
  return hctHeaderField(const_cast<HctHeader*>(header), item);
}

const HctHeader& hctBuiltInDefaultHeader() { return kDefaultHeader; }

void hctSetDefaultHeader(HctHeader* header) {
  if (header == nullptr) return;
  std::memcpy(header, &hctBuiltInDefaultHeader(), sizeof *header);
  // Has to follow the copy, which would otherwise put the built-in code page back.
  header->dwgcodepage = static_cast<int16_t>(hctCurrentCodePage());
}

// The header must not be null. Run it once per header read: 6 becomes 4 with dimfrac 2, but a
// second run would take that 4 for a stored one and set dimfrac to 0, and an 8 that became 6 would
// go on to 4.
void hctConvertR13DimUnit(HctHeader* header) {
  switch (header->dimlunit) {
    case 4:
    case 5: header->dimfrac = 0; break;
    case 6:
    case 7:
      header->dimlunit = static_cast<int16_t>(header->dimlunit - 2);
      header->dimfrac = 2;
      break;
    case 8:
      header->dimlunit = 6;
      header->dimfrac = 0;
      break;
    default: break;
  }
}
