// The paint recipes of the flat look: fixed colours, gradients and pixel positions for push
// buttons, check and radio boxes, edit frames and drop-down combo frames. Each recipe paints
// on a rectangle starting at (0, 0), the control's whole area, from a set of state bits.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <array>
#include <cstdint>

namespace flat_skin {

// State bits of a control.
enum StateBit : unsigned {
  kDisabled = 0x01,
  kPressed = 0x02,
  kHot = 0x04,  // the mouse is over it
  kFocused = 0x08,
  kDefault = 0x10,  // the dialog's default push button
  kChecked = 0x20,
  kIndeterminate = 0x40,
  kReadOnly = 0x80,  // edit boxes
};

// Colours of a gradient's corners, 0xRRGGBB: top-left, top-right, bottom-left, bottom-right.
using Gradient = std::array<uint32_t, 4>;

// The colours a recipe takes from the palette, 0xRRGGBB.
struct Palette {
  uint32_t face;        // the button face
  uint32_t background;  // the window (edit) background
};

// face minus amount, both taken as one 24-bit number (a borrow crosses channels).
uint32_t FaceMinus(uint32_t face, uint32_t amount);
QColor Rgb(uint32_t colour);

// The focus rectangle: every other pixel of a one-pixel frame just inside area, black, in a
// checker pattern from its top-left corner.
void DottedFrame(QPainter& painter, const QRect& area);

// Fills area with the four-corner gradient as two shaded triangles, (top-left, top-right,
// bottom-left) and (bottom-right, top-right, bottom-left); the corner pixels get their
// colours exactly.
void FillGradient(QPainter& painter, const QRect& area, const Gradient& corners);

// The push button without its text: rings, gradients, rounded corners, focus rectangle.
void PaintPushButton(QPainter& painter, const QSize& size, unsigned state, const Palette& colours);
// Where a push button's text is centred, and its colour.
QRect PushButtonTextRect(const QSize& size, unsigned state);
uint32_t PushButtonTextColour(unsigned state);

// Check box and radio button: the 13 x 13 box at the left edge, vertically centred, with
// its tick or indeterminate fill. Text is the caller's, from kBoxTextLeft.
inline constexpr int kBoxSize = 13;
inline constexpr int kBoxTextLeft = 18;
QRect BoxRect(const QSize& size);
void PaintBox(QPainter& painter, const QSize& size, unsigned state, const Palette& colours);

// The edit frame: the outer ring, and innerRings (0 to 2) rings inside it in the face colour
// when disabled or read-only, else the background.
void PaintEditFrame(QPainter& painter, const QSize& size, unsigned state, const Palette& colours,
                    int innerRings);

// The drop-down combo box frame, its button (buttonWidth wide at the right) and arrow.
QRect ComboButtonRect(const QSize& size, int buttonWidth);
void PaintComboBox(QPainter& painter, const QSize& size, int buttonWidth, unsigned state,
                   const Palette& colours);

// The smallest control a recipe fits in: smaller ones keep the plain look.
inline constexpr int kMinimumSide = 8;
bool PushButtonFits(const QSize& size);
bool BoxFits(const QSize& size);
bool ComboBoxFits(const QSize& size, int buttonWidth);

}  // namespace flat_skin
