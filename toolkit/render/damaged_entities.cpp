/*
 * Adds a drawing warning that names the current entity, by type name and handle, as having damaged
 * data; without a current entity nothing is added.
 */
#include "toolkit/render/detail/damaged_entities.h"

#include "toolkit/core/entity_records.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/render_state.h"

void hctNoteDamagedEntity() {
  const HctRenderState* state = hctRenderState();
  const HctEntityHeader* entity = state != nullptr ? state->currentEntity : nullptr;
  if (entity == nullptr) return;
  const char* name = hctEntityDxfName(entity->type);
  hctAddDrawingWarning(hctWarningEntityName(name[0] != '\0' ? name : "entity", entity->handle) +
                       ": its data is damaged; what is sound is drawn");
}
