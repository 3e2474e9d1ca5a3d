/*
 * Holds the constant table that pairs the names of modules linked into the program with their
 * entry functions, and hands it out by pointer for the session to install before the kit starts.
 */
#include "kit/host/static_module_map.h"

#include "kit/db/fields/evaluators/field_evaluator_module.h"
#include "kit/db/recompute/recompute_module.h"
#include "kit/gs/bitmap/bitmap_module.h"
#include "kit/gi/raster_files/raster_services_module.h"
#include "kit/gs/raster/raster_module.h"
#include "kit/host/db_root_module.h"
#include "kit/modeler/modeler_module.h"

#include "kit/rx/runtime.h"

namespace {

// The table carries no length, so the null pair must stay last.
const QvRxStaticModuleEntry staticModules[] = {
    {kQvBitmapModuleName, qvBitmapModuleEntry},
    {kQvRasterProcessorModuleName, qvRasterProcessorEntry},
    {kQvRasterServicesModuleName, qvRasterServicesEntry},
    {kQvDbRootModuleName, qvDbRootModuleEntry},
    {kQvModelerGeometryModuleName, qvModelerModuleEntry},
    {kQvRecomputeDimBlockModuleName, qvRecomputeDimBlockModuleEntry},
    {kQvFieldEvaluatorModuleName, qvExFieldEvaluatorEntry},
    {nullptr, nullptr},
};

}  // namespace

const QvRxStaticModuleEntry* qvKitStaticModuleMap() { return staticModules; }

