// The headers of the classes material_classes.def lists.
#pragma once

#include "kit/gi/materials/mapper_item.h"
#include "kit/gi/materials/material_item.h"
#include "kit/gi/materials/procedural_generator.h"
#include "kit/gi/materials/raster_image_loader.h"
#include "kit/gi/materials/texture_entry.h"
