/*
 * Joins an error class's name and a message into one prefixed line, used both as what() of a
 * thrown PdfError and as the warning printed to stderr.
 */
#include "frontend/pdf/pdf_error.h"

#include <array>
#include <cstdio>

namespace {

// Ordered by class number less one: Overflow (7) reads entry 6. The last entry is also the
// fallback for numbers out of range.
constexpr std::array<const char*, 12> kClassNames = {
    "memory error", "I/O error",    "runtime error",   "index error",
    "type error",   "division by zero error", "overflow error", "syntax error",
    "value error",  "system error", "warning (ignored)", "unknown error"};

std::string FormatLine(PdfErrorClass errorClass, const std::string& message) {
  return std::string("PDFlib ") + PdfErrorClassName(errorClass) + ": " + message;
}

}  // namespace

const char* PdfErrorClassName(PdfErrorClass errorClass) {
  const auto number = static_cast<int32_t>(errorClass);
  if (number < 1 || number > static_cast<int32_t>(kClassNames.size())) return kClassNames.back();
  return kClassNames[static_cast<size_t>(number - 1)];
}

PdfError::PdfError(PdfErrorClass errorClass, const std::string& message)
    : std::runtime_error(FormatLine(errorClass, message)),
      errorClass_(errorClass),
      message_(message) {}

void PdfWarnToStderr(const std::string& message) {
  // The line is an argument, not the format, so a % in it prints literally.
  std::fprintf(stderr, "%s\n", FormatLine(PdfErrorClass::Warning, message).c_str());
}
