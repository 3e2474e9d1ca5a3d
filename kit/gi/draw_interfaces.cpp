/*
 * Gives the drawing interfaces their run-time identity, one macro line for each, so that an object
 * reached through a general pointer can be asked for a more special interface. A query starts at
 * the object's most derived level and climbs by the parent named in each line. Asked for
 * QvGiLightTraits, a spot light tries QvGiSpotLightTraits, then QvGiStandardLightTraits, and
 * answers itself at QvGiLightTraits.
 */
#include "kit/gi/background_traits.h"
#include "kit/gi/core_class_members.h"
#include "kit/gi/render_traits.h"
#include "kit/gi/geometry.h"
#include "kit/gi/layer_traits.h"
#include "kit/gi/light_traits.h"
#include "kit/gi/linetype_traits.h"
#include "kit/gi/material_traits.h"
#include "kit/gi/viewport.h"
#include "kit/gi/viewport_traits.h"
#include "kit/gi/visual_style_traits.h"
#include "kit/gi/world_draw.h"

// The third argument has to be the direct base class. The expansion calls that class's
// queryProtocol by name, so a farther ancestor would still compile but leave out a level: with
// QvGiDrawableTraits as parent of QvGiStandardLightTraits, the walk would pass by QvGiLightTraits.
// The row must match the class just as closely, since another existing row compiles too and hands
// out that row's descriptor. No semicolon follows, as the expansion ends with a function body.
QV_GI_CORE_CLASS_MEMBERS(QvGiCommonDraw, QvGiCommonDraw, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvGiWorldDraw, QvGiWorldDraw, QvGiCommonDraw)
QV_GI_CORE_CLASS_MEMBERS(QvGiViewportDraw, QvGiViewportDraw, QvGiCommonDraw)
QV_GI_CORE_CLASS_MEMBERS(QvGiGeometry, QvGiGeometry, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvGiWorldGeometry, QvGiWorldGeometry, QvGiGeometry)
QV_GI_CORE_CLASS_MEMBERS(QvGiViewportGeometry, QvGiViewportGeometry, QvGiGeometry)
QV_GI_CORE_CLASS_MEMBERS(QvGiLayerTraits, QvGiLayerTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiMaterialTraits, QvGiMaterialTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiLinetypeTraits, QvGiLinetypeTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiTextStyleTraits, QvGiTextStyleTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiViewportTraits, QvGiViewportTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiViewport, QvGiViewport, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvGiVisualStyleTraits, QvGiVisualStyleTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiLightTraits, QvGiLightTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiStandardLightTraits, QvGiStandardLightTraits, QvGiLightTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiPointLightTraits, QvGiPointLightTraits, QvGiStandardLightTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiSpotLightTraits, QvGiSpotLightTraits, QvGiStandardLightTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiDistantLightTraits, QvGiDistantLightTraits, QvGiStandardLightTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiSolidBackgroundTraits, QvGiSolidBackgroundTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiGradientBackgroundTraits, QvGiGradientBackgroundTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiImageBackgroundTraits, QvGiImageBackgroundTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiGroundPlaneBackgroundTraits, QvGiGroundPlaneBackgroundTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiSkyBackgroundTraits, QvGiSkyBackgroundTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiRenderEnvironmentTraits, QvGiRenderEnvironmentTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiRenderSettingsTraits, QvGiRenderSettingsTraits, QvGiDrawableTraits)
QV_GI_CORE_CLASS_MEMBERS(QvGiMentalRayRenderSettingsTraits, QvGiMentalRayRenderSettingsTraits, QvGiRenderSettingsTraits)
