// The two walks of a dictionary's entries: over the name index (name order) and over the item
// array (the order entries were added in, holes included until passed over).
#pragma once

#include "kit/db/symtab/dictionary.h"

class QvDbDictionaryImpl;

// A new iterator of kind (0 name order, any other item order) at the first entry; with
// skipErased it passes over entries whose id is erased (holes count as erased). The name
// order is brought about first.
QvDbDictionaryIteratorPtr qvNewDictionaryIterator(QvDbDictionaryImpl* dictionary, int kind,
                                                  bool skipErased);
