// Reads arbitrary bytes as a shape, unifont or big-font file and draws every code it defines,
// horizontally and vertically, drawn and measured, each twice (the second from the cache).
// Only a damaged index or program (28) or a refused file (55) may stop it; any other error, a
// crash, a hang or a read past the bytes is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/fonts/font_classes.h"
#include "kit/gi/fonts/shx_font.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/system_services.h"

namespace {

void drawEveryCode(QvFont& font) {
  QvGiEmptyGeometry sink;
  const std::uint8_t flagSets[] = {0, QvFontDrawOptions::kVertical,
                                   QvFontDrawOptions::kMeasureOnly,
                                   QvFontDrawOptions::kUnderline | QvFontDrawOptions::kOverline};
  for (const std::uint16_t code : font.availableCharacters()) {
    for (const std::uint8_t flags : flagSets) {
      const QvFontDrawOptions record{flags, 1.0};
      QvGePoint2d advance;
      font.drawCharacter(code, advance, &sink, record);
      font.drawCharacter(code, advance, &sink, record);
    }
  }
  QvGePoint2d advance;
  font.drawCharacter(0, advance, &sink, {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) std::abort();
  qvRegisterFontClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  try {
    QvSmartPtr<QvFlatMemStream> stream =
        QvFlatMemStream::newStream(const_cast<std::uint8_t*>(data), size);
    QvSmartPtr<QvFont> font = qvCreateShapeFontFromStream(stream.get());
    if (font) drawEveryCode(*font);
  } catch (const QvError& error) {
    if (error.code() != eQvInvalidIndex && error.code() != eQvFileInternalError) std::abort();
  }
  return 0;
}
