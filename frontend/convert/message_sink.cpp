/*
 * Builds the complete line first, then writes it with one call and flushes it; the message kind is
 * not printed.
 */
#include "frontend/convert/message_sink.h"

#include <cstdio>

void StderrMessageSink::Show(MessageKind, std::string_view caption, std::string_view text) {
  std::string line;
  line.reserve(caption.size() + text.size() + 3);
  line.append(caption).append(": ").append(text);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
