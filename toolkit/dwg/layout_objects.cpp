// LAYOUT and PLOTSETTINGS objects.
#include "toolkit/dwg/detail/object_decoders.h"

namespace {

void readPoint2Bd(double* x, double* y) {
  *x = hctReadBD();
  *y = hctReadBD();
}

}  // namespace

void hctReadPlotSettings(HctPlotSettingsData* p) {
  hctReadTextField(p->pageSetupName, sizeof p->pageSetupName);
  hctReadTextField(p->printerName, sizeof p->printerName);
  p->plotLayoutFlags = hctReadBitShort();
  p->leftMargin = hctReadBD();
  p->bottomMargin = hctReadBD();
  p->rightMargin = hctReadBD();
  p->topMargin = hctReadBD();
  p->paperWidth = hctReadBD();
  p->paperHeight = hctReadBD();
  hctReadTextField(p->paperSizeName, sizeof p->paperSizeName);
  readPoint2Bd(&p->plotOriginX, &p->plotOriginY);
  p->paperUnits = hctReadBitShort();
  p->plotRotation = hctReadBitShort();
  p->plotType = hctReadBitShort();
  readPoint2Bd(&p->windowMinX, &p->windowMinY);
  readPoint2Bd(&p->windowMaxX, &p->windowMaxY);
  hctReadTextField(p->plotViewName, sizeof p->plotViewName);
  p->realWorldUnits = hctReadBD();
  p->drawingUnits = hctReadBD();
  hctReadTextField(p->currentStyleSheet, sizeof p->currentStyleSheet);
  p->scaleType = hctReadBitShort();
  p->scaleFactor = hctReadBD();
  readPoint2Bd(&p->paperImageOriginX, &p->paperImageOriginY);
}

void hctDecodePlotSettings(HctObjectDecoding& c) {
  hctReadPlotSettings(&c.record->data.plotSettings);
  hctReadObjectHandles(c.st, c.record);
}

void hctDecodeLayout(HctObjectDecoding& c) {
  HctLayoutData& l = c.record->data.layout;
  hctReadPlotSettings(&l.plotSettings);
  hctReadTextField(l.name, sizeof l.name);
  l.tabOrder = hctReadBitShort();
  l.flags = hctReadBitShort();
  hctReadPoint(&l.ucsOrigin);
  hctReadPoint2(&l.limitsMin);
  hctReadPoint2(&l.limitsMax);
  hctReadPoint(&l.insertionBase);
  hctReadPoint(&l.ucsXAxis);
  hctReadPoint(&l.ucsYAxis);
  l.elevation = hctReadBD();
  l.ucsOrthoType = hctReadBitShort();
  hctReadPoint(&l.extentsMin);
  hctReadPoint(&l.extentsMax);
  hctReadObjectHandles(c.st, c.record);
  hctReadRelativeHandle(&c.st.handle, &l.paperSpaceBlock);
  hctReadRelativeHandle(&c.st.handle, &l.activeViewport);
  hctReadRelativeHandle(&c.st.handle, &l.baseUcs);
  hctReadRelativeHandle(&c.st.handle, &l.namedUcs);
}
