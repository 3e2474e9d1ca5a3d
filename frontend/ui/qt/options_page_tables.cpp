/*
 * Constant tables describe the controls of the options dialog's pages, and two accessors hand them
 * out as views. OptionsPageWidget walks a page's rows from first to last, makes a child widget for
 * each and files those with an id in a map of its own. Row order therefore carries meaning: it
 * decides which radio buttons exclude each other and which control a label's mnemonic focuses.
 */
#include "frontend/ui/qt/options_page_tables.h"

#include <array>

namespace {

using K = OptionControlKind;

// Three RadioFirst rows after the first split the buttons into four exclusive groups; other kinds
// in between, such as list 1049 between 1056 and 1047, don't end a group. A drop-down's height
// counts its open list, so the 227 of 1049 may exceed the page's 219.
constexpr OptionControlRow kPaperPage[] = {
    {K::GroupBox, -1, "PDF Sizes, Colors and Quality", 0, 0, 225, 129},
    {K::RadioFirst, 1056, "&Standard:", 7, 14, 52, 10},
    {K::DropList, 1049, "", 60, 12, 160, 227},
    {K::Radio, 1047, "&Custom:", 7, 30, 44, 10},
    {K::Static, -1, "&Width:", 52, 31, 25, 8},
    {K::Edit, 1057, "", 77, 29, 21, 12},
    {K::Static, -1, "&Height:", 103, 30, 29, 8},
    {K::Edit, 1058, "", 133, 29, 21, 12},
    {K::Static, -1, "&Units:", 162, 30, 22, 8},
    {K::DropList, 1055, "", 183, 29, 37, 63},
    {K::Static, -1, "&Margin:", 8, 68, 29, 8},
    {K::Edit, 1059, "", 74, 66, 20, 12},
    {K::Static, -1, "mm  (1 mm = 0.04 inch)", 98, 68, 99, 9},
    {K::Static, -1, "&Output color:", 8, 84, 53, 8},
    {K::DropList, 1050, "", 74, 82, 90, 66},
    {K::Static, -1, "Background color:", 8, 101, 68, 8},
    {K::ColourButton, 1051, "", 74, 99, 48, 14},
    {K::Static, -1, "PDF Quality:", 8, 116, 49, 8},
    {K::RadioFirst, 1085, "&Low", 72, 116, 26, 10},
    {K::Radio, 1086, "M&edium", 102, 116, 37, 10},
    {K::Radio, 1087, "H&igh", 142, 116, 29, 10},
    {K::Radio, 1089, "E&xtra high", 173, 116, 48, 10},
    {K::GroupBox, -1, "Output Options", 0, 132, 225, 86},
    {K::Static, -1, "Output:", 8, 145, 29, 8},
    {K::RadioFirst, 1052, "One PDF per layou&t", 38, 145, 88, 10},
    {K::Radio, 1053, "&All drawings combined into one PDF file", 38, 157, 172, 10},
    {K::Radio, 1088, "One PDF per &drawing", 38, 169, 92, 10},
    {K::Static, -1, "Overwrite existing:", 8, 182, 77, 8},
    {K::RadioFirst, 1082, "&Replace original", 38, 193, 80, 10},
    {K::Radio, 1083, "Re&name (automatically increment the filename)", 38, 205, 184, 10},
    {K::Static, -1,
     "Note: Portrait and landscape mode can be easily switched by exchanging the width and "
     "height values.",
     19, 44, 202, 17},
};

// A static higher than 10 units wraps its text, as the closing note with 19 does; the 8-unit
// labels stay on one line.
constexpr OptionControlRow kDirectoriesPage[] = {
    {K::Static, -1, "Additional support paths for SHX font and XRef.", 0, 0, 189, 8},
    {K::Static, -1, "&SHX font directories", 0, 18, 81, 8},
    {K::ListBox, 1061, "", 1, 29, 170, 48},
    {K::Button, 1063, "&Add...", 175, 29, 50, 14},
    {K::Button, 1064, "&Remove", 175, 45, 50, 14},
    {K::Static, -1, "&XRef directories", 0, 87, 65, 8},
    {K::ListBox, 1062, "", 1, 97, 170, 48},
    {K::Button, 1065, "A&dd...", 175, 97, 50, 14},
    {K::Button, 1066, "Re&move", 175, 113, 50, 14},
    {K::Static, -1,
     "Note: if the text quality is not satisfactory, please add the SHX font directories to "
     "the above list",
     0, 162, 225, 19},
};

// Id 1065 is also a button on the directories page; ids need to be unique only within a page.
// Radio 1084 stands before the "Layout &name:" label although it is placed below it: between label
// and edit 1069 it would take the label's mnemonic.
constexpr OptionControlRow kLayoutPage[] = {
    {K::GroupBox, -1, "Output layout", 0, 0, 223, 78},
    {K::RadioFirst, 1065, "&Model space", 5, 11, 60, 10},
    {K::Radio, 1067, "&All layouts", 5, 25, 60, 10},
    {K::Radio, 1068, "&Output by layout name", 5, 39, 100, 10},
    {K::Radio, 1084, "All &Paper spaces", 5, 65, 80, 10},
    {K::Static, -1, "Layout &name:", 17, 52, 49, 8},
    {K::Edit, 1069, "", 67, 51, 106, 12},
};

// The "(1 to 100)" text repeats the range of 1074 in NumberFieldRanges, so change both together.
constexpr OptionControlRow kLineWidthPage[] = {
    {K::GroupBox, -1, "Line width (Pen width)", 0, 0, 225, 47},
    {K::RadioFirst, 1070, "&Default", 7, 14, 44, 10},
    {K::Radio, 1071, "&Custom:", 7, 28, 44, 10},
    {K::Edit, 1074, "", 51, 27, 33, 12},
    {K::Static, -1, "(1 to 100)", 87, 28, 41, 8},
    {K::Static, -1,
     "Note: if the lines are too thin, please try to set the line width to 4, 6, or 8 above.",
     0, 51, 225, 17},
};

constexpr OptionControlRow kPdfInfoPage[] = {
    {K::GroupBox, -1, "PDF properties", 0, 0, 225, 77},
    {K::Static, 1072, "&Author:", 7, 14, 29, 8},
    {K::Edit, 1075, "", 45, 11, 170, 12},
    {K::Static, -1, "&Title:", 7, 30, 25, 8},
    {K::Edit, 1026, "", 45, 27, 170, 12},
    {K::Static, -1, "&Subject:", 7, 46, 33, 8},
    {K::Edit, 1027, "", 45, 43, 170, 12},
    {K::Static, -1, "&Keywords:", 7, 61, 37, 8},
    {K::Edit, 1028, "", 45, 59, 170, 12},
};

// The size is fixed at 5: a surplus entry fails to compile, but a missing one leaves an empty page
// with id 0.
constexpr std::array<OptionPageTable, 5> kPages = {{
    {220, kPaperPage},
    {221, kDirectoriesPage},
    {222, kLayoutPage},
    {224, kLineWidthPage},
    {225, kPdfInfoPage},
}};

}  // namespace

std::span<const OptionPageTable> OptionPageTables() { return kPages; }

// Every page looks up all these ids and skips those it lacks, so an id listed here must not be a
// free-text edit on another page. With 1074, "100" is accepted and a further 0 is refused, as 1000
// exceeds 100.
std::span<const NumberFieldRange> NumberFieldRanges() {
  // The line width as its page says ("1 to 100"); sizes and margin as whole numbers the
  // settings keep.
  static constexpr NumberFieldRange kRanges[] = {
      {1057, 1, 99999}, {1058, 1, 99999}, {1059, 0, 9999}, {1074, 1, 100}};
  // The returned span only points at the array, which must stay static to outlive the call.
  return kRanges;
}
