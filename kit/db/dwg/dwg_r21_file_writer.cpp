/*
 * Saves a database as a 2007 drawing. It creates the sections from a table of fixed properties,
 * adjusted to the database's contents and protection, starts the file, has the section bodies
 * written into the paged streams, and lets the container add its maps and header. The addresses of
 * some sections are noted in the opening values on the way, which is why the opening bytes are
 * written last.
 */
#include "kit/db/dwg/dwg_r21_file_writer.h"

#include <cstdio>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/db/dwg/dwg_wide_texts.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/file_version.h"

namespace {

// Encrypted data pages are read back from maintenance release 2 on.
constexpr int kMaintenance = 3;
constexpr std::uint64_t kLargePage = 0xF800;
constexpr std::uint64_t kPlain = 1;
constexpr std::uint64_t kInterleaved = 4;
constexpr std::uint64_t kNoPreviewPageSize = 1024;
constexpr std::uint64_t kNoDependenciesPageSize = 256;
constexpr std::uint64_t kDependencyPageUnit = 128;
// The room a macro project's section adds to its bytes.
constexpr std::uint64_t kMacroProjectRoom = 128;
// The kit's version as the application information gives it.
constexpr int kKitVersion[4] = {3, 2, 0, 0};
constexpr char16_t kAppInfoComment[] =
    u"Quarvelline Alliance DWG.  This file is an Halcyra last saved by an QVL application or QVL licensed "
    u"application.";

// Where a section's encryption mode comes from.
enum class Encryption { None, Carried, Data, Properties };

// When a section is created: always, for a drawing with a password, for a database with
// summary information, for one with macro project bytes.
enum class Made { Always, WithPassword, WithSummary, WithMacroProject };

// A section the writer creates, in the order of creation.
struct SectionRow {
  const char16_t* name;
  std::uint64_t hashCode;
  std::uint64_t pageSize;  // 0: computed from the contents (the preview's, the macro project's)
  Encryption encryption;
  std::uint64_t encoding;
  bool compressed;
  Made made = Made::Always;
};

// The order of the rows is also that of the sections in the container and of their descriptors in
// the section map. A page size of 0 is replaced in createSections.
constexpr SectionRow kSections[] = {
    {u"AcDb:Security", 0x4A0204EA, kLargePage, Encryption::None, kPlain, false, Made::WithPassword},
    {u"AcDb:FileDepList", 0x6C4205CA, kNoDependenciesPageSize, Encryption::Carried, kPlain, false},
    {u"AcDb:VBAProject", 0x586E0544, 0, Encryption::Carried, kPlain, false, Made::WithMacroProject},
    {u"AcDb:AppInfo", 0x3FA0043E, 768, Encryption::None, kPlain, false},
    {u"AcDb:Preview", 0x40AA0473, 0, Encryption::Properties, kPlain, false},
    {u"AcDb:SummaryInfo", 0x717A060F, 128, Encryption::Properties, kPlain, false, Made::WithSummary},
    {u"AcDb:RevHistory", 0x60A205B3, 4096, Encryption::None, kInterleaved, true},
    {u"AcDb:AcDbObjects", 0x674C05A9, kLargePage, Encryption::Data, kInterleaved, true},
    {u"AcDb:ObjFreeSpace", 0x77E2061F, kLargePage, Encryption::None, kInterleaved, true},
    {u"AcDb:Template", 0x4A1404CE, 1024, Encryption::None, kInterleaved, true},
    {u"AcDb:Handles", 0x3F6E0450, kLargePage, Encryption::Data, kInterleaved, true},
    {u"AcDb:Classes", 0x3F54045F, kLargePage, Encryption::Data, kInterleaved, true},
    {u"AcDb:AuxHeader", 0x54F0050A, 2048, Encryption::None, kInterleaved, true},
    {u"AcDb:Header", 0x32B803D9, 2048, Encryption::Data, kInterleaved, true},
};

constexpr std::uint64_t roundUp32(std::uint64_t count) { return (count + 31) & ~std::uint64_t(31); }

QvString format(const char* pattern, int a, int b, int c, int d) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b, c, d);
  return QvString(text, kQvCodePageThreadAnsi);
}

}  // namespace

QvDwgR21FileWriter::QvDwgR21FileWriter() : QvDwgNamedSectionWriter(kQvDwgVersionR2007, kMaintenance) {}

void QvDwgR21FileWriter::writeShortText(const QvString& text) { qvDwgWriteWideShortText(*stream(), text); }

void QvDwgR21FileWriter::writeLongText(const QvString& text) { qvDwgWriteWideLongText(*stream(), text); }

// The sections must exist before their contents are written, and beginFile must run before any
// page is appended. The opening values are completed just before finishFile stores them.
void QvDwgR21FileWriter::writeDatabase(QvDbDatabase* database) {
  if (database == nullptr || stream() == nullptr) throw QvError(eQvInvalidInput);
  beginDatabase(database);
  QvDbDatabaseImpl& impl = *database->databaseImpl();
  securityData() = impl.fileValues.security;
  const std::uint64_t seeds = impl.fileValues.fillerSeeds;
  // Zero means the database has no seeds to pass on, and the generator keeps the ones it has.
  // Seeds kept by a 2007 load are used again here.
  if (seeds != 0) random().seed(std::uint32_t(seeds), std::uint32_t(seeds >> 32));
  collectObjects();
  setFileStream(stream());
  createSections();
  beginFile();
  writeNamedSections();
  int maintenance = 0;
  const int version = dwgVersion(&maintenance);
  opening().maintenance = maintenance;
  opening().codePage = std::int16_t(impl.header.dwgcodepage);
  // Flags are stored only when protection is asked for, so flags left in the data do not mark a
  // plain file as protected.
  opening().securityFlags = securityData().asksForProtection() ? securityData().flags : 0;
  finishFile(qvDbFileVersionName(QvDbFileVersion(version)));
}

// Chooses which rows of the table become sections and works out their page sizes and encryption
// modes, then prepares encryption if the drawing is protected.
void QvDwgR21FileWriter::createSections() {
  const QvDwgSecurityData& security = securityData();
  const bool protect = security.asksForProtection();
  const QvDbDatabaseImpl& impl = *database()->databaseImpl();
  std::uint64_t previewBytes = 0;
  for (const QvArray<std::uint8_t>& image : impl.preview) previewBytes += image.length();
  // One and a half pages of 128 bytes an entry from two entries on.
  const std::int32_t dependencies = fileDependencyCount();
  const bool summary = takeSummaryInfo();
  const std::uint64_t project = takeMacroProject();
  for (const SectionRow& row : kSections) {
    if ((row.made == Made::WithPassword && !protect) || (row.made == Made::WithSummary && !summary) ||
        (row.made == Made::WithMacroProject && project == 0))
      continue;
    // Carried sections get mode 2 whether or not there is a password. The others follow the
    // security flags, bit 0 for data and bit 1 for properties: a protected drawing with flags 2
    // encrypts its properties but not its data.
    std::uint64_t encryption = 0;
    if (row.encryption == Encryption::Carried) encryption = 2;
    if (row.encryption == Encryption::Data) encryption = protect ? (security.flags & 1) : 0;
    if (row.encryption == Encryption::Properties) encryption = protect ? (security.flags >> 1 & 1) : 0;
    std::uint64_t pageSize = row.pageSize;
    // Project bytes plus room, rounded up to 32: 1000 bytes give 1128 and so a page of 1152. This
    // replaces the row's 0 before the preview's rule below can apply.
    if (row.made == Made::WithMacroProject) pageSize = roundUp32(project + kMacroProjectRoom);
    // Now only the preview still has 0. Images of 5000 bytes in all give 5064, rounded up to 5088;
    // without images the page is 1024 bytes.
    if (pageSize == 0) pageSize = previewBytes == 0 ? kNoPreviewPageSize : roundUp32(previewBytes + 64);
    // The half is a whole-number division: 5 entries give (5 + 2) * 128 = 896 bytes. With fewer
    // than two entries the row's 256 stays.
    if (QvString(row.name) == QvString(u"AcDb:FileDepList") && dependencies >= 2)
      pageSize = std::uint64_t(dependencies + dependencies / 2) * kDependencyPageUnit;
    addSection(row.name, row.hashCode, pageSize, encryption, row.encoding, row.compressed)->startWriting();
  }
  if (protect) {
    // Happens before any section contents are written, so a failure to set up encryption stops the
    // save before beginFile touches the stream.
    obtainCrypt();
    if (!crypt()->initialize(security)) throw QvError(eQvHostCannotDecrypt);
  }
}

// Answers null, and leaves the current output alone, for a section createSections did not make.
QvStreamBuf* QvDwgR21FileWriter::beginNamedSection(const char16_t* name) {
  QvDwgR21PagedStream* found = section(name);
  if (found != nullptr) writeTo(found);
  return found;
}

// Gives the file address of a section's first page, or 0 when it has no page with an id yet.
std::uint32_t QvDwgR21FileWriter::dataAddress(const QvDwgR21PagedStream& written) {
  if (written.pages().empty() || written.pages().front().id == 0) return 0;
  // While writing, the table lists pages in file order (the reserved ones first), not by id.
  const std::int64_t id = written.pages().front().id;
  // pageEntry cannot serve here, because it takes the id as an index: while writing, page 3 is the
  // table's entry 2.
  for (const PageEntry& entry : pageTable())
    if (entry.id == id) return std::uint32_t(kQvDwgR21DataAreaAt + entry.offset);
  return 0;
}

void QvDwgR21FileWriter::putShortText(QvStreamBuf& out, const QvString& text) { qvDwgWriteWideShortText(out, text); }

std::uint32_t QvDwgR21FileWriter::fileEnd() {
  QvStreamBuf& file = *stream();
  file.seek(0, kQvSeekFromEnd);
  return std::uint32_t(file.position());
}

void QvDwgR21FileWriter::writeNotedSection(const char16_t* name, SectionContents contents, std::uint32_t& address) {
  QvDwgR21PagedStream* written = section(name);
  if (written == nullptr) return;
  // The file's end is noted before the contents are written, as pages are appended there. Anything
  // appended between this line and the contents would make the address wrong.
  address = fileEnd();
  (this->*contents)(*written);
  written->truncate();
}

void QvDwgR21FileWriter::writeSummaryInfoSection() {
  writeNotedSection(u"AcDb:SummaryInfo", &QvDwgR21FileWriter::writeSummaryInfo, opening().summaryInfoAddress);
}

void QvDwgR21FileWriter::writeMacroProjectSection() {
  writeNotedSection(u"AcDb:VBAProject", &QvDwgR21FileWriter::writeMacroProject, opening().vbaProjectAddress);
}

// The preview's row is made unconditionally, so its section exists even without images and needs
// no null test.
void QvDwgR21FileWriter::writePreviewSection() {
  QvStreamBuf* preview = beginNamedSection(u"AcDb:Preview");
  writePreview();
  preview->truncate();
  // Looked up after the contents are finished, since it depends on the id of the first page.
  opening().previewAddress = dataAddress(*section(u"AcDb:Preview"));
}

// Like writeNotedSection, takes the address from the file's end before the first byte is written.
// The section is always created, so the pointer is used without a test.
void QvDwgR21FileWriter::writeAppInfo() {
  opening().appInfoAddress = fileEnd();
  QvDwgR21PagedStream& info = *section(u"AcDb:AppInfo");
  static const std::uint8_t kZeros[16] = {};
  const auto [a, b, c, d] = kKitVersion;
  qvDwgWriteLittle(info, 2, 4);
  qvDwgWriteWideShortText(info, u"AppInfoDataList");
  qvDwgWriteLittle(info, 3, 4);
  info.putBytes(kZeros, sizeof kZeros);
  qvDwgWriteWideShortText(info, format("%d.%d.%d.%d", a, b, c, d));
  info.putBytes(kZeros, sizeof kZeros);
  qvDwgWriteWideShortText(info, kAppInfoComment);
  info.putBytes(kZeros, sizeof kZeros);
  char product[256];
  std::snprintf(product, sizeof product,
                "<ProductInformation name =\"%s\" build_version=\"%d.%d\" registry_version=\"%d.%d\" "
                "install_id_string=\"%s\" registry_localeID=\"%d\"/>",
                "Tarnlight", c, d, a, b, "QVL", 1033);
  qvDwgWriteWideShortText(info, QvString(product, kQvCodePageThreadAnsi));
  info.truncate();
}

// The body is four little-endian 32-bit values, 16 bytes in all, the same for every drawing.
void QvDwgR21FileWriter::writeRevHistory() {
  QvDwgR21PagedStream& history = *section(u"AcDb:RevHistory");
  for (std::uint32_t value : {0u, 0u, 1u, 0u}) qvDwgWriteLittle(history, value, 4);
  history.truncate();
}

void QvDwgR21FileWriter::writeSecuritySection() {
  QvDwgR21PagedStream* security = section(u"AcDb:Security");
  // The section is created only for a protected drawing, so without a password nothing is written.
  if (security == nullptr) return;
  // The qualified name selects the base class's writer of the contents; this method adds the
  // choice of the section and its end.
  QvDwgFileSecurity::writeSecuritySection(*security);
  security->truncate();
}
