// What the database module needs of the render area: the classes of render_classes.def.
#pragma once

#include "kit/db/render/ole_frame.h"
#include "kit/db/render/ole_item_handler.h"
#include "kit/db/render/ole_streams.h"
#include "kit/db/render/background.h"
#include "kit/db/render/render_settings.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/db/render/underlay.h"
