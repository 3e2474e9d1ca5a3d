/*
 * Builds the kit's errors and turns them into text. Each detailed constructor makes its context
 * with newContext and hands it to the protected QvError constructor, which adopts the reference
 * and falls back to a default context when none came. Message text is put together only when
 * description() is called, by walking the chain of previous contexts. When even the default
 * context could not be made, the error still answers from its stored code.
 */
#include "kit/rx/error.h"

#include <cstdio>
#include <cstring>

#include "kit/rx/message_table.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_messages.h"

namespace {

// A context made with the nothrow form: null when memory is exhausted, so that building an
// error never throws another one.
template <class Context, class... Args>
QvErrorContext* newContext(Args&&... args) {
  return new (std::nothrow) QvRxObjectImpl<Context>(std::forward<Args>(args)...);
}

QvString classNameOf(const QvRxClass* cls) {
  return cls == nullptr ? QvString() : cls->className();
}

}  // namespace

void qvRaise(QvResultCode code) { throw QvError(code); }

void qvRaiseInvalidIndex() { throw QvError_InvalidIndex(); }

void qvRaiseNotBuilt(const char* what) { throw QvError_NotBuilt(what); }

QvString QvErrorContext::fullDescription() const {
  QvString text = description();
  // Takes description() of each cause, not fullDescription(), which would repeat the rest of the
  // chain at each step. Three linked contexts give "A\n Previous error: B\n Previous error: C".
  for (const QvErrorContext* cause = previous(); cause != nullptr; cause = cause->previous()) {
    text.appendWide(u"\n Previous error: ");
    text.append(cause->description());
  }
  return text;
}

void QvErrorContext::setPrevious(QvErrorContext* previous) {
  // The walk starts at previous itself, so linking a context to itself is refused too, and the old
  // link then stays. It ends because previous_ is set nowhere else, so no existing chain has a
  // loop.
  for (const QvErrorContext* cause = previous; cause != nullptr; cause = cause->previous())
    if (cause == this) return;
  previous_ = QvSmartPtr<QvErrorContext>(previous);
}

QvString QvDefaultErrorContext::description() const { return qvMessageText(code_); }

QvString QvFileExceptionContext::description() const {
  // The qualified call gets the base text; a plain description() would call this override again
  // without end.
  QvString text = QvDefaultErrorContext::description();
  text.appendWide(u": \"");
  text.append(fileName_);
  text.appendChar(u'"');
  if (!reason_.isEmpty()) {
    text.appendWide(u" (");
    text.append(reason_);
    text.appendChar(u')');
  }
  return text;
}

QvString QvSubjectErrorContext::description() const {
  QvString text = QvDefaultErrorContext::description();
  text.appendWide(u": ");
  text.append(subject_);
  return text;
}

QvString QvNotBuiltContext::description() const {
  QvString text = QvDefaultErrorContext::description();
  text.appendWide(u": ");
  text.appendNarrowText(what_);
  return text;
}

QvString QvError_NotThatKindOfClassContext::description() const {
  const QvFormatArg names[] = {objectClass_, askedClass_};
  return qvMessageText(eQvCastFailedText, names);
}

QvError::QvError(QvResultCode code) : QvError(code, nullptr) {}

QvError::QvError(QvResultCode code, QvErrorContext* made) : code_(code) {
  // Null also arrives when a detailed context could not be allocated: the error then loses its
  // file name or subject but keeps its code.
  if (made == nullptr) made = newContext<QvDefaultErrorContext>(code);
  // adopt takes over the reference made already carries; adding another would keep the context
  // alive for good.
  context_ = QvSmartPtr<QvErrorContext>::adopt(made);
  setWhat();
}

QvError::QvError(QvErrorContext* context) : context_(context) {
  code_ = context == nullptr ? eQvOk : context->code();
  setWhat();
}

// Formatted at construction so that what() only returns a pointer. The 10 characters of the
// prefix, at most 10 digits of a 32-bit code and the terminator fit in 32 bytes.
void QvError::setWhat() { std::snprintf(what_, sizeof what_, "kit error %u", unsigned(code_)); }

QvResultCode QvError::code() const { return context_ ? context_->code() : code_; }

QvString QvError::description() const {
  return context_ ? context_->fullDescription() : qvMessageText(code_);
}

void QvError::setPreviousError(const QvError& other) {
  // With no context here there is nothing to link to and the call does nothing; an other without a
  // context passes null, which ends this error's chain.
  if (context_) context_->setPrevious(other.context_.get());
}

QvError_NotThatKindOfClass::QvError_NotThatKindOfClass(const QvRxClass* objectClass,
                                                       const QvRxClass* askedClass)
    : QvError(eQvNotThatKindOfClass, newContext<QvError_NotThatKindOfClassContext>(
                                         classNameOf(objectClass), classNameOf(askedClass))) {}

QvError_InvalidKey::QvError_InvalidKey() : QvError(eQvInvalidKey) {}

QvError_FileException::QvError_FileException(QvResultCode code, const QvString& fileName)
    : QvError(code, newContext<QvFileExceptionContext>(code, fileName)) {}

QvError_FileException::QvError_FileException(QvResultCode code, const QvString& fileName, const QvString& reason)
    : QvError(code, newContext<QvFileExceptionContext>(code, fileName, reason)) {}

QvError_FileException QvError_FileException::fromErrno(QvResultCode code, const QvString& fileName,
                                                       int systemError) {
  QvString reason;
  // The text is copied at once, since a later strerror call may overwrite its buffer.
  reason.appendNarrowText(std::strerror(systemError));
  return QvError_FileException(code, fileName, reason);
}

QvError_FileNotFound::QvError_FileNotFound(const QvString& fileName)
    : QvError_FileException(eQvFileNotFound, fileName) {}

QvError_About::QvError_About(QvResultCode code, const QvString& subject)
    : QvError(code, newContext<QvSubjectErrorContext>(code, subject)) {}

// The context keeps the pointer, not the characters, so what must outlive every copy of the error,
// as a string literal does.
QvError_NotBuilt::QvError_NotBuilt(const char* what)
    : QvError(eQvNotImplementedYet, newContext<QvNotBuiltContext>(what)) {}
