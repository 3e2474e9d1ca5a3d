// What every page of the options dialog offers the sheet, what a page's rules see of its
// window, and the helpers the pages share (radio groups, numbers in edits).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/ui/control_exchange.h"

// A page's window as its rules see it: texts and check states by id (DialogControls), plus
// enabling, the entries and selection of list boxes and drop-down lists, and the colour
// button.
class OptionsPageView : public DialogControls {
 public:
  virtual void SetEnabled(int id, bool enabled) = 0;
  // Replaces the entries of list id (nothing selected afterwards).
  virtual void SetItems(int id, const std::vector<std::string>& items) = 0;
  // Selects entry index of list id; an index without entry (-1 among them) selects none.
  virtual void SetSelection(int id, int index) = 0;
  // The selected entry of list id, -1 when none.
  virtual int Selection(int id) = 0;
  // The colour of colour button id, 0x00BBGGRR (0xFF000000: automatic).
  virtual uint32_t ReadColour(int id) = 0;
  virtual void WriteColour(int id, uint32_t colour) = 0;
  // The text of the colour button's "Automatic" entry; empty leaves the entry out.
  virtual void SetDefaultColourText(int id, const std::string& text) = 0;
};

// One page of the options dialog. Load runs when the page is created and fills its controls
// from the settings store; Save reads the controls back into the store (it may beep and
// focus an invalid field, but always finishes). OnCommand takes the clicks of its buttons.
class OptionsPage {
 public:
  virtual ~OptionsPage() = default;
  virtual void Load() = 0;
  virtual void Save() = 0;
  virtual void OnCommand(int /*id*/) {}
};

// The position of the ticked button of a radio group (its buttons in dialog order), -1 when
// none is ticked.
int ReadRadioGroup(DialogControls& controls, std::span<const int> group);

// Ticks the button at position value and clears the others; a value without button clears all.
void WriteRadioGroup(DialogControls& controls, std::span<const int> group, int value);

// The value of an edit holding an unsigned decimal number below 2^32 (blanks around it
// allowed); nullopt for an empty text, a sign, other characters or a larger number.
std::optional<uint32_t> ParseUnsigned(std::string_view text);

// The same for a signed decimal number within 32 bits ("-5", "+7").
std::optional<int32_t> ParseSigned(std::string_view text);
