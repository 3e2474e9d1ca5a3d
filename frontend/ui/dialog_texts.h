// The main dialog's texts, as the program's string table gives them.
#pragma once

#include <string_view>

namespace dialog_text {
inline constexpr std::string_view kDone = "Done";
// The caption of the box of a run's problems after the user stopped it.
inline constexpr std::string_view kStopped = "Stopped";
// After kConvertDone (or the headline of a stopped run) it is the question of the end of run:
// "Convert done. Do you want to open the output folder now?\n\nOutput folder:\n".
inline constexpr std::string_view kOpenOutputFolder =
    ". Do you want to open the output folder now?\n\nOutput folder:\n";
inline constexpr std::string_view kSelectOutputFolder = "Please select the output folder.";
// Convert Now after another window of the program changed how the PDFs are grouped: the output
// path typed was meant for the other grouping, so the run waits for the user to check it.
inline constexpr std::string_view kOutputNowOneFile =
    "The options were changed in another window: all drawings now go into one PDF file. Check "
    "the output file shown and click Convert Now again.";
inline constexpr std::string_view kOutputNowFolder =
    "The options were changed in another window: the PDFs now go into the output folder. Check "
    "the output folder shown and click Convert Now again.";
inline constexpr std::string_view kTotal = "Total ";
inline constexpr std::string_view kFiles = " file(s)";
inline constexpr std::string_view kSelectFolderToAdd =
    "Select the folder you want to add to the Convert List:";
inline constexpr std::string_view kDwgOnly = "(*.dwg only)";
inline constexpr std::string_view kDxfOnly = "(*.dxf only)";
inline constexpr std::string_view kOutputFolderTitle = "Output folder:";
inline constexpr std::string_view kOutputFolderLabel = "Output Folder:";
inline constexpr std::string_view kOutputFileLabel = "Output File:";
inline constexpr std::string_view kSpecifyOutputFile =
    "Please specify the output file's path and name.";
inline constexpr std::string_view kForExample = "\n\nFor example, ";
// The example of a full output file path (a Linux path in place of a drive letter).
inline constexpr std::string_view kOutputFileExample = "/home/user/PDF_File_Name.pdf";
inline constexpr std::string_view kConverting = "Converting ";
inline constexpr std::string_view kConvertingRow = "Converting";
inline constexpr std::string_view kConvertDone = "Convert done";
inline constexpr std::string_view kNothingConverted = "Nothing converted";
// "Stopped after 1 of 3 drawings".
inline constexpr std::string_view kStoppedAfter = "Stopped after ";
inline constexpr std::string_view kStopping = "Stopping after the current drawing...";
inline constexpr std::string_view kNoFolderOpener =
    "No program was found to open the output folder:\n";
inline constexpr std::string_view kNoHelpOpener = "No program was found to open the help file:\n";
inline constexpr std::string_view kNoHelpFile = "The help file was not found:\n";
inline constexpr std::string_view kDrawingFilter = "AutoCAD Drawing (*.dwg;*.dxf)";
inline constexpr std::string_view kPdfFilter = "Adobe PDF Files (*.pdf)";
inline constexpr std::string_view kListHint =
    "Please click the \"Add Files\" button to add the files you want to convert or click the "
    "\"Add a Folder\" button to add some files. You can also drag the files from the file "
    "manager and drop them on the list below.";
}  // namespace dialog_text
