#include "kit/gi/fonts/font_classes.h"

#include "kit/gi/fonts/shx_big_font.h"

void qvRegisterFontClasses() {
  QvFont::registerClass();
  QvShxFont::registerClass();
  QvShxBigFont::registerClass();
}

void qvUnregisterFontClasses() {
  QvShxBigFont::unregisterClass();
  QvShxFont::unregisterClass();
  QvFont::unregisterClass();
}
