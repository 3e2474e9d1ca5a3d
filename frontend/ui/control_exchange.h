// Moving values between dialog controls and their variables, with the beep and focus move
// that tell the user which control failed.
#pragma once

#include <cstddef>
#include <string>

// What a dialog offers its rules: reading and writing control texts and check states, a
// beep and the keyboard focus. Implemented by the Qt windows and by recorders in tests.
class DialogControls {
 public:
  virtual ~DialogControls() = default;
  // The text of control id; false when the control cannot be read.
  virtual bool ReadText(int id, std::string& text) = 0;
  // Shows text in control id; false when the control refuses it.
  virtual bool WriteText(int id, const std::string& text) = 0;
  // The state of check box id: 0 clear, 1 ticked, 2 indeterminate.
  virtual int ReadCheck(int id) = 0;
  virtual void WriteCheck(int id, int state) = 0;
  virtual void Beep() = 0;
  virtual void Focus(int id) = 0;
};

enum class ExchangeDirection { Load, Save };

// Sounds the default beep and moves the keyboard focus to control id.
void ExchangeFailed(DialogControls& controls, int id);

// Load: shows text in edit id. Save: reads the edit's whole text into text; with validate,
// a text longer than maxLength characters fails (text is then left as it was). A failure
// beeps and focuses the edit (ExchangeFailed); the result is false.
bool ExchangeEditText(DialogControls& controls, int id, std::string& text,
                      ExchangeDirection direction, bool validate = false,
                      std::size_t maxLength = 0);

// Load: shows value in check box id (a value outside 0 to 2 is first set to 0). Save: stores
// the box's state in value.
void ExchangeCheck(DialogControls& controls, int id, int& value, ExchangeDirection direction);
