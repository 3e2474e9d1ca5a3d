// The dictionary's save and after-load steps.
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/rx/raise.h"

void QvDbDictionaryImpl::prepareForSave(QvDbObject*, int, int) {
  QV_NOT_BUILT("the dictionary's save step");
}

void QvDbDictionaryImpl::restoreAfterLoad(QvDbObject*, int, int) {
  QV_NOT_BUILT("the dictionary's after-load step");
}
