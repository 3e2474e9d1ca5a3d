// The end of a command-line conversion on the console: the drawings that failed with their
// reasons, the drawings a stop did not reach, and one summary line.
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

#include "frontend/convert/conversion.h"

// What a command-line run converted and where.
struct BatchRun {
  const std::vector<std::filesystem::path>& inputs;
  std::filesystem::path inputFolder;   // drawings are named relative to it; empty: as given
  std::filesystem::path outputFolder;  // where the PDFs went
  bool combined;                       // all drawings went into one PDF
  const ConversionSummary& summary;
};

// Writes, after the per-drawing lines:
//   Failed:
//     sub/c.dwg: Invalid file: the file is not a DWG or DXF drawing
//   Completed with warnings:
//     a.dwg: the drawing has no layout named "Plot"; the model space is converted instead.
//   Not reached (the run was stopped):
//     sub/d.dwg
//   2 converted (1 with warnings), 1 failed, 1 not reached; PDFs in /out
// Each list only when it has drawings; the summary ends in "PDF written: <file>" when all
// drawings went into one PDF, else "PDFs in <output folder>", or "no PDF written" when none
// was.
void WriteBatchReport(std::ostream& out, const BatchRun& run);
