/*
 * Brackets one layout's drawing between the page background and a closing stroke, and keeps writer
 * errors from that stroke in the context instead of throwing them.
 */
#include "frontend/pdf/pdf_page.h"

#include <new>
#include <string_view>

bool DrawPage(PdfDrawContext& context, PDF* writer, int32_t width, int32_t height,
              int32_t margin, const std::function<bool()>& drawLayout) {
  if (!drawLayout || writer == nullptr) return false;
  context.writer = writer;
  DrawPageBackground(context, width, height, margin);
  const bool drawn = drawLayout();
  // With an error already recorded the stroke is skipped, so the first one stays.
  if (!context.error) {
    try {
      if (std::string_view(PDF_get_text_parameter(writer, "scope", 0)) == "path")
        PDF_stroke(writer);  // the last polyline of the layout
    } catch (const PdfError& error) {
      context.error = error;
    } catch (const std::bad_alloc&) {
      context.error = PdfError(PdfErrorClass::Memory, "out of memory while drawing");
    }
  }
  context.writer = nullptr;
  return drawn;
}
