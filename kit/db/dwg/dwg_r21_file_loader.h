// The loader of 2007 DWG files (version code 27, "AC1021", and the pre-release "AC701a", 26):
// the R13-R2000 section readers over the named sections of the 2007 container, with wide
// controller texts and the 2007 split streams (the base loader picks them by version). The
// filler generator takes the file's seeds, and the database keeps them for a 2007 save.
//
// A section the load needs that is missing or empty gives 169; a damaged container 81, 5, 28,
// 46 or 169; a protected drawing whose password no one supplies 305, without an encryption
// service 307, before any object is read.
#pragma once

#include "kit/db/dwg/dwg_named_section_loader.h"
#include "kit/db/dwg/dwg_r21_file_controller.h"
#include "kit/db/dwg/dwg_wide_texts.h"

class QvDwgR21FileLoader : public QvDwgNamedSectionLoader, public QvDwgR21FileController {
 public:
  void setPassword(const QvString& password) override { securityData().setPassword(password); }
  QvString readShortText() override { return qvDwgReadWideShortText(*stream()); }
  QvString readLongText() override { return qvDwgReadWideLongText(*stream()); }

 protected:
  void loadSections() override;
  QvStreamBuf* presentNamedSection(const char16_t* name) override { return presentSection(name); }
};
