#include "frontend/convert/user_reasons.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "frontend/convert/releases_read.h"
#include "toolkit/session/drawing_session.h"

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

// The release a drawing kit's refusal names as newer than the program reads ("Invalid Dwg
// Version: AC1032": DWG 2018), or null for any other refusal.
constexpr std::string_view kKitVersionRefusal = "Invalid Dwg Version: ";

const DwgRelease* NewerReleaseOfKitRefusal(std::string_view kitReason) {
  if (!kitReason.starts_with(kKitVersionRefusal)) return nullptr;
  const DwgRelease* release = FindDwgRelease(kitReason.substr(kKitVersionRefusal.size()));
  return release != nullptr && StandingOf(*release) == ReleaseStanding::Newer ? release : nullptr;
}

}  // namespace

bool KitRefusesNewerRelease(std::string_view kitReason) { return NewerReleaseOfKitRefusal(kitReason) != nullptr; }

std::string UserReason::Text() const {
  return details.empty() ? sentence : sentence + "\nDetails: " + details;
}

UserReason ReadingRefusal(std::string_view reason, std::string_view kitReason,
                          std::string_view newest) {
  if (const DwgRelease* release = NewerReleaseOfKitRefusal(kitReason)) {
    return {"the drawing is of a newer release than this program reads (" + std::string(release->name) + ", " +
                std::string(release->stamp) + "). Open it in your CAD program, save it as " + std::string(newest) +
                " or older, or as DXF of that release or older, and convert that file.",
            std::string(reason) + "; the drawing kit: " + std::string(kitReason)};
  }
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

UserReason CopyNotWritten(std::string_view copyReason) {
  return {"the working copy this drawing needs could not be written in the temporary folder. "
          "Make room on its disk or name a folder you may write with TMPDIR, and convert it again.",
          std::string(copyReason)};
}

bool RanOutOfMemory(std::string_view reason, std::string_view kitReason) {
  return reason.starts_with(kHctOpenOutOfMemory) || kitReason == "Out of memory";
}

UserReason OutOfMemory(std::string_view reason, std::string_view kitReason) {
  std::string details(reason);
  if (!kitReason.empty()) details += "; the drawing kit: " + std::string(kitReason);
  return {"memory ran out while the drawing was read. Close other programs and convert it again, or convert it on "
          "a machine with more memory.",
          details};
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

// Every kind a warning may name (what is left out, or a damaged entity of any kind), by the
// words a user knows.
constexpr std::array<EntityWords, 42> kEntityWords = {{
    {"3DSOLID", "3D solid", "3D solids"},
    {"REGION", "region", "regions"},
    {"BODY", "body", "bodies"},
    {"HATCH", "hatch", "hatches"},
    {"IMAGE", "image", "images"},
    {"PDFUNDERLAY", "PDF underlay", "PDF underlays"},
    {"DWFUNDERLAY", "DWF underlay", "DWF underlays"},
    {"DGNUNDERLAY", "DGN underlay", "DGN underlays"},
    {"ACAD_PROXY_ENTITY", "custom object", "custom objects"},
    {"LINE", "line", "lines"},
    {"ARC", "arc", "arcs"},
    {"CIRCLE", "circle", "circles"},
    {"ELLIPSE", "ellipse", "ellipses"},
    {"SPLINE", "spline", "splines"},
    {"POINT", "point", "points"},
    {"RAY", "ray", "rays"},
    {"XLINE", "construction line", "construction lines"},
    {"LWPOLYLINE", "polyline", "polylines"},
    {"POLYLINE", "polyline", "polylines"},
    {"VERTEX", "polyline vertex", "polyline vertices"},
    {"TEXT", "text", "texts"},
    {"MTEXT", "paragraph text", "paragraph texts"},
    {"ATTRIB", "attribute", "attributes"},
    {"ATTDEF", "attribute definition", "attribute definitions"},
    {"INSERT", "block reference", "block references"},
    {"DIMENSION", "dimension", "dimensions"},
    {"LEADER", "leader", "leaders"},
    {"MULTILEADER", "multileader", "multileaders"},
    {"TOLERANCE", "tolerance frame", "tolerance frames"},
    {"SOLID", "filled area", "filled areas"},
    {"TRACE", "trace", "traces"},
    {"3DFACE", "3D face", "3D faces"},
    {"VIEWPORT", "viewport", "viewports"},
    {"SHAPE", "shape", "shapes"},
    {"EXTRUDEDSURFACE", "extruded surface", "extruded surfaces"},
    {"LOFTEDSURFACE", "lofted surface", "lofted surfaces"},
    {"REVOLVEDSURFACE", "revolved surface", "revolved surfaces"},
    {"SWEPTSURFACE", "swept surface", "swept surfaces"},
    {"PLANESURFACE", "planar surface", "planar surfaces"},
    {"NURBSURFACE", "NURBS surface", "NURBS surfaces"},
    {"LIGHT", "light", "lights"},
    {"MESH", "mesh", "meshes"},
}};

// The words of an entity type, or null for a type no table knows.
const EntityWords* WordsFor(std::string_view type) {
  for (const EntityWords& words : kEntityWords)
    if (words.type == type) return &words;
  return nullptr;
}

// What an entity warning names before its ": ": the entities' type, and how many of them
// ("<TYPE> <handle>", "<TYPE> <handle> and <N> more", or without the handle "<TYPE>",
// "<TYPE> and <N> more"); count 0 for another warning.
struct EntitySubject {
  std::string_view type;
  long long count = 0;
};

// The count of " and <N> more" that ends named, removed from it; 1 when there is none, 0 when
// the count is no number.
long long TakeMore(std::string_view& named) {
  constexpr std::string_view kAnd = " and ", kMore = " more";
  const std::size_t at = named.find(kAnd);
  if (at == std::string_view::npos) return 1;
  const std::string_view number = named.substr(at + kAnd.size());
  if (!number.ends_with(kMore)) return 0;
  const std::string_view digits = number.substr(0, number.size() - kMore.size());
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (digits.empty() || digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), digit)) return 0;
  named = named.substr(0, at);
  return 1 + std::atoll(std::string(digits).c_str());
}

EntitySubject SubjectOf(std::string_view warning) {
  const std::size_t colon = warning.find(": ");
  if (colon == std::string_view::npos) return {};
  std::string_view named = warning.substr(0, colon);
  const long long count = TakeMore(named);
  const std::size_t blank = named.find(' ');
  const std::string_view type = named.substr(0, blank);
  const std::string_view handle = blank == std::string_view::npos ? std::string_view() : named.substr(blank + 1);
  const auto upper = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  // "entity" names a damaged entity of no known kind.
  if (count == 0 || type.empty() || !(type == "entity" || std::all_of(type.begin(), type.end(), upper)) ||
      (blank != std::string_view::npos && (handle.empty() || !std::all_of(handle.begin(), handle.end(), hex))))
    return {};
  return {type, count};
}

// The count a warning starts with ("38 hatches were ...") and what follows it, a singular
// hatch sentence taken as its plural; -1 and the whole warning when it starts with none.
std::pair<long long, std::string> LeadingCount(const std::string& warning) {
  std::size_t digits = 0;
  while (digits < warning.size() && digits < 18 && warning[digits] >= '0' && warning[digits] <= '9') ++digits;
  if (digits == 0 || digits >= warning.size() || warning[digits] != ' ') return {-1, warning};
  std::string rest = warning.substr(digits + 1);
  constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kOneAsMany = {{
      {"hatch was ", "hatches were "},
      {"image drawn as its frame: its picture is ", "images drawn as their frames: their pictures are "},
      {"more warning of the drawing was ", "more warnings of the drawing were "},
  }};
  for (const auto& [one, many] : kOneAsMany)
    if (rest.starts_with(one)) rest = std::string(many) + rest.substr(one.size());
  return {std::atoll(warning.substr(0, digits).c_str()), rest};
}

// The count of the toolkit's line of the warnings of the drawing its pages did not list
// ("5 more warnings of the drawing were not listed: at most 1000 are"); 0 for another warning.
long long UnlistedWarnings(std::string_view warning) {
  const auto [count, rest] = LeadingCount(std::string(warning));
  return count > 0 && rest.starts_with("more warnings of the drawing were not listed") ? count : 0;
}

// The entities a warning counts among those of kinds past the kinds the lines before it
// named ("3 entities of further kinds this program does not read were left out"), as entities
// of no kind; count 0 for another warning.
EntitySubject FurtherKindsOf(std::string_view warning) {
  constexpr std::string_view kFurther = " of further kinds this program does not read ";
  if (warning.find(kFurther) == std::string_view::npos) return {};
  const std::pair<long long, std::string> counted = LeadingCount(std::string(warning));
  if (counted.first <= 0) return {};
  return {"entity", counted.first};
}

// The entities a warning tells of leaving out, by kind and count: those it names
// (SubjectOf), or those of further kinds it counts; count 0 for another warning.
EntitySubject LeftOutSubject(std::string_view warning) {
  const EntitySubject named = SubjectOf(warning);
  return named.count > 0 ? named : FurtherKindsOf(warning);
}

// Why entities were left out, by what a warning's text holds: the end of their words, and
// whether turning them into plain entities in a CAD program brings them onto the page.
struct LeftOutCause {
  std::string_view holds;
  std::string_view words;
  bool plainEntitiesHelp;
};

constexpr std::array<LeftOutCause, 5> kLeftOutCauses = {{
    {"SAT version", " of a newer format", false},
    {"binary SAT form", " of a newer format", false},
    {"damaged", " with damaged data", false},
    {"this program does not read", " this program does not read", true},
    {"holds no graphics", " with no picture this program can draw", true},
}};

// The cause a warning's text tells, or null for none of them.
const LeftOutCause* LeftOutCauseOf(std::string_view text) {
  for (const LeftOutCause& cause : kLeftOutCauses)
    if (text.find(cause.holds) != std::string_view::npos) return &cause;
  return nullptr;
}

// What the warnings left out of one kind: "3D solid of a newer format", "3D solids ...".
struct LeftOutKind {
  std::string one;
  std::string many;
  std::size_t count = 0;
  bool plainEntitiesHelp = false;
};

// The kind of one warning ("<TYPE> <handle>: <text>", or a count of entities of further
// kinds) and how many entities it names.
LeftOutKind KindOf(std::string_view warning) {
  const EntitySubject subject = LeftOutSubject(warning);
  const std::string_view type = subject.count > 0 ? subject.type : warning.substr(0, warning.find(' '));
  const std::size_t count = subject.count > 0 ? static_cast<std::size_t>(subject.count) : 1;
  const std::size_t colon = warning.find(": ");
  const LeftOutCause* cause = LeftOutCauseOf(colon == std::string_view::npos ? warning : warning.substr(colon + 2));
  const std::string why(cause != nullptr ? cause->words : "");
  const bool plain = cause != nullptr && cause->plainEntitiesHelp;
  if (const EntityWords* words = WordsFor(type))
    return {std::string(words->one) + why, std::string(words->many) + why, count, plain};
  return {"entity" + why, "entities" + why, count, plain};
}

// The kinds of what was left out with their counts, in the order first met.
// The warnings not listed name entities whose kinds are not told: they come last as "more
// entities", leaving the advice to the kinds named.
std::vector<LeftOutKind> CountLeftOut(const std::vector<std::string>& leftOut) {
  std::vector<LeftOutKind> kinds;
  long long unlisted = 0;
  for (const std::string& warning : leftOut) {
    if (const long long count = UnlistedWarnings(warning); count > 0) {
      unlisted = std::max(unlisted, count);
      continue;
    }
    LeftOutKind kind = KindOf(warning);
    auto found = std::find_if(kinds.begin(), kinds.end(),
                              [&](const LeftOutKind& known) { return known.one == kind.one; });
    const std::size_t count = kind.count;
    if (found == kinds.end())
      found = kinds.insert(kinds.end(), LeftOutKind{kind.one, kind.many, 0, kind.plainEntitiesHelp});
    found->count += count;
  }
  if (unlisted > 0) kinds.push_back({"more entity", "more entities", std::size_t(unlisted), true});
  return kinds;
}

// How a user names an entity of a kind the warnings name, with "a" or "an" before it.
std::string AnEntity(std::string_view type) {
  const EntityWords* words = WordsFor(type);
  const std::string one = words ? std::string(words->one) : "entity";
  return (std::string_view("aeiou").find(one[0]) != std::string_view::npos ? "an " : "a ") + one;
}

// How a user names count entities of a kind the warnings name ("3 entities").
std::string Entities(std::string_view type, long long count) {
  const EntityWords* words = WordsFor(type);
  return std::to_string(count) + " " + (words ? std::string(words->many) : "entities");
}

// The kinds that never plot (a light lights rendered views only): left out, whatever the reason,
// they take nothing from a page. "%" stands for the entities as in the rows below.
struct NeverPlottedKind {
  std::string_view type;
  std::string_view one;
  std::string_view many;
};

constexpr std::array<NeverPlottedKind, 1> kNeverPlotted = {{
    {"LIGHT", "% was not drawn: a light lights the drawing's rendered views and never plots. The page needs nothing done.",
     "% were not drawn: lights light the drawing's rendered views and never plot. The page needs nothing done."},
}};

const NeverPlottedKind* NeverPlottedKindOf(std::string_view type) {
  for (const NeverPlottedKind& kind : kNeverPlotted)
    if (kind.type == type) return &kind;
  return nullptr;
}

// The words of a warning about one entity ("<TYPE> <handle>: <text>"), by what its text holds:
// "%" stands for the entity ("a 3D solid"), "@" for the newest release read; many, where a
// warning may name several entities ("<TYPE> <handle> and <N> more: <text>"), the words for
// them, "%" standing for them ("3 entities").
struct EntityWarningRow {
  std::string_view holds;
  std::string_view sentence;
  std::string_view many = {};
};

// Whether every row of a table has its words: a row left empty (a table declared longer than
// its rows) would match every warning and say nothing.
template <std::size_t N>
constexpr bool EveryRowFilled(const std::array<EntityWarningRow, N>& rows) {
  for (const EntityWarningRow& row : rows)
    if (row.sentence.empty()) return false;
  return true;
}

constexpr std::string_view kRepairAdvice =
    " Open the drawing in your CAD program, let it repair the drawing (audit or recover), save "
    "it and convert it again.";

constexpr std::array<EntityWarningRow, 25> kEntityWarnings = {{
    {"holds no graphics", "% was left out: the drawing holds no picture of it that this program "
                          "can draw. To have it on the page, turn it into plain entities in your "
                          "CAD program and convert the drawing again."},
    {"does not read entities of", "% was left out: this program does not read entities of its kind. "
                                  "To have it on the page, turn it into plain entities in your CAD "
                                  "program and convert the drawing again.",
     "% were left out: this program does not read entities of their kind. To have them on the page, "
     "turn them into plain entities in your CAD program and convert the drawing again."},
    {"could not be kept", "% was left out: the copy this program draws from could not keep its "
                          "model. Open the drawing in your CAD program, save it as # and convert "
                          "that file."},
    {"its SAT version", "% of a newer format was left out. Open the drawing in your CAD program, "
                        "save it as @ or older, and convert that file."},
    {"binary SAT form", "% of a newer format was left out: the drawing keeps its model in a binary "
                        "form this program does not read. Open the drawing in your CAD program, "
                        "save it as @ or older, and convert that file."},
    {"its SAT ", "% whose model is damaged was left out.~"},
    {"its data is damaged", "% with damaged data was drawn in part.~"},
    {"its pattern data ends early", "% whose pattern is damaged was drawn as far as its pattern "
                                    "goes.~"},
    {"without spacing", "a line of the pattern of % has no spacing and was left out. Give it a "
                        "spacing in your CAD program and convert the drawing again."},
    {"drawn as continuous lines", "% has a pattern too fine for the page: its finest dashes are "
                                  "drawn as lines. Choose a larger pattern scale in your CAD "
                                  "program to see them."},
    {"its boundary is drawn instead", "% has a pattern too fine to draw: only its boundary is "
                                      "drawn. Choose a larger pattern scale in your CAD program "
                                      "to see it."},
    {"its boundary", "% whose boundary is damaged was left out.~"},
    // A hatch drawn without a boundary path its data do not hold whole.
    {"do not hold whole", "% was drawn without a boundary path of it that is damaged.~",
     "% were drawn without boundary paths of theirs that are damaged.~"},
    // A multileader drawn without a part of it: the rest of it is on the page.
    {"the drawing lacks and", "% was drawn without its block: the drawing lacks the block it shows.~",
     "% were drawn without their blocks: the drawing lacks the blocks they show.~"},
    {"no curve can be fitted through", "% was drawn without a curved leader line of it that cannot be drawn.~",
     "% were drawn without curved leader lines of theirs that cannot be drawn.~"},
    {"the built-in arrowhead is drawn", "% was drawn with a plain arrowhead: the drawing lacks the block of its "
                                        "arrowhead.~",
     "% were drawn with plain arrowheads: the drawing lacks the blocks of their arrowheads.~"},
    {"past the first", "% was drawn without some of the labels of its block: it holds more than this program "
                       "draws.~",
     "% were drawn without some of the labels of their blocks: they hold more than this program draws.~"},
    // A gradient drawn in one colour: the rest of the hatch is on the page. One that names no
    // colour is drawn in the hatch's own.
    {"no colour", "% was filled in its own colour: its gradient names no colour, and this program draws no colour "
                  "gradients. The drawing needs nothing done.",
     "% were filled in their own colours: their gradients name no colours, and this program draws no colour "
     "gradients. The drawing needs nothing done."},
    {"gradient fill", "% was filled in the first colour of its gradient: this program draws no colour gradients. "
                      "The drawing needs nothing done.",
     "% were filled in the first colours of their gradients: this program draws no colour gradients. The drawing "
     "needs nothing done."},
    // A mesh smoothed less than it asks: the whole of it is on the page.
    {"too many faces", "% was drawn at a lower smoothing level than it asks: it has too many faces to smooth that "
                       "far. The drawing needs nothing done.",
     "% were drawn at a lower smoothing level than they ask: they have too many faces to smooth that far. The "
     "drawing needs nothing done."},
    {"lower smoothing level", "% was drawn at a lower smoothing level than it asks: this program smooths meshes by "
                              "at most 4 steps. The drawing needs nothing done.",
     "% were drawn at a lower smoothing level than they ask: this program smooths meshes by at most 4 steps. The "
     "drawing needs nothing done."},
    {"cannot place it", "% whose size or direction cannot place it on the page was left out. "
                        "Check its size in your CAD program and convert the drawing again."},
    // Of a kind this program reads, passed over whole for its damaged data.
    {"damaged and", "% with damaged data was left out.~", "% with damaged data were left out.~"},
    // A block reference whose block the drawing lacks.
    {"the drawing does not hold and", "% was left out: the drawing lacks the block it names.~",
     "% were left out: the drawing lacks the blocks they name.~"},
    {"", "% could not be drawn whole.~"},
}};
static_assert(EveryRowFilled(kEntityWarnings));

// The words of a warning about the drawing as a whole, by what its text holds: "%" stands
// for what the warning names in quotes (a layout's name), else for the count it starts with.
using DrawingWarningRow = EntityWarningRow;

// A drawn text cut in the kit's copy.
constexpr const char* kTextDrawnCut =
    "a text was drawn cut short: it is longer than the copy this program draws from holds. Split it into "
    "shorter texts in your CAD program and convert the drawing again.";
// A name (a shape's, a class's) cut in the kit's copy.
constexpr const char* kNameCut =
    "a name of the drawing was cut short: it is longer than the copy this program draws from holds. If the "
    "page misses what it names, shorten it in your CAD program and convert the drawing again.";

constexpr std::array<DrawingWarningRow, 66> kDrawingWarnings = {{
    // First: the kit's reason that follows may hold any words.
    {kNewerSolidsCopyNotMade, "the solids of a newer format were left out: the copy of the drawing this program "
                              "draws them from could not be made. Open the drawing in your CAD program, save it as "
                              "@ or older, and convert that file."},
    {kNewerSolidsCopyNotWritten, "the solids of a newer format were left out: the working copy this program draws "
                                 "them from could not be written in the temporary folder. Make room on its disk or "
                                 "name a folder you may write with TMPDIR, and convert the drawing again."},
    {"block reference cells drawn as their extents", "% copies of blocks were drawn as the outline "
                                                     "of the space they take: the drawing's block "
                                                     "references draw more than this program draws "
                                                     "of them. Explode or thin out the largest "
                                                     "multiple or nested blocks in your CAD program "
                                                     "to see them all."},
    {"block reference cells left out", "% copies of blocks were left out: the drawing's block "
                                       "references draw more than this program draws of them. "
                                       "Explode or thin out the largest multiple or nested blocks "
                                       "in your CAD program to see them all."},
    {"nested deeper than", "% blocks nested too deep to draw were left out. Explode the deepest "
                           "blocks in your CAD program and convert the drawing again."},
    {" block reference naming a block the drawing does not hold", "1 block reference was left out: the drawing "
                                                                  "lacks the block it names.~"},
    {" block references naming a block the drawing does not hold", "% block references were left out: the "
                                                                   "drawing lacks the blocks they name.~"},
    {" block reference inserting its own block", "1 block reference was left out: it lies inside the block it "
                                                 "inserts, which would repeat it without end.~"},
    {" block references inserting their own block", "% block references were left out: each lies inside the "
                                                    "block it inserts, which would repeat it without end.~"},
    {" dimension without its block", "1 dimension was left out: the drawing lacks the block that holds its "
                                     "picture.~"},
    {" dimensions without their block", "% dimensions were left out: the drawing lacks the blocks that hold "
                                        "their pictures.~"},
    {" multiple block reference drawn with one row or column", "1 block reference with rows and columns was drawn "
                                                               "with one row or column: it gives more than 32767 "
                                                               "of them, or fewer than 1. Explode it or split it "
                                                               "into smaller ones in your CAD program and convert "
                                                               "the drawing again."},
    {" multiple block references drawn with one row or column", "% block references with rows and columns were "
                                                                "drawn with one row or column: they give more than "
                                                                "32767 of them, or fewer than 1. Explode them or "
                                                                "split them into smaller ones in your CAD program "
                                                                "and convert the drawing again."},
    // The renderer is told only the path of an external reference it could not draw.
    {"left out: it refers to a drawing that contains it",
     "the external reference % was left out: it refers to a drawing that contains it, which would repeat it "
     "without end. The drawing needs nothing done."},
    {"left out: its drawing cannot be found, read or drawn",
     "the external reference % was left out: the drawing it names cannot be found, read or drawn. Put the "
     "referenced file beside the drawing or where that path names it, check that you may read it, and convert "
     "the drawing again."},
    {"1 hatch was drawn as boundary only", "1 hatch was drawn as its boundary only: the "
                                           "drawing's hatch patterns are too fine to draw them all. "
                                           "Choose a larger pattern scale in your CAD program to see it."},
    {"hatches were drawn as boundary only", "% hatches were drawn as their boundaries only: the "
                                            "drawing's hatch patterns are too fine to draw them all. "
                                            "Choose larger pattern scales in your CAD program to see them."},
    // This program places no pictures: each image is drawn as its frame, whether its picture
    // file is found or not.
    {"1 image drawn as its frame", "1 image was drawn as its frame: this program does not place pictures. The "
                                   "drawing needs nothing done."},
    {"images drawn as their frames", "% images were drawn as their frames: this program does not place pictures. "
                                     "The drawing needs nothing done."},
    {"image file \"", "the picture file % of an image of the drawing was not found. Check that it lies where the "
                      "drawing names it."},
    {"carried a handle already in use", "1 object of the drawing shared its identifier with "
                                        "another and got a new one; nothing was left out. Save "
                                        "the drawing again in your CAD program to mend it for good."},
    {"carried handles already in use", "% objects of the drawing shared their identifiers with "
                                       "others and got new ones; nothing was left out. Save the "
                                       "drawing again in your CAD program to mend it for good."},
    {"has no block record", "the layout % was left out: its contents cannot be found.~"},
    // A layout gets a page only when it holds a viewport, even for the entities on its sheet.
    {"holds no viewport and is skipped", "the layout % was left out: it holds entities but no viewport, and this "
                                         "program converts only layouts that hold one. To have its entities in "
                                         "the PDF, add a viewport to it, or move them to a layout that has one, "
                                         "in your CAD program and convert the drawing again."},
    {"1 entity of further kinds this program does not read", "1 more entity was left out: this program "
                                                             "does not read entities of its kind. To have "
                                                             "it on the page, turn it into a plain entity "
                                                             "in your CAD program and convert the drawing "
                                                             "again."},
    {"of further kinds this program does not read", "% more entities were left out: this program does "
                                                    "not read entities of their kinds. To have them on "
                                                    "the page, turn them into plain entities in your CAD "
                                                    "program and convert the drawing again."},
    // A shape the drawing names by a name no shape font found here knows: its read and the copy
    // that leaves it out tell it alike.
    {"Can't resolve Shape name \"", "a shape was left out: no shape font found here holds a shape of its name %. "
                                     "Install the shape fonts of the drawing, or add the folder that holds them to "
                                     "the SHX font directories, and convert the drawing again."},
    // A shape font (not TrueType) is told for its texts and for its shapes apart.
    {"not found: its shapes are left out", "the font % was not found: its shapes were left out. Install the font, or "
                                           "add the folder that holds it to the SHX font directories, and convert the "
                                           "drawing again."},
    {"shape font \"", "the font % was not found: its texts were drawn in another font. Install the font, or add the "
                      "folder that holds it to the SHX font directories, and convert the drawing again."},
    {"not found: its texts are drawn in another font, its shapes left out",
     "the font % was not found: its texts were drawn in another font and its shapes were left out. "
     "Install the font, or add the folder that holds it to the SHX font directories, and convert the "
     "drawing again."},
    // A TrueType font draws no shapes.
    {"not found: its texts are drawn in another font", "the font % was not found: its texts were drawn "
                                                       "in another font. Install the font and convert the "
                                                       "drawing again."},
    // Texts longer than the toolkit keeps them, told once for the drawing: those entities draw
    // are drawn as far as they are kept. (The names' lines hold the texts' words: they come
    // first.)
    {"1 name or other text was longer than the toolkit's", "a name or other text of the drawing was cut short: it "
                                                           "is longer than this program keeps. If the page misses "
                                                           "what it names, shorten it in your CAD program and "
                                                           "convert the drawing again."},
    {"names or other texts were longer than the toolkit's", "% names or other texts of the drawing were cut short: "
                                                            "they are longer than this program keeps. If the page "
                                                            "misses what they name, shorten them in your CAD program "
                                                            "and convert the drawing again."},
    {"1 text was longer than the toolkit's record", "a text was drawn cut short: it is longer than this program "
                                                    "draws. Split it into shorter texts in your CAD program and "
                                                    "convert the drawing again."},
    {"texts were longer than the toolkit's records", "% texts were drawn cut short: they are longer than this "
                                                     "program draws. Split them into shorter texts in your CAD "
                                                     "program and convert the drawing again."},
    // The kit's copy (an R2000 file) has no place for an entity's transparency, which this
    // program does not draw.
    {"1 entity saved without its transparency", "the copy this program draws from holds no transparency of 1 "
                                                "entity. This program draws no transparency: the page needs "
                                                "nothing done."},
    {"entities saved without their transparency", "the copy this program draws from holds no transparency of % "
                                                  "entities. This program draws no transparency: the page needs "
                                                  "nothing done."},
    // The kit's DXF copy (an R2000 file) keeps no true colour: the colour index it keeps is the
    // nearest, which is how this program draws a true colour anyway.
    {"1 entity saved without its true colour", "the copy this program draws from holds no true colour of 1 entity: "
                                               "it is drawn in the nearest of the 255 indexed colours, as this "
                                               "program draws every true colour. The page needs nothing done."},
    {"entities saved without their true colour", "the copy this program draws from holds no true colour of % "
                                                 "entities: they are drawn in the nearest of the 255 indexed "
                                                 "colours, as this program draws every true colour. The page needs "
                                                 "nothing done."},
    {"table saved without its true colour", "the copy this program draws from holds no true colour of a layer: "
                                            "what it colours is drawn in the nearest of the 255 indexed colours, "
                                            "as this program draws every true colour. The page needs nothing done."},
    {"table saved without their true colour", "the copy this program draws from holds no true colour of % layers: "
                                              "what they colour is drawn in the nearest of the 255 indexed "
                                              "colours, as this program draws every true colour. The page needs "
                                              "nothing done."},
    // The kit's copy (an R2000 file) has no gradients: each gradient hatch is filled in its
    // first colour, as the toolkit's own read of a gradient fills it.
    {"1 hatch saved filled in the first colour of its gradient", "1 hatch was filled in the first colour of its "
                                                                 "gradient: this program draws no colour gradients. "
                                                                 "The drawing needs nothing done."},
    {"hatches saved filled in the first colours of their gradients", "% hatches were filled in the first colours of "
                                                                     "their gradients: this program draws no colour "
                                                                     "gradients. The drawing needs nothing done."},
    // The kit's copy (an R2000 file) holds annotative objects as older CAD versions do: on a
    // layer named after the annotation scale, or as a block of a copy at each scale.
    {"1 annotative object saved as a file of this version holds it",
     "1 annotative object was drawn as the copy this program draws from holds it, as older CAD versions keep it: on "
     "a layer named after its annotation scale, or as a copy at each of its scales. The drawing needs nothing done."},
    {"annotative objects saved as a file of this version holds them",
     "% annotative objects were drawn as the copy this program draws from holds them, as older CAD versions keep "
     "them: each on a layer named after its annotation scale, or as a copy at each of its scales. The drawing needs "
     "nothing done."},
    // The kit's copy (an R2000 file) has no place for some settings of a newer drawing (its
    // geographic location, the current dimension linetypes, ...), which nothing drawn depends on.
    {"Header variable ", "the copy this program draws from holds no value of 1 setting of the drawing: a file "
                         "of its version has no place for it. Nothing drawn depends on it: the page needs "
                         "nothing done."},
    {"header variables saved without their values", "the copy this program draws from holds no value of % settings "
                                                    "of the drawing: a file of its version has no place for them. "
                                                    "Nothing drawn depends on them: the page needs nothing done."},
    // The toolkit's own read of a drawing whose entities have a transparency.
    {"1 entity has a transparency, which the toolkit", "1 entity was drawn without its transparency. This program "
                                                       "draws no transparency: the page needs nothing done."},
    {"entities have a transparency, which the toolkit", "% entities were drawn without their transparency. This "
                                                        "program draws no transparency: the page needs nothing done."},
    // A text of an xrecord too long for one line of the copy is kept whole in several: it stands
    // before the cut texts' row, whose words it shares.
    {", kept in pieces of ", "a text the drawing keeps for other programs was kept in pieces in the copy this "
                             "program draws from, as it is longer than one of the copy's lines holds; nothing "
                             "of it is lost. Such texts are not drawn: the page needs nothing done."},
    // The kit's copy of a newer drawing holds its texts for other programs only as long as the
    // older format allows; nothing drawn depends on them. (A cut text of an entity is told by
    // KitTextCutOf.)
    {"String too long", "a text the drawing keeps for other programs was longer than the copy this "
                        "program draws from holds. Such texts are not drawn: the page needs nothing done."},
    // What the kit's copy has no record for (a sun in an R2000 DXF) draws nothing: had it
    // graphics, the copy would hold them in its place.
    {"left out: a file of this version has no record of its class",
     "something the drawing keeps for other programs has no place in the copy this program draws from and "
     "was left out of it. It is not drawn: the page needs nothing done."},
    // A section a SECTION comes within, however it was passed over: what follows was read.
    {"the section has no end", "the drawing's section % has no end: the file is damaged, and what follows it was "
                               "read as a section of its own. What the section holds is missing from the page.~"},
    // A section of no known name that holds entities: a damaged file, its entities not drawn.
    {"a section of no known name holds entities",
     "the drawing's section % was left out with the entities it holds: the file is damaged, as no section of that "
     "name holds entities. What it holds is missing from the page.~"},
    // A true colour that is no number: the colour index the file gives is drawn.
    {"true colour is damaged", "the true colour of an entity or a layer is damaged: the file gives no number for it, "
                               "and its colour index is drawn instead.~"},
    {"true colours are damaged", "% true colours of entities or layers are damaged: the file gives no numbers for "
                                 "them, and their colour indices are drawn instead.~"},
    // A table of a name no reader knows (the toolkit's or the kit's) holds nothing drawn.
    {"skipped: no such table", "the drawing's table % was left out with its records: this program knows no table "
                               "of that name. Nothing drawn depends on it: the page needs nothing done."},
    {"skipped: no such section", "the drawing's section % was left out with what it holds: this program knows no "
                                 "section of that name. Nothing drawn depends on it: the page needs nothing done."},
    // A known name in small letters: DXF files write the names of tables and sections in capitals.
    {"skipped: the file is damaged, a table's name", "the drawing's table % was left out with its records: the "
                                                     "file is damaged, as the table's name is not written in "
                                                     "capitals. What its records give is missing from the page.~"},
    {"skipped: the file holds a second one, and the first is read",
     "the drawing holds the section % twice: this program reads the first, and what the second holds is missing from "
     "the page.~"},
    // A polyline's vertices or a block reference's attributes the file ends without their end
    // mark: cut short; what they hold is drawn.
    {"sequence of vertices or attributes ends without", "a polyline or the attributes of a block reference lack "
                                                        "their end mark: the file was cut short or damaged. What "
                                                        "they hold is drawn.~"},
    {"sequences of vertices or attributes end without", "% polylines or lists of attributes of block references "
                                                        "lack their end marks: the file was cut short or damaged. "
                                                        "What they hold is drawn.~"},
    // Tables and sections past the names the toolkit lists, told above one name at a time.
    {"more tables skipped are not listed", "% more of the drawing's tables were left out with their records, as "
                                           "told above, and are not named one by one. If the page misses what they "
                                           "give, the file is damaged.~"},
    {"more sections skipped are not listed", "% more of the drawing's sections were left out with what they hold, as "
                                             "told above, and are not named one by one. If the page misses what they "
                                             "hold, the file is damaged.~"},
    {"skipped: the file is damaged, it holds more such sections than are read",
     "the drawing holds the section % more often than this program reads it: the file is damaged, and the entities "
     "of the later ones are missing from the page.~"},
    {"skipped: the file is damaged, a section's name", "the drawing's section % was left out with what it holds: "
                                                       "the file is damaged, as the section's name is not written "
                                                       "in capitals. What it holds is missing from the page.~"},
}};
static_assert(EveryRowFilled(kDrawingWarnings));

// What "%" stands for in a drawing warning's words: the first quoted part with its quotes,
// else the count that starts the warning.
std::string DrawingWarningSubject(std::string_view warning) {
  const std::size_t open = warning.find('"');
  const std::size_t close = open == std::string_view::npos ? open : warning.find('"', open + 1);
  if (close != std::string_view::npos) return std::string(warning.substr(open, close - open + 1));
  return std::string(warning.substr(0, warning.find(' ')));
}

// A sentence of the tables: "%" the entity, "@" the newest release read, "#" the newest the
// toolkit reads by itself, "~" the repair advice.
std::string Sentence(std::string_view pattern, std::string_view entity, std::string_view newest) {
  std::string text;
  for (const char c : pattern) {
    if (c == '%') text += entity;
    else if (c == '@') text += newest;
    else if (c == '#') text += NewestReadRelease(false).name;
    else if (c == '~') text += kRepairAdvice;
    else text += c;
  }
  return text;
}

// How a page left empty by its layers is told: what the toolkit's line says after the layout's
// name, and for each layer state it may name, what brings such a layer onto the page ("#"
// standing for the layers).
constexpr std::string_view kLayersHidePage = " shows nothing: its entities lie on layers that are ";

struct LayerStateWords {
  std::string_view state;
  std::string_view remedy;
};

constexpr std::array<LayerStateWords, 3> kLayerStates = {{
    {"off", "turn # on"},
    {"frozen", "thaw #"},
    {"set not to plot", "set # to plot"},
}};

// The words of a page whose layers hide all it holds (the states the warning names after
// kLayersHidePage); "" for another warning.
std::string PageHiddenByLayers(std::string_view warning) {
  const std::size_t at = warning.find(kLayersHidePage);
  if (at == std::string_view::npos) return "";
  const std::string_view states = warning.substr(at + kLayersHidePage.size());
  std::vector<std::string_view> remedies;
  for (const LayerStateWords& words : kLayerStates)
    if (states.find(words.state) != std::string_view::npos) remedies.push_back(words.remedy);
  std::string remedy;
  for (std::size_t i = 0; i < remedies.size(); ++i) {
    std::string words(remedies[i]);
    words.replace(words.find('#'), 1, i == 0 ? "those layers" : "them");
    remedy += (i == 0 ? "" : i + 1 == remedies.size() ? " or " : ", ") + words;
  }
  return "the page of the layout " + DrawingWarningSubject(warning) + " is empty: everything on it lies on layers "
         "that are " + std::string(states) + ". To have it on the page, " + remedy + " in your CAD program and "
         "convert the drawing again.";
}

// The words for the toolkit's line of the entities of a kind that hold fewer items than they say
// ("3 hatches hold fewer boundary paths than they say; what they hold is drawn"): its count and
// kind as it gives them, why (the file was cut short or damaged) and the repair advice; empty
// for any other warning.
std::string FewerThanSaidSentence(std::string_view warning) {
  constexpr std::string_view kOne = " than it says; what it holds is drawn";
  constexpr std::string_view kMany = " than they say; what they hold is drawn";
  const bool one = warning.ends_with(kOne);
  if (!one && !warning.ends_with(kMany)) return {};
  const std::string_view said = warning.substr(0, warning.size() - (one ? kOne : kMany).size());
  return std::string(said) + (one ? " than its data say" : " than their data say") +
         ": the file was cut short or damaged. What " + (one ? "it holds" : "they hold") + " is drawn." +
         std::string(kRepairAdvice);
}

}  // namespace

bool TellsPageHiddenByLayers(std::string_view warning) {
  return warning.find(kLayersHidePage) != std::string_view::npos;
}

bool TellsNeverPlotted(std::string_view warning) {
  const EntitySubject subject = SubjectOf(warning);
  return subject.count > 0 && NeverPlottedKindOf(subject.type) != nullptr;
}

bool TellsTextsKeptCut(std::string_view warning) {
  return warning.find(" longer than the toolkit's record") != std::string_view::npos;
}

// What a text the kit cut in the copy drawn is: one an entity draws, or a name (a shape's, a
// class's).
enum class KitTextCut { none, drawn, name };

// The entity classes whose cut texts are names they give, not texts they draw.
constexpr std::array<std::string_view, 1> kNamingClasses = {"AcDbShape"};

// The kind of the kit's warning of a text it cut in the copy drawn, a DWG or a DXF copy alike:
// "String too long: a text of ... \"beginning...\" of entity R, cut to N units" (the record
// named after the text's quoted beginning, which may hold any words, by its class and handle:
// "AcDbShape(2F)"), or "..., in the class list, cut to N units"; none for any other warning. An
// entity's extended-data text is no text drawn: it is told as the texts kept for other programs
// are.
KitTextCut KitTextCutOf(std::string_view warning) {
  constexpr std::string_view kOfEntity = " of entity ";
  if (!warning.starts_with("String too long: a text of ")) return KitTextCut::none;
  // The field's place stands before the text's quoted beginning, which may hold any words.
  if (warning.substr(0, warning.find('"')).find(" (an extended-data text ") != std::string_view::npos)
    return KitTextCut::none;
  const std::size_t quote = warning.rfind('"');
  if (quote == std::string_view::npos) return KitTextCut::none;
  const std::string_view after = warning.substr(quote + 1);
  if (after.starts_with(", in the class list, ")) return KitTextCut::name;
  // An R12 file names an extended-data text by its field.
  if (after.starts_with(", field extended data ")) return KitTextCut::none;
  const std::size_t at = after.find(kOfEntity);
  if (at == std::string_view::npos) return KitTextCut::none;
  const std::string_view record = after.substr(at + kOfEntity.size());
  for (const std::string_view naming : kNamingClasses)
    if (record.starts_with(naming) && record.substr(naming.size()).starts_with("(")) return KitTextCut::name;
  return KitTextCut::drawn;
}

// The words for the kit's DXF writer's warning of the records of a table, or the entries of a
// dictionary, it renamed to fit a line ("N records of the T table renamed in the DXF file: ...",
// "N entries of AcDbDictionary(H) renamed in the DXF file: ..."); empty for any other warning.
// A text it cuts is told as every cut text is (KitTextCutOf).
std::string CutToFitDxfLine(std::string_view warning) {
  constexpr std::string_view kRenamed = " renamed in the DXF file: ";
  const size_t at = warning.find(kRenamed);
  if (at == std::string_view::npos) return {};
  const bool entries = !warning.substr(0, at).ends_with(" table");
  const std::string count = DrawingWarningSubject(warning);
  const bool one = count == "1";
  const char* renamed = entries ? (one ? " entry of a dictionary of the drawing was"
                                        : " entries of dictionaries of the drawing were")
                                : (one ? " record of the drawing was" : " records of the drawing were");
  return count + renamed +
         " renamed in the file written: " + (one ? "its name is" : "their names are") +
         " longer than a DXF file holds, so " + (one ? "it was" : "each was") +
         " cut short and ended with a number that keeps it apart. Shorten such names in your CAD program "
         "to keep them whole.";
}

// The words for the kit's line of a header setting that names a record the drawing does not
// hold ("Database header: System Variable "DIMSTYLE" "ISO-25" - Is not in table", as drawings of
// some programs name a current dimension style they lack): the standard record stands in for
// it; it sets what new objects take, and nothing drawn depends on it. Empty for any other line.
std::string HeaderRecordMissing(std::string_view warning) {
  constexpr std::string_view kHeader = "Database header: System Variable \"", kMissing = "\" - Is not in table";
  if (!warning.starts_with(kHeader) || !warning.ends_with(kMissing)) return {};
  return "the drawing's setting " + DrawingWarningSubject(warning) +
         " names a record the drawing does not hold, so the standard one stands in for it. It sets what new "
         "objects take, and nothing drawn depends on it: the page needs nothing done.";
}

// The words for the toolkit's line of the warnings the drawing's pages did not list, the most
// they list given by the toolkit; empty for any other warning.
std::string UnlistedWarningsSentence(std::string_view warning) {
  const long long count = UnlistedWarnings(warning);
  if (count == 0) return {};
  const char* told = count == 1 ? " more warning of the drawing was" : " more warnings of the drawing were";
  return std::to_string(count) + told + " not listed: this program lists at most " +
         std::to_string(MostWarningsListed()) + " for a drawing.";
}

UserReason UserWarning(std::string_view warning, std::string_view newest) {
  if (const EntitySubject subject = SubjectOf(warning); subject.count > 0) {
    if (const NeverPlottedKind* kind = NeverPlottedKindOf(subject.type)) {
      const std::string entities = subject.count > 1 ? Entities(subject.type, subject.count) : AnEntity(subject.type);
      return {Sentence(subject.count > 1 ? kind->many : kind->one, entities, newest), std::string(warning)};
    }
    const std::string_view text = warning.substr(warning.find(": ") + 2);
    for (const EntityWarningRow& row : kEntityWarnings) {
      if (text.find(row.holds) == std::string_view::npos) continue;
      if (subject.count > 1 && !row.many.empty())
        return {Sentence(row.many, Entities(subject.type, subject.count), newest), std::string(warning)};
      return {Sentence(row.sentence, AnEntity(subject.type), newest), std::string(warning)};
    }
  }
  if (std::string hidden = PageHiddenByLayers(warning); !hidden.empty()) return {hidden, std::string(warning)};
  if (const KitTextCut cut = KitTextCutOf(warning); cut != KitTextCut::none)
    return {cut == KitTextCut::drawn ? kTextDrawnCut : kNameCut, std::string(warning)};
  if (std::string cut = CutToFitDxfLine(warning); !cut.empty()) return {cut, std::string(warning)};
  if (std::string missing = HeaderRecordMissing(warning); !missing.empty()) return {missing, std::string(warning)};
  if (std::string fewer = FewerThanSaidSentence(warning); !fewer.empty()) return {fewer, std::string(warning)};
  if (std::string unlisted = UnlistedWarningsSentence(warning); !unlisted.empty())
    return {unlisted, std::string(warning)};
  for (const DrawingWarningRow& row : kDrawingWarnings)
    if (warning.find(row.holds) != std::string_view::npos)
      return {Sentence(row.sentence, DrawingWarningSubject(warning), newest), std::string(warning)};
  return {"something the drawing holds could not be read and was mended or left out." +
              std::string(kRepairAdvice),
          std::string(warning)};
}

long long ToolkitTextsDrawnCut(const std::string& warning) {
  const auto [count, rest] = LeadingCount(warning);
  const bool cut = rest.starts_with("text was longer than the toolkit's record of its entity") ||
                   rest.starts_with("texts were longer than the toolkit's records of their entities");
  return cut ? std::max(count, 0LL) : 0;
}

std::vector<std::string> JoinTextsDrawnCut(std::vector<std::string> warnings, const std::string& openCut) {
  const long long opened = ToolkitTextsDrawnCut(openCut);
  if (opened == 0) return warnings;
  const auto drawn = std::find_if(warnings.begin(), warnings.end(),
                                  [](const std::string& warning) { return ToolkitTextsDrawnCut(warning) > 0; });
  if (drawn == warnings.end()) {
    warnings.push_back(openCut);
    return warnings;
  }
  *drawn = TextsDrawnCutLine(uint32_t(opened + ToolkitTextsDrawnCut(*drawn)));
  return warnings;
}

namespace {

// Whether a line of the toolkit's tells of names or other texts it cut short ("2 names or other
// texts were longer than the toolkit's records hold and were cut short").
bool TellsNamesCut(const std::string& warning) {
  const std::string rest = LeadingCount(warning).second;
  return rest.starts_with("name or other text was longer than the toolkit's record holds") ||
         rest.starts_with("names or other texts were longer than the toolkit's records hold");
}

}  // namespace

CopyWarningsTold CopyWarnings(const std::vector<std::string>& kitWarnings, const std::vector<std::string>& mending,
                              std::string_view newest) {
  CopyWarningsTold result;
  std::vector<UserReason> mended;
  long long drawnCut = 0;
  std::size_t namesCut = mending.size();
  for (const std::string& warning : mending) {
    if (const long long count = ToolkitTextsDrawnCut(warning); count > 0 && result.textsDrawnCut.empty()) {
      result.textsDrawnCut = warning;
      drawnCut = count;
      continue;
    }
    if (namesCut == mending.size() && TellsNamesCut(warning)) namesCut = mended.size();
    mended.push_back(UserWarning(warning, newest));
  }
  std::unordered_map<std::string, std::size_t> toldAt;  // a kit sentence's place in result.told
  for (const std::string& warning : kitWarnings) {
    const KitTextCut cut = KitTextCutOf(warning);
    if (cut == KitTextCut::drawn && drawnCut > 0) {
      --drawnCut;
      result.textsDrawnCutDetails += "\nDetails: " + warning;
    } else if (cut == KitTextCut::name && namesCut < mended.size()) {
      mended[namesCut].details += "\nDetails: " + warning;
    } else {
      // Kit lines of one sentence (a shape the read could not resolve and the save removed)
      // are told once, with each line's details.
      UserReason reason = UserWarning(warning, newest);
      const auto [same, added] = toldAt.try_emplace(reason.sentence, result.told.size());
      if (added)
        result.told.push_back(std::move(reason));
      else
        result.told[same->second].details += "\nDetails: " + reason.details;
    }
  }
  for (UserReason& reason : mended) result.told.push_back(std::move(reason));
  return result;
}

std::vector<std::string> OncePerDrawing(std::vector<std::string> warnings) {
  std::vector<std::string> kept;
  std::vector<std::pair<long long, std::string>> keys;
  for (std::string& warning : warnings) {
    auto key = LeadingCount(warning);
    const auto same = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.second == key.second; });
    if (same == keys.end()) {
      keys.push_back(std::move(key));
      kept.push_back(std::move(warning));
    } else if (key.first > same->first) {
      same->first = key.first;
      kept[std::size_t(same - keys.begin())] = std::move(warning);
    }
  }
  return kept;
}

UserReason NothingDrawn(const std::vector<std::string>& leftOut, std::string_view newest) {
  std::string skipped;
  bool newerFormat = false;
  bool plainEntitiesHelp = true;
  const std::vector<LeftOutKind> kinds = CountLeftOut(leftOut);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const LeftOutKind& kind = kinds[i];
    newerFormat = newerFormat || kind.one.ends_with(" of a newer format");
    plainEntitiesHelp = plainEntitiesHelp && kind.plainEntitiesHelp;
    skipped += (i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") +
               std::to_string(kind.count) + " " + (kind.count == 1 ? kind.one : kind.many);
  }
  const bool one = kinds.size() == 1 && kinds[0].count == 1;
  std::string sentence = "nothing could be drawn: " + skipped + (one ? " was" : " were") +
                         " skipped, so the PDF holds empty pages. ";
  if (newerFormat)
    sentence += WithNewest("Open the drawing in your CAD program, save it as @ or older, or as DXF "
                           "of that release or older, which keep 3D solids in a format this "
                           "program reads, and convert that file.",
                           newest);
  else if (plainEntitiesHelp)
    sentence += one ? "To have it on the page, turn it into plain entities in your CAD program and "
                      "convert the drawing again."
                    : "To have them on the page, turn them into plain entities in your CAD program "
                      "and convert the drawing again.";
  else
    sentence += kRepairDrawing;
  return {sentence, ""};
}

UserReason NothingOnThePages() {
  return {"nothing could be drawn: what the pages draw lies outside their sheets and outside what their "
          "viewports show, so the PDF holds empty pages. In your CAD program, check where the layouts' "
          "viewports lie and what they show (one on a layer that is off or frozen does not widen its page to "
          "take it in), then convert the drawing again.",
          ""};
}
