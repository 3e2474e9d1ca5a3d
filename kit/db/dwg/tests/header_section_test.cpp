#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/header/header_order.h"
#include "kit/db/dwg/dwg_file_stream.h"
#include "kit/db/dwg/tests/database_classes_fixture.h"
#include "tests/support/test_paths.h"

namespace {

std::uint32_t writerLong(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The header variables' data of an R13-R2000 file: the first section locator points at the
// section, whose sentinel is followed by the data size and the data.
QvArray<std::uint8_t> writerHeaderData(const std::string& name) {
  std::ifstream in(std::string(testDrawingsDir()) + "/dwg/" + name, std::ios::binary);
  std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  EXPECT_GT(file.size(), 0x40u) << name;
  if (file.size() <= 0x40) return {};
  const std::size_t section = writerLong(file, 0x1A);
  const std::size_t size = writerLong(file, section + 16);
  EXPECT_LE(section + 20 + size, file.size());
  if (section + 20 + size > file.size()) return {};
  QvArray<std::uint8_t> data;
  for (std::size_t at = section + 20; at < section + 20 + size; ++at) data.append(file[at]);
  return data;
}

// A plain object, so that the ids read lead to resident objects.
class WriterObject : public QvDbObject {
 public:
  WriterObject() : QvDbObject(new QvDbObjectImpl) {}
};

// A file stream whose references become resident objects of its database under their handles.
class WriterFileStream : public QvDwgFileStream {
 public:
  explicit WriterFileStream(QvDbDatabase* database) : database_(database) {}
  QvDbObjectId idFromHandle(QvDbHandle handle) override {
    if (handle == 0) return QvDbObjectId();
    QvDbObjectId id = database_->idFromHandle(handle);
    if (!id.isNull()) return id;
    return database_->addObject(QvDbObjectPtr::adopt(new WriterObject).get(), QvDbObjectId(),
                                handle);
  }

 private:
  QvDbDatabase* database_;
};

class HeaderSection : public DwgDatabaseTest {
 protected:
  // Reads the variables of data into database; the bits the read took. With reserved, the
  // four 16-bit values that follow go there.
  static std::uint32_t writerRead(QvDbDatabase* database, const QvArray<std::uint8_t>& data,
                                  const QvDwgFileFacts& facts, std::int16_t* reserved = nullptr) {
    WriterFileStream in(database);
    in.initFor(&data, facts);
    QvString names[3];
    qvReadDwgHeaderVariables(database, &in, names);
    const std::uint32_t bits = in.position();
    for (int index = 0; reserved != nullptr && index < 4; ++index) reserved[index] = in.readInt16();
    return bits;
  }
  static QvArray<std::uint8_t> writerWrite(QvDbDatabase* database, const QvDwgFileFacts& facts) {
    QvArray<std::uint8_t> bytes;
    QvDwgFileStream out;
    out.attachBufferFor(&bytes, facts);
    qvWriteDwgHeaderVariables(database, &out);
    out.finishBuffer();
    return bytes;
  }
};

// Every R13-R2000 drawing's header variables are read up to the group that follows them, the
// last rows (standard block and linetype ids) land where the file has them, and a section
// written from them reads back into the same section.
TEST_F(HeaderSection, CorpusHeadersReadToTheirEndAndWriteBackEqual) {
  struct Case {
    const char* file;
    int version;
  };
  for (const Case& c : {Case{"r13-example.dwg", 19}, Case{"r14-example.dwg", 21},
                        Case{"r14-sample.dwg", 21}, Case{"r2000-ellipse.dwg", 23},
                        Case{"r2000-entities-2d.dwg", 23}, Case{"r2000-entities-3d.dwg", 23},
                        Case{"r2000-leader.dwg", 23}, Case{"r2000-multiline.dwg", 23},
                        Case{"r2000-polyline.dwg", 23}, Case{"r2000-sample.dwg", 23},
                        Case{"r2000-spline.dwg", 23}, Case{"r2000-text.dwg", 23}}) {
    SCOPED_TRACE(c.file);
    const QvArray<std::uint8_t> data = writerHeaderData(c.file);
    QvDwgFileFacts facts;
    facts.version = c.version;
    QvDbDatabasePtr read = newDatabase();
    std::int16_t reserved[4] = {};
    const std::uint32_t bits = writerRead(read.get(), data, facts, reserved);
    // The variables end within the data; a group of four 16-bit values (72 bits) and the
    // padding follow, in R13 files too, where the rule has none: the loader leaves it unread
    // there. Only the R13 file holds the -1 the writer puts there.
    EXPECT_GE(data.length() * 8 - bits, 72u);
    EXPECT_LT(data.length() * 8 - bits, 72u + 16u);
    if (c.version == 19) {
      for (std::int16_t value : reserved) EXPECT_EQ(value, -1);
    }
    const QvDbDatabaseImpl& r = *read->databaseImpl();
    EXPECT_EQ(r.fileValues.reals[0], 412148564080.0);
    EXPECT_GT(r.header.ltscale, 0.0);
    EXPECT_NE(r.fileHandseed(), 0u);
    EXPECT_EQ(r.blockTableId.handle(), 1u);
    EXPECT_EQ(r.modelSpaceIdCache.handle(), 0x1Fu);
    EXPECT_EQ(r.continuousLinetypeIdCache.handle(), 0x16u);

    const QvArray<std::uint8_t> written = writerWrite(read.get(), facts);
    QvDbDatabasePtr again = newDatabase();
    writerRead(again.get(), written, facts);
    const QvArray<std::uint8_t> rewritten = writerWrite(again.get(), facts);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), rewritten.begin(), rewritten.end()));
    const QvDbDatabaseImpl& a = *again->databaseImpl();
    EXPECT_EQ(a.header.extmax, r.header.extmax);
    EXPECT_EQ(a.header.tducreate.julianDate(), r.header.tducreate.julianDate());
    EXPECT_EQ(a.header.menuname, r.header.menuname);
    EXPECT_EQ(a.dimtxt, r.dimtxt);
    EXPECT_EQ(a.dimtmove, r.dimtmove);
    EXPECT_EQ(a.header.celweight, r.header.celweight);
    EXPECT_EQ(a.fileHandseed(), r.fileHandseed());
  }
}

}  // namespace
