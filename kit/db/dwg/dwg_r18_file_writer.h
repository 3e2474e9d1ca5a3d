// The writers of 2004 (version code 25) and 2010 (29) DWG files: the R13-R2000 content steps
// sent into named sections of the 2004 container. The sections are created first (page size,
// compression, encryption), written one after another as data pages, then the section map,
// the page map and the file header close the file. A database whose security data ask for
// protection is written with its sections encrypted through the host's "QvCrypt" service (307
// without one). The program writes version 23 only; these writers serve tests.
#pragma once

#include "kit/db/dwg/dwg_named_section_writer.h"
#include "kit/db/dwg/dwg_r18_file_controller.h"

class QvDwgR18FileWriter : public QvDwgNamedSectionWriter, public QvDwgR18FileController {
 public:
  // 42 for a version other than 25 or 29 (the 2010 writer is QvDwgR24FileWriter).
  explicit QvDwgR18FileWriter(int version = kQvDwgVersionR2004);

  void writeDatabase(QvDbDatabase* database) override;

 protected:
  void writeAppInfo() override;
  void writeRevHistory() override;
  void putShortText(QvStreamBuf& out, const QvString& text) override;

  // The section of name made the stream written to; null when it was not created.
  QvDwgR18PagedStream* beginSection(const char16_t* name);
  QvStreamBuf* beginNamedSection(const char16_t* name) override { return beginSection(name); }
  // The file address of the first data of a section written (0 when it wrote no page).
  std::uint32_t dataAddress(const QvDwgR18PagedStream& section);
  // The section of name, when it was made, filled by contents and ended; address takes its
  // data address.
  void writeNotedSection(const char16_t* name, SectionContents contents, std::uint32_t& address);

 private:
  void createSections();
  void numberSections();
  void writeSummaryInfoSection() override;
  void writePreviewSection() override;
  void writeMacroProjectSection() override;
  void writeSecuritySection() override;
};

class QvDwgR24FileWriter : public QvDwgR18FileWriter {
 public:
  QvDwgR24FileWriter();

 protected:
  void writeAppInfo() override;
  void writeRevHistory() override;
  void putShortText(QvStreamBuf& out, const QvString& text) override;
};
