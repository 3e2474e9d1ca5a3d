/*
 * Writes a drawing as a 2004 or 2010 file by filling named paged sections and then closing the
 * container around them. writeDatabase creates and numbers the sections, reserves the file
 * header's space, has the section contents written, and finishes with the maps and the header.
 * Several section writers note in the file header where their data begins, so the header can only
 * be written after them. The 2010 writer differs here in its wide texts and in the layout of two
 * small sections.
 */
#include "kit/db/dwg/dwg_r18_file_writer.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/dwg/dwg_controller_texts.h"
#include "kit/db/dwg/dwg_wide_texts.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/file_version.h"
#include "kit/rx/host_app_services.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/versions/version_messages.h"

namespace {

constexpr std::uint32_t kStored = 1;
constexpr std::uint32_t kCompressed = 2;
constexpr std::uint32_t kDataPageSize = 0x7400;
constexpr std::uint32_t kSmallPageSize = 128;
constexpr std::uint32_t kNoPreviewPageSize = 1024;
constexpr std::uint32_t kSummaryPageSize = 256;
constexpr std::uint32_t kWideAppInfoPageSize = 768;
// The room a macro project's section adds to its bytes; its pages are never encrypted.
constexpr std::uint64_t kMacroProjectRoom = 128;
constexpr std::uint32_t kNeverEncrypted = 2;

// The maintenance release each version is written with.
int maintenanceFor(int version) { return version == kQvDwgVersionR2010 ? 6 : 0; }

std::uint32_t pageSizeFor(std::uint64_t bytes) { return std::uint32_t(qvDwgR18Aligned(bytes)); }

}  // namespace

QvDwgR18FileWriter::QvDwgR18FileWriter(int version)
    : QvDwgNamedSectionWriter(version, maintenanceFor(version)) {
  if (version != kQvDwgVersionR2004 && version != kQvDwgVersionR2010) throw QvError(eQvInvalidDwgVersion);
}

QvDwgR24FileWriter::QvDwgR24FileWriter() : QvDwgR18FileWriter(29) {}

void QvDwgR18FileWriter::writeDatabase(QvDbDatabase* database) {
  if (database == nullptr || stream() == nullptr) throw QvError(eQvInvalidInput);
  beginDatabase(database);
  QvDbDatabaseImpl& impl = *database->databaseImpl();
  securityData() = impl.fileValues.security;
  collectObjects();
  createSections();
  setFileStream(stream());
  QvStreamBuf& file = *stream();
  file.seek(0, kQvSeekFromStart);
  // The 256 bytes hold the place of the file header, so the first page starts at 0x100 as the page
  // table assumes; writeFileHeader overwrites them at the end.
  file.putBytes(qvDwgR18Sequence().data(), std::uint32_t(qvDwgR18Sequence().size()));
  writeNamedSections();
  int maintenance = 0;
  const int version = dwgVersion(&maintenance);
  fileHeader().maintenance = maintenance;
  fileHeader().codePage = std::int16_t(impl.header.dwgcodepage);
  // Flags left in the security data are not written unless protection is asked for.
  fileHeader().securityFlags = securityData().asksForProtection() ? securityData().flags : 0;
  writeMaps();
  QvDwgR18FileController::writeFileHeader(qvDbFileVersionName(QvDbFileVersion(version)));
}

// The sections in the order of creation; numbered afterwards from the last one up.
void QvDwgR18FileWriter::createSections() {
  const QvDwgSecurityData& security = securityData();
  const bool protect = security.asksForProtection();
  // Bit 0 of the flags encrypts the drawing data, bit 1 the preview and summary. Flags of 2 give
  // dataBit 0 and propertiesBit 1.
  const std::uint32_t dataBit = protect ? (security.flags & 1) : 0;
  const std::uint32_t propertiesBit = protect ? (security.flags >> 1 & 1) : 0;
  addSection(u"", kDataPageSize, kCompressed, 0);
  if (protect) {
    addSection(u"AcDb:Security", kDataPageSize, kStored, 0);
    obtainCrypt();
    // The cipher must be ready before any section content is written, so a failure here stops the
    // save before the file is touched.
    if (!crypt()->initialize(security)) throw QvError(eQvHostCannotDecrypt);
  }
  // 128 bytes an entry when there is more than one.
  const std::int32_t dependencies = fileDependencyCount();
  // Three dependencies give pages of 384 bytes; none or one gives 128.
  addSection(u"AcDb:FileDepList", dependencies > 1 ? kSmallPageSize * std::uint32_t(dependencies) : kSmallPageSize,
             kStored, kNeverEncrypted);
  // A size of 0 leaves the section out, and writeMacroProjectSection then does nothing. A project
  // of 1,000 bytes gets pages of 1,128 rounded up to 1,152.
  if (const std::uint64_t project = takeMacroProject(); project != 0)
    addSection(u"AcDb:VBAProject", pageSizeFor(project + kMacroProjectRoom), kStored, kNeverEncrypted);
  addSection(u"AcDb:AppInfo", kSmallPageSize, kStored, 0);
  const QvDbDatabaseImpl& impl = *database()->databaseImpl();
  std::uint64_t previewBytes = 0;
  for (const QvArray<std::uint8_t>& image : impl.preview) previewBytes += image.length();
  // Images of 5,000 bytes in all give 5,064, rounded up to 5,088.
  addSection(u"AcDb:Preview", previewBytes == 0 ? kNoPreviewPageSize : pageSizeFor(previewBytes + 64), kStored,
             propertiesBit);
  if (takeSummaryInfo()) addSection(u"AcDb:SummaryInfo", kSummaryPageSize, kStored, propertiesBit);
  addSection(u"AcDb:RevHistory", kDataPageSize, kCompressed, 0);
  addSection(u"AcDb:AcDbObjects", kDataPageSize, kCompressed, dataBit);
  addSection(u"AcDb:ObjFreeSpace", kDataPageSize, kCompressed, 0);
  addSection(u"AcDb:Template", kDataPageSize, kCompressed, 0);
  addSection(u"AcDb:Handles", kDataPageSize, kCompressed, dataBit);
  addSection(u"AcDb:Classes", kDataPageSize, kCompressed, dataBit);
  addSection(u"AcDb:AuxHeader", kDataPageSize, kCompressed, 0);
  addSection(u"AcDb:Header", kDataPageSize, kCompressed, dataBit);
  numberSections();
}

// The unnamed section at index 0 is not numbered here. With no optional section there are 12 in
// the list, so AcDb:FileDepList gets 11 and AcDb:Header, the last, gets 1.
void QvDwgR18FileWriter::numberSections() {
  const std::vector<SectionPtr>& all = sections();
  auto number = std::uint32_t(all.size() - 1);
  for (std::size_t i = 1; i < all.size(); ++i) all[i]->number = number--;
  // AcDb:AppInfo is left to writeAppInfo, because the 2010 form changes its page size before
  // starting it.
  for (const SectionPtr& section : all)
    if (section->name.compare(u"AcDb:AppInfo") != 0) section->startWriting();
}

QvDwgR18PagedStream* QvDwgR18FileWriter::beginSection(const char16_t* name) {
  QvDwgR18PagedStream* found = section(name);
  if (found != nullptr) writeTo(found);
  return found;
}

// Gives the file position just past the first page's header: a page at 0x7500 gives 0x7520. A
// section without a numbered first page gives 0, tested first because pageEntry throws on number
// 0.
std::uint32_t QvDwgR18FileWriter::dataAddress(const QvDwgR18PagedStream& written) {
  if (written.pages().empty() || written.pages().front().number == 0) return 0;
  const PageEntry& entry = pageEntry(written.pages().front().number);
  return std::uint32_t(entry.address + kQvDwgR18DataPageHeaderSize);
}

// A section that was not created leaves address as it was. The address is looked up last, since
// dataAddress needs the first page's entry in the page table.
void QvDwgR18FileWriter::writeNotedSection(const char16_t* name, SectionContents contents, std::uint32_t& address) {
  QvDwgR18PagedStream* written = beginSection(name);
  if (written == nullptr) return;
  (this->*contents)(*written);
  written->truncate();
  address = dataAddress(*written);
}

void QvDwgR18FileWriter::writeSummaryInfoSection() {
  writeNotedSection(u"AcDb:SummaryInfo", &QvDwgR18FileWriter::writeSummaryInfo, fileHeader().summaryInfoAddress);
}

// writePreview takes no stream, so beginSection must direct the output to this section first. No
// null test is needed after createSections, which adds the preview even without images.
void QvDwgR18FileWriter::writePreviewSection() {
  QvDwgR18PagedStream* preview = beginSection(u"AcDb:Preview");
  writePreview();
  preview->truncate();
  fileHeader().previewAddress = dataAddress(*preview);
}

void QvDwgR18FileWriter::writeMacroProjectSection() {
  writeNotedSection(u"AcDb:VBAProject", &QvDwgR18FileWriter::writeMacroProject, fileHeader().vbaProjectAddress);
}

// The section exists only when protection was asked for.
void QvDwgR18FileWriter::writeSecuritySection() {
  QvDwgR18PagedStream* security = section(u"AcDb:Security");
  if (security == nullptr) return;
  QvDwgFileSecurity::writeSecuritySection(*security);
  security->truncate();
}

void QvDwgR18FileWriter::putShortText(QvStreamBuf& out, const QvString& text) {
  qvDwgWriteShortText(out, text, drawingCodePage());
}

void QvDwgR24FileWriter::putShortText(QvStreamBuf& out, const QvString& text) { qvDwgWriteWideShortText(out, text); }

// Starts the section itself, as numberSections passed it over. Without host services the product
// and version are written as empty texts, so the fields stay in place.
void QvDwgR18FileWriter::writeAppInfo() {
  QvDwgR18PagedStream* info = section(u"AcDb:AppInfo");
  info->startWriting();
  QvDbHostAppServices* host = database()->appServices();
  const QvString product = host != nullptr ? host->productName() : QvString();
  const QvString version = host != nullptr ? host->versionText() : QvString();
  putShortText(*info, u"AppInfoDataList");
  qvDwgWriteLittle(*info, 2, 4);
  putShortText(*info, u"4001");
  putShortText(*info, product);
  putShortText(*info, version);
  info->truncate();
  fileHeader().appInfoAddress = dataAddress(*info);
}

void QvDwgR24FileWriter::writeAppInfo() {
  QvDwgR18PagedStream* info = section(u"AcDb:AppInfo");
  // The page size has to be set before startWriting; createSections entered this section with 128.
  info->pageSize = kWideAppInfoPageSize;
  info->startWriting();
  QvDbHostAppServices* host = database()->appServices();
  const QvString product = host != nullptr ? host->productName() : QvString();
  const QvString version = host != nullptr ? host->versionText() : QvString();
  static const std::uint8_t kNoChecksum[16] = {};
  qvDwgWriteLittle(*info, 2, 4);
  putShortText(*info, u"AppInfoDataList");
  qvDwgWriteLittle(*info, 3, 4);
  // Each of the three texts that follow is preceded by 16 zero bytes.
  info->putBytes(kNoChecksum, sizeof kNoChecksum);
  putShortText(*info, version);
  info->putBytes(kNoChecksum, sizeof kNoChecksum);
  putShortText(*info, product);
  info->putBytes(kNoChecksum, sizeof kNoChecksum);
  putShortText(*info, product);
  info->truncate();
  fileHeader().appInfoAddress = dataAddress(*info);
}

// The content is three zero words, 12 bytes; numberSections has already started the stream.
void QvDwgR18FileWriter::writeRevHistory() {
  QvDwgR18PagedStream* history = section(u"AcDb:RevHistory");
  for (int i = 0; i < 3; ++i) qvDwgWriteLittle(*history, 0, 4);
  history->truncate();
}

// The 2010 form has four words, the third being 1.
void QvDwgR24FileWriter::writeRevHistory() {
  QvDwgR18PagedStream* history = section(u"AcDb:RevHistory");
  for (std::uint32_t value : {0u, 0u, 1u, 0u}) qvDwgWriteLittle(*history, value, 4);
  history->truncate();
}
