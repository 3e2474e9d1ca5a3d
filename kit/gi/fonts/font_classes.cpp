/*
 * Puts the font classes, the engines, the font services and the default drawing context into the
 * run-time class system, and takes them out in the exact opposite order.
 */
#include "kit/gi/fonts/font_classes.h"

#include "kit/gi/fonts/default_context.h"
#include "kit/gi/fonts/shx_big_font.h"
#include "kit/gi/fonts/style_font_services.h"
#include "kit/gi/fonts/truetype_font.h"

void qvRegisterFontClasses() {
  QvFont::registerClass();
  QvShxFont::registerClass();
  QvShxBigFont::registerClass();
  QvTrueTypeFont::registerClass();
  QvTrueTypeEngine::registerClass();
  QvFreeTypeEngine::registerClass();
  QvDbFontServices::registerClass();
  QvStyleFontServices::registerClass();
  QvGiDefaultContext::registerClass();
}

// Mirrors the list above line for line, so a class added there needs its removal at the mirrored
// place here.
void qvUnregisterFontClasses() {
  QvGiDefaultContext::unregisterClass();
  QvStyleFontServices::unregisterClass();
  QvDbFontServices::unregisterClass();
  QvFreeTypeEngine::unregisterClass();
  QvTrueTypeEngine::unregisterClass();
  QvTrueTypeFont::unregisterClass();
  QvShxBigFont::unregisterClass();
  QvShxFont::unregisterClass();
  QvFont::unregisterClass();
}
