/*
 * Registers the filing classes and unregisters them in exactly the reverse order, so a class added
 * to one list belongs at the mirrored position in the other.
 */
#include "kit/db/core/filing_classes.h"

#include "kit/db/core/dwg_copy_filer.h"
#include "kit/db/core/dxf_filer.h"
#include "kit/db/core/res_buf.h"

void qvRegisterFilingClasses() {
  QvDbFiler::registerClass();
  QvDbDwgFiler::registerClass();
  QvDbDxfFiler::registerClass();
  QvDbDwgCopyFiler::registerClass();
  QvResBuf::registerClass();
}

void qvUnregisterFilingClasses() {
  QvResBuf::unregisterClass();
  QvDbDwgCopyFiler::unregisterClass();
  QvDbDxfFiler::unregisterClass();
  QvDbDwgFiler::unregisterClass();
  QvDbFiler::unregisterClass();
}
