/*
 * Turns the settings' plain numbers into the enums of a RunSetup, giving numbers out of range a
 * fallback, and derives the bookmark flag from grouping, layout choice and drawing count.
 */
#include "frontend/convert/run_setup.h"

namespace {

OutputGrouping GroupingOf(int32_t value) {
  if (value == 1) return OutputGrouping::Combined;
  if (value == 2) return OutputGrouping::PerDrawing;
  return OutputGrouping::PerPage;
}

LayoutChoice LayoutChoiceOf(int32_t value) {
  // The range test must come before the cast, which would otherwise yield a value that no
  // enumerator names.
  if (value >= 0 && value <= 3) return static_cast<LayoutChoice>(value);
  return LayoutChoice::Model;
}

PdfColourMode ColourModeOf(int32_t value) {
  if (value >= 0 && value <= 2) return static_cast<PdfColourMode>(value);
  return PdfColourMode::Colour;
}

}  // namespace

RunSetup MakeRunSetup(const SettingsSnapshot& settings, std::size_t drawingCount) {
  RunSetup run;
  run.grouping = GroupingOf(settings.outputPdfFileOpt);
  run.layoutChoice = LayoutChoiceOf(settings.outputLayout);
  run.layoutName = settings.outputLayoutName;
  run.author = settings.pdfAuthor;
  run.title = settings.pdfTitle;
  run.subject = settings.pdfSubject;
  run.keywords = settings.pdfKeywords;
  run.colourMode = ColourModeOf(settings.outputColor);
  run.background = static_cast<uint32_t>(settings.outputBackground);
  const bool everyLayout = DrawsEveryLayout(run.layoutChoice);
  // Combined with one drawing and one named layout gives false; a second drawing makes it true.
  // PerPage never sets it.
  run.multiPage = (run.grouping == OutputGrouping::Combined && (drawingCount > 1 || everyLayout)) ||
                  (run.grouping == OutputGrouping::PerDrawing && everyLayout);
  return run;
}
