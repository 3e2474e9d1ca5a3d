/*
 * Reads counted text, refusing a negative count before the cast to size_t.
 */
#include "kit/db/dwg/r12/r12_byte_cursor.h"

#include "kit/db/core/object/core_messages.h"

std::string QvR12ByteCursor::text() {
  const std::int16_t count = i16();
  if (count < 0) qvRaise(eQvObjectImproperlyRead);
  return std::string(bytes(std::size_t(count)));
}
