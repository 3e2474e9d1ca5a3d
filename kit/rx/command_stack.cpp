/*
 * Keeps commands in named groups, finds and runs them by name, and tells attached reactors about
 * each step. A group indexes its commands twice, by global and by local name, and both indexes
 * must change together. The groups dictionary owns the groups, while newestFirst_ lists the same
 * groups as bare pointers in search order. Running by name goes through findCommand, then asks the
 * reactors if nothing was found, and ends in runCommand, which reports the start and then the
 * finish, cancellation or failure.
 */
#include "kit/rx/command_stack.h"

#include <algorithm>

#include "kit/rx/class_registration.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_messages.h"

namespace {

// Declared ahead because the member definitions below name it, while its body needs the
// implementation class defined further down.
QvRxObject* constructCommandStack();

}  // namespace

QV_RX_DEFINE_MEMBERS(QvEdCommandContext, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvEdCommand, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvEdCommandStackReactor, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(GroupHolder, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvEdCommandStack, QvRxObject, constructCommandStack)

GroupHolder::GroupHolder()
    : byGlobalName(qvNewCaseInsensitiveDictionary()),
      byLocalName(qvNewCaseInsensitiveDictionary()) {}

namespace {

class QvEdCommandImpl : public QvEdCommand {
 public:
  QvEdCommandImpl(const QvString& group, const QvString& global, const QvString& local,
                  std::uint32_t flags, QvEdCommandFunction function, QvRxModule* module)
      : group_(group),
        global_(global),
        local_(local),
        flags_(flags),
        function_(function),
        module_(module) {}
  QvString groupName() const override { return group_; }
  QvString globalName() const override { return global_; }
  QvString localName() const override { return local_; }
  void run(QvEdCommandContext* context) override {
    // A command may be registered without a function; the error comes only when it is run.
    if (function_ == nullptr) qvRaise(eQvNotApplicable);
    function_(context);
  }
  QvRxModule* module() const override { return module_; }
  // 512 is bit 9 alone: flags 1 become 513 when it is set and 1 again when it is cleared.
  void setFlagBit9(bool on) override { flags_ = on ? (flags_ | 512u) : (flags_ & ~512u); }
  std::uint32_t flags() const override { return flags_; }

 private:
  QvString group_, global_, local_;
  std::uint32_t flags_;
  QvEdCommandFunction function_;
  QvRxModule* module_;
};

// An iterator over a list of objects taken when it was made.
class QvSnapshotIterator : public QvRxIterator {
 public:
  explicit QvSnapshotIterator(std::vector<QvRxObjectPtr> items) : items_(std::move(items)) {}
  bool done() const override { return at_ >= items_.size(); }
  bool next() override {
    // Calling next at the end leaves the position alone and answers false again.
    if (!done()) ++at_;
    return !done();
  }
  QvRxObjectPtr object() const override {
    if (done()) qvRaiseInvalidIndex();
    return items_[at_];
  }

 private:
  std::vector<QvRxObjectPtr> items_;
  std::size_t at_ = 0;
};

using Reactor = QvSmartPtr<QvEdCommandStackReactor>;
using Group = QvSmartPtr<GroupHolder>;

std::vector<QvRxObjectPtr> entriesOf(const QvRxDictionaryPtr& dictionary) {
  std::vector<QvRxObjectPtr> items;
  for (auto it = dictionary->newIterator(kQvDictIterEntries); !it->done(); it->next())
    items.push_back(it->object());
  return items;
}

class QvEdCommandStackImpl : public QvEdCommandStack {
 public:
  void attachReactor(QvEdCommandStackReactor* reactor) override {
    // A null or already attached reactor is ignored, so the list holds each reactor once and
    // detachReactor needs to erase one entry only.
    if (reactor != nullptr && !isAttached(reactor)) reactors_.emplace_back(reactor);
  }
  void detachReactor(QvEdCommandStackReactor* reactor) override {
    auto found = std::find_if(reactors_.begin(), reactors_.end(),
                              [&](const Reactor& r) { return r.get() == reactor; });
    if (found != reactors_.end()) reactors_.erase(found);
  }

  void registerCommand(QvEdCommand* command) override {
    if (command == nullptr) qvRaise(eQvNullObjectPointer);
    const QvString groupName = command->groupName();
    Group group = findGroup(groupName);
    bool made = group.isNull();
    if (made) group = QvRxObjectImpl<GroupHolder>::createObject();
    QvString global = command->globalName(), local = command->localName();
    // Both names are checked before anything is stored, so a refused command leaves no half entry
    // and no empty new group. Names clash only within their group; the same name may exist in
    // another one.
    if (group->byGlobalName->hasName(global) || group->byLocalName->hasName(local))
      qvRaise(eQvDuplicateKey);
    group->byGlobalName->setItem(global, command);
    group->byLocalName->setItem(local, command);
    if (made) {
      groups_->setItem(groupName, group.get());
      // Groups are ordered by when they were made: after A and then B the list is B, A. A command
      // added later to A does not move it forward.
      newestFirst_.insert(newestFirst_.begin(), group.get());
    }
    // The command is already stored here, so a reactor can look it up, and an error thrown by a
    // reactor does not undo the registration.
    notify([&](QvEdCommandStackReactor* r) { r->onCommandAdded(command); });
  }

  QvRxDictionaryIteratorPtr commandsOfGroup(const QvString& name) override {
    Group group = findGroup(name);
    if (group.isNull()) qvRaise(eQvInvalidKey);
    return group->byGlobalName->newIterator(kQvDictIterEntries);
  }

  QvSmartPtr<QvRxIterator> allCommands() override {
    std::vector<QvRxObjectPtr> commands;
    // Walks the global index alone, as each command is also in the local one and would otherwise
    // be listed twice. The groups come in the dictionary's order, not newest first.
    for (const QvRxObjectPtr& entry : entriesOf(groups_)) {
      auto* group = static_cast<GroupHolder*>(entry.get());
      for (QvRxObjectPtr& command : entriesOf(group->byGlobalName))
        commands.push_back(std::move(command));
    }
    return snapshot(std::move(commands));
  }

  QvSmartPtr<QvRxIterator> groupList() override {
    std::vector<QvRxObjectPtr> dictionaries;
    // The items handed out are the groups' global-name dictionaries, not the GroupHolder objects.
    for (GroupHolder* group : newestFirst_) dictionaries.emplace_back(group->byGlobalName.get());
    return snapshot(std::move(dictionaries));
  }

  QvEdCommand* findCommand(const QvString& name, int flags, const QvString& groupName) override {
    if (!groupName.isEmpty()) {
      Group group = findGroup(groupName);
      if (group.isNull()) qvRaise(eQvInvalidInput);
      return searchGroup(group.get(), name, flags);
    }
    // The search is group by group, so a global match in a newer group wins over a local match in
    // an older one.
    for (GroupHolder* group : newestFirst_)
      if (QvEdCommand* found = searchGroup(group, name, flags)) return found;
    return nullptr;
  }

  void runCommandNamed(const QvString& name, QvEdCommandContext* context, int flags,
                       const QvString& group) override {
    // The reference held here keeps the command alive to the end of the run, even if it
    // unregisters itself.
    QvSmartPtr<QvEdCommand> command(findCommand(name, flags, group));
    for (const Reactor& reactor : std::vector<Reactor>(reactors_)) {
      // The first reactor to supply a command ends the asking. If none does, nothing runs and no
      // error is raised.
      if (!command.isNull()) break;
      command = QvSmartPtr<QvEdCommand>(reactor->resolveUnknownCommand(name, context));
    }
    if (!command.isNull()) runCommand(command.get(), context);
  }

  void runCommand(QvEdCommand* command, QvEdCommandContext* context) override {
    // Stands outside the try: an error thrown by a reactor here stops the command from running and
    // sends no failure notice. The caller must keep the command alive until the last notice, as no
    // reference is taken here.
    notify([&](QvEdCommandStackReactor* r) { r->onCommandStarting(command, context); });
    try {
      command->run(context);
    } catch (const QvEdCancel& cancel) {
      notifyAfterFailure(
          cancel, [&](QvEdCommandStackReactor* r) { r->onCommandCancelled(command, context); });
      throw;
    } catch (const QvError& error) {
      notifyAfterFailure(error,
                         [&](QvEdCommandStackReactor* r) { r->onCommandFailed(command, context); });
      throw;
    } catch (...) {
      // What was thrown is not a QvError, so it cannot be attached to a reactor's error; an error
      // thrown by a reactor here simply replaces it.
      notify([&](QvEdCommandStackReactor* r) { r->onCommandFailed(command, context); });
      throw;
    }
    notify([&](QvEdCommandStackReactor* r) { r->onCommandFinished(command, context); });
  }

  void unregisterCommand(QvEdCommand* command) override {
    if (command == nullptr) qvRaise(eQvNullObjectPointer);
    unregisterCommandNamed(command->groupName(), command->globalName());
  }

  void unregisterCommandNamed(const QvString& groupName, const QvString& globalName) override {
    Group group = findGroup(groupName);
    if (group.isNull()) qvRaise(eQvInvalidInput);
    // This reference keeps the command alive after the global index drops it, since its local name
    // is still needed for the second removal.
    QvSmartPtr<QvEdCommand> command(group->byGlobalName->itemByName(globalName));
    if (command.isNull() || !group->byLocalName->hasName(command->localName()))
      qvRaise(eQvInvalidInput);
    // Reactors hear of the removal while the command is still registered; if one throws, both
    // indexes stay as they were.
    notify([&](QvEdCommandStackReactor* r) { r->onCommandRemoving(command.get()); });
    group->byGlobalName->removeByName(globalName);
    group->byLocalName->removeByName(command->localName());
    // A group lasts only as long as it has commands; registering under the name again makes a new
    // group at the front of the search order.
    if (group->byGlobalName->itemCount() == 0) removeGroup(groupName, group.get());
  }

  void unregisterGroup(const QvString& groupName) override {
    Group group = findGroup(groupName);
    if (group.isNull()) qvRaise(eQvInvalidInput);
    // All the notices go out first and the group is then dropped whole, so an error from a reactor
    // leaves every command registered.
    for (const QvRxObjectPtr& entry : entriesOf(group->byGlobalName)) {
      auto* command = static_cast<QvEdCommand*>(entry.get());
      notify([&](QvEdCommandStackReactor* r) { r->onCommandRemoving(command); });
    }
    removeGroup(groupName, group.get());
  }

 private:
  static QvSmartPtr<QvRxIterator> snapshot(std::vector<QvRxObjectPtr> items) {
    return QvRxObjectImpl<QvSnapshotIterator, QvRxIterator>::createObject(std::move(items));
  }

  Group findGroup(const QvString& name) const {
    QvRxObjectPtr entry = groups_->itemByName(name);
    // Passes the entry's reference on to the typed pointer without a further count; an unknown
    // name gives a null group, which callers test for.
    return Group::adopt(static_cast<GroupHolder*>(entry.detach()));
  }

  static QvEdCommand* searchGroup(GroupHolder* group, const QvString& name, int flags) {
    QvRxObjectPtr found;
    // With both flags the local name wins and the global one is tried only after it fails; with
    // neither flag nothing is found.
    if ((flags & kQvCmdLocalNames) != 0) found = group->byLocalName->itemByName(name);
    if (found.isNull() && (flags & kQvCmdGlobalNames) != 0)
      found = group->byGlobalName->itemByName(name);
    return static_cast<QvEdCommand*>(found.get());  // the group keeps it alive
  }

  void removeGroup(const QvString& name, GroupHolder* group) {
    // The bare pointer goes first, so the list never points to a group the dictionary has
    // released. The group must be in the list.
    newestFirst_.erase(std::find(newestFirst_.begin(), newestFirst_.end(), group));
    groups_->removeByName(name);
  }

  bool isAttached(const QvEdCommandStackReactor* reactor) const {
    return std::any_of(reactors_.begin(), reactors_.end(),
                       [&](const Reactor& r) { return r.get() == reactor; });
  }

  template <class Call>
  void notify(Call call) {
    // The copy lets reactors attach or detach during the calls: one attached meanwhile waits for
    // the next notice, and one detached meanwhile is skipped by the isAttached test.
    const std::vector<Reactor> pass = reactors_;
    for (const Reactor& reactor : pass)
      if (isAttached(reactor.get())) call(reactor.get());
  }

  // A reactor's error thrown while the command's error is on its way wins, with the command's
  // error as its previous one.
  template <class Call>
  void notifyAfterFailure(const QvError& commandError, Call call) {
    try {
      notify(call);
    } catch (QvError& reactorError) {
      reactorError.setPreviousError(commandError);
      throw;
    }
  }

  QvRxDictionaryPtr groups_ = qvNewUnlockedDictionary();
  std::vector<GroupHolder*> newestFirst_;  // the groups dictionary holds them
  std::vector<Reactor> reactors_;
};

QvRxObject* constructCommandStack() {
  return QvRxObjectImpl<QvEdCommandStackImpl, QvEdCommandStack>::createObject().detach();
}

}  // namespace

QvEdCommand* QvEdCommandStack::registerNewCommand(const QvString& group, const QvString& globalName,
                                                  const QvString& localName, std::uint32_t flags,
                                                  QvEdCommandFunction function,
                                                  QvRxModule* module) {
  // A null module stands for the current one. If registerCommand refuses the command, this pointer
  // holds the last reference and frees it.
  auto command = QvRxObjectImpl<QvEdCommandImpl, QvEdCommand>::createObject(
      group, globalName, localName, flags, function, module != nullptr ? module : qvCurrentModule);
  registerCommand(command.get());
  return command.get();  // the group holds it
}

QvEdCommandStackPtr qvCommandStack() {
  QvRxDictionaryPtr registry = qvSystemRegistryOrNull();
  // Callers must expect null when there is no system registry. The stack is looked up on each call
  // and not remembered here.
  if (registry.isNull()) return nullptr;
  return QvEdCommandStackPtr::cast(registry->itemByName(u"QVRX_REGISTERED_COMMANDS").get());
}
