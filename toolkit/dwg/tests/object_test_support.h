// Test helpers for the object readers: every object of a real drawing's object map decoded
// with the file's class list, and object records written as text lines for comparisons.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/dictionary_entry.h"
#include "toolkit/core/group_item.h"
#include "toolkit/core/stream.h"
#include "toolkit/dwg/detail/object_walk.h"
#include "toolkit/dwg/tests/entity_test_support.h"

namespace object_test {

// A handle as upper-case hexadecimal digits without leading zeros ("0" for none).
inline std::string hex(const HctHandle& handle) {
  // Sixteen hexadecimal digits are the most a 64-bit value needs, so 24 characters hold them and
  // the terminator. The format pads nothing: a handle of 0x2F gives "2F" and a zero handle gives
  // "0".
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(hctHandleToU64(handle)));
  return text;
}

// Writes a number with six decimals, so that values compare as text and differences below the
// sixth decimal mostly vanish. Half a turn in radians, for example, becomes "3.141593".
inline std::string fixed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  // A tiny negative such as -0.0000001 rounds to "-0.000000". The sign is dropped here, otherwise
  // two lines would differ over a value that prints as zero.
  return std::string(text) == "-0.000000" ? "0.000000" : text;
}

// The bytes of a blob (empty for none).
inline std::vector<uint8_t> bytesOf(HctBlob* blob) {
  std::vector<uint8_t> out(blob != nullptr ? static_cast<size_t>(hctBlobSize(blob)) : 0);
  HctStream* in = blob != nullptr ? hctStreamOpenRead(blob) : nullptr;
  // A failed read gives the same empty result as a null or empty blob, so callers cannot tell
  // these cases apart and a half-filled buffer is never returned.
  if (in != nullptr && !out.empty() && hctStreamRead(in, out.data(), out.size()) != 1) out.clear();
  hctStreamFree(in);
  return out;
}

// The handles of a blob of 8-byte handles, as hexadecimal texts.
inline std::vector<std::string> handlesOf(HctBlob* blob, size_t stride = 8) {
  std::vector<std::string> out;
  const std::vector<uint8_t> bytes = bytesOf(blob);
  // A handle is the first 8 bytes of each stride, so a larger stride skips the rest of a wider
  // record. The stride must not be 0, or the loop would not advance. An incomplete tail is
  // ignored: 20 bytes at stride 8 give the handles at 0 and 8, since 16 + 8 exceeds 20.
  for (size_t at = 0; at + 8 <= bytes.size(); at += stride) {
    HctHandle h{};
    for (int i = 0; i < 8; ++i) h.bytes[i] = bytes[at + i];
    out.push_back(hex(h));
  }
  return out;
}

// A drawing's object map decoded object by object with the file's class list.
struct DecodedObjects {
  // Declared first and so destroyed last: the drawing stays open while the destructor body frees
  // the decoded objects.
  entity_test::OpenedDwg file;
  // Filled from the version and the class list before any object is read; both decoding and
  // freeing take it, so it has to live as long as the records.
  HctObjectFileInfo info;
  std::vector<std::unique_ptr<HctObjectRecord>> records;  // decoded, blobs owned
  std::map<int, int> results;  // HctObjectResult -> count, over started objects of the pass

  DecodedObjects(const std::string& path, int16_t version) : file(path, version) {
    // A drawing that did not open leaves records and results empty, so a test should check file.ok
    // before it trusts a count of zero.
    if (!file.ok) return;
    info.versionIndex = version;
    hctDwgBeginClasses(&file.dwg);
    // The class list is read to its end before the object pass, because each object read below is
    // given the completed info.
    HctClassRecord record;
    while (hctDwgNextClass(&file.dwg, &record) == 1) hctNoteObjectClass(&info, record);
    for (const HctHandle& handle : file.handles()) {
      auto object = std::make_unique<HctObjectRecord>();
      HctObjectResult result = HctObjectResult::kDamaged;
      // Handles whose read does not return 1, and those found not to be objects, are left out of
      // the results as well as the records. The counts can therefore add up to less than the
      // number of handles.
      if (hctDwgReadObjectAt(&file.dwg, info, handle, object.get(), nullptr, &result) != 1) continue;
      if (result == HctObjectResult::kNotAnObject) continue;
      ++results[static_cast<int>(result)];
      // Other outcomes, such as damaged objects, show up only in the results; their record goes
      // away at the end of this pass of the loop.
      if (result == HctObjectResult::kDecoded) records.push_back(std::move(object));
    }
  }
  ~DecodedObjects() {
    // The unique_ptr releases only the record's own memory. The blobs it holds must be freed
    // first, while both the record and info still exist.
    for (auto& r : records) hctFreeDecodedObject(info, r.get());
  }
  int count(int type) const {
    int n = 0;
    for (const auto& r : records) n += r->type == type ? 1 : 0;
    return n;
  }
};

// Joins texts with a separator.
inline std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  // The separator goes in front of every part but the first. Empty parts keep their place, so "a",
  // "" and "b" joined with "|" give "a||b" and the columns of a line do not shift; an empty list
  // gives an empty text.
  for (size_t i = 0; i < parts.size(); ++i) out += (i != 0 ? separator : "") + parts[i];
  return out;
}

// "name=HANDLE" of each dictionary entry record of a blob, in order.
inline std::string entriesOf(HctBlob* blob) {
  std::vector<std::string> out;
  const std::vector<uint8_t> bytes = bytesOf(blob);
  for (size_t at = 0; at + sizeof(HctDictionaryEntry) <= bytes.size(); at += sizeof(HctDictionaryEntry)) {
    HctDictionaryEntry entry;
    // Copied out instead of cast in place, because the byte buffer is not an array of entry
    // objects.
    std::memcpy(&entry, bytes.data() + at, sizeof entry);
    // Ends the name inside its array, so that building the string below cannot run past the entry
    // even if the stored name fills it.
    entry.name[sizeof entry.name - 1] = 0;
    out.push_back(std::string(entry.name) + "=" + hex(entry.handle));
  }
  return joined(out, ",");
}

// Group-code items written as the oracle script writes them, up to the first item the
// toolkit's group-code reader does not decode (or a binary one): then "cut".
inline std::string itemsOf(HctBlob* blob) {
  std::vector<std::string> out;
  HctStream* in = blob != nullptr ? hctStreamOpenRead(blob) : nullptr;
  auto item = std::make_unique<HctGroupItem>();
  // Items vary in length, so the stream position decides the end. For a null blob the loop is
  // skipped and the result is empty, without "cut".
  while (in != nullptr && hctStreamTell(in) < hctStreamSize(in)) {
    if (hctReadGroupItem(in, item.get()) != 1) {
      out.push_back("cut");
      break;
    }
    const std::string code = std::to_string(item->code) + "=";
    // Each decoded kind uses continue to go on with the next item. Only the default case leaves
    // the switch normally and reaches the break after it, which ends the loop. An integer item
    // followed by an undecoded one gives, for example, "70=1;cut".
    switch (hctGroupValueKind(item->code)) {
      case HctGroupValueKind::Text: out.push_back(code + item->value.text); continue;
      case HctGroupValueKind::Point:
        out.push_back(code + fixed(item->value.point[0]) + "," + fixed(item->value.point[1]) + "," +
                      fixed(item->value.point[2]));
        continue;
      case HctGroupValueKind::Real: out.push_back(code + fixed(item->value.real)); continue;
      // Both kinds are taken from the int16 member of the value.
      case HctGroupValueKind::Int16:
      case HctGroupValueKind::Byte: out.push_back(code + std::to_string(item->value.int16)); continue;
      case HctGroupValueKind::Int32: out.push_back(code + std::to_string(item->value.int32)); continue;
      case HctGroupValueKind::Handle:
      case HctGroupValueKind::HandleReversed: out.push_back(code + hex(item->value.handle)); continue;
      default: out.push_back("cut"); break;
    }
    break;
  }
  hctStreamFree(in);
  return joined(out, ";");
}

// The order of the fields is what gets compared, so it must match the expected text. The four
// margins form one comma-separated field, which makes 16 fields between "|" signs. A layout line
// embeds them with the same sign, so they become columns of that line.
inline std::string plotSettingsOf(const HctPlotSettingsData& p) {
  const std::vector<std::string> margins = {fixed(p.leftMargin), fixed(p.bottomMargin), fixed(p.rightMargin),
                                            fixed(p.topMargin)};
  return joined({p.pageSetupName, p.printerName, p.paperSizeName, p.plotViewName, p.currentStyleSheet,
                 std::to_string(p.plotLayoutFlags), std::to_string(p.paperUnits), std::to_string(p.plotRotation),
                 std::to_string(p.plotType), joined(margins, ","), fixed(p.paperWidth), fixed(p.paperHeight),
                 fixed(p.realWorldUnits), fixed(p.drawingUnits), std::to_string(p.scaleType), fixed(p.scaleFactor)},
                "|");
}

// Turns radians into degrees before rounding: pi / 2 gives "90.000000".
inline std::string degrees(double radians) { return fixed(radians * 180.0 / std::numbers::pi); }

// One object record as the oracle script (data/objects_from_ezdxf.py) writes the same
// object; empty for kinds the script does not write.
inline std::string lineOf(const HctClassNumbers& classes, const HctObjectRecord& r) {
  const std::string h = hex(r.handle);
  const HctObjectData& d = r.data;
  // Class numbers come from the drawing, so they are looked up rather than compared with
  // constants. A number of 0 means the class has none here, and without that test an object of
  // type 0 would match every such class.
  auto is = [&](HctKnownClass known) { return classes.numbers[known] != 0 && r.type == classes.numbers[known]; };
  if (r.type == kHctObjDictionary)
    return joined({"DICTIONARY", h, hex(r.owner), std::to_string(d.dictionary.hardOwner),
                   std::to_string(d.dictionary.cloning), entriesOf(d.dictionary.entries)},
                  "|");
  if (r.type == kHctObjGroup) {
    std::vector<std::string> members = handlesOf(d.group.entities);
    // Sorting makes the comparison independent of the member order. It is a text sort, not a
    // numeric one: "1A0" comes before "2F", so the expected side has to sort the same way.
    std::sort(members.begin(), members.end());
    return joined({"GROUP", h, d.group.name, std::to_string(d.group.unnamed), std::to_string(d.group.selectable),
                   joined(members, ",")},
                  "|");
  }
  if (r.type == kHctObjMlineStyle) {
    const HctMlineStyleData& m = d.mlineStyle;
    std::vector<std::string> lines;
    const std::vector<uint8_t> bytes = bytesOf(m.lines);
    // Each line record has its colour in the first 2 bytes and its offset as a double at byte 8;
    // the bytes between are not read. The text puts the offset first, so colour 256 at offset 0.5
    // gives "0.500000:256".
    for (size_t at = 0; at + kHctMlineStyleLineSize <= bytes.size(); at += kHctMlineStyleLineSize) {
      int16_t colour;
      double offset;
      std::memcpy(&colour, bytes.data() + at, 2);
      std::memcpy(&offset, bytes.data() + at + 8, 8);
      lines.push_back(fixed(offset) + ":" + std::to_string(colour));
    }
    return joined({"MLINESTYLE", h, m.name, std::to_string(m.flags), m.description, std::to_string(m.fillColour),
                   degrees(m.startAngle), degrees(m.endAngle), joined(lines, ",")},
                  "|");
  }
  if (is(kHctClassLayout)) {
    const HctLayoutData& l = d.layout;
    return joined({"LAYOUT", h, l.name, std::to_string(l.tabOrder), std::to_string(l.flags),
                   plotSettingsOf(l.plotSettings), hex(l.paperSpaceBlock), hex(l.activeViewport)},
                  "|");
  }
  if (is(kHctClassPlotSettings)) return joined({"PLOTSETTINGS", h, plotSettingsOf(d.plotSettings)}, "|");
  if (is(kHctClassXrecord)) return joined({"XRECORD", h, hex(r.owner), itemsOf(d.xrecord.data)}, "|");
  if (is(kHctClassSortEntsTable)) {
    const std::vector<std::string> entities = handlesOf(d.sortEntsTable.entityHandles);
    const std::vector<std::string> sorts = handlesOf(d.sortEntsTable.sortHandles);
    std::vector<std::string> pairs;
    // The two blobs run in parallel: entity i belongs to sort handle i. If one is longer, its
    // surplus handles are left out of the line.
    for (size_t i = 0; i < entities.size() && i < sorts.size(); ++i) pairs.push_back(entities[i] + "=" + sorts[i]);
    return joined({"SORTENTSTABLE", h, hex(d.sortEntsTable.block), joined(pairs, ",")}, "|");
  }
  if (is(kHctClassDictionaryVar))
    return joined({"DICTIONARYVAR", h, std::to_string(d.dictionaryVar.schema), d.dictionaryVar.value}, "|");
  if (is(kHctClassImageDef)) {
    const HctImageDefData& i = d.imageDef;
    return joined({"IMAGEDEF", h, i.fileName, fixed(i.sizeInPixels.x) + "," + fixed(i.sizeInPixels.y),
                   std::to_string(i.loaded), std::to_string(i.resolutionUnits)},
                  "|");
  }
  if (is(kHctClassRasterVariables)) {
    const HctRasterVariablesData& v = d.rasterVariables;
    return joined({"RASTERVARIABLES", h, std::to_string(v.displayFrame), std::to_string(v.displayQuality),
                   std::to_string(v.units)},
                  "|");
  }
  if (is(kHctClassWipeoutVariables))
    return joined({"WIPEOUTVARIABLES", h, std::to_string(d.wipeoutVariables.displayFrame)}, "|");
  if (is(kHctClassPlaceholder)) return joined({"ACDBPLACEHOLDER", h, hex(r.owner)}, "|");
  if (is(kHctClassDictionaryWithDefault))
    return joined({"ACDBDICTIONARYWDFLT", h, entriesOf(d.dictionaryWithDefault.entries),
                   hex(d.dictionaryWithDefault.defaultEntry)},
                  "|");
  if (is(kHctClassSpatialFilter)) {
    std::vector<std::string> points;
    const std::vector<uint8_t> bytes = bytesOf(d.spatialFilter.boundary);
    // A boundary point is two doubles, 16 bytes, and an incomplete tail is ignored. Since a comma
    // already parts x from y, points are joined with ";", as in
    // "0.000000,0.000000;1.000000,2.000000".
    for (size_t at = 0; at + 16 <= bytes.size(); at += 16) {
      double p[2];
      std::memcpy(p, bytes.data() + at, 16);
      points.push_back(fixed(p[0]) + "," + fixed(p[1]));
    }
    return joined({"SPATIAL_FILTER", h, joined(points, ";")}, "|");
  }
  if (is(kHctClassDimAssoc))
    return joined({"DIMASSOC", h, std::to_string(d.dimAssoc.associativity), std::to_string(d.dimAssoc.transSpace),
                   std::to_string(d.dimAssoc.rotatedType)},
                  "|");
  // Callers must skip the empty text rather than compare it as a line.
  return "";
}

}  // namespace object_test
