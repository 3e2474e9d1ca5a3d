// The PDF inspection helpers of the writer's tests (qpdf, pdfinfo, outline tree), built
// into this test program as well.
#include "frontend/pdf/tests/pdf_test_support.cpp"
