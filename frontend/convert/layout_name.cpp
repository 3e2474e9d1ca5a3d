/*
 * Turns a layout name into an index: an empty name gives 0 silently, an unmatched one gives 0 with
 * a warning.
 */
#include "frontend/convert/drawing_source.h"

#include <optional>
#include <string>

std::size_t ChooseNamedLayout(const std::vector<std::string>& layouts, std::string_view name,
                              const std::filesystem::path& drawing, MessageSink& sink) {
  if (name.empty()) return 0;
  // A match may itself be index 0.
  if (const std::optional<std::size_t> index = MatchLayoutName(layouts, name)) return *index;
  sink.Show(MessageKind::Warning, kMessageCaption,
            drawing.string() + ": the drawing has no layout named \"" + std::string(name) +
                "\"; the model space is converted instead.");
  return 0;
}
