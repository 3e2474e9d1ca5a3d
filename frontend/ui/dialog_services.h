// The system dialogs and the shell the main dialog calls on: file and folder choosers,
// message boxes, opening a file or address, the options dialog and the About box. The Qt
// build implements them with Qt's dialogs; tests replace them with recorders.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/convert/message_sink.h"

// The buttons of a question box and the answer.
enum class MessageAnswer { Ok, Yes, No };

class DialogServices {
 public:
  virtual ~DialogServices() = default;
  // Each chooser opens at the folder start ("": where the system chooses).
  // The drawings picked for adding ("AutoCAD Drawing (*.dwg;*.dxf)"); empty on cancel.
  virtual std::vector<std::string> ChooseDrawingFiles(const std::string& start) = 0;
  // A folder picked under title; nullopt on cancel.
  virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                  const std::string& start) = 0;
  // The combined PDF's path, existing or new ("Adobe PDF Files (*.pdf)"); nullopt on cancel.
  virtual std::optional<std::string> ChooseOutputFile(const std::string& start) = 0;
  // A box with OK (question: Yes and No); returns the button pressed.
  virtual MessageAnswer ShowMessage(MessageKind kind, const std::string& caption,
                                    const std::string& text) = 0;
  // Asks the desktop to open a local file or folder path, or an address ("https:", "mailto:").
  // False when it cannot.
  virtual bool Open(const std::string& target) = 0;
  // Runs the options dialog modally; true when it ended with OK.
  virtual bool RunOptions() = 0;
  // Shows the About box modally.
  virtual void ShowAbout() = 0;
};
