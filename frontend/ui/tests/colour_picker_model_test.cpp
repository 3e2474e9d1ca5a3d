/*
 * Checks the colour picker's logic with no window: the palette lookup, the arrow-key order, the
 * popup's layout and hit test, and the picker's own state. The stateless helpers are driven by
 * tables or fixed layouts. The stateful tests run a session in order, OpenPopup, then Hover, then
 * ClosePopup, and compare the colour left behind and the notifications sent. RecordingPicker
 * collects those notifications, so their order and the colour each one carries are part of what is
 * checked.
 */
#include "frontend/ui/colour_picker_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace cp = colour_picker;

namespace {

// Keeps the code and colour of a notification; the third argument of notify is dropped. The
// defaulted comparison lets EXPECT_EQ compare whole vectors of these.
struct Sent {
  int code;
  uint32_t colour;
  bool operator==(const Sent&) const = default;
};

// A picker that records its notifications.
struct RecordingPicker {
  RecordingPicker() {
    // The callback holds this object's address, so a RecordingPicker must stay where it was built;
    // a copy or move would leave the picker writing into the old object's list.
    picker.notify = [this](int code, uint32_t colour, bool) { sent.push_back({code, colour}); };
  }
  ColourPicker picker;
  std::vector<Sent> sent;
};

// Colours carry red in the lowest byte and blue in the third, which is why 0x00FF0000 is blue and
// RGB FF6820 is stored as 0x002068FF. A colour outside the palette falls to the custom entry when
// there is one, else to no entry.
TEST(ColourPickerModelTest, ChosenEntryFollowsTheColour) {
  struct Case {
    uint32_t colour;
    bool hasDefault, hasCustom;
    int chosen;
  };
  const Case cases[] = {
      {0x0098FB98, true, true, 27},                   // RGB 98FB98
      {0x00FF0000, true, true, 6},                    // blue
      {0x00123456, true, true, cp::kCustomEntry},     // not in the palette
      {0x00123456, true, false, cp::kNoEntry},
      {cp::kAutomatic, true, true, cp::kDefaultEntry},
      {cp::kAutomatic, false, true, cp::kCustomEntry},  // the paper page: no "Automatic"
  };
  for (const Case& c : cases)
    EXPECT_EQ(cp::ChosenIndex(c.colour, c.hasDefault, c.hasCustom), c.chosen) << std::hex << c.colour;
  EXPECT_EQ(cp::kPalette[5].name, "Skyblue");
  EXPECT_EQ(cp::kPalette[27].name, " ");
  EXPECT_EQ(cp::kPalette[16].colour, 0x002068FFu);  // RGB FF6820
}

// A step of 1 moves to the neighbour and a step of 8 moves one row, as the grid has eight columns:
// 13 - 8 gives 5, straight up.
TEST(ColourPickerModelTest, ArrowKeysFollowTheKeyboardTable) {
  struct Case {
    int from, step;
    bool hasDefault, hasCustom;
    int to;
  };
  // The entries form a ring: "Automatic", the colours 0 to 31, "More Colors...", then round again,
  // with absent entries skipped. Leaving the grid drops the column: 28 + 8 = 36 is past 31, so it
  // goes to the next entry of the ring, and with neither text entry present it lands on colour 0.
  // With nothing hovered, a step forward takes the ring's first entry and a step back its last.
  const Case cases[] = {
      {3, -8, true, true, cp::kDefaultEntry},   // up from colour 3
      {3, -8, false, true, cp::kCustomEntry},   // without "Automatic": on to "More Colors..."
      {28, 8, true, true, cp::kCustomEntry},    // down from colour 28
      {28, 8, true, false, cp::kDefaultEntry},  // without "More Colors...": on to "Automatic"
      {28, 8, false, false, 0},
      {5, 1, true, true, 6},
      {13, -8, true, true, 5},
      {cp::kNoEntry, -1, true, true, cp::kCustomEntry},
      {cp::kNoEntry, 1, true, true, cp::kDefaultEntry},
      {cp::kDefaultEntry, 1, true, true, 0},
      {cp::kDefaultEntry, -1, true, true, cp::kCustomEntry},
      {cp::kCustomEntry, -1, true, true, 31},
      {cp::kCustomEntry, 8, true, true, cp::kDefaultEntry},
      {cp::kNoEntry, 1, false, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cp::NextEntry(c.from, c.step, c.hasDefault, c.hasCustom), c.to)
        << c.from << " by " << c.step;
}

TEST(ColourPickerModelTest, LayoutAndHitTest) {
  // The grid is 8 cells of 18 pixels wide (144) and 4 high (72). A text entry is the text height
  // plus 10, here 13 + 10 = 23, and the border of 2 counts on both sides.
  const cp::PopupLayout both = cp::LayoutPopup(80, 13, true, true, 2);
  EXPECT_EQ(both.width, 144 + 4);
  EXPECT_EQ(both.defaultEntry.bottom - both.defaultEntry.top, 23);
  EXPECT_EQ(both.grid.top, 2 + 23);
  EXPECT_EQ(both.height, 2 + 23 + 72 + 23 + 2);
  EXPECT_EQ(cp::HitTest(both, 10, 10), cp::kDefaultEntry);
  EXPECT_EQ(cp::HitTest(both, 10, both.customEntry.top), cp::kCustomEntry);
  EXPECT_EQ(cp::HitTest(both, both.grid.left, both.grid.top), 0);
  // Column 3 and row 3 give 3 * 8 + 3 = 27; the offset 17 is the last pixel that still belongs to
  // an 18-pixel cell.
  EXPECT_EQ(cp::HitTest(both, both.grid.left + 3 * 18 + 17, both.grid.top + 3 * 18 + 1), 27);
  EXPECT_EQ(cp::HitTest(both, -5, 30), cp::kNoEntry);
  EXPECT_EQ(cp::HitTest(both, both.width + 1, 30), cp::kNoEntry);
  const cp::PickerRect cell = both.Cell(27);
  EXPECT_EQ(cp::HitTest(both, cell.left, cell.top), 27);
  // A wide text widens the popup and centres the grid.
  const cp::PopupLayout wide = cp::LayoutPopup(200, 13, false, true, 2);
  // Without "Automatic" its rectangle is empty and the grid moves up to the border. The text sets
  // the width, 200 + 10 = 210, which leaves (210 - 144) / 2 = 33 pixels on either side of the
  // grid.
  EXPECT_TRUE(wide.defaultEntry.Empty());
  EXPECT_EQ(wide.width, 210 + 4);
  EXPECT_EQ(wide.grid.left, 2 + (210 - 144) / 2);
  EXPECT_EQ(wide.grid.top, 2);
}

TEST(ColourPickerModelTest, AChoiceChangesTheColourAndNotifies) {
  RecordingPicker r;
  r.picker.current = 0x000000FF;
  r.picker.OpenPopup();
  r.picker.Hover(27);
  // Entry 27 carries its own colour, so no function for the colour dialog is passed.
  EXPECT_TRUE(r.picker.ClosePopup(true, nullptr));
  EXPECT_EQ(r.picker.current, 0x0098FB98u);
  // The drop-down still reports the old colour; the other three report the new one. Hovering sent
  // nothing here: the change is notified once, on closing.
  EXPECT_EQ(r.sent, (std::vector<Sent>{{cp::kDropDown, 0xFF},
                                       {cp::kSelectionChanged, 0x98FB98},
                                       {cp::kCloseUp, 0x98FB98},
                                       {cp::kSelectionEnded, 0x98FB98}}));
  // "Automatic" sets the automatic value; the face shows the default colour.
  r.picker.OpenPopup();
  r.picker.Hover(cp::kDefaultEntry);
  r.picker.ClosePopup(true, nullptr);
  EXPECT_EQ(r.picker.current, cp::kAutomatic);
  EXPECT_EQ(r.picker.FaceColour(), r.picker.defaultColour);
}

// With trackSelection the colour follows the hover at once, so cancelling has to put the old
// colour back and notify that change too; without it the hover leaves the colour alone and there
// is nothing to restore.
TEST(ColourPickerModelTest, ReleaseOutsideOrEscapeCancelsAndTrackingRestores) {
  for (const bool track : {false, true}) {
    RecordingPicker r;
    r.picker.trackSelection = track;
    r.picker.current = 0x00FFFFFF;
    r.picker.OpenPopup();
    r.picker.Hover(2);  // passing over red
    EXPECT_EQ(r.picker.current, track ? 0x000000FFu : 0x00FFFFFFu);
    r.picker.Hover(cp::kNoEntry);  // released outside the popup
    EXPECT_FALSE(r.picker.ClosePopup(true, nullptr));
    EXPECT_EQ(r.picker.current, 0x00FFFFFFu);
    std::vector<Sent> expected = {{cp::kDropDown, 0xFFFFFF}};
    if (track) {
      expected.push_back({cp::kSelectionChanged, 0xFF});
      expected.push_back({cp::kSelectionChanged, 0xFFFFFF});  // restored
    }
    expected.push_back({cp::kCloseUp, 0xFFFFFF});
    expected.push_back({cp::kSelectionCancelled, 0xFFFFFF});
    EXPECT_EQ(r.sent, expected) << track;
  }
  // OnKey reports what the caller should do and does not close the popup itself: Escape still gets
  // its answer after Space returned Choose. Down with nothing hovered enters the ring at
  // "Automatic".
  ColourPicker keys;
  keys.OpenPopup();
  EXPECT_EQ(keys.OnKey(ColourPicker::Key::Enter), ColourPicker::KeyOutcome::Cancel);  // none hovered
  EXPECT_EQ(keys.OnKey(ColourPicker::Key::Down), ColourPicker::KeyOutcome::Continue);
  EXPECT_EQ(keys.Hovered(), cp::kDefaultEntry);
  EXPECT_EQ(keys.OnKey(ColourPicker::Key::Space), ColourPicker::KeyOutcome::Choose);
  EXPECT_EQ(keys.OnKey(ColourPicker::Key::Escape), ColourPicker::KeyOutcome::Cancel);
}

TEST(ColourPickerModelTest, MoreColorsTakesTheDialogsColourOrCancels) {
  RecordingPicker r;
  r.picker.current = 0x00123456;
  r.picker.OpenPopup();
  EXPECT_EQ(r.picker.Chosen(), cp::kCustomEntry);
  r.picker.Hover(cp::kCustomEntry);
  uint32_t startedOn = 0;
  // For the custom entry ClosePopup calls the function with the current colour as the dialog's
  // starting point and takes the colour it returns.
  EXPECT_TRUE(r.picker.ClosePopup(true, [&](uint32_t start) {
    startedOn = start;
    return std::optional<uint32_t>(0x00654321);
  }));
  EXPECT_EQ(startedOn, 0x00123456u);
  EXPECT_EQ(r.picker.current, 0x00654321u);
  r.sent.clear();
  r.picker.OpenPopup();
  r.picker.Hover(cp::kCustomEntry);
  // An empty optional means the dialog was cancelled: ClosePopup returns false, the colour stays
  // and the last notification is the cancellation.
  EXPECT_FALSE(r.picker.ClosePopup(true, [](uint32_t) { return std::optional<uint32_t>(); }));
  EXPECT_EQ(r.picker.current, 0x00654321u);
  EXPECT_EQ(r.sent.back().code, cp::kSelectionCancelled);
}

}  // namespace
