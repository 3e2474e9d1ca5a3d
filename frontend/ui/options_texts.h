// The texts of the options dialog's lists, as the program's string table and resources give
// them.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace options_text {
inline constexpr std::string_view kCaption = "Options";
// The catalogue, one entry per page in page order; each text begins with a blank.
inline constexpr std::array<std::string_view, 5> kCatalogue = {
    " Output Sizes and Colors", " SHX and XRef Directories", " Output Layout",
    " Line Width (Pen Width)", " PDF Properties"};
inline constexpr std::array<std::string_view, 2> kUnits = {"mm", "inches"};
inline constexpr std::array<std::string_view, 3> kColourModes = {"256 Colors/True Colors",
                                                                 "Gray-scale", "Black/White"};
inline constexpr std::string_view kSelectFolder = "Please select a folder:";
inline constexpr std::string_view kAutomatic = "Automatic";
inline constexpr std::string_view kMoreColours = "More Colors...";

// Number of paper names shown on Chinese-language systems (the first rows of the table).
inline constexpr int kChinesePaperNameCount = 68;
// The 80 paper names, row for row with the conversion's paper-size table.
extern const std::array<std::string_view, 80> kPaperNames;

// The names the paper list shows: all 80, or the first 68 with chinese.
std::vector<std::string_view> PaperNames(bool chinese);
}  // namespace options_text
