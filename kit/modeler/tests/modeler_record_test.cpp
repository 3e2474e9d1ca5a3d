// The modeler record and its entities: the wires thinned to at most 256 points in DWG, a
// wireframe claiming more than the record holds dropped without sizing anything, the material
// entries and history id of 2007, the SAT lines of DXF, and a region without body data.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/stub.h"
#include "kit/ge/ge_messages.h"
#include "kit/rx/tests/kit_test_support.h"

#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/modeler/acis_data.h"
#include "kit/modeler/acis_dxf_lines.h"
#include "kit/modeler/region.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/tests/modeler_test_support.h"

namespace {

const std::string kSat = "400 0 1 0\nbody $-1 $1 $-1 $-1 #\nEnd-of-ACIS-data\n";

class ModelerRecordTest : public StartedDwgModule {};

TEST_F(ModelerRecordTest, LongWiresAreThinnedKeepingTheirLastPoint) {
  const std::vector<std::pair<std::size_t, std::size_t>> rows = {{0, 0}, {2, 2}, {255, 255}, {256, 129}, {1000, 251}};
  for (const auto& [count, kept] : rows) {
    SCOPED_TRACE(count);
    const std::vector<std::size_t> indices = qvModelerWirePointsKept(count);
    EXPECT_EQ(indices.size(), kept);
    if (count > 0) EXPECT_EQ(indices.back(), count - 1);
  }
}

// A record holding a body, one wire of count points (a colour index of 300 in the file) and
// the record written and read back through a filer of kind and version.
std::unique_ptr<QvDbModelerGeometryImpl> roundTrip(const QvDbModelerGeometryImpl& written, int kind, int version,
                                                   const QvDbEntity& entity) {
  QvArray<std::uint8_t> buffer;
  ModelerBits bits(kind, version);
  bits.attachBuffer(&buffer);
  written.dwgOutFields(&bits, entity);
  bits.rewindFor(&buffer);
  auto read = std::make_unique<QvDbModelerGeometryImpl>();
  EXPECT_EQ(read->dwgInFields(&bits), 0u);
  return read;
}

TEST_F(ModelerRecordTest, WiresAndMaterialsComeBackThroughFilesAndCopies) {
  QvDb3dSolidPtr owner = QvDb3dSolid::newInstance();
  QvDbModelerGeometryImpl record;
  record.modelerGeometry = modelerBody(kSat);
  record.isolineCount = 4;
  QvDbModelerWire& wire = record.wires.emplace_back();
  wire.type = 1;
  wire.selectionMarker = 3;
  QvCmColorWord::setColorIndexOf(wire.color, 5);
  for (int i = 0; i < 1000; ++i) wire.points.emplace_back(double(i), 0.0, 0.0);
  record.wireTransform = QvGeTransform3d::translation({0.0, 10.0, 0.0});
  record.materialEntries.push_back({7, 8, QvDbObjectId()});
  for (const int kind : {int(kQvFileFiler), int(kQvCopyFiler)}) {
    SCOPED_TRACE(kind);
    const std::unique_ptr<QvDbModelerGeometryImpl> held = roundTrip(record, kind, 27, *owner);
    const QvDbModelerGeometryImpl& read = *held;
    EXPECT_EQ(modelerWritten(*read.modelerGeometry, 0), kSat);
    EXPECT_EQ(read.isolineCount, 4);
    ASSERT_EQ(read.wires.size(), 1u);
    EXPECT_EQ(read.wires[0].points.size(), 251u);
    EXPECT_EQ(read.wires[0].points.back(), QvGePoint3d(999.0, 10.0, 0.0));  // moved, last kept
    EXPECT_EQ(QvCmColorWord::colorIndexOf(read.wires[0].color), 5);
    EXPECT_TRUE(read.wireTransform == qvGeIdentity3d);
    ASSERT_EQ(read.materialEntries.size(), 1u);
    EXPECT_EQ(read.materialEntries[0].second, 8);
  }
  // Before 2007 there are no material entries; without a body no wires.
  EXPECT_TRUE(roundTrip(record, kQvFileFiler, 23, *owner)->materialEntries.empty());
  record.modelerGeometry = QvModelerGeometryPtr();
  const std::unique_ptr<QvDbModelerGeometryImpl> emptyHeld = roundTrip(record, kQvFileFiler, 27, *owner);
  const QvDbModelerGeometryImpl& empty = *emptyHeld;
  EXPECT_FALSE(empty.modelerGeometry);
  EXPECT_TRUE(empty.wires.empty());
  EXPECT_EQ(empty.materialEntries.size(), 1u);
}

// The wireframe as the test writes it by hand after a body: one wire whose colour and point
// count are given.
std::unique_ptr<QvDbModelerGeometryImpl> readWireframe(std::int16_t color, std::int32_t points) {
  QvArray<std::uint8_t> buffer;
  ModelerBits bits(kQvFileFiler, 23);
  bits.attachBuffer(&buffer);
  qvWriteDwgAcisData(&bits, modelerKeeper(kSat).get(), true);
  bits.writeBoolean(true);   // wireframe
  bits.writeBoolean(false);  // no point
  bits.writeInt32(-1);
  bits.writeBoolean(true);
  bits.writeInt32(1);
  bits.writeUInt8(1);
  bits.writeInt32(0);
  bits.writeInt16(color);
  bits.writeInt32(-1);
  bits.writeInt32(points);
  for (int i = 0; i < std::min(points, 2); ++i) bits.writePoint3d({1.0, 2.0, 3.0});
  bits.writeBoolean(false);
  bits.writeInt32(0);        // silhouettes
  bits.writeBoolean(true);   // no edges body
  bits.rewindFor(&buffer);
  auto read = std::make_unique<QvDbModelerGeometryImpl>();
  EXPECT_EQ(read->dwgInFields(&bits), 0u);
  return read;
}

TEST_F(ModelerRecordTest, AWireframeClaimingMorePointsThanTheRecordHoldsIsDropped) {
  const std::unique_ptr<QvDbModelerGeometryImpl> soundHeld = readWireframe(300, 2);
  const QvDbModelerGeometryImpl& sound = *soundHeld;
  ASSERT_EQ(sound.wires.size(), 1u);
  EXPECT_EQ(QvCmColorWord::colorIndexOf(sound.wires[0].color), 256);  // 300 reads as by layer
  for (const std::int32_t points : {3, 0x7FFFFFFF}) {
    const std::unique_ptr<QvDbModelerGeometryImpl> damaged = readWireframe(1, points);
    ASSERT_TRUE(damaged->modelerGeometry);
    EXPECT_TRUE(damaged->wires.empty()) << points;
    EXPECT_EQ(modelerWritten(*damaged->modelerGeometry, 0), kSat);  // the body read stays
  }
}

// A new drawing's solid whose history is another solid of the drawing.
struct SolidWithHistory {
  SolidWithHistory() : database(qvCreateDatabase(nullptr, true, 0)) {
    QvDb3dSolidPtr history = QvDb3dSolid::newInstance();
    historyId = database->addObject(history.get());
    history.release();
    solid = QvDb3dSolid::newInstance();
    database->addObject(solid.get());
    solid->setHistoryId(historyId);
  }
  QvDbDatabasePtr database;
  QvDbObjectId historyId;
  QvDb3dSolidPtr solid;
};

TEST_F(ModelerRecordTest, TheHistoryIdIsFiledFrom2007Only) {
  const SolidWithHistory made;
  QvDbDatabase* const database = made.database.get();
  const QvDbObjectId historyId = made.historyId;
  const QvDb3dSolidPtr& solid = made.solid;
  for (const auto& [version, kept] : std::vector<std::pair<int, bool>>{{23, false}, {27, true}}) {
    SCOPED_TRACE(version);
    QvArray<std::uint8_t> buffer;
    ModelerBits bits(kQvCopyFiler, version);
    bits.attachBuffer(&buffer);
    solid->writeDwgFields(&bits);
    bits.rewindFor(&buffer);
    QvDb3dSolidPtr copy = QvDb3dSolid::newInstance();
    database->addObject(copy.get());
    copy->readDwgFields(&bits);
    EXPECT_EQ(copy->historyId() == historyId, kept);
  }
}

// The items of the solid's round-trip xrecord as "code:value" words.
std::vector<std::string> roundTripWords(QvDbObject* object, QvDbDatabase* database) {
  std::vector<std::string> words;
  QvRoundTripItems items(object);
  for (const QvResBufPtr& item : items.items()) {
    std::string value;
    if (item->typeCode() == 102) {
      for (const char16_t c : qvText(item->getString())) value.push_back(char(c));
    }
    if (item->typeCode() == 90) value = std::to_string(item->getInt32());
    if (item->typeCode() == 360) value = std::to_string(item->getObjectId(database).handle());
    words.push_back(std::to_string(item->typeCode()) + ":" + value);
  }
  return words;
}

// Saved older than 2007 the history id goes into the round-trip xrecord with the solid's
// handle (once, however often it is saved); after a load it comes back to the solid whose
// handle it names, the items taken out either way.
TEST_F(ModelerRecordTest, TheHistoryIdTravelsThroughOlderFilesInTheRoundTripXrecord) {
  const SolidWithHistory made;
  QvDbDatabase* const database = made.database.get();
  const QvDbObjectId historyId = made.historyId;
  const QvDb3dSolidPtr& solid = made.solid;
  const std::string handle = std::to_string(solid->objectId().handle());
  const std::vector<std::string> expected = {"102:ACAD_SOLID_HIST",  "360:" + std::to_string(historyId.handle()),
                                             "102:ACAD_SOLID_HIST1", "90:0",
                                             "102:ACAD_SOLID_HIST2", "90:" + handle};

  solid->solidImpl()->prepareForSave(solid.get(), 0, 26);
  EXPECT_TRUE(solid->extensionDictionary().isNull()) << "2007 files hold the id in the record";
  for (int save = 0; save < 2; ++save) {
    solid->objectId().stub()->clearFlags(kQvStubVisited);
    solid->solidImpl()->prepareForSave(solid.get(), 0, 23);
  }
  EXPECT_EQ(roundTripWords(solid.get(), database), expected);

  // Another solid given these items (its handle differs) keeps no id; a run cut short neither.
  const auto itemsNaming = [&](bool whole) {
    QvResBufChainBuilder chain;
    chain.addKey(u"ACAD_SOLID_HIST", 360)->setObjectId(historyId);
    chain.addKey(u"ACAD_SOLID_HIST1", 90)->setInt32(0);
    if (whole) chain.addKey(u"ACAD_SOLID_HIST2", 90)->setInt32(std::int32_t(solid->objectId().handle()));
    return chain.take();
  };
  QvDb3dSolidPtr stranger = QvDb3dSolid::newInstance();
  database->addObject(stranger.get());
  qvAppendRoundTripItems(stranger.get(), itemsNaming(true));
  QvDb3dSolidPtr cut = QvDb3dSolid::newInstance();
  database->addObject(cut.get());
  qvAppendRoundTripItems(cut.get(), itemsNaming(false));
  for (QvDb3dSolid* other : {stranger.get(), cut.get()}) {
    other->solidImpl()->convertForVersion(other, 0, 23);
    EXPECT_TRUE(other->historyId().isNull());
    EXPECT_TRUE(roundTripWords(other, database).empty());
  }

  solid->setHistoryId(QvDbObjectId());
  solid->solidImpl()->convertForVersion(solid.get(), 0, 23);
  EXPECT_EQ(solid->historyId(), historyId);
  // The emptied xrecord stays under its handle for the next save, as for every round-trip part.
  EXPECT_TRUE(roundTripWords(solid.get(), database).empty());
}

// A round-trip record whose items do not read is reported by the load, which takes no id from it.
TEST_F(ModelerRecordTest, ARoundTripRecordThatDoesNotReadIsReportedByTheLoad) {
  QvStaticRxObject<RecordingServices> services;
  const SolidWithHistory made;
  made.database->setAppServices(&services);
  const QvDb3dSolidPtr& solid = made.solid;
  QvResBufChainBuilder chain;
  chain.addKey(u"ACAD_SOLID_HIST", 360)->setObjectId(made.historyId);
  qvAppendRoundTripItems(solid.get(), chain.take());
  const QvDbObjectPtr record = QvRoundTripItemView(solid.get()).record();
  ASSERT_TRUE(record);
  qvXrecordOf(record.get()).xrecordImpl()->changeItems().push_back(1);  // half a group code
  solid->setHistoryId(QvDbObjectId());
  solid->solidImpl()->convertForVersion(solid.get(), 0, 23);
  EXPECT_TRUE(solid->historyId().isNull());
  EXPECT_EQ(services.warnings.size(), 1u);
}

// A body answering the profile operations as told, counting the calls that reach it.
class ProfileBody : public QvDummyModelerGeometry {
 public:
  QvResultCode extrudeProfile(QvModelerGeometry*, double, double) override { return reached(); }
  QvResultCode revolveProfile(QvModelerGeometry*, const QvGePoint3d&, const QvGeVector3d&, double) override {
    return reached();
  }
  QvResultCode reached() {
    ++calls;
    return answer;
  }
  QvResultCode answer = eQvOk;
  int calls = 0;
};

// The profile and the sweep are checked before the body is asked; the caches go when it is,
// and only a body made raises the modification count.
TEST_F(ModelerRecordTest, ProfilesAreCheckedBeforeTheBodyIsMadeAnew) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvSmartPtr<QvDbRegion> region = QvDbRegion::newInstance();
  database->addObject(region.get());
  region->setBody(modelerBody(kSat).get());
  QvSmartPtr<QvDbRegion> empty = QvDbRegion::newInstance();
  database->addObject(empty.get());
  struct Row {
    const char* what;
    const QvDbRegion* profile;
    double height, taper;
    QvResultCode bodyAnswer, code;
  };
  const Row rows[] = {
      {"no region", nullptr, 1.0, 0.0, eQvOk, eQvInvalidInput},
      {"a region without body", empty.get(), 1.0, 0.0, eQvOk, eQvInvalidInput},
      {"a height within 1e-6 of nothing", region.get(), 1e-6, 0.0, eQvOk, eQvOutOfRange},
      {"a taper at its bound", region.get(), 1.0, 1.5707953267948966, eQvOk, eQvOutOfRange},
      {"a height just past the bound, downwards", region.get(), -2e-6, 0.0, eQvOk, eQvOk},
      {"the body builders not there", region.get(), 1.0, 0.0, eQvNotImplementedYet, eQvNotImplementedYet},
      {"the body refusing the profile", region.get(), 1.0, 0.0, eQvInvalidInput, eQvInvalidInput},
      {"the body failing", region.get(), 1.0, 0.0, eQvGeDegenerateGeometry, eQvGeGeneralModelingFailure},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const bool extrude : {true, false}) {
      QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
      database->addObject(solid.get());
      QvSmartPtr<ProfileBody> body = QvSmartPtr<ProfileBody>::adopt(new QvRxObjectImpl<ProfileBody>());
      body->answer = row.bodyAnswer;
      solid->setBody(body.get());
      solid->solidImpl()->isolineCount = 4;
      const std::int32_t before = solid->modificationCount();
      // A revolution checks no sweep: the height and taper rows reach its body.
      const bool sweepRefused = row.code == eQvOutOfRange;
      const QvResultCode expected = !extrude && sweepRefused ? row.bodyAnswer : row.code;
      const QvResultCode code = extrude ? solid->extrudeProfile(row.profile, row.height, row.taper)
                                        : solid->revolveProfile(row.profile, QvGePoint3d(), QvGeVector3d(0, 0, 1), 1.0);
      EXPECT_EQ(code, expected) << extrude;
      const bool reached = row.profile != nullptr && !row.profile->isNull() && (!extrude || !sweepRefused);
      EXPECT_EQ(body->calls, reached ? 1 : 0) << extrude;
      EXPECT_EQ(solid->solidImpl()->isolineCount, reached ? -1 : 4) << extrude;
      EXPECT_EQ(solid->modificationCount(), before + (code == eQvOk ? 1 : 0)) << extrude;
    }
  }
}

// A body of text written into a recording DXF filer of R2000 as a file's (encoded) and as a
// copy's; check is given the filer, the kind and the text read back from it.
template <class Check>
void writeSatThroughEachKind(const std::string& text, Check check) {
  QvDbModelerGeometryImpl record;
  record.modelerGeometry = modelerBody(text);
  for (const int kind : {int(kQvFileFiler), int(kQvCopyFiler)}) {
    SCOPED_TRACE(kind);
    MarkerDxfFiler filer;
    filer.kind = kind;
    filer.version = 23;
    record.dxfOutFields(&filer);
    QvDbModelerGeometryImpl read;
    read.dxfInFields(&filer);
    check(filer, kind, modelerWritten(*read.modelerGeometry, 0));
  }
}

TEST_F(ModelerRecordTest, SatLinesOfDxfComeBackWholeWithLongLinesInPieces) {
  const std::string text = "400 0 1 0\n" + std::string(600, 'a') + "\n" + std::string(255, 'b') + "\n" +
                           std::string(256, 'c') + "\nEnd-of-ACIS-data\n";
  writeSatThroughEachKind(text, [&](const MarkerDxfFiler& filer, int kind, const std::string& readBack) {
    std::vector<int> codes;
    for (const RecordedItem& item : filer.items) codes.push_back(item.code);
    EXPECT_EQ(codes, (std::vector<int>{100, 70, 1, 3, 3, 1, 1, 3, 1, 1}));
    EXPECT_EQ(filer.items.back().text, kind == kQvFileFiler ? QvString(u"Z1;r09r^\\VLr;>+>") : QvString(u"End-of-ACIS-data"));
    EXPECT_EQ(readBack, text);
  });
}

// A line of a tab and every byte of SAT text (the printable ASCII ones and those from 0x80 on,
// which the file encoding gives back as they were), of lengths that end a block of sixteen
// bytes anywhere, comes back from DXF as it was written, encoded in files or not, the tab as a
// space.
TEST_F(ModelerRecordTest, SatLinesOfEveryTextByteComeBackFromDxf) {
  std::string bytes = "\t";
  for (int byte = ' '; byte <= 0xFF; ++byte)
    if (byte != 0x7F) bytes.push_back(char(byte));
  for (const std::size_t length : {std::size_t(15), std::size_t(16), std::size_t(17), std::size_t(40), bytes.size()}) {
    SCOPED_TRACE(length);
    std::string line = bytes.substr(bytes.size() - length);
    const std::string text = "400 0 1 0\n" + line + "\nEnd-of-ACIS-data\n";
    std::replace(line.begin(), line.end(), '\t', ' ');
    writeSatThroughEachKind(text, [&](const MarkerDxfFiler&, int, const std::string& readBack) {
      EXPECT_EQ(readBack, "400 0 1 0\n" + line + "\nEnd-of-ACIS-data\n");
    });
  }
}

// Every line end ends a line, of either kind and in any number (an empty line writes no
// group), and a tab is written as a space.
TEST_F(ModelerRecordTest, SatLinesOfDxfEndAtEveryLineEndAndTakeTabsAsSpaces) {
  QvDbModelerGeometryImpl record;
  record.modelerGeometry = modelerBody("400 0 1 0\r\nx\ty\n\n\r\rz \r\n" + std::string(255, 'w') + "\nEnd-of-ACIS-data\n");
  MarkerDxfFiler filer;
  filer.kind = kQvCopyFiler;
  filer.version = 23;
  record.dxfOutFields(&filer);
  std::vector<std::pair<int, QvString>> lines;
  for (const RecordedItem& item : filer.items)
    if (item.code == 1 || item.code == 3) lines.emplace_back(item.code, item.text);
  const std::vector<std::pair<int, QvString>> expected = {
      {1, u"400 0 1 0"}, {1, u"x y"}, {1, u"z "}, {1, QvString(u'w', 255)}, {1, u"End-of-ACIS-data"}};
  EXPECT_EQ(lines, expected);
}

// The SAT lines read from DXF groups in the simple form: each value narrowed (a character
// beyond a byte as "?"), pieces joined to their line, decoded in files, then cut at every line
// end with empty lines left out.
std::string simplyReadLines(const std::vector<std::pair<int, std::u16string>>& groups, bool decode) {
  std::string joined, lines;
  const auto put = [&] {
    if (decode) qvAcisDecodeBytes(reinterpret_cast<std::uint8_t*>(joined.data()), joined.size());
    std::string line;
    for (const char c : joined + "\n") {
      if (c != '\n' && c != '\r') {
        line.push_back(c);
      } else if (!line.empty()) {
        lines += line + "\n";
        line.clear();
      }
    }
    joined.clear();
  };
  for (const auto& [code, value] : groups) {
    for (const char16_t c : value) joined.push_back(c <= 0xFF ? char(c) : '?');
    if (code != 3 || joined.size() < 255) put();
  }
  if (!joined.empty()) put();
  return lines;
}

// A filer that gives a plain ASCII value's bytes without a string made, as the text filer does
// (a value with a caret or a unit beyond ASCII is read as a string).
class PlainBytesDxfFilerBase : public MarkerDxfFilerBase {
 public:
  std::optional<std::string_view> plainTextBytes() override {
    const QvString& text = item().text;
    bytes_.clear();
    for (int i = 0; i < text.length(); ++i) {
      const char16_t unit = text.c_str()[i];
      if (unit >= 0x80 || unit == u'^') return std::nullopt;
      bytes_.push_back(char(unit));
    }
    return std::string_view(bytes_);
  }

 private:
  std::string bytes_;
};
using PlainBytesDxfFiler = QvStaticRxObject<PlainBytesDxfFilerBase>;

TEST_F(ModelerRecordTest, SatLinesOfDxfReadAsInTheSimpleForm) {
  const std::u16string piece(255, u'p');
  std::u16string everyUnit;
  for (char16_t unit = 1; unit <= 0x100; ++unit) everyUnit.push_back(unit);
  // Values of 1 to 40 bytes with a line end at every place, so that ends fall at each place of
  // a block of bytes looked at together, in its last bytes and in none.
  std::vector<std::pair<int, std::u16string>> endsEverywhere;
  for (std::size_t size = 1; size <= 40; ++size) {
    endsEverywhere.push_back({1, std::u16string(size, u'w')});
    for (std::size_t place = 0; place < size; ++place) {
      std::u16string value(size, u'v');
      value[place] = place % 2 == 0 ? u'\n' : u'\r';
      endsEverywhere.push_back({1, value});
    }
  }
  const struct {
    const char* what;
    std::vector<std::pair<int, std::u16string>> groups;
  } cases[] = {
      {"lines", {{1, u"400 0 1 0"}, {1, u"body $-1 $1 $-1 $-1 #"}, {1, u"End-of-ACIS-data"}}},
      {"pieces", {{3, piece}, {3, piece}, {1, u"tail"}, {3, u"short piece"}, {1, u"next"}}},
      {"a piece last", {{1, u"first"}, {3, piece}}},
      {"line ends inside", {{1, u"a\nb\r\nc\r"}, {1, u"\n\n"}, {3, piece + u"\r"}, {1, u"d"}}},
      {"line ends at every place", endsEverywhere},
      {"characters beyond a byte", {{1, u"\u00e9\u0100x\u20ac\t~!"}, {1, u"\u00ff\u007f\u0080"}}},
      {"every unit up to one beyond a byte", {{1, everyUnit}, {3, everyUnit}, {1, u"x"}}},
      {"empty", {{1, u""}, {1, u"x"}, {1, u""}}},
      {"carets and plain values between", {{1, u"a^b"}, {3, piece}, {1, u"^J^^"}, {1, u"~}|{ \x7f\x01"}, {1, u"\u00e9^"}}},
  };
  const auto give = [](MarkerDxfFilerBase& filer, const std::vector<std::pair<int, std::u16string>>& groups) {
    for (const auto& [code, value] : groups) {
      filer.items.push_back({});
      filer.items.back().code = code;
      filer.items.back().text = QvString(value.c_str(), int(value.size()));
    }
  };
  const auto readLines = [&give](MarkerDxfFilerBase& filer, const std::vector<std::pair<int, std::u16string>>& groups) {
    give(filer, groups);
    QvMemoryStreamPtr stream = QvMemoryStream::newStream(64);
    qvReadDxfAcisLines(&filer, stream.get());
    std::string read(std::size_t(stream->length()), '\0');
    stream->rewind();
    if (!read.empty()) stream->getBytes(read.data(), std::uint32_t(read.size()));
    return read;
  };
  for (const auto& c : cases) {
    for (const int kind : {int(kQvFileFiler), int(kQvCopyFiler)}) {
      SCOPED_TRACE(testing::Message() << c.what << " kind " << kind);
      const std::string expected = simplyReadLines(c.groups, kind == kQvFileFiler);
      MarkerDxfFiler strings;
      strings.kind = kind;
      EXPECT_EQ(readLines(strings, c.groups), expected);
      PlainBytesDxfFiler bytes;
      bytes.kind = kind;
      EXPECT_EQ(readLines(bytes, c.groups), expected) << "plain values as bytes";
      PlainBytesDxfFiler text;
      text.kind = kind;
      give(text, c.groups);
      EXPECT_EQ(qvReadDxfAcisText(&text), expected) << "the lines as one text";
    }
  }
}

// A filer whose value "fail" cannot be read.
class FailingDxfFilerBase : public MarkerDxfFilerBase {
 public:
  void readString(QvString& value) override {
    MarkerDxfFilerBase::readString(value);
    if (value == QvString(u"fail")) qvRaise(eQvInvalidInput);
  }
};
using FailingDxfFiler = QvStaticRxObject<FailingDxfFilerBase>;

TEST_F(ModelerRecordTest, SatLinesReadBeforeAFailingValueAreLeftInTheStream) {
  for (const int kind : {int(kQvCopyFiler), int(kQvFileFiler)}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    FailingDxfFiler filer;
    filer.kind = kind;
    for (const char16_t* text : {u"400 0 1 0", u"body #", u"fail", u"End-of-ACIS-data"}) {
      filer.items.push_back({});
      filer.items.back().code = 1;
      filer.items.back().text = QvString(text);
    }
    QvMemoryStreamPtr stream = QvMemoryStream::newStream(64);
    EXPECT_THROW(qvReadDxfAcisLines(&filer, stream.get()), QvError);
    std::string read(std::size_t(stream->length()), '\0');
    stream->rewind();
    if (!read.empty()) stream->getBytes(read.data(), std::uint32_t(read.size()));
    std::string expected = "400 0 1 0\nbody #\n";
    if (kind == kQvFileFiler) {  // decoded in files
      for (char& c : expected) c = char(kQvAcisDecodedBytes[static_cast<unsigned char>(c)]);
    }
    EXPECT_EQ(read, expected);
  }
}

TEST_F(ModelerRecordTest, ARecordWithoutBodyComesBackFromDxfWithoutBody) {
  QvDbModelerGeometryImpl none;
  MarkerDxfFiler filer;
  none.dxfOutFields(&filer);
  ASSERT_EQ(filer.items.size(), 2u);  // the marker and group 70
  QvDbModelerGeometryImpl read;
  read.modelerGeometry = modelerBody(kSat);  // what an earlier read left
  read.dxfInFields(&filer);
  EXPECT_EQ(read.peekBody(), nullptr);
  MarkerDxfFiler again;
  read.dxfOutFields(&again);
  EXPECT_EQ(again.items.size(), 2u);
}

TEST_F(ModelerRecordTest, ARegionWithoutBodyDataAnswersWithTheZAxis) {
  QvDbRegionPtr region = QvDbRegion::newInstance();
  EXPECT_TRUE(region->liesInPlane());
  EXPECT_TRUE(region->isNull());
  QvGeVector3d normal(1.0, 0.0, 0.0);
  EXPECT_EQ(region->normal(normal), 3u);
  EXPECT_EQ(normal, QvGeVector3d(0.0, 0.0, 1.0));
  QvGePlane plane;
  int planarity = 0;
  EXPECT_EQ(region->planeOf(plane, planarity), 3u);
  EXPECT_EQ(planarity, 1);
  QvDbRegionPtr other = QvDbRegion::newInstance();
  EXPECT_EQ(region->combine(0, other.get()), 5u);
  EXPECT_EQ(region->combine(0, nullptr), 5u);
}

}  // namespace
