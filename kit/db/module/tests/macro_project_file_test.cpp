// A drawing's macro project through the written files: R2000 records carry the bytes, the 2004,
// 2007 and 2010 files keep them in their own section (its head, the bytes, a 32-bit zero) at
// the address their opening bytes give, and every version reads back the bytes put in. A
// project without bytes, and a drawing without a project, make no such section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/objects/vba_project.h"

namespace {

// The little-endian 32-bit value at offset of bytes.
std::uint32_t littleAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[offset + std::size_t(i)];
  return value;
}

// The bytes of a project of count bytes, none of them repeating the section's head.
std::vector<std::uint8_t> projectBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = std::uint8_t(0xD0 + i * 7);
  return bytes;
}

// The "ACAD_VBA" dictionary of database holding a project of bytes under "VBAProject".
void putProject(QvDbDatabase& database, const std::vector<std::uint8_t>& bytes) {
  QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  QvDbDictionaryPtr macros = QvDbDictionary::newInstance();
  named->putEntry(u"ACAD_VBA", macros.get());
  QvDbVbaProjectPtr project = QvDbVbaProject::newInstance();
  QvArray<std::uint8_t> data;
  for (std::uint8_t byte : bytes) data.append(byte);
  project->setProjectData(data);
  macros->putEntry(u"VBAProject", project.get());
}

// The bytes of the project database holds; null when the entry is missing.
std::optional<std::vector<std::uint8_t>> readProject(QvDbDatabase& database) {
  QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  QvDbDictionaryPtr macros = QvDbDictionaryPtr::cast(named->openEntry(u"ACAD_VBA", kQvDbForRead).get());
  if (!macros) return std::nullopt;
  QvDbVbaProjectPtr project = QvDbVbaProjectPtr::cast(macros->openEntry(u"VBAProject", kQvDbForRead).get());
  if (!project) return std::nullopt;
  QvArray<std::uint8_t> data;
  project->projectData(data);
  return std::vector<std::uint8_t>(data.begin(), data.end());
}

// Written as each version and read back, the project holds the bytes put in; the later files
// give the address of their section, whose head ends 16 bytes before the project's bytes and
// a 32-bit zero follows them. A project of no byte gives no address (no section) and reads
// back empty; a drawing without a project reads back without one.
TEST_F(KwriteTest, MacroProjectsTravelThroughEveryWrittenVersion) {
  static const std::uint8_t kHead[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1C, 0, 0, 0x19, 0, 0, 0};
  struct Case {
    bool project;
    std::size_t count;
  };
  // 40000 bytes need more than one page of the compressed sections' size.
  const Case cases[] = {{true, 5}, {true, 40000}, {true, 0}, {false, 0}};
  for (int version : {23, 25, 27, 29}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "version " << version << ", " << c.count << " bytes, project "
                                      << c.project);
      QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
      const std::vector<std::uint8_t> bytes = projectBytes(c.count);
      if (c.project) putProject(*database, bytes);
      std::vector<std::uint8_t> file = kwriteBytes(*database, version);
      QvDbDatabasePtr read = loaderRead(file, false);
      const std::optional<std::vector<std::uint8_t>> back = readProject(*read);
      ASSERT_EQ(back.has_value(), c.project);
      if (c.project) EXPECT_EQ(*back, bytes);
      if (version == 23) continue;
      const std::uint32_t address = littleAt(file, 36);
      if (c.count == 0) {
        EXPECT_EQ(address, 0u);
        continue;
      }
      ASSERT_LE(std::size_t(address) + 16 + c.count + 4, file.size());
      EXPECT_EQ(std::memcmp(file.data() + address, kHead, sizeof kHead), 0);
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.begin() + address + 16));
      EXPECT_EQ(littleAt(file, address + 16 + c.count), 0u);
    }
  }
}

}  // namespace
