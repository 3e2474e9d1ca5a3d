/*
 * Supplies a creation function that makes nothing and answers null.
 */
#include "kit/db/core/object_with_impl.h"

QvRxObject* qvNullCreationFunction() { return nullptr; }
