// What a run writes: how outputs are grouped, which layouts become pages, the document texts
// and whether bookmarks are written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/pdf/pdf_colour.h"
#include "frontend/settings/settings_values.h"

// The "OutputPDFFileOpt" setting: 1 all drawings in one PDF, 2 one PDF per drawing, anything
// else one PDF per page.
enum class OutputGrouping : int32_t { PerPage = 0, Combined = 1, PerDrawing = 2 };

// The "OutputLayout" setting: 0 model space, 1 every layout (model space first), 2 one layout
// by name, 3 every paper layout. A value outside 0 to 3 counts as model space.
enum class LayoutChoice : int32_t { Model = 0, All = 1, Named = 2, PaperOnly = 3 };

// The per-run choices taken from the settings.
struct RunSetup {
  OutputGrouping grouping = OutputGrouping::PerDrawing;
  LayoutChoice layoutChoice = LayoutChoice::All;
  std::string layoutName;  // layout choice 2; empty means "Model"
  std::string author, title, subject, keywords;
  PdfColourMode colourMode = PdfColourMode::Colour;
  uint32_t background = 0xFFFFFF;
  bool multiPage = false;  // bookmarks are written only when set
};

// The run set-up of settings for a list of drawingCount drawings.
RunSetup MakeRunSetup(const SettingsSnapshot& settings, std::size_t drawingCount);

// True when the choice draws one page per layout (every layout, or every paper layout).
inline bool DrawsEveryLayout(LayoutChoice choice) {
  return choice == LayoutChoice::All || choice == LayoutChoice::PaperOnly;
}
