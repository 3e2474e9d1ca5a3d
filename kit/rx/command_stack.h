// The command stack: named commands in named groups, looked up by global or local name, run
// with a context, and watched by reactors. The run time keeps one in its registry under
// "QVRX_REGISTERED_COMMANDS".
#pragma once

#include <cstdint>
#include <vector>

#include "kit/rx/error.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/rx_module.h"

// What a command asks its user and tells them, offered by the host that runs the command.
// Keywords are listed in one text, separated by spaces; a request answers the keyword's index.
// An answer left empty throws QvEdEmptyInput, a cancelled request QvEdCancel.
class QvEdUserIO {
 public:
  virtual ~QvEdUserIO() = default;
  virtual int keyword(const QvString& prompt, const QvString& keywords, int defaultIndex, int options) = 0;
  virtual int integer(const QvString& prompt, int options, int defaultValue) = 0;
  virtual double real(const QvString& prompt, int options, double defaultValue) = 0;
  virtual QvString filePath(const QvString& prompt, const QvString& defaultPath, const QvString& filter,
                            int options) = 0;
  virtual void putText(const QvString& text) = 0;
};

// What a command runs with; the stack only passes it on.
class QvEdCommandContext : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvEdCommandContext)
  // The dialogue with the user; null when the host offers none.
  virtual QvEdUserIO* userIO() { return nullptr; }
  // The drawing's database a drawing's context works on (a QvDbDatabase); null for a context
  // of no drawing.
  virtual QvRxObject* drawingDatabase() { return nullptr; }
};

// Thrown by a request whose answer was left empty.
class QvEdEmptyInput : public QvError {
 public:
  QvEdEmptyInput() : QvError(eQvInvalidInput) {}
};

// Thrown by a command that cancels itself ("User break").
class QvEdCancel : public QvError {
 public:
  QvEdCancel() : QvError(eQvUserBreak) {}
};

class QvEdCommand : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvEdCommand)
  virtual QvString groupName() const = 0;
  virtual QvString globalName() const = 0;
  virtual QvString localName() const { return globalName(); }
  virtual void run(QvEdCommandContext* context) = 0;
  virtual QvRxModule* module() const { return nullptr; }
  // Sets or clears flag bit 9 (value 512).
  virtual void setFlagBit9(bool) {}
  virtual std::uint32_t flags() const { return 0; }
};

using QvEdCommandFunction = void (*)(QvEdCommandContext* context);

class QvEdCommandStackReactor : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvEdCommandStackReactor)
  virtual void onCommandAdded(QvEdCommand*) {}
  virtual void onCommandRemoving(QvEdCommand*) {}
  virtual void onCommandStarting(QvEdCommand*, QvEdCommandContext*) {}
  virtual void onCommandFinished(QvEdCommand*, QvEdCommandContext*) {}
  virtual void onCommandCancelled(QvEdCommand*, QvEdCommandContext*) {}
  virtual void onCommandFailed(QvEdCommand*, QvEdCommandContext*) {}
  // A command for a name the stack does not know, or null.
  virtual QvEdCommand* resolveUnknownCommand(const QvString&, QvEdCommandContext*) {
    return nullptr;
  }
};

// One group of commands: by global name and by local name (both compared without case).
class GroupHolder : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(GroupHolder)
  GroupHolder();
  QvRxDictionaryPtr byGlobalName;
  QvRxDictionaryPtr byLocalName;
};

// Search flags of findCommand.
inline constexpr int kQvCmdGlobalNames = 1;
inline constexpr int kQvCmdLocalNames = 2;

class QvEdCommandStack : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvEdCommandStack)
  // Appends the reactor unless attached already.
  virtual void attachReactor(QvEdCommandStackReactor* reactor) = 0;
  virtual void detachReactor(QvEdCommandStackReactor* reactor) = 0;
  // Makes and registers a command (a null module means the module starting now); returns it
  // without a reference for the caller.
  QvEdCommand* registerNewCommand(const QvString& group, const QvString& globalName,
                                  const QvString& localName, std::uint32_t flags,
                                  QvEdCommandFunction function, QvRxModule* module = nullptr);
  // Code 27 when the group already holds the global or the local name (nothing changes).
  virtual void registerCommand(QvEdCommand* command) = 0;
  // The group's commands in registration order; code 38 for an unknown group.
  virtual QvRxDictionaryIteratorPtr commandsOfGroup(const QvString& group) = 0;
  // Every command, group by group in creation order.
  virtual QvSmartPtr<QvRxIterator> allCommands() = 0;
  // Each group's dictionary of commands by global name, newest group first.
  virtual QvSmartPtr<QvRxIterator> groupList() = 0;
  // The command named name (local names first with both flags), in group when given (code 5
  // for an unknown group), else in the newest group that has it; null when none does.
  virtual QvEdCommand* findCommand(const QvString& name, int flags = 3,
                                   const QvString& group = QvString()) = 0;
  // Runs the command found, or the first a reactor resolves; nothing when none.
  virtual void runCommandNamed(const QvString& name, QvEdCommandContext* context, int flags = 3,
                               const QvString& group = QvString()) = 0;
  // Runs the command with the reactors told of start and finish, cancel or failure; the
  // command's error passes on (a reactor's error thrown meanwhile wins, the command's as its
  // previous error).
  virtual void runCommand(QvEdCommand* command, QvEdCommandContext* context) = 0;
  virtual void unregisterCommand(QvEdCommand* command) = 0;
  // Code 5 when the group, the command or its local entry is missing.
  virtual void unregisterCommandNamed(const QvString& group, const QvString& globalName) = 0;
  // Code 5 for an unknown group.
  virtual void unregisterGroup(const QvString& group) = 0;
};

using QvEdCommandStackPtr = QvSmartPtr<QvEdCommandStack>;

// The run time's command stack; null while the kit is stopped or when the entry is another kind.
QvEdCommandStackPtr qvCommandStack();
