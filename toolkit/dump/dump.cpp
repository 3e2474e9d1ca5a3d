// The drawing dump: header sections walked from the header item table, then classes,
// tables, blocks and objects through the access layer.
#include "toolkit/dump/dump.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/classes.h"
#include "toolkit/core/codepage.h"
#include "toolkit/core/drawing.h"
#include "toolkit/dump/dump_records.h"
#include "toolkit/dump/dump_text.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/header.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/xdata_item.h"

namespace {

// --- Names of records by handle ----------------------------------------------------------

using NameMap = HctDumpNameMap;
using DrawingNames = HctDumpNames;

// Prints a reference to a named record through hctDumpReference; names may be null, as it is when
// a header is dumped without its drawing.
std::string referenceText(const NameMap* names, const HctHandle& handle) { return hctDumpReference(names, handle); }

// A name that fills its whole array has no NUL, so the length is bounded by the array size N,
// which is deduced from the field.
template <typename Record, size_t N>
std::string nameOf(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Fills a name map by walking one table with its rewind and next operations.
template <typename Record>
void collectNames(HctDrawing* drawing, int (*rewind)(HctDrawing*), int (*next)(HctDrawing*, Record*),
                  NameMap* names) {
  // A rewind that gives 0 leaves the map as it was. Otherwise the walk runs to the end, and a
  // handle met twice keeps the later name.
  if (rewind(drawing) == 0) return;
  auto record = std::make_unique<Record>();
  while (next(drawing, record.get()) != 0) {
    (*names)[hctHandleToU64(record->handle)] = nameOf<Record>(record->name);
  }
}

// Fills the lookup maps that the later sections use to print names in place of handles and class
// numbers. It must finish before those sections start, because it moves the same table, class and
// object cursors that they rewind and walk.
void collectDrawingNames(HctDrawing* drawing, DrawingNames* names) {
  collectNames<HctLayerRecord>(drawing, hctRewindLayers, hctNextLayer, &names->layers);
  collectNames<HctLinetypeRecord>(drawing, hctRewindLinetypes, hctNextLinetype, &names->linetypes);
  collectNames<HctTextStyleRecord>(drawing, hctRewindTextStyles, hctNextTextStyle, &names->textStyles);
  collectNames<HctDimStyleRecord>(drawing, hctRewindDimStyles, hctNextDimStyle, &names->dimStyles);
  collectNames<HctUcsRecord>(drawing, hctRewindUcs, hctNextUcs, &names->ucs);
  collectNames<HctAppIdRecord>(drawing, hctRewindAppIds, hctNextAppId, &names->appIds);
  collectNames<HctBlockRecord>(drawing, hctRewindBlocks, hctNextBlock, &names->blocks);
  if (hctRewindClasses(drawing) != 0) {
    auto record = std::make_unique<HctClassRecord>();
    while (hctNextClass(drawing, record.get()) != 0) {
      names->classes[record->classNumber] = nameOf<HctClassRecord>(record->dxfName);
    }
  }
  // Known classes the drawing numbers without a class record still print by name.
  for (int known = 0; known < kHctKnownClassCount; ++known) {
    // Runs after the class records have been collected, so a name taken from the drawing's own
    // record wins over the known one. A number of 0 adds nothing to the map.
    const uint16_t number = drawing->classNumbers.numbers[known];
    if (number != 0 && names->classes.count(number) == 0) names->classes[number] = hctKnownClassNames[known];
  }
  if (hctRewindObjects(drawing) != 0) {
    auto object = std::make_unique<HctObjectRecord>();
    while (hctNextObject(drawing, object.get()) != 0) {
      // Multiline styles are kept among the objects and not in a table, so finding their names
      // takes a walk over the whole object list.
      if (object->type == kHctObjMlineStyle) {
        names->mlineStyles[hctHandleToU64(object->handle)] = nameOf<HctObjectRecord>(object->data.mlineStyle.name);
      }
    }
  }
}

// --- Header ------------------------------------------------------------------------------

const NameMap* namesForKind(const DrawingNames* names, HctHeaderKind kind) {
  // Null comes back both when there are no names at all and for kinds that are not references;
  // referenceText passes it on to hctDumpReference.
  if (names == nullptr) return nullptr;
  switch (kind) {
    case HctHeaderKind::layerRef: return &names->layers;
    case HctHeaderKind::linetypeRef: return &names->linetypes;
    case HctHeaderKind::textStyleRef: return &names->textStyles;
    case HctHeaderKind::dimStyleRef: return &names->dimStyles;
    case HctHeaderKind::ucsRef: return &names->ucs;
    case HctHeaderKind::mlineStyleRef: return &names->mlineStyles;
    default: return nullptr;
  }
}

// Reads a T from a byte address inside the header. Copying the bytes avoids reading the memory
// through a pointer of another type. T must match the field's real type, since its size alone
// decides how many bytes are taken.
template <typename T>
T fieldValue(const uint8_t* field) {
  T value;
  std::memcpy(&value, field, sizeof value);
  return value;
}

// The value of one header field as the dump spells it.
std::string headerValueText(const HctHeaderItemInfo& info, const uint8_t* field, const DrawingNames* names) {
  // The kind picks the C++ type used to read the field, so a kind in the item table has to agree
  // with the member at that offset. Points, dates and other compound values are joined with single
  // spaces: a point of 1, 2 and 3 gives three numbers in x, y, z order.
  switch (info.kind) {
    case HctHeaderKind::byteValue: return dumpInteger(*field);
    case HctHeaderKind::int16Value: return dumpInteger(fieldValue<int16_t>(field));
    case HctHeaderKind::int32Value: return dumpInteger(fieldValue<int32_t>(field));
    case HctHeaderKind::realValue:
    case HctHeaderKind::angleValue: return dumpReal(fieldValue<double>(field));
    case HctHeaderKind::point2d: {
      auto point = fieldValue<HctPoint2d>(field);
      return dumpReal(point.x) + " " + dumpReal(point.y);
    }
    case HctHeaderKind::point3d: {
      auto point = fieldValue<HctPoint3d>(field);
      return dumpReal(point.x) + " " + dumpReal(point.y) + " " + dumpReal(point.z);
    }
    // The field's size is passed along as the bound for text, as the bytes may run to the end of
    // the array.
    case HctHeaderKind::text: return dumpText(reinterpret_cast<const char*>(field), info.size);
    case HctHeaderKind::date: {
      auto date = fieldValue<HctJulianPair>(field);
      return dumpInteger(date.day) + " " + dumpInteger(date.milliseconds);
    }
    case HctHeaderKind::handle: return hctDumpHandle(fieldValue<HctHandle>(field));
    case HctHeaderKind::codePage: {
      auto index = fieldValue<int16_t>(field);
      // An index outside the code page table is printed as a plain number, which keeps the lookup
      // within hctCodePageNames.
      if (index >= 0 && index < kHctCodePageCount) return hctCodePageNames[index].name;
      return dumpInteger(index);
    }
    case HctHeaderKind::layerRef:
    case HctHeaderKind::linetypeRef:
    case HctHeaderKind::textStyleRef:
    case HctHeaderKind::dimStyleRef:
    case HctHeaderKind::ucsRef:
    case HctHeaderKind::mlineStyleRef:
      return referenceText(namesForKind(names, info.kind), fieldValue<HctHandle>(field));
    // Gives an empty string; dumpHeaderSections skips this kind before it asks for a value.
    case HctHeaderKind::drawingItem: break;
  }
  return std::string();
}

// Whole lines are compared byte by byte, so the output order follows the text and not the order of
// the header item table. The vector is taken by value because sorting changes it.
void writeSorted(std::vector<std::string> lines, std::ostream& out) {
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) out << line << '\n';
}

// Walks the header as raw bytes, guided by the offset and kind of each table item. Items with a
// DXF code go to the first section and the others to the internal one. With code 70 and value 3 a
// named line reads as name, 70, 3, while an internal line has just name and value.
void dumpHeaderSections(const HctHeader& header, const DrawingNames* names, std::ostream& out) {
  std::vector<std::string> named, internal;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
  for (size_t i = 0; i < kHctHeaderItemCount; ++i) {
    const HctHeaderItemInfo& info = hctHeaderItems()[i];
    // Its offset is not used here: such an item has no value that headerValueText can spell.
    if (info.kind == HctHeaderKind::drawingItem) continue;
    std::string value = headerValueText(info, bytes + info.offset, names);
    if (info.dxfCode >= 0) {
      named.push_back(std::string(info.name) + " " + dumpInteger(info.dxfCode) + " " + value);
    } else {
      internal.push_back(std::string(info.name) + " " + value);
    }
  }
  out << "SECTION HEADER\n";
  writeSorted(std::move(named), out);
  out << "ENDSEC\nSECTION HEADER-INTERNAL\n";
  writeSorted(std::move(internal), out);
  out << "ENDSEC\n";
}

// --- Records -----------------------------------------------------------------------------

using Lines = HctDumpLines;

// Extended-data items of a blob as attribute lines; applications and layers by name.
void addXdata(HctBlob* blob, const DrawingNames& names, Lines* lines) {
  // A record without extended data adds no lines. The same routine serves table records and
  // entities, and appends after the fields already in lines.
  if (blob == nullptr || hctBlobSize(blob) == 0) return;
  HctStream* stream = hctStreamOpenRead(blob);
  if (stream == nullptr) return;
  auto item = std::make_unique<HctXdataItem>();
  // Ends at the first item that cannot be read, whether the blob is used up or an item is
  // malformed; lines added before that point stay.
  while (hctReadXdataItem(stream, item.get()) != 0) {
    int code = item->code;
    if (code == 1000) {
      lines->text(code, item->value.text);
    } else if (code == 1001) {
      lines->add(code, referenceText(&names.appIds, item->value.handle));
    } else if (code == 1003) {
      lines->add(code, referenceText(&names.layers, item->value.handle));
    } else if (code == 1002) {
      // Only the opening brace is tested, so any other byte prints as a closing brace.
      lines->add(code, item->value.brace == '{' ? "\"{\"" : "\"}\"");
    } else if (code == 1004) {
      // Two digits for each byte plus one place for the terminator. With 3 bytes the string has 7
      // characters, size() / 2 gives back 3 as the byte count, and pop_back leaves the 6 digits.
      // The clamp keeps the count within the value array.
      std::string hex(2 * static_cast<size_t>(std::clamp<int16_t>(item->length, 0, kHctXdataValueCapacity)) + 1, '\0');
      hctBytesToHex(item->value.bytes, hex.size() / 2, hex.data());
      hex.pop_back();
      lines->add(code, hex);
    } else if (code == 1005) {
      lines->handle(code, item->value.handle);
    } else if (code >= 1010 && code <= 1013) {
      lines->add(code, dumpReals(item->value.point, 3));
    } else if (code >= 1040 && code <= 1042) {
      lines->real(code, item->value.real);
    } else if (code == 1070) {
      lines->integer(code, item->value.int16);
    } else if (code == 1071) {
      lines->integer(code, item->value.int32);
    } else {
      // A code without a known value type still leaves a line, so the dump shows that an item was
      // there.
      lines->add(code, "?");
    }
  }
  hctStreamFree(stream);
}

// One table's section: the records sorted by upper-case name, then handle.
struct RecordText {
  // Decides the order within the section and is not printed itself.
  std::string key;
  // The finished block of the record, its title line and attribute lines, ending in a newline.
  std::string text;
};

// Builds a key that orders names without regard to ASCII case and separates equal names by handle.
// Name "ab" becomes "AB", a NUL byte, then 16 hex digits.
std::string sortKey(const std::string& name, const HctHandle& handle) {
  std::string key = name;
  for (char& c : key) {
    // Only ASCII letters are folded, by hand, so the order does not depend on the locale; other
    // bytes keep their value.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  char digits[17];
  hctBytesToHex(handle.bytes, 8, digits);
  // The NUL sorts below any other byte, so a name comes before longer names that begin with it:
  // "A" precedes "A1" whatever their handles are. It must be added as a char, since a string
  // literal would end at it and add nothing.
  return key + '\0' + digits;
}

// Sorts by key and writes the ready texts between the section lines. An empty vector still gives a
// section with no records, so the section layout stays the same.
void writeRecords(const char* section, std::vector<RecordText> records, std::ostream& out) {
  std::sort(records.begin(), records.end(), [](const RecordText& a, const RecordText& b) { return a.key < b.key; });
  out << "SECTION " << section << "\n";
  for (const RecordText& record : records) out << record.text;
  out << "ENDSEC\n";
}

// Walks a table and prints each record with describe(record, lines).
template <typename Record>
void dumpTable(HctDrawing* drawing, const char* table, int (*rewind)(HctDrawing*),
               int (*next)(HctDrawing*, Record*), const std::function<void(const Record&, Lines*)>& describe,
               const DrawingNames& names, std::ostream& out) {
  // Texts are gathered first and written after sorting. One record buffer serves the whole walk
  // and is refilled by next, so name, fields and extended data must be turned into text before the
  // following call.
  std::vector<RecordText> records;
  if (rewind(drawing) != 0) {
    auto record = std::make_unique<Record>();
    while (next(drawing, record.get()) != 0) {
      std::string name = nameOf<Record>(record->name);
      Lines lines;
      describe(*record, &lines);
      // Extended data follows the fields that describe has added, within the same attribute block.
      addXdata(record->xdata, names, &lines);
      records.push_back({sortKey(name, record->handle),
                         std::string(table) + " " + dumpText(name.c_str(), name.size()) + "\n" + lines.str()});
    }
  }
  writeRecords((std::string("TABLE ") + table).c_str(), std::move(records), out);
}

// Each call gives the table's name, its cursor operations and a function that adds the chosen
// fields under their DXF group codes. The record's name is left out of these functions because
// dumpTable puts it in the title line. To print one more field, add a line to the matching
// function; Record must have name, handle and xdata members.
void dumpTables(HctDrawing* drawing, const DrawingNames& names, std::ostream& out) {
  dumpTable<HctVportRecord>(drawing, "VPORT", hctRewindVports, hctNextVport, [](const HctVportRecord& r, Lines* l) {
    l->handle(5, r.handle);
    l->point(10, r.lowerLeft);
    l->point(11, r.upperRight);
    l->point(12, r.viewCenter);
    l->real(40, r.viewHeight);
    l->real(41, r.aspectRatio);
    l->integer(70, r.flags);
  }, names, out);
  dumpTable<HctLinetypeRecord>(drawing, "LTYPE", hctRewindLinetypes, hctNextLinetype,
                               [](const HctLinetypeRecord& r, Lines* l) {
    l->handle(5, r.handle);
    l->text(3, r.description);
    l->real(40, r.patternLength);
    l->integer(70, r.flags);
    // The cast prints the alignment as a number from 0 to 255, whatever the sign of the stored
    // type.
    l->integer(72, static_cast<uint8_t>(r.alignment));
    l->integer(73, r.dashCount);
    // The count above is printed as stored, but the loop is held to the size of the dash array: a
    // negative count prints no dashes, and one above kHctMaxDashes prints just that many.
    for (int i = 0; i < std::clamp<int>(r.dashCount, 0, kHctMaxDashes); ++i) l->real(49, r.dashes[i].length);
  }, names, out);
  dumpTable<HctLayerRecord>(drawing, "LAYER", hctRewindLayers, hctNextLayer,
                            [&names](const HctLayerRecord& r, Lines* l) {
    l->handle(5, r.handle);
    // The layer holds its linetype as a handle; the names map turns it into text, which is why
    // this function captures names while the others need no capture.
    l->add(6, referenceText(&names.linetypes, r.linetype));
    l->integer(62, r.colour);
    l->integer(70, r.flags);
    l->integer(290, r.plotFlag);
    l->integer(370, r.lineWeight);
    l->handle(390, r.plotStyle);
  }, names, out);
  dumpTable<HctTextStyleRecord>(drawing, "STYLE", hctRewindTextStyles, hctNextTextStyle,
                                [](const HctTextStyleRecord& r, Lines* l) {
    l->handle(5, r.handle);
    l->text(3, r.fontFile);
    l->text(4, r.bigFontFile);
    l->real(40, r.fixedHeight);
    l->real(41, r.widthFactor);
    l->real(42, r.lastHeight);
    l->real(50, r.obliqueAngle);
    l->integer(70, r.flags);
    l->integer(71, r.generationFlags);
  }, names, out);
  dumpTable<HctViewRecord>(drawing, "VIEW", hctRewindViews, hctNextView, [](const HctViewRecord& r, Lines* l) {
    l->handle(5, r.handle);
    l->point(10, r.viewCenter);
    l->real(40, r.viewHeight);
    l->real(41, r.viewWidth);
    l->integer(70, r.flags);
  }, names, out);
  dumpTable<HctUcsRecord>(drawing, "UCS", hctRewindUcs, hctNextUcs, [](const HctUcsRecord& r, Lines* l) {
    l->handle(5, r.handle);
    l->point(10, r.origin);
    l->point(11, r.xAxis);
    l->point(12, r.yAxis);
    l->integer(70, r.flags);
  }, names, out);
  dumpTable<HctAppIdRecord>(drawing, "APPID", hctRewindAppIds, hctNextAppId, [](const HctAppIdRecord& r, Lines* l) {
    l->handle(5, r.handle);
    l->integer(70, r.flags);
  }, names, out);
  dumpTable<HctDimStyleRecord>(drawing, "DIMSTYLE", hctRewindDimStyles, hctNextDimStyle,
                               [](const HctDimStyleRecord& r, Lines* l) {
    l->text(3, r.dimpost);
    l->text(4, r.dimapost);
    l->real(40, r.dimscale);
    l->real(41, r.dimasz);
    l->real(42, r.dimexo);
    l->real(43, r.dimdli);
    l->real(44, r.dimexe);
    l->integer(70, r.flags);
    l->integer(77, r.dimtad);
    l->integer(78, r.dimzin);
    // DXF gives the handle of a dimension style under code 105, where the other tables use 5.
    l->handle(105, r.handle);
    l->real(140, r.dimtxt);
    l->real(141, r.dimcen);
    l->real(147, r.dimgap);
    l->integer(271, r.dimdec);
  }, names, out);
  dumpTable<HctBlockRecord>(drawing, "BLOCK_RECORD", hctRewindBlocks, hctNextBlock,
                            [](const HctBlockRecord& r, Lines* l) {
    l->handle(5, r.handle);
    l->integer(70, r.flags);
    l->handle(340, r.layout);
  }, names, out);
}

// Classes have their own walk because their records are keyed by dxfName and carry no handle or
// extended data in this dump.
void dumpClasses(HctDrawing* drawing, std::ostream& out) {
  std::vector<RecordText> records;
  if (hctRewindClasses(drawing) != 0) {
    auto record = std::make_unique<HctClassRecord>();
    while (hctNextClass(drawing, record.get()) != 0) {
      Lines lines;
      lines.text(2, record->className);
      lines.text(3, record->appName);
      lines.integer(90, record->proxyFlags);
      lines.integer(280, record->wasProxy);
      // Reduces the item class id to a flag: 1 for a class of entities, 0 for any other value.
      lines.integer(281, record->itemClassId == kHctClassItemEntity ? 1 : 0);
      std::string name = nameOf<HctClassRecord>(record->dxfName);
      // The null handle fills the handle part of the key, so the order rests on the name alone.
      records.push_back({sortKey(name, kHctNullHandle), "CLASS " + dumpText(name.c_str(), name.size()) + "\n" +
                                                            lines.str()});
    }
  }
  writeRecords("CLASSES", std::move(records), out);
}

// --- Blocks and entities -------------------------------------------------------------------

std::string typeName(int type, int fixedLast, const char* (*fixedName)(int), const DrawingNames& names) {
  // Tries the fixed name first, then the drawing's classes, then the bare number. A fixed type
  // whose name is empty also falls through to the classes. Type 600 with no class entry, and above
  // fixedLast, prints as "#600".
  if (type >= 1 && type <= fixedLast && fixedName != nullptr && fixedName(type)[0] != '\0') return fixedName(type);
  auto found = names.classes.find(type);
  if (found != names.classes.end()) return found->second;
  return "#" + dumpInteger(type);
}

std::string entityTypeName(int type, const DrawingNames& names) {
  // Tested before the fixed names and classes so that a proxy has one constant kind; dumpEntities
  // looks up the class it stands for separately.
  if (type == kHctEntProxy) return "ACAD_PROXY_ENTITY";
  return typeName(type, kHctLastFixedEntityType, hctEntityDxfName, names);
}

// Returns the text of one entity list in list order, with no sorting, so the dump keeps the
// sequence of the entities. A null list, or one whose rewind gives 0, yields an empty string.
std::string dumpEntities(HctList* list, const DrawingNames& names) {
  std::string text;
  if (list == nullptr || hctRewindEntities(list) == 0) return text;
  // Header and data are reused for each entity, so their contents have to be turned into text
  // before the next hctNextEntity call.
  auto header = std::make_unique<HctEntityHeader>();
  auto data = std::make_unique<HctEntityData>();
  while (hctNextEntity(list, header.get(), data.get()) != 0) {
    // These two mark the bounds of a block and are not drawn content; the BLOCK title line already
    // stands for them.
    if (header->type == kHctEntBlock || header->type == kHctEntEndBlk) continue;
    Lines lines;
    lines.add(6, referenceText(&names.linetypes, header->linetype));
    lines.add(8, referenceText(&names.layers, header->layer));
    lines.integer(62, header->colour);
    lines.integer(370, header->lineWeight);
    // The kind selects how the data is printed and stays the proxy's own, while type below is just
    // the name in the title line. A proxy's data is therefore dumped as proxy data even when its
    // class is known.
    const std::string kind = entityTypeName(header->type, names);
    hctDumpEntityData(kind, *data, names, &lines);
    // A proxy standing for a class the drawing lists is printed under its class's name, as
    // objects are.
    std::string type = kind;
    if (header->type == kHctEntProxy) {
      auto found = names.classes.find(data->proxy.classNumber);
      if (found != names.classes.end()) type = found->second;
    }
    addXdata(header->xdata, names, &lines);
    text += "ENTITY " + type + " " + hctDumpHandle(header->handle) + "\n" + lines.str();
  }
  return text;
}

// Works in two passes: the first copies the block records, the second reads their entities and
// builds the texts. The copies hold pointers to entity lists, not the lists themselves, so the
// drawing must stay unchanged until the end.
void dumpBlocks(HctDrawing* drawing, const DrawingNames& names, std::ostream& out) {
  // Records first: reading entities must not move the block cursor.
  std::vector<std::pair<std::string, HctBlockRecord>> blocks;
  if (hctRewindBlocks(drawing) != 0) {
    auto record = std::make_unique<HctBlockRecord>();
    while (hctNextBlock(drawing, record.get()) != 0) {
      // Placeholder records are left out of this section, though dumpTables does not filter them.
      if (record->placeholder == 0) blocks.emplace_back(nameOf<HctBlockRecord>(record->name), *record);
    }
  }
  std::vector<RecordText> records;
  for (const auto& [name, block] : blocks) {
    HctList* list = block.entities;
    // For the model-space and paper-space blocks the entities come from the lists held by the
    // drawing itself, replacing whatever the block record points to.
    if (block.handle == drawing->modelSpaceBlock) list = drawing->modelSpace;
    if (block.handle == drawing->paperSpaceBlock) list = drawing->paperSpace;
    records.push_back({sortKey(name, block.handle),
                       "BLOCK " + dumpText(name.c_str(), name.size()) + "\n" + dumpEntities(list, names)});
  }
  writeRecords("BLOCKS", std::move(records), out);
}

// --- Objects -------------------------------------------------------------------------------

std::string objectTypeName(int type, const DrawingNames& names) {
  // Four object types have names of their own here. The rest go to typeName with a last fixed type
  // of 0 and no name function, which rules out the fixed branch and leaves the class lookup or the
  // number.
  switch (type) {
    case kHctObjDictionary: return "DICTIONARY";
    case kHctObjMlineStyle: return "MLINESTYLE";
    case kHctObjGroup: return "GROUP";
    case kHctObjProxy: return "ACAD_PROXY_OBJECT";
    default: return typeName(type, 0, nullptr, names);
  }
}

// A dictionary's entries as "3 name" and "350 handle" pairs, sorted by name.
void addDictionaryEntries(const HctDictionaryData& dictionary, Lines* lines) {
  // A dictionary without an entry blob adds no lines.
  if (dictionary.entries == nullptr) return;
  HctStream* stream = hctStreamOpenRead(dictionary.entries);
  if (stream == nullptr) return;
  std::vector<std::pair<std::string, HctHandle>> entries;
  HctDictionaryEntry entry;
  // The blob is a run of entry structures read back one whole structure at a time, so it must have
  // been written with this same layout. The walk stops when a full entry can no longer be read.
  while (hctStreamRead(stream, &entry, sizeof entry) != 0) {
    entries.emplace_back(std::string(entry.name, strnlen(entry.name, sizeof entry.name)), entry.handle);
  }
  hctStreamFree(stream);
  // Names are compared exactly here, with case counting, unlike the record keys built by sortKey:
  // "B" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, handle] : entries) {
    lines->add(3, dumpText(name.c_str(), name.size()));
    lines->handle(350, handle);
  }
}

// Prints the objects with their owner and extension dictionary first, then the data of their type.
// Objects have no common name field, so the order comes from the handle.
void dumpObjects(HctDrawing* drawing, const DrawingNames& names, std::ostream& out) {
  std::vector<RecordText> records;
  if (hctRewindObjects(drawing) != 0) {
    auto object = std::make_unique<HctObjectRecord>();
    while (hctNextObject(drawing, object.get()) != 0) {
      Lines lines;
      lines.handle(330, object->owner);
      lines.handle(360, object->extensionDictionary);
      std::string type = objectTypeName(object->type, names);
      // An object of a class no reader decodes is kept as a proxy: print its class's name.
      if (object->type == kHctObjProxy) {
        // A class number missing from the map leaves ACAD_PROXY_OBJECT as the title.
        auto found = names.classes.find(object->data.proxy.classNumber);
        if (found != names.classes.end()) type = found->second;
      }
      if (object->type == kHctObjDictionary) addDictionaryEntries(object->data.dictionary, &lines);
      // Receives the name printed in the title, which for a proxy of a listed class is the class's
      // name, and the whole record besides.
      hctDumpObjectData(type, *object, names, &lines);
      char digits[17];
      // Eight bytes give 16 digits of fixed width, and the array's 17th place is for the
      // terminator. Equal widths let a plain text comparison order the keys by handle bytes.
      hctBytesToHex(object->handle.bytes, 8, digits);
      records.push_back({digits, "OBJECT " + type + " " +
                                     hctDumpHandle(object->handle) + "\n" + lines.str()});
    }
  }
  writeRecords("OBJECTS", std::move(records), out);
}

// The word for a kind in the variable list.
const char* kindWord(HctHeaderKind kind) {
  switch (kind) {
    case HctHeaderKind::byteValue: return "byte";
    case HctHeaderKind::int16Value: return "int16";
    case HctHeaderKind::int32Value: return "int32";
    case HctHeaderKind::realValue: return "real";
    case HctHeaderKind::angleValue: return "angle";
    case HctHeaderKind::point2d: return "point2d";
    case HctHeaderKind::point3d: return "point3d";
    case HctHeaderKind::text: return "text";
    case HctHeaderKind::date: return "date";
    case HctHeaderKind::handle: return "handle";
    case HctHeaderKind::codePage: return "codepage";
    case HctHeaderKind::drawingItem: return "drawing";
    // The six reference kinds share this word, since the list does not tell which table they point
    // to. A newly added kind would also print as a reference until it gets its own case.
    default: return "reference";
  }
}

}  // namespace

// Lists the variables from the tables alone, with no drawing needed: name, DXF code and kind word
// on each line, in table order and not sorted.
void hctDumpHeaderVariables(std::ostream& out) {
  auto print = [&out](const char* name, const HctHeaderItemInfo& info) {
    out << name << ' ' << dumpInteger(info.dxfCode) << ' ' << kindWord(info.kind) << '\n';
  };
  for (size_t i = 0; i < kHctHeaderItemCount; ++i) {
    const HctHeaderItemInfo& info = hctHeaderItems()[i];
    // A negative code marks an item without a DXF code; dumpHeaderSections puts those in the
    // internal section, and they are left out here.
    if (info.dxfCode >= 0) print(info.name, info);
  }
  for (size_t i = 0; i < kHctHeaderAliasCount; ++i) {
    // An alias prints under its own name with the code and kind of the item it refers to. The
    // lookup result is dereferenced at once, so each alias must refer to an item that
    // hctHeaderItemInfo finds.
    print(kHctHeaderAliases[i].name, *hctHeaderItemInfo(kHctHeaderAliases[i].item));
  }
}

// With no drawing at hand there are no name maps, so references are printed from their handles
// alone.
void hctDumpHeader(const HctHeader& header, std::ostream& out) { dumpHeaderSections(header, nullptr, out); }

// Returns 0 for a null drawing and 1 otherwise; a table or list that cannot be rewound shows up as
// an empty section and does not change the result. Sections come in a fixed order: header,
// classes, tables, blocks, objects.
int hctDumpDrawing(HctDrawing* drawing, std::ostream& out) {
  if (drawing == nullptr) return 0;
  DrawingNames names;
  // Must come before the sections, which look up layers, linetypes and classes that may be listed
  // later in the drawing.
  collectDrawingNames(drawing, &names);
  // A drawing without a header leaves out both header sections, while the other sections are still
  // written.
  if (drawing->header != nullptr) dumpHeaderSections(*drawing->header, &names, out);
  dumpClasses(drawing, out);
  dumpTables(drawing, names, out);
  dumpBlocks(drawing, names, out);
  dumpObjects(drawing, names, out);
  return 1;
}
