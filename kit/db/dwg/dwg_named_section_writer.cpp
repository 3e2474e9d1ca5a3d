#include "kit/db/dwg/dwg_named_section_writer.h"

#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/file_dependencies.h"
#include "kit/db/dwg/dwg_controller_texts.h"
#include "kit/db/dwg/dwg_wide_texts.h"
#include "kit/db/dwg/dwg_file_opening.h"
#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/db/dwg/dwg_summary_section.h"

bool QvDwgNamedSectionWriter::takeSummaryInfo() {
  summary_.reset();
  const auto toRecord = qvDbServices().summaryInfo.toRecord;
  QvDbSummaryRecord record;
  if (toRecord != nullptr && toRecord(database(), record)) summary_ = std::move(record);
  return summary_.has_value();
}

void QvDwgNamedSectionWriter::writeSummaryInfo(QvStreamBuf& out) {
  if (!summary_) return;
  QvDbDatabase& owner = *database();
  qvDwgWriteSummarySection(
      out, [this](QvStreamBuf& to, const QvString& text) { putShortText(to, text); }, *summary_,
      owner.valueTDCREATE(), owner.valueTDUPDATE());
}

std::uint64_t QvDwgNamedSectionWriter::takeMacroProject() {
  macroProject_ = QvArray<std::uint8_t>();
  const auto bytesOf = qvDbServices().macroProject;
  if (bytesOf != nullptr && !bytesOf(database(), macroProject_)) macroProject_ = QvArray<std::uint8_t>();
  return macroProject_.length();
}

void QvDwgNamedSectionWriter::writeMacroProject(QvStreamBuf& out) {
  static const std::uint8_t kHead[kQvDwgMacroProjectHeadSize] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1C, 0, 0, 0x19, 0, 0, 0};
  out.putBytes(kHead, sizeof kHead);
  if (macroProject_.length() != 0) out.putBytes(macroProject_.begin(), std::uint32_t(macroProject_.length()));
  qvDwgWriteLittle(out, 0, 4);
}

void QvDwgNamedSectionWriter::writeNamedSections() {
  writeSummaryInfoSection();
  writePreviewSection();
  writeMacroProjectSection();
  writeAppInfo();
  writeFileDepList();
  writeRevHistory();
  writeSecuritySection();
  writeContentSections();
}

void QvDwgNamedSectionWriter::writeContentSections() {
  using Step = void (QvDwgNamedSectionWriter::*)();
  static const std::pair<const char16_t*, Step> kSteps[] = {
      {u"AcDb:AcDbObjects", &QvDwgNamedSectionWriter::writeObjectRecords},
      {u"AcDb:ObjFreeSpace", &QvDwgNamedSectionWriter::writeFreeSpaceRecord},
      {u"AcDb:Template", &QvDwgNamedSectionWriter::writeTemplate},
      {u"AcDb:Handles", &QvDwgNamedSectionWriter::writeObjectMap},
      {u"AcDb:Classes", &QvDwgNamedSectionWriter::writeClasses},
      {u"AcDb:AuxHeader", &QvDwgNamedSectionWriter::writeAuxiliaryHeader},
      {u"AcDb:Header", &QvDwgNamedSectionWriter::writeHeaderVariables}};
  for (const auto& [name, step] : kSteps) {
    QvStreamBuf* section = beginNamedSection(name);
    if (section == nullptr) continue;
    (this->*step)();
    section->truncate();
  }
  writeTo(stream());
}

// The features, then every entry of its own the host finds, each refreshed: its texts, its feature's
// place, time stamp, size, whether it affects graphics and its count. A drawing that never
// made its manager has none.
void QvDwgNamedSectionWriter::writeFileDepList() {
  QvStreamBuf* list = beginNamedSection(u"AcDb:FileDepList");
  if (list == nullptr) return;
  if (!database()->databaseImpl()->fileDependencies) {
    qvDwgWriteLittle(*list, 0, 4);
    qvDwgWriteLittle(*list, 0, 4);
  } else {
    QvFileDependencyManagerPtr manager = database()->fileDependencyManager();
    manager->dropNestedEntries();  // what walks copied from referenced drawings is theirs
    const std::vector<QvString> features = manager->collectFeatures();
    qvDwgWriteLittle(*list, features.size(), 4);
    for (const QvString& feature : features) putLongText(*list, feature);
    manager->startIteration();
    qvDwgWriteLittle(*list, std::uint64_t(manager->entryCount()), 4);
    for (std::int32_t index = manager->nextEntryIndex(); index != 0; index = manager->nextEntryIndex()) {
      QvFileDependencyInfoPtr entry;
      if (manager->entryAt(index, entry) != 0) continue;
      for (const QvString* text : {&entry->fileName, &entry->foundFolder, &entry->fingerprintGuid, &entry->versionGuid})
        putLongText(*list, *text);
      const auto feature = std::find(features.begin(), features.end(), entry->feature);
      qvDwgWriteLittle(*list, std::uint64_t(feature - features.begin()), 4);
      qvDwgWriteLittle(*list, std::uint32_t(entry->timeStamp), 4);
      qvDwgWriteLittle(*list, entry->fileSize, 4);
      qvDwgWriteLittle(*list, entry->affectsGraphics ? 1 : 0, 2);
      qvDwgWriteLittle(*list, std::uint32_t(entry->referenceCount), 4);
    }
  }
  list->truncate();
  writeTo(stream());
}

// Wide from 2007 on, narrow before.
void QvDwgNamedSectionWriter::putLongText(QvStreamBuf& out, const QvString& text) {
  if (dwgVersion() > kQvDwgVersionR2004) qvDwgWriteWideLongText(out, text);
  else qvDwgWriteLongText(out, text);
}

std::int32_t QvDwgNamedSectionWriter::fileDependencyCount() {
  if (!database()->databaseImpl()->fileDependencies) return 0;
  return database()->fileDependencyManager()->entryCount();
}
