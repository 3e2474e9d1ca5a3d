// The converter's 24 user settings, described once: value name, type, default, and the
// member and accessor names they take in the code.
#pragma once

#include <cstdint>
#include <string>

// Each row: INT(Accessor, "ValueName", member, default) or STR(Accessor, "ValueName", member).
// The order is the order of the settings table; saving walks it.
#define MIREVAL_SETTINGS_VALUES(INT, STR)                                    \
  INT(IncludeSubdir, "IncludeSubdir", includeSubdir, 1)                      \
  STR(OutputFolder, "OutputFolder", outputFolder)                            \
  STR(OutputFile, "OutputFile", outputFile)                                  \
  INT(PaperSizeBy, "PaperSizeBy", paperSizeBy, 0)                            \
  INT(PaperSizeId, "PaperSizeID", paperSizeId, 8)                            \
  INT(PaperSizeWidth, "PaperSizeWidth", paperSizeWidth, 210)                 \
  INT(PaperSizeHeight, "PaperSizeHeight", paperSizeHeight, 297)              \
  INT(PaperSizeUnits, "PaperSizeUnits", paperSizeUnits, 0)                   \
  INT(PaperSizeMargin, "PaperSizeMargin", paperSizeMargin, 5)                \
  INT(OutputColor, "OutputColor", outputColor, 0)                            \
  INT(OutputBackground, "OutputBackground", outputBackground, 0xFFFFFF)      \
  INT(Quality, "Quality", quality, 1)                                        \
  INT(OutputPdfFileOpt, "OutputPDFFileOpt", outputPdfFileOpt, 2)             \
  INT(OutputPdfFileNameOpt, "OutputPDFFileNameOpt", outputPdfFileNameOpt, 1) \
  STR(Shx, "Shx", shx)                                                       \
  STR(Xref, "Xref", xref)                                                    \
  INT(OutputLayout, "OutputLayout", outputLayout, 1)                         \
  STR(OutputLayoutName, "OutputLayoutName", outputLayoutName)                \
  INT(LineWidthOpt, "LineWidthOpt", lineWidthOpt, 0)                         \
  INT(LineWidth, "LineWidth", lineWidth, 1)                                  \
  STR(PdfAuthor, "PDFAuthor", pdfAuthor)                                     \
  STR(PdfTitle, "PDFTitle", pdfTitle)                                        \
  STR(PdfSubject, "PDFSubject", pdfSubject)                                  \
  STR(PdfKeywords, "PDFKeywords", pdfKeywords)

// Number of settings in the table.
inline constexpr int kSettingsValueCount = 24;

// A copy of every setting, taken by value. A conversion works from the snapshot taken when
// it starts, so the dialogs may change the store meanwhile without touching the conversion.
// A default-constructed snapshot holds the defaults of the table. Meanings: see the names
// (paper size in PaperSizeUnits, margin in millimetres, colours 0x00BBGGRR; folder lists
// joined by '|').
struct SettingsSnapshot {
#define MIREVAL_SETTINGS_INT_MEMBER(accessor, name, member, fallback) int32_t member = fallback;
#define MIREVAL_SETTINGS_STR_MEMBER(accessor, name, member) std::string member;
  MIREVAL_SETTINGS_VALUES(MIREVAL_SETTINGS_INT_MEMBER, MIREVAL_SETTINGS_STR_MEMBER)
#undef MIREVAL_SETTINGS_INT_MEMBER
#undef MIREVAL_SETTINGS_STR_MEMBER

  bool operator==(const SettingsSnapshot&) const = default;
};
