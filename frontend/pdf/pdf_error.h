// Errors and warnings of the PDF writer.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

// Error classes of the writer, numbered as its callers know them.
enum class PdfErrorClass : int32_t {
  Memory = 1,
  IO = 2,
  Runtime = 3,
  Index = 4,
  Type = 5,
  DivisionByZero = 6,
  Overflow = 7,
  Syntax = 8,
  Value = 9,
  System = 10,
  Warning = 11,
  Unknown = 12,
};

// Name of an error class: "memory error" ... "unknown error" ("unknown error" for any value
// outside 1 to 12).
const char* PdfErrorClassName(PdfErrorClass errorClass);

// A failed writer call. Every writer call throws it instead of ending the process; after it
// the writer accepts only deletion (and "scope" queries).
class PdfError : public std::runtime_error {
 public:
  PdfError(PdfErrorClass errorClass, const std::string& message);
  PdfErrorClass errorClass() const { return errorClass_; }
  // The message without the class prefix that what() carries.
  const std::string& message() const { return message_; }

 private:
  PdfErrorClass errorClass_;
  std::string message_;
};

// Receives the writer's warnings (class 11), which never stop a document.
using PdfWarningHandler = std::function<void(const std::string& message)>;

// Writes "PDFlib warning (ignored): <message>\n" to standard error.
void PdfWarnToStderr(const std::string& message);
