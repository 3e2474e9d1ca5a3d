// Reading the HEADER section.
#include "toolkit/dxf/detail/header_section.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/header.h"
#include "toolkit/core/kept_names.h"
#include "toolkit/core/names.h"
#include "toolkit/core/version.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/detail/record_groups.h"

namespace {

// A stamp of a release after R2000 ("AC1018", "AC1021", … "AC1032"). Text drawings of those
// releases keep the R2000 groups for everything this reader knows (and name their
// viewports' settings in groups, not in "MVIEW" extended data), so they are read as R2000;
// the header keeps the file's stamp.
bool newerThanR2000(const char* stamp) { return hctDxfReleaseNumber(stamp) > 15; }

// The first release whose files store UTF-8 strings.
constexpr int kFirstUtf8Release = 21;

// Tells the group reader how the file's strings are stored, once the stamp and code page
// are known.
void syncTextEncoding(HctDxfState* state, const HctHeader* header) {
  state->reader.utf8Text = hctDxfStampStoresUtf8(header->acadver) ? 1 : 0;
  state->reader.textCodePage = header->dwgcodepage;
}

// A header item kept as a name, with its initial text.
struct NameSlot {
  HctHeaderItem item;
  HctDxfHeaderName name;
  const char* initial;
};

constexpr NameSlot kNameSlots[] = {
    {HctHeaderItem::celtype, kHctDxfCeltype, "Continuous"},
    {HctHeaderItem::clayer, kHctDxfClayer, "0"},
    {HctHeaderItem::cmlstyle, kHctDxfCmlstyle, "Standard"},
    {HctHeaderItem::dimstyle, kHctDxfDimstyle, "Standard"},
    {HctHeaderItem::dimtxsty, kHctDxfDimtxsty, "Standard"},
    {HctHeaderItem::textstyle, kHctDxfTextstyle, "Standard"},
    {HctHeaderItem::pucsname, kHctDxfPucsname, ""},
    {HctHeaderItem::ucsname, kHctDxfUcsname, ""},
    {HctHeaderItem::pucsbase, kHctDxfPucsbase, ""},
    {HctHeaderItem::pucsorthoref, kHctDxfPucsorthoref, ""},
    {HctHeaderItem::ucsbase, kHctDxfUcsbase, ""},
    {HctHeaderItem::ucsorthoref, kHctDxfUcsorthoref, ""},
};

constexpr double kMillisecondsPerDay = 86400000.0;

char* nameBuffer(HctDxfState* state, HctHeaderItem item) {
  for (const NameSlot& slot : kNameSlots) {
    if (slot.item == item) return state->headerNames[slot.name];
  }
  return nullptr;
}

// Reads the next group; 155 when the file ends, the reader's code when it fails.
bool next(HctDxfState* state) {
  const HctDxfReadResult result = hctDxfReadGroup(&state->reader);
  if (result == kHctDxfReadEnd) hctSetLastError(kHctErrDxfEndOfFile);
  return result == kHctDxfReadOk;
}

// Point components from the current group (code c) and the groups c + 10 and c + 20 when
// they follow. Leaves the first group after the point current.
bool storePoint(HctDxfState* state, double* values, int count) {
  const HctDxfGroup& group = state->reader.group;
  const uint16_t first = group.code;
  values[0] = hctDxfGroupReal(group);
  if (!next(state)) return false;
  for (int i = 1; i < count; ++i) {
    if (group.code != first + 10 * i) break;
    values[i] = hctDxfGroupReal(group);
    if (!next(state)) return false;
  }
  return true;
}

HctJulianPair julianPair(double value) {
  const double day = std::trunc(value);
  return {hctDxfClampToInt32(day), hctDxfClampToInt32((value - day) * kMillisecondsPerDay)};
}

// Stores a scalar value of the current group into field by kind.
void storeScalar(HctDxfState* state, const HctHeaderItemInfo& info, HctHeaderItem item, void* field) {
  const HctDxfGroup& group = state->reader.group;
  switch (info.kind) {
    case HctHeaderKind::byteValue:
      *static_cast<uint8_t*>(field) = static_cast<uint8_t>(hctDxfGroupInt16(group) & 0xFF);
      break;
    case HctHeaderKind::int16Value:
      *static_cast<int16_t*>(field) = hctDxfGroupInt16(group);
      break;
    case HctHeaderKind::int32Value:
      *static_cast<int32_t*>(field) = hctDxfGroupInt32(group);
      break;
    case HctHeaderKind::realValue:
      *static_cast<double*>(field) = hctDxfGroupReal(group);
      break;
    case HctHeaderKind::angleValue:
      *static_cast<double*>(field) = hctDxfGroupReal(group) * std::numbers::pi / 180.0;
      break;
    case HctHeaderKind::text:
      hctDxfCopyText(static_cast<char*>(field), info.size, group.text, HctTextKind::other);
      break;
    case HctHeaderKind::date: {
      const HctJulianPair pair = julianPair(hctDxfGroupReal(group));
      std::memcpy(field, &pair, sizeof pair);
      break;
    }
    case HctHeaderKind::handle: {
      HctHandle handle = group.handle;
      if (hctDxfValueKind(group.code, false) != HctDxfValueKind::handle &&
          !(std::strlen(group.text) <= 16 && hctHexToHandle(group.text, &handle))) {
        handle = kHctNullHandle;
      }
      std::memcpy(field, &handle, sizeof handle);
      break;
    }
    case HctHeaderKind::codePage: {
      int16_t index = 0;
      hctCodePageFromName(group.text, &index);
      *static_cast<int16_t*>(field) = index;
      break;
    }
    default:  // table references: kept as names until the tables are loaded
      if (char* name = nameBuffer(state, item)) hctKeepName(state->drawing, name, kHctDxfNameCapacity, group.text);
      break;
  }
}

// Stores the value group of item (current) and leaves the group after it current.
bool storeValue(HctDxfState* state, HctHeader* header, HctHeaderItem item) {
  const HctHeaderItemInfo& info = *hctHeaderItemInfo(item);
  void* field = hctHeaderField(header, item);
  if (info.kind == HctHeaderKind::point2d || info.kind == HctHeaderKind::point3d) {
    double values[3];
    const int count = info.kind == HctHeaderKind::point2d ? 2 : 3;
    std::memcpy(values, field, sizeof(double) * count);
    if (!storePoint(state, values, count)) return false;
    std::memcpy(field, values, sizeof(double) * count);
    return true;
  }
  if (field != nullptr || nameBuffer(state, item) != nullptr) storeScalar(state, info, item, field);
  return next(state);
}

}  // namespace

int hctDxfReleaseNumber(const char* stamp) {
  if (stamp == nullptr || std::strncmp(stamp, "AC10", 4) != 0 || std::strlen(stamp) != 6) return -1;
  int number = 0;
  for (const char* c = stamp + 4; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' ) return -1;
    number = number * 10 + (*c - '0');
  }
  return number;
}

bool hctDxfStampStoresUtf8(const char* stamp) { return hctDxfReleaseNumber(stamp) >= kFirstUtf8Release; }

void hctDxfResetHeaderNames(HctDxfState* state) {
  for (const NameSlot& slot : kNameSlots) hctDxfCopyText(state->headerNames[slot.name], kHctDxfNameCapacity, slot.initial);
  state->currentLinetypeMarker = 0;
}

int hctDxfReadHeaderSection(HctDxfState* state, HctHeader* header) {
  const HctDxfGroup& group = state->reader.group;
  if (!next(state)) return 0;
  while (!hctDxfGroupIs(&state->reader, 0, "ENDSEC")) {
    HctHeaderItem item;
    if (group.code != 9 || !hctFindHeaderVariable(group.text, &item)) {
      if (!next(state)) return 0;
      continue;
    }
    if (!next(state)) return 0;
    if (group.code == 0 || group.code == 9) continue;  // a variable without its value
    if (!storeValue(state, header, item)) return 0;
    syncTextEncoding(state, header);
  }
  return 1;
}

void hctDxfFinishHeader(HctDxfState* state, HctDrawing* drawing) {
  HctHeader* header = drawing->header;
  if (std::strncmp(header->acadver, "AC2.1", 5) == 0) hctDxfCopyText(header->acadver, sizeof header->acadver, "AC1002");
  const bool r2000 = std::strcmp(header->acadver, "AC1500") == 0 || newerThanR2000(header->acadver);
  int16_t index = r2000 ? 7 : hctVersionIndex(header->acadver);
  if (index < 0) {
    index = 4;
    hctDxfCopyText(header->acadver, sizeof header->acadver, "AC1009");
    drawing->noHandles = 1;
  }
  drawing->versionIndex = index;
  if (index == 5 || index == 6) hctConvertR13DimUnit(header);
  const char* celtype = state->headerNames[kHctDxfCeltype];
  if (hctStrCmpNoCase(celtype, "BYLAYER") == 0) state->currentLinetypeMarker = kHctDxfByLayerMarker;
  if (hctStrCmpNoCase(celtype, "BYBLOCK") == 0) state->currentLinetypeMarker = kHctDxfByBlockMarker;
}
