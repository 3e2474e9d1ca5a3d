// The control ids of the main dialog and the About box; the Qt windows use them as object
// names ("1010"), so tests and screenshots find a control by its id.
#pragma once

#include <array>

namespace dialog_id {
inline constexpr int kIncludeSubdirs = 1000;
inline constexpr int kFileList = 1002;
inline constexpr int kAddFiles = 1003;
inline constexpr int kAddFolder = 1004;
inline constexpr int kAddDwgFolder = 1005;
inline constexpr int kAddDxfFolder = 1006;
inline constexpr int kRemoveSelected = 1007;
inline constexpr int kRemoveAll = 1008;
inline constexpr int kConvertNow = 1010;
inline constexpr int kStop = 1011;
inline constexpr int kExit = 1012;
inline constexpr int kOutputPath = 1016;
inline constexpr int kBrowse = 1017;
inline constexpr int kStatusLine = 1018;
inline constexpr int kHomePage = 1021;
inline constexpr int kHelp = 1022;
inline constexpr int kPdfFormat = 1034;
inline constexpr int kOptions = 1035;
inline constexpr int kOutputLabel = 1076;
inline constexpr int kAbout = 57664;

// The controls a run disables (and its end enables again): everything that would change the
// list, the output path or the settings. Stop and Exit are not among them.
inline constexpr std::array<int, 13> kLockedWhileConverting = {
    kAddFiles,  kAddFolder, kAddDwgFolder, kAddDxfFolder, kIncludeSubdirs, kRemoveSelected,
    kRemoveAll, kOutputPath, kBrowse,      kAbout,        kHelp,           kConvertNow,
    kOptions};
}  // namespace dialog_id
