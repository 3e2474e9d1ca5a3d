// Result buffers through DWG filers: every value kind comes back as written, references go
// out with their kind's reference writer, and damaged items fail with a clear code.
#include "kit/db/core/xdata/res_buf_dwg.h"

#include <algorithm>
#include <functional>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/filers/filing_classes.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/tests/id_filer_recorder.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/db/core/tests/versioned_copy_filer.h"

namespace res_buf_dwg_tests {

class ResBufDwg : public ObjectBaseTest {
 protected:
  // The classes are registered before the database is constructed, and TearDown undoes the steps
  // in reverse. The filer is given the database so that handles in a buffer can be matched to
  // objects.
  void SetUp() override {
    ObjectBaseTest::SetUp();
    qvRegisterEventClasses();
    qvRegisterFilingClasses();
    QvDbDatabase::registerClass();
    QvDbDatabaseReactor::registerClass();
    QvDbObjectContextManager::registerClass();
    database = QvDbDatabasePtr::adopt(
        static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
    filer.setDatabase(database.get());
  }
  void TearDown() override {
    // The database has to go first, while the classes registered for it are still there.
    database.release();
    QvDbObjectContextManager::unregisterClass();
    QvDbDatabaseReactor::unregisterClass();
    QvDbDatabase::unregisterClass();
    qvUnregisterFilingClasses();
    qvUnregisterEventClasses();
    ObjectBaseTest::TearDown();
  }
  // Puts an object into the database under a handle the test chooses, so that a buffer can name it
  // by number or by hexadecimal text.
  QvDbObjectId resident(const char* name, QvDbHandle handle) {
    QvDbObjectPtr object = LoggedObject::make(&log_, name);
    return database->addObject(object.get(), QvDbObjectId(), handle);
  }
  // Writes at the filer's present position, goes back there and reads one buffer. The filer keeps
  // its contents between calls, so each case is appended behind the one before it.
  QvResBufPtr roundTrip(const QvResBuf* resBuf) {
    const std::uint64_t start = filer.tell();
    qvWriteResBufToDwg(&filer, resBuf);
    filer.seek(std::int64_t(start), 0);
    QvResBufPtr back = qvReadResBufFromDwg(&filer);
    // The reader must stop exactly where the writer did. One that takes too few or too many bytes
    // would otherwise go unnoticed when the value happens to match.
    EXPECT_EQ(filer.tell(), filer.length()) << resBuf->typeCode();
    return back;
  }

  QvDbDatabasePtr database;
  CopyFiler filer;
};

TEST_F(ResBufDwg, EveryValueKindComesBackUnderItsCode) {
  QvBinaryData chunk;
  // The zero in the middle shows that a chunk is carried by its length and does not end at a zero
  // byte.
  for (std::uint8_t byte : {1, 0, 255}) chunk.append(byte);
  QvCmColor color;
  color.setRGB(10, 20, 30);
  // One group code with a function that stores a value and one that tells whether the buffer read
  // back holds the same value.
  struct Case {
    int code;
    std::function<void(QvResBuf&)> set;
    std::function<bool(const QvResBuf&)> same;
  };
  // The values are chosen to show losses: letters beyond ASCII, negative numbers, numbers at or
  // next to the lowest of their width, and a chunk with no bytes. Codes 8 and 1000 are both
  // strings but of different value kinds, as 40 and 50 are for doubles. Code -3 has no value, so
  // only its code can be compared.
  const Case cases[] = {
      {1000, [](QvResBuf& r) { r.setString(u"Gr\u00f6\u00dfe"); },
       [](const QvResBuf& r) { return qvText(r.getString()) == u"Gr\u00f6\u00dfe"; }},
      {8, [](QvResBuf& r) { r.setString(u"LAYER"); },
       [](const QvResBuf& r) { return qvText(r.getString()) == u"LAYER"; }},
      {290, [](QvResBuf& r) { r.setBool(true); }, [](const QvResBuf& r) { return r.getBool(); }},
      {280, [](QvResBuf& r) { r.setInt8(-7); },
       [](const QvResBuf& r) { return r.getInt8() == -7; }},
      {1070, [](QvResBuf& r) { r.setInt16(-30000); },
       [](const QvResBuf& r) { return r.getInt16() == -30000; }},
      {1071, [](QvResBuf& r) { r.setInt32(INT32_MIN); },
       [](const QvResBuf& r) { return r.getInt32() == INT32_MIN; }},
      {160, [](QvResBuf& r) { r.setInt64(INT64_MIN + 1); },
       [](const QvResBuf& r) { return r.getInt64() == INT64_MIN + 1; }},
      {40, [](QvResBuf& r) { r.setDouble(-1.25); },
       [](const QvResBuf& r) { return r.getDouble() == -1.25; }},
      {50, [](QvResBuf& r) { r.setDouble(3.5); },
       [](const QvResBuf& r) { return r.getDouble() == 3.5; }},
      {1010, [](QvResBuf& r) { r.setPoint3d({1, -2, 3}); },
       [](const QvResBuf& r) { return r.getPoint3d() == QvGePoint3d(1, -2, 3); }},
      {310, [&](QvResBuf& r) { r.setBinaryChunk(chunk); },
       [&](const QvResBuf& r) {
         const QvBinaryData back = r.getBinaryChunk();
         // Given both ends of both ranges, std::equal also fails when the lengths differ.
         return std::equal(back.begin(), back.end(), chunk.begin(), chunk.end());
       }},
      {1004, [](QvResBuf& r) { r.setBinaryChunk(QvBinaryData()); },
       [](const QvResBuf& r) { return r.getBinaryChunk().isEmpty(); }},
      {320, [](QvResBuf& r) { r.setHandle(0xABCDEF0123ull); },
       [](const QvResBuf& r) { return r.getHandle() == 0xABCDEF0123ull; }},
      {5011, [&](QvResBuf& r) { r.setColor(color); },
       [&](const QvResBuf& r) { return r.getColor() == color; }},
      {-3, [](QvResBuf&) {}, [](const QvResBuf&) { return true; }},
  };
  for (const Case& c : cases) {
    QvResBufPtr resBuf = QvResBuf::create(c.code);
    c.set(*resBuf);
    QvResBufPtr back = roundTrip(resBuf.get());
    EXPECT_EQ(back->typeCode(), c.code);
    EXPECT_TRUE(c.same(*back)) << c.code;
  }
}

// Code 1005 holds its handle as text, yet it is filed as a reference: the text is looked up in the
// filer's database, and the buffer read back gives the id of that object. Asked for a string, it
// gives the handle's text again.
TEST_F(ResBufDwg, AHandleTextComesBackAsTheIdOfItsObject) {
  const QvDbObjectId id = resident("a", 0x1A2B);
  QvResBufPtr resBuf = QvResBuf::create(1005);
  resBuf->setString(u"1A2B");
  QvResBufPtr back = roundTrip(resBuf.get());
  EXPECT_EQ(back->typeCode(), 1005);
  EXPECT_EQ(back->getObjectId(database.get()), id);
  EXPECT_EQ(qvText(back->getString()), u"1A2B");
  EXPECT_EQ(qvText(resBuf->getString()), u"1A2B") << "writing leaves the buffer";

  // The text is hexadecimal, so this is handle 0x77, which no object here has. It comes back as a
  // null id and raises no error.
  QvResBufPtr missing = QvResBuf::create(1005);
  missing->setString(u"77");
  EXPECT_TRUE(roundTrip(missing.get())->getObjectId(database.get()).isNull());
}

TEST_F(ResBufDwg, ReferencesGoOutThroughTheirKindsWriter) {
  const QvDbObjectId target = resident("t", 0x40);
  // Lets the recorder answer with the test's database. The pointer is borrowed from the fixture,
  // which outlives the recorder.
  struct WithDatabase : IdFilerRecorder {
    QvDbDatabase* owner = nullptr;
    QvDbDatabase* database() const override { return owner; }
  };
  QvStaticRxObject<WithDatabase> recorder;
  recorder.owner = database.get();
  // Codes 5 and 1005 hold handles as text, but they go out as soft pointers just as 330 does. The
  // other three codes each have a reference kind of their own.
  const std::pair<int, int> cases[] = {{5, kQvSoftPointerRef},   {1005, kQvSoftPointerRef},
                                       {330, kQvSoftPointerRef}, {340, kQvHardPointerRef},
                                       {350, kQvSoftOwnerRef},   {360, kQvHardOwnerRef}};
  for (const auto& [code, kind] : cases) {
    QvResBufPtr resBuf = QvResBuf::create(code);
    resBuf->setObjectId(target);
    // The recorder collects over all writes, so it is emptied to leave just this code's reference
    // for the comparison.
    recorder.references.clear();
    qvWriteResBufToDwg(&recorder, resBuf.get());
    const std::vector<std::pair<int, QvDbObjectId>> expected = {{kind, target}};
    EXPECT_EQ(recorder.references, expected) << code;
  }
}

TEST_F(ResBufDwg, DamagedOrUnfileableItemsFailWithACode) {
  // Code 80 lies in the gap between the ranges 60 to 79 and 90 to 99. Writing it succeeds and
  // leaves the two bytes of the 16-bit code; it is the reader that refuses it, unlike -3, which
  // reads back without a value.
  QvResBufPtr noValue = QvResBuf::create(80);
  qvWriteResBufToDwg(&filer, noValue.get());
  EXPECT_EQ(filer.length(), 2u) << "a code of no value writes the code alone";
  filer.seek(0, 0);
  EXPECT_EQ(qvCodeThrownBy([&] { qvReadResBufFromDwg(&filer); }), 67u);

  // A chunk claiming far more bytes than the stream holds fails at the stream's end.
  CopyFiler damaged;
  // Laid out by hand as the code, the chunk's length and then four bytes, against a claimed length
  // of 2147483647.
  damaged.writeInt16(310);
  damaged.writeInt32(0x7FFFFFFF);
  damaged.writeInt32(0);
  damaged.seek(0, 0);
  EXPECT_EQ(qvCodeThrownBy([&] { qvReadResBufFromDwg(&damaged); }), 46u);

  // This filer is given no database, so the bare handle 0x40 cannot be turned into an object id.
  CopyFiler withoutDatabase;
  QvResBufPtr reference = QvResBuf::create(340);
  reference->setHandle(0x40);
  EXPECT_EQ(qvCodeThrownBy([&] { qvWriteResBufToDwg(&withoutDatabase, reference.get()); }), 122u);
  // Taken after the failed write above, so bytes that write may have left do not count. The null
  // buffer must be refused before anything is written.
  const std::uint64_t before = withoutDatabase.length();
  EXPECT_EQ(qvCodeThrownBy([&] { qvWriteResBufToDwg(&withoutDatabase, nullptr); }), 20u);
  EXPECT_EQ(withoutDatabase.length(), before);
}

}  // namespace res_buf_dwg_tests
