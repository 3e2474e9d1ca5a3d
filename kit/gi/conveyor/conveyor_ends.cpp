#include "kit/gi/conveyor/conveyor_ends.h"

#include "kit/gi/conveyor/conveyor_node.h"

QvGiConveyorGeometry* qvGiEmptySink() {
  static QvGiEmptyGeometry empty;
  return &empty;
}

bool qvGiRemoveSource(QvGiConveyorSources& sources, const QvGiConveyorOutput* source) {
  for (QvGiConveyorSources::size_type i = 0; i < sources.length(); ++i)
    if (sources[i] == source) {
      sources.removeAt(i);
      return true;
    }
  return false;
}

void QvGiConveyorConnector::attachSource(QvGiConveyorOutput& source) {
  sources_.append(&source);
  source.setSink(sink_);
}

void QvGiConveyorConnector::detachSource(QvGiConveyorOutput& source) {
  qvGiRemoveSource(sources_, &source);
}

void QvGiConveyorConnector::setSink(QvGiConveyorGeometry* geometry) {
  sink_ = geometry;
  for (QvGiConveyorOutput* source : sources_) source->setSink(sink_);
}

QV_RX_DEFINE_MEMBERS(QvGiConveyorNode, QvRxObject, nullptr)

QvGiConveyorNodeBase::QvGiConveyorNodeBase() : sources_(1, 1) {}

QvGiConveyorGeometry* QvGiConveyorNodeBase::receiver() {
  QvGiConveyorGeometry* intake = intakeGeometry();
  if (intake != nullptr) return intake;
  return sink_ != nullptr ? sink_ : qvGiEmptySink();
}

void QvGiConveyorNodeBase::attachSource(QvGiConveyorOutput& source) {
  sources_.append(&source);
  source.setSink(receiver());
}

void QvGiConveyorNodeBase::detachSource(QvGiConveyorOutput& source) {
  if (qvGiRemoveSource(sources_, &source)) source.setSink(qvGiEmptySink());
}

void QvGiConveyorNodeBase::setSink(QvGiConveyorGeometry* geometry) {
  sink_ = geometry;
  repointSources();
}

void QvGiConveyorNodeBase::repointSources() {
  QvGiConveyorGeometry* target = receiver();
  for (QvGiConveyorOutput* source : sources_) source->setSink(target);
}
