#include "kit/db/dwg/dwg_r18_file_loader.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/error.h"

namespace {

// Offsets in the auxiliary header of the count of saves and of the kept value.
constexpr std::uint64_t kAuxSavesAt = 7;
constexpr std::uint64_t kAuxValueAt = 83;

[[noreturn]] void needsRecovery() { throw QvError(eQvDwgFileNeedsRecovery); }

// 169 naming the missing section.
[[noreturn]] void missingSection(const char16_t* name) {
  throw QvError_FileException(eQvDwgFileNeedsRecovery, QvString(name));
}

}  // namespace

void QvDwgR18FileLoader::loadSections() {
  QvDbDatabase& owner = *database();
  setFileStream(stream());
  readContainerInto(owner);
  QvDwgR18PagedStream* objects = presentSection(u"AcDb:AcDbObjects");
  if (objects == nullptr) missingSection(u"AcDb:AcDbObjects");
  objectsEnd_ = objects->size;
  if (useSection(u"AcDb:AuxHeader", kAuxiliaryHeader) != nullptr) readAuxHeader();
  if (useSection(u"AcDb:Handles", kObjectMap) == nullptr) missingSection(u"AcDb:Handles");
  readObjectMap();
  if (useSection(u"AcDb:Classes", kClasses) == nullptr) missingSection(u"AcDb:Classes");
  loadClasses();
  if (useSection(u"AcDb:Header", kHeaderVariables) == nullptr) missingSection(u"AcDb:Header");
  loadHeaderVariables();
  if (useSection(u"AcDb:Template", kTemplate) != nullptr) readTemplate();
  QV_NOT_BUILT_NOOP("the database's summary information from \"AcDb:SummaryInfo\"");
  // Objects load from here on demand.
  objects->rewind();
  readFrom(objects);
  checkObjectHandles();
}

void QvDwgR18FileLoader::readContainerInto(QvDbDatabase& database) {
  readContainer();
  const QvDwgR18FileHeader& header = fileHeader();
  previewAddress = header.previewAddress;
  setDwgVersion(dwgVersion(), header.maintenance);
  QvDbDatabaseImpl& impl = *database.databaseImpl();
  impl.originalVersion = QvDbFileVersion(dwgVersion());
  impl.originalMaintenance = header.maintenance;
  impl.header.dwgcodepage = header.codePage;
  securityData().flags = header.securityFlags;
  if (header.securityFlags != 0) {
    if (QvDwgR18PagedStream* security = presentSection(u"AcDb:Security")) {
      security->rewind();
      readSecuritySection(*security, &database);
    }
  }
}

QvDwgR18PagedStream* QvDwgR18FileLoader::useSection(const char16_t* name, int record) {
  QvDwgR18PagedStream* section = presentSection(name);
  if (section == nullptr) return nullptr;
  if (section->size > 0xFFFFFFFFu) needsRecovery();
  for (Locator& locator : locators) locator = {};
  locators[record] = {0, std::uint32_t(section->size)};
  section->rewind();
  readFrom(section);
  return section;
}

void QvDwgR18FileLoader::readAuxHeader() {
  QvDwgR18PagedStream& aux = *presentSection(u"AcDb:AuxHeader");
  if (aux.size < kAuxValueAt + 4) return;
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  aux.seek(std::int64_t(kAuxSavesAt), kQvSeekFromStart);
  impl.fileValues.saveCount = std::uint32_t(qvDwgReadLittle(aux, 4));
  aux.seek(std::int64_t(kAuxValueAt), kQvSeekFromStart);
  impl.fileValues.auxiliaryValue = std::uint32_t(qvDwgReadLittle(aux, 4));
}
