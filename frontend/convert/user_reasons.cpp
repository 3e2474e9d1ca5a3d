#include "frontend/convert/user_reasons.h"

#include <algorithm>
#include <array>
#include <utility>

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
// A drawing of a release this program reads that still cannot be read or drawn is damaged,
// whatever its release: saving it again as the same release would not help.
constexpr std::string_view kRepair =
    "Open it in your CAD program, let it repair the drawing (audit or recover), save it and "
    "convert it again.";
constexpr std::string_view kRepairDrawing =
    "Open the drawing in your CAD program, let it repair the drawing (audit or recover), save "
    "it and convert it again.";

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
    {"the drawing is damaged", "the drawing is damaged", kRepair, true},
    {"it is a DWG ", "% that could not be read", kRepair, true},
    // The init data's message is the program's own and says what to do.
    {"Lost cvt.dat", "%", "", false},
}};

// The catch-all: a reason the table does not know.
constexpr RefusalRow kUnreadable = {"", "the drawing cannot be read", kRepair, true};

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

UserReason CopyRefusal(std::string_view copyReason) {
  return {"the drawing was read but cannot be drawn. " + std::string(kRepair),
          "the copy the drawing kit made cannot be opened: " + std::string(copyReason)};
}

UserReason LayoutFailure(std::string_view layout) {
  return {"the layout \"" + std::string(layout) + "\" could not be drawn, so its page is empty. " +
              std::string(kRepairDrawing),
          ""};
}

namespace {

// How a user names an entity of a type the drawing warnings name (one, many).
struct EntityWords {
  std::string_view type;
  std::string_view one;
  std::string_view many;
};

constexpr std::array<EntityWords, 5> kEntityWords = {{
    {"3DSOLID", "3D solid", "3D solids"},
    {"REGION", "region", "regions"},
    {"BODY", "body", "bodies"},
    {"HATCH", "hatch", "hatches"},
    {"IMAGE", "image", "images"},
}};

// Why an entity was left out, as the end of its words, from the warning's text.
std::string_view LeftOutWhy(std::string_view text) {
  if (text.find("SAT version") != std::string_view::npos) return " of a newer format";
  if (text.find("damaged") != std::string_view::npos) return " with damaged data";
  return "";
}

// What the warnings left out of one kind: "3D solid of a newer format", "3D solids ...".
struct LeftOutKind {
  std::string one;
  std::string many;
  std::size_t count = 0;
};

// The kind of one warning ("<TYPE> <handle>: <text>").
LeftOutKind KindOf(std::string_view warning) {
  const std::string_view type = warning.substr(0, warning.find(' '));
  const std::size_t colon = warning.find(": ");
  const std::string why(LeftOutWhy(colon == std::string_view::npos ? "" : warning.substr(colon + 2)));
  for (const EntityWords& words : kEntityWords)
    if (words.type == type) return {std::string(words.one) + why, std::string(words.many) + why};
  return {std::string(type) + " entity" + why, std::string(type) + " entities" + why};
}

// The kinds of what was left out with their counts, in the order first met.
std::vector<LeftOutKind> CountLeftOut(const std::vector<std::string>& leftOut) {
  std::vector<LeftOutKind> kinds;
  for (const std::string& warning : leftOut) {
    LeftOutKind kind = KindOf(warning);
    auto found = std::find_if(kinds.begin(), kinds.end(),
                              [&](const LeftOutKind& known) { return known.one == kind.one; });
    if (found == kinds.end()) found = kinds.insert(kinds.end(), std::move(kind));
    ++found->count;
  }
  return kinds;
}

}  // namespace

UserReason NothingDrawn(const std::vector<std::string>& leftOut, std::string_view newest) {
  std::string skipped;
  bool newerFormat = false;
  const std::vector<LeftOutKind> kinds = CountLeftOut(leftOut);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const LeftOutKind& kind = kinds[i];
    newerFormat = newerFormat || kind.one.ends_with(" of a newer format");
    skipped += (i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") +
               std::to_string(kind.count) + " " + (kind.count == 1 ? kind.one : kind.many);
  }
  const bool one = kinds.size() == 1 && kinds[0].count == 1;
  std::string sentence = "nothing could be drawn: " + skipped + (one ? " was" : " were") +
                         " skipped, so the PDF holds empty pages. ";
  sentence += newerFormat ? WithNewest("Open the drawing in your CAD program, save it as @ or "
                                       "older, or as DXF, which keep 3D solids in a format this "
                                       "program reads, and convert that file.",
                                       newest)
                          : std::string(kRepairDrawing);
  return {sentence, ""};
}
