// The writing steps shared by the writers whose file contents go into named sections (2004,
// 2007 and 2010 files): the R13-R2000 content steps, each into its own section, ended by the
// section's truncate (which writes its last page).
#pragma once

#include <optional>

#include "kit/db/core/database/db_services.h"
#include "kit/db/dwg/dwg_file_writer.h"

class QvDwgNamedSectionWriter : public QvDwgFileWriter {
 protected:
  QvDwgNamedSectionWriter(int version, int maintenance) : QvDwgFileWriter(version, maintenance, AnyVersion{}) {}

  // The section of name made the stream written to; null when it was not created.
  virtual QvStreamBuf* beginNamedSection(const char16_t* name) = 0;

  // A controller text into the section being written (each version's own form).
  virtual void putShortText(QvStreamBuf& out, const QvString& text) = 0;

  // Whether the database has summary information, taken for its section (the sections are
  // made before they are written).
  bool takeSummaryInfo();
  // The database's macro project bytes, taken for their section; their count (0: the section
  // is not made).
  std::uint64_t takeMacroProject();
  // "AcDb:SummaryInfo", "AcDb:Preview", "AcDb:VBAProject", "AcDb:AppInfo", "AcDb:FileDepList",
  // "AcDb:RevHistory", "AcDb:Security" (each writer's own forms), then the contents.
  void writeNamedSections();
  // What one section holds, written into out.
  using SectionContents = void (QvDwgNamedSectionWriter::*)(QvStreamBuf& out);
  // Nothing when the section was not made; the writer notes where it lies.
  virtual void writeSummaryInfoSection() = 0;
  // The summary information taken into out.
  void writeSummaryInfo(QvStreamBuf& out);
  virtual void writePreviewSection() = 0;
  // Nothing when the section was not made; the writer notes where it lies.
  virtual void writeMacroProjectSection() = 0;
  // The section's contents: its 16-byte head, the project bytes taken, a 32-bit zero.
  void writeMacroProject(QvStreamBuf& out);
  virtual void writeAppInfo() = 0;
  virtual void writeRevHistory() = 0;
  // Nothing when the drawing asks for no protection.
  virtual void writeSecuritySection() = 0;

  // "AcDb:AcDbObjects", "AcDb:ObjFreeSpace", "AcDb:Template", "AcDb:Handles", "AcDb:Classes",
  // "AcDb:AuxHeader", "AcDb:Header" in this order, each skipped when it was not created; the
  // file stream is written to afterwards.
  void writeContentSections();
  // "AcDb:FileDepList": the features and entries of the database's file dependencies.
  void writeFileDepList();
  // The entries the list will hold (the page size grows with them).
  std::int32_t fileDependencyCount();
  // A long text of the list in the version's form.
  void putLongText(QvStreamBuf& out, const QvString& text);

 private:
  std::optional<QvDbSummaryRecord> summary_;
  QvArray<std::uint8_t> macroProject_;
};
