// How the geometry library reports what it cannot do. Operations call qvGeErrorHandler with a
// result code (3 not implemented, 4 not applicable, 5 invalid input, 144 knots out of order,
// 145 out of range, 147 degenerate geometry, 148 invalid axis, 254 not initialised); the
// default hook throws QvError with the code. Each operation names the fallback result it gives
// when a hook returns instead.
#pragma once

#include "kit/ge/entity_kind.h"
#include "kit/rx/error.h"

using QvGeErrorHook = void (*)(QvResultCode code);

// The process-wide geometry error hook.
void qvGeErrorHandler(QvResultCode code);
// The default hook: throws QvError(code).
void qvGeThrowError(QvResultCode code);
// Installs hook (null restores qvGeThrowError) and returns the one it replaces.
QvGeErrorHook qvGeSetErrorHandler(QvGeErrorHook hook);

// The context of a not-implemented error: code 3, described as its stored message filled with
// the text of code 3.
class QvGeNotImplementedAtErrorContext : public QvErrorContext {
 public:
  explicit QvGeNotImplementedAtErrorContext(const QvString& message) : message_(message) {}
  QvString description() const override;
  QvResultCode code() const override { return eQvNotImplementedYet; }

 private:
  QvString message_;
};

class QvError_GeNotImplemted : public QvError {
 public:
  explicit QvError_GeNotImplemted(const QvString& message);
};

// The error for message (which starts with "%s", filled with the text of code 3).
QvError_GeNotImplemted qvGeReportNotImplemented(const QvString& message);

// The body of an operation the class of kind does not implement: reports code 3 through the
// hook and returns when the hook returns (the caller then gives its fallback). A QvError of
// code 3 from the hook becomes QvError_GeNotImplemted naming the kind; other codes pass
// unchanged.
void qvGeNotImplemented(QvGeEntityKind kind);
