// The DWG hand code of the entity's common rows (entity_fields.def): the parts of a file record
// a value row cannot say, each hung on its row. Writing takes the record's database as set
// (QvDbEntity::writeDwgFields checks it).
#pragma once

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/entities/entity.h"

struct QvEntityDwgHands {
  using Hand = QvFieldHand<QvDbEntityImpl>;
  Hand layer;            // a hard pointer; a layer that leads nowhere reads as layer "0", reported
  Hand linetype;         // the two linetype flags, the pointer after flags 3 (from R2000)
  Hand oldLinetype;      // a by-layer flag, the pointer when it is clear (up to R14)
  Hand links;            // the neighbour links (up to R2000)
  Hand color;            // the colour flags and index, word or colour object, transparency
  Hand material;         // the two material flags, the pointer after flags 3 (from 2007)
  Hand shadow;           // the shadow byte (from 2007)
  Hand plotStyle;        // the two plot style flags, the pointer after flags 3
  Hand visualStyles;     // a flag and pointer per visual style (from 2010)
  Hand lineWeight;       // the lineweight's index
};

const QvEntityDwgHands& qvEntityDwgHands();

// A two-flag field (two booleans, the first the high bit) as the value 0 to 3.
int qvDwgReadTwoFlags(QvDbDwgFiler* filer);
void qvDwgWriteTwoFlags(QvDbDwgFiler* filer, int value);
