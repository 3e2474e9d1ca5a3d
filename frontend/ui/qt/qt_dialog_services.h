// The system dialogs of the Qt build: Qt's file and folder choosers and message boxes, and
// the desktop's "open" for files, folders and addresses.
#pragma once

#include <QString>

#include "frontend/settings/converter_settings.h"
#include "frontend/ui/dialog_services.h"

// Opens a local path or an address ("https:", "mailto:") with the desktop; true on success.
bool OpenWithDesktop(const QString& target);

class QtDialogServices : public DialogServices {
 public:
  // settings: the store the options dialog edits; chinese: its Chinese-language rules.
  explicit QtDialogServices(CConverterSettings& settings = CConverterSettings::Instance(),
                            bool chinese = false)
      : settings_(settings), chinese_(chinese) {}
  std::vector<std::string> ChooseDrawingFiles(const std::string& start) override;
  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& start) override;
  std::optional<std::string> ChooseOutputFile(const std::string& start) override;
  MessageAnswer ShowMessage(MessageKind kind, const std::string& caption,
                            const std::string& text) override;
  bool Open(const std::string& target) override;
  // Runs the options dialog over the active window; true after OK.
  bool RunOptions() override;
  void ShowAbout() override;

 private:
  CConverterSettings& settings_;
  bool chinese_;
};
