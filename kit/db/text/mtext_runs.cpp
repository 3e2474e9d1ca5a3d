/*
 * Builds strings from a run's pointers into the contents, which must still exist.
 */
#include "kit/db/text/mtext_runs.h"

// textInRunText wins even over a set textStart.
QvString TextProps::text() const {
  if (textInRunText) return runText;
  return textStart != nullptr ? QvString(textStart, textLength) : QvString();
}

QvString TextProps::sourceText() const {
  return sourceStart != nullptr ? QvString(sourceStart, sourceLength) : QvString();
}
