// The 2004 and 2010 files of the corpus through the loaders, damaged copies of them, the
// writers' loop (an R2000 drawing written as 2004 and 2010 and read back), missing sections,
// and protected drawings with a test-only encryption service.
#include "kit/db/module/tests/kwrite_support.h"

#include "kit/db/module/tests/damaged_copies.h"
#include "kit/db/module/tests/xor_test_crypt.h"

#include <memory>
#include <random>
#include <set>
#include <string>

#include "kit/db/core/header/header_order.h"
#include "kit/db/dwg/dwg_file_security.h"
#include "kit/db/dwg/dwg_r21_file_split_stream.h"
#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/db/dwg/dwg_r21_file_controller.h"
#include "kit/db/tables/table.h"
#include "kit/rx/file_path.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/runtime.h"

namespace {

const char* const kR18LoaderFiles[] = {"r2004-line.dwg", "r2004-sample.dwg", "r2010-text.dwg", "r2010-sample.dwg"};

// Codes a damaged file may give: check values, records, structure, expansion, page numbers, end
// of data, passwords and encryption, a changed stamp (42, 58); and while classes are still
// missing, an object of a class not built (4) or a part not built yet (3).
const std::set<QvResultCode> kR18DamageCodes = {81, 83, 169, 5, 28, 46, 305, 307, 42, 58, 67, 69, 4, 3};

QvSmartPtr<QvMemoryStream> r18Written(QvDbDatabase& database, int version) {
  QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
  database.writeFile(stream.get(), 0, QvDbFileVersion(version), false);
  return stream;
}

std::vector<std::uint8_t> r18BytesOf(QvStreamBuf& stream) {
  std::vector<std::uint8_t> bytes(stream.length());
  stream.seek(0, kQvSeekFromStart);
  if (!bytes.empty()) stream.getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// Host services that offer the passwords of offers, one a request, then none.
class R18PasswordHost : public QvDbHostAppServices {
 public:
  std::vector<QvString> offers;
  int requests = 0;
  bool requestPassword(const QvString&, int, QvString& password) override {
    if (std::size_t(requests) >= offers.size()) return false;
    password = offers[std::size_t(requests++)];
    return true;
  }
};

}  // namespace

TEST_F(LoaderTest, R18CorpusFilesOpenAndLoadWhatIsBuilt) {
  for (const char* name : kR18LoaderFiles) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    const QvResultCode code = loaderCodeOf([&] { database->readFile(loaderStream(bytes).get(), true); });
    ASSERT_EQ(code, 0u);
    EXPECT_EQ(int(database->databaseImpl()->originalVersion), std::string(name).find("2004") != std::string::npos ? 25 : 29);
    EXPECT_EQ(database->databaseImpl()->header.dwgcodepage, 30);
    EXPECT_GT(database->databaseImpl()->idTable().stubCount(), 10);
    const QvResultCode finish = loaderCodeOf([&] { database->closeFileController(); });
    EXPECT_TRUE(finish == 0 || finish == 4) << "finishes with " << finish;
  }
}

namespace {

// The framed header data of a 2004, 2007 or 2010 file: the section after its sentinel, its size
// (and, for 2010, the high size) before the data.
QvArray<std::uint8_t> r18HeaderData(QvStreamBuf& section, int version) {
  section.seek(16, kQvSeekFromStart);
  const auto size = std::uint32_t(qvDwgReadLittle(section, 4));
  if (version == 29) qvDwgReadLittle(section, 4);  // the high size
  QvArray<std::uint8_t> data;
  data.resize(size);
  section.getBytes(data.mutableData(), size);
  return data;
}

// The header section of a file's bytes, by the container of its version.
QvArray<std::uint8_t> r18HeaderDataOf(std::vector<std::uint8_t>& bytes, int version) {
  auto file = QvFlatMemStream::newStream(bytes.data(), bytes.size());
  if (version == 27) {
    QvDwgR21FileController container;
    container.setFileStream(file.get());
    container.readContainer();
    QvDwgR21PagedStream* section = container.presentSection(u"AcDb:Header");
    return section == nullptr ? QvArray<std::uint8_t>() : r18HeaderData(*section, version);
  }
  QvDwgR18FileController container;
  container.setFileStream(file.get());
  container.readContainer();
  QvDwgR18PagedStream* section = container.presentSection(u"AcDb:Header");
  return section == nullptr ? QvArray<std::uint8_t>() : r18HeaderData(*section, version);
}

}  // namespace

// The header rows of versions 25, 27 and 29 take each corpus header to its end: a 2004 header's
// bits up to its last byte, a 2007 or 2010 header's data part exactly up to its text stream,
// its handles not past the end (the corpus's 2010 files hold ten bytes of handle data after the
// last reference the rows name).
TEST_F(LoaderTest, R18HeaderRowsReadEveryHeaderToItsEnd) {
  const std::pair<const char*, int> files[] = {{"r2004-line.dwg", 25},  {"r2004-sample.dwg", 25},
                                               {"r2007-arc.dwg", 27},   {"r2007-sample.dwg", 27},
                                               {"r2010-text.dwg", 29},  {"r2010-sample.dwg", 29}};
  for (const auto& [name, version] : files) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    QvArray<std::uint8_t> data;
    ASSERT_EQ(loaderCodeOf([&] { data = r18HeaderDataOf(bytes, version); }), 0u);
    ASSERT_GT(data.length(), 0u) << "no header section";
    const int maintenance = bytes[0x0B];
    const QvDwgFileFacts facts{version, maintenance, QvCodePageId(30), nullptr};
    QvDwgFileSplitStream plain;
    QvDwgR21FileSplitStream wide;
    QvDwgFileSplitStream& in = version >= 27 ? static_cast<QvDwgFileSplitStream&>(wide) : plain;
    in.initFor(&data, facts);
    in.setSplit(version >= 27);
    if (version >= 27) in.beginObject();
    QvString names[3];
    ASSERT_EQ(loaderCodeOf([&] {
      qvReadDwgHeaderVariables(database_.get(), &in, names);
      qvReadDwgHeaderReserved(&in);
    }), 0u);
    const std::uint64_t bits = std::uint64_t(data.length()) * 8;
    if (version == 25) {
      EXPECT_LT(bits - in.position(), 8u);
    } else {
      EXPECT_EQ(in.position(), in.endMark());
      EXPECT_LE(std::uint64_t(in.positions().handles), bits);
    }
  }
}

// Cut copies and changed bytes of every file give an error or read.
class R18DamageTest : public LoaderTest, public testing::WithParamInterface<const char*> {};

TEST_P(R18DamageTest, CutAndChangedCopiesGiveErrors) {
  loaderExpectDamagedCopiesRefused(loaderCorpusBytes(GetParam()), 0x400, kR18DamageCodes, [](std::vector<std::uint8_t>& bytes) {
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    return loaderCodeOf([&] { database->readFile(loaderStream(bytes).get()); });
  });
}

INSTANTIATE_TEST_SUITE_P(R18Files, R18DamageTest, testing::ValuesIn(kR18LoaderFiles));

// A file whose container lacks a section the load needs gives 169 naming the section.
TEST_F(LoaderTest, R18MissingSectionsGiveNeedsRecoveryNamingTheSection) {
  QvDwgR18FileController writer;
  QvSmartPtr<QvMemoryStream> out = QvMemoryStream::newStream();
  writer.setFileStream(out.get());
  out->putBytes(qvDwgR18Sequence().data(), 256);
  QvDwgR18PagedStream* header = writer.addSection(u"AcDb:Header", 0x7400, 2, 0);
  header->startWriting();
  header->putBytes("header", 6);
  header->truncate();
  writer.writeMaps();
  writer.writeFileHeader("AC1018");
  std::vector<std::uint8_t> bytes = r18BytesOf(*out);
  try {
    loaderRead(bytes, true);
    ADD_FAILURE() << "the file read";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), 169u);
    EXPECT_NE(qvPathToUtf8(error.description()).find("AcDb:AcDbObjects"), std::string::npos);
  }
}

// The writers' loop: an R2000 drawing (every record kept raw) written as 2004 and as 2010 is
// read back and written as R2000 again: the toolkit's dump of that copy is the dump of the
// drawing written as R2000 directly. Written twice, a 2004 or 2010 file has the same bytes.
TEST_F(KwriteTest, R2000SampleWrittenAs2004And2010ReadsBackUnchanged) {
  keeperClasses_ = kwriteInstallRawKeeper(true);
  std::vector<std::uint8_t> original = loaderCorpusBytes("r2000-sample.dwg");
  const std::vector<QvString> kept = kwriteKeepFileClasses(original);
  QvDbDatabasePtr database = loaderRead(original, false);
  std::string direct;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(kwriteBytes(*database, 23), "r18_direct.dwg"), &direct), 0) << direct;
  for (int version : {25, 29}) {
    SCOPED_TRACE(version);
    std::vector<std::uint8_t> first, second;
    ASSERT_EQ(loaderCodeOf([&] { first = r18BytesOf(*r18Written(*database, version)); }), 0u);
    second = r18BytesOf(*r18Written(*database, version));
    EXPECT_TRUE(first == second);
    QvDbDatabasePtr back;
    ASSERT_EQ(loaderCodeOf([&] { back = loaderRead(first, false); }), 0u);
    EXPECT_EQ(int(back->databaseImpl()->originalVersion), version);
    // 2004 and later files carry no viewport entity header table in their header; until the
    // R2000 save preparation rebuilds it, the copy takes the original's by handle.
    QvDbDatabaseImpl& backImpl = *back->databaseImpl();
    const QvDbDatabaseImpl& originalImpl = *database->databaseImpl();
    backImpl.vxTableId = back->idFromHandle(originalImpl.vxTableId.handle());
    backImpl.fileValues.currentViewportEntityHeaderId =
        back->idFromHandle(originalImpl.fileValues.currentViewportEntityHeaderId.handle());
    std::string copy;
    const std::string name = "r18_copy_" + std::to_string(version) + ".dwg";
    ASSERT_EQ(kwriteRunHctdump(kwriteSaved(kwriteBytes(*back, 23), name), &copy), 0) << copy;
    EXPECT_TRUE(copy == direct) << copy.substr(0, 2000);
  }
  kwriteForgetFileClasses(kept);
}

// Tables read from an R2000 drawing are saved as 2010 with a table content made from their cell
// records, and read back as tables of the same sizes and cell texts; 2004 takes them as they are.
TEST_F(LoaderTest, TablesOfAnR2000DrawingComeBackFromItsSaveAs2010) {
  std::vector<std::uint8_t> original = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr database = loaderRead(original, false);
  const auto cellsOf = [](QvDbDatabase& drawing) {
    std::vector<std::string> found;
    for (QvDbHandle handle : {QvDbHandle(0x528), QvDbHandle(0xA35)}) {
      const QvSmartPtr<QvDbTable> table =
          QvSmartPtr<QvDbTable>::cast(drawing.idFromHandle(handle).openObject(kQvDbForRead).get());
      if (!table) {
        found.push_back("no table");
        continue;
      }
      std::string text = std::to_string(table->numRows()) + "x" + std::to_string(table->numColumns());
      for (std::uint32_t r = 0; r < table->numRows(); ++r)
        for (std::uint32_t c = 0; c < table->numColumns(); ++c)
          if (!table->cell(r, c).merged) {
            const QvString cell = table->textString(r, c);
            text += "|";
            for (int i = 0; i < int(cell.length()); ++i) text += char(cell.c_str()[i] & 0x7F);
          }
      found.push_back(text);
    }
    return found;
  };
  const std::vector<std::string> expected = cellsOf(*database);
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_EQ(expected[0].rfind("7x3|Table sample|", 0), 0u) << expected[0];
  std::vector<std::uint8_t> as2010;
  ASSERT_EQ(loaderCodeOf([&] { as2010 = r18BytesOf(*r18Written(*database, 29)); }), 0u);
  QvDbDatabasePtr back;
  ASSERT_EQ(loaderCodeOf([&] { back = loaderRead(as2010, false); }), 0u);
  EXPECT_EQ(cellsOf(*back), expected);
  std::vector<std::uint8_t> as2004;
  ASSERT_EQ(loaderCodeOf([&] { as2004 = r18BytesOf(*r18Written(*database, 25)); }), 0u);
  EXPECT_EQ(loaderCodeOf([&] { loaderRead(as2004, false); }), 0u);
}

// Protected drawings: with the test service registered, a file written protected opens with its
// password: given, found in the host's cache without asking the host, or offered by the host
// (and then kept in the cache); a wrong password given gives 306, none at all 305; without the
// service the file gives 307 before any object is read. Its security section stores the
// provider name's length in bytes.
TEST_F(KwriteTest, ProtectedDrawingsOpenOnlyWithTheirPassword) {
  kwriteBuild();
  QvDwgSecurityData& security = database_->databaseImpl()->fileValues.security;
  security.flags = 1;
  security.password = u"secret";
  security.providerName = u"Tests";
  EXPECT_EQ(loaderCodeOf([&] { r18Written(*database_, 25); }), 307u);  // no service yet
  auto cipher = std::make_unique<QvXorTestCryptScope>();
  std::vector<std::uint8_t> bytes = r18BytesOf(*r18Written(*database_, 25));
  QvSmartPtr<R18PasswordHost> host = QvSmartPtr<R18PasswordHost>::adopt(new QvRxObjectImpl<R18PasswordHost>());
  const auto openWith = [&](const QvString& password) {
    return loaderCodeOf([&] {
      QvDbDatabasePtr read = qvCreateDatabase(host.get(), false, 0);
      read->readFile(loaderStream(bytes).get(), false, nullptr, password);
      EXPECT_EQ(read->databaseImpl()->fileValues.security.password.compare(u"secret"), 0);
      EXPECT_EQ(read->databaseImpl()->fileValues.security.providerName.compare(u"Tests"), 0);
    });
  };
  EXPECT_EQ(openWith(u"secret"), 0u);
  QvDwgR18FileController container;
  auto file = loaderStream(bytes);
  container.setFileStream(file.get());
  container.readContainer();
  QvDwgR18PagedStream* section = container.presentSection(u"AcDb:Security");
  ASSERT_NE(section, nullptr);
  section->seek(16, kQvSeekFromStart);
  EXPECT_EQ(qvDwgReadLittle(*section, 4), 10u);  // "Tests": five characters, ten bytes
  EXPECT_EQ(openWith(u"wrong"), 306u);
  EXPECT_EQ(openWith(u""), 305u);  // the cache is empty and the host offers none
  host->offers = {u"guess", u"secret"};
  EXPECT_EQ(openWith(u""), 0u);
  EXPECT_EQ(host->requests, 2);
  QvSmartPtr<QvPasswordCache> cache = host->passwordCache();
  ASSERT_EQ(cache->count(), 1u);  // the host's right password, kept
  EXPECT_EQ(openWith(u""), 0u);
  EXPECT_EQ(host->requests, 2);  // the cache served it
  EXPECT_EQ(cache->count(), 1u);
  cipher.reset();
  EXPECT_EQ(openWith(u"secret"), 307u);
}
