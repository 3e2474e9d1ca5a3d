// Where the front end's message boxes go: a stderr line on the command line, a recorder in
// tests, a message box in the dialog (later).
#pragma once

#include <string>
#include <string_view>

// The icon a message box would carry; it tells errors from notes.
enum class MessageKind { Information, Question, Warning, Error };

// Receives the messages of the front end, one at a time, on the converting thread.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Shows text under caption ("Mireval" unless told otherwise). Never fails.
  virtual void Show(MessageKind kind, std::string_view caption, std::string_view text) = 0;
};

// Writes every message to standard error as "caption: text" and a line break.
class StderrMessageSink : public MessageSink {
 public:
  void Show(MessageKind kind, std::string_view caption, std::string_view text) override;
};

// The caption of the front end's message boxes.
inline constexpr std::string_view kMessageCaption = "Mireval";
