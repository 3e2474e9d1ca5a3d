// Reads arbitrary bytes back through the copy filer as colours (both DWG forms), texts, reals,
// points and the compact thickness and extrusion forms, round and round until the bytes run
// out. The only error allowed is 46 at the end, thrown with the position unchanged, and every
// colour read must answer its views without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/db/core/object/color.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/rx/error.h"

namespace {

void readColourViews(const QvCmColor& color) {
  static_cast<void>(color.red() + color.green() + color.blue() + color.colorIndex());
  static_cast<void>(color.displayText());
  static_cast<void>(color.namesAsText());
}

// Kinds read as one value, which a failed read leaves unread.
bool isSingleValue(int kind) { return kind == 1 || kind == 2 || kind == 5 || kind == 6; }

// One value of the kind step picks.
void readOne(QvDbDwgFiler& filer, int step) {
  QvCmColor color;
  switch (step % 7) {
    case 0: color.readDwg(&filer); break;  // the 2004 form: the word as it comes
    case 1: {
      std::int16_t index = filer.readInt16();  // the index form: repaired, then always valid
      qvColorFromDxfIndexGroup(index, &filer, nullptr);
      color.setColorIndex(index);
      break;
    }
    case 2: static_cast<void>(filer.readString()); break;
    case 3: static_cast<void>(qvDwgReadThickness(&filer)); break;
    case 4: static_cast<void>(qvDwgReadExtrusion(&filer)); break;
    case 5: static_cast<void>(filer.readScale3d()); break;
    default: static_cast<void>(filer.readRawInt32()); break;
  }
  readColourViews(color);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  QvStaticRxObject<QvDbDwgCopyFiler> filer;
  filer.writeBytes(data + 1, std::uint32_t(size - 1));
  filer.seek(0, kQvSeekFromStart);
  for (int step = data[0];; ++step) {
    const std::uint64_t before = filer.tell();
    try {
      readOne(filer, step);
    } catch (const QvError& error) {
      // Only a value kind reading past the end may fail, and single values leave the position.
      if (error.code() != eQvUnexpectedEof) std::abort();
      if (isSingleValue(step % 7) && filer.tell() != before) std::abort();
      return 0;
    }
    if (filer.tell() == before || filer.tell() > filer.length()) std::abort();
  }
}
