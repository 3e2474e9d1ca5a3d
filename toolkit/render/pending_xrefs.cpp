/*
 * Keeps external references waiting in a list on the root view, from which they are taken at the
 * head or by path. A record owns its path chain and clip records, and that ownership travels with
 * it into the list and out again. The path chain is a blob of NUL-ended paths, resolved and
 * upper-cased before they are added, so that a lookup is a plain string comparison. Whoever takes
 * a record must release it.
 */
#include "toolkit/render/detail/pending_xrefs.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/view_setup.h"

namespace {

// The error is set before the fatal report, so it can already be read while the report runs.
void reportNoMemory() {
  hctSetLastError(kHctErrGeneral);
  hctReportFatal(2);
}

// Copies the payload of node into out and frees the node (already unlinked).
void takeNode(HctListNode* node, HctPendingXref* out) {
  // The node is itself an HctPendingXref with its links inside, so one copy moves the payload,
  // owned pointers included. The links are then cleared because they would still point at list
  // neighbours.
  std::memcpy(out, node, sizeof *out);
  std::memset(&out->links, 0, sizeof out->links);
  hctListFreeNode(node);
}

int32_t codePageIndex() {
  const HctContext* context = hctContext();
  return context ? context->codePage : 0;
}

// The whole blob as bytes in a new buffer (*size bytes, plus a NUL after them). Null for an
// empty blob or when memory is short.
char* readWholeBlob(HctBlob* blob, int32_t* size) {
  *size = hctBlobSize(blob);
  // Null has several causes; the caller tells an empty blob from a failure by *size, which is set
  // first.
  if (*size <= 0) return nullptr;
  auto* bytes = static_cast<char*>(hctSysMalloc(static_cast<size_t>(*size) + 1));
  if (!bytes) return nullptr;
  HctStream* stream = hctStreamOpenRead(blob);
  if (!stream || !hctStreamRead(stream, bytes, static_cast<size_t>(*size))) {
    hctStreamFree(stream);
    hctSysFree(bytes);
    return nullptr;
  }
  hctStreamFree(stream);
  // The extra NUL keeps a string scan inside the buffer even if the last entry has none of its
  // own.
  bytes[*size] = '\0';
  return bytes;
}

// The path resolved (symbolic links, "." and ".." followed where the folders exist, made
// absolute) in a new buffer; null when memory is short.
char* resolvedCopy(const char* path) {
  std::string resolved;
  try {
    std::error_code error;
    std::filesystem::path normal = std::filesystem::weakly_canonical(path, error);
    // The fallback works on the text alone: "a/./b/../c" becomes "a/c", but links are not followed
    // and a relative path stays relative.
    if (error) normal = std::filesystem::path(path).lexically_normal();
    resolved = normal.string();
  } catch (const std::exception&) {
    // Path and string allocations can throw; the exception stops here and becomes a null result.
    return nullptr;
  }
  auto* copy = static_cast<char*>(hctSysMalloc(resolved.size() + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, resolved.c_str(), resolved.size() + 1);
  return copy;
}

// Appends a resolved path upper-cased as the chain keeps it. 1; 0 when memory is short or
// the blob cannot grow.
int32_t appendResolved(HctBlob* chain, const char* resolved) {
  const size_t size = std::strlen(resolved) + 1;
  auto* upper = static_cast<char*>(hctSysMalloc(size));
  if (!upper) return 0;
  // Upper-casing is done on a copy because the argument may be the drawing's cached resolvedPath,
  // which must keep its case.
  std::memcpy(upper, resolved, size);
  hctStrUpperMbcs(upper, codePageIndex());
  const int32_t ok = hctAppendChainEntry(chain, upper);
  hctSysFree(upper);
  return ok;
}

// The path resolved and upper-cased as the chain keeps it, in a new buffer; null when memory
// is short.
char* upperCopy(const char* path) {
  char* copy = resolvedCopy(path);
  if (copy) hctStrUpperMbcs(copy, codePageIndex());
  return copy;
}

}  // namespace

// The record is copied shallowly into the root view's list. After 1 the list holds its path chain
// and clip records, so the caller must not release them; after 0 nothing was queued and they stay
// the caller's.
int32_t hctQueuePendingXref(HctDrawing* drawing, const HctPendingXref* record) {
  const HctViewState* view = hctViewOf(drawing);
  HctViewState* root = view ? hctViewOf(view->root) : nullptr;
  if (!record || !root || !root->deferredXrefs) return 0;
  HctPendingXref copy = *record;
  std::memset(&copy.links, 0, sizeof copy.links);
  if (!hctListAppendRecord(&copy, sizeof copy, root->deferredXrefs, -2, nullptr)) {
    reportNoMemory();
    return 0;
  }
  return 1;
}

int32_t hctPopPendingXref(HctList* list, HctPendingXref* out) {
  HctListNode* first = hctListHead(list);
  if (!first || !out) return 0;
  HctListNode* node = hctListUnlinkNode(list, first);
  if (!node) return 0;
  takeNode(node, out);
  return 1;
}

int32_t hctTakePendingXrefByPath(HctList* list, HctPendingXref* out, const char* path) {
  if (!out || !path) return 0;
  for (HctListNode* node = hctListHead(list); node; node = node->next) {
    const auto* record = reinterpret_cast<const HctPendingXref*>(node);
    // The comparison is case-sensitive and stops at the field's size, as a path may fill it
    // without a NUL. Only the first match is taken; duplicates stay queued.
    if (std::strncmp(record->path, path, sizeof record->path) != 0) continue;
    HctListNode* unlinked = hctListUnlinkNode(list, node);
    if (!unlinked) return 0;
    takeNode(unlinked, out);
    return 1;
  }
  return 0;
}

// Frees what the record owns but not the record; the pointers are cleared, so a second call does
// nothing.
void hctReleasePendingXref(HctPendingXref* record) {
  if (!record) return;
  if (record->pathChain) hctBlobFree(record->pathChain);
  record->pathChain = nullptr;
  hctFreeClipRecords(record->clipRecords);
  record->clipRecords = nullptr;
}

void hctFreePendingXrefList(HctList* list) {
  if (!list) return;
  // The owned data go first, while the nodes that point to them still exist.
  for (HctListNode* node = hctListHead(list); node; node = node->next) {
    hctReleasePendingXref(reinterpret_cast<HctPendingXref*>(node));
  }
  hctListFree(list);
}

// Null stands for an empty chain as well as for a failed copy; only the failure is reported.
HctClipRecord* hctCopyClipRecords(const HctClipRecord* chain) {
  HctClipRecord* head = nullptr;
  HctClipRecord** tail = &head;
  for (const HctClipRecord* record = chain; record; record = record->next) {
    auto* copy = static_cast<HctClipRecord*>(hctSysMalloc(sizeof(HctClipRecord)));
    if (!copy) {
      hctFreeClipRecords(head);
      reportNoMemory();
      return nullptr;
    }
    *copy = *record;
    // Ending the chain at once lets hctFreeClipRecords release a half-built copy if the next
    // allocation fails.
    copy->next = nullptr;
    *tail = copy;
    tail = &copy->next;
  }
  return head;
}

void hctFreeClipRecords(HctClipRecord* chain) {
  while (chain) {
    HctClipRecord* next = chain->next;
    hctSysFree(chain);
    chain = next;
  }
}

int32_t hctAppendPath(HctBlob* chain, const char* path) {
  if (!chain || !path) return 0;
  char* resolved = resolvedCopy(path);
  const int32_t ok = resolved ? appendResolved(chain, resolved) : 0;
  hctSysFree(resolved);
  return ok;
}

int32_t hctAppendDrawingPath(HctBlob* chain, HctDrawing* drawing) {
  if (!chain || !drawing) return 0;
  // Resolved once and kept, so a later change of path is not seen while resolvedPath is set. A
  // failed attempt leaves null and is tried again.
  if (!drawing->resolvedPath) drawing->resolvedPath = resolvedCopy(drawing->path);
  return drawing->resolvedPath ? appendResolved(chain, drawing->resolvedPath) : 0;
}

// The caller frees the result with hctSysFree; making it once saves resolving the path again for
// each chain searched.
char* hctChainEntryOf(const char* path) { return path ? upperCopy(path) : nullptr; }

// The entry is written as given, with its NUL as separator, so it must already be resolved and
// upper-cased.
int32_t hctAppendChainEntry(HctBlob* chain, const char* entry) {
  if (!chain || !entry) return 0;
  HctStream* stream = hctStreamOpenAppend(chain);
  int32_t ok = stream && hctStreamWrite(stream, entry, std::strlen(entry) + 1) ? 1 : 0;
  if (stream && !hctStreamClose(stream)) ok = 0;
  return ok;
}

int32_t hctChainHolds(HctBlob* chain, const char* entry) {
  if (!entry || !entry[0]) return 0;
  int32_t size = 0;
  char* bytes = readWholeBlob(chain, &size);
  if (!bytes) return 0;
  int32_t found = 0;
  for (int32_t at = 0; !found && at < size;) {
    const char* held = bytes + at;
    const size_t length = std::strlen(held);  // the buffer ends with a NUL
    found = length > 0 && std::strcmp(held, entry) == 0 ? 1 : 0;
    // Steps over the entry and its NUL: in "A", NUL, "BC", NUL the entries start at 0 and 2, and 5
    // ends the loop.
    at += static_cast<int32_t>(length) + 1;
  }
  hctSysFree(bytes);
  return found;
}

int32_t hctPathInChain(HctBlob* chain, const char* path) {
  // The size is tested first to spare an empty chain the file system work of resolving the path.
  if (!path || !path[0] || hctBlobSize(chain) <= 0) return 0;
  char* entry = upperCopy(path);
  const int32_t found = hctChainHolds(chain, entry);
  hctSysFree(entry);
  return found;
}

// Appends to the target; what it already holds stays in front.
int32_t hctCopyBlob(HctBlob* to, HctBlob* from) {
  if (!to || !from) return 0;
  int32_t size = 0;
  char* bytes = readWholeBlob(from, &size);
  // Tested before the null check, since an empty source also gives null but counts as copied.
  if (size == 0) return 1;
  if (!bytes) return 0;
  HctStream* stream = hctStreamOpenAppend(to);
  int32_t ok = stream && hctStreamWrite(stream, bytes, static_cast<size_t>(size)) ? 1 : 0;
  if (stream && !hctStreamClose(stream)) ok = 0;
  hctSysFree(bytes);
  return ok;
}
