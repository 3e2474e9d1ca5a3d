/*
 * Keeps one static table of classes and turns its rows into registered class descriptors and back.
 * Each row carries a name, a function that yields the parent descriptor, an optional creation
 * function and the slot that holds the descriptor while the row is registered. A counted pair of
 * calls walks the table forwards to register and backwards to unregister, while the by-name calls
 * work on a single row without touching the count. Both routes share the slots, so a filled slot
 * tells either of them that the row is registered.
 */
#include "kit/gs/gs_class_rows.h"

#include "kit/gi/background_traits.h"
#include "kit/gi/light_traits.h"
#include "kit/gi/render_traits.h"
#include "kit/gi/viewport_traits.h"
#include "kit/gi/visual_style_traits.h"
#include "kit/gs/background_traits_data.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"
#include "kit/gs/light_traits_data.h"
#include "kit/gs/render_traits_data.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_members.h"

namespace {

struct ClassRow {
  const char* name;
  // A function rather than a descriptor, because descriptors come into being at registration; the
  // lookup waits until the row itself is registered.
  QvRxClass* (*parent)();
  QvRxCreationFunction creation;
  QvRxClass* slot;
};

template <class Impl>
QvRxObject* traitsObject() {
  // Detaching hands the new object's reference to the caller instead of releasing it at the end of
  // the statement.
  return Impl::createObject().detach();
}

// The view answers as its root object through its world draw part.
QvRxObject* newView() {
  QvGsBaseVectorizeView* view = new QvRxObjectImpl<QvGsBaseVectorizeView>();
  return static_cast<QvGiWorldDraw*>(view);
}
// A material cache made through its class belongs to no model.
QvRxObject* newMaterialCache() { return new QvRxObjectImpl<QvGsMaterialCache>(nullptr); }

// Declared ahead because the table names them while their bodies read the table.
QvRxClass* nodeClass();
QvRxClass* entityNodeClass();

// Rows in the order of registration; a row's parent is registered before it.
ClassRow rows[] = {
    {"QvGsNode", &QvGsCache::staticClass, nullptr, nullptr},
    {"QvGsContainerNode", &nodeClass, nullptr, nullptr},
    {"QvGsEntityNode", &nodeClass, nullptr, nullptr},
    {"QvGsLayerNode", &nodeClass, nullptr, nullptr},
    {"QvGsLightNode", &entityNodeClass, nullptr, nullptr},
    {"QvGsMaterialNode", &nodeClass, nullptr, nullptr},
    {"QvGsMaterialCache", &QvRxObject::staticClass, &newMaterialCache, nullptr},
    {"QvGsBaseModule", &QvGsModule::staticClass, nullptr, nullptr},
    {"QvGsBaseVectorizeDevice", &QvGsDevice::staticClass, nullptr, nullptr},
    {"QvGsViewImpl", &QvGsBaseVectorizeView::staticClass, &newView, nullptr},
    {"QvGiPointLightTraitsImpl", &QvGiPointLightTraits::staticClass, &traitsObject<QvGiPointLightTraitsImpl>, nullptr},
    {"QvGiSpotLightTraitsImpl", &QvGiSpotLightTraits::staticClass, &traitsObject<QvGiSpotLightTraitsImpl>, nullptr},
    {"QvGiDistantLightTraitsImpl", &QvGiDistantLightTraits::staticClass, &traitsObject<QvGiDistantLightTraitsImpl>,
     nullptr},
    {"QvGiSolidBackgroundTraitsImpl", &QvGiSolidBackgroundTraits::staticClass,
     &traitsObject<QvGiSolidBackgroundTraitsImpl>, nullptr},
    {"QvGiGradientBackgroundTraitsImpl", &QvGiGradientBackgroundTraits::staticClass,
     &traitsObject<QvGiGradientBackgroundTraitsImpl>, nullptr},
    {"QvGiImageBackgroundTraitsImpl", &QvGiImageBackgroundTraits::staticClass,
     &traitsObject<QvGiImageBackgroundTraitsImpl>, nullptr},
    {"QvGiGroundPlaneBackgroundTraitsImpl", &QvGiGroundPlaneBackgroundTraits::staticClass,
     &traitsObject<QvGiGroundPlaneBackgroundTraitsImpl>, nullptr},
    {"QvGiSkyBackgroundTraitsImpl", &QvGiSkyBackgroundTraits::staticClass, &traitsObject<QvGiSkyBackgroundTraitsImpl>,
     nullptr},
    {"QvGiViewportTraitsImpl", &QvGiViewportTraits::staticClass, &traitsObject<QvGiViewportTraitsImpl>, nullptr},
    {"QvGiVisualStyleTraitsImpl", &QvGiVisualStyleTraits::staticClass, &traitsObject<QvGiVisualStyleTraitsImpl>,
     nullptr},
    {"QvGiRenderEnvironmentTraitsImpl", &QvGiRenderEnvironmentTraits::staticClass,
     &traitsObject<QvGiRenderEnvironmentTraitsImpl>, nullptr},
    {"QvGiRenderSettingsTraitsImpl", &QvGiRenderSettingsTraits::staticClass,
     &traitsObject<QvGiRenderSettingsTraitsImpl>, nullptr},
    {"QvGiMentalRayRenderSettingsTraitsImpl", &QvGiMentalRayRenderSettingsTraits::staticClass,
     &traitsObject<QvGiMentalRayRenderSettingsTraitsImpl>, nullptr},
};

// Reads by position, so QvGsNode has to stay row 0; a row put before it would change the parent of
// the node classes.
QvRxClass* nodeClass() { return rows[0].slot; }
// Position 2 is QvGsEntityNode, the parent of QvGsLightNode; this index has to follow if rows are
// moved.
QvRxClass* entityNodeClass() { return rows[2].slot; }

// Starts not yet matched by a stop: after two starts and one stop it is 1 and the rows stay
// registered.
int starts = 0;

ClassRow* rowNamed(std::string_view name) {
  for (ClassRow& row : rows)
    if (name == row.name) return &row;
  // An unknown name raises here, so callers use the result without a null test.
  qvRaise(eQvInvalidInput);
}

}  // namespace

void qvRegisterGsClassRows() {
  if (starts++ != 0) return;
  for (ClassRow& row : rows)
    if (row.slot == nullptr) qvRegisterClassSlot(row.slot, row.name, row.parent(), row.creation, QvRxClassFacts{});
}

// Children before their parents.
void qvUnregisterGsClassRows() {
  // A stop without a start is ignored, which keeps the count from going below zero.
  if (starts == 0 || --starts > 0) return;
  // Rows already unregistered by name have a null slot and are passed over.
  for (auto row = std::rbegin(rows); row != std::rend(rows); ++row)
    if (row->slot != nullptr) qvUnregisterClassSlot(row->slot);
}

QvRxClass* qvGsClassRowClass(std::string_view name) { return rowNamed(name)->slot; }

void qvRegisterGsClassRow(std::string_view name) {
  ClassRow& row = *rowNamed(name);
  if (row.slot != nullptr) qvRaise(eQvExtendedError);
  // The parent is looked up now, so a node class needs its parent's row registered first:
  // QvGsLightNode gets whatever slot 2 holds at this moment.
  qvRegisterClassSlot(row.slot, row.name, row.parent(), row.creation, QvRxClassFacts{});
}

void qvUnregisterGsClassRow(std::string_view name) { qvUnregisterClassSlot(rowNamed(name)->slot); }
