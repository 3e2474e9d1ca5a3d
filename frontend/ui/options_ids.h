// The control ids of the options dialog (218) and its five pages (220, 221, 222, 224, 225); the
// Qt pages use them as object names, as the main dialog does.
#pragma once

#include <array>

namespace options_id {
// The sheet.
inline constexpr int kSheetDialog = 218;
inline constexpr int kCatalogue = 1037;
inline constexpr int kPageArea = 1039;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;

// Paper, colour and output page (220).
inline constexpr int kPaperDialog = 220;
inline constexpr int kStandardSize = 1056;
inline constexpr int kPaperList = 1049;
inline constexpr int kCustomSize = 1047;
inline constexpr int kWidth = 1057;
inline constexpr int kHeight = 1058;
inline constexpr int kUnits = 1055;
inline constexpr int kMargin = 1059;
inline constexpr int kOutputColour = 1050;
inline constexpr int kBackground = 1051;
inline constexpr std::array<int, 2> kPaperSizeByGroup = {kStandardSize, kCustomSize};
inline constexpr std::array<int, 4> kQualityGroup = {1085, 1086, 1087, 1089};
inline constexpr std::array<int, 3> kFileGroupingGroup = {1052, 1053, 1088};
inline constexpr std::array<int, 2> kOverwriteGroup = {1082, 1083};

// SHX and XRef directories page (221).
inline constexpr int kDirectoriesDialog = 221;
inline constexpr int kShxList = 1061;
inline constexpr int kShxAdd = 1063;
inline constexpr int kShxRemove = 1064;
inline constexpr int kXrefList = 1062;
inline constexpr int kXrefAdd = 1065;
inline constexpr int kXrefRemove = 1066;

// Output layout page (222).
inline constexpr int kLayoutDialog = 222;
inline constexpr std::array<int, 4> kLayoutGroup = {1065, 1067, 1068, 1084};
inline constexpr int kLayoutName = 1069;

// Line width page (224).
inline constexpr int kLineWidthDialog = 224;
inline constexpr std::array<int, 2> kLineWidthGroup = {1070, 1071};
inline constexpr int kLineWidth = 1074;

// PDF properties page (225): author, title, subject and keywords, in that order.
inline constexpr int kPdfInfoDialog = 225;
inline constexpr std::array<int, 4> kPdfInfoEdits = {1075, 1026, 1027, 1028};
}  // namespace options_id
