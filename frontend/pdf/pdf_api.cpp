/*
 * Forwards calls on a PDF handle to the PdfWriter it holds. Calls that use the writer reach it
 * through WriterOf, and C strings pass through TextOf first, so a null handle or null text ends in
 * a PdfError before the writer's method runs. The handle's writer is the one state the calls
 * share, from PDF_new to PDF_delete.
 */
#include "frontend/pdf/pdf_api.h"

#include <new>
#include <string>
#include <string_view>

#include "frontend/pdf/pdf_writer.h"

// Holds the writer by value, so deleting the handle also runs the writer's destructor.
struct PDF {
  explicit PDF(PdfWarningHandler handler) : writer(std::move(handler)) {}
  PdfWriter writer;
};

namespace {

PdfWriter& WriterOf(PDF* p) {
  if (p == nullptr) throw PdfError(PdfErrorClass::Runtime, "no PDF writer");
  return p->writer;
}

// The view borrows the caller's characters without copying them; call only names the function in
// the error message.
std::string_view TextOf(const char* text, const char* call) {
  if (text == nullptr) {
    throw PdfError(PdfErrorClass::Value, std::string("null text passed to '") + call + "'");
  }
  return text;
}

}  // namespace

PDF* PDF_new() { return PDF_new_with_warnings(PdfWarnToStderr); }

PDF* PDF_new_with_warnings(PdfWarningHandler handler) {
  // A failed allocation of the handle gives null instead of std::bad_alloc; WriterOf then turns
  // that null into a PdfError at the next call.
  return new (std::nothrow) PDF(std::move(handler));
}

void PDF_delete(PDF* p) { delete p; }

int32_t PDF_open_file(PDF* p, const char* filename) {
  return WriterOf(p).openFile(std::string(TextOf(filename, "PDF_open_file"))) ? 1 : -1;
}

const char* PDF_get_errmsg(PDF* p) { return WriterOf(p).openError().c_str(); }

void PDF_set_info(PDF* p, const char* key, const char* value) {
  // Both texts are checked before setInfo is entered; the error names the call, not which of the
  // two was null.
  WriterOf(p).setInfo(TextOf(key, "PDF_set_info"), TextOf(value, "PDF_set_info"));
}

void PDF_begin_page(PDF* p, float width, float height) { WriterOf(p).beginPage(width, height); }
void PDF_end_page(PDF* p) { WriterOf(p).endPage(); }
void PDF_translate(PDF* p, float dx, float dy) { WriterOf(p).translate(dx, dy); }
void PDF_setlinewidth(PDF* p, float width) { WriterOf(p).setLineWidth(width); }
void PDF_setlinecap(PDF* p, int32_t cap) { WriterOf(p).setLineCap(cap); }

void PDF_setcolor(PDF* p, const char* fstype, const char* colorspace, float c1, float c2,
                  float c3, float c4) {
  WriterOf(p).setColor(TextOf(fstype, "PDF_setcolor"), TextOf(colorspace, "PDF_setcolor"), c1,
                       c2, c3, c4);
}

void PDF_setcolor_rgb(PDF* p, PdfColourTarget target, const std::array<float, 3>& rgb) {
  WriterOf(p).setColor(target, rgb);
}

void PDF_moveto(PDF* p, float x, float y) { WriterOf(p).moveTo(x, y); }
void PDF_lineto(PDF* p, float x, float y) { WriterOf(p).lineTo(x, y); }
void PDF_lineto_points(PDF* p, std::span<const DevicePoint> points, float factor) {
  WriterOf(p).lineThrough(points, factor);
}
void PDF_rect(PDF* p, float x, float y, float width, float height) {
  WriterOf(p).rect(x, y, width, height);
}
void PDF_fill(PDF* p) { WriterOf(p).fill(); }
void PDF_fill_stroke(PDF* p) { WriterOf(p).fillStroke(); }
void PDF_stroke(PDF* p) { WriterOf(p).stroke(); }

int32_t PDF_find_form(PDF* p, std::string_view key, int32_t tried) {
  return WriterOf(p).findForm(key, tried);
}

int32_t PDF_add_form(PDF* p, std::string_view key, std::string_view content, const std::array<float, 4>& bbox) {
  return WriterOf(p).addForm(key, content, bbox);
}

void PDF_place_form(PDF* p, int32_t form, const std::array<double, 6>& matrix) {
  WriterOf(p).placeForm(form, matrix);
}

int32_t PDF_add_bookmark(PDF* p, const char* text, int32_t parent, int32_t open) {
  // Any nonzero open counts as true, so -1 acts like 1.
  return WriterOf(p).addBookmark(TextOf(text, "PDF_add_bookmark"), parent, open != 0);
}

const char* PDF_get_text_parameter(PDF* p, const char* key, float /*modifier*/) {
  // Compares the characters, not the pointers. A null key has already thrown here, so building a
  // std::string from key for the message below has text to read.
  if (TextOf(key, "PDF_get_text_parameter") != "scope") {
    throw PdfError(PdfErrorClass::Value, "unknown text parameter '" + std::string(key) + "'");
  }
  return PdfScopeName(WriterOf(p).scope());
}

PdfScope PDF_get_scope(PDF* p) { return WriterOf(p).scope(); }

void PDF_close(PDF* p) { WriterOf(p).close(); }
