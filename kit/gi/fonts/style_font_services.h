// The font services of the kit (font_services.h): a style's font and big font found through
// the host services' font map, file search, TrueType lookup and substitutes, in that order,
// loaded through the font table, with a built-in font when nothing is found.
#pragma once

#include "kit/gi/font_services.h"
#include "kit/gi/fonts/font_table.h"

class QvDbHostAppServices;

// The host services a database (null for none) searches files with, and the drawing's own file
// name (files beside it are found too); null when there are none.
using QvFontHostLookup = QvDbHostAppServices* (*)(QvDbDatabase* database, QvString& drawingFile);

class QvStyleFontServices : public QvDbFontServices {
  QV_RX_DECLARE_MEMBERS(QvStyleFontServices)

  // The lookup the services reach a database's host services through (set by the root
  // module, which knows the database).
  static void setHostLookup(QvFontHostLookup lookup);

  void loadStyleFonts(QvGiTextStyle& style, QvDbDatabase* database) override;
  QvString fontFilePath(const QvGiTextStyle& style, QvDbDatabase* database) override;
  QvString bigFontFilePath(const QvGiTextStyle& style, QvDbDatabase* database) override;
  QvSmartPtr<QvFont> defaultFont() override;
};
