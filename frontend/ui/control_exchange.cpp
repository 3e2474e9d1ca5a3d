/*
 * Moves one value per call between a control and the caller's variable; text failures end in
 * ExchangeFailed, while check boxes report none.
 */
#include "frontend/ui/control_exchange.h"

void ExchangeFailed(DialogControls& controls, int id) {
  controls.Beep();
  controls.Focus(id);
}

bool ExchangeEditText(DialogControls& controls, int id, std::string& text,
                      ExchangeDirection direction, bool validate, std::size_t maxLength) {
  bool ok = true;
  if (direction == ExchangeDirection::Load) {
    ok = controls.WriteText(id, text);
  } else {
    // Reading goes into a local first, so a failed or overlong read cannot damage the caller's
    // text.
    std::string read;
    ok = controls.ReadText(id, read) && !(validate && read.size() > maxLength);
    if (ok) text = std::move(read);
  }
  if (!ok) ExchangeFailed(controls, id);
  return ok;
}

void ExchangeCheck(DialogControls& controls, int id, int& value, ExchangeDirection direction) {
  if (direction == ExchangeDirection::Save) {
    value = controls.ReadCheck(id);
    return;
  }
  if (value < 0 || value > 2) value = 0;
  controls.WriteCheck(id, value);
}
