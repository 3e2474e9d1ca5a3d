// Where a PDF writer stands, as its calls allow or refuse them.
#pragma once

// Before opening a file or after closing it ("object"), between pages ("document"), inside a
// page ("page") or while a path is being built ("path").
enum class PdfScope { Object, Document, Page, Path };

// The name of a scope as the "scope" parameter answers it.
const char* PdfScopeName(PdfScope scope);
