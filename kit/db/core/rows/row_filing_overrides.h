// The declarations of a class's filing overrides that QV_ROW_FILING and its kin define
// (row_filing.h), for the class's header: QV_ROW_FILING_OVERRIDES the DWG and DXF four,
// QV_ROW_FILING_R12_OVERRIDES the R12 DXF pair.
#pragma once

#include "kit/rx/result_codes.h"

class QvDbDwgFiler;
class QvDbDxfFiler;

#define QV_ROW_FILING_OVERRIDES                                    \
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;        \
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override; \
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;        \
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override
#define QV_ROW_FILING_R12_OVERRIDES                                \
  QvResultCode readDxfR12Fields(QvDbDxfFiler* filer) override;     \
  QvResultCode writeDxfR12Fields(QvDbDxfFiler* filer) const override
