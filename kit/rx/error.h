// The kit's one exception family. An error holds a counted context that knows the result
// code, describes itself from the message table and links to the context of a previous error,
// so a chain of causes travels with the exception. Copies of an error share its context.
#pragma once

#include <exception>

#include "kit/rx/common_messages.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvErrorContext : public QvRxObject {
 public:
  // The text of this context alone.
  virtual QvString description() const = 0;
  virtual QvResultCode code() const = 0;

  // This context's description, then "\n Previous error: " and the description of each
  // previous context, nearest first.
  QvString fullDescription() const;
  const QvErrorContext* previous() const { return previous_.get(); }
  // Links previous (null ends the chain). A context whose own chain leads back to this one is
  // refused (the chain would never end).
  void setPrevious(QvErrorContext* previous);

 private:
  QvSmartPtr<QvErrorContext> previous_;
};

// The code and its message-table text.
class QvDefaultErrorContext : public QvErrorContext {
 public:
  explicit QvDefaultErrorContext(QvResultCode code) : code_(code) {}
  QvString description() const override;
  QvResultCode code() const override { return code_; }

 private:
  QvResultCode code_;
};

// The code's text followed by `: "file name"` and, when the system told why, ` (reason)`.
class QvFileExceptionContext : public QvDefaultErrorContext {
 public:
  QvFileExceptionContext(QvResultCode code, const QvString& fileName, const QvString& reason = QvString())
      : QvDefaultErrorContext(code), fileName_(fileName), reason_(reason) {}
  QvString description() const override;
  const QvString& fileName() const { return fileName_; }

 private:
  QvString fileName_;
  QvString reason_;
};

// The code's text followed by ": " and what it concerns ("Null object Id: the model space
// block").
class QvSubjectErrorContext : public QvDefaultErrorContext {
 public:
  QvSubjectErrorContext(QvResultCode code, const QvString& subject) : QvDefaultErrorContext(code), subject_(subject) {}
  QvString description() const override;

 private:
  QvString subject_;
};

// Code 3 for an operation the kit has not built yet: "Not implemented yet: " and what is
// missing.
class QvNotBuiltContext : public QvDefaultErrorContext {
 public:
  explicit QvNotBuiltContext(const char* what) : QvDefaultErrorContext(eQvNotImplementedYet), what_(what) {}
  QvString description() const override;
  const char* what() const { return what_; }

 private:
  const char* what_;  // a literal of the stub
};

// Code 63, described by text 786 with the object's class name and the asked class name.
class QvError_NotThatKindOfClassContext : public QvErrorContext {
 public:
  QvError_NotThatKindOfClassContext(const QvString& objectClass, const QvString& askedClass)
      : objectClass_(objectClass), askedClass_(askedClass) {}
  QvString description() const override;
  QvResultCode code() const override { return eQvNotThatKindOfClass; }

 private:
  QvString objectClass_;
  QvString askedClass_;
};

class QvError : public std::exception {
 public:
  // An error with a default context for the code.
  explicit QvError(QvResultCode code);
  // An error holding context (a reference is added).
  explicit QvError(QvErrorContext* context);

  QvResultCode code() const;
  // The full description of the context chain (message table texts).
  QvString description() const;
  // Makes other's context the previous context of this error's context; every copy of this
  // error sees the new chain.
  void setPreviousError(const QvError& other);
  QvErrorContext* context() const { return context_.get(); }
  // "kit error <code>": never throws and never reads the message table.
  const char* what() const noexcept override { return what_; }

 protected:
  // An error taking over made (which holds one reference for it), or with a default context
  // for code when made is null.
  QvError(QvResultCode code, QvErrorContext* made);

 private:
  void setWhat();

  QvResultCode code_ = 0;  // kept for reading when the context could not be made
  QvSmartPtr<QvErrorContext> context_;
  char what_[32] = {};
};

class QvError_NotThatKindOfClass : public QvError {
 public:
  // The classes' names are stored (a null class gives an empty name).
  QvError_NotThatKindOfClass(const QvRxClass* objectClass, const QvRxClass* askedClass);
};

// Code 3 naming what is not built yet (QV_NOT_BUILT).
class QvError_NotBuilt : public QvError {
 public:
  explicit QvError_NotBuilt(const char* what);
};

// A code about one thing, which its description names.
class QvError_About : public QvError {
 public:
  QvError_About(QvResultCode code, const QvString& subject);
};

class QvError_InvalidIndex : public QvError {
 public:
  QvError_InvalidIndex() : QvError(eQvInvalidIndex) {}
};

class QvError_InvalidKey : public QvError {
 public:
  QvError_InvalidKey();
};

class QvError_FileException : public QvError {
 public:
  QvError_FileException(QvResultCode code, const QvString& fileName);
  // With the system's reason ("No such file or directory").
  QvError_FileException(QvResultCode code, const QvString& fileName, const QvString& reason);
  // With the reason errno gives (the text of systemError).
  static QvError_FileException fromErrno(QvResultCode code, const QvString& fileName, int systemError);
};

class QvError_FileNotFound : public QvError_FileException {
 public:
  explicit QvError_FileNotFound(const QvString& fileName);
};
