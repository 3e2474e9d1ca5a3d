// Proxy entities (type 498) and entities of classes the toolkit does not decode: their
// data bits and handle references are kept as they stand.
#pragma once

#include <cstdint>

#include "toolkit/dwg/detail/entity_decoding.h"

// What a type-498 proxy says about itself before its data.
struct HctProxyStart {
  int32_t classNumber = 0;
  int32_t dataVersion = 0;
  int16_t dataFormat = 1;  // 0 DWG form, 1 DXF form (and every R13 / R14 proxy)
};

// R2000: class number BL, data version BL, data-format B. R13 / R14: when more than 68
// data bits are left, a BL (dropped) and the class number BL.
HctProxyStart hctReadProxyStart(const HctEntityFileInfo& info);

// The proxy record: remaining data bits, (ADPART) the solid-model text, the common
// handles and the handle references that follow them. The graphics are filed.
void hctDecodeProxyEntity(const HctEntityFileInfo& info, HctEntityRead* st, HctEntityHeader* h,
                          HctEntityData* d, HctBlob** graphics, const HctProxyStart& start);
