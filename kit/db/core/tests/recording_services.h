// Host services for tests: messages from the kit's table, warnings kept in order.
#pragma once

#include <string>
#include <vector>

#include "kit/rx/host_app_services.h"
#include "kit/rx/message_table.h"
#include "kit/rx/tests/kit_test_support.h"

class RecordingServices : public QvDbHostAppServices {
 public:
  QvString formatMessageArgs(QvResultCode code, QvFormatArgs args) override {
    return qvFormatMessageFromTable(code, args);
  }
  void warnText(const QvString& text) override { warnings.push_back(qvText(text)); }
  std::vector<std::u16string> warnings;
};
