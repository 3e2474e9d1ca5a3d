// The words a user reads about a drawing that could not be converted: one line that names
// the file's problem and what to do about it, in the words of someone who draws rather than
// of the program's engines, and the technical detail (the engines' own reasons, their codes,
// the drawing kit's second opinion) on a details line after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a user reads about one drawing.
struct UserReason {
  std::string sentence;  // the problem and the next step ("the drawing is damaged. Open ...")
  std::string details;   // the technical detail, "" when the sentence says it all
  // sentence, then "\nDetails: " and details when there are any.
  std::string Text() const;
};

// The reason of a drawing the program could not read, from the drawing source's technical
// reason and, when the drawing kit tried to read it too, the kit's ("" when it did not).
// newest names the newest release the program reads ("DWG 2010"), which the advice to save
// the drawing anew names; a drawing of a release the program reads that cannot be read is
// damaged, and is to be repaired whatever its release.
// A drawing the kit refuses for a release newer than the program reads, which its header names
// ("Invalid Dwg Version: AC1032", of a DXF drawing), is told as of that release, not as damage:
// "the drawing is of a newer release than this program reads (DWG 2018, AC1032). Open it in
// your CAD program, save it as DWG 2010 or older, or as DXF of that release or older, and
// convert that file.", the source's and the kit's reasons after.
UserReason ReadingRefusal(std::string_view reason, std::string_view kitReason,
                          std::string_view newest);

// Whether a drawing kit's refusal (kitReason) names a release newer than the program reads.
bool KitRefusesNewerRelease(std::string_view kitReason);

// The reason of a drawing the drawing kit read and saved as a copy (a DWG 2000 drawing, or a
// DXF one for a DXF input) that the drawing source still could not open (copyReason): the
// drawing is damaged, and is to be repaired whatever its release.
UserReason CopyRefusal(std::string_view copyReason);

// The reason of a drawing the program could not convert because the working copy it needed (a
// DWG 2000 copy the drawing kit writes in the temporary folder) could not be made or written,
// for copyReason: the temporary folder cannot be made or written, or the disk is full. The
// drawing is not at fault; the advice names TMPDIR.
UserReason CopyNotWritten(std::string_view copyReason);

// Whether a drawing could not be read because memory ran out: the toolkit's reason says so
// (kHctOpenOutOfMemory), or the drawing kit's is "Out of memory".
bool RanOutOfMemory(std::string_view reason, std::string_view kitReason);
// The reason of such a drawing: the machine, not the drawing, is at fault; the advice is to
// close other programs or to convert it on a machine with more memory. The details hold both
// reasons.
UserReason OutOfMemory(std::string_view reason, std::string_view kitReason);

// The reason of a drawing whose layout (its name) could not be drawn: its page is left empty.
UserReason LayoutFailure(std::string_view layout);

// The warnings of a drawing whose solids of a newer format were left out because the copy that
// keeps them could not be made (the drawing kit refused the drawing) or could not be written
// (the temporary folder, the disk), followed by ": " and the kit's or the system's reason.
inline constexpr std::string_view kNewerSolidsCopyNotMade =
    "the copy that keeps the solids of a newer format could not be made";
inline constexpr std::string_view kNewerSolidsCopyNotWritten =
    "the copy that keeps the solids of a newer format could not be written";

// A warning about a drawing in a user's words: what was left out, drawn in part or mended, and
// what to do, with the engine's own words (warning) as the details. The engines' warnings name
// an entity by its kind and handle ("3DSOLID 99: its SAT version 700 is not supported",
// "HATCH 3F: its pattern data ends early", "IMAGE 4C: ..."), or speak of the drawing
// ("2 entities carried handles ...", "the layout \"X\" has no block record ...", the drawing
// kit's lines); newest names the newest release read, which the advice for a solid of a
// newer format names.
UserReason UserWarning(std::string_view warning, std::string_view newest);

// The warnings of a drawing opened from the kit's copy, in a user's words (told): the kit's
// (kitWarnings), then what the copy needed mending for (mending, the drawing source's), but for
// the source's line of texts drawn cut short, held back (textsDrawnCut) to be joined with the
// draws' (JoinTextsDrawnCut). A text the kit cut in the copy is cut again by the toolkit, whose
// lines tell what the page shows: the kit's words of as many texts entities draw as the line of
// texts drawn cut short counts are kept for its details (textsDrawnCutDetails, each after
// "\nDetails: "), and the kit's words of every name it cut (a shape's or a class's) join
// the details of the line of names cut; neither is told apart.
struct CopyWarningsTold {
  std::vector<UserReason> told;
  std::string textsDrawnCut;
  std::string textsDrawnCutDetails;
};
CopyWarningsTold CopyWarnings(const std::vector<std::string>& kitWarnings, const std::vector<std::string>& mending,
                              std::string_view newest);

// Whether a drawing warning tells of a page that shows nothing because the layers of all it
// holds are off, frozen or set not to plot ("the layout \"X\" shows nothing: its entities lie
// on layers that are set not to plot"): the drawing asks for that, nothing was left out.
bool TellsPageHiddenByLayers(std::string_view warning);

// Whether a drawing warning tells of entities left out of a kind that never plots ("LIGHT 2F:
// it holds no graphics to draw it by and is left out"): the page misses nothing for them.
bool TellsNeverPlotted(std::string_view warning);

// Whether a drawing warning tells of texts the toolkit kept cut short ("2 texts were longer than
// the toolkit's records of their entities hold ..."): nothing was left out for them.
bool TellsTextsKeptCut(std::string_view warning);

// The texts a line of the toolkit's tells drawn cut short ("3 texts were longer than the
// toolkit's records of their entities hold and are drawn cut short"); 0 for another line.
long long ToolkitTextsDrawnCut(const std::string& warning);

// A drawing's warnings after its pages (warnings) with the line its open told of texts drawn
// cut short (openCut) joined in: the draws' line of such texts counts both, or, without one,
// openCut follows the warnings. The warnings as they are when openCut tells no such texts.
std::vector<std::string> JoinTextsDrawnCut(std::vector<std::string> warnings, const std::string& openCut);

// The warnings of one drawing's pages, each told once: a warning repeated word for word, and
// warnings that differ only in the count they start with (each page telling how many of its
// hatches or block reference cells it left out: "38 hatches were drawn ...", "40 hatches
// were drawn ...", "1 hatch was drawn ..."), are kept once, with the largest count, where the
// first of them stood.
std::vector<std::string> OncePerDrawing(std::vector<std::string> warnings);

// The reason of a drawing whose pages got no mark at all because what it holds was left out,
// from the drawing warnings that say what was left out ("3DSOLID 99: its SAT version 700 is
// not supported"): "nothing could be drawn: 4 3D solids of a newer format were skipped, ..."
// with what to do: for solids of a newer format, saving as newest, the newest release read, or
// older; when everything left out is of kinds this program does not read or holds no picture
// it can draw, turning it into plain entities; else repairing the drawing. The warnings
// themselves stay the drawing's own.
UserReason NothingDrawn(const std::vector<std::string>& leftOut, std::string_view newest);

// The reason of a drawing whose pages got no mark at all though they drew what they hold
// where the pages show it: it lay outside the parts of their sheets and viewports the pages
// hold ("nothing could be drawn: what the pages draw lies outside ...").
UserReason NothingOnThePages();
