#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/gi/conveyor/conveyor_node.h"

namespace {

// Records the polylines it receives as their first x, prefixed by its name.
class Recorder : public QvGiEmptyGeometry {
 public:
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                  const QvGeVector3d*, std::int32_t) override {
    log_.push_back(name_ + ":" + std::to_string(count > 0 ? int(points[0].x) : -1));
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// A stage that adds 100 to every x, left out of the chain while switched off.
class Shift : public QvGiConveyorNodeImpl, public QvGiEmptyGeometry {
 public:
  void setOn(bool on) {
    on_ = on;
    repointSources();
  }
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t marker) override {
    std::vector<QvGePoint3d> moved(points, points + count);
    for (QvGePoint3d& p : moved) p.x += 100;
    destination().onPolyline(count, moved.data(), normal, extrusion, marker);
  }

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return on_ ? this : nullptr; }

 private:
  bool on_ = true;
};

void send(QvGiConveyorOutput& output, double x) {
  const QvGePoint3d point(x, 0, 0);
  output.sink()->onPolyline(1, &point, nullptr, nullptr, -1);
}

TEST(GiConveyorJointTest, StagesJoinInEitherOrderAndStepAsideWhenIdle) {
  std::vector<std::string> log;
  Recorder end("end", log);
  QvGiConveyorEntryPoint entry;
  EXPECT_EQ(entry.sink(), qvGiEmptySink());
  Shift first, second;
  first.input().attachSource(entry);     // joined before the stage behind it
  second.input().attachSource(first.output());
  second.output().setSink(&end);
  send(entry, 1);
  first.setOn(false);  // the entry point now delivers straight into the second stage
  EXPECT_EQ(entry.sink(), static_cast<QvGiConveyorGeometry*>(&second));
  send(entry, 2);
  second.setOn(false);  // both left out: straight into the end
  EXPECT_EQ(entry.sink(), static_cast<QvGiConveyorGeometry*>(&end));
  send(entry, 3);
  first.setOn(true);
  send(entry, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"end:201", "end:102", "end:3", "end:104"}));

  first.input().detachSource(entry);
  EXPECT_EQ(entry.sink(), qvGiEmptySink());
  send(entry, 5);  // dropped
  first.input().detachSource(entry);  // not attached: nothing happens
  EXPECT_EQ(log.size(), 4u);
}

TEST(GiConveyorJointTest, ConnectorsAndRepeatedSources) {
  std::vector<std::string> log;
  Recorder a("a", log), b("b", log);
  QvGiConveyorConnector connector;
  QvGiConveyorEntryPoint e1, e2, e3;
  for (QvGiConveyorEntryPoint* e : {&e1, &e2, &e3}) connector.attachSource(*e);
  connector.setSink(&a);
  send(e1, 1);
  send(e3, 3);
  connector.detachSource(e2);  // keeps delivering into the connector's sink
  connector.setSink(&b);
  send(e2, 2);
  send(e1, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:3", "a:2", "b:1"}));

  // The same output attached twice is listed twice; one detach removes one entry.
  Shift stage;
  stage.output().setSink(&b);
  QvGiConveyorEntryPoint twice;
  stage.input().attachSource(twice);
  stage.input().attachSource(twice);
  stage.input().detachSource(twice);
  EXPECT_EQ(twice.sink(), qvGiEmptySink());
  stage.setOn(false);  // the entry left re-points it
  EXPECT_EQ(twice.sink(), static_cast<QvGiConveyorGeometry*>(&b));
}

}  // namespace
