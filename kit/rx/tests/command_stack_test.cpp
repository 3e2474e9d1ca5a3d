#include "kit/rx/command_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

std::vector<std::u16string> heard;

void failingCommand(QvEdCommandContext*) { qvRaise(eQvInvalidInput); }
void cancellingCommand(QvEdCommandContext*) { throw QvEdCancel(); }
void quietCommand(QvEdCommandContext*) { heard.push_back(u"ran"); }

class ListeningReactor : public QvEdCommandStackReactor {
 public:
  ListeningReactor(const char16_t* tag, QvEdCommandStackReactor* detachAtAdd = nullptr)
      : tag_(tag), detach_(detachAtAdd) {}
  void onCommandAdded(QvEdCommand* command) override {
    note(u"added", command);
    if (detach_ != nullptr) qvCommandStack()->detachReactor(detach_);
  }
  void onCommandRemoving(QvEdCommand* command) override { note(u"removing", command); }
  void onCommandFinished(QvEdCommand* command, QvEdCommandContext*) override {
    note(u"finished", command);
  }
  void onCommandCancelled(QvEdCommand* command, QvEdCommandContext*) override {
    note(u"cancelled", command);
  }
  void onCommandFailed(QvEdCommand* command, QvEdCommandContext*) override {
    note(u"failed", command);
  }

 private:
  void note(const char16_t* what, QvEdCommand* command) {
    heard.push_back(std::u16string(tag_) + u":" + what + u" " + qvText(command->globalName()));
  }
  const char16_t* tag_;
  QvEdCommandStackReactor* detach_;
};

class CommandStack : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    stack = qvCommandStack();
    heard.clear();
  }
  QvEdCommand* add(const char16_t* group, const char16_t* global, const char16_t* local,
                   QvEdCommandFunction function = quietCommand) {
    return stack->registerNewCommand(group, global, local, 0, function);
  }
  std::vector<std::u16string> namesOf(QvSmartPtr<QvRxIterator> it) {
    std::vector<std::u16string> names;
    for (; !it->done(); it->next())
      names.push_back(qvText(QvSmartPtr<QvEdCommand>(it->object())->globalName()));
    return names;
  }
  QvEdCommandStackPtr stack;
};

TEST_F(CommandStack, NamesAreUniqueWithinAGroupWithoutCaseAndGroupsKeepCase) {
  QvEdCommand* line = add(u"A", u"LINE", u"L");
  EXPECT_EQ(qvCodeThrownBy([&] { add(u"A", u"line", u"other"); }), 27u);
  EXPECT_EQ(qvCodeThrownBy([&] { add(u"A", u"CIRCLE", u"l"); }), 27u);
  EXPECT_EQ(stack->findCommand(u"L", kQvCmdLocalNames, u"A"), line);
  EXPECT_EQ(stack->findCommand(u"line", kQvCmdGlobalNames, u"A"), line);
  EXPECT_EQ(stack->findCommand(u"CIRCLE"), nullptr);
  QvEdCommand* newer = add(u"a", u"LINE", u"L");
  EXPECT_EQ(stack->findCommand(u"LINE"), newer);  // newest group first
  EXPECT_EQ(qvCodeThrownBy([&] { stack->findCommand(u"LINE", 3, u"B"); }), eQvInvalidInput);
}

TEST_F(CommandStack, LocalNamesWinWithBothFlagsAndAreIgnoredWithGlobalOnly) {
  QvEdCommand* move = add(u"G", u"MOVE", u"COPY");
  QvEdCommand* copy = add(u"G", u"COPY", u"C");
  EXPECT_EQ(stack->findCommand(u"COPY", kQvCmdGlobalNames | kQvCmdLocalNames), move);
  EXPECT_EQ(stack->findCommand(u"COPY", kQvCmdGlobalNames), copy);
  EXPECT_EQ(stack->findCommand(u"C", kQvCmdGlobalNames), nullptr);
}

TEST_F(CommandStack, ListsEveryCommandGroupByGroupAndDropsAnEmptiedGroup) {
  add(u"one", u"A1", u"a1");
  add(u"one", u"A2", u"a2");
  add(u"two", u"B1", u"b1");
  add(u"three", u"C1", u"c1");
  add(u"three", u"C2", u"c2");
  add(u"three", u"C3", u"c3");
  EXPECT_EQ(namesOf(stack->allCommands()),
            (std::vector<std::u16string>{u"A1", u"A2", u"B1", u"C1", u"C2", u"C3"}));
  stack->unregisterCommandNamed(u"two", u"B1");
  EXPECT_EQ(qvCodeThrownBy([&] { stack->commandsOfGroup(u"two"); }), eQvInvalidKey);
  int groups = 0;
  for (auto it = stack->groupList(); !it->done(); it->next()) ++groups;
  EXPECT_EQ(groups, 2);
  EXPECT_EQ(qvCodeThrownBy([&] { stack->unregisterCommandNamed(u"two", u"B1"); }), eQvInvalidInput);
  stack->unregisterGroup(u"three");
  EXPECT_EQ(namesOf(stack->allCommands()), (std::vector<std::u16string>{u"A1", u"A2"}));
  EXPECT_EQ(qvCodeThrownBy([&] { stack->unregisterGroup(u"three"); }), eQvInvalidInput);
}

TEST_F(CommandStack, ReactorsDetachedDuringAPassAreSkipped) {
  auto last = QvRxObjectImpl<ListeningReactor>::createObject(u"c");
  auto first = QvRxObjectImpl<ListeningReactor>::createObject(u"a", last.get());
  auto middle = QvRxObjectImpl<ListeningReactor>::createObject(u"b");
  stack->attachReactor(first.get());
  stack->attachReactor(middle.get());
  stack->attachReactor(middle.get());  // once only
  stack->attachReactor(last.get());
  add(u"G", u"ONE", u"one");
  EXPECT_EQ(heard, (std::vector<std::u16string>{u"a:added ONE", u"b:added ONE"}));
}

TEST_F(CommandStack, RunsCommandsAndTellsReactorsHowTheyEnded) {
  auto reactor = QvRxObjectImpl<ListeningReactor>::createObject(u"r");
  stack->attachReactor(reactor.get());
  add(u"G", u"OK", u"ok");
  add(u"G", u"FAIL", u"fail", failingCommand);
  add(u"G", u"STOP", u"stop", cancellingCommand);
  heard.clear();
  stack->runCommandNamed(u"ok", nullptr);
  EXPECT_EQ(qvCodeThrownBy([&] { stack->runCommandNamed(u"FAIL", nullptr); }), eQvInvalidInput);
  EXPECT_THROW(stack->runCommandNamed(u"STOP", nullptr), QvEdCancel);
  stack->runCommandNamed(u"unknown", nullptr);
  EXPECT_EQ(heard, (std::vector<std::u16string>{u"ran", u"r:finished OK", u"r:failed FAIL",
                                                u"r:cancelled STOP"}));
  QvSmartPtr<QvEdCommand> noFunction(stack->registerNewCommand(u"G", u"NONE", u"none", 0, nullptr));
  EXPECT_EQ(qvCodeThrownBy([&] { stack->runCommand(noFunction.get(), nullptr); }),
            eQvNotApplicable);
}

}  // namespace
