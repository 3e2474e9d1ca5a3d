/*
 * Turns a colour into a short text and back. Writing chooses the form by the colour's method;
 * reading strips quotes, makes the text upper case, tries the fixed words, then "RGB:", then an
 * index or its name. Colour and book names are not part of the text.
 */
#include "kit/db/core/object/color_text.h"

#include <iterator>

#include "kit/db/core/database/units_text.h"
#include "kit/rx/color_word.h"

namespace {

struct NamedIndex {
  const char16_t* name;
  int index;
};
constexpr NamedIndex kNamedIndexes[] = {{u"RED", 1},  {u"YELLOW", 2}, {u"GREEN", 3},
                                        {u"CYAN", 4}, {u"BLUE", 5},   {u"MAGENTA", 6}};

QvString withoutQuotes(QvString text) {
  if (text.length() > 0 && text.charAt(0) == u'"') text = text.substringFrom(1);
  // The length is tested again because a text of one lone quote is already empty here.
  if (text.length() > 0 && text.charAt(text.length() - 1) == u'"') text = text.leftChars(text.length() - 1);
  return text;
}

int indexOfText(QvString text) {
  for (const NamedIndex& named : kNamedIndexes)
    if (text.compare(named.name) == 0) return named.index;
  // Only the part before the first comma counts: "3,9" reads as index 3.
  QvString token = qvSplitToken(text, u",");
  return static_cast<int>(qvParseIntInRange(token, 0, 256));
}

}  // namespace

QvString qvColorToText(const QvCmColor& color) {
  QvString text;
  switch (color.colorMethod()) {
    case kQvColorByLayer: return QvString(u"BYLAYER");
    case kQvColorByBlock: return QvString(u"BYBLOCK");
    case kQvColorByColor:
      return text.format(u"RGB:%d,%d,%d", int(color.red()), int(color.green()), int(color.blue()));
    case kQvColorByAci:
    case kQvColorForeground: return text.format(u"%d", int(color.colorIndex()));
    default: return text;
  }
}

void qvColorFromText(const QvString& source, QvCmColor& color) {
  QvString text = withoutQuotes(source);
  text.makeUpper();
  QvCmColor result;
  if (text.compare(u"BYLAYER") == 0) {
    result.setColorMethod(kQvColorByLayer);
  } else if (text.compare(u"BYBLOCK") == 0) {
    result.setColorMethod(kQvColorByBlock);
  } else if (text.startsWith(u"RGB:")) {
    QvString rest = text.substringFrom(4);
    // Each split takes its token off rest, so red, green and blue must stay separate statements in
    // this order: "10,20,30" leaves "20,30", then "30".
    long red = qvParseIntInRange(qvSplitToken(rest, u","), 0, 255);
    long green = qvParseIntInRange(qvSplitToken(rest, u","), 0, 255);
    long blue = qvParseIntInRange(rest, 0, 255);
    result.setRGB(std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue));
  } else {
    result.setColorMethod(kQvColorByAci);
    result.setColorIndex(indexOfText(text));
  }
  // Assigned last, so a raise above leaves color alone; result is unnamed, so color loses its old
  // names.
  color = result;
}
