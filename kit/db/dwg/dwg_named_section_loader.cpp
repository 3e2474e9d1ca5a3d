#include "kit/db/dwg/dwg_named_section_loader.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_controller_texts.h"
#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/db/dwg/dwg_summary_section.h"
#include "kit/db/dwg/dwg_wide_texts.h"
#include "kit/rx/error.h"

namespace {

// Offsets in the auxiliary header of the count of saves and of the kept value.
constexpr std::uint64_t kAuxSavesAt = 7;
constexpr std::uint64_t kAuxValueAt = 83;

// 169 naming the missing section.
[[noreturn]] void missingSection(const char16_t* name) {
  throw QvError_FileException(eQvDwgFileNeedsRecovery, QvString(name));
}

}  // namespace

void QvDwgNamedSectionLoader::takeFileOpening(const QvDwgFileOpening& opening, QvDwgFileSecurity& security) {
  QvDbDatabase& owner = *database();
  previewAddress = opening.previewAddress;
  setDwgVersion(dwgVersion(), opening.maintenance);
  QvDbDatabaseImpl& impl = *owner.databaseImpl();
  impl.originalVersion = QvDbFileVersion(dwgVersion());
  impl.originalMaintenance = opening.maintenance;
  impl.header.dwgcodepage = opening.codePage;
  security.securityData().flags = opening.securityFlags;
  if (opening.securityFlags == 0) return;
  if (QvStreamBuf* section = presentNamedSection(u"AcDb:Security")) {
    section->rewind();
    security.readSecuritySection(*section, &owner);
  }
}

void QvDwgNamedSectionLoader::loadNamedSections() {
  QvStreamBuf* objects = presentNamedSection(u"AcDb:AcDbObjects");
  if (objects == nullptr) missingSection(u"AcDb:AcDbObjects");
  objectsEnd_ = objects->length();
  if (QvStreamBuf* aux = useSection(u"AcDb:AuxHeader", kAuxiliaryHeader)) readAuxHeader(*aux);
  if (useSection(u"AcDb:Handles", kObjectMap) == nullptr) missingSection(u"AcDb:Handles");
  readObjectMap();
  if (useSection(u"AcDb:Classes", kClasses) == nullptr) missingSection(u"AcDb:Classes");
  loadClasses();
  if (useSection(u"AcDb:Header", kHeaderVariables) == nullptr) missingSection(u"AcDb:Header");
  loadHeaderVariables();
  if (useSection(u"AcDb:Template", kTemplate) != nullptr) readTemplate();
  if (QvStreamBuf* summary = presentNamedSection(u"AcDb:SummaryInfo")) readSummaryInfo(*summary);
  // Objects load from here on demand.
  objects->rewind();
  readFrom(objects);
  checkObjectHandles();
}

QvStreamBuf* QvDwgNamedSectionLoader::useSection(const char16_t* name, int record) {
  QvStreamBuf* section = presentNamedSection(name);
  if (section == nullptr) return nullptr;
  if (section->length() > 0xFFFFFFFFu) throw QvError(eQvDwgFileNeedsRecovery);
  for (Locator& locator : locators) locator = {};
  locators[record] = {0, std::uint32_t(section->length())};
  section->rewind();
  readFrom(section);
  return section;
}

void QvDwgNamedSectionLoader::readAuxHeader(QvStreamBuf& aux) {
  if (aux.length() < kAuxValueAt + 4) return;
  QvDbDatabaseImpl& impl = *database()->databaseImpl();
  aux.seek(std::int64_t(kAuxSavesAt), kQvSeekFromStart);
  impl.fileValues.saveCount = std::uint32_t(qvDwgReadLittle(aux, 4));
  aux.seek(std::int64_t(kAuxValueAt), kQvSeekFromStart);
  impl.fileValues.auxiliaryValue = std::uint32_t(qvDwgReadLittle(aux, 4));
}

void QvDwgNamedSectionLoader::readSummaryInfo(QvStreamBuf& summary) {
  const auto fromRecord = qvDbServices().summaryInfo.fromRecord;
  if (fromRecord == nullptr) return;
  const bool wide = dwgVersion() > kQvDwgVersionR2004;
  const QvCodePageId codePage = drawingCodePage();
  summary.rewind();
  fromRecord(database(), qvDwgReadSummarySection(summary, [wide, codePage](QvStreamBuf& in) {
               return wide ? qvDwgReadWideShortText(in) : qvDwgReadShortText(in, codePage);
             }));
}

void QvDwgNamedSectionLoader::readMacroProjectData(std::uint32_t count, std::uint8_t* out) {
  if (count == 0) return;
  QvStreamBuf* project = presentNamedSection(u"AcDb:VBAProject");
  if (project == nullptr) missingSection(u"AcDb:VBAProject");
  if (project->length() < kQvDwgMacroProjectHeadSize + count) throw QvError(eQvDwgFileNeedsRecovery);
  project->seek(std::int64_t(kQvDwgMacroProjectHeadSize), kQvSeekFromStart);
  project->getBytes(out, count);
}
