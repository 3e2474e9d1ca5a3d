// OLE frames (OLE2FRAME entities) whose pictures the host converts and places itself.
#pragma once

#include <cstdint>

#include "toolkit/core/entity_records.h"
#include "toolkit/core/geometry.h"

struct HctBlob;
struct HctDrawing;

// Bytes before the OLE object's own data: 2 bytes, the frame's four corners (three doubles
// each), 30 bytes.
inline constexpr int32_t kHctOleHeadSize = 128;

// Draws an OLE frame, only when the host registered both the oleConvert and the oleFrame
// procedure: the data after the head go to oleConvert, and the picture it hands back is
// placed (hctPlaceOleFrame) and freed. Data of kHctOleHeadSize bytes or fewer, or shorter
// than the entity says, draw nothing.
void hctDrawOleFrame(HctDrawing* drawing, const HctOle2FrameData& ole,
                     const HctMatrix* transforms);

// Hands the picture to the oleFrame procedure once per drawn record: the frame's rectangle
// (corners[0] and corners[2] on the device) and its visible part as a ring (or triangles)
// clipped to the record. corners are taken as the ring c0, c1, c2, c3. 1.
int32_t hctPlaceOleFrame(HctDrawing* drawing, const HctPoint3d* corners,
                         const HctMatrix* transforms, HctBlob* picture, int32_t byteCount);
