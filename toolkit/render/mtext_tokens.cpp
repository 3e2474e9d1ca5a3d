// The tokens of an MText's text kept by position: both passes, and every measuring and
// drawing run over a line, read the same tokens where their fonts are the same.
#include <cstring>

#include "toolkit/render/detail/mtext_layout.h"

namespace {

// A slot's read mark is 0 until it is filled, so the two kinds of reading are 1 (with a stroke
// state) and 2 (without).
uint8_t readingOf(const HctStrokeState* state) { return state != nullptr ? 1 : 2; }

// Fonts count only when a stroke state is given; a reading without one matches on kind and code
// page kind alone.
bool sameReading(const HctMTextKeptToken& kept, const HctMTextPass& pass, const HctStrokeState* state) {
  if (kept.read != readingOf(state) || kept.kindCode != pass.kindCode) return false;
  return state == nullptr || (kept.font == state->font && kept.bigFont == state->bigFont);
}

}  // namespace

// Keeps the pointer, not a copy, so the text must outlive the tokens. There is one slot per byte
// and one for the closing NUL; a text over the limit gets none, and each read of it is parsed
// afresh.
void hctKeepMTextTokens(const char* text, HctMTextTokens* tokens) {
  tokens->text = text;
  tokens->at.clear();
  if (text == nullptr) return;
  const size_t length = std::strlen(text);
  if (length <= kHctMTextKeptTokensMax) tokens->at.assign(length + 1, HctMTextKeptToken{});
}

int32_t hctReadMTextToken(HctMTextPass* pass, const char** cursor, uint16_t* character, HctMTextToken* token,
                          uint8_t* options, const HctStrokeState* state) {
  HctMTextTokens* tokens = pass->tokens;
  // The cursor must point into the text given to hctKeepMTextTokens, since its distance from the
  // start picks the slot.
  const size_t offset = tokens != nullptr ? static_cast<size_t>(*cursor - tokens->text) : 0;
  if (tokens == nullptr || offset >= tokens->at.size())
    return hctParseMTextCodes(pass->drawing, cursor, pass->kindCode, character, token, options, state);
  HctMTextKeptToken& kept = tokens->at[offset];
  if (kept.read != 0 && sameReading(kept, *pass, state)) {
    *cursor = tokens->text + kept.next;
    *character = kept.character;
    *options = kept.options;
    token->command = kept.command;
    token->value = kept.value;
    token->relative = kept.relative;
    token->alignment = kept.alignment;
    return kept.more;
  }
  const int32_t more = hctParseMTextCodes(pass->drawing, cursor, pass->kindCode, character, token, options, state);
  // An 'F' token is not stored, so the parser runs again at each visit to it.
  if (token->command == 'F') return more;
  kept.font = state != nullptr ? state->font : nullptr;
  kept.bigFont = state != nullptr ? state->bigFont : nullptr;
  kept.value = token->value;
  // Kept as an offset: a token at 5 that takes 3 bytes stores 8, where a later hit puts the
  // cursor.
  kept.next = static_cast<uint32_t>(*cursor - tokens->text);
  kept.character = *character;
  kept.command = token->command;
  kept.kindCode = pass->kindCode;
  kept.options = *options;
  kept.relative = token->relative;
  kept.alignment = token->alignment;
  kept.more = static_cast<uint8_t>(more);
  kept.read = readingOf(state);
  return more;
}
