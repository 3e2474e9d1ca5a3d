#include "kit/gi/fonts/font_classes.h"

#include "kit/gi/fonts/shx_big_font.h"
#include "kit/gi/fonts/style_font_services.h"
#include "kit/gi/fonts/truetype_engine.h"

void qvRegisterFontClasses() {
  QvFont::registerClass();
  QvShxFont::registerClass();
  QvShxBigFont::registerClass();
  QvTrueTypeEngine::registerClass();
  QvDbFontServices::registerClass();
  QvStyleFontServices::registerClass();
}

void qvUnregisterFontClasses() {
  QvStyleFontServices::unregisterClass();
  QvDbFontServices::unregisterClass();
  QvTrueTypeEngine::unregisterClass();
  QvShxBigFont::unregisterClass();
  QvShxFont::unregisterClass();
  QvFont::unregisterClass();
}
