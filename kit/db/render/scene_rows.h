// Row pieces the sun and the light share: 32-bit values their DXF records write in 16 bits,
// and the shadow map size, which only a power of two from 64 to 4096 replaces.
#pragma once

#include <cstdint>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"

// The hand of a 32-bit member MEMBER written and read as a 16-bit DXF group.
#define QV_DXF_SHORT_HAND(MEMBER)                                                                        \
  .hand = {.writeDxf = [](const QvFieldContext<QvFieldRowImpl>& context, QvDbDxfFiler* filer, int group) { \
             filer->writeInt16(group, std::int16_t(context.impl.MEMBER));                                   \
           },                                                                                               \
           .readDxf = [](QvFieldContext<QvFieldRowImpl>& context, QvDbDxfFiler* filer, int group, int code) { \
             if (code != group) return false;                                                               \
             context.impl.MEMBER = filer->readInt16();                                                      \
             return true;                                                                                   \
           }}

// The shadow parameters' rows of a record whose member shadow holds them, present as PRESENT
// says (null: always); the map size is a 16-bit item, in DXF unless a hand given after the
// groups says otherwise.
#define QV_SHADOW_ROWS(PRESENT, ON_GROUP, TYPE_GROUP, SIZE_GROUP, SOFTNESS_GROUP, ...)                               \
  {QV_MEMBER(shadow.shadowsOn), .present = PRESENT, .type = QvFieldType::kBool, .dxf = ON_GROUP, .dwg = kQvDwgPlain},           \
      {QV_MEMBER(shadow.shadowType), .present = PRESENT, .type = QvFieldType::kInt32, .dxf = TYPE_GROUP, .dwg = kQvDwgPlain,    \
       QV_DXF_SHORT_HAND(shadow.shadowType)},                                                               \
      {QV_MEMBER_STORED(shadow.shadowMapSize, storeMapSize), .present = PRESENT, .type = QvFieldType::kInt16,              \
       .dxf = SIZE_GROUP, .dwg = kQvDwgPlain __VA_OPT__(, ) __VA_ARGS__},                                   \
      {QV_MEMBER(shadow.shadowSoftness), .present = PRESENT, .type = QvFieldType::kUInt8, .dxf = SOFTNESS_GROUP, .dwg = kQvDwgPlain}
