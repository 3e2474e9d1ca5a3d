#include "frontend/convert/user_reasons.h"

#include <array>

namespace {

// What the words of a refusal depend on: "@" in advice stands for the newest release read.
struct RefusalRow {
  std::string_view prefix;   // how the source's reason begins
  std::string_view problem;  // "" keeps the source's reason, "%" stands for it
  std::string_view advice;
  bool kitTellsMore;  // the kit's reason adds to the source's (otherwise it is left out)
};

constexpr std::string_view kSaveAnew =
    "Open it in your CAD program, save it as @ or older, or as DXF, and convert that file.";
constexpr std::string_view kCheckFile = "Check that the file exists and that you may read it.";
constexpr std::string_view kSaveDrawingAnew =
    "Open the drawing in your CAD program, save it as @ or older, or as DXF, and convert that "
    "file.";

const std::array<RefusalRow, 9> kRefusals = {{
    {"the file cannot be opened", "", kCheckFile, false},
    {"the file cannot be read", "", kCheckFile, false},
    {"the file is empty", "", "Check that the drawing was saved completely, and convert it again.",
     false},
    {"the file is not a DWG or DXF drawing", "", "Check that you chose the right file.", false},
    {"the DXF drawing is too large", "the DXF file is larger than the 2 GiB this program reads",
     "Open it in your CAD program, save it as @ or older, and convert that file.", false},
    {"the DWG version ", "the file names a DWG version that this program does not know",
     kSaveAnew, true},
    {"the drawing is damaged", "the drawing is damaged",
     "Open it in your CAD program, let it repair the drawing (audit or recover), save it and "
     "convert it again.",
     true},
    {"it is a DWG ", "% that could not be read", kSaveAnew, true},
    // The init data's message is the program's own and says what to do.
    {"Lost cvt.dat", "%", "", false},
}};

// The catch-all: a reason the table does not know.
constexpr RefusalRow kUnreadable = {"", "the drawing cannot be read", kSaveAnew, true};

const RefusalRow& RowFor(std::string_view reason) {
  for (const RefusalRow& row : kRefusals)
    if (reason.starts_with(row.prefix)) return row;
  return kUnreadable;
}

std::string WithNewest(std::string_view advice, std::string_view newest) {
  std::string text(advice);
  if (const std::size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, newest);
  return text;
}

// The problem part of a source's own reason: up to a colon, where its technical part starts
// ("the file cannot be opened: Permission denied" keeps the system's words in brackets).
std::string OwnProblem(std::string_view reason) {
  const std::size_t colon = reason.find(": ");
  if (colon == std::string_view::npos) return std::string(reason);
  return std::string(reason.substr(0, colon)) + " (" + std::string(reason.substr(colon + 2)) + ")";
}

// The problem a row names for reason.
std::string Problem(const RefusalRow& row, std::string_view reason) {
  if (row.problem.empty()) return OwnProblem(reason);
  std::string text(row.problem);
  if (const std::size_t at = text.find('%'); at != std::string::npos) text.replace(at, 1, reason);
  return text;
}

}  // namespace

std::string UserReason::Text() const {
  return details.empty() ? sentence : sentence + "\nDetails: " + details;
}

UserReason ReadingRefusal(std::string_view reason, std::string_view kitReason,
                          std::string_view newest) {
  const RefusalRow& row = RowFor(reason);
  UserReason words;
  words.sentence = Problem(row, reason);
  if (!row.advice.empty()) words.sentence += ". " + WithNewest(row.advice, newest);
  if (row.problem.find('%') == std::string_view::npos && !row.problem.empty())
    words.details = std::string(reason);
  if (row.kitTellsMore && !kitReason.empty()) {
    if (!words.details.empty()) words.details += "; ";
    words.details += "the drawing kit: " + std::string(kitReason);
  }
  return words;
}

UserReason CopyRefusal(std::string_view copyReason, std::string_view newest) {
  return {"the drawing was read but cannot be drawn. " + WithNewest(kSaveAnew, newest),
          "the copy the drawing kit made cannot be opened: " + std::string(copyReason)};
}

UserReason LayoutFailure(std::string_view layout, std::string_view newest) {
  return {"the layout \"" + std::string(layout) + "\" could not be drawn, so its page is empty. " +
              WithNewest(kSaveDrawingAnew, newest),
          ""};
}
