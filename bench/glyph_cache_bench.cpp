// Draws 10,000 characters through a font's glyph cache and prints the time: the built-in
// stroke font, and the TrueType face of the file given as the first argument.
//
//   glyph_cache_bench [FACE.ttf]
#include <chrono>
#include <cstdio>

#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/fonts/builtin_fonts.h"
#include "kit/gi/fonts/font_classes.h"
#include "kit/gi/fonts/truetype_font.h"
#include "kit/rx/file_path.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

namespace {

constexpr int kCharacters = 10000;

// Both passes draw into the same empty sink, so what is timed is the font's own work and not the
// handling of its output.
void timeFont(const char* what, QvFont& font) {
  QvGiEmptyGeometry sink;
  QvGePoint2d advance;
  // Draws codes 32 to 126 once before the clock starts, so the cost of a character's first drawing
  // stays out of the figure.
  for (std::uint32_t code = 32; code < 127; ++code) font.drawCharacter(code, advance, &sink, {});
  const auto start = std::chrono::steady_clock::now();
  double pen = 0.0;
  for (int i = 0; i < kCharacters; ++i) {
    // The remainder keeps to the 95 codes already drawn: i = 94 gives 126 and i = 95 starts again
    // at 32.
    font.drawCharacter(32 + std::uint32_t(i % 95), advance, &sink, {});
    pen += advance.x;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A total of 1 ms prints as 100 ns each.
  std::printf("%s: %d characters in %.3f ms (%.1f ns each; pen at %.0f)\n", what, kCharacters,
              seconds * 1e3, seconds * 1e9 / kCharacters, pen);
}

}  // namespace

int main(int argc, char** argv) {
  QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) return 1;
  qvRegisterFontClasses();
  timeFont("built-in stroke font", *qvBuiltInTextFont());
  if (argc > 1) {
    QvSmartPtr<QvTrueTypeFont> face = QvTrueTypeFont::open(qvPathFromUtf8(argv[1]), {});
    if (!face) {
      std::fprintf(stderr, "no face in %s\n", argv[1]);
      return 1;
    }
    // The face's pointer ends with this block, before the font classes are unregistered.
    timeFont(argv[1], *face);
  }
  qvUnregisterFontClasses();
  return 0;
}
