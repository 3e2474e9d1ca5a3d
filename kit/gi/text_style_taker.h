// Text style traits that keep the style a text style record hands over.
#pragma once

#include "kit/gi/linetype_traits.h"
#include "kit/gi/text_style.h"

class QvGiTextStyleTaker : public QvGiTextStyleTraits {
 public:
  void textStyle(QvGiTextStyle& out) const override { out = style; }
  void assignTextStyle(const QvGiTextStyle& in) override { style = in; }
  QvGiTextStyle style;
};
