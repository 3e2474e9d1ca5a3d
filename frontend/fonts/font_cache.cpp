/*
 * Keeps the resolved fonts newest first, so that a look-up matching several of them returns the
 * one added last.
 */
#include "frontend/fonts/font_cache.h"

namespace {

bool SameFont(const CachedFont& a, const CachedFont& b) {
  return a.name == b.name && a.file == b.file && a.index == b.index && a.charset == b.charset &&
         a.scale == b.scale;
}

}  // namespace

const CachedFont& FontCache::AddCachedFont(CachedFont font) {
  font.id = 0;
  nodes_.remove_if([&](const CachedFont& node) {
    if (!SameFont(node, font)) return false;
    font.id = node.id;
    return true;
  });
  // No equal node passed on its id, so the font is new. Ids start at 1, leaving 0 for "not added".
  if (font.id == 0) font.id = ++lastId_;
  ++changes_;
  nodes_.push_front(std::move(font));
  return nodes_.front();
}

const CachedFont* FontCache::FindCachedFont(std::string_view faceName, int32_t style) const {
  for (const CachedFont& node : nodes_) {
    if (node.name != faceName) continue;
    if (style == -1 || node.charset == StyleCharset(style)) return &node;
  }
  return nullptr;
}
