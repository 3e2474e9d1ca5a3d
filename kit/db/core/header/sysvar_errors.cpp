/*
 * Builds the errors for refused variable values and unknown names, and words them on request. A
 * builder puts the name, and for range errors two limit buffers, into a reference-counted context
 * that the error takes over. No message is stored: description() formats one from the held fields
 * when asked, and the error's accessors read the same context back.
 */
#include "kit/db/core/header/sysvar_errors.h"

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/rx/message_table.h"

namespace {

// The raw limits are borrowed: setFields takes its own reference on each, so the context can
// outlive the caller's pointers. The reference on the returned context belongs to the error that
// takes it over.
QvInvalidSysvarValueErrCtx* newRangeContext(const QvString& name, QvResBuf* lower,
                                            QvResBuf* upper) {
  auto* context = new QvRxObjectImpl<QvInvalidSysvarValueErrCtx>();
  context->setFields(name, lower, upper);
  return context;
}

}  // namespace

QvString QvInvalidSysvarValueErrCtx::description() const {
  if (!lower_ || !upper_) return qvMessageText(eQvInvalidInput);
  // The lower limit's type code alone decides how both limits are read, so the two must be of one
  // kind, as the builders make them.
  switch (qvDxfValueKind(lower_->typeCode())) {
    case kQvDxfInt8:
    case kQvDxfInt16:
    case kQvDxfInt32: {
      const std::int32_t lower = lower_->getInt32(), upper = upper_->getInt32();
      const QvFormatArg limits[] = {lower, upper};
      // Widened to 64 bits because lower + 1 would overflow for the largest 32-bit limit. Limits 0
      // and 1 give "Requires 0 or 1 only."; 0 and 2 give "Requires an integer between 0 and 2."
      const bool oneOfTwo = std::int64_t(upper) == std::int64_t(lower) + 1;
      return qvMessageText(oneOfTwo ? eQvOneOfTwoText : eQvIntegerRangeText, limits);
    }
    case kQvDxfReal:
    case kQvDxfAngle: {
      const QvFormatArg limits[] = {lower_->getDouble(), upper_->getDouble()};
      return qvMessageText(eQvRealRangeText, limits);
    }
    default:
      return qvMessageText(eQvInvalidInput);
  }
}

void QvInvalidSysvarValueErrCtx::setFields(const QvString& name, QvResBuf* lower,
                                           QvResBuf* upper) {
  name_ = name;
  lower_ = QvResBufPtr(lower);
  upper_ = QvResBufPtr(upper);
}

QvString QvInvalidSysvarValueDefErrCtx::description() const {
  const QvFormatArg name[] = {variableName()};
  return qvMessageText(eQvCannotSetSysvarText, name);
}

QvString QvErrorContextUnknownSysvar::description() const {
  const QvFormatArg name[] = {name_};
  return qvMessageText(eQvUnknownSysvarText, name);
}

QvError_InvalidSysvarValue::QvError_InvalidSysvarValue(QvInvalidSysvarValueErrCtx* context)
    : QvError(eQvInvalidInput, context) {}

const QvInvalidSysvarValueErrCtx* QvError_InvalidSysvarValue::sysvarContext() const {
  // The unchecked cast holds because the constructor accepts no other kind of context.
  return static_cast<const QvInvalidSysvarValueErrCtx*>(context());
}

QvResBufPtr QvError_InvalidSysvarValue::lowerLimit() const {
  return sysvarContext()->lowerLimit();
}

QvResBufPtr QvError_InvalidSysvarValue::upperLimit() const {
  return sysvarContext()->upperLimit();
}

QvString QvError_InvalidSysvarValue::variableName() const {
  return sysvarContext()->variableName();
}

QvError_UnknownSysvar::QvError_UnknownSysvar(const QvString& name)
    : QvError(eQvInvalidInput, new QvRxObjectImpl<QvErrorContextUnknownSysvar>(name)) {}

QvString QvError_UnknownSysvar::variableName() const {
  return static_cast<const QvErrorContextUnknownSysvar*>(context())->variableName();
}

QvError_InvalidSysvarValue qvMakeSysvarRangeError(const QvString& name, std::int32_t lower,
                                                  std::int32_t upper) {
  // The temporary smart pointers keep the new buffers alive until the whole return expression
  // ends; by then the context has its own references.
  return QvError_InvalidSysvarValue(newRangeContext(
      name, qvNewResBufInt32(kQvResBufInt32, lower).get(),
      qvNewResBufInt32(kQvResBufInt32, upper).get()));
}

QvError_InvalidSysvarValue qvMakeSysvarRangeErrorReal(const QvString& name, double lower,
                                                      double upper) {
  return QvError_InvalidSysvarValue(newRangeContext(
      name, qvNewResBufDouble(kQvResBufReal, lower).get(),
      qvNewResBufDouble(kQvResBufReal, upper).get()));
}

QvError_InvalidSysvarValue qvMakeSysvarError(const QvString& name) {
  auto* context = new QvRxObjectImpl<QvInvalidSysvarValueDefErrCtx>();
  // With null limits the limit accessors return null, and the derived context's text needs the
  // name alone.
  context->setFields(name, nullptr, nullptr);
  return QvError_InvalidSysvarValue(context);
}

QvError_UnknownSysvar qvMakeUnknownSysvarError(const QvString& name) {
  return QvError_UnknownSysvar(name);
}
