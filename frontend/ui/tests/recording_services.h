// A stand-in for the system dialogs: choosers answer from prepared values, boxes are recorded
// (questions answered as told), opened targets and options runs are counted.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/ui/dialog_services.h"

namespace uitest {

class RecordingServices : public DialogServices {
 public:
  struct Box {
    MessageKind kind;
    std::string caption;
    std::string text;
  };
  std::vector<std::string> files;               // ChooseDrawingFiles answers
  std::optional<std::string> folder;            // ChooseFolder answers
  std::optional<std::string> outputFile;        // ChooseOutputFile answers
  MessageAnswer answer = MessageAnswer::No;     // to questions
  bool optionsOk = false;                       // RunOptions answers
  std::function<void()> duringOptions;          // what the user does in the options dialog
  bool opens = true;                            // Open answers
  std::vector<std::string> folderTitles;
  std::vector<std::string> starts;              // every chooser's start folder, in order
  std::vector<Box> boxes;
  std::vector<std::string> opened;
  int optionsRuns = 0, aboutShown = 0;

  std::vector<std::string> ChooseDrawingFiles(const std::string& start) override {
    starts.push_back(start);
    return files;
  }
  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& start) override {
    folderTitles.push_back(title);
    starts.push_back(start);
    return folder;
  }
  std::optional<std::string> ChooseOutputFile(const std::string& start) override {
    starts.push_back(start);
    return outputFile;
  }
  MessageAnswer ShowMessage(MessageKind kind, const std::string& caption,
                            const std::string& text) override {
    boxes.push_back({kind, caption, text});
    return kind == MessageKind::Question ? answer : MessageAnswer::Ok;
  }
  bool Open(const std::string& target) override {
    opened.push_back(target);
    return opens;
  }
  bool RunOptions() override {
    ++optionsRuns;
    if (duringOptions) duringOptions();
    return optionsOk;
  }
  void ShowAbout() override { ++aboutShown; }
};

}  // namespace uitest
