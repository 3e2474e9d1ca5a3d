// Raising a database's modification nesting for a scope (loading, finishing a load).
#pragma once

#include "kit/db/core/database/database.h"

class QvDbNestingRaised {
 public:
  explicit QvDbNestingRaised(QvDbDatabase& database) : database_(database) {
    database_.adjustNestingCount(true);
  }
  ~QvDbNestingRaised() { database_.adjustNestingCount(false); }
  QvDbNestingRaised(const QvDbNestingRaised&) = delete;
  QvDbNestingRaised& operator=(const QvDbNestingRaised&) = delete;

 private:
  QvDbDatabase& database_;
};
