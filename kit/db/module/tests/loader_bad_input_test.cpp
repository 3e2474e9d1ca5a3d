#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <set>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/dwg/dwg_r18_container.h"
#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/db/dwg/dwg_r18_paged_stream.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/rx/memory_stream.h"
#include "tests/fixtures/shifted_object_map.h"

namespace {

const char* const kLoaderR13ToR2000Files[] = {
    "r13-example.dwg",       "r14-example.dwg",   "r14-sample.dwg",       "r2000-ellipse.dwg",
    "r2000-entities-2d.dwg", "r2000-entities-3d.dwg", "r2000-leader.dwg", "r2000-multiline.dwg",
    "r2000-polyline.dwg",    "r2000-sample.dwg",  "r2000-spline.dwg",     "r2000-text.dwg",
};

// Codes a damaged file may give: check value, record, structure, end of data, input, version,
// a stamp changed into no DWG stamp (58); and while classes are still missing, an object of a
// class not built (4) or a part not built yet (3).
const std::set<QvResultCode> kLoaderDamageCodes = {81, 83, 169, 46, 5, 42, 58, 67, 69, 4, 3};

}  // namespace

TEST_F(LoaderTest, EveryCorpusFileOpensAndLoadsWhatIsBuilt) {
  for (const char* name : kLoaderR13ToR2000Files) {
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    ASSERT_EQ(loaderCodeOf([&] { database->readFile(loaderStream(bytes).get(), true); }), 0)
        << name;
    EXPECT_GT(database->databaseImpl()->idTable().stubCount(), 10) << name;
    const QvResultCode finish = loaderCodeOf([&] { database->closeFileController(); });
    EXPECT_TRUE(finish == 0 || finish == 4) << name << " finishes with " << finish;
  }
}

// Cut copies of every file and changed bytes of one give an error, never a crash, a hang or
// an unbounded allocation (the sanitizer run watches the last two).
TEST_F(LoaderTest, DamagedFilesGiveErrors) {
  auto expectDamageCode = [&](std::vector<std::uint8_t>& bytes, const std::string& what) {
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    const QvResultCode code = loaderCodeOf([&] { database->readFile(loaderStream(bytes).get()); });
    EXPECT_TRUE(code == 0 || kLoaderDamageCodes.count(code) != 0) << what << ": " << code;
  };
  for (const char* name : kLoaderR13ToR2000Files) {
    const std::vector<std::uint8_t> whole = loaderCorpusBytes(name);
    for (std::size_t cut = 1; cut <= 20; ++cut) {
      const auto kept = std::ptrdiff_t(whole.size() * cut / 21);
      std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + kept);
      expectDamageCode(bytes, std::string(name) + " cut " + std::to_string(cut));
    }
  }
  const std::vector<std::uint8_t> sample = loaderCorpusBytes("r2000-sample.dwg");
  std::mt19937 random(20261214);
  std::uniform_int_distribution<std::size_t> position(0, sample.size() - 1);
  std::uniform_int_distribution<int> value(0, 255);
  for (int i = 0; i < 500; ++i) {
    std::vector<std::uint8_t> bytes = sample;
    const std::size_t at = position(random);
    bytes[at] = std::uint8_t(value(random));
    expectDamageCode(bytes, "byte " + std::to_string(at));
  }
}

// A map whose handle step was raised, its check value written anew, passes every check value
// yet names handles its objects do not carry: the open needs recovery, whole or partial.
TEST_F(LoaderTest, ObjectMapNamingOtherHandlesNeedsRecovery) {
  const struct {
    const char* name;
    std::uint64_t handle;  // the first handle shifted, in the map's last piece
  } cases[] = {{"r2000-entities-2d.dwg", 0x52}, {"r14-example.dwg", 0xE32}, {"r13-example.dwg", 0x1FA8}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = shifted_map::WithShiftedHandleStep(loaderCorpusBytes(c.name), c.handle);
    ASSERT_FALSE(bytes.empty()) << c.name;
    for (const bool partial : {true, false}) {
      QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
      EXPECT_EQ(loaderCodeOf([&] { database->readFile(loaderStream(bytes).get(), partial); }), 169)
          << c.name << (partial ? " opened" : " loaded whole");
    }
  }
}

// A class section one letter of whose class names was changed reads as well-formed classes,
// but its check value no longer matches: the read refuses it, as the toolkit's check does,
// instead of converting the drawing with a class it never had.
TEST_F(LoaderTest, AClassSectionWhoseCheckValueFailsIsRefused) {
  const char* const names[] = {"r13-example.dwg", "r14-example.dwg", "r2000-sample.dwg", "r2000-text.dwg"};
  const std::string name = "AcDbDictionaryWithDefault";
  for (const char* file : names) {
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(file);
    // The class section's locator: record 1 of the file header's list (number, address, size).
    std::uint32_t address = 0;
    std::memcpy(&address, bytes.data() + 0x19 + 9 + 1, 4);
    const auto at = std::search(bytes.begin() + address, bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end()) << file;
    at[14] ^= 0x20;  // "Dictionarywith"
    for (const bool partial : {true, false}) {
      QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
      EXPECT_EQ(loaderCodeOf([&] { database->readFile(loaderStream(bytes).get(), partial); }), eQvDwgCrcDoesNotMatch)
          << file << (partial ? " opened" : " loaded whole");
    }
  }
}

namespace {

using SectionEdit = std::function<void(const std::u16string& name, std::vector<std::uint8_t>& bytes)>;

// A 2004-format file whose named sections edit changes, written anew: its file header's values
// and every section (name, number, page size, compression, encryption and bytes) in a container
// written as the kit writes one.
std::vector<std::uint8_t> withSectionsEdited(const std::vector<std::uint8_t>& file, const SectionEdit& edit) {
  std::vector<std::uint8_t> original = file;
  QvDwgR18FileController reader;
  const auto in = QvFlatMemStream::newStream(original.data(), original.size());
  reader.setFileStream(in.get());
  reader.readContainer();
  QvSmartPtr<QvMemoryStream> out = QvMemoryStream::newStream();
  QvDwgR18FileController writer;
  writer.setFileStream(out.get());
  writer.fileHeader() = reader.fileHeader();
  out->putBytes(qvDwgR18Sequence().data(), 256);
  for (const auto& section : reader.sections()) {
    std::vector<std::uint8_t> bytes(section->size);
    section->rewind();
    if (!bytes.empty()) section->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    edit(std::u16string(section->name.c_str()), bytes);
    QvDwgR18PagedStream& made =
        *writer.addSection(section->name, section->pageSize, section->compression, section->encryption);
    made.number = section->number;
    made.startWriting();
    if (!bytes.empty()) made.putBytes(bytes.data(), std::uint32_t(bytes.size()));
    made.truncate();
  }
  writer.writeMaps();
  writer.writeFileHeader("AC1018");
  std::vector<std::uint8_t> edited(out->length());
  out->seek(0, kQvSeekFromStart);
  out->getBytes(edited.data(), std::uint32_t(edited.size()));
  return edited;
}

// The handles of an object map section in order, with their offsets.
std::vector<std::pair<std::uint64_t, std::uint64_t>> mapEntries(const std::vector<std::uint8_t>& map) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> entries;
  std::uint64_t handle = 0;
  for (std::size_t piece = 0; piece + 2 <= map.size();) {
    const std::size_t size = std::size_t(map[piece]) << 8 | map[piece + 1];
    if (size <= 2) break;
    std::int64_t offset = 0;
    for (std::size_t at = piece + 2; at < piece + size;) {
      std::int64_t step = 0, moved = 0;
      if (!shifted_map::ModularChar(map, piece + size, &at, false, &step) ||
          !shifted_map::ModularChar(map, piece + size, &at, true, &moved))
        return entries;
      handle += std::uint64_t(step);
      offset += moved;
      entries.emplace_back(handle, std::uint64_t(offset));
    }
    piece += size + 2;
  }
  return entries;
}

// The map section with the handle step leading to one of its later handles raised by one (as
// the fixture raises an R2000 file's: the section placed where it finds that file's map);
// empty when no handle has such a step.
std::vector<std::uint8_t> shiftedMapSection(const std::vector<std::uint8_t>& map) {
  constexpr std::size_t kAt = 48;
  std::vector<std::uint8_t> file(kAt, 0);
  file[44] = std::uint8_t(kAt);
  file.insert(file.end(), map.begin(), map.end());
  const auto entries = mapEntries(map);
  for (std::size_t i = entries.size(); i-- > entries.size() / 2;) {
    std::vector<std::uint8_t> shifted = shifted_map::WithShiftedHandleStep(file, entries[i].first);
    if (!shifted.empty()) return {shifted.begin() + kAt, shifted.end()};
  }
  return {};
}

// The objects section with the stored check value of the record at offset changed (its sizes
// are a modular short, as in 2004 files).
void breakRecordCheckValue(std::vector<std::uint8_t>& objects, std::uint64_t offset) {
  std::size_t at = std::size_t(offset), size = 0;
  for (int shift = 0;; shift += 15, at += 2) {
    const std::size_t word = std::size_t(objects[at]) | std::size_t(objects[at + 1]) << 8;
    size |= (word & 0x7FFF) << shift;
    if ((word & 0x8000) == 0) break;
  }
  objects[at + 2 + size] ^= 0x5A;
}

}  // namespace

// A 2004 file whose map names handles its objects do not carry needs recovery (169), opened or
// loaded whole, even where another object fails first: the map's entries are checked before
// any object loads.
TEST_F(LoaderTest, NamedSectionMapNamingOtherHandlesNeedsRecovery) {
  const std::vector<std::uint8_t> original = loaderCorpusBytes("r2004-line.dwg");
  std::vector<std::pair<std::uint64_t, std::uint64_t>> entries;
  const auto copy = [&](bool shiftMap, bool breakFirstRecord) {
    return withSectionsEdited(original, [&](const std::u16string& name, std::vector<std::uint8_t>& bytes) {
      if (name == u"AcDb:Handles") {
        entries = mapEntries(bytes);
        if (shiftMap) bytes = shiftedMapSection(bytes);
        ASSERT_FALSE(bytes.empty());
      }
      if (name == u"AcDb:AcDbObjects" && breakFirstRecord) {
        ASSERT_FALSE(entries.empty());
        breakRecordCheckValue(bytes, entries.front().second);
      }
    });
  };
  const struct {
    bool shiftMap, breakFirstRecord, partial;
    QvResultCode code;
  } cases[] = {
      {false, false, false, 0},  {false, false, true, 0},  {false, true, false, 81},
      {true, false, false, 169}, {true, false, true, 169}, {true, true, false, 169},
      {true, true, true, 169},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = copy(c.shiftMap, c.breakFirstRecord);
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    const QvResultCode code = loaderCodeOf([&] { database->readFile(loaderStream(bytes).get(), c.partial); });
    EXPECT_EQ(code, c.code) << "map shifted " << c.shiftMap << ", first record broken " << c.breakFirstRecord
                            << (c.partial ? ", opened" : ", loaded whole");
  }
}
