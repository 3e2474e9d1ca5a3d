// Walks from object to object over ids a drawing sets (dictionary entries, extension
// dictionaries): a step that would go on to another object hands its id to the walk instead of
// recursing, so no chain of links, however deep or cyclic, deepens the stack.
#pragma once

#include <functional>

#include "kit/db/core/ids/object_id.h"

// The kinds of walk; each kind has at most one walk running at a time.
enum class QvDbObjectWalkKind { kVersionConversion, kAfterLoad, kCount };

// Takes id with its step into the walk of kind. While a walk of that kind runs (a step of it
// called this), the pair joins the end of the walk's queue and this returns at once;
// otherwise this call is the walk: it runs step on id, then each pair handed on meanwhile, in
// turn. An object is taken in once per walk (a later hand-over of it is dropped); null ids
// are passed over. A step that throws ends the walk, and the error reaches the call that
// started it.
void qvWalkInTurn(QvDbObjectWalkKind kind, QvDbObjectId id, std::function<void(QvDbObjectId)> step);
