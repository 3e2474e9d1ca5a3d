/*
 * Creates, configures and destroys the single context that the rest of the toolkit reaches through
 * hctContext. hctInit builds it step by step and undoes everything if a step fails; hctTerm frees
 * it. Reader tables are registered outside the context and copied in by the install calls, so they
 * must be installed again after each new start. Setters do nothing without a context, while the
 * last error then goes to a fallback variable. Nothing here takes a lock.
 */
#include "toolkit/core/context.h"

#include <cstring>

#include "toolkit/core/errors.h"
#include "toolkit/core/font.h"
#include "toolkit/core/font_file.h"
#include "toolkit/core/runtime.h"

namespace {

// Process-wide: the toolkit's one context from hctInit to hctTerm, which every reader and the
// renderer share.
HctContext* g_context = nullptr;
// Process-wide: the last error must be kept when no context exists.
int32_t g_fallbackError = 0;  // last error while there is no context

// Reader tables registered by the reader libraries; installed by hctInstall*Readers.
// Process-wide: reader libraries register before a context exists; the registration outlives
// contexts.
HctReaderTable g_registeredDwg{};
HctReaderTable g_registeredDxf{};

// Used as an index into entityTypeFilter, so it must stay below kHctEntityTypeFilterSize (32).
constexpr int kViewportEntityType = 24;

// Frees everything the context owns (null members allowed) and the context itself.
void destroyContext(HctContext* context) {
  // This call and hctFreeDefaultFonts take no context argument, so g_context is cleared only after
  // both have run. The context's own memory goes last because its members are read until then.
  hctFreeInitData();
  hctSysFree(context->recordBuffer);
  hctSysFree(context->spareRecordBuffer);
  hctSysFree(context->textBuffer);
  hctSysFree(context->spareTextBuffer);
  hctFreeDefaultFonts();
  hctFreeLoadTextsCut(context);
  g_context = nullptr;
  hctSysFree(context);
}

// Ends a failed start-up: records the code, frees what was made.
int16_t failStart(HctContext* context, int32_t code, int16_t* error) {
  if (context != nullptr) destroyContext(context);
  // Written after the context is gone, so hctGetLastError still reports why the start failed. The
  // code arrives by value, since the callers read it from the context freed above.
  g_fallbackError = code;
  if (error != nullptr) *error = static_cast<int16_t>(code);
  return 0;
}

// One scratch buffer allocation step of hctInit: lastError names it before it is tried.
bool allocateStep(HctContext* context, int32_t code, size_t size, void** buffer) {
  // On failure the code stays in lastError, where hctInit picks it up, so the chain of steps there
  // needs no separate record of which buffer failed.
  context->lastError = code;
  *buffer = hctSysMalloc(size);
  return *buffer != nullptr;
}

void setStartValues(HctContext* context) {
  context->lastError = kHctErrNone;
  context->allowAC1013 = 0;
  // The values are matched to the members of HctOptions by position, so a change of order there
  // must be repeated here.
  context->options = HctOptions{1, 1, 0, 0, 0, 0, 1, 0, 0.5};
  context->codePage = 0;
  std::memset(context->entityTypeFilter, 0, sizeof context->entityTypeFilter);
  context->entityTypeFilter[kViewportEntityType] = 1;
  context->nullHandle = kHctNullHandle;
  context->firstHandle = hctHandleFromU32(1);
  context->lastLoadStop = HctLoadStop{};
  context->mtextCodesOn = 1;
  context->skipLineFeeds = 0;
}

}  // namespace

HctContext* hctContext() { return g_context; }

const HctReaderHooks& hctReaderHooks() {
  static constexpr HctReaderHooks kNone{};
  return g_context != nullptr ? g_context->readerHooks : kNone;
}

int16_t hctInit(const char* path, int16_t* error) {
  // A refused second start reports only through error; the running context's lastError is left as
  // it was.
  if (g_context != nullptr) {
    if (error != nullptr) *error = kHctErrGeneral;
    return 0;
  }
  auto* context = static_cast<HctContext*>(hctSysMalloc(sizeof(HctContext)));
  if (context == nullptr) return failStart(nullptr, kHctErrContext, error);
  // Zeroing makes every pointer null, so destroyContext can run after any failed step. It also
  // leaves the reader tables and hooks empty.
  std::memset(context, 0, sizeof *context);
  // Set before the remaining steps because those that follow, such as hctReadInitData, are not
  // handed the context.
  g_context = context;
  context->hostProcs.findFontFile = hctDefaultFindFontFile;
  hctSysMemoryHook();

  if (!allocateStep(context, kHctErrRecordBuffer, kHctRecordBufferSize,
                    reinterpret_cast<void**>(&context->recordBuffer)) ||
      !allocateStep(context, kHctErrSpareRecordBuffer, kHctRecordBufferSize,
                    reinterpret_cast<void**>(&context->spareRecordBuffer)) ||
      !allocateStep(context, kHctErrTextBuffer, kHctTextBufferSize,
                    reinterpret_cast<void**>(&context->textBuffer)) ||
      !allocateStep(context, kHctErrSpareTextBuffer, kHctTextBufferSize,
                    reinterpret_cast<void**>(&context->spareTextBuffer))) {
    return failStart(context, context->lastError, error);
  }

  context->lastError = kHctErrReadingInitData;
  // The code is read back from lastError instead of being repeated, so a more exact one set during
  // the call is what gets reported.
  if (!hctReadInitData(path)) return failStart(context, context->lastError, error);

  context->lastError = kHctErrDefaultFontsInit;
  if (!hctLoadDefaultFont()) return failStart(context, context->lastError, error);

  // Comes last, so the step codes left in lastError are replaced by "no error" only once
  // everything has succeeded.
  setStartValues(context);
  if (error != nullptr) *error = kHctErrNone;
  return 1;
}

void hctTerm() {
  if (g_context == nullptr) return;
  destroyContext(g_context);
  hctSysMemoryHook();
}

void hctRegisterReaders(HctReaderKind kind, const HctReaderTable* table) {
  HctReaderTable& target = kind == HctReaderKind::Dwg ? g_registeredDwg : g_registeredDxf;
  // The table is copied, so the caller's may go away afterwards. A context that already has its
  // readers keeps the old ones until the next install call.
  target = table != nullptr ? *table : HctReaderTable{};
}

void hctInstallDwgReaders() {
  if (g_context != nullptr) g_context->dwgReaders = g_registeredDwg;
}

void hctInstallDxfReaders() {
  if (g_context != nullptr) g_context->dxfReaders = g_registeredDxf;
}

void hctAllowAC1013() {
  // hctInit resets this to 0, so the call has to follow each start.
  if (g_context != nullptr) g_context->allowAC1013 = 1;
}

void hctSetFontFileProc(HctFindFontFileProc proc) {
  // Null leaves the slot empty; it does not bring back hctDefaultFindFontFile, which hctInit put
  // there.
  if (g_context != nullptr) g_context->hostProcs.findFontFile = proc;
}

void hctSetTrueTypeFontProc(HctTrueTypeFontProc proc) {
  if (g_context != nullptr) g_context->hostProcs.trueTypeFont = proc;
}

void hctSetFallbackFontProc(HctFallbackFontProc proc) {
  if (g_context != nullptr) g_context->hostProcs.fallbackFont = proc;
}

void hctSetProgressProc(HctProgressProc proc) {
  if (g_context != nullptr) g_context->hostProcs.progress = proc;
}

void hctSetImageReleaseProc(HctImageReleaseProc proc) {
  if (g_context != nullptr) g_context->hostProcs.releaseImage = proc;
}

HctFatalErrorProc hctExchangeFatalErrorProc(HctFatalErrorProc proc) {
  if (g_context == nullptr) return nullptr;
  // The caller passes the returned procedure back in to restore it. Null can mean an empty slot as
  // well as no context.
  HctFatalErrorProc previous = g_context->hostProcs.fatalError;
  g_context->hostProcs.fatalError = proc;
  return previous;
}

// The two stores are never copied into each other: after hctTerm this gives the fallback's own
// last value, not the error the context held.
int32_t hctGetLastError() { return g_context != nullptr ? g_context->lastError : g_fallbackError; }

void hctSetLastError(int32_t code) {
  if (g_context != nullptr) {
    g_context->lastError = code;
  } else {
    g_fallbackError = code;
  }
}

void hctReportFatal(int32_t code) {
  // Only tells the host: lastError is unchanged, and control returns to the caller if the
  // procedure returns, so the caller must still handle the failure itself.
  if (g_context != nullptr && g_context->hostProcs.fatalError != nullptr) {
    g_context->hostProcs.fatalError(code);
  }
}
