/*
 * Fills the record from the variable table and converts two pairs of variables to single legacy
 * numbers and back, through small lookup tables guarded by range checks.
 */
#include "kit/db/core/header/dimension_info.h"

#include "kit/db/core/database/database.h"

// A virtual call here runs this class's version, so a derived record must set its own defaults.
QvDimensionInfo::QvDimensionInfo() { resetDefaults(0); }

const QvDimensionInfo& QvDimensionDefaults::get() {
  if (!made_) made_.emplace().resetDefaults(database_ != nullptr ? database_->valueMEASUREMENT() : 0);
  return *made_;
}

void QvDimensionInfo::resetDefaults(int measurement) {
  const bool metric = measurement != 0;
#define QV_DIM_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, ...) \
  FIELD = metric ? QV_HEADER_TYPE(KIND)(METRIC) : QV_HEADER_TYPE(KIND)(IMPERIAL);
#include "kit/db/core/header/dim_vars.def"
}

// A nonzero move hides the fit: fit 1 with move 1 gives 4, which splits back into fit 3 and move
// 1.
int QvDimensionInfo::legacyDimfit() const {
  const int fit = dimatfit, move = dimtmove;
  if (fit < 0 || fit > 3 || move < 0 || move > 2) return 3;
  static constexpr int kMoved[] = {0, 4, 5};
  return move == 0 ? fit : kMoved[move];
}

void QvDimensionInfo::storeLegacyDimfit(int value) {
  dimtmove = std::int16_t(value == 4 ? 1 : value == 5 ? 2 : 0);
  dimatfit = std::int16_t(value >= 0 && value <= 3 ? value : 3);
}

// Fraction 2 changes only units 4 and 5, to 6 and 7; units 6 gives 8 with any valid fraction,
// which splits back to fraction 0.
int QvDimensionInfo::legacyDimunit() const {
  const int units = dimlunit, fraction = dimfrac;
  if (units < 1 || units > 6 || fraction < 0 || fraction > 2) return 2;
  static constexpr int kFractionNot2[] = {1, 2, 3, 4, 5, 8};
  static constexpr int kFraction2[] = {1, 2, 3, 6, 7, 8};
  return fraction == 2 ? kFraction2[units - 1] : kFractionNot2[units - 1];
}

void QvDimensionInfo::storeLegacyDimunit(int value) {
  // DIMFRAC, DIMLUNIT for the legacy values 1 to 8; any other gives 2, 2.
  static constexpr std::int16_t kPairs[][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4},
                                               {0, 5}, {2, 4}, {2, 5}, {0, 6}};
  const bool known = value >= 1 && value <= 8;
  dimfrac = known ? kPairs[value - 1][0] : 2;
  dimlunit = known ? kPairs[value - 1][1] : 2;
}
