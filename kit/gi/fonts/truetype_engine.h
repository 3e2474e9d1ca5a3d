// The engine that opens TrueType faces; the root module keeps one in the registry under
// kQvTrueTypeEngineName.
#pragma once

#include "kit/gi/font.h"
#include "kit/gi/fonts/font_table.h"

class QvTrueTypeEngine : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvTrueTypeEngine)

  // The face of the file path (or, with an empty path, of the descriptor's typeface, weight and
  // slant); null when there is none or the file holds no face.
  virtual QvSmartPtr<QvFont> createFont(const QvString& path,
                                        const QvFontDescriptor& descriptor) = 0;
};
