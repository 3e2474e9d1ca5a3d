// What a text layout hands on: runs of characters in one style, each placed in world
// coordinates with its decorations, ready to be drawn or exploded into single-line texts.
#pragma once

#include <vector>

#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/text_style.h"
#include "kit/rx/color_word.h"
#include "kit/rx/wide_string.h"

struct QvTextFragmentData {
  QvGiTextStyle style;
  QvGePoint3d position;  // the origin of the run's first character
  QvString text;         // without format codes
};

class QvGiContext;
struct TextProps;

struct QvMTextFragmentData : QvTextFragmentData {
  QvCmColorWord color{std::uint32_t(kQvColorByColor) << 24};
  double inkWidth = 0.0;
  double inkHeight = 0.0;
  double advance = 0.0;  // the pen after the run, along the text's x direction
  bool isStackTop = false;
  bool isStackBottom = false;
  bool underlined = false;
  bool overlined = false;
  QvGePoint3d underlinePoints[2];
  QvGePoint3d overlinePoints[2];
  bool metricsKnown = false;
  bool endsLine = false;  // the last run of a line that another line follows
  bool isTab = false;     // not drawn as text; its decorations are
  bool startsParagraph = false;
  bool isField = false;
  std::vector<QvGePoint3d> boxPoints;  // corners of a field's background, when made

  // The position and the drawn decorations mapped by matrix.
  void transformBy(const QvGeTransform3d& matrix);
  // The run's text style values.
  void copyStyle(const TextProps& run);
  // Once: the ink width and height and the advance of the text (a stack part keeps what the
  // stack gave it).
  void measure(const QvGiContext& context);
  // An underlined (overlined) measured run's line as a segment of the fragment's own over the
  // run's span; the style stops drawing it.
  void takeUnderline(const TextProps& run);
  void takeOverline(const TextProps& run);
};

using QvMTextFragments = std::vector<QvMTextFragmentData>;
