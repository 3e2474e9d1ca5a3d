/*
 * Paints push buttons, check and radio boxes, edit frames and combo boxes through the caller's
 * QPainter, almost all of it with small fillRect calls and FillGradient. Each paint method works
 * from the outer ring inwards, and later steps overwrite earlier ones, so rounded corners, focus
 * dots, ticks and arrows must come after the rings and gradients. When several state bits are set,
 * the order of the tests decides the look, pressed before hot for instance. Nothing is kept
 * between calls. The paint methods do not check the size themselves; the three Fits methods give
 * the smallest sizes at which the fixed pixel positions work.
 */
#include "frontend/ui/qt/flat_skin_recipes.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace flat_skin {

namespace {

// The outline of enabled controls; a disabled one derives its outline from the palette's face
// colour instead.
constexpr uint32_t kFrameBlue = 0x7B9EBD;
// Used only for the eight pixels beside the corners of an enabled push button.
constexpr uint32_t kCornerBlue = 0x7B96AD;

// Push button gradients: pressed, hot, checked or indeterminate, focused or default, normal,
// inner when pressed or checked, inner otherwise.
constexpr Gradient kPushGradients[] = {
    {0xD1CCC1, 0xD1CCC1, 0xF2F1EE, 0xF2F1EE}, {0xFFF0CF, 0xFFF0CF, 0xE59700, 0xE59700},
    {0xD6CBBD, 0xD6CFC6, 0xF7F3EF, 0xF7F3EF}, {0xCEE7FF, 0xCEE7FF, 0x6982EE, 0x6982EE},
    {0xFFFFFF, 0xFFFFFF, 0xE2DFD6, 0xE2DFD6}, {0xE7E3DE, 0xE7E7E7, 0xE7E3DE, 0xE7E3DE},
    {0xFCFCFB, 0xFCFCFB, 0xECEBE6, 0xECEBE6},
};

// Check and radio box gradients: pressed, hot, normal.
constexpr Gradient kBoxGradients[] = {
    {0xB5B2A5, 0xD6D7CE, 0xD6D7CE, 0xF7EFDE},
    {0xFFF3CE, 0xFFCB63, 0xFFCB63, 0xFFB231},
    {0xDEDFD6, 0xF7F3EF, 0xF7F3EF, 0xFFFFFF},
};

// Combo box button by state (disabled, pressed, hot, normal): its gradient, its corner
// pixels and the gradient one pixel in.
struct ComboButtonLook {
  // corners reuses the Gradient type for four separate pixels that are never blended; its order
  // must match the corner points listed in PaintComboBox.
  Gradient button, corners, inner;
};
// PaintComboBox picks the row by number, so the order of the states here must stay the same as
// there.
constexpr ComboButtonLook kComboButtons[] = {
    {{0xF7F3EF, 0xE7E7DE, 0xE7E3DE, 0xE7E3DE},
     {0xF7F7F7, 0xF7F3EF, 0xF7F3EF, 0xF7F3EF},
     {0xF7F7F7, 0xEFEFE7, 0xEFEBE7, 0xE7E7DE}},
    {{0xA5AEDE, 0xBDCBF7, 0x7382DE, 0xB5C7F7},
     {0xBDC3DE, 0xADB6DE, 0xDEE3FF, 0xDEE3F7},
     {0x6B8EF7, 0x8496F7, 0x8C9EEF, 0xD6DFEF}},
    {{0xB5C7EF, 0x94AEE7, 0x84A2DE, 0x8CA6DE},
     {0xCEDBEF, 0xC6CFEF, 0xC6CFE7, 0xBDCBE7},
     {0xFFFFFF, 0xCEE3FF, 0xC6DFFF, 0xBDDBFF}},
    {{0xD6E3FF, 0xBDCBF7, 0xADC3F7, 0xB5C7F7},
     {0xE7EFFF, 0xDEE7FF, 0xDEE3FF, 0xDEE3F7},
     {0xE7EBFF, 0xBDCFFF, 0xB5CBFF, 0xADCBF7}},
};

// Rows below the top of the box's 7 x 7 square where the tick's strokes start, left to right.
constexpr int kTickRows[] = {2, 3, 4, 3, 2, 1, 0};
// The lowest stroke starts at row 4 and covers rows 4 to 6, the last row of the 7 x 7 square; a
// larger height would spill out of it.
constexpr int kTickHeight = 3;

void Pixel(QPainter& painter, int x, int y, uint32_t colour) { painter.fillRect(x, y, 1, 1, Rgb(colour)); }

// A one-pixel frame just inside area.
void Frame(QPainter& painter, const QRect& area, uint32_t colour) {
  // Insets of a small control can leave an empty rectangle, for which right() and bottom() lie
  // before left() and top().
  if (area.isEmpty()) return;
  const QColor c = Rgb(colour);
  painter.fillRect(area.left(), area.top(), area.width(), 1, c);
  painter.fillRect(area.left(), area.bottom(), area.width(), 1, c);
  painter.fillRect(area.left(), area.top(), 1, area.height(), c);
  painter.fillRect(area.right(), area.top(), 1, area.height(), c);
}

}  // namespace

void DottedFrame(QPainter& painter, const QRect& area) {
  if (area.isEmpty()) return;
  const auto dot = [&](int x, int y) {
    // Parity is taken over both coordinates, so the pattern runs on round the corners, and a
    // corner pixel visited by both loops gets the same answer twice.
    if ((x - area.left() + y - area.top()) % 2 == 0) Pixel(painter, x, y, 0x000000);
  };
  for (int x = area.left(); x <= area.right(); ++x) {
    dot(x, area.top());
    dot(x, area.bottom());
  }
  for (int y = area.top(); y <= area.bottom(); ++y) {
    dot(area.left(), y);
    dot(area.right(), y);
  }
}

namespace {

// A line of slope 0, 1 or -1 from one point to another, the end point left out.
void Line(QPainter& painter, QPoint from, QPoint to, uint32_t colour) {
  const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
  for (QPoint at = from; at != to; at += step) Pixel(painter, at.x(), at.y(), colour);
}

// Each joint is painted once, as the start of the next line. The very last point stays unpainted,
// so callers give one pixel beyond where the line should end.
void Polyline(QPainter& painter, std::initializer_list<QPoint> points, uint32_t colour) {
  const QPoint* previous = nullptr;
  for (const QPoint& point : points) {
    if (previous) Line(painter, *previous, point, colour);
    previous = &point;
  }
}

uint32_t FrameColour(unsigned state, uint32_t face) {
  return state & kDisabled ? FaceMinus(face, 0x202020) : kFrameBlue;
}

int Channel(uint32_t colour, int shift) { return int(colour >> shift) & 0xFF; }

// The colour at (u, v) of the unit square, from the triangle the point lies in.
QRgb GradientAt(const Gradient& c, double u, double v) {
  QRgb result = 0xFF000000;
  for (const int shift : {16, 8, 0}) {
    const int tl = Channel(c[0], shift), tr = Channel(c[1], shift), bl = Channel(c[2], shift),
              br = Channel(c[3], shift);
    // Both formulas give tr * u + bl * (1 - u) where u + v is 1, so no seam shows between the
    // triangles. In the middle of the hot push gradient, red is halfway between 0xFF and 0xE5:
    // 242.
    const double value = u + v <= 1 ? tl + (tr - tl) * u + (bl - tl) * v
                                    : br + (bl - br) * (1 - u) + (tr - br) * (1 - v);
    result |= QRgb(std::clamp(int(std::lround(value)), 0, 255)) << shift;
  }
  return result;
}

}  // namespace

// The mask drops a borrow out of the top channel. 0xF0F0F0 minus 0x202020 is 0xD0D0D0, but
// 0x804010 minus 0x202020 is 0x601FF0, as blue borrows from green.
uint32_t FaceMinus(uint32_t face, uint32_t amount) { return (face - amount) & 0xFFFFFF; }

QColor Rgb(uint32_t colour) { return QColor::fromRgb(0xFF000000 | colour); }

void FillGradient(QPainter& painter, const QRect& area, const Gradient& corners) {
  if (area.isEmpty()) return;
  QImage image(area.size(), QImage::Format_RGB32);
  // Dividing by width - 1 puts the last pixel at exactly 1. For an area one pixel wide or high,
  // the 1 avoids a division by zero and the left or top colours are used.
  const double across = std::max(1, area.width() - 1), down = std::max(1, area.height() - 1);
  std::vector<QRgb> row(static_cast<std::size_t>(area.width()));
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) row[static_cast<std::size_t>(x)] = GradientAt(corners, x / across, y / down);
    std::memcpy(image.scanLine(y), row.data(), row.size() * sizeof(QRgb));
  }
  painter.drawImage(area.topLeft(), image);
}

void PaintPushButton(QPainter& painter, const QSize& size, unsigned state, const Palette& colours) {
  const QRect whole(QPoint(), size);
  const bool disabled = state & kDisabled;
  const bool sunken = state & (kPressed | kChecked | kIndeterminate);
  Frame(painter, whole, colours.face);
  Frame(painter, whole.adjusted(1, 1, -1, -1), FrameColour(state, colours.face));
  // inner lies one pixel inside face, so a one-pixel band of the state's gradient stays visible
  // around the inner one; that band is what marks hot, focused and default buttons.
  const QRect face = whole.adjusted(2, 2, -2, -2), inner = whole.adjusted(3, 3, -3, -3);
  if (disabled) {
    painter.fillRect(face, Rgb(0xF5F4EA));
  } else {
    // The first match wins: a button both checked and hot gets the hot band, yet keeps the sunken
    // inner gradient chosen below.
    const int index = state & kPressed ? 0
                      : state & kHot ? 1
                      : state & (kChecked | kIndeterminate) ? 2
                      : state & (kFocused | kDefault) ? 3
                                                           : 4;
    FillGradient(painter, face, kPushGradients[index]);
    FillGradient(painter, inner, kPushGradients[sunken ? 5 : 6]);
  }
  const int w = size.width(), h = size.height();
  // Rounds the outline: its four corner pixels return to the face colour, the pixels diagonally
  // inside them take over, and the neighbours on the ring are toned. With a disabled face of
  // 0xF0F0F0 the ring is 0xD0D0D0, the inside pixels 0xDBDBDB and the neighbours 0xDFDFDF.
  for (const QPoint& at : {QPoint(1, 1), QPoint(1, h - 2), QPoint(w - 2, h - 2), QPoint(w - 2, 1)})
    Pixel(painter, at.x(), at.y(), colours.face);
  const uint32_t corner = disabled ? FaceMinus(colours.face, 0x151515) : kFrameBlue;
  for (const QPoint& at : {QPoint(2, 2), QPoint(2, h - 3), QPoint(w - 3, h - 3), QPoint(w - 3, 2)})
    Pixel(painter, at.x(), at.y(), corner);
  const uint32_t edge = disabled ? FaceMinus(colours.face, 0x111111) : kCornerBlue;
  for (const QPoint& at : {QPoint(1, 2), QPoint(2, 1), QPoint(w - 3, 1), QPoint(w - 2, 2),
                           QPoint(w - 3, h - 2), QPoint(w - 2, h - 3), QPoint(2, h - 2), QPoint(1, h - 3)})
    Pixel(painter, at.x(), at.y(), edge);
  if (state & kFocused) DottedFrame(painter, face);
}

// A 75 x 23 button gives a 69 x 17 area at (3, 2), or at (4, 3) while pressed, so the text moves
// with the press.
QRect PushButtonTextRect(const QSize& size, unsigned state) {
  const QRect text = QRect(QPoint(), size).adjusted(3, 3, -3, -3).translated(0, -1);
  return state & kPressed ? text.translated(1, 1) : text;
}

uint32_t PushButtonTextColour(unsigned state) {
  return state & (kDisabled | kIndeterminate) ? 0xA5A294 : 0x000000;
}

// An odd remainder goes below the box: at height 20 there are 3 rows above and 4 below.
QRect BoxRect(const QSize& size) { return QRect(0, (size.height() - kBoxSize) / 2, kBoxSize, kBoxSize); }

// The area around the box is left to the parent, so a box inside a group box shows the group
// box's own shade around it.
void PaintBox(QPainter& painter, const QSize& size, unsigned state, const Palette& colours) {
  const QRect box = BoxRect(size);
  const bool disabled = state & kDisabled, pressed = state & kPressed, hot = state & kHot;
  Frame(painter, box, FrameColour(state, colours.face));
  // inside is 11 x 11 and square 7 x 7, so when the square is filled the gradient remains as a
  // ring two pixels wide.
  const QRect inside = box.adjusted(1, 1, -1, -1), square = box.adjusted(3, 3, -3, -3);
  if (disabled) painter.fillRect(inside, Qt::white);
  else FillGradient(painter, inside, kBoxGradients[pressed ? 0 : hot ? 1 : 2]);
  if (state & kIndeterminate)
    painter.fillRect(square, Rgb(disabled ? 0xCECBBD : pressed ? 0x188A18 : hot ? 0x21A221 : 0x73C373));
  else if (hot && !pressed)
    painter.fillRect(square, Rgb(state & kChecked ? 0xF7F7F7 : 0xE7E7E7));
  // The tick goes on last, over the light square of a hot box.
  if (!(state & kChecked)) return;
  const uint32_t tick = disabled ? 0xCECBBD : 0x21A221;
  for (int stroke = 0; stroke < int(std::size(kTickRows)); ++stroke)
    painter.fillRect(square.left() + stroke, square.top() + kTickRows[stroke], 1, kTickHeight, Rgb(tick));
}

void PaintEditFrame(QPainter& painter, const QSize& size, unsigned state, const Palette& colours,
                    int innerRings) {
  QRect ring(QPoint(), size);
  Frame(painter, ring, FrameColour(state, colours.face));
  const uint32_t inside = state & (kDisabled | kReadOnly) ? colours.face : colours.background;
  for (int count = 0; count < innerRings; ++count) {
    ring.adjust(1, 1, -1, -1);
    Frame(painter, ring, inside);
  }
}

QRect ComboButtonRect(const QSize& size, int buttonWidth) {
  const QRect inner = QRect(QPoint(), size).adjusted(2, 2, -2, -2);
  // right() is the last pixel inside, hence the + 1: a 100 x 21 box with a 17-pixel button gives
  // columns 81 to 97.
  return QRect(inner.right() - buttonWidth + 1, inner.top(), buttonWidth, inner.height());
}

void PaintComboBox(QPainter& painter, const QSize& size, int buttonWidth, unsigned state,
                   const Palette& colours) {
  const QRect whole(QPoint(), size);
  const bool disabled = state & kDisabled;
  const uint32_t inside = disabled ? colours.face : colours.background;
  Frame(painter, whole, FrameColour(state, colours.face));
  Frame(painter, whole.adjusted(1, 1, -1, -1), inside);
  QRect button = ComboButtonRect(size, buttonWidth);
  Frame(painter, button, inside);
  // The gradient below covers the frame just painted except for its left column, which stays as a
  // gap between the text area and the button.
  button.setLeft(button.left() + 1);
  const ComboButtonLook& look = kComboButtons[disabled                  ? 0
                                              : state & kPressed       ? 1
                                              : state & kHot           ? 2
                                                                       : 3];
  FillGradient(painter, button, look.button);
  const QPoint corners[] = {button.topLeft(), button.topRight(), button.bottomLeft(), button.bottomRight()};
  for (std::size_t index = 0; index < 4; ++index)
    Pixel(painter, corners[index].x(), corners[index].y(), look.corners[index]);
  const QRect inner = button.adjusted(1, 1, -1, -1);
  FillGradient(painter, inner, look.inner);
  const int x = (2 * inner.left() + inner.width()) / 2, y = (2 * inner.top() + inner.height()) / 2;
  const uint32_t arrow = disabled ? 0xCECBC6 : 0x4A6184;
  // Three stacked chevrons make a thick arrow. As end points are left out, the first spans columns
  // x - 4 to x + 4, evenly about the centre.
  Polyline(painter, {{x - 4, y - 2}, {x, y + 2}, {x + 5, y - 3}}, arrow);
  Polyline(painter, {{x - 3, y - 2}, {x, y + 1}, {x + 4, y - 3}}, arrow);
  Polyline(painter, {{x - 3, y - 3}, {x, y}, {x + 4, y - 4}}, arrow);
}

bool PushButtonFits(const QSize& size) {
  return size.width() >= kMinimumSide && size.height() >= kMinimumSide;
}

bool BoxFits(const QSize& size) { return size.width() >= kBoxSize && size.height() >= kBoxSize; }

// The arrow reaches 4 pixels left and right of its centre and 4 up, 2 down, inside the
// button's inner gradient.
bool ComboBoxFits(const QSize& size, int buttonWidth) {
  // At width 12 the gap leaves 11 columns of button and 9 of inner gradient, exactly the arrow's
  // width.
  return buttonWidth >= 12 && size.width() >= buttonWidth + kMinimumSide && size.height() >= 14;
}

}  // namespace flat_skin
