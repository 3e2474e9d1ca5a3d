// The contents a newer program kept of an MTEXT it flattened for an older file, and the
// MTEXT drawn with them.
#pragma once

#include "toolkit/core/entity_records.h"

struct HctBlob;
struct HctDrawing;

// The contents a newer program kept of an MTEXT whose text it flattened for this older file:
// the text items (group 1) of the "ACAD_MTEXT_2008_RT" xrecord of the entity's extension
// dictionary, or without one of its "ACAD_MTEXT_RT" xrecord, joined. Taken only where the
// record's checksum (group 40, 0 when it gives none) is that of the MText's own text (the
// sum of each byte times its place, from 1), so that a text an older program edited since
// stands. A new blob the caller frees; null where there is no such record, it cannot be
// read, holds no text or its checksum differs, and on memory shortage. The last error stays
// as it was.
HctBlob* hctMTextKeptContents(HctDrawing* drawing, const HctEntityHeader& header, const HctMTextData& mtext);

// An MTEXT as it is drawn: as hctMTextAsDrawn gives it, with the contents kept for it
// (hctMTextKeptContents) where there are, in a blob this owns.
class HctMTextToDraw {
 public:
  HctMTextToDraw(HctDrawing* drawing, const HctEntityHeader& header, const HctMTextData& mtext);
  ~HctMTextToDraw();
  HctMTextToDraw(const HctMTextToDraw&) = delete;
  HctMTextToDraw& operator=(const HctMTextToDraw&) = delete;

  const HctMTextData& mtext() const { return mtext_; }

 private:
  HctMTextData mtext_;
  HctBlob* keptText_;
};
