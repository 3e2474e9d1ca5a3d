// Texts of a recorded graphics stream: plain texts (8-bit or UTF-16) and styled texts with
// their text style, fonts and the count of characters to draw. A zero normal or direction
// drops the record; a stored count never reaches past the string's end.
#include <algorithm>
#include <string>

#include "kit/db/proxy/graphics_stream_handlers.h"
#include "kit/gi/geometry.h"
#include "kit/gi/text_style.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/plain_ascii.h"
#include "kit/rx/raise.h"
#include "kit/rx/wide_string.h"

namespace {

// Where a text stands: position, unit normal and unit direction.
struct Placement {
  QvGePoint3d position;
  QvGeVector3d normal;
  QvGeVector3d direction;
};

QvGeVector3d readUnitVector(QvGrStreamReader& in) {
  QvGeVector3d vector = in.readVector();
  if (vector.isZeroWithin()) qvRaise(eQvInvalidInput);
  return vector.normalizeInPlace();
}

Placement readPlacement(QvGrStreamReader& in) {
  Placement placement;
  placement.position = in.readPoint();
  placement.normal = readUnitVector(in);
  placement.direction = readUnitVector(in);
  return placement;
}

// The count of characters a styled text draws: the stored count, or the whole string when
// it is negative or longer than the string.
int drawnCount(std::int32_t stored, std::size_t available) {
  return stored < 0 || std::size_t(stored) > available ? int(available) : int(stored);
}

// The style values both styled records hold, in record order.
void readStyleValues(QvGrStreamReader& in, QvGiTextStyle& style) {
  style.setTextSize(in.readDouble());
  style.setXScale(in.readDouble());
  style.setObliquingAngle(in.readDouble());
  style.setTrackingFactor(in.readDouble());
  style.setBackward(in.readInt32() != 0);
  style.setUpsideDown(in.readInt32() != 0);
  style.setVertical(in.readInt32() != 0);
  style.setUnderlined(in.readInt32() != 0);
  style.setOverlined(in.readInt32() != 0);
}

// Height, width factor and obliquing angle, then the string.
struct PlainValues {
  double height;
  double width;
  double obliquing;
};

PlainValues readPlainValues(QvGrStreamReader& in) {
  const double height = in.readDouble();
  const double width = in.readDouble();
  return {height, width, in.readDouble()};
}

// A name stored as 8-bit text (read up to its first 0), in the running thread's code page.
QvString ansiName(const std::string& bytes) {
  return QvString::fromBytes(bytes.data(), int(bytes.size()), kQvCodePageThreadAnsi);
}

// The units a styled text draws on the stack when they are few and plain ASCII.
constexpr int kDrawnRoom = 256;

}  // namespace

void qvGrDrawText(QvGrReplay& r) {
  const Placement at = readPlacement(r.in);
  const PlainValues values = readPlainValues(r.in);
  const std::string text = r.in.readText8();
  r.geometry.drawText(at.position, at.normal, at.direction, values.height, values.width,
                      values.obliquing, QvString(text.c_str(), r.references.codePage()));
}

void qvGrDrawUnicodeText(QvGrReplay& r) {
  const Placement at = readPlacement(r.in);
  const PlainValues values = readPlainValues(r.in);
  const std::u16string text = r.in.readText16();
  r.geometry.drawText(at.position, at.normal, at.direction, values.height, values.width,
                      values.obliquing, QvString(text.c_str()));
}

void qvGrDrawStyledText(QvGrReplay& r) {
  const Placement at = readPlacement(r.in);
  const std::string text = r.in.readText8();
  const std::int32_t stored = r.in.readInt32();
  const bool raw = r.in.readInt32() != 0;
  QvGiTextStyle style;
  readStyleValues(r.in, style);
  const std::string font = r.in.readText8();
  const std::string bigFont = r.in.readText8();
  if (!font.empty() || !bigFont.empty()) {
    style.setFileName(ansiName(font));
    style.setBigFontFileName(ansiName(bigFont));
  }
  r.references.loadFonts(style);
  const int count = drawnCount(stored, text.size());
  // Plain ASCII reads as itself in every code page: widened on the stack.
  if (char16_t units[kDrawnRoom + 1]; count <= kDrawnRoom && qvPlainAsciiBytes(text.data(), std::size_t(count))) {
    qvWidenToUnits(text.data(), std::size_t(count), units);
    units[count] = 0;
    r.geometry.drawTextStyled(at.position, at.normal, at.direction, units, count, raw, style);
    return;
  }
  const QvString drawn(text.data(), count, r.references.codePage());
  r.geometry.drawTextStyled(at.position, at.normal, at.direction, drawn.c_str(), drawn.length(),
                            raw, style);
}

void qvGrDrawUnicodeStyledText(QvGrReplay& r) {
  const Placement at = readPlacement(r.in);
  const std::u16string text = r.in.readText16();
  const std::int32_t stored = r.in.readInt32();
  const bool raw = r.in.readInt32() != 0;
  QvGiTextStyle style;
  readStyleValues(r.in, style);
  std::uint32_t descriptor = style.fontDescriptor() & ~((1u << 25) | (1u << 24) | 0xFFFFu);
  if (r.in.readInt32() != 0) descriptor |= 1u << 25;
  if (r.in.readInt32() != 0) descriptor |= 1u << 24;
  descriptor |= (r.in.readUInt32() & 0xFF) << 8;
  descriptor |= r.in.readUInt32() & 0xFF;
  style.setFontDescriptor(descriptor);
  const std::u16string typeface = r.in.readText16();
  const std::u16string font = r.in.readText16();
  const std::u16string bigFont = r.in.readText16();
  // The file name first: setting it empties the typeface.
  if (!font.empty()) style.setFileName(QvString(font.c_str()));
  style.setTypeface(QvString(typeface.c_str()));
  if (!bigFont.empty()) style.setBigFontFileName(QvString(bigFont.c_str()));
  r.references.loadFonts(style);
  r.geometry.drawTextStyled(at.position, at.normal, at.direction, text.c_str(),
                            drawnCount(stored, text.size()), raw, style);
}
