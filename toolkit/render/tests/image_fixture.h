// Test fixture for pictures: the walk's fixture plus an IMAGEDEF object and IMAGE and
// OLE2FRAME entities built through the access layer.
#pragma once

#include <cstring>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/tests/dispatch_fixture.h"

class ImageTest : public DispatchTest {
 protected:
  // An object of the class number (the IMAGEDEF class unless told otherwise).
  HctHandle definition(uint16_t type = 0) {
    HctObjectRecord record{};
    hctInitNewObject(dwg(), type ? type : hctClassImageDef(dwg()), &record);
    record.handle = built.newHandle();
    std::strcpy(record.data.imageDef.fileName, "picture.bmp");
    EXPECT_EQ(hctAddObject(dwg(), &record), 1);
    return record.handle;
  }

  // An IMAGE of w by h pixels at insertion with pixel vectors u and v.
  TestEntity image(HctPoint3d insertion, HctPoint3d u, HctPoint3d v, double w, double h,
                   HctHandle def) {
    TestEntity e = make(hctClassImage(dwg()));
    HctImageData& im = e.data->image;
    im.insertion = insertion;
    im.uVector = u;
    im.vVector = v;
    im.sizeInPixels = {w, h};
    im.imageDef = def;
    return e;
  }

// A blob holding bytes; the caller frees it.
 public:
  static HctBlob* blobOf(const std::vector<uint8_t>& bytes) {
    HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
    HctStream* out = hctStreamOpenWrite(blob);
    if (!bytes.empty()) hctStreamWrite(out, bytes.data(), bytes.size());
    hctStreamClose(out);
    return blob;
  }

 protected:
  // Polygon clip vertices (pixel pairs) as the readers store them.
  static void setPolygon(HctImageData* im, const std::vector<double>& pairs) {
    im->clipBoundaryType = 2;
    im->clipVertexCount = static_cast<int32_t>(pairs.size() / 2);
    std::vector<uint8_t> bytes(pairs.size() * sizeof(double));
    std::memcpy(bytes.data(), pairs.data(), bytes.size());
    im->clipVertices = blobOf(bytes);
  }
};
