// What the annotative steps of a read and a re-save change in the dump of a drawing holding
// annotative objects saved at one scale (hctdump and kitdump texts alike), taken back so that
// the re-save tests compare the rest line by line:
// - an annotative entity saved at one scale moves to the layer of its scale, a copy of its own
//   layer that the save makes (named "layer @ 1/factor", marked "AcadAnnotativeDecomposition",
//   its extension dictionary holding "ASDK_XREC_ANNO_SCALE_INFO": 70 1, 340 the scale, 340 the
//   layer it came from, 70 -1), and is listed in "ACDB_RECOMPOSE_DATA";
// - the read takes every entity off that list, and gives an entity on a marked layer of a scale
//   that lacks the scale new data of it (an entry of its scales' dictionary), annotative.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/module/tests/kwrite_dump_lines.h"

namespace kwrite_scale_layers {

// A record of a dump: its head line and the lines under it.
struct Record {
  std::string head;
  std::vector<std::string> lines;
};

inline std::vector<Record> recordsOf(const std::string& dump) {
  std::vector<Record> records;
  for (const std::string& line : kwriteLines(dump))
    if (line.empty() || line[0] != ' ' || records.empty())
      records.push_back({line, {}});
    else
      records.back().lines.push_back(line);
  return records;
}

inline std::string textOf(const std::vector<Record>& records, const std::set<std::size_t>& dropped = {}) {
  std::string text;
  for (std::size_t at = 0; at < records.size(); ++at) {
    if (dropped.count(at) != 0) continue;
    text += records[at].head + "\n";
    for (const std::string& line : records[at].lines) text += line + "\n";
  }
  return text;
}

// The value of the first line starting with start outside the 102 groups; empty when none.
inline std::string valueOf(const Record& record, const std::string& start) {
  int depth = 0;
  for (const std::string& line : record.lines) {
    if (line.rfind(" 102 \"{", 0) == 0) ++depth;
    if (line == " 102 \"}\"") --depth;
    if (depth == 0 && line.rfind(start, 0) == 0) return line.substr(start.size());
  }
  return {};
}

// The record's handle: its group 5, else the last word of an object's or entity's head.
inline std::string handleOf(const Record& record) {
  const std::string five = valueOf(record, " 5 ");
  if (!five.empty()) return five;
  if (record.head.rfind("OBJECT ", 0) != 0 && record.head.rfind("ENTITY ", 0) != 0) return {};
  return record.head.substr(record.head.rfind(' ') + 1);
}

// Whether line names the application of the start given, in any case (R13/R14 files hold the
// names in upper case, those the kit saves cut to 26 characters).
inline bool isApplication(const std::string& line, const std::string& start) {
  const std::string head = " 1001 \"";
  if (line.rfind(head, 0) != 0 || line.size() < head.size() + start.size()) return false;
  return std::equal(start.begin(), start.end(), line.begin() + std::ptrdiff_t(head.size()),
                    [](char a, char b) { return std::toupper((unsigned char)a) == std::toupper((unsigned char)b); });
}
inline bool isDecompositionMarker(const std::string& line) { return isApplication(line, "AcadAnnotativeDecompositio"); }
inline bool isAnnotativeRecord(const std::string& line) { return isApplication(line, "AcadAnnotative\""); }

inline bool isMarkedLayer(const Record& record) {
  return record.head.rfind("LAYER ", 0) == 0 && std::any_of(record.lines.begin(), record.lines.end(), isDecompositionMarker);
}

// A dump's records with their handles and layers by name.
struct Dump {
  explicit Dump(const std::string& text) : records(recordsOf(text)) {
    for (std::size_t at = 0; at < records.size(); ++at) {
      const std::string handle = handleOf(records[at]);
      if (!handle.empty()) byHandle.emplace(handle, at);
      if (records[at].head.rfind("LAYER \"", 0) == 0) layers.emplace(records[at].head.substr(6), at);
    }
  }
  const Record* find(const std::string& handle) const {
    const auto found = byHandle.find(handle);
    return found == byHandle.end() ? nullptr : &records[found->second];
  }
  std::size_t indexOf(const std::string& handle) const { return byHandle.at(handle); }
  // The layer record the entity's group 8 names (quoted), null when none.
  const Record* layerOf(const Record& entity) const {
    const auto found = layers.find(valueOf(entity, " 8 "));
    return found == layers.end() ? nullptr : &records[found->second];
  }
  // The list of decomposed objects: its record index, npos without one.
  std::size_t listIndex() const {
    for (const Record& record : records)
      for (std::size_t at = 0; at + 1 < record.lines.size(); ++at)
        if (record.lines[at] == " 3 \"ACDB_RECOMPOSE_DATA\"" && record.lines[at + 1].rfind(" 350 ", 0) == 0) {
          const auto found = byHandle.find(record.lines[at + 1].substr(5));
          if (found != byHandle.end()) return found->second;
        }
    return std::string::npos;
  }

  std::vector<Record> records;
  std::map<std::string, std::size_t> byHandle;
  std::map<std::string, std::size_t> layers;  // by the quoted name of the head
};

// The layer's groups that a layer of a scale keeps from the layer it copies: all but its
// handle, name, extension dictionary and marker.
inline std::vector<std::string> layerProperties(const Record& layer) {
  std::vector<std::string> kept;
  bool marker = false, dictionary = false;
  for (const std::string& line : layer.lines) {
    if (line.rfind(" 1001 ", 0) == 0) marker = isDecompositionMarker(line);
    if (line == " 102 \"{ACAD_XDICTIONARY\"") dictionary = true;
    const bool own = line.rfind(" 5 ", 0) == 0 || line.rfind(" 2 ", 0) == 0 || line.rfind(" 360 ", 0) == 0;
    if (!marker && !dictionary && !own) kept.push_back(line);
    if (line == " 102 \"}\"") dictionary = false;
  }
  return kept;
}

// The layers of scales the save made (not in the original), each the copy of the layer it
// names as its source: made layer's quoted name to the source's, with the records of the layer,
// its dictionary and its scale record. A layer whose properties are not its source's is left
// out (its entities then keep its name, and the comparison shows them).
struct MadeLayer {
  std::string source;
  std::vector<std::size_t> records;
};

inline std::map<std::string, MadeLayer> madeLayers(const Dump& copy, const Dump& original) {
  std::map<std::string, MadeLayer> made;
  for (std::size_t at = 0; at < copy.records.size(); ++at) {
    const Record& xrecord = copy.records[at];
    const std::vector<std::string>& items = xrecord.lines;
    const auto opening = std::find(items.begin(), items.end(), " 70 1");
    if (xrecord.head.rfind("OBJECT XRECORD ", 0) != 0 || items.end() - opening < 4 || opening[1].rfind(" 340 ", 0) != 0 ||
        opening[2].rfind(" 340 ", 0) != 0 || opening[3] != " 70 -1")
      continue;
    const Record* dictionary = copy.find(valueOf(xrecord, " 330 "));
    const Record* layer = dictionary != nullptr ? copy.find(valueOf(*dictionary, " 330 ")) : nullptr;
    const Record* source = copy.find(opening[2].substr(5));
    if (layer == nullptr || source == nullptr || !isMarkedLayer(*layer) || source->head.rfind("LAYER \"", 0) != 0 ||
        original.layers.count(layer->head.substr(6)) != 0 || original.byHandle.count(handleOf(*layer)) != 0 ||
        layerProperties(*layer) != layerProperties(*source))
      continue;
    made[layer->head.substr(6)] = {source->head.substr(6),
                                   {at, copy.indexOf(handleOf(*dictionary)), copy.indexOf(handleOf(*layer))}};
  }
  return made;
}

// The entity owning a record of its extension dictionary's tree (the data of a scale under its
// scales' dictionary), null when none.
inline const Record* entityAbove(const Dump& dump, const Record& record) {
  const Record* at = &record;
  for (int step = 0; step < 4 && at != nullptr; ++step) {
    at = dump.find(valueOf(*at, " 330 "));
    if (at != nullptr && at->head.rfind("ENTITY ", 0) == 0) return at;
  }
  return nullptr;
}

inline bool isListed(const Dump& dump, const std::string& handle) {
  const std::size_t list = dump.listIndex();
  if (list == std::string::npos) return false;
  const std::vector<std::string>& items = dump.records[list].lines;
  return std::find(items.begin(), items.end(), " 330 " + handle) != items.end();
}

// Takes out of the copy's list (its 330 items after its version) the entities the save listed:
// those on a marked layer of a scale the original does not list (another one listed stays, and
// the comparison shows it).
inline void dropEntitiesTheSaveListed(Dump& copy, const Dump& original) {
  const std::size_t list = copy.listIndex();
  if (list == std::string::npos) return;
  std::vector<std::string>& items = copy.records[list].lines;
  const auto version = std::find_if(items.begin(), items.end(), [](const std::string& line) { return line.rfind(" 90 ", 0) == 0; });
  items.erase(std::remove_if(version, items.end(),
                             [&](const std::string& line) {
                               const Record* entity = line.rfind(" 330 ", 0) == 0 ? copy.find(line.substr(5)) : nullptr;
                               if (entity == nullptr || entity->head.rfind("ENTITY ", 0) != 0) return false;
                               const Record* layer = copy.layerOf(*entity);
                               return layer != nullptr && isMarkedLayer(*layer) && !isListed(original, line.substr(5));
                             }),
              items.end());
}

// The entity's annotative record with its flag (item 4) 1, as the read sets it.
inline void markAnnotative(Record& entity) {
  const auto record = std::find_if(entity.lines.begin(), entity.lines.end(), isAnnotativeRecord);
  if (entity.lines.end() - record > 4 && record[3] == " 1070 1" && record[4] == " 1070 0") record[4] = " 1070 1";
}

// Whether a block of the name is anonymous (the spaces' blocks are not).
inline bool isAnonymousBlock(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return name.rfind("\"*", 0) == 0 && name.rfind("\"*MODEL_SPACE", 0) != 0 && name.rfind("\"*PAPER_SPACE", 0) != 0;
}

// The records of the layers the save made and of the marker's application new in the copy
// go into dropped; answers the layer lines of the entities moved there (and listed, unless
// readBack), each with its source's.
inline std::vector<std::pair<std::string*, std::string>> movedEntities(Dump& copy, const Dump& original,
                                                                      const std::map<std::string, MadeLayer>& made,
                                                                      bool readBack, std::set<std::size_t>& dropped) {
  std::vector<std::pair<std::string*, std::string>> renamed;
  for (const auto& [name, layer] : made) dropped.insert(layer.records.begin(), layer.records.end());
  for (std::size_t at = 0; at < copy.records.size(); ++at) {
    Record& record = copy.records[at];
    if (record.head.rfind("APPID ", 0) == 0 && isDecompositionMarker(" 1001 " + record.head.substr(6)) &&
        !made.empty() && original.find(handleOf(record)) == nullptr)
      dropped.insert(at);
    if (record.head.rfind("ENTITY ", 0) != 0) continue;
    const auto moved = made.find(valueOf(record, " 8 "));
    if (moved == made.end() || (!readBack && !isListed(copy, handleOf(record)))) continue;
    for (std::string& line : record.lines)
      if (line == " 8 " + moved->first) renamed.emplace_back(&line, " 8 " + moved->second.source);
  }
  return renamed;
}

// The data of a scale new in the copy under an entity on a marked layer of a scale (the read
// gave it) goes into dropped with its entry, and the entity's annotative flag in the original
// reads 1 as the read sets it. With readBack only data the original's read made too goes.
inline void dropDataTheReadGave(Dump& copy, Dump& original, bool readBack, std::set<std::size_t>& dropped) {
  for (std::size_t at = 0; at < copy.records.size(); ++at) {
    const Record& data = copy.records[at];
    if (data.head.rfind("OBJECT ", 0) != 0 || data.head.find("CONTEXTDATA") == std::string::npos ||
        original.byHandle.count(handleOf(data)) != 0)
      continue;
    const Record* entity = entityAbove(copy, data);
    const Record* layer = entity != nullptr ? copy.layerOf(*entity) : nullptr;
    if (layer == nullptr || !isMarkedLayer(*layer) || original.find(handleOf(*entity)) == nullptr) continue;
    if (readBack) {
      // The original's read made the same data under the same handle (kitdump prints the
      // file's objects only).
      const Record* owner = original.find(valueOf(data, " 330 "));
      if (owner != nullptr && std::count(owner->lines.begin(), owner->lines.end(), " 350 " + handleOf(data)) != 0)
        dropped.insert(at);
      continue;
    }
    dropped.insert(at);
    std::vector<std::string>& entries = copy.records[copy.indexOf(valueOf(data, " 330 "))].lines;
    const auto entry = std::find(entries.begin(), entries.end(), " 350 " + handleOf(data));
    if (entry != entries.begin() && entry != entries.end()) entries.erase(entry - 1, entry + 1);
    markAnnotative(original.records[original.indexOf(handleOf(*entity))]);
  }
}

}  // namespace kwrite_scale_layers

// The dumps of a re-saved copy and of its original without what the annotative steps change:
// in the copy, each layer of a scale the save made (checked to hold its source layer's
// properties) goes with its dictionary and record, and each entity the save moved there and
// listed names its source layer again; the marker's application, new in the copy, goes; the
// data of a scale the read gave an entity on a marked layer of a scale goes with its entry,
// and that entity's annotative flag in the original reads 1 as the read sets it; the copy's
// list of decomposed objects names no entities the save listed that the original does not (the
// read keeps the list as the file holds it).
// With readBack the dumps are of the kit's reads of both files (kitdump): the original's read
// gave its entities their data.
inline std::pair<std::string, std::string> kwriteThroughScaleLayers(const std::string& copyDump,
                                                                      const std::string& originalDump,
                                                                      bool readBack = false) {
  using namespace kwrite_scale_layers;
  Dump copy(copyDump), original(originalDump);
  std::set<std::size_t> dropped;
  const auto renamed = movedEntities(copy, original, madeLayers(copy, original), readBack, dropped);
  dropDataTheReadGave(copy, original, readBack, dropped);
  dropEntitiesTheSaveListed(copy, original);
  for (const auto& [line, source] : renamed) *line = source;
  return {textOf(copy.records, dropped), textOf(original.records)};
}

inline std::pair<std::string, std::string> kwriteThroughScaleLayers(const std::pair<std::string, std::string>& dumps) {
  return kwriteThroughScaleLayers(dumps.first, dumps.second);
}

// The toolkit's dump of a file as the kit reads it: an entity outside anonymous blocks on a
// marked layer of a scale, whose annotative record's flag the file holds 0 (its scales left
// out, as a save at one scale leaves them), is annotative (its flag 1).
inline std::string kwriteAsReadOnScaleLayers(const std::string& dump) {
  using namespace kwrite_scale_layers;
  Dump read(dump);
  std::string block;
  for (Record& record : read.records) {
    if (record.head.rfind("BLOCK \"", 0) == 0) block = record.head.substr(6);
    const Record* layer = record.head.rfind("ENTITY ", 0) == 0 ? read.layerOf(record) : nullptr;
    if (layer != nullptr && isMarkedLayer(*layer) && !isAnonymousBlock(block)) markAnnotative(record);
  }
  return textOf(read.records);
}
