// The writer of 2007 DWG files (version code 27, "AC1021"): the R13-R2000 content steps sent
// into the named sections of the 2007 container. The sections are created first (hash code,
// page size, encryption, encoding, compression), written one after another as data pages,
// then the section map, the page map, the header block and the opening bytes close the file.
// A database read from a 2007 file is written with the filler seeds it was read with; another
// takes the seeds the controller drew from the clock. The program writes version 23 only; this
// writer serves tests.
#pragma once

#include "kit/db/dwg/dwg_named_section_writer.h"
#include "kit/db/dwg/dwg_r21_file_controller.h"

class QvDwgR21FileWriter : public QvDwgNamedSectionWriter, public QvDwgR21FileController {
 public:
  QvDwgR21FileWriter();

  void writeDatabase(QvDbDatabase* database) override;
  // Controller texts are wide.
  void writeShortText(const QvString& text) override;
  void writeLongText(const QvString& text) override;

 protected:
  QvStreamBuf* beginNamedSection(const char16_t* name) override;
  void putShortText(QvStreamBuf& out, const QvString& text) override;

 private:
  void createSections();
  void writeSummaryInfoSection() override;
  void writePreviewSection() override;
  void writeMacroProjectSection() override;
  void writeAppInfo() override;
  void writeRevHistory() override;
  void writeSecuritySection() override;
  // The file's end, where the next section's first page goes (the file is positioned there).
  std::uint32_t fileEnd();
  // The section of name, when it was made, filled by contents and ended; address takes the
  // file's end before it.
  void writeNotedSection(const char16_t* name, SectionContents contents, std::uint32_t& address);
  // The data area's offset of the first page a section wrote, plus 0x480 (0 for none).
  std::uint32_t dataAddress(const QvDwgR21PagedStream& section);
};
