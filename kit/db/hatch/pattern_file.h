// The text of a hatch pattern file (".pat"): a header line "*NAME, description" starts each
// pattern, and each line of numbers under it is one line family: angle in degrees, base point
// x and y, offset x and y, then the dashes. Everything from ";" on is a comment; lines with
// neither "," nor "*" are passed over.
//
// Damaged lines do not end the file: a line of numbers with fewer than five numbers, a field that
// is not a number, more dashes than kQvPatternDashLimit, an offset of zero length or more
// characters than kQvPatternLineLimit is refused with a warning naming its line, and its
// pattern keeps the line families read around it.
#pragma once

#include <string_view>
#include <vector>

#include "kit/db/hatch/hatch.h"

inline constexpr int kQvPatternDashLimit = 64;
inline constexpr std::size_t kQvPatternLineLimit = 4096;

struct QvHatchPattern {
  QvString name;  // as written, without the "*"
  QvArray<QvHatchPatternLine> lines;
};

// Why a line was refused.
enum class QvPatternLineFault { kTooFewNumbers, kNotANumber, kTooManyDashes, kZeroOffset, kTooLong, kNoPattern };

struct QvPatternWarning {
  int lineNumber;  // from 1
  QvPatternLineFault fault;
};

// The patterns of a file's text, in file order; refused lines are added to warnings.
std::vector<QvHatchPattern> qvParsePatternText(std::string_view text, std::vector<QvPatternWarning>& warnings);
