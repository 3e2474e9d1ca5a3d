/*
 * Gives abstract classes a creation function that yields null.
 */
#include "kit/db/core/object/object_with_impl.h"

QvRxObject* qvNullCreationFunction() { return nullptr; }
