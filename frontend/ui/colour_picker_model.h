// The rules of the colour picker button: its palette of 32 named colours, the popup's layout
// and hit test, the keyboard moves, and what one run of the popup does to the current colour
// and which notifications it sends. The Qt button (qt/colour_picker_button.h) draws them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace colour_picker {
// Colours are 0x00BBGGRR; this value means "automatic" (the default colour is shown).
inline constexpr uint32_t kAutomatic = 0xFF000000;
// Entry indices besides the colour cells 0 to 31.
inline constexpr int kDefaultEntry = -3;  // "Automatic"
inline constexpr int kCustomEntry = -2;   // "More Colors..."
inline constexpr int kNoEntry = -1;
inline constexpr int kColourCount = 32;
inline constexpr int kColumns = 8;
// Layout in pixels: a text entry's highlight border and margin, a colour cell's border,
// margin and core.
inline constexpr int kTextBorder = 3, kTextMargin = 2;
inline constexpr int kBoxBorder = 2, kBoxMargin = 0, kBoxCore = 14;
inline constexpr int kCellSize = kBoxCore + 2 * (kBoxBorder + kBoxMargin);  // 18

// The notification codes sent to the button's owner.
inline constexpr int kSelectionChanged = 0x8000;
inline constexpr int kDropDown = 0x8001;
inline constexpr int kCloseUp = 0x8002;
inline constexpr int kSelectionEnded = 0x8003;
inline constexpr int kSelectionCancelled = 0x8004;

struct PaletteColour {
  uint32_t colour;        // 0x00BBGGRR
  std::string_view name;  // empty for unnamed colours (entry 27 is one blank)
};
extern const std::array<PaletteColour, kColourCount> kPalette;

// A rectangle of the popup, right and bottom outside; empty when left == right.
struct PickerRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool Empty() const { return left >= right || top >= bottom; }
};

// Where the popup's entries lie, in the popup's coordinates.
struct PopupLayout {
  PickerRect defaultEntry;  // empty without "Automatic"
  PickerRect grid;
  PickerRect customEntry;   // empty without "More Colors..."
  int width = 0, height = 0;
  PickerRect Cell(int index) const;
};

// The layout for texts measuring at most textWidth by textHeight pixels, with the window's
// edge of edge pixels on every side.
PopupLayout LayoutPopup(int textWidth, int textHeight, bool hasDefault, bool hasCustom, int edge);

// The entry under a point: kCustomEntry, kDefaultEntry, a cell, or kNoEntry.
int HitTest(const PopupLayout& layout, int x, int y);

// The entry marked as chosen when the popup opens on colour.
int ChosenIndex(uint32_t colour, bool hasDefault, bool hasCustom);

// The entry an arrow key moves to from index by step (-1 left, +1 right, -8 up, +8 down),
// passing over entries that are left out.
int NextEntry(int index, int step, bool hasDefault, bool hasCustom);
}  // namespace colour_picker

// The colour picker button's state and one run of its popup.
class ColourPicker {
 public:
  // Receives every notification: code, colour, whether the colour is valid.
  using Notify = std::function<void(int code, uint32_t colour, bool valid)>;
  // The system colour dialog, started on a colour; nullopt when it is cancelled.
  using MoreColours = std::function<std::optional<uint32_t>(uint32_t start)>;
  enum class Key { Left, Right, Up, Down, Enter, Space, Escape };
  enum class KeyOutcome { Continue, Choose, Cancel };

  uint32_t current = colour_picker::kAutomatic;
  uint32_t defaultColour = 0xABABAB;  // shown on the face while current is automatic
  std::string defaultText = "Automatic";
  std::string customText = "More Colors...";
  bool trackSelection = false;
  Notify notify;

  bool HasDefaultEntry() const { return !defaultText.empty(); }
  bool HasCustomEntry() const { return !customText.empty(); }
  // The colour the face shows.
  uint32_t FaceColour() const;

  // The popup opens: notifies kDropDown and marks the chosen entry.
  void OpenPopup();
  // The pointer or a key is over entry index.
  void Hover(int index);
  // An arrow moves the hover; Enter or space ends (a choice when something is hovered);
  // Escape cancels.
  KeyOutcome OnKey(Key key);
  // The popup closes, with the hovered entry chosen or cancelled. Choosing "More Colors..."
  // runs moreColours; its cancel turns the choice into a cancel. Sends kSelectionChanged when
  // the colour changed (with tracking a cancel restores the colour and sends it too), then
  // kCloseUp and kSelectionEnded or kSelectionCancelled. True when a choice was made.
  bool ClosePopup(bool choice, const MoreColours& moreColours);

  int Hovered() const { return hovered_; }
  int Chosen() const { return chosen_; }
  uint32_t PickerColour() const { return picker_; }

 private:
  void Send(int code, uint32_t colour, bool valid = true) const;

  int hovered_ = colour_picker::kNoEntry;
  int chosen_ = colour_picker::kNoEntry;
  uint32_t picker_ = 0;
  uint32_t before_ = 0;
};
