// Stand-ins for the drawing engines in tests: a drawing source that knows drawings by file
// name and draws a few lines per layout, a kit whose attempts succeed or fail on demand, and
// a message recorder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/convert/conversion.h"
#include "frontend/convert/drawing_source.h"
#include "frontend/convert/kit_resave.h"
#include "frontend/convert/message_sink.h"

namespace converttest {

// The content a FakeKit writes; FakeSource opens such files as the drawing they came from.
inline constexpr const char* kResavedContent = "re-saved drawing";

inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Knows drawings by file name: their paper layouts (after "Model"). Drawings listed in
// needsResave open only from a file FakeKit wrote.
class FakeSource : public DrawingSource {
 public:
  std::map<std::string, std::vector<std::string>> drawings;
  std::set<std::string> needsResave;
  std::set<std::string> undrawable;  // layout names whose drawing fails
  std::set<std::string> unreadable;  // file names refused as files that cannot be read
  // File names refused for their release ("DWG 2004"), and those of them the kit cannot
  // read either.
  std::map<std::string, std::string> releases;
  std::set<std::string> beyondKit;
  std::vector<std::filesystem::path> opened;
  std::vector<std::string> pageWarnings;  // what every layout drawn leaves out
  std::vector<std::string> openWarnings;  // what every drawing opened needed mending for
  std::vector<std::string> openLeftOut;   // the lines of openWarnings left out of the pages
  std::set<std::string> blank;  // file names whose layouts put no mark on their pages
  bool drewOnPages = false;     // what DrewOnPages says of every drawing
  // File names refused with the reason given (a case for the kit unless also unreadable).
  std::map<std::string, std::string> reasons;
  // File names that open but leave out what a copy FakeKit wrote keeps.
  std::set<std::string> lossy;
  // File names whose copy FakeKit wrote does not open.
  std::set<std::string> copyUnreadable;
  // Every Open fails as when the program's installation lacks its data file.
  bool installationLacks = false;
  // Whether an Open asked to end early (SetEndOpenForResave) ends at a drawing of lossy: such
  // an Open is listed in opened like any other. Off: every Open reads the drawing whole.
  bool endsEarly = false;
  // File names of lossy whose whole read fails after what the copy keeps, with the reason.
  std::map<std::string, std::string> failsAfterLossy;

  bool Open(const std::filesystem::path& path, std::string& reason) override {
    Close();
    endedForResave_ = false;
    const std::string name = path.filename().string();
    wantsResave_ = !unreadable.count(name) && !beyondKit.count(name);
    if (installationLacks) {
      reason = "Lost cvt.dat\n\nThe program's data file was not found.";
      return false;
    }
    release_.clear();
    if (const auto given = reasons.find(name);
        given != reasons.end() && FileText(path) != kResavedContent) {
      reason = given->second;
      return false;
    }
    if (unreadable.count(name)) {
      reason = "the file cannot be opened: Permission denied";
      return false;
    }
    if (const auto found = releases.find(name); found != releases.end() && FileText(path) != kResavedContent) {
      release_ = found->second;
      reason = "it is a " + release_ + " drawing";
      return false;
    }
    const auto found = drawings.find(path.filename().string());
    if (found == drawings.end()) {
      reason = "not a drawing";
      return false;
    }
    const bool resaved = FileText(path) == kResavedContent;
    if (needsResave.count(found->first) && !resaved) {
      reason = "the version is too new";
      return false;
    }
    if (copyUnreadable.count(found->first) && resaved) {
      reason = "the copy cannot be read";
      return false;
    }
    const bool lossyOriginal = lossy.count(found->first) && !resaved;
    if (lossyOriginal && endsEarly && endEarly_) {
      opened.push_back(path);
      endedForResave_ = true;
      reason = "ended early";
      return false;
    }
    if (const auto fails = failsAfterLossy.find(name); fails != failsAfterLossy.end() && lossyOriginal) {
      reason = fails->second;
      return false;
    }
    name_ = name;
    leavesOut_ = lossyOriginal;
    layouts_ = {"Model"};
    layouts_.insert(layouts_.end(), found->second.begin(), found->second.end());
    opened.push_back(path);
    return true;
  }
  bool RefusalWantsResave() const override { return wantsResave_; }
  std::string RefusedRelease() const override { return release_; }
  bool ResaveKeepsMore() const override { return leavesOut_; }
  void SetEndOpenForResave(bool on) override { endEarly_ = on; }
  bool OpenEndedForResave() const override { return endedForResave_; }
  bool RefusalIsInstallation() const override { return installationLacks; }
  void Close() override {
    layouts_.clear();
    leavesOut_ = false;
  }
  std::vector<std::string> Layouts() const override { return layouts_; }
  bool DrawLayout(std::size_t index, const PdfPageSetup& setup,
                  PdfDrawContext& context) override {
    if (index >= layouts_.size()) return false;
    SelectColorPen(context, 1 + static_cast<int32_t>(index));
    PdfMoveTo(context, 0, 0);
    if (!blank.count(name_)) {
      PdfLineTo(context, setup.deviceRect[2], setup.deviceRect[3]);
      PdfLineTo(context, setup.deviceRect[2], 0);
    }
    drawingWarnings_.insert(drawingWarnings_.end(), pageWarnings.begin(), pageWarnings.end());
    return !undrawable.count(layouts_[index]);
  }
  std::vector<std::string> TakeDrawingWarnings() override { return std::exchange(drawingWarnings_, {}); }
  std::vector<std::string> Warnings(std::size_t, std::size_t) const override { return openWarnings; }
  std::vector<std::string> EntitiesLeftOut(std::size_t, std::size_t) const override { return openLeftOut; }
  bool DrewOnPages() const override { return drewOnPages; }

 private:
  std::vector<std::string> layouts_;
  std::string name_;  // of the open drawing
  std::vector<std::string> drawingWarnings_;
  bool wantsResave_ = true;
  std::string release_;
  bool leavesOut_ = false;  // the open drawing is in lossy and no copy
  bool endEarly_ = false;
  bool endedForResave_ = false;
};

// A kit whose attempts fail while failures is above 0 (each attempt uses one up); a
// successful attempt writes kResavedContent to the output.
class FakeKit : public KitOperations {
 public:
  int failures = 0;
  bool outputFails = false;  // every attempt reads the drawing but cannot write the copy
  bool startFails = false;
  bool available = true;
  int starts = 0, stops = 0;
  std::vector<std::filesystem::path> inputs;  // the input of every attempt
  std::vector<int32_t> versions;
  std::vector<KitOutputKind> kinds;
  bool inputExisted = true;  // every attempt's input existed
  bool outputExisted = false;  // some attempt's output was there before it wrote it
  std::vector<std::string> warnings;  // what every attempt that writes its copy warns about

  std::vector<std::string> TakeWarnings() override { return warnings; }

  bool Available() const override { return available; }
  bool Start(std::string& reason) override {
    ++starts;
    if (startFails) reason = "no kit here";
    return !startFails;
  }
  void Stop() override { ++stops; }
  void ReadAuditWrite(const std::filesystem::path& input, const std::filesystem::path& output,
                      KitOutputKind kind, int32_t version) override {
    inputs.push_back(input);
    versions.push_back(version);
    kinds.push_back(kind);
    inputExisted = inputExisted && std::filesystem::exists(input);
    outputExisted = outputExisted || std::filesystem::exists(std::filesystem::symlink_status(output));
    std::ofstream(output, std::ios::binary) << "partial";
    if (outputFails) throw KitOutputError("Can't write file: " + output.string() + " (No space left on device)");
    if (failures > 0) {
      --failures;
      throw KitError("cannot read " + input.filename().string());
    }
    std::ofstream(output, std::ios::binary | std::ios::trunc) << kResavedContent;
  }
};

// Keeps every message shown.
class RecordingSink : public MessageSink {
 public:
  struct Message {
    MessageKind kind;
    std::string caption;
    std::string text;
  };
  std::vector<Message> messages;
  void Show(MessageKind kind, std::string_view caption, std::string_view text) override {
    messages.push_back({kind, std::string(caption), std::string(text)});
  }
};

// What a run showed and wrote, for comparing two runs.
struct RunOutcome {
  std::vector<DrawingState> states;
  std::vector<std::string> problems;
  std::vector<std::vector<std::string>> warnings;
  std::vector<std::string> messages;
  std::map<std::string, std::string> pdfs;  // file name: bytes
  std::size_t attempts = 0;                 // the kit's re-saves
  bool operator==(const RunOutcome&) const = default;
};

// text with the random part of the private folder's name made plain.
inline std::string WithoutFolderName(const std::string& text) {
  return std::regex_replace(text, std::regex("mireval-[A-Za-z0-9]{6}"), "mireval-XXXXXX");
}

}  // namespace converttest
