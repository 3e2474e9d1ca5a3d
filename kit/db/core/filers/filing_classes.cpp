/*
 * Registers the run-time classes with QvDbFiler ahead of the filer interfaces built on it, and
 * unregisters them in exact reverse so that the base goes last.
 */
#include "kit/db/core/filers/filing_classes.h"

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/xdata/res_buf.h"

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
