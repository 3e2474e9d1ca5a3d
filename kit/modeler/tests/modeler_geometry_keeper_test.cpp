// The raw keeper and the on-demand holder: which streams are kept and how their form and
// version word reads, which asked words copy the kept bytes back, the SAB end mark with its
// separators, and the holder handing over to a real body made by a creator.
#include <vector>

#include "kit/modeler/tests/modeler_test_support.h"
#include "kit/rx/rx_class.h"

namespace {

const std::string kSat700 = "700 5 1 0\n16 Someone 12 ACIS 7.0 NT 24 Today\nbody $-1 #\nEnd-of-ACIS-data\n";
const std::string kSat400 = "400 5 1 0\nbody $-1 #\nEnd-of-ACIS-data\n";

struct KeptCase {
  const char* name;
  std::string stream;
  std::uint32_t word;   // the held word after reading
  std::string kept;     // the bytes kept
};

class ModelerKeeperTest : public StartedDwgModule {};

TEST_F(ModelerKeeperTest, KeepsStreamsByTheirSignatureAndVersion) {
  const std::string sabBody = "\x0E\x04" "body" "\x0C";
  const std::vector<KeptCase> cases = {
      {"14 bytes keep nothing", "700 5 1 0\n1234", 0, ""},
      {"SAT whole", kSat700, 0x010002BC, kSat700},
      {"SAT without a leading number", "body $-1 #\nEnd-of-ACIS-data\n", 0x01000000, "body $-1 #\nEnd-of-ACIS-data\n"},
      {"SAB with dashes, stops at its mark", modelerSab(21500, sabBody + kModelerSabEnd, "rest of the record"), 0x020053FC,
       modelerSab(21500, sabBody + kModelerSabEnd)},
      {"SAB with tag separators", modelerSab(21200, sabBody + "End\x0E\x02of\x0D\x04" "ACIS\x0E\x04" "data", "xx"),
       0x020052D0, modelerSab(21200, sabBody + "End\x0E\x02of\x0D\x04" "ACIS\x0E\x04" "data")},
      {"SAB with a false start before the mark", modelerSab(21500, "Ex End-of" + std::string("E") + "-" + kModelerSabEnd),
       0x020053FC, modelerSab(21500, "Ex End-of" + std::string("E") + "-" + kModelerSabEnd)},
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDummyModelerGeometry> keeper = QvDummyModelerGeometry::newInstance();
    std::uint32_t word = 0xDEAD;
    EXPECT_EQ(keeper->readFromStream(modelerStream(c.stream).get(), &word, true), 0u);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(modelerBytesOf(keeper->keptData()), c.kept);
    EXPECT_EQ(modelerWritten(*keeper, 0), c.kept);
  }
}

// The bytes are copied for no form asked or the form held, and a version not older than the
// one held: they cannot be made older or turned into the other form without the modeler.
TEST_F(ModelerKeeperTest, WritesTheKeptBytesOnlyAsWhatTheyAre) {
  struct WriteCase {
    std::uint32_t asked;
    bool copied;
  };
  QvSmartPtr<QvDummyModelerGeometry> sat = modelerKeeper(kSat700);
  for (const WriteCase& c : std::vector<WriteCase>{{0, true},
                                                  {0x01000000, true},
                                                  {0x010002BC, true},
                                                  {0x010052D0, true},
                                                  {0x01000190, false},
                                                  {0x02000000, false},
                                                  {0x020002BC, false}}) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(modelerWritten(*sat, c.asked), c.copied ? kSat700 : "");
  }
  QvSmartPtr<QvDummyModelerGeometry> sab = modelerKeeper(modelerSab(21500, kModelerSabEnd));
  EXPECT_EQ(modelerWritten(*sab, 0x01000190), "");
  EXPECT_EQ(modelerWritten(*sab, 0x020053FC), modelerSab(21500, kModelerSabEnd));
  // A SAT text whose version cannot be read is never passed off as one of a version asked.
  EXPECT_EQ(modelerWritten(*modelerKeeper("body $-1 #\nEnd-of-ACIS-data\n"), 0x01000190), "");
}

TEST_F(ModelerKeeperTest, ASabStreamWithoutItsEndMarkIsAnImproperRead) {
  for (const std::string& stream : {modelerSab(21500, "End-of-ACIS-dat"), modelerSab(21500, "EEnd-of-ACIS-data"),
                                    std::string("ACIS BinaryFile\x01\x02", 17)}) {
    QvSmartPtr<QvDummyModelerGeometry> keeper = QvDummyModelerGeometry::newInstance();
    std::uint32_t word = 7;
    EXPECT_EQ(modelerCodeOf([&] { keeper->readFromStream(modelerStream(stream).get(), &word, true); }), 83u);
    EXPECT_EQ(keeper->heldFormVersion(), 0);
    EXPECT_EQ(modelerWritten(*keeper, 0), "");
    // Without a creator the holder cannot parse it either.
    QvModelerGeometryPtr slot;
    slot = qvNewModelerGeometryOnDemand(&slot);
    EXPECT_EQ(modelerCodeOf([&] { slot->readFromStream(modelerStream(stream).get(), nullptr, true); }), 83u);
  }
}

// The SAB end mark sought in the simple form, a byte at a time from the body's first byte:
// where the mark ends (one past its last byte), or npos when the bytes end first.
std::size_t simpleSabEnd(const std::string& bytes, std::size_t at) {
  static const std::string kWords[] = {"End", "of", "ACIS", "data"};
  const auto next = [&]() -> int { return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : -1; };
  // After an "E": 1 on the whole mark, 0 when a byte did not fit, -1 at the end.
  const auto attempt = [&]() -> int {
    for (std::size_t word = 0; word < 4; ++word) {
      if (word > 0) {
        const int separator = next();
        if (separator < 0) return -1;
        if (separator == 13 || separator == 14) {
          if (next() < 0) return -1;
        } else if (separator != '-') {
          return 0;
        }
      }
      for (std::size_t letter = word == 0 ? 1 : 0; letter < kWords[word].size(); ++letter) {
        const int byte = next();
        if (byte < 0) return -1;
        if (byte != kWords[word][letter]) return 0;
      }
    }
    return 1;
  };
  for (int byte = next(); byte >= 0; byte = next()) {
    if (byte != 'E') continue;
    const int result = attempt();
    if (result > 0) return at;
    if (result < 0) break;
  }
  return std::string::npos;
}

// The keeper copies a SAB stream up to and including its end mark and leaves the stream just
// past it, as the simple form finds it, wherever the mark falls among the keeper's reads:
// near misses, tag separators whose length byte is an "E" or a "-", marks at every offset of
// a long body and across the keeper's reads, and streams that end inside a mark.
TEST_F(ModelerKeeperTest, TheSabEndMarkIsFoundWhereTheSimpleFormFindsIt) {
  std::vector<std::string> bodies = {
      kModelerSabEnd,
      "EEnd-of-ACIS-data End-of-ACIS-data",
      "End-of-ACIS-datEnd-of-ACIS-data",
      "End\x0E" "Eof\x0D-ACIS\x0E\x04" "data",
      "End-of\x0E" "EACIS-data",
      "End--of-ACIS-data End-of-ACIS-data",
      "EndEnd-of-ACIS-data",
      "End-of-ACIS-dat",
      "End-of-ACIS-",
      "End\x0E",
      "no mark",
      "",
  };
  for (std::size_t offset = 0; offset < 80; ++offset)
    bodies.push_back(std::string(offset, 'x') + "E" + std::string(offset % 7, 'E') + kModelerSabEnd);
  bodies.push_back(std::string(5000, 'E') + "End\x0E\x02of\x0D\x04" "ACIS\x0E\x04" "data");
  // Marks that end in, or straddle, the last bytes of one of the keeper's reads of 4096 bytes.
  for (std::size_t offset = 4060; offset < 4100; offset += 3)
    bodies.push_back(std::string(offset, 'x') + kModelerSabEnd + " End-of-ACIS-data");
  for (const std::string& body : bodies) {
    for (const std::string& tail : {std::string(), std::string("-tail E")}) {
      const std::string bytes = modelerSab(21500, body, tail);
      SCOPED_TRACE(testing::Message() << "\"" << bytes.substr(19, 40) << "\" (" << bytes.size() << " bytes)");
      const std::size_t end = simpleSabEnd(bytes, 19);
      QvSmartPtr<QvDummyModelerGeometry> keeper = QvDummyModelerGeometry::newInstance();
      QvMemoryStreamPtr stream = modelerStream(bytes);
      std::uint32_t word = 7;
      const QvResultCode code = modelerCodeOf([&] { keeper->readFromStream(stream.get(), &word, true); });
      if (end == std::string::npos) {
        EXPECT_EQ(code, 83u);
        EXPECT_EQ(keeper->heldFormVersion(), 0);
        EXPECT_EQ(modelerBytesOf(keeper->keptData()), bytes);  // every byte read stays for a real body
      } else {
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(word, 0x020053FCu);
        EXPECT_EQ(stream->position(), end);
        EXPECT_EQ(modelerBytesOf(keeper->keptData()), bytes.substr(0, end));
      }
    }
  }
}

TEST_F(ModelerKeeperTest, WithoutAModelerTheHolderAnswersAsTheKeeper) {
  QvModelerGeometryPtr slot;
  slot = qvNewModelerGeometryOnDemand(&slot);
  slot->readFromStream(modelerStream(kSat700).get(), nullptr, true);
  QvGePlane plane;
  double length = 0.0;
  EXPECT_EQ(slot->planeOfRegion(plane), 3u);
  EXPECT_EQ(slot->getEdgeLengthSum(length), 3u);
  EXPECT_EQ(slot->bodyKind(), 0);
  EXPECT_EQ(slot->clearBody(), 3u);
  EXPECT_EQ(modelerWritten(*slot, 0x010002BC), kSat700);
  EXPECT_EQ(modelerWritten(*slot, 0x02000000), "");
  EXPECT_EQ(modelerWritten(*slot, 0x01000190), "");
}

// A stand-in for the modeler module: its bodies say they are solids and write a text of
// their own for any word.
class FakeBody : public QvDummyModelerGeometry {
 public:
  int bodyKind() override { return 2; }
  // A body that cannot make the data asked writes a little and fails.
  QvResultCode writeToStream(QvStreamBuf* stream, std::uint32_t, bool) override {
    if (refusesToWrite) {
      stream->putBytes("half", 4);
      return eQvNotImplementedYet;
    }
    stream->putBytes("converted", 9);
    return 0;
  }
  static inline bool refusesToWrite = false;
  // Parses whatever it is given (to the stream's end).
  QvResultCode readFromStream(QvStreamBuf* stream, std::uint32_t* word, bool) override {
    if (word != nullptr) *word = 0x020053FC;
    if (stream == nullptr) return 0;
    ++readsOfStreams;
    stream->seek(0, kQvSeekFromEnd);
    return 0;
  }
  static inline int readsOfStreams = 0;
};

class FakeCreator : public QvModelerGeometryCreator {
 public:
  QvResultCode createFromStream(std::vector<QvModelerGeometryPtr>& bodies, QvStreamBuf* stream, bool flag) override {
    QvModelerGeometryPtr body = QvModelerGeometryPtr::adopt(new QvRxObjectImpl<FakeBody>());
    body->readFromStream(stream, nullptr, flag);
    bodies.push_back(body);
    return 0;
  }
  QvResultCode writeModels(const std::vector<QvModelerGeometryPtr>&, QvStreamBuf*, std::uint32_t, bool) override {
    return eQvNotImplementedYet;
  }
  QvResultCode writeEntities(const std::vector<QvDbEntity*>&, QvStreamBuf*, std::uint32_t, bool) override {
    return eQvNotImplementedYet;
  }
  QvResultCode regionsFromCurves(const std::vector<QvDbEntity*>&, std::vector<QvModelerGeometryPtr>&) override {
    return eQvNotImplementedYet;
  }
};

QvRxObject* newFakeCreator() { return new QvRxObjectImpl<FakeCreator>(); }

class ModelerCreatorTest : public ModelerKeeperTest {
 protected:
  void SetUp() override {
    ModelerKeeperTest::SetUp();
    QvModelerGeometryCreator::staticClass()->setCreationFunction(newFakeCreator);
  }
  void TearDown() override {
    QvModelerGeometryCreator::staticClass()->setCreationFunction(nullptr);
    ModelerKeeperTest::TearDown();
  }
};

TEST_F(ModelerCreatorTest, SavesInAnotherFormOrVersionAreMadeByABodyForThatWriteOnly) {
  QvModelerGeometryPtr slot;
  slot = qvNewModelerGeometryOnDemand(&slot);
  slot->readFromStream(modelerStream(kSat700).get(), nullptr, true);
  struct Row {
    std::uint32_t asked;
    bool flag;
    const char* written;  // null: the kept bytes
  };
  const Row rows[] = {
      {0x010002BC, true, nullptr},       // the same form and version: the kept bytes
      {0, true, nullptr},                // nothing asked: the kept bytes
      {0x02000000, true, "converted"},   // another form
      {0x01000190, true, "converted"},   // an older version
      {0x01005214, true, "converted"},   // a newer version (as R13 data saved as R2000)
      {0x010002BC, false, "converted"},  // another flag
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.asked);
    EXPECT_EQ(modelerWritten(*slot, row.asked, row.flag), row.written != nullptr ? row.written : kSat700);
    // The holder keeps its place and its bytes.
    EXPECT_NE(dynamic_cast<QvModelerGeometryOnDemand*>(slot.get()), nullptr);
  }
  // A body that cannot make it: a newer version of the form held takes the kept bytes, and
  // nothing the failing body wrote is left; an older version or another form writes nothing.
  FakeBody::refusesToWrite = true;
  EXPECT_EQ(modelerWritten(*slot, 0x01005214), kSat700);
  EXPECT_EQ(modelerWritten(*slot, 0x01000190), "");
  EXPECT_EQ(modelerWritten(*slot, 0x02000000), "");
  FakeBody::refusesToWrite = false;
  // A query needs the real body, which then sits in the member.
  EXPECT_EQ(slot->bodyKind(), 2);
  EXPECT_NE(dynamic_cast<FakeBody*>(slot.get()), nullptr);
}

// A stream that holds bytes already takes the data after them, the converted data as the kept
// one, and keeps nothing a failing body wrote.
TEST_F(ModelerCreatorTest, AStreamHoldingBytesTakesTheDataAfterThem) {
  QvModelerGeometryPtr slot;
  slot = qvNewModelerGeometryOnDemand(&slot);
  slot->readFromStream(modelerStream(kSat700).get(), nullptr, true);
  const auto writtenAfterHead = [&slot](std::uint32_t word) {
    QvMemoryStreamPtr out = QvMemoryStream::newStream();
    out->putBytes("head", 4);
    EXPECT_EQ(slot->writeToStream(out.get(), word, true), 0u);
    return modelerBytesOf(out.get());
  };
  EXPECT_EQ(writtenAfterHead(0x01005214), "headconverted");
  EXPECT_EQ(writtenAfterHead(0), "head" + std::string(kSat700));
  FakeBody::refusesToWrite = true;
  EXPECT_EQ(writtenAfterHead(0x01005214), "head" + std::string(kSat700));
  FakeBody::refusesToWrite = false;
}

TEST_F(ModelerCreatorTest, AnUnknownSabEndMarkIsReadByTheRealBody) {
  FakeBody::readsOfStreams = 0;
  QvModelerGeometryPtr slot;
  slot = qvNewModelerGeometryOnDemand(&slot);
  QvMemoryStreamPtr stream = modelerStream(modelerSab(21500, "no mark here"));
  EXPECT_EQ(slot->readFromStream(stream.get(), nullptr, true), 0u);
  EXPECT_NE(dynamic_cast<FakeBody*>(slot.get()), nullptr);
  EXPECT_EQ(FakeBody::readsOfStreams, 2);  // the kept bytes, then the stream again
}

}  // namespace
