// Table records, classes, blocks and viewport entities of DXF files.
#include "toolkit/dxf/detail/table_record_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <numbers>

#include "toolkit/core/blob.h"
#include "toolkit/core/colour_palette.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/kept_names.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/detail/record_groups.h"
#include "toolkit/dxf/skipped_entities.h"

namespace {

// The numeric field kind of a member by its size: bytes, 16-bit integers or reals.
constexpr HctDxfField numeric(size_t size) {
  // Any size other than 1 or 2 counts as a real, so a 4-byte integer member must not go through
  // this. Such cases need an entry with its field kind written out, as group 90 of the class map
  // has.
  return size == 1 ? HctDxfField::byteValue : size == 2 ? HctDxfField::int16Value : HctDxfField::real;
}

// Kind and size both follow the member's declared type, so changing a member from int16_t to
// double also changes how its group is read.
#define NUM(Record, code, member) \
  HctDxfMapEntry { code, numeric(sizeof(Record::member)), offsetof(Record, member), sizeof(Record::member) }
// The size is fixed at that of a double whatever the member is, so use this only for members
// declared double.
#define REAL(Record, code, member) \
  HctDxfMapEntry { code, HctDxfField::real, offsetof(Record, member), sizeof(double) }
#define ANGLE(Record, code, member) HCT_DXF_FIELD(Record, code, angle, member)
#define TEXT(Record, code, member) HCT_DXF_FIELD(Record, code, text, member)
#define NAME(Record, code, member) HCT_DXF_FIELD(Record, code, name, member)
#define HANDLE(Record, code, member) HCT_DXF_FIELD(Record, code, handle, member)
#define POINT2(Record, code, member) REAL(Record, code, member.x), REAL(Record, code + 10, member.y)
// The entries must be an array and not a pointer, because std::size counts them. The record type
// must have reactorCount and reactors members.
#define MAP(Record, entries) \
  HctDxfRecordMap { entries, std::size(entries), offsetof(Record, reactorCount), offsetof(Record, reactors) }

using Ltype = HctLinetypeRecord;
// Group 73 and the dash groups (9, 44 to 46, 49, 50, 74, 75, 340) are left out here because
// linetypeGroup handles them. They repeat for each dash and cannot map to one fixed member.
constexpr HctDxfMapEntry kLtypeMap[] = {
    NAME(Ltype, 2, name),       TEXT(Ltype, 3, description), HANDLE(Ltype, 5, handle),
    REAL(Ltype, 40, patternLength), NUM(Ltype, 70, flags),   NUM(Ltype, 72, alignment),
    HANDLE(Ltype, 360, extensionDictionary),
};

using Layer = HctLayerRecord;
// Groups 6 and 420 are absent because layerGroup takes them: neither can be stored in the record
// as it stands.
constexpr HctDxfMapEntry kLayerMap[] = {
    NAME(Layer, 2, name),       HANDLE(Layer, 5, handle),      NUM(Layer, 62, colour),
    NUM(Layer, 70, flags),      NUM(Layer, 290, plotFlag),     HANDLE(Layer, 360, extensionDictionary),
    NUM(Layer, 370, lineWeight), HANDLE(Layer, 390, plotStyle),
};

using Style = HctTextStyleRecord;
constexpr HctDxfMapEntry kStyleMap[] = {
    NAME(Style, 2, name),          TEXT(Style, 3, fontFile),     TEXT(Style, 4, bigFontFile),
    HANDLE(Style, 5, handle),      REAL(Style, 40, fixedHeight), REAL(Style, 41, widthFactor),
    REAL(Style, 42, lastHeight),   ANGLE(Style, 50, obliqueAngle), NUM(Style, 70, flags),
    NUM(Style, 71, generationFlags), HANDLE(Style, 360, extensionDictionary),
};

using View = HctViewRecord;
// The coordinates of a point lie ten codes apart: 11, 21 and 31 fill viewDirection. Entries are
// ordered by code and not by point, so x, y and z of one point stand on different rows.
constexpr HctDxfMapEntry kViewMap[] = {
    NAME(View, 2, name),            HANDLE(View, 5, handle),
    REAL(View, 10, viewCenter.x),   REAL(View, 11, viewDirection.x), REAL(View, 12, viewTarget.x),
    REAL(View, 20, viewCenter.y),   REAL(View, 21, viewDirection.y), REAL(View, 22, viewTarget.y),
    REAL(View, 31, viewDirection.z), REAL(View, 32, viewTarget.z),
    REAL(View, 40, viewHeight),     REAL(View, 41, viewWidth),       REAL(View, 42, lensLength),
    REAL(View, 43, frontClip),      REAL(View, 44, backClip),        ANGLE(View, 50, twistAngle),
    NUM(View, 70, flags),           NUM(View, 71, viewMode),         NUM(View, 72, ucsAssociated),
    NUM(View, 79, orthoType),
    REAL(View, 110, ucsOrigin.x),   REAL(View, 111, ucsXAxis.x),     REAL(View, 112, ucsYAxis.x),
    REAL(View, 120, ucsOrigin.y),   REAL(View, 121, ucsXAxis.y),     REAL(View, 122, ucsYAxis.y),
    REAL(View, 130, ucsOrigin.z),   REAL(View, 131, ucsXAxis.z),     REAL(View, 132, ucsYAxis.z),
    REAL(View, 146, elevation),     NUM(View, 281, renderMode),      HANDLE(View, 345, namedUcs),
    HANDLE(View, 346, baseUcs),     HANDLE(View, 360, extensionDictionary),
};

using Vport = HctVportRecord;
// The same code can mean something else than in the view map: 11 and 21 are the upper right corner
// here, while the view direction is in 16, 26 and 36.
constexpr HctDxfMapEntry kVportMap[] = {
    NAME(Vport, 2, name),            HANDLE(Vport, 5, handle),
    REAL(Vport, 10, lowerLeft.x),    REAL(Vport, 11, upperRight.x),   REAL(Vport, 12, viewCenter.x),
    REAL(Vport, 13, snapBase.x),     REAL(Vport, 14, snapSpacing.x),  REAL(Vport, 15, gridSpacing.x),
    REAL(Vport, 16, viewDirection.x), REAL(Vport, 17, viewTarget.x),
    REAL(Vport, 20, lowerLeft.y),    REAL(Vport, 21, upperRight.y),   REAL(Vport, 22, viewCenter.y),
    REAL(Vport, 23, snapBase.y),     REAL(Vport, 24, snapSpacing.y),  REAL(Vport, 25, gridSpacing.y),
    REAL(Vport, 26, viewDirection.y), REAL(Vport, 27, viewTarget.y),
    REAL(Vport, 36, viewDirection.z), REAL(Vport, 37, viewTarget.z),
    REAL(Vport, 40, viewHeight),     REAL(Vport, 41, aspectRatio),    REAL(Vport, 42, lensLength),
    REAL(Vport, 43, frontClip),      REAL(Vport, 44, backClip),       ANGLE(Vport, 50, snapRotation),
    ANGLE(Vport, 51, twistAngle),    NUM(Vport, 65, ucsPerViewport),  NUM(Vport, 70, flags),
    NUM(Vport, 71, viewMode),        NUM(Vport, 72, circleZoom),      NUM(Vport, 73, fastZoom),
    NUM(Vport, 74, ucsIcon),         NUM(Vport, 75, snapOn),          NUM(Vport, 76, gridOn),
    NUM(Vport, 77, snapStyle),       NUM(Vport, 78, snapIsopair),     NUM(Vport, 79, orthoType),
    REAL(Vport, 110, ucsOrigin.x),   REAL(Vport, 111, ucsXAxis.x),    REAL(Vport, 112, ucsYAxis.x),
    REAL(Vport, 120, ucsOrigin.y),   REAL(Vport, 121, ucsXAxis.y),    REAL(Vport, 122, ucsYAxis.y),
    REAL(Vport, 130, ucsOrigin.z),   REAL(Vport, 131, ucsXAxis.z),    REAL(Vport, 132, ucsYAxis.z),
    REAL(Vport, 146, elevation),     NUM(Vport, 281, renderMode),     HANDLE(Vport, 345, namedUcs),
    HANDLE(Vport, 346, baseUcs),     HANDLE(Vport, 360, extensionDictionary),
};

using AppId = HctAppIdRecord;
// The name's entry is written out in full so that its capacity is kHctDxfXdataNameCapacity.
constexpr HctDxfMapEntry kAppIdMap[] = {
    HctDxfMapEntry{2, HctDxfField::name, offsetof(AppId, name), kHctDxfXdataNameCapacity},
    HANDLE(AppId, 5, handle), NUM(AppId, 70, flags), HANDLE(AppId, 360, extensionDictionary),
};

using Ucs = HctUcsRecord;
constexpr HctDxfMapEntry kUcsMap[] = {
    NAME(Ucs, 2, name),         HANDLE(Ucs, 5, handle),
    REAL(Ucs, 10, origin.x),    REAL(Ucs, 11, xAxis.x),   REAL(Ucs, 12, yAxis.x),  REAL(Ucs, 13, reserved[0]),
    REAL(Ucs, 20, origin.y),    REAL(Ucs, 21, xAxis.y),   REAL(Ucs, 22, yAxis.y),  REAL(Ucs, 23, reserved[1]),
    REAL(Ucs, 30, origin.z),    REAL(Ucs, 31, xAxis.z),   REAL(Ucs, 32, yAxis.z),  REAL(Ucs, 33, reserved[2]),
    NUM(Ucs, 70, flags),        NUM(Ucs, 71, orthoType),  NUM(Ucs, 79, secondType), REAL(Ucs, 146, elevation),
    HANDLE(Ucs, 346, baseUcs),  HANDLE(Ucs, 360, extensionDictionary),
};

using Dim = HctDimStyleRecord;
// The handle is read from 105, since 5 holds an arrow block here. Some members have two sources:
// dimblk, dimblk1 and dimblk2 come from groups 5 to 7 as well as from handles 342 to 344, and
// dimlunit from both 270 and 277.
constexpr HctDxfMapEntry kDimStyleMap[] = {
    NAME(Dim, 2, name),       TEXT(Dim, 3, dimpost),    TEXT(Dim, 4, dimapost),
    HCT_DXF_FIELD(Dim, 5, arrowBlock, dimblk), HCT_DXF_FIELD(Dim, 6, arrowBlock, dimblk1),
    HCT_DXF_FIELD(Dim, 7, arrowBlock, dimblk2),
    NUM(Dim, 40, dimscale),   NUM(Dim, 41, dimasz),     NUM(Dim, 42, dimexo),    NUM(Dim, 43, dimdli),
    NUM(Dim, 44, dimexe),     NUM(Dim, 45, dimrnd),     NUM(Dim, 46, dimdle),    NUM(Dim, 47, dimtp),
    NUM(Dim, 48, dimtm),      NUM(Dim, 70, flags),      NUM(Dim, 71, dimtol),    NUM(Dim, 72, dimlim),
    NUM(Dim, 73, dimtih),     NUM(Dim, 74, dimtoh),     NUM(Dim, 75, dimse1),    NUM(Dim, 76, dimse2),
    NUM(Dim, 77, dimtad),     NUM(Dim, 78, dimzin),     NUM(Dim, 79, dimazin),   HANDLE(Dim, 105, handle),
    NUM(Dim, 140, dimtxt),    NUM(Dim, 141, dimcen),    NUM(Dim, 142, dimtsz),   NUM(Dim, 143, dimaltf),
    NUM(Dim, 144, dimlfac),   NUM(Dim, 145, dimtvp),    NUM(Dim, 146, dimtfac),  NUM(Dim, 147, dimgap),
    NUM(Dim, 148, dimaltrnd), NUM(Dim, 170, dimalt),    NUM(Dim, 171, dimaltd),  NUM(Dim, 172, dimtofl),
    NUM(Dim, 173, dimsah),    NUM(Dim, 174, dimtix),    NUM(Dim, 175, dimsoxd),  NUM(Dim, 176, dimclrd),
    NUM(Dim, 177, dimclre),   NUM(Dim, 178, dimclrt),   NUM(Dim, 179, dimadec),  NUM(Dim, 270, dimlunit),
    NUM(Dim, 271, dimdec),    NUM(Dim, 272, dimtdec),   NUM(Dim, 273, dimaltu),  NUM(Dim, 274, dimalttd),
    NUM(Dim, 275, dimaunit),  NUM(Dim, 276, dimfrac),   NUM(Dim, 277, dimlunit), NUM(Dim, 278, dimdsep),
    NUM(Dim, 279, dimtmove),  NUM(Dim, 280, dimjust),   NUM(Dim, 281, dimsd1),   NUM(Dim, 282, dimsd2),
    NUM(Dim, 283, dimtolj),   NUM(Dim, 284, dimtzin),   NUM(Dim, 285, dimaltz),  NUM(Dim, 286, dimalttz),
    NUM(Dim, 287, dimfit),    NUM(Dim, 288, dimupt),    HANDLE(Dim, 340, dimtxsty), HANDLE(Dim, 341, dimldrblk),
    HANDLE(Dim, 342, dimblk), HANDLE(Dim, 343, dimblk1), HANDLE(Dim, 344, dimblk2),
    HANDLE(Dim, 360, extensionDictionary), NUM(Dim, 371, dimlwd), NUM(Dim, 372, dimlwe),
};

using Block = HctBlockRecord;
// Group 71 is not mapped: blockGroup keeps it outside the record, and hctDxfNextBlock derives
// xrefIndex from it.
constexpr HctDxfMapEntry kBlockMap[] = {
    NAME(Block, 2, name), HANDLE(Block, 5, handle), NUM(Block, 70, flags), HANDLE(Block, 340, layout),
};
// The same record type as for kBlockMap, but filled from a BLOCK_RECORD entry: no flags are read,
// and the 310 preview chunks go through blockRecordGroup.
constexpr HctDxfMapEntry kBlockRecordMap[] = {
    NAME(Block, 2, name), HANDLE(Block, 5, handle), HANDLE(Block, 340, layout),
    HANDLE(Block, 360, extensionDictionary),
};

using Class = HctClassRecord;
// Group 90 is a 32-bit value kept in a 16-bit member, which NUM would wrongly read as a 16-bit
// group. Group 281 goes through classGroup.
constexpr HctDxfMapEntry kClassMap[] = {
    TEXT(Class, 1, dxfName), TEXT(Class, 2, className), TEXT(Class, 3, appName),
    HctDxfMapEntry{90, HctDxfField::int32To16, offsetof(Class, proxyFlags), sizeof(uint16_t)},
    NUM(Class, 280, wasProxy),
};

// The comparison is strict, so a repeated code fails as well as a misplaced one. Codes 40, 41, 41
// are refused, because a binary search could reach only one of the two equal entries.
template <size_t N>
constexpr bool sortedByCode(const HctDxfMapEntry (&map)[N]) {
  for (size_t i = 1; i < N; ++i) {
    if (map[i - 1].code >= map[i].code) return false;
  }
  return true;
}
// A new map must be added to this list, or a misplaced entry in it will compile and its groups may
// silently not be found.
static_assert(sortedByCode(kLtypeMap) && sortedByCode(kLayerMap) && sortedByCode(kStyleMap) &&
              sortedByCode(kViewMap) && sortedByCode(kVportMap) && sortedByCode(kAppIdMap) &&
              sortedByCode(kUcsMap) && sortedByCode(kDimStyleMap) && sortedByCode(kBlockMap) &&
              sortedByCode(kBlockRecordMap) && sortedByCode(kClassMap),
              "group maps are searched by binary search");

// MAP does not fit a class record, which is read without reactors; -1 stands in for both offsets.
constexpr HctDxfRecordMap kNoReactorsClassMap{kClassMap, std::size(kClassMap), -1, -1};

// --- Shared frame -----------------------------------------------------------------------

int16_t* xdataFlag(void* flag) { return static_cast<int16_t*>(flag); }

// Seeks to the table's first record (nothing for an empty table).
// Moves to position, or for an absent table or section (position 0) to the end of the
// data, so a pass over it finds nothing instead of reading from wherever the last one stopped.
void seekOrEnd(HctDxfState* state, int32_t position) {
  if (position > 0) {
    hctDxfSeek(&state->reader, position);
  } else {
    hctDxfSeekDataEnd(&state->reader);
  }
}

// An empty table also returns 1. Its pass then starts at the end of the data, and the first next
// operation finds no record. Only a drawing without DXF state gives 0.
int32_t beginTable(HctDrawing* drawing, HctDxfTable table) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr) return 0;
  const HctDxfTablePlace& place = state->tables[table];
  seekOrEnd(state, place.count > 0 ? place.firstRecord : 0);
  return 1;
}

// Finds the next record named name and reads its groups.
int32_t nextRecord(HctDrawing* drawing, const char* name, const HctDxfRecordMap& map, void* record, void* hasXdata,
                   HctDxfGroupHook hook = nullptr, void* hookContext = nullptr) {
  // The result 0 covers both no further record and a failed read. Callers that must tell them
  // apart set the last error beforehand and compare it afterwards, as the table passes do.
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr || record == nullptr) return 0;
  // The flag is cleared before the search, so it does not keep the value of an earlier record when
  // none is found.
  if (hasXdata != nullptr) *xdataFlag(hasXdata) = 0;
  if (!hctDxfSkipToRecord(state, name)) return 0;
  return hctDxfReadRecordGroups(state, map, record, xdataFlag(hasXdata), hook, hookContext);
}

// --- Linetypes --------------------------------------------------------------------------

// Dash state of the linetype being read.
struct DashCursor {
  int current;    // entry the dash groups go to; -1 before the first 49
  size_t textUsed;  // bytes of the text area in use
};

// A 49 group opens a new dash, and the groups after it describe that dash until the next 49. The
// position is kept in the DashCursor passed as context, which has to live as long as the record is
// being read.
HctDxfHookResult linetypeGroup(HctDxfState* state, void* record, void* context) {
  auto* linetype = static_cast<HctLinetypeRecord*>(record);
  auto* cursor = static_cast<DashCursor*>(context);
  const HctDxfGroup& group = state->reader.group;
  if (group.code == 73) return kHctDxfHookConsumed;  // the count the 49 groups give again
  // This list and the switch below must agree. A code added only to the switch is passed on before
  // reaching it, and one added only here lands in the default case and is treated as element text.
  static constexpr uint16_t kDashCodes[] = {9, 44, 45, 46, 49, 50, 74, 75, 340};
  if (std::find(std::begin(kDashCodes), std::end(kDashCodes), group.code) == std::end(kDashCodes)) {
    return kHctDxfHookPass;
  }
  if (group.code == 49) {
    ++cursor->current;
    // The count grows only while the dash fits, so dashCount never exceeds kHctMaxDashes and can
    // be used as a bound on dashes.
    if (cursor->current < kHctMaxDashes) linetype->dashCount = static_cast<int16_t>(cursor->current + 1);
  }
  // Dash groups that come before the first 49 go to entry 0. The first 49 moves the cursor from -1
  // to 0, the same entry, and resets only its length and flags, so the other values stay.
  const int index = cursor->current < 0 ? 0 : cursor->current;
  // The cursor keeps counting past the limit, so the groups that follow a dropped dash are dropped
  // with it and do not overwrite the last one kept.
  if (index >= kHctMaxDashes) return kHctDxfHookConsumed;  // a dash past the fifteenth is dropped
  HctDashEntry& dash = linetype->dashes[index];
  switch (group.code) {
    case 49: dash.length = hctDxfGroupReal(group); dash.elementFlags = 0; break;
    case 74: dash.elementFlags = hctDxfGroupInt16(group); break;
    case 75: dash.shapeNumber = hctDxfGroupInt16(group); break;
    case 44: dash.xOffset = hctDxfGroupReal(group); break;
    case 45: dash.yOffset = hctDxfGroupReal(group); break;
    case 46: dash.scale = hctDxfGroupReal(group); break;
    // The file gives degrees and the record holds radians: 90 becomes about 1.5708.
    case 50: dash.rotation = hctDxfGroupReal(group) * std::numbers::pi / 180.0; break;
    case 340: dash.shapeStyle = group.handle; break;
    default: {  // 9: the element's text, with its terminator, into the text area
      const size_t length = std::strlen(group.text) + 1;
      // A text that does not fit is left out whole, and textUsed stays put so that a shorter one
      // may still fit. Starting from 0, "GAS" takes bytes 0 to 3 with its terminator, and the next
      // text gets offset 4.
      if (cursor->textUsed + length > sizeof linetype->textArea) break;
      std::memcpy(linetype->textArea + cursor->textUsed, group.text, length);
      dash.textOffset = static_cast<int16_t>(cursor->textUsed);
      cursor->textUsed += length;
      break;
    }
  }
  return kHctDxfHookConsumed;
}

// --- Layers, blocks, classes --------------------------------------------------------------

// A LAYER's linetype name (6) and true colour (420, 0xRRGGBB, kept in context; one that is no
// number is noted and left out, the colour index kept).
HctDxfHookResult layerGroup(HctDxfState* state, void*, void* context) {
  const HctDxfGroup& group = state->reader.group;
  // The colour index (62) may still follow in the record, so the true colour is only set aside
  // here. hctDxfNextLayer combines the two once all groups are read.
  if (group.code == 420) {
    if (!hctDxfGroupTrueColour(state->reader, static_cast<int32_t*>(context)))
      hctDxfNoteDamagedTrueColour(HctDxfDamagedColourOwner::layer);
    return kHctDxfHookConsumed;
  }
  if (group.code != 6) return kHctDxfHookPass;
  // The record refers to its linetype by handle, so the name waits in the state until
  // hctDxfLoadLayers looks it up. It must be used before the next layer is read.
  hctKeepName(state->drawing, state->layerLinetypeName, kHctDxfNameCapacity, group.text);
  return kHctDxfHookConsumed;
}

// Only the low byte of group 71 is kept, in the int16_t the caller passes as context. This does
// not change whether the value is odd or even, which is what hctDxfNextBlock tests.
HctDxfHookResult blockGroup(HctDxfState* state, void*, void* context) {
  if (state->reader.group.code != 71) return kHctDxfHookPass;
  *static_cast<int16_t*>(context) = static_cast<int16_t>(hctDxfGroupInt16(state->reader.group) & 0xFF);
  return kHctDxfHookConsumed;
}

// The 281 value goes to the caller's variable and not to the record, because the record stores one
// of two item class ids, chosen by hctDxfNextClass.
HctDxfHookResult classGroup(HctDxfState* state, void*, void* context) {
  if (state->reader.group.code != 281) return kHctDxfHookPass;
  *static_cast<int16_t*>(context) = hctDxfGroupInt16(state->reader.group);
  return kHctDxfHookConsumed;
}

// Consecutive 310 groups: their bytes (hctDxfChunkBytes) in the record's preview blob.
HctDxfHookResult blockRecordGroup(HctDxfState* state, void* record, void* context) {
  if (state->reader.group.code != 310) return kHctDxfHookPass;
  auto* block = static_cast<HctBlockRecord*>(record);
  auto** stream = static_cast<HctStream**>(context);
  // The stream is opened at the first 310 and then reused through context, so the chunks join up
  // in file order. The caller owns it and must close it, also after a failure.
  if (*stream == nullptr) {
    if (block->preview == nullptr) block->preview = hctBlobNew(kHctDefaultChunkSize);
    *stream = block->preview != nullptr ? hctStreamOpenAppend(block->preview) : nullptr;
    // A blob already created stays in the record here; hctDxfNextBlockRecordEntry frees it when
    // the read fails.
    if (*stream == nullptr) return kHctDxfHookFailed;
  }
  HctDxfChunkText chunk;
  const std::span<const uint8_t> bytes = hctDxfChunkBytes(state->reader, &chunk);
  return hctStreamWrite(*stream, bytes.data(), bytes.size()) ? kHctDxfHookConsumed : kHctDxfHookFailed;
}

// Reads the next 32-bit position from a cursor over a position blob.
bool nextPosition(HctStream* cursor, int32_t* position) {
  // A cursor that was never opened and one that has run out look the same to callers: both end the
  // pass.
  return cursor != nullptr && hctStreamReadLong(cursor, position) == 1;
}

}  // namespace

// --- Begin operations --------------------------------------------------------------------

int32_t hctDxfBeginVports(HctDrawing* d, void*, void*, void*) { return beginTable(d, kHctDxfVportTable); }
// The unused parameters give every begin operation the same signature, so that the table passes
// can take any of them as a function pointer.
int32_t hctDxfBeginLinetypes(HctDrawing* d, void*, void*, void*) { return beginTable(d, kHctDxfLtypeTable); }
int32_t hctDxfBeginLayers(HctDrawing* d, void*, void*, void*) { return beginTable(d, kHctDxfLayerTable); }
int32_t hctDxfBeginTextStyles(HctDrawing* d, void*, void*, void*) { return beginTable(d, kHctDxfStyleTable); }
int32_t hctDxfBeginViews(HctDrawing* d, void*, void*, void*) { return beginTable(d, kHctDxfViewTable); }
int32_t hctDxfBeginUcs(HctDrawing* d, void*, void*, void*) { return beginTable(d, kHctDxfUcsTable); }
int32_t hctDxfBeginAppIds(HctDrawing* d, void*, void*, void*) { return beginTable(d, kHctDxfAppIdTable); }
int32_t hctDxfBeginDimStyles(HctDrawing* d, void*, void*, void*) { return beginTable(d, kHctDxfDimStyleTable); }
int32_t hctDxfBeginBlockRecords(HctDrawing* d, void*, void*, void*) {
  return beginTable(d, kHctDxfBlockRecordTable);
}

int32_t hctDxfBeginClasses(HctDrawing* drawing, void*, void*, void*) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr) return 0;
  // Classes have no table entry with a count, so a start position of 0 is what tells that the
  // section is absent.
  seekOrEnd(state, state->classesStart);
  return 1;
}

int32_t hctDxfBeginBlocks(HctDrawing* drawing, void*, void*, void*) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr) return 0;
  // The cursor of an earlier pass is released before a new one replaces it, so that the blocks can
  // be read again from the first without a leak.
  hctStreamFree(state->blockCursor);
  state->blockCursor = hctStreamOpenRead(drawing->dxfBlockPositions);
  seekOrEnd(state, state->blocksStart);
  return 1;
}

// Goes back to the start of the block that hctDxfNextBlock read last, so it must follow a
// successful call of that. The description and the group 71 value left by an earlier block are
// cleared first.
int32_t hctDxfBeginBlockEntities(HctDrawing* drawing, void*, void*, void*) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr) return 0;
  state->blockEntitiesMode = 1;
  state->blockDescription[0] = '\0';
  state->block71 = 0;
  // The sum is taken in 64 bits, as two large 32-bit values could overflow.
  hctDxfSeek(&state->reader, static_cast<int64_t>(state->blocksStart) + state->currentBlockOffset);
  return 1;
}

int32_t hctDxfBeginViewportEntities(HctDrawing* drawing, void*, void*, void*) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr) return 0;
  hctStreamFree(state->viewportCursor);
  // No seek is needed here, because hctDxfNextViewportEntity seeks to a stored position on every
  // call.
  state->viewportCursor = hctStreamOpenRead(drawing->dxfViewportPositions);
  return 1;
}

// --- Next operations ---------------------------------------------------------------------

int32_t hctDxfNextVport(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  // As in the other next operations, the record is initialised before its groups are read, so a
  // member whose group is missing from the file keeps its initial value.
  if (record != nullptr) hctInitVportRecord(static_cast<HctVportRecord*>(record));
  return nextRecord(drawing, "VPORT", MAP(Vport, kVportMap), record, hasXdata);
}

int32_t hctDxfNextLinetype(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  auto* linetype = static_cast<HctLinetypeRecord*>(record);
  if (linetype != nullptr) {
    hctInitLinetypeRecord(linetype);
    for (HctDashEntry& dash : linetype->dashes) {
      dash = HctDashEntry{};
      // Set for all entries in advance, so an element without a 46 group has a scale of 1.
      dash.scale = 1.0;
    }
  }
  // For version index 5 the first text goes to offset 1 and byte 0 is left unused; otherwise texts
  // start at 0. The null test comes first because nextRecord checks the drawing only later.
  DashCursor cursor{-1, drawing != nullptr && drawing->versionIndex == 5 ? 1u : 0u};
  return nextRecord(drawing, "LTYPE", MAP(Ltype, kLtypeMap), record, hasXdata, linetypeGroup, &cursor);
}

int32_t hctDxfNextLayer(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  if (record != nullptr) hctInitLayerRecord(drawing, static_cast<HctLayerRecord*>(record));
  // Cleared for each record, or a layer without a group 6 would take over the linetype name of the
  // layer before it.
  if (HctDxfState* state = hctDxfStateFor(drawing)) state->layerLinetypeName[0] = '\0';
  // Zero is a valid true colour (black), so -1 marks a record without one and the test below is
  // for 0 or more.
  int32_t trueColour = -1;
  const int32_t read = nextRecord(drawing, "LAYER", MAP(Layer, kLayerMap), record, hasXdata, layerGroup, &trueColour);
  // A true colour, before or after the colour index, stands for the palette entry nearest it;
  // the index's sign still tells whether the layer is off.
  if (read == 1 && trueColour >= 0) {
    auto* layer = static_cast<HctLayerRecord*>(record);
    const int16_t nearest = hctNearestPaletteIndex(static_cast<uint32_t>(trueColour));
    // With 30 as the nearest entry, an index of -7 becomes -30 and an index of 7 becomes 30.
    layer->colour = layer->colour < 0 ? static_cast<int16_t>(-nearest) : nearest;
  }
  return read;
}

int32_t hctDxfNextTextStyle(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  if (record != nullptr) hctInitRecordDefaults(static_cast<HctTextStyleRecord*>(record));
  return nextRecord(drawing, "STYLE", MAP(Style, kStyleMap), record, hasXdata);
}

int32_t hctDxfNextView(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  if (record != nullptr) hctInitViewRecord(static_cast<HctViewRecord*>(record));
  return nextRecord(drawing, "VIEW", MAP(View, kViewMap), record, hasXdata);
}

int32_t hctDxfNextUcs(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  if (record != nullptr) hctInitUcsRecord(static_cast<HctUcsRecord*>(record));
  return nextRecord(drawing, "UCS", MAP(Ucs, kUcsMap), record, hasXdata);
}

int32_t hctDxfNextAppId(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  if (record != nullptr) hctInitAppIdRecord(static_cast<HctAppIdRecord*>(record));
  return nextRecord(drawing, "APPID", MAP(AppId, kAppIdMap), record, hasXdata);
}

int32_t hctDxfNextDimStyle(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  if (record != nullptr) hctInitDimStyleRecord(drawing, static_cast<HctDimStyleRecord*>(record));
  return nextRecord(drawing, "DIMSTYLE", MAP(Dim, kDimStyleMap), record, hasXdata);
}

int32_t hctDxfNextClass(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  // A null record is not refused here but in nextRecord, which returns 0 before entry is
  // dereferenced below.
  auto* entry = static_cast<HctClassRecord*>(record);
  if (entry != nullptr) *entry = HctClassRecord{};
  // A class without a 281 group counts as an object class, since the value stays 0. Any other
  // value than 0 makes it an entity class.
  int16_t isEntity = 0;
  if (!nextRecord(drawing, "CLASS", kNoReactorsClassMap, record, hasXdata, classGroup, &isEntity)) return 0;
  entry->itemClassId = isEntity != 0 ? kHctClassItemEntity : kHctClassItemObject;
  return 1;
}

int32_t hctDxfNextBlockRecordEntry(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  auto* block = static_cast<HctBlockRecord*>(record);
  if (block != nullptr) hctInitBlockRecord(block);
  // Stays null when the record has no 310 group, in which case no preview blob is created by the
  // hook and nothing has to be closed.
  HctStream* preview = nullptr;
  int32_t result = nextRecord(drawing, "BLOCK_RECORD", MAP(Block, kBlockRecordMap), record, hasXdata,
                              blockRecordGroup, &preview);
  // The stream is closed even when the read failed, and before the blob it writes to may be freed
  // below. A close that fails makes the whole record fail, so no incomplete preview is handed on.
  if (preview != nullptr && !hctStreamClose(preview)) result = 0;
  // A record that could not be read keeps no blobs.
  if (result == 0 && block != nullptr) {
    hctBlobFree(block->preview);
    hctBlobFree(block->reactors);
    // Cleared so that a caller which frees the record's blobs after a failure does not free them
    // twice.
    block->preview = block->reactors = nullptr;
  }
  return result;
}

// Blocks are not searched for by name, unlike table records. Each call takes the next stored
// position from the cursor that hctDxfBeginBlocks opened, so it does not matter where reading the
// previous block's entities left the reader.
int32_t hctDxfNextBlock(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  HctDxfState* state = hctDxfStateFor(drawing);
  auto* block = static_cast<HctBlockRecord*>(record);
  if (state == nullptr || block == nullptr) return 0;
  hctInitBlockRecord(block);
  if (hasXdata != nullptr) *xdataFlag(hasXdata) = 0;
  int32_t position = 0;
  if (!nextPosition(state->blockCursor, &position) || !hctDxfSeek(&state->reader, position)) return 0;
  // Kept relative to the section so that hctDxfBeginBlockEntities can add blocksStart again: a
  // block at 1450 in a section starting at 1000 gives 450.
  state->currentBlockOffset = position - state->blocksStart;
  if (hctDxfReadGroup(&state->reader) != kHctDxfReadOk) return 0;
  int16_t xrefValue = 0;
  const HctDxfRecordMap map{kBlockMap, std::size(kBlockMap), offsetof(Block, reactorCount), offsetof(Block, reactors)};
  if (!hctDxfReadRecordGroups(state, map, block, xdataFlag(hasXdata), blockGroup, &xrefValue)) return 0;
  // The name is also kept in the state, where it outlasts the caller's record.
  hctDxfCopyText(state->currentBlockName, kHctDxfNameCapacity, block->name);
  // Bit 0x08 counts only from version index 6 on: flags of 12 (8 + 4) then mark the block as
  // overlaid, while at index 5 the bit has no effect here.
  if (drawing->versionIndex >= 6 && (block->flags & 0x08) != 0) block->overlaid = 1;
  // Only an xref block with an even group 71 value gets 0. A missing group 71 counts as even, so
  // such an xref also gets 0; a value of 1, or a block that is no xref, gives -1.
  block->xrefIndex = (block->flags & kHctBlockXref) != 0 && xrefValue % 2 == 0 ? 0 : -1;
  return 1;
}

int32_t hctDxfNextViewportEntity(HctDrawing* drawing, void* record, void*, void*) {
  HctDxfState* state = hctDxfStateFor(drawing);
  auto* entry = static_cast<HctDxfViewportEntry*>(record);
  if (state == nullptr || entry == nullptr) return 0;
  int32_t position = 0;
  if (!nextPosition(state->viewportCursor, &position) || !hctDxfSeek(&state->reader, position)) return 0;
  *entry = HctDxfViewportEntry{};
  // A viewport is on unless a 68 group says 0, so both a missing 68 and a value such as -1 or 2
  // leave it on.
  entry->on = 1;
  entry->index = -1;
  entry->position = position;
  state->viewportPosition = position;
  // The stored position must lead to the entity's opening group. Anything else there returns 0,
  // and no groups are read into the entry.
  if (hctDxfReadGroup(&state->reader) != kHctDxfReadOk || !hctDxfGroupIs(&state->reader, 0, "VIEWPORT")) return 0;
  HctDxfReader* reader = &state->reader;
  while (hctDxfReadGroup(reader) == kHctDxfReadOk && reader->group.code != 0) {
    if (reader->group.code == 2) {
      hctDxfCopyText(entry->name, sizeof entry->name, reader->group.text);
    } else if (reader->group.code == 68 && hctDxfGroupInt16(reader->group) == 0) {
      entry->on = 0;
    }
  }
  // The loop ends by reading the code 0 group of the next record. Going back to its start lets the
  // next read see it again.
  if (reader->lastResult == kHctDxfReadOk) hctDxfSeek(reader, reader->groupStart);
  // Reaching the end of the data is not a failure: the entry holds what was read up to there. Only
  // a failed read gives 0.
  return reader->lastResult == kHctDxfReadFailed ? 0 : 1;
}
