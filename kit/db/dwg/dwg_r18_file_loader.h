// The loaders of 2004 (version code 25, also 24) and 2010 (29) DWG files: the R13-R2000
// section readers run over the named sections of the 2004 container. A 2010 file carries the
// 2007 forms inside: wide texts, the header variables and classes in the 2007 split stream, the
// object records in the 2010 one (the base loader picks them by version).
//
// A section the load needs ("AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects")
// that is missing gives 169; a protected drawing whose password no one supplies gives 305, and
// without an encryption service 307, before any object is read.
#pragma once

#include "kit/db/dwg/dwg_named_section_loader.h"
#include "kit/db/dwg/dwg_r18_file_controller.h"
#include "kit/db/dwg/dwg_wide_texts.h"

class QvDwgR18FileLoader : public QvDwgNamedSectionLoader, public QvDwgR18FileController {
 public:
  void setPassword(const QvString& password) override { securityData().setPassword(password); }

 protected:
  void loadSections() override;
  QvStreamBuf* presentNamedSection(const char16_t* name) override;
};

// The 2010 loader: the controller texts are wide (dwg_wide_texts.h).
class QvDwgR24FileLoader : public QvDwgR18FileLoader {
 public:
  QvString readShortText() override { return qvDwgReadWideShortText(*stream()); }
  QvString readLongText() override { return qvDwgReadWideLongText(*stream()); }
};
