// The writer's call set as the front end uses it: a PDF handle passed first to every call.
// Failures are thrown as PdfError (never ending the process); the caller fails that drawing
// and deletes the handle, which removes a document that was not closed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "frontend/pdf/device_point.h"
#include "frontend/pdf/pdf_colour.h"
#include "frontend/pdf/pdf_error.h"
#include "frontend/pdf/pdf_scope.h"

// The writer of one document (opaque).
struct PDF;

// A new writer in "object" scope whose warnings go to standard error; null when out of memory.
PDF* PDF_new();
// Same, with the warnings passed to `handler` instead (null handler: warnings dropped).
PDF* PDF_new_with_warnings(PdfWarningHandler handler);
// Deletes the writer; removes the output file when the document was not closed. Null is
// allowed.
void PDF_delete(PDF* p);

// Starts the output file: 1 on success, -1 when the file cannot be created. The document
// replaces a file of that name only when PDF_close succeeds.
int32_t PDF_open_file(PDF* p, const char* filename);
// The system's reason the last PDF_open_file failed, e.g. "Permission denied" ("" when it did
// not). Valid until the next call on p.
const char* PDF_get_errmsg(PDF* p);
// Document information ("Keywords", "Subject", "Title", "Author", "Creator", "Application",
// ...); UTF-8 values. An empty value or "Producer" only warns.
void PDF_set_info(PDF* p, const char* key, const char* value);
// Pages and their graphics state; sizes in points.
void PDF_begin_page(PDF* p, float width, float height);
void PDF_end_page(PDF* p);
void PDF_translate(PDF* p, float dx, float dy);
void PDF_setlinewidth(PDF* p, float width);
void PDF_setlinecap(PDF* p, int32_t cap);
// fstype "fill", "stroke" or "both"; colorspace "rgb"; components 0 to 1 (c4 unused).
void PDF_setcolor(PDF* p, const char* fstype, const char* colorspace, float c1, float c2,
                  float c3, float c4);
// PDF_setcolor of an "rgb" colour for target, without names to read.
void PDF_setcolor_rgb(PDF* p, PdfColourTarget target, const std::array<float, 3>& rgb);
// Paths.
void PDF_moveto(PDF* p, float x, float y);
void PDF_lineto(PDF* p, float x, float y);
// PDF_lineto to each point in turn, at (x * factor, y * factor) computed in float.
void PDF_lineto_points(PDF* p, std::span<const DevicePoint> points, float factor);
void PDF_rect(PDF* p, float x, float y, float width, float height);
void PDF_fill(PDF* p);
void PDF_fill_stroke(PDF* p);
void PDF_stroke(PDF* p);
// Forms: operators written once and painted wherever placed (see PdfWriter). PDF_find_form
// gives the id of the form made under key, 0 for none, looking first at the id tried (the
// one it gave for key last); PDF_add_form makes one ("page") and gives its id;
// PDF_place_form paints one placed by the matrix a b c d e f ("page").
int32_t PDF_find_form(PDF* p, std::string_view key, int32_t tried = 0);
int32_t PDF_add_form(PDF* p, std::string_view key, std::string_view content, const std::array<float, 4>& bbox);
void PDF_place_form(PDF* p, int32_t form, const std::array<double, 6>& matrix);
// Outline entry for the current page: returns its id (1, 2, ...); parent 0 = top level.
int32_t PDF_add_bookmark(PDF* p, const char* text, int32_t parent, int32_t open);
// The only text parameter is "scope": "object", "document", "page" or "path" (the writer never
// enters "pattern" or "template"). A static string; never fails for "scope".
const char* PDF_get_text_parameter(PDF* p, const char* key, float modifier);
// The scope the "scope" parameter names, without its text.
PdfScope PDF_get_scope(PDF* p);
// Finishes the document; an error when it has no page.
void PDF_close(PDF* p);
