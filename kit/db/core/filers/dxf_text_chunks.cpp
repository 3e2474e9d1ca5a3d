/*
 * Splits a long text by drawing chunks from a text iterator until it answers 0.
 */
#include "kit/db/core/filers/dxf_text_chunks.h"

#include "kit/gi/text_iterator.h"

std::vector<QvString> qvDxfTextChunks(const QvString& text, bool raw) {
  std::vector<QvString> chunks;
  // An empty text also returns here, as one empty chunk.
  if (text.length() < kQvDxfTextChunkLength) {
    chunks.push_back(text);
    return chunks;
  }
  QvTextIterator iterator(text.c_str(), text.length(), raw, QvCodePageId(0), nullptr, nullptr);
  QvString chunk;
  while (iterator.nextChunk(kQvDxfTextChunkLength, chunk) != 0) chunks.push_back(chunk);
  return chunks;
}
