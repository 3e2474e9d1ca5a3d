#include "toolkit/core/context.h"

namespace {
int32_t g_lastError = 0;
}

int32_t hctGetLastError() { return g_lastError; }
void hctSetLastError(int32_t code) { g_lastError = code; }
void hctReportFatal(int32_t) {}
