// Decoders of the entity kinds whose data run into blobs of variable size: the solid
// models (REGION, 3DSOLID, BODY) and splines.
#pragma once

#include "toolkit/dwg/detail/entity_decoding.h"

// REGION, 3DSOLID and BODY type data (without the handles): the SAT text blocks into
// the solid-model-text blob and the data bits left before the handle data into the
// remainder blob.
void hctReadSolidModel(HctEntityRead* st, HctSolidModelData* out);

// SPLINE type data and the common handles.
void hctDecodeSpline(const HctEntityFileInfo& info, HctEntityRead* st, HctEntityHeader* h,
                     HctEntityData* d);
