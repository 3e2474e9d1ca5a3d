// The writing steps shared by the writers whose file contents go into named sections (2004,
// 2007 and 2010 files): the R13-R2000 content steps, each into its own section, ended by the
// section's truncate (which writes its last page).
#pragma once

#include "kit/db/dwg/dwg_file_writer.h"

class QvDwgNamedSectionWriter : public QvDwgFileWriter {
 protected:
  QvDwgNamedSectionWriter(int version, int maintenance) : QvDwgFileWriter(version, maintenance, AnyVersion{}) {}

  // The section of name made the stream written to; null when it was not created.
  virtual QvStreamBuf* beginNamedSection(const char16_t* name) = 0;

  // "AcDb:Preview", "AcDb:AppInfo", "AcDb:FileDepList", "AcDb:RevHistory", "AcDb:Security"
  // (each writer's own forms), then the contents.
  void writeNamedSections();
  virtual void writePreviewSection() = 0;
  virtual void writeAppInfo() = 0;
  virtual void writeRevHistory() = 0;
  // Nothing when the drawing asks for no protection.
  virtual void writeSecuritySection() = 0;

  // "AcDb:AcDbObjects", "AcDb:ObjFreeSpace", "AcDb:Template", "AcDb:Handles", "AcDb:Classes",
  // "AcDb:AuxHeader", "AcDb:Header" in this order, each skipped when it was not created; the
  // file stream is written to afterwards.
  void writeContentSections();
  // "AcDb:FileDepList": no features, no entries.
  void writeFileDepList();
};
