// What the database module needs of the fields: the classes of field_classes.def, the
// operations the object base reaches and the engine's publication.
#pragma once

#include "kit/db/fields/field.h"
#include "kit/db/fields/field_engine.h"
#include "kit/db/fields/field_list.h"
#include "kit/db/fields/object_fields.h"
#include "kit/db/fields/value.h"
