/*
 * Sends geometry errors through one replaceable function pointer and builds the not-implemented
 * error. qvGeNotImplemented calls the hook, catches a code 3 error and throws a more specific one
 * that names the kind.
 */
#include "kit/ge/geometry_error.h"

#include <new>

#include "kit/rx/message_table.h"

namespace {

QvGeErrorHook& currentHook() {
  // A local static is set on first use, so the hook is ready even during static initialisation.
  static QvGeErrorHook hook = qvGeThrowError;
  return hook;
}

}  // namespace

void qvGeErrorHandler(QvResultCode code) { currentHook()(code); }

void qvGeThrowError(QvResultCode code) { throw QvError(code); }

QvGeErrorHook qvGeSetErrorHandler(QvGeErrorHook hook) {
  // Copied before the assignment, since currentHook() returns a reference.
  const QvGeErrorHook previous = currentHook();
  currentHook() = hook == nullptr ? qvGeThrowError : hook;
  return previous;
}

QvString QvGeNotImplementedAtErrorContext::description() const {
  const QvString codeText = qvMessageText(code());
  const QvFormatArg args[] = {codeText};
  QvString text;
  text.formatArgs(message_.c_str(), args);
  return text;
}

QvError_GeNotImplemted::QvError_GeNotImplemted(const QvString& message)
    : QvError(eQvNotImplementedYet,
              new (std::nothrow) QvRxObjectImpl<QvGeNotImplementedAtErrorContext>(message)) {}

QvError_GeNotImplemted qvGeReportNotImplemented(const QvString& message) {
  return QvError_GeNotImplemted(message);
}

void qvGeNotImplemented(QvGeEntityKind kind) {
  try {
    qvGeErrorHandler(eQvNotImplementedYet);
  } catch (const QvError& error) {
    // A bare throw keeps the error's dynamic type.
    if (error.code() != eQvNotImplementedYet) throw;
    QvString message;
    // The first "%s" is filled with itself, so it survives as the placeholder that description()
    // later replaces.
    message.format(u"%s method %s for Ge type %s", u"%s", u"", qvGeEntityKindName(kind));
    throw qvGeReportNotImplemented(message);
  }
}
