// The pattern line families of a HATCH, read from its definition-line blob.
#include "toolkit/proxy/hatch_lines.h"

#include <cstring>

#include "toolkit/core/blob_cursor.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"

namespace {

// Bytes of a definition line without its dashes: five reals and the dash count.
constexpr size_t kLineHead = 5 * sizeof(double) + sizeof(int16_t);

// Releases what was loaded and sets error (a memory shortage also reports fatal 2); 0.
int32_t fail(HctHatchLines* out, int32_t error) {
  hctReleaseHatchLines(out);
  hctSetLastError(error);
  if (error == kHctErrGeneral) hctReportFatal(2);
  return 0;
}

// Reads one line into line; its dashes are allocated here.
bool readLine(HctBlobCursor& in, HctHatchLine* line, int32_t* error) {
  double head[5];
  for (double& value : head) in.read(&value);
  int16_t dashes = 0;
  in.read(&dashes);
  if (in.failed() || !in.fits(dashes, sizeof(double))) {
    *error = kHctErrBadEntity;
    return false;
  }
  // The blob keeps the base point before the offset.
  *line = {head[0], head[3], head[4], head[1], head[2], dashes, nullptr};
  if (dashes == 0) return true;
  line->dashes = static_cast<double*>(hctSysMalloc(sizeof(double) * static_cast<size_t>(dashes)));
  if (line->dashes == nullptr) {
    line->dashCount = 0;
    *error = kHctErrGeneral;
    return false;
  }
  for (int16_t i = 0; i < dashes; ++i) in.read(&line->dashes[i]);
  return true;
}

}  // namespace

int32_t hctLoadHatchLines(const HctHatchData* hatch, HctHatchLines* out) {
  *out = {hatch ? hatch->style : int16_t{0}, 0, nullptr};
  if (hatch == nullptr || hatch->definitionLineCount == 0) return 1;
  HctBlobCursor in(hatch->definitionLines);
  const uint16_t count = hatch->definitionLineCount;
  if (count > INT16_MAX || !in.fits(count, kLineHead)) return fail(out, kHctErrBadEntity);
  out->lines = static_cast<HctHatchLine*>(hctSysMalloc(sizeof(HctHatchLine) * count));
  if (out->lines == nullptr) return fail(out, kHctErrGeneral);
  std::memset(out->lines, 0, sizeof(HctHatchLine) * count);
  for (uint16_t i = 0; i < count; ++i) {
    int32_t error = kHctErrNone;
    ++out->lineCount;
    if (!readLine(in, &out->lines[i], &error)) return fail(out, error);
  }
  return 1;
}

void hctFreeHatchLines(HctHatchLines* lines) {
  if (lines == nullptr) return;
  hctSysFree(lines->lines);
  lines->lines = nullptr;
  lines->lineCount = 0;
}

void hctReleaseHatchLines(HctHatchLines* lines) {
  if (lines == nullptr) return;
  for (int16_t i = 0; lines->lines != nullptr && i < lines->lineCount; ++i) hctSysFree(lines->lines[i].dashes);
  hctFreeHatchLines(lines);
}
