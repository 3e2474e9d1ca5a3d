// What the database module needs of the text entities: the classes of text_classes.def.
#pragma once

#include "kit/db/text/arc_aligned_text.h"
#include "kit/db/text/attribute.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/rtext.h"
#include "kit/db/text/shape.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_scale_data.h"
