// Every entity and object record of a drawing, in one include.
#pragma once

#include "toolkit/core/dictionary_entry.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/group_item.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/xdata_item.h"
