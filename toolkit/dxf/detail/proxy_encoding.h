// Re-encoding the groups of an object or entity of a class the toolkit does not decode into
// proxy data: each group's code and value in the bit coding of DWG proxy data, and its
// handle references in a separate blob.
#pragma once

#include <cstdint>

#include "toolkit/codec/bit_writer.h"

struct HctBlob;
struct HctStream;
struct HctDxfState;

// One proxy being encoded, with the bit writer the codec's write calls reach while it is
// begun (one proxy at a time).
struct HctDxfProxyEncoder {
  bool begun = false;
  bool handlePart = false;  // groups 330 to 369 go to the handles from now on
  HctBlob* handles = nullptr;
  HctStream* handleStream = nullptr;
  int32_t handleCount = 0;
  HctBitWriter writer;  // the codec's active writer from hctDxfProxyBegin to the end

  HctDxfProxyEncoder() = default;
  HctDxfProxyEncoder(const HctDxfProxyEncoder&) = delete;
  HctDxfProxyEncoder& operator=(const HctDxfProxyEncoder&) = delete;
  // An encoder left begun gives its writer back (the codec no longer writes through it).
  ~HctDxfProxyEncoder();
};

// What hctDxfProxyEncodeGroup did with the current group.
enum class HctDxfProxyStep : uint8_t {
  consumed,   // the group was taken; the caller reads the next one
  readAhead,  // a point read on: the reader's current group is the next one
  failed,     // the bit writer or the handle blob failed (memory)
};

// Starts the proxy data. True; false on memory shortage (nothing is left allocated).
bool hctDxfProxyBegin(HctDxfProxyEncoder* encoder);

// Re-encodes the reader's current group (below 1000): its code as a bit short, then by
// code: 1-9, 100, 102, 300-309 bit text; 10-18 and 210 a bit point (y and z from the groups
// code+10 and code+20 when they follow, else 0); 40-49, 140-149 bit double; 50-59 an angle
// turned into radians; 60-79, 170-179, 270-299 bit short; 90-99 bit long; 310-319 the
// chunk's length as a bit short and its bytes; 320-329 the 8 handle bytes. 100
// "AcDbEntity" writes nothing and opens the handle part; in the handle part groups 330 to
// 369 write their code and their handle goes to the handle blob (counted); other codes of
// 330 and above are ignored.
HctDxfProxyStep hctDxfProxyEncodeGroup(HctDxfState* state, HctDxfProxyEncoder* encoder);

// Ends the data with a bit short 0 and hands over the data blob and its bit count and the
// handle blob (null when empty) with its count. False on failure (nothing is handed over
// and nothing stays allocated).
bool hctDxfProxyEnd(HctDxfProxyEncoder* encoder, HctBlob** data, int32_t* bitCount, HctBlob** handles,
                    int32_t* handleCount);

// Drops a proxy being encoded (after a failure).
void hctDxfProxyAbandon(HctDxfProxyEncoder* encoder);
