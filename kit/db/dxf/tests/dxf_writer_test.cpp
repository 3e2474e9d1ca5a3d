// The DXF writer over new drawings: the sections and their order by version, the OBJECTS
// queue (named-object dictionary first, owned objects after their owners), class records, a
// block record without its begin (code 20, the reactors told of the abort), objects that do
// not open (left out and told), and a binary file that reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/dxf/dxf_text_filer.h"
#include "kit/db/dxf/dxf_writer.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/entities/line.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory.h"
#include "kit/rx/memory_stream.h"

namespace {

using Items = std::vector<std::pair<int, std::string>>;

// The pairs of a text DXF file (CR LF line ends), values without their padding.
Items itemsOf(const std::string& text) {
  Items items;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    std::string value = lines[i + 1];
    value.erase(0, value.find_first_not_of(' '));
    items.emplace_back(std::stoi(lines[i]), value);
  }
  return items;
}

// The value after each item (code, value); with code 0 "SECTION" the section names.
std::vector<std::string> valuesAfter(const Items& items, int code, const std::string& value, int nextCode) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 1 < items.size(); ++i)
    if (items[i].first == code && items[i].second == value && items[i + 1].first == nextCode)
      out.push_back(items[i + 1].second);
  return out;
}

// The items of one section.
Items sectionItems(const Items& items, const std::string& name) {
  Items out;
  bool inside = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (inside && items[i] == Items::value_type{0, "ENDSEC"}) break;
    if (inside) out.push_back(items[i]);
    if (i > 0 && items[i - 1] == Items::value_type{0, "SECTION"} && items[i].second == name) inside = true;
  }
  return out;
}

class AbortCounter : public QvRxEventReactor {
 public:
  void dxfWriteStarting(QvDbDatabase*) override { ++started; }
  void dxfWriteAborted(QvDbDatabase*) override { ++aborted; }
  void dxfWriteEnded(QvDbDatabase*) override { ++ended; }
  int started = 0, aborted = 0, ended = 0;
};

class DxfWriterTest : public StartedDwgModule {
 protected:
  QvDbDatabasePtr newDrawing() { return qvCreateDatabase(&services_, true, 0); }
  // The database written as fileType (1 text, 2 binary) of version.
  std::string write(QvDbDatabase& database, int fileType = 1, int version = 23, bool preview = false) {
    QvMemoryStreamPtr stream = QvMemoryStream::newStream(1024);
    database.writeFile(stream.get(), fileType, version, preview, 16);
    std::string bytes(std::size_t(stream->length()), '\0');
    stream->seek(0, kQvSeekFromStart);
    if (!bytes.empty()) stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    return bytes;
  }
  QvDbDatabasePtr read(const std::string& bytes) {
    bytes_ = bytes;
    QvDbDatabasePtr database = qvCreateDatabase(&services_, false, 0);
    database->readFile(QvFlatMemStream::newStream(bytes_.data(), bytes_.size()).get(), false, nullptr);
    return database;
  }
  // The writer alone, without the save's preparation (which makes missing markers again).
  std::string writeUnprepared(QvDbDatabase& database, const QvArray<std::uint8_t>& preview = {}) {
    QvMemoryStreamPtr stream = QvMemoryStream::newStream(1024);
    auto filer = QvSmartPtr<QvDbDxfFiler>::adopt(new QvRxObjectImpl<QvDbAsciiDxfFiler>(stream.get()));
    QvDbFilerControllerPtr writer = QvDbFilerControllerPtr::adopt(new QvRxObjectImpl<QvDbDxfWriter>(filer.get(), 23));
    static_cast<QvDbDxfWriter&>(*writer).setPreview(preview);
    static_cast<QvDbDxfWriter&>(*writer).writeFile(&database);
    std::string bytes(std::size_t(stream->length()), '\0');
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    return bytes;
  }
  QvStaticRxObject<RecordingServices> services_;
  std::string bytes_;
};

TEST_F(DxfWriterTest, SectionsComeInTheirOrderAndTheFileEnds) {
  QvDbDatabasePtr database = newDrawing();
  const Items items = itemsOf(write(*database));
  EXPECT_EQ(valuesAfter(items, 0, "SECTION", 2),
            (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));
  EXPECT_EQ(valuesAfter(items, 0, "TABLE", 2),
            (std::vector<std::string>{"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE",
                                      "BLOCK_RECORD"}));
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back(), (Items::value_type{0, "EOF"}));
  // Every block record, the spaces included, is a BLOCK and ENDBLK pair in BLOCKS.
  const Items blocks = sectionItems(items, "BLOCKS");
  EXPECT_GE(valuesAfter(blocks, 0, "BLOCK", 5).size(), 2u);
  EXPECT_EQ(valuesAfter(blocks, 0, "BLOCK", 5).size(), valuesAfter(blocks, 0, "ENDBLK", 5).size());
}

// A record of a section: its name, handle and owner (the 330 outside the 102 groups).
struct Record {
  std::string name, handle, owner;
};
std::vector<Record> recordsOf(const Items& items) {
  std::vector<Record> records;
  bool braced = false;
  for (const auto& [code, value] : items) {
    if (code == 0) records.push_back({value, "", ""});
    if (records.empty()) continue;
    if (code == 102) braced = !value.empty() && value.front() == '{';
    if (code == 5 && records.back().handle.empty()) records.back().handle = value;
    if (code == 330 && !braced && records.back().owner.empty()) records.back().owner = value;
  }
  return records;
}

std::string handleOf(QvDbObjectId id) { return narrowOf(qvHandleHexText(id.handle())); }

// The named-object dictionary first; an object whose owner is written in OBJECTS comes after
// it; each object once.
TEST_F(DxfWriterTest, ObjectsFollowTheirOwnersBreadthFirst) {
  QvDbDatabasePtr database = newDrawing();
  const std::vector<Record> records = recordsOf(sectionItems(itemsOf(write(*database)), "OBJECTS"));
  ASSERT_GT(records.size(), 5u);
  EXPECT_EQ(records[0].name, "DICTIONARY");
  EXPECT_EQ(records[0].handle, handleOf(database->namedObjectsDictionaryId()));
  std::set<std::string> all;
  for (const Record& record : records) all.insert(record.handle);
  EXPECT_EQ(all.size(), records.size());
  std::set<std::string> written;
  for (const Record& record : records) {
    if (all.count(record.owner) != 0) EXPECT_EQ(written.count(record.owner), 1u) << record.name << " " << record.handle;
    written.insert(record.handle);
  }
}

// An unknown class keeps its names; its R13-only flag is dropped from R2000 on; it is told as
// not registered and as an entity class.
TEST_F(DxfWriterTest, AClassRecordOfAnUnknownClass) {
  QvDbDatabasePtr database = newDrawing();
  QvProxyClassPtr unknown = QvProxyClassPtr::adopt(static_cast<QvProxyClass*>(QvProxyClass::constructInstance()));
  unknown->setClassName(u"NoSuchKitClass");
  unknown->setDxfRecordName(u"NOSUCHRECORD");
  unknown->setApplicationName(u"Elsewhere");
  unknown->setProxyFlags(32768 + 1);
  unknown->setEntity(true);
  database->registerDrawingClass(unknown.get(), false);
  const Items classes = sectionItems(itemsOf(write(*database)), "CLASSES");
  const auto at = std::find(classes.begin(), classes.end(), Items::value_type{1, "NOSUCHRECORD"});
  ASSERT_NE(at, classes.end());
  EXPECT_EQ(Items(at, std::min(at + 6, classes.end())),
            (Items{{1, "NOSUCHRECORD"}, {2, "NoSuchKitClass"}, {3, "Elsewhere"}, {90, "1"}, {280, "1"}, {281, "1"}}));
}

// Mend: the write stops with 20 and the reactors hear of the abort, never of an end.
TEST_F(DxfWriterTest, ABlockRecordWithoutItsBeginStopsTheWrite) {
  QvDbDatabasePtr database = newDrawing();
  {
    QvDbBlockTableRecordPtr space(database->modelSpaceId().safeOpenObject(kQvDbForRead));
    space->blockImpl()->blockBeginId = QvDbObjectId();
  }
  QvSmartPtr<QvRxEvent> events = qvRxEventService();
  ASSERT_TRUE(events);
  QvStaticRxObject<AbortCounter> counter;
  events->addReactor(&counter);
  const int code = errorCodeOf([&] { writeUnprepared(*database); });
  events->removeReactor(&counter);
  EXPECT_EQ(code, int(eQvNullObjectPointer));
  EXPECT_EQ(counter.started, 1);
  EXPECT_EQ(counter.aborted, 1);
  EXPECT_EQ(counter.ended, 0);
}

// Mend: an entry that does not open (a stand-in that never became an object) is left out and
// told with its handle.
TEST_F(DxfWriterTest, AnObjectThatDoesNotOpenIsLeftOutAndTold) {
  QvDbDatabasePtr database = newDrawing();
  const QvDbObjectId standIn = database->idFromHandle(0xFFF0, true);
  QvStaticRxObject<AbortCounter> notAnObject;
  standIn.stub()->setObjectSlot(&notAnObject);
  {
    QvSmartPtr<QvDbDictionary> named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    named->dictionaryImpl()->appendEntry(u"STANDIN", standIn);
  }
  services_.warnings.clear();
  const std::vector<Record> records = recordsOf(sectionItems(itemsOf(writeUnprepared(*database)), "OBJECTS"));
  for (const Record& record : records) EXPECT_NE(record.handle, "FFF0");
  ASSERT_EQ(services_.warnings.size(), 1u);
  EXPECT_NE(services_.warnings[0].find(u"FFF0"), std::u16string::npos);
  standIn.stub()->setObjectSlot(nullptr);
}

// Layers whose names are longer than a line holds, alike in their first 3,000 characters, are
// written as names cut to fit with suffixes that keep them apart from each other and from a
// layer already named as a first suffix would name one; each line on them and the current
// layer name the one they did, read back, and the table's renamed records are told once.
TEST_F(DxfWriterTest, NamesLongerThanALineAreCutApartAndEveryReferenceFollows) {
  QvDbDatabasePtr database = newDrawing();
  const std::u16string stem(3000, u'L');
  const struct {
    std::u16string name;
    int colour;
  } layers[] = {{stem + u"1", 1}, {stem + u"2", 3}, {std::u16string(2047, u'L') + u"~1", 5}};
  QvDbObjectId second;
  for (const auto& layer : layers) {
    QvDbLayerTableRecordPtr record = QvDbLayerTableRecord::newInstance();
    record->setRecordName(QvString(layer.name.c_str(), int(layer.name.size())));
    QvCmColor colour;
    colour.setColorIndex(std::uint16_t(layer.colour));
    record->setColor(colour);
    const QvDbObjectId id = QvSmartPtr<QvDbLayerTable>(database->layerTableId().safeOpenObject(kQvDbForWrite))
                                ->addRecord(record.get());
    if (layer.colour == 3) second = id;
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->applyDatabaseDefaults(database.get());
    line->assignEndPoint({double(layer.colour), 0, 0});
    ASSERT_EQ(line->assignLayerId(id), eQvOk);
    // Extended data of an application named as the layer, holding the layer's colour.
    const QvString app = QvString(layer.name.c_str(), int(layer.name.size()));
    ASSERT_TRUE(database->registerApplication(app));
    QvResBufPtr xdata = QvResBuf::create(1001);
    xdata->setString(app);
    QvResBufPtr colourItem = QvResBuf::create(1070);
    colourItem->setInt16(std::int16_t(layer.colour));
    xdata->setNext(colourItem.get());
    line->setXData(xdata.get());
    QvDbBlockTableRecordPtr(database->modelSpaceId().safeOpenObject(kQvDbForWrite))->appendEntity(line.get());
  }
  database->databaseImpl()->header.clayer = second;
  services_.warnings.clear();
  const std::string text = write(*database);
  const auto renamed = [](const char16_t* table) {
    return u"2 records of the " + std::u16string(table) +
           u" table renamed in the DXF file: their names are longer than a line holds, each cut to fit and given a "
           u"suffix that keeps it unique";
  };
  EXPECT_EQ(services_.warnings, (std::vector<std::u16string>{renamed(u"LAYER"), renamed(u"APPID")}));
  for (const auto& [code, value] : itemsOf(text)) EXPECT_LE(value.size(), kQvDxfLongestValueLine) << code;
  QvDbDatabasePtr copy = read(text);
  // The colour of the layer each line of the copy is on, by the line's end; the names of the
  // long layers.
  std::vector<std::pair<int, int>> lineColours;
  QvDbBlockTableRecordPtr space(copy->modelSpaceId().safeOpenObject(kQvDbForRead));
  for (QvDbObjectIteratorPtr it = space->newEntityIterator(); !it->done(); it->step()) {
    QvSmartPtr<QvDbLine> line = QvSmartPtr<QvDbLine>::cast(it->entity(kQvDbForRead).get());
    ASSERT_TRUE(line);
    QvDbLayerTableRecordPtr layer(line->layerId().safeOpenObject(kQvDbForRead));
    lineColours.emplace_back(int(line->endPoint().x), int(layer->colorIndex()));
    // The line's extended data stand under the application its layer's name names.
    const QvResBufPtr xdata = line->xData(layer->recordName());
    ASSERT_FALSE(xdata.isNull());
    ASSERT_FALSE(xdata->next().isNull());
    EXPECT_EQ(xdata->next()->getInt16(), std::int16_t(layer->colorIndex()));
  }
  std::sort(lineColours.begin(), lineColours.end());
  EXPECT_EQ(lineColours, (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}, {5, 5}}));
  QvDbLayerTableRecordPtr current(copy->valueCLAYER().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(current->colorIndex(), 3);
  std::set<std::u16string> longNames;
  QvSmartPtr<QvDbLayerTable> table(copy->layerTableId().safeOpenObject(kQvDbForRead));
  for (QvDbSymbolTableIteratorPtr it = table->createIterator(); !it->done(); it->step()) {
    const QvString name = it->getRecord()->recordName();
    if (name.length() > 100) longNames.insert(std::u16string(name.c_str(), std::size_t(name.length())));
  }
  EXPECT_EQ(longNames.size(), 3u);
  EXPECT_EQ(longNames.count(layers[2].name), 1u);
}

// Keys of one dictionary longer than a line holds, alike in their first 3,000 characters, are
// written cut to fit with suffixes that keep them apart from each other and from a key already
// named as a first suffix would name one; read back, each key leads to its own object, and the
// dictionary's renamed keys are told once.
TEST_F(DxfWriterTest, DictionaryKeysLongerThanALineAreCutApart) {
  QvDbDatabasePtr database = newDrawing();
  const std::u16string stem(3000, u'K');
  const std::u16string keys[] = {stem + u"1", stem + u"2", std::u16string(2047, u'K') + u"~1"};
  QvString dictionaryText;
  {
    QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    QvDbDictionaryPtr keyed = QvDbDictionary::newInstance();
    named->putEntry(u"LONG_KEYS", keyed.get());
    int child = 0;
    for (const std::u16string& key : keys) {
      // Each entry a dictionary holding one entry named by the key's place.
      QvDbDictionaryPtr entry = QvDbDictionary::newInstance();
      keyed->putEntry(QvString(key.c_str(), int(key.size())), entry.get());
      entry->putEntry(QvString(std::to_string(++child).c_str()), QvDbDictionary::newInstance().get());
    }
    dictionaryText = qvAuditObjectText(keyed.get());
  }
  services_.warnings.clear();
  const std::string text = write(*database);
  EXPECT_EQ(services_.warnings,
            (std::vector<std::u16string>{u"2 entries of " + std::u16string(dictionaryText.c_str()) +
                                         u" renamed in the DXF file: their names are longer than a line holds, each "
                                         u"cut to fit and given a suffix that keeps it unique"}));
  for (const auto& [code, value] : itemsOf(text)) EXPECT_LE(value.size(), kQvDxfLongestValueLine) << code;
  QvDbDatabasePtr copy = read(text);
  QvDbDictionaryPtr named(copy->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  QvDbDictionaryPtr keyed(named->lookupId(u"LONG_KEYS").safeOpenObject(kQvDbForRead));
  std::set<std::u16string> names, children;
  for (QvDbDictionaryIteratorPtr it = keyed->createIterator(); !it->done(); it->next()) {
    const QvString name = it->name();
    names.insert(std::u16string(name.c_str(), std::size_t(name.length())));
    QvDbDictionaryPtr entry(it->objectId().safeOpenObject(kQvDbForRead));
    for (QvDbDictionaryIteratorPtr child = entry->createIterator(); !child->done(); child->next())
      children.insert(std::u16string(child->name().c_str()));
  }
  EXPECT_EQ(names, (std::set<std::u16string>{std::u16string(2047, u'K') + u"~1", std::u16string(2047, u'K') + u"~2",
                                             std::u16string(2047, u'K') + u"~3"}));
  EXPECT_EQ(children, (std::set<std::u16string>{u"1", u"2", u"3"}));
}

// A name holding a line break (a dictionary's key may) goes to a text file with its line breaks
// in caret form, which a line can hold, told for the record that holds it, and reads back so; a
// binary file keeps it as it is.
TEST_F(DxfWriterTest, NamesWithLineBreaksGoOutInCaretFormAndTold) {
  QvDbDatabasePtr database = newDrawing();
  QvString dictionaryText;
  {
    QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    QvDbDictionaryPtr keyed = QvDbDictionary::newInstance();
    named->putEntry(u"BREAKS", keyed.get());
    for (const char16_t* key : {u"A\nB", u"C\r\nD", u"E"}) keyed->putEntry(key, QvDbDictionary::newInstance().get());
    dictionaryText = qvAuditObjectText(keyed.get());
  }
  const auto keysOf = [](QvDbDatabase& copy) {
    QvDbDictionaryPtr named(copy.namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    QvDbDictionaryPtr keyed(named->lookupId(u"BREAKS").safeOpenObject(kQvDbForRead));
    std::set<std::u16string> keys;
    for (QvDbDictionaryIteratorPtr it = keyed->createIterator(); !it->done(); it->next())
      keys.insert(std::u16string(it->name().c_str(), std::size_t(it->name().length())));
    return keys;
  };
  services_.warnings.clear();
  QvDbDatabasePtr text = read(write(*database));
  const std::u16string place(dictionaryText.c_str());
  EXPECT_EQ(services_.warnings,
            (std::vector<std::u16string>{place + u": a name written in the DXF file as \"A^JB\", its line breaks in caret form: a line holds none",
                                         place + u": a name written in the DXF file as \"C^M^JD\", its line breaks in caret form: a line holds none"}));
  EXPECT_EQ(keysOf(*text), (std::set<std::u16string>{u"A^JB", u"C^M^JD", u"E"}));
  services_.warnings.clear();
  QvDbDatabasePtr binary = read(write(*database, 2));
  EXPECT_TRUE(services_.warnings.empty());
  EXPECT_EQ(keysOf(*binary), (std::set<std::u16string>{u"A\nB", u"C\r\nD", u"E"}));
}

// A binary file writes a layer's name longer than a string holds cut to fit with a suffix, the
// same where a line names it, and tells the one renamed record as one.
TEST_F(DxfWriterTest, ABinaryFileRenamesALongNameAndEveryReferenceFollows) {
  QvDbDatabasePtr database = newDrawing();
  const std::u16string name(3000, u'B');
  QvDbObjectId id;
  {
    QvDbLayerTableRecordPtr record = QvDbLayerTableRecord::newInstance();
    record->setRecordName(QvString(name.c_str(), int(name.size())));
    id = QvSmartPtr<QvDbLayerTable>(database->layerTableId().safeOpenObject(kQvDbForWrite))->addRecord(record.get());
  }
  {
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->applyDatabaseDefaults(database.get());
    ASSERT_EQ(line->assignLayerId(id), eQvOk);
    QvDbBlockTableRecordPtr(database->modelSpaceId().safeOpenObject(kQvDbForWrite))->appendEntity(line.get());
  }
  services_.warnings.clear();
  QvDbDatabasePtr copy = read(write(*database, 2));
  EXPECT_EQ(services_.warnings,
            (std::vector<std::u16string>{u"1 record of the LAYER table renamed in the DXF file: its name is longer "
                                         u"than a line holds, cut to fit and given a suffix that keeps it unique"}));
  QvDbBlockTableRecordPtr space(copy->modelSpaceId().safeOpenObject(kQvDbForRead));
  QvDbObjectIteratorPtr it = space->newEntityIterator();
  ASSERT_FALSE(it->done());
  QvSmartPtr<QvDbLine> copied = QvSmartPtr<QvDbLine>::cast(it->entity(kQvDbForRead).get());
  ASSERT_TRUE(copied);
  QvDbLayerTableRecordPtr layer(copied->layerId().safeOpenObject(kQvDbForRead));
  const QvString kept = layer->recordName();
  EXPECT_EQ(std::u16string(kept.c_str(), std::size_t(kept.length())), std::u16string(2047, u'B') + u"~1");
}

// A binary file reads back with the records written.
TEST_F(DxfWriterTest, ABinaryFileReadsBack) {
  QvDbDatabasePtr database = newDrawing();
  const std::string bytes = write(*database, 2);
  const std::string sentinel(kQvBinaryDxfSentinel, kQvBinaryDxfSentinelLength);
  ASSERT_GT(bytes.size(), sentinel.size());
  EXPECT_EQ(bytes.substr(0, sentinel.size()), sentinel);
  QvDbDatabasePtr copy = read(bytes);
  EXPECT_EQ(copy->originalFileVersion(), 23);
  EXPECT_EQ(handleOf(copy->modelSpaceId()), handleOf(database->modelSpaceId()));
  EXPECT_EQ(handleOf(copy->namedObjectsDictionaryId()), handleOf(database->namedObjectsDictionaryId()));
  // Classes every DWG version numbers itself do not enter the copy's class map by being read.
  for (const QvRxClass* cls : qvDatabaseFileClasses(*copy)) {
    ASSERT_NE(cls, nullptr);
    EXPECT_NE(cls->className(), u"AcDbLayerTableRecord");
    EXPECT_NE(cls->className(), u"AcDbBlockTableRecord");
    EXPECT_NE(cls->className(), u"AcDbDictionary");
  }
}

// A binary item of extended data or of an xrecord longer than a DXF line holds (127 bytes) goes
// out as several items, whose bytes read back in order are the item's; the save tells how many
// items it split, once, in text and binary files alike.
TEST_F(DxfWriterTest, BinaryItemsLongerThanALineAreSplitAndToldOnce) {
  // Item i of count bytes: i, i + 1, ... (wrapping at 256).
  const auto itemBytes = [](int count, std::size_t i) {
    QvBinaryData bytes;
    for (int at = 0; at < count; ++at) bytes.append(std::uint8_t(int(i) + at));
    return bytes;
  };
  // The bytes of the items of code in a chain, one after another.
  const auto joined = [](const QvResBuf* item, int code) {
    std::vector<std::uint8_t> all;
    for (; item != nullptr; item = item->next().get())
      if (item->typeCode() == code) {
        const QvBinaryData chunk = item->getBinaryChunk();
        all.insert(all.end(), chunk.begin(), chunk.end());
      }
    return all;
  };
  // A chain of items of code, the lengths given, after head when there is one.
  const auto chainOf = [&](QvResBufPtr head, int code, const std::vector<int>& lengths) {
    QvResBuf* last = head.get();
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      QvResBufPtr item = QvResBuf::create(code);
      item->setBinaryChunk(itemBytes(lengths[i], i));
      if (last == nullptr) head = item;
      else last->setNext(item.get());
      last = item.get();
    }
    return head;
  };
  struct Case {
    std::vector<int> xdata, xrecord;  // the lengths of the items
    const char16_t* told;             // nullptr: nothing
  };
  const Case cases[] = {
      {{200, 127}, {255, 3}, u"2 binary items split in the DXF file: their data are longer than a line holds (127 bytes), "
                             u"each written as several items of at most that many bytes"},
      {{128}, {}, u"1 binary item split in the DXF file: its data are longer than a line holds (127 bytes), written as "
                  u"several items of at most that many bytes"},
      {{127}, {127}, nullptr},
  };
  for (const Case& c : cases) {
    QvDbDatabasePtr database = newDrawing();
    ASSERT_TRUE(database->registerApplication(u"CHUNKS"));
    QvResBufPtr app = QvResBuf::create(1001);
    app->setString(u"CHUNKS");
    const QvResBufPtr xdata = chainOf(app, 1004, c.xdata);
    const QvResBufPtr items = chainOf(QvResBufPtr(), 310, c.xrecord);
    {
      QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
      line->applyDatabaseDefaults(database.get());
      line->setXData(xdata.get());
      QvDbBlockTableRecordPtr(database->modelSpaceId().safeOpenObject(kQvDbForWrite))->appendEntity(line.get());
      QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
      xrecord->assignData(items.get());
      QvDbDictionaryPtr(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite))->putEntry(u"CHUNKS", xrecord.get());
    }
    for (const int fileType : {1, 2}) {
      SCOPED_TRACE(testing::Message() << c.xdata.size() << " extended-data items, file type " << fileType);
      services_.warnings.clear();
      const std::string bytes = write(*database, fileType);
      EXPECT_EQ(services_.warnings, c.told != nullptr ? std::vector<std::u16string>(1, c.told) : std::vector<std::u16string>());
      QvDbDatabasePtr copy = read(bytes);
      QvDbBlockTableRecordPtr space(copy->modelSpaceId().safeOpenObject(kQvDbForRead));
      QvDbObjectIteratorPtr it = space->newEntityIterator();
      ASSERT_FALSE(it->done());
      EXPECT_EQ(joined(it->entity(kQvDbForRead)->xData(u"CHUNKS").get(), 1004), joined(xdata.get(), 1004));
      QvDbDictionaryPtr named(copy->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
      QvDbXrecordPtr xrecord(named->lookupId(u"CHUNKS").safeOpenObject(kQvDbForRead));
      EXPECT_EQ(joined(xrecord->dataAsResBufChain().get(), 310), joined(items.get(), 310));
    }
  }
}

// The preview's bytes in chunks of 127, the last one holding the rest; none without a byte.
TEST_F(DxfWriterTest, ThePreviewGoesInChunksOf127Bytes) {
  QvDbDatabasePtr database = newDrawing();
  struct Case {
    int bytes;
    std::vector<std::size_t> chunks;  // hex digits per chunk
  };
  const Case cases[] = {{0, {}}, {127, {254}}, {128, {254, 2}}, {254, {254, 254}}};
  for (const Case& c : cases) {
    QvArray<std::uint8_t> preview;
    for (int i = 0; i < c.bytes; ++i) preview.append(std::uint8_t(i));
    const Items items = itemsOf(writeUnprepared(*database, preview));
    const Items thumbnail = sectionItems(items, "THUMBNAILIMAGE");
    std::vector<std::size_t> chunks;
    for (const auto& [code, value] : thumbnail)
      if (code == 310) chunks.push_back(value.size());
    EXPECT_EQ(chunks, c.chunks) << c.bytes;
    EXPECT_EQ(valuesAfter(items, 0, "SECTION", 2).back() == "THUMBNAILIMAGE", c.bytes != 0) << c.bytes;
    if (c.bytes != 0) EXPECT_EQ(thumbnail.front(), (Items::value_type{90, std::to_string(c.bytes)}));
  }
}

// A save asked for its preview writes the drawing's preview bitmap from R2000 on, and the
// host's meter runs over the write, stepped once per record written.
TEST_F(DxfWriterTest, ASaveWritesThePreviewBitmapAndStepsTheMeter) {
  QvStaticRxObject<MeterCountingServices> counting;
  counting.counted = "Saving to MemoryStream";  // the name of a stream in memory
  QvDbDatabasePtr database = qvCreateDatabase(&counting, true, 0);
  QvArray<std::uint8_t> bitmap;
  for (int i = 0; i < 200; ++i) bitmap.append(std::uint8_t(i));
  database->databaseImpl()->preview[1] = bitmap;  // header data, bitmap, metafile
  const struct {
    int version;
    bool preview;
    bool written;
  } cases[] = {{23, true, true}, {23, false, false}, {21, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << (c.preview ? " with preview" : " without"));
    counting.starts = counting.stops = counting.steps = 0;
    const Items items = itemsOf(write(*database, 1, c.version, c.preview));
    const Items thumbnail = sectionItems(items, "THUMBNAILIMAGE");
    EXPECT_EQ(!thumbnail.empty(), c.written);
    if (c.written) EXPECT_EQ(thumbnail.front(), (Items::value_type{90, "200"}));
    int records = 0;
    for (const auto& [code, value] : items) records += code == 0 && value != "SECTION" && value != "ENDSEC" ? 1 : 0;
    EXPECT_EQ(counting.starts, 1);
    EXPECT_EQ(counting.stops, 1);
    EXPECT_GT(counting.steps, records / 2);
    EXPECT_LE(counting.steps, records);
  }
}

// A meter whose stop fails (memory running out as the write ends) leaves the write done and
// whole, never an end of the program.
TEST_F(DxfWriterTest, AMeterThatFailsToStopLeavesTheWriteDone) {
  QvStaticRxObject<MeterCountingServices> counting;
  counting.counted = "Saving to MemoryStream";
  QvDbDatabasePtr database = qvCreateDatabase(&counting, true, 0);
  const std::string whole = write(*database);
  counting.failStop = true;
  std::string written;
  EXPECT_EQ(errorCodeOf([&] { written = write(*database); }), 0);
  EXPECT_EQ(written, whole);
  EXPECT_EQ(counting.stops, 2);
}

// Any allocation of a write may fail: the write stops with an error (never a crash, a leak or
// a write told as done), and the drawing is written whole afterwards.
TEST_F(DxfWriterTest, AFailedAllocationStopsTheWriteCleanly) {
  QvDbDatabasePtr database = newDrawing();
  const std::string whole = write(*database);
  const std::int64_t before = qvMemAllocationCount();
  write(*database);
  const std::int64_t count = qvMemAllocationCount() - before;
  ASSERT_GT(count, 0);
  const std::int64_t step = std::max<std::int64_t>(1, count / 150);
  int failed = 0;
  for (std::int64_t n = 1; n <= count; n += step) {
    qvMemFailAllocation(n);
    try {
      write(*database);
    } catch (const QvError&) {
      ++failed;
    }
    qvMemFailAllocation(0);
  }
  EXPECT_GT(failed, 0);
  EXPECT_EQ(write(*database), whole);
}

TEST_F(DxfWriterTest, AnotherFileTypeIsRefused) {
  QvDbDatabasePtr database = newDrawing();
  EXPECT_EQ(errorCodeOf([&] { write(*database, 3); }), int(eQvInvalidInput));
}

}  // namespace
