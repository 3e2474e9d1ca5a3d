#include "kit/modeler/acis/acis_text_tokens.h"

#include <cmath>
#include <cstdlib>

#include "kit/modeler/acis/acis_error.h"
#include "kit/rx/real_digits.h"

namespace ACIS {

int TextTokens::get() {
  if (limit_ != std::numeric_limits<std::uint64_t>::max() && stream_.position() >= limit_) return -1;
  if (stream_.isEof()) return -1;
  return stream_.getByte();
}

int TextTokens::peekNonBlank() {
  int c = get();
  while (isSatBlank(c)) c = get();
  if (c >= 0) putBack();
  return c;
}

std::string TextTokens::word(std::size_t max) {
  std::string text;
  int c = get();
  while (isSatBlank(c)) c = get();
  while (c >= 0 && !isSatBlank(c)) {
    if (text.size() == max) raise(ErrorCode::kBadToken);
    text.push_back(char(c));
    c = get();
  }
  return text;
}

// An integer word is an optional sign and decimal digits, nothing else; a value beyond 32
// bits is held at the nearest end.
std::int32_t TextTokens::readLong() {
  const std::string text = word(kNumberWord);
  const std::size_t digits = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  if (digits == text.size()) raise(ErrorCode::kBadToken);
  for (std::size_t i = digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') raise(ErrorCode::kBadToken);
  }
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return std::int32_t(value);
}

// A real word is one finite decimal number with nothing after it.
double TextTokens::readDouble() {
  const std::string text = word(kRealWord);
  const char* end = nullptr;
  const double value = qvTextToReal(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) {
    raise(ErrorCode::kBadToken);
  }
  return value;
}

std::string TextTokens::readCountedString(std::int32_t version) {
  if (version >= 700) {
    if (peekNonBlank() == '@') get();
  }
  return countedStringBody();
}

std::string TextTokens::countedStringBody() {
  const std::int32_t length = readLong();
  const std::uint64_t at = stream_.position();
  const std::uint64_t end = limit_ != std::numeric_limits<std::uint64_t>::max() ? limit_ : stream_.length();
  // A length the data cannot hold is refused before anything is sized.
  if (length < 0 || at > end || std::uint64_t(length) > end - at) raise(ErrorCode::kCannotInterpret);
  std::string text(std::size_t(length), '\0');
  if (length > 0) stream_.getBytes(text.data(), std::uint32_t(length));
  return text;
}

std::string TextTokens::readLiteral() {
  std::string text;
  for (int c = get(); c >= 0; c = get()) {
    if (isSatBlank(c) || c == '#') {
      putBack();
      break;
    }
    text.push_back(char(c));
  }
  return text;
}

Pointer TextTokens::readPointer() {
  if (peekNonBlank() != '$') raise(ErrorCode::kBadToken);
  get();
  return Pointer::unresolved(readLong());
}

void TextTokens::readLogical(Logical& logical) {
  if (!logical.parse(word(kKeywordWord))) raise(ErrorCode::kBadToken);
}

void TextTokens::readEnum(Enum::Base& value, std::int32_t version) {
  if (version < 106) {
    value.setValue(readLong());
  } else {
    value.setByName(word(kKeywordWord));
  }
}

QvGeVector3d TextTokens::readVector() {
  QvGeVector3d vector;
  vector.x = readDouble();
  vector.y = readDouble();
  vector.z = readDouble();
  return vector;
}

void TextTokens::expect(char wanted) {
  if (peekNonBlank() != static_cast<unsigned char>(wanted)) raise(ErrorCode::kBadToken);
  get();
}

void TextTokens::skipPast(char wanted) {
  for (int c = get(); c != static_cast<unsigned char>(wanted); c = get()) {
    if (c < 0) raise(ErrorCode::kBadToken);
  }
}

}  // namespace ACIS
