/*
 * Draws one layout through a session that the caller owns. DrawDrawingFile stops at the first step
 * that fails and undoes nothing, so a drawing that opened stays in the session even then. outcome
 * may be null and is filled in two parts: the damage text right after opening, the view only after
 * a successful draw.
 */
#include "tools/hctdraw/draw_file.h"

#include "frontend/convert/toolkit_bridge.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/render/view_types.h"

namespace {

// The layout list entry the request names; false with reason when none does.
bool FindLayout(const HctSession& session, const std::string& name, int32_t* index,
                std::string* reason) {
  const std::vector<std::string> names = session.LayoutNames();
  const std::optional<std::size_t> found = MatchLayoutName(names, name);
  // An empty name passes even without a match and then takes entry 0; any other name has to match.
  if (name.empty() || found) {
    *index = static_cast<int32_t>(found.value_or(0));
    return true;
  }
  *reason = "the drawing has no layout named \"" + name + "\"; it has";
  for (const std::string& entry : names) *reason += " \"" + entry + "\"";
  return false;
}

}  // namespace

bool DrawDrawingFile(HctSession& session, const DrawRequest& request, HctHost& host,
                     DrawOutcome* outcome, std::string* reason) {
  if (!InitToolkit(*reason)) return false;
  std::string damage;
  if (!session.Open(request.path, *reason, &damage)) return false;
  if (outcome) outcome->damage = damage;
  if (request.afterOpen) request.afterOpen(session.drawing());
  int32_t index = 0;
  if (!FindLayout(session, request.layout, &index, reason)) return false;
  // Set ahead of SelectLayout, which sets up the view.
  session.SetDeviceRect(request.rect);
  if (!session.SelectLayout(index)) {
    *reason = "the view of the layout cannot be set up";
    return false;
  }
  if (!session.Draw(host)) {
    *reason = "the layout cannot be drawn";
    return false;
  }
  if (outcome) {
    const HctViewState* view = hctViewOf(session.drawing());
    outcome->worldToDevice = view->records[0].matrix;
    outcome->view = view->activeView;
    outcome->paperMode = view->paperMode;
  }
  return true;
}
