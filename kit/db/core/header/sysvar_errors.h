// The errors of a refused system or header variable value (code 5, "Invalid input"), naming
// the variable and, for range errors, the accepted limits as result buffers (type 5010 for
// integer limits, 5001 for real ones), and the error of an unknown variable name.
#pragma once

#include <cstdint>

#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/error.h"

// Range errors: "Requires %d or %d only." when upper is lower + 1, else "Requires an integer
// between %d and %d." for integer limits, "Requires a real between %g and %g." for real
// limits; "Invalid input" without limits or with limits of another kind.
class QvInvalidSysvarValueErrCtx : public QvErrorContext {
 public:
  QvInvalidSysvarValueErrCtx() = default;
  QvString description() const override;
  QvResultCode code() const override { return eQvInvalidInput; }
  // Takes the name and both limits (a reference on each, any held ones released).
  void setFields(const QvString& name, QvResBuf* lower, QvResBuf* upper);

  const QvString& variableName() const { return name_; }
  QvResBufPtr lowerLimit() const { return lower_; }
  QvResBufPtr upperLimit() const { return upper_; }

 private:
  QvString name_;
  QvResBufPtr lower_;
  QvResBufPtr upper_;
};

// "Cannot set %s to that value." with the name; no limits.
class QvInvalidSysvarValueDefErrCtx : public QvInvalidSysvarValueErrCtx {
 public:
  QvString description() const override;
};

// "Unknown System Variable %ls" with the name.
class QvErrorContextUnknownSysvar : public QvErrorContext {
 public:
  explicit QvErrorContextUnknownSysvar(const QvString& name) : name_(name) {}
  QvString description() const override;
  QvResultCode code() const override { return eQvInvalidInput; }
  const QvString& variableName() const { return name_; }

 private:
  QvString name_;
};

class QvError_InvalidSysvarValue : public QvError {
 public:
  // Takes over context (which holds one reference for the error).
  explicit QvError_InvalidSysvarValue(QvInvalidSysvarValueErrCtx* context);
  // The limits, null when the error has none.
  QvResBufPtr lowerLimit() const;
  QvResBufPtr upperLimit() const;
  QvString variableName() const;

 private:
  const QvInvalidSysvarValueErrCtx* sysvarContext() const;
};

class QvError_UnknownSysvar : public QvError {
 public:
  explicit QvError_UnknownSysvar(const QvString& name);
  QvString variableName() const;
};

// The builders; callers throw what they give. Names are given as the caller spells them.
QvError_InvalidSysvarValue qvMakeSysvarRangeError(const QvString& name, std::int32_t lower,
                                                  std::int32_t upper);
QvError_InvalidSysvarValue qvMakeSysvarRangeErrorReal(const QvString& name, double lower,
                                                      double upper);
QvError_InvalidSysvarValue qvMakeSysvarError(const QvString& name);
QvError_UnknownSysvar qvMakeUnknownSysvarError(const QvString& name);
