/*
 * Computes where the popup's entries lie and which one a point or key reaches, and turns one run
 * of the popup into colour changes and notifications. Cells are addressed by palette index and the
 * two text entries by negative numbers, so one int names any entry. A run goes from OpenPopup
 * through Hover or OnKey to ClosePopup. OnKey reports Choose or Cancel but closes nothing; the
 * caller passes that on to ClosePopup.
 */
#include "frontend/ui/colour_picker_model.h"

#include <algorithm>

namespace colour_picker {

const std::array<PaletteColour, kColourCount> kPalette = {{
    {0x00000000, "Black"},  // 000000
    {0x00FFFFFF, "White"},  // FFFFFF
    {0x000000FF, "Red"},  // FF0000
    {0x0000FFFF, "Yellow"},  // FFFF00
    {0x0000FF00, "Green"},  // 00FF00
    {0x00FFFF00, "Skyblue"},  // 00FFFF
    {0x00FF0000, "Blue"},  // 0000FF
    {0x00FF00FF, ""},  // FF00FF
    {0x00000080, ""},  // 800000
    {0x00800080, ""},  // 800080
    {0x00008080, ""},  // 808000
    {0x00800000, ""},  // 000080
    {0x00FF8000, ""},  // 0080FF
    {0x00808000, ""},  // 008080
    {0x00808080, ""},  // 808080
    {0x00C0C0C0, ""},  // C0C0C0
    {0x002068FF, ""},  // FF6820
    {0x005BADFF, ""},  // FFAD5B
    {0x0000D7FF, ""},  // FFD700
    {0x00E0FFFF, ""},  // FFFFE0
    {0x00C07B7B, ""},  // 7B7BC0
    {0x00C09E7D, ""},  // 7D9EC0
    {0x00009300, ""},  // 009300
    {0x0071B33C, ""},  // 3CB371
    {0x0032CD32, ""},  // 32CD32
    {0x00D0E040, ""},  // 40E0D0
    {0x00D4FF7F, ""},  // 7FFFD4
    {0x0098FB98, " "},  // 98FB98
    {0x008CB4D2, ""},  // D2B48C
    {0x00FAE6E6, ""},  // E6E6FA
    {0x00CBC0FF, ""},  // FFC0CB
    {0x00E1E4FF, ""},  // FFE4E1
}};

// The index must be a cell, 0 to 31. Cell 10 lies in column 2 of row 1, so it starts 36 pixels
// right of and 18 below the grid's corner.
PickerRect PopupLayout::Cell(int index) const {
  const int left = grid.left + (index % kColumns) * kCellSize;
  const int top = grid.top + (index / kColumns) * kCellSize;
  return {left, top, left + kCellSize, top + kCellSize};
}

// Stacks the entries from top to bottom, y being the next free line. With texts of 100 by 13, both
// entries and an edge of 1, a text entry is 23 high: default 1 to 24, grid 24 to 96, custom 96 to
// 119, and the popup measures 146 by 120.
PopupLayout LayoutPopup(int textWidth, int textHeight, bool hasDefault, bool hasCustom, int edge) {
  const int textCellWidth = textWidth + 2 * (kTextBorder + kTextMargin);
  const int textCellHeight = textHeight + 2 * (kTextBorder + kTextMargin);
  const int gridWidth = kColumns * kCellSize;
  // The division rounds up, so a last row that is only partly filled still gets its full height.
  const int gridHeight = (kColourCount + kColumns - 1) / kColumns * kCellSize;
  const int width = (hasDefault || hasCustom) ? std::max(gridWidth, textCellWidth) : gridWidth;
  PopupLayout layout;
  int y = edge;
  if (hasDefault) {
    layout.defaultEntry = {edge, y, edge + width, y + textCellHeight};
    y += textCellHeight;
  }
  const int gridLeft = edge + (width - gridWidth) / 2;
  layout.grid = {gridLeft, y, gridLeft + gridWidth, y + gridHeight};
  y += gridHeight;
  if (hasCustom) {
    layout.customEntry = {edge, y, edge + width, y + textCellHeight};
    y += textCellHeight;
  }
  layout.width = width + 2 * edge;
  layout.height = y + edge;
  return layout;
}

int HitTest(const PopupLayout& layout, int x, int y) {
  // An entry that is left out keeps its all-zero rectangle, which contains no point, so no flags
  // are needed here.
  if (layout.customEntry.Contains(x, y)) return kCustomEntry;
  if (layout.defaultEntry.Contains(x, y)) return kDefaultEntry;
  if (!layout.grid.Contains(x, y)) return kNoEntry;
  const int row = (y - layout.grid.top) / kCellSize;
  const int column = (x - layout.grid.left) / kCellSize;
  const int index = row * kColumns + column;
  return column < kColumns && index < kColourCount ? index : kNoEntry;
}

int ChosenIndex(uint32_t colour, bool hasDefault, bool hasCustom) {
  if (colour == kAutomatic && hasDefault) return kDefaultEntry;
  for (int index = 0; index < kColourCount; ++index)
    if (kPalette[static_cast<std::size_t>(index)].colour == colour) return index;
  return hasCustom ? kCustomEntry : kNoEntry;
}

namespace {

// One move without regard to left-out entries.
int Step(int index, int step) {
  // Moves run in a ring: default, cells 0 to 31, custom, default again. Down from cell 28 gives 36
  // and so custom; Up from cell 3 gives -5 and so default. The negative entries must be handled
  // before the addition, since -3 + 8 would land on cell 5.
  const bool back = step < 0;
  if (index == kNoEntry) return back ? kCustomEntry : kDefaultEntry;
  if (index == kDefaultEntry) return back ? kCustomEntry : 0;
  if (index == kCustomEntry) return back ? kColourCount - 1 : kDefaultEntry;
  const int next = index + step;
  if (next < 0) return kDefaultEntry;
  if (next >= kColourCount) return kCustomEntry;
  return next;
}

}  // namespace

int NextEntry(int index, int step, bool hasDefault, bool hasCustom) {
  int next = Step(index, step);
  // A left-out entry is passed over in the same direction (at most both are left out).
  for (int pass = 0; pass < 2; ++pass) {
    // With both entries left out, Right from cell 31 goes to custom, then default, then cell 0,
    // which takes both passes.
    if ((next == kDefaultEntry && !hasDefault) || (next == kCustomEntry && !hasCustom))
      next = Step(next, step);
  }
  return next;
}

}  // namespace colour_picker

namespace cp = colour_picker;

uint32_t ColourPicker::FaceColour() const {
  return current == cp::kAutomatic ? defaultColour : current;
}

void ColourPicker::Send(int code, uint32_t colour, bool valid) const {
  if (notify) notify(code, colour, valid);
}

void ColourPicker::OpenPopup() {
  // The notification goes out before current is copied, so a colour the owner sets in its handler
  // becomes the one a cancel restores.
  Send(cp::kDropDown, current);
  before_ = current;
  picker_ = current;
  hovered_ = cp::kNoEntry;
  chosen_ = cp::ChosenIndex(current, HasDefaultEntry(), HasCustomEntry());
}

void ColourPicker::Hover(int index) {
  // Repeated pointer moves within one entry stop here, so tracking does not send the same colour
  // again.
  if (index == hovered_) return;
  hovered_ = index;
  bool valid = true;
  if (index >= 0 && index < cp::kColourCount)
    picker_ = cp::kPalette[static_cast<std::size_t>(index)].colour;
  else if (index == cp::kDefaultEntry)
    picker_ = cp::kAutomatic;
  else if (index == cp::kCustomEntry)
    picker_ = defaultColour;
  else
    picker_ = 0, valid = false;
  if (trackSelection && valid) {
    current = picker_;
    Send(cp::kSelectionChanged, current);
  }
}

ColourPicker::KeyOutcome ColourPicker::OnKey(Key key) {
  switch (key) {
    case Key::Enter:
    case Key::Space:
      return hovered_ == cp::kNoEntry ? KeyOutcome::Cancel : KeyOutcome::Choose;
    case Key::Escape: return KeyOutcome::Cancel;
    case Key::Left: Hover(cp::NextEntry(hovered_, -1, HasDefaultEntry(), HasCustomEntry())); break;
    case Key::Right: Hover(cp::NextEntry(hovered_, 1, HasDefaultEntry(), HasCustomEntry())); break;
    case Key::Up: Hover(cp::NextEntry(hovered_, -cp::kColumns, HasDefaultEntry(), HasCustomEntry())); break;
    case Key::Down: Hover(cp::NextEntry(hovered_, cp::kColumns, HasDefaultEntry(), HasCustomEntry())); break;
  }
  return KeyOutcome::Continue;
}

bool ColourPicker::ClosePopup(bool choice, const MoreColours& moreColours) {
  choice = choice && hovered_ != cp::kNoEntry;
  if (choice && hovered_ == cp::kCustomEntry) {
    // The dialog runs before any closing notification; a missing moreColours counts as cancelled.
    const std::optional<uint32_t> picked = moreColours ? moreColours(current) : std::nullopt;
    if (picked) current = *picked;
    else choice = false;
  } else if (choice) {
    current = picker_;
  }
  int closing = cp::kSelectionEnded;
  if (choice) {
    // The comparison is with the colour at opening, so with tracking a choice sends the change
    // once more although Hover already sent it.
    if (current != before_) Send(cp::kSelectionChanged, current);
  } else {
    closing = cp::kSelectionCancelled;
    if (trackSelection && current != before_) {
      current = before_;
      Send(cp::kSelectionChanged, current);
    }
  }
  Send(cp::kCloseUp, current);
  Send(closing, current);
  hovered_ = cp::kNoEntry;
  return choice;
}
