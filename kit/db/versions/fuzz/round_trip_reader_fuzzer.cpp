// Reads arbitrary bytes as the round-trip data a file of an older version leaves behind, and
// runs the read-back a load runs over it. Byte 0 picks what holds the data (bits 0-2: a layer,
// a dimension style, a view, a viewport record, the viewport table, a dictionary, and twice
// the header) and the file version (bits 3-5: 16, 19, 21, 23, 24, 25, 27, 29); bit 6 is the
// file kind handed to the records (DWG or DXF).
//   - A record or a dictionary: the rest is DXF groups (dxf_group_input.h), the items of its
//     round-trip xrecord, read back by the record's conversion after a load (a dictionary's
//     long entry names by its restore after a load).
//   - The header: the rest is entries, each a container byte (bits 0-1: the header round-trip
//     dictionary, the 2007 dimension-variable record, the variable dictionary, the header
//     round-trip dictionary again), the entry name as a counted text, then for a variable its
//     value as a counted text, else a group count byte and that many groups: an xrecord of those
//     items. The header's round-trip readers of that version run over them.
// Only an error may stop a read-back (never a crash, a hang or an unbounded allocation). What a
// record's save as R2000 keeps for the values the read-back gave it reads back without error
// and leaves none of those items behind; what an R14 save keeps of the header the read-back
// gave reads back without the warning of a damaged record.
//
// With ROUND_TRIP_SEEDS_OUT set to a folder, the program writes its seeds there (what the
// kit's own saves keep for records and the header holding values the older versions lack)
// and ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/module/fuzz/fuzz_start.h"
#include "kit/db/objects/dictionary_var.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/db/symtab/dictionary_iterator.h"
#include "kit/db/symtab/dictionary_long_names.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/fuzz/dxf_group_input.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/versions/header_round_trips.h"
#include "kit/db/versions/header_variables_in_dictionary.h"
#include "kit/db/versions/r14_header_round_trip.h"
#include "kit/db/versions/version_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"

namespace {

constexpr int kVersions[] = {kQvDwgVersionR12, kQvDwgVersionR13, kQvDwgVersionR14, kQvDwgVersionR2000,
                             kQvDwgVersionR2004Early, kQvDwgVersionR2004, kQvDwgVersionR2007, kQvDwgVersionR2010};
enum Holder { kLayer, kDimStyle, kView, kViewport, kViewportTable, kDictionary, kHeader, kHeaderAgain };
enum Container { kHeaderRecord, k2007Record, kVariables, kHeaderRecordAgain };
const char16_t* const kContainers[] = {u"ACDBHEADERROUNDTRIPXREC", u"ACAD_2007HEADERVARS_RT",
                                       u"AcDbVariableDictionary", u"ACDBHEADERROUNDTRIPXREC"};
constexpr int kDwgKind = 0;

// ---- groups and result buffers

// The result buffer of a group read from the input; references are handles of database (odd
// ones made as stubs, as the group input says).
QvResBufPtr itemOf(const RecordedItem& group, QvDbDatabase& database) {
  QvResBufPtr item = QvResBuf::create(group.code);
  const QvDxfValueKind kind = qvDxfValueKind(group.code);
  if (qvIsTextKind(kind)) {
    item->setString(group.text);
  } else if (qvIsReferenceKind(kind)) {
    const QvDbHandle handle(std::uint64_t(group.integer));
    database.idFromHandle(handle, (std::uint64_t(handle) & 1) != 0);
    item->setHandle(handle);
  } else if (kind == kQvDxfBool) {
    item->setBool(group.integer != 0);
  } else if (kind == kQvDxfInt8) {
    item->setInt8(std::int8_t(group.integer));
  } else if (kind == kQvDxfInt16) {
    item->setInt16(std::int16_t(group.integer));
  } else if (kind == kQvDxfInt32) {
    item->setInt32(std::int32_t(group.integer));
  } else if (kind == kQvDxfInt64) {
    item->setInt64(group.integer);
  } else if (kind == kQvDxfReal || kind == kQvDxfAngle) {
    item->setDouble(group.real);
  } else if (kind == kQvDxfPoint) {
    item->setPoint3d(group.point);
  } else if (kind == kQvDxfBinaryChunk) {
    item->setBinaryChunk(group.bytes);
  }
  return item;
}

// The group of an item, for the seeds (a reference keeps its handle's low byte).
RecordedItem groupOf(const QvResBuf& item) {
  RecordedItem group;
  group.code = item.typeCode();
  const QvDxfValueKind kind = qvDxfValueKind(group.code);
  if (qvIsTextKind(kind)) {
    group.text = item.getString();
  } else if (qvIsReferenceKind(kind)) {
    group.integer = std::int64_t(std::uint64_t(item.getHandle()) & 0xFF);
  } else if (const std::size_t width = fuzzDxfIntegerWidth(kind)) {
    group.integer = width == 1 ? item.getInt8() : item.getInt64();
  } else if (kind == kQvDxfReal || kind == kQvDxfAngle) {
    group.real = item.getDouble();
  } else if (kind == kQvDxfPoint) {
    group.point = item.getPoint3d();
  } else if (kind == kQvDxfBinaryChunk) {
    group.bytes = item.getBinaryChunk();
  }
  return group;
}

// Appends one group to bytes in the input's form (a reference as its handle's low byte).
void putGroup(std::vector<std::uint8_t>& bytes, const RecordedItem& group) {
  if (!qvIsReferenceKind(qvDxfValueKind(group.code))) {
    fuzzDxfPutGroup(bytes, group);
    return;
  }
  const auto code = std::int16_t(group.code);
  fuzzDxfPut(bytes, &code, sizeof code);
  bytes.push_back(std::uint8_t(group.integer));
}

QvResBufPtr chainOf(const std::vector<RecordedItem>& groups, QvDbDatabase& database) {
  QvResBufChainBuilder chain;
  for (const RecordedItem& group : groups) chain.append(itemOf(group, database));
  return chain.take();
}

void putText(std::vector<std::uint8_t>& bytes, const QvString& text) {
  std::vector<std::uint8_t> narrow;
  for (const char16_t unit : std::u16string(text.c_str())) narrow.push_back(std::uint8_t(unit));
  fuzzDxfPutCounted(bytes, narrow);
}

// ---- records

template <class Record>
QvDbObjectPtr addRecord(QvDbObjectId table, const char16_t* name) {
  QvSmartPtr<Record> record = Record::newInstance();
  qvAssignRecordName(record.get(), name);
  QvDbSymbolTablePtr(table.openObject(kQvDbForWrite))->addRecord(record.get());
  return QvDbObjectPtr(record.get());
}

// The object of database that holds the round-trip items, open for write.
QvDbObjectPtr holderOf(Holder holder, QvDbDatabase& database) {
  switch (holder) {
    case kLayer: return addRecord<QvDbLayerTableRecord>(database.layerTableId(), u"Fuzzed");
    case kDimStyle: return addRecord<QvDbDimStyleTableRecord>(database.dimStyleTableId(), u"Fuzzed");
    case kView: return addRecord<QvDbViewTableRecord>(database.viewTableId(), u"Fuzzed");
    case kViewport: return addRecord<QvDbViewportTableRecord>(database.viewportTableId(), u"*Active");
    case kViewportTable: return database.viewportTableId().openObject(kQvDbForWrite);
    default: {
      QvDbDictionaryPtr dictionary = QvDbDictionary::newInstance();
      QvDbDictionaryPtr(database.namedObjectsDictionaryId().openObject(kQvDbForWrite))
          ->putEntry(u"FUZZED", dictionary.get());
      dictionary->putEntry(u"ENTRY", QvDbXrecord::newInstance().get());
      return QvDbObjectPtr(dictionary.get());
    }
  }
}

// The after-load step that takes the holder's round-trip items back (a dictionary's long names
// come back in the restore after a load, the records' items when they are converted).
void readBack(Holder holder, QvDbObject& object, int context, int version) {
  if (holder == kDictionary)
    static_cast<QvDbDictionary&>(object).dictionaryImpl()->restoreAfterLoad(&object, context, version);
  else
    object.impl()->convertForVersion(&object, context, version);
}

// The items left in object's round-trip xrecord.
QvResBufPtr itemsLeft(QvDbObject& object) { return QvRoundTripItems(&object).chain(); }

void replaceItems(QvDbObject& object, const QvResBufPtr& chain) {
  QvDbXrecordPtr xrecord(object.openOrCreateXrecord(QvString(kQvRoundTripXrecordName), -1));
  xrecord->assignData(chain.get());
}

// What the record's save as R2000 keeps for its values now reads back whole.
void requireSaveReadsBack(Holder holder, QvDbObject& object, int context) {
  if (object.extensionDictionary().isNull()) return;
  replaceItems(object, nullptr);
  object.impl()->prepareForSave(&object, kDwgKind, kQvDwgVersionR2000);
  const QvResBufPtr kept = itemsLeft(object);
  try {
    readBack(holder, object, context, kQvDwgVersionR2000);
  } catch (const QvError&) {
    fuzzRequire(false);
  }
  if (object.extensionDictionary().isNull()) return;
  fuzzRequire(kept.isNull() || itemsLeft(object).isNull());
}

void checkRecord(Holder holder, int version, int context, const std::uint8_t* data, std::size_t size) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  std::vector<RecordedItem> groups;
  fuzzDxfGroups(FuzzDxfInput(data, size), groups);
  QvDbObjectPtr object = holderOf(holder, *database);
  try {
    replaceItems(*object, chainOf(groups, *database));
  } catch (const QvError&) {
    return;  // items an xrecord does not take
  }
  try {
    readBack(holder, *object, context, version);
  } catch (const QvError&) {
    return;
  }
  requireSaveReadsBack(holder, *object, context);
}

// ---- the header

// Host services noting whether a reader warned that the header round-trip record is damaged.
class DamageNoted : public QvDbHostAppServices {
 public:
  void warnText(const QvString& text) override { damaged = damaged || text == messageText(eQvInvalidRoundTripR14Data); }
  bool damaged = false;
};

QvDbDictionaryPtr containerOf(QvDbDatabase& database, Container container) {
  QvDbDictionaryPtr named(database.namedObjectsDictionaryId().openObject(kQvDbForWrite));
  const QvString name(kContainers[container]);
  if (auto found = QvDbDictionaryPtr::cast(named->openEntry(name, kQvDbForWrite).get())) return found;
  QvDbDictionaryPtr made = QvDbDictionary::newInstance();
  named->putEntry(name, made.get());
  return made;
}

// One entry of the input put into its container; false when the input ends first.
bool takeEntry(FuzzDxfInput& input, QvDbDatabase& database) {
  std::uint8_t container = 0;
  QvString name;
  if (!input.takeValue(container) || !input.takeText(name)) return false;
  const QvDbDictionaryPtr dictionary = containerOf(database, Container(container & 3));
  if ((container & 3) == kVariables) {
    QvString value;
    if (!input.takeText(value)) return false;
    QvSmartPtr<QvDbDictionaryVar> variable = QvDbDictionaryVar::newInstance();
    dictionary->putEntry(name, variable.get());
    variable->setValue(value);
    return true;
  }
  std::uint8_t count = 0;
  if (!input.takeValue(count)) return false;
  std::vector<RecordedItem> groups;
  for (int i = 0; i < count; ++i) {
    RecordedItem& group = groups.emplace_back();
    std::int16_t code = 0;
    if (!input.takeValue(code)) return false;
    group.code = code;
    if (!fuzzDxfTakeValue(input, group)) return false;
  }
  QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
  dictionary->putEntry(name, xrecord.get());
  xrecord->assignData(chainOf(groups, database).get());
  return true;
}

void checkHeader(int version, const std::uint8_t* data, std::size_t size) {
  static QvStaticRxObject<DamageNoted> services;
  QvDbDatabasePtr database = qvCreateDatabase(&services, true, 0);
  FuzzDxfInput input(data, size);
  try {
    while (takeEntry(input, *database)) {
    }
  } catch (const QvError&) {
    return;  // names or items the dictionaries do not take
  }
  try {
    qvReadHeaderRoundTrips(*database, version, nullptr);
  } catch (const QvError&) {
    return;
  }
  // What an R14 save keeps of the header the read-back left reads back without a warning.
  QvDbDictionaryPtr(database->namedObjectsDictionaryId().openObject(kQvDbForWrite))
      ->removeByName(QvString(kContainers[kHeaderRecord]));
  qvWriteR14HeaderRoundTrip(*database);
  services.damaged = false;
  qvReadHeaderRoundTrips(*database, kQvDwgVersionR14, nullptr);
  fuzzRequire(!services.damaged);
}

// ---- seeds

void writeSeed(const std::string& path, std::uint8_t pick, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.put(char(pick));
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::uint8_t pickOf(int holder, int version) {
  int index = 0;
  while (kVersions[index] != version) ++index;
  return std::uint8_t(holder | index << 3);
}

// Values the version a seed is saved in has no field for, so that the record's save keeps them.
void fillForSeed(Holder holder, QvDbObject& object) {
  if (holder == kLayer) {
    QvCmColor color;
    color.setRGB(10, 20, 30);
    static_cast<QvDbLayerTableRecord&>(object).setColor(color);
  } else if (holder == kDimStyle) {
    QvDbDimStyleTableRecordImpl& style = *static_cast<QvDbDimStyleTableRecord&>(object).dimStyleImpl();
    style.dimmzf = 12.5;
    style.dimtxtdirection = 1;
  } else if (holder == kView) {
    static_cast<QvDbViewTableRecord&>(object).namedViewImpl()->cameraPlottable = true;
  } else if (holder == kViewport) {
    static_cast<QvDbViewportTableRecord&>(object).viewportImpl()->ucsSaved = true;
  } else if (holder == kViewportTable) {
    // A record with a visual style keeps its lighting in the table's block.
    for (QvDbObjectId id : static_cast<QvDbViewportTable&>(object).tableImpl()->items())
      if (auto record = QvDbViewportTableRecordPtr::cast(id.openObject(kQvDbForWrite).get()))
        record->viewportImpl()->visualStyleId = object.objectId();
  }
}

// The items a save in saveVersion keeps for the holder. The viewport blocks, which saves hold
// back for now, are made by their writers; a dictionary keeps a long entry name.
QvResBufPtr keptForSeed(Holder holder, QvDbObject& object, int saveVersion) {
  fillForSeed(holder, object);
  if (holder == kViewport)
    return qvViewportRecordRoundTrip(&static_cast<QvDbViewportTableRecord&>(object), kDwgKind, saveVersion);
  if (holder == kViewportTable) return qvViewportTableRoundTrip(&static_cast<QvDbViewportTable&>(object), saveVersion);
  if (holder == kDictionary)
    qvKeepRoundTripLongNames(&object, {{u"A_VERY_LONG_ENTRY_NAME_CUT", u"A very long entry name cut to its first part"}});
  else
    object.impl()->prepareForSave(&object, kDwgKind, saveVersion);
  return itemsLeft(object);
}

void writeRecordSeeds(const std::string& folder) {
  struct Seed {
    Holder holder;
    const char* name;
    int saveVersion;
    int readVersion;
  };
  static const Seed kSeeds[] = {
      {kLayer, "layer_v23", kQvDwgVersionR2000, kQvDwgVersionR2000},
      {kDimStyle, "dim_style_v23", kQvDwgVersionR2000, kQvDwgVersionR2000},
      {kDimStyle, "dim_style_v25", 25, 25},
      {kView, "view_v23", kQvDwgVersionR2000, kQvDwgVersionR2000},
      {kView, "view_v25", 25, 25},
      {kViewport, "viewport_saved_v21_read_v23", kQvDwgVersionR14, kQvDwgVersionR2000},
      {kViewportTable, "viewport_table_v23", kQvDwgVersionR2000, kQvDwgVersionR2000},
      {kDictionary, "dictionary_v21", kQvDwgVersionR14, kQvDwgVersionR14},
  };
  for (const Seed& seed : kSeeds) {
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
    QvDbObjectPtr object = holderOf(seed.holder, *database);
    std::vector<std::uint8_t> bytes;
    for (QvResBufPtr item = keptForSeed(seed.holder, *object, seed.saveVersion); item; item = item->next())
      putGroup(bytes, groupOf(*item));
    fuzzRequire(!bytes.empty());
    writeSeed(folder + "/" + seed.name, pickOf(seed.holder, seed.readVersion), bytes);
  }
}

// The entries of the container under named, in the input's form.
void putContainer(std::vector<std::uint8_t>& bytes, QvDbDictionary& named, Container container) {
  const auto dictionary = QvDbDictionaryPtr::cast(named.openEntry(QvString(kContainers[container]), kQvDbForRead).get());
  if (!dictionary) return;
  for (QvDbDictionaryIteratorPtr at = dictionary->createIterator(kQvDictionaryItemOrder); !at->done(); at->next()) {
    const QvDbObjectPtr entry = at->openObject(kQvDbForRead);
    bytes.push_back(std::uint8_t(container));
    putText(bytes, at->name());
    if (const auto variable = QvSmartPtr<QvDbDictionaryVar>::cast(entry.get())) {
      putText(bytes, variable->value());
      continue;
    }
    std::vector<RecordedItem> groups;
    if (const auto xrecord = QvDbXrecordPtr::cast(entry.get()))
      for (QvResBufPtr item = xrecord->dataAsResBufChain(); item; item = item->next()) groups.push_back(groupOf(*item));
    bytes.push_back(std::uint8_t(groups.size()));
    for (const RecordedItem& group : groups) putGroup(bytes, group);
  }
}

void writeHeaderSeeds(const std::string& folder) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  database->assignTSTACKSIZE(90);
  database->assignINSUNITS(4);
  database->assignLIGHTINGUNITS(2);
  database->assignOBSCUREDCOLOR(5);
  database->assignHPORIGIN(QvGePoint2d(1.5, -2.0));
  database->assignDIMASZ(0.5);
  qvWriteR14HeaderRoundTrip(*database);
  qvSaveHeaderVarsForOlderVersion(*database);
  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().openObject(kQvDbForRead));
  std::vector<std::uint8_t> header, variables;
  putContainer(header, *named, kHeaderRecord);
  putContainer(variables, *named, kVariables);
  writeSeed(folder + "/header_record_v21", pickOf(kHeader, 21), header);
  writeSeed(folder + "/header_variables_v23", pickOf(kHeader, kQvDwgVersionR2000), variables);
  header.insert(header.end(), variables.begin(), variables.end());
  writeSeed(folder + "/header_both_v19", pickOf(kHeaderAgain, 19), header);
  writeSeed(folder + "/header_variables_v27", pickOf(kHeader, 27), variables);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzStartDwgModule();
  if (const char* folder = std::getenv("ROUND_TRIP_SEEDS_OUT")) {
    writeRecordSeeds(folder);
    writeHeaderSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  const auto holder = Holder(data[0] & 7);
  const int version = kVersions[(data[0] >> 3) & 7];
  const int context = (data[0] >> 6) & 1;
  if (holder >= kHeader)
    checkHeader(version, data + 1, size - 1);
  else
    checkRecord(holder, version, context, data + 1, size - 1);
  return 0;
}
