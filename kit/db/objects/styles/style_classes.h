// What the database module needs of the style objects: the classes of style_classes.def and
// the styles a new database holds.
#pragma once

#include "kit/db/objects/styles/material.h"
#include "kit/db/objects/styles/table_style.h"
#include "kit/db/objects/styles/visual_style.h"
