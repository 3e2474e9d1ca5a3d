// The font services a text style loads its fonts through: found in the run time's registry
// under kQvFontServicesName (the kit's root module puts them there), they resolve a style's
// font and big font on disk, load them once per process and store them in the style.
#pragma once

#include "kit/rx/rx_members.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvFont;
class QvGiTextStyle;

inline constexpr char16_t kQvFontServicesName[] = u"QvDbFontServices";
// The same key as a text of the program, which its look-ups share.
inline constinit const QvProgramText kQvFontServicesKey = QvProgramText(kQvFontServicesName, "QvDbFontServices");

class QvDbFontServices : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbFontServices)

  // Resolves and loads the style's font and big font and stores them in the style. A missing
  // font is no error: the style then draws with a built-in font.
  virtual void loadStyleFonts(QvGiTextStyle& style, QvDbDatabase* database) = 0;
  // The path of the style's font file as the host services find it (nothing loaded); empty
  // when none is found.
  virtual QvString fontFilePath(const QvGiTextStyle& style, QvDbDatabase* database) = 0;
  // The same for the big font; empty when the style names none or none is found.
  virtual QvString bigFontFilePath(const QvGiTextStyle& style, QvDbDatabase* database) = 0;
  // The built-in text font.
  virtual QvSmartPtr<QvFont> defaultFont() = 0;
};

// The services registered under kQvFontServicesName, or null.
QvSmartPtr<QvDbFontServices> qvFontServices();
