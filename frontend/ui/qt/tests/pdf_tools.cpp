// The temporary folders and PDF tools of the writer's tests, built into this test program.
#include "frontend/pdf/tests/pdf_test_support.cpp"
