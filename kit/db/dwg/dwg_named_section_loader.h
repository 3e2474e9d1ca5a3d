// The loading steps shared by the loaders whose file contents lie in named sections (2004,
// 2007 and 2010 files): the R13-R2000 section readers run over "AcDb:Handles",
// "AcDb:Classes", "AcDb:Header", "AcDb:Template" and "AcDb:AuxHeader", each bound as the
// stream the readers read with its locator record covering it, "AcDb:SummaryInfo" into the
// database's summary information, and the objects then load on demand from
// "AcDb:AcDbObjects". A section the load needs that is missing or empty gives 169
// naming it.
#pragma once

#include "kit/db/dwg/dwg_file_loader.h"
#include "kit/db/dwg/dwg_file_opening.h"
#include "kit/db/dwg/dwg_file_security.h"

class QvDwgNamedSectionLoader : public QvDwgFileLoader {
 protected:
  // The section of name when it holds any byte, or null.
  virtual QvStreamBuf* presentNamedSection(const char16_t* name) = 0;

  // The opening bytes' values into the database and the loader (version, maintenance, code
  // page, preview address, security flags), then the security section when the flags ask
  // for it: a protected drawing whose password no one supplies gives 305, 307 without an
  // encryption service.
  void takeFileOpening(const QvDwgFileOpening& opening, QvDwgFileSecurity& security);
  // The contents after the container.
  void loadNamedSections();
  std::uint64_t objectAreaEnd() const override { return objectsEnd_; }
  // The bytes of "AcDb:VBAProject" after its 16-byte head; 169 when the section is missing or
  // holds fewer.
  void readMacroProjectData(std::uint32_t count, std::uint8_t* out) override;

 private:
  // The section of name made the stream the readers read, its locator record set to cover
  // it; null when it is absent.
  QvStreamBuf* useSection(const char16_t* name, int record);
  void readAuxHeader(QvStreamBuf& aux);
  // The summary section into the database's summary information: texts of 16-bit units from
  // 2007 on, else in the drawing's code page.
  void readSummaryInfo(QvStreamBuf& summary);

  std::uint64_t objectsEnd_ = 0;
};
