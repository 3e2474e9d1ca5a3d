/*
 * Collects a long text's pieces from a text iterator, which ends the loop by answering 0.
 */
#include "kit/db/core/filers/dxf_text_pieces.h"

#include "kit/gi/text_iterator.h"

std::vector<QvString> qvDxfTextPieces(const QvString& text, bool raw) {
  std::vector<QvString> pieces;
  // 249 characters still return whole; 250 go to the iterator.
  if (text.length() < kQvDxfTextPieceLength) {
    pieces.push_back(text);
    return pieces;
  }
  QvTextIterator iterator(text.c_str(), text.length(), raw, QvCodePageId(0), nullptr, nullptr);
  QvString piece;
  while (iterator.nextChunk(kQvDxfTextPieceLength, piece) != 0) pieces.push_back(piece);
  return pieces;
}
