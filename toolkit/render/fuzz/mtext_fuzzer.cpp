// Fuzz target: an MText's text read token by token and laid out with the built-in simplex
// font into a device that drops everything. The first bytes choose the attachment point,
// the reference width, the spacing style, format codes, vertical text, the source format
// and the double-byte line-break option; the rest is the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* dir = std::getenv("MIREVAL_DATA_DIR");
  const std::string path = std::string(dir != nullptr ? dir : ".") + "/cvt.dat";
  int16_t error = 0;
  if (hctInit(path.c_str(), &error) != 1 || hctInitRenderer() != 1) {
    std::fprintf(stderr, "mtext_fuzzer: the toolkit does not start (%d); set MIREVAL_DATA_DIR\n", error);
    std::abort();
  }
  installFuzzDevice();
  return 0;
}

namespace {

// The text after the settings, in the short field or, from 256 bytes on, the long blob.
bool storeText(HctMTextData* mtext, const uint8_t* data, size_t size) {
  if (size < sizeof mtext->shortText) {
    std::memcpy(mtext->shortText, data, size);
    return true;
  }
  mtext->longText = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = mtext->longText != nullptr ? hctStreamOpenWrite(mtext->longText) : nullptr;
  return out != nullptr && hctStreamWrite(out, data, size) == 1 && hctStreamClose(out) == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  const uint8_t attachment = in.take<uint8_t>() % 10;
  const uint8_t flags = in.take<uint8_t>();
  const uint8_t width = in.take<uint8_t>();
  HctMTextData mtext{};
  mtext.attachment = attachment;
  mtext.drawingDirection = (flags & 1) != 0 ? 3 : 1;
  mtext.lineSpacingStyle = (flags & 2) != 0 ? 2 : 1;
  mtext.lineSpacingFactor = 0.5 + (flags >> 5) * 0.25;
  mtext.textHeight = 2.5;
  mtext.rectangleWidth = width * 0.5;
  mtext.xAxisDirection = HctPoint3d{1, 0, 0};
  hctSetOutputFlags((flags & 8) != 0 ? 1 : 0);

  HctDrawing* drawing = hctNewDrawing();
  if (drawing == nullptr) return 0;
  drawing->versionIndex = (flags & 16) != 0 ? 5 : 7;
  drawing->sourceFormat = (flags & 4) != 0 ? kHctSourceDxf : kHctSourceDwg;
  HctRect rect{0, 0, 1000, 1000};
  if ((drawing->header != nullptr || hctCreateHeader(drawing)) && storeText(&mtext, in.data, in.size) &&
      hctBeginView(drawing, nullptr, &rect, nullptr, nullptr)) {
    HctMatrix identity;
    hctMatrixSetIdentity(&identity);
    hctDrawMText(drawing, mtext, identity, 1, 7, 0, (flags & 128) != 0 ? 0 : 1);
    hctEndView(drawing);
  }
  hctBlobFree(mtext.longText);
  hctFreeDrawing(drawing);
  return 0;
}
