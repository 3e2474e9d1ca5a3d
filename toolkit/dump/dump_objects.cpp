// The type data of objects in the drawing dump: one describer per DXF type name (the
// dictionary entries themselves are printed by dump.cpp).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/core/dictionary_entry.h"
#include "toolkit/dump/dump_records.h"
#include "toolkit/core/group_item.h"
#include "toolkit/core/stream.h"

namespace {

using Describer = void (*)(const HctObjectRecord&, const HctDumpNames&, HctDumpLines*);

// Handles of a blob of 8-byte handles, at most count of them.
void handles(int code, HctBlob* blob, int64_t count, HctDumpLines* l) {
  HctDumpBlobReader reader(blob);
  HctHandle handle{};
  // A short blob ends the list early, and a count of zero or less prints nothing.
  for (int64_t i = 0; i < count && reader.read(&handle); ++i) l->handle(code, handle);
}

void mlineStyle(const HctObjectRecord& o, const HctDumpNames&, HctDumpLines* l) {
  const HctMlineStyleData& s = o.data.mlineStyle;
  l->text(2, s.name);
  l->text(3, s.description);
  l->real(51, s.startAngle);
  l->real(52, s.endAngle);
  l->integer(62, s.fillColour);
  l->integer(70, s.flags);
  l->integer(71, s.lineCount);
  const std::vector<uint8_t> bytes = hctDumpBlobBytes(s.lines);
  // Only records that lie wholly inside the blob print: with room for two and a half records and a
  // line count of 3, two print, while 71 above still says 3.
  for (size_t i = 0; i < s.lineCount && (i + 1) * kHctMlineStyleLineSize <= bytes.size(); ++i) {
    int16_t colour = 0;
    double offset = 0;
    // A line record has its 16-bit colour at byte 0 and its offset, a real, at byte 8. They are
    // copied out because the byte vector holds no typed objects to point at.
    std::memcpy(&colour, bytes.data() + i * kHctMlineStyleLineSize, 2);
    std::memcpy(&offset, bytes.data() + i * kHctMlineStyleLineSize + 8, 8);
    l->real(49, offset);
    l->integer(62, colour);
  }
}

// The member handles sorted: their order carries no meaning.
void group(const HctObjectRecord& o, const HctDumpNames&, HctDumpLines* l) {
  const HctGroupData& g = o.data.group;
  l->integer(70, g.unnamed);
  l->integer(71, g.selectable);
  // All handles must be collected before the first one prints, since they can be sorted only when
  // complete. They compare as 64-bit numbers, so two readers that list the same members
  // differently give the same lines.
  std::vector<HctHandle> members;
  HctDumpBlobReader reader(g.entities);
  HctHandle handle{};
  for (int32_t i = 0; i < g.entityCount && reader.read(&handle); ++i) members.push_back(handle);
  std::sort(members.begin(), members.end(),
            [](const HctHandle& a, const HctHandle& b) { return hctHandleToU64(a) < hctHandleToU64(b); });
  for (const HctHandle& member : members) l->handle(340, member);
}

// One group-code item as the dump spells its value.
std::string groupItemText(const HctGroupItem& item) {
  switch (hctGroupValueKind(item.code)) {
    case HctGroupValueKind::Text: return dumpText(item.value.text, sizeof item.value.text);
    case HctGroupValueKind::Binary: {
      // The length comes from the item and is held between 0 and the capacity of its byte array.
      // The string has one character more than the digits, which pop_back drops: length 3 makes 7
      // characters, of which 6 remain; a negative length gives an empty value.
      std::string hex(2 * static_cast<size_t>(std::clamp<int16_t>(item.length, 0, kHctGroupBinaryCapacity)) + 1, '\0');
      hctBytesToHex(item.value.bytes, hex.size() / 2, hex.data());
      hex.pop_back();
      return hex;
    }
    case HctGroupValueKind::Point: return dumpReals(item.value.point, 3);
    case HctGroupValueKind::Real: return dumpReal(item.value.real);
    case HctGroupValueKind::Int16:
    // Byte values are taken from the 16-bit member too, so both kinds share one case.
    case HctGroupValueKind::Byte: return dumpInteger(item.value.int16);
    case HctGroupValueKind::Int32: return dumpInteger(item.value.int32);
    case HctGroupValueKind::Handle:
    // Both handle kinds print alike; the dump doesn't show which byte order the group code stands
    // for.
    case HctGroupValueKind::HandleReversed: return hctDumpHandle(item.value.handle);
    case HctGroupValueKind::Unknown: break;
  }
  // A code of unknown kind still gets its line, so the number and order of the items stay visible.
  return "?";
}

// The cloning flag, then the data items in stored order. Data a DWG file left as raw
// bytes (not group items) print as their byte count under code 0.
void xrecord(const HctObjectRecord& o, const HctDumpNames&, HctDumpLines* l) {
  const HctXrecordData& x = o.data.xrecord;
  l->integer(280, x.cloning);
  if (x.data == nullptr || hctBlobSize(x.data) == 0) return;
  HctStream* stream = hctStreamOpenRead(x.data);
  if (stream == nullptr) return;
  auto item = std::make_unique<HctGroupItem>();
  // Items gather in a list of their own and reach the caller's only if the whole blob parses. Raw
  // bytes may look like valid items for a while before one fails, and those first lines must not
  // stay in the dump.
  HctDumpLines items;
  bool whole = true;
  // Parsing succeeds only when the items use up the blob exactly; bytes left over lead to one more
  // read, which has to succeed too.
  while (hctStreamTell(stream) < hctStreamSize(stream)) {
    if (hctReadGroupItem(stream, item.get()) == 0) {
      whole = false;
      break;
    }
    items.add(item->code, groupItemText(*item));
  }
  // Freed before the outcome is looked at, so both outcomes release the stream.
  hctStreamFree(stream);
  if (whole) {
    l->append(items);
  } else {
    l->integer(0, hctBlobSize(x.data));
  }
}

void imageDef(const HctObjectRecord& o, const HctDumpNames&, HctDumpLines* l) {
  const HctImageDefData& d = o.data.imageDef;
  l->text(1, d.fileName);
  l->point(10, d.sizeInPixels);
  l->point(11, d.pixelSize);
  l->integer(280, d.loaded);
  l->integer(281, d.resolutionUnits);
}

// Used for PLOTSETTINGS objects and for the page settings inside a LAYOUT, so a change here alters
// both dumps.
void plotSettings(const HctPlotSettingsData& p, HctDumpLines* l) {
  l->text(1, p.pageSetupName);
  l->text(2, p.printerName);
  l->text(4, p.paperSizeName);
  l->text(6, p.plotViewName);
  l->text(7, p.currentStyleSheet);
  l->real(40, p.leftMargin);
  l->real(41, p.bottomMargin);
  l->real(42, p.rightMargin);
  l->real(43, p.topMargin);
  l->real(44, p.paperWidth);
  l->real(45, p.paperHeight);
  l->real(46, p.plotOriginX);
  l->real(47, p.plotOriginY);
  l->real(142, p.realWorldUnits);
  l->real(143, p.drawingUnits);
  l->integer(70, p.plotLayoutFlags);
  l->integer(72, p.paperUnits);
  l->integer(73, p.plotRotation);
  l->integer(74, p.plotType);
  l->integer(75, p.scaleType);
}

void plotSettingsObject(const HctObjectRecord& o, const HctDumpNames&, HctDumpLines* l) {
  plotSettings(o.data.plotSettings, l);
}

void layout(const HctObjectRecord& o, const HctDumpNames& n, HctDumpLines* l) {
  const HctLayoutData& d = o.data.layout;
  // The page settings come first, and codes 1, 2 and 70 then appear a second time with the
  // layout's own values. Only the order tells them apart: the first 1 is the page setup name, the
  // second the layout name.
  plotSettings(d.plotSettings, l);
  l->text(1, d.name);
  l->integer(70, d.flags);
  l->integer(71, d.tabOrder);
  l->point(10, d.limitsMin);
  l->point(11, d.limitsMax);
  l->add(2, hctDumpReference(&n.blocks, d.paperSpaceBlock));
}

void spatialFilter(const HctObjectRecord& o, const HctDumpNames&, HctDumpLines* l) {
  const HctSpatialFilterData& f = o.data.spatialFilter;
  l->integer(70, f.pointCount);
  HctDumpBlobReader reader(f.boundary);
  for (int i = 0; i < f.pointCount && !reader.failed(); ++i) {
    HctPoint2d p{reader.real(), reader.real()};
    // Tested again after the reads, so a point whose x or y is missing is left out. The braced
    // list above fixes the order: x is read before y.
    if (!reader.failed()) l->point(10, p);
  }
  l->integer(71, f.displayBoundary);
  l->integer(72, f.frontClipOn);
  l->integer(73, f.backClipOn);
}

// Pairs of entity (331) and sort handle (5), in stored order.
void sortEntsTable(const HctObjectRecord& o, const HctDumpNames&, HctDumpLines* l) {
  const HctSortEntsTableData& s = o.data.sortEntsTable;
  // The two handle lists are separate blobs read in step, one handle from each per round. A pair
  // prints only when both reads succeed: 3 entities with 2 sort handles give 2 pairs.
  HctDumpBlobReader entities(s.entityHandles), sorts(s.sortHandles);
  HctHandle entity{}, sort{};
  for (int32_t i = 0; i < s.sortCount && entities.read(&entity) && sorts.read(&sort); ++i) {
    l->handle(331, entity);
    l->handle(5, sort);
  }
}

void dictionaryVar(const HctObjectRecord& o, const HctDumpNames&, HctDumpLines* l) {
  l->text(1, o.data.dictionaryVar.value);
  l->integer(280, o.data.dictionaryVar.schema);
}

// Entries sorted by name, then the default entry.
void dictionaryWithDefault(const HctObjectRecord& o, const HctDumpNames&, HctDumpLines* l) {
  const HctDictionaryWithDefaultData& d = o.data.dictionaryWithDefault;
  std::vector<std::pair<std::string, HctHandle>> entries;
  HctDumpBlobReader reader(d.entries);
  // No count is used here: entries are read until the blob has no further whole one. The name is
  // cut at its array size, as it may fill the array without a closing zero.
  HctDictionaryEntry entry{};
  while (reader.read(&entry)) entries.emplace_back(std::string(entry.name, strnlen(entry.name, sizeof entry.name)), entry.handle);
  // Names compare byte by byte, so case counts and "B" sorts before "a". Sorting takes the stored
  // order of the entries out of the comparison.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, handle] : entries) {
    l->add(3, dumpText(name.c_str(), name.size()));
    l->handle(350, handle);
  }
  l->handle(340, d.defaultEntry);
}

void idBuffer(const HctObjectRecord& o, const HctDumpNames&, HctDumpLines* l) {
  // Unlike group members, these handles keep their stored order, so a different order shows up as
  // a difference.
  handles(330, o.data.idBuffer.ids, o.data.idBuffer.idCount, l);
}

void rasterVariables(const HctObjectRecord& o, const HctDumpNames&, HctDumpLines* l) {
  l->integer(70, o.data.rasterVariables.displayFrame);
  l->integer(71, o.data.rasterVariables.displayQuality);
  l->integer(72, o.data.rasterVariables.units);
}

void wipeoutVariables(const HctObjectRecord& o, const HctDumpNames&, HctDumpLines* l) {
  l->integer(70, o.data.wipeoutVariables.displayFrame);
}

// The describer of each type name.
constexpr std::pair<std::string_view, Describer> kDescribers[] = {
      {"MLINESTYLE", mlineStyle},
      {"GROUP", group},
      {"XRECORD", xrecord},
      {"IMAGEDEF", imageDef},
      {"PLOTSETTINGS", plotSettingsObject},
      {"LAYOUT", layout},
      {"SPATIAL_FILTER", spatialFilter},
      {"SORTENTSTABLE", sortEntsTable},
      {"DICTIONARYVAR", dictionaryVar},
      {"ACDBDICTIONARYWDFLT", dictionaryWithDefault},
      {"IDBUFFER", idBuffer},
      {"RASTERVARIABLES", rasterVariables},
      {"WIPEOUTVARIABLES", wipeoutVariables},
};

}  // namespace

// A type name outside the table adds no lines, and the match is exact. Each describer reads its
// own member of the object's data unchecked, so name and record must belong together.
void hctDumpObjectData(const std::string& typeName, const HctObjectRecord& object, const HctDumpNames& names,
                       HctDumpLines* lines) {
  for (const auto& [name, describe] : kDescribers)
    if (name == typeName) return describe(object, names, lines);
}
