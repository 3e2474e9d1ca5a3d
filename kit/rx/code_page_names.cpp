/*
 * Names code pages by id, and finds an id by comparing those names.
 */
#include "kit/rx/code_page_names.h"

#include "kit/rx/code_page_table.h"
#include "kit/rx/raise.h"

QvString qvCodePageName(QvCodePageId id) {
  if (id > kQvCodePageThreadAnsi) qvRaise(eQvInvalidInput);
  return QvString(qvCodePageTableName(id), kQvCodePageUndefined);
}

QvCodePageId qvCodePageFromName(const QvString& name) {
  QvString lower = name;
  lower.makeLower();
  // The test decrements before the body runs, which sees 45 down to 0.
  for (QvCodePageId id = kQvCodePageThreadAnsi + 1; id-- > 0;)
    if (lower.compare(qvCodePageName(id).c_str()) == 0) return id;
  return kQvCodePageUndefined;
}
