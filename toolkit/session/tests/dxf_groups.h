// Test support: DXF groups (code and value) built in memory, written as a file's text and
// drawn by a session.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/session/device_host.h"
#include "toolkit/session/drawing_session.h"

// DXF groups in file order: the group code and its value's text.
using Groups = std::vector<std::pair<int, std::string>>;

// A number's text with 17 significant digits, so that it reads back the same double.
inline std::string number(double value) {
  std::ostringstream out;
  out.precision(17);
  out << value;
  return out.str();
}

// Appends the point's groups: x under code, y under code + 10, z under code + 20.
inline void addPoint(Groups* g, int code, double x, double y, double z = 0) {
  g->insert(g->end(), {{code, number(x)}, {code + 10, number(y)}, {code + 20, number(z)}});
}

// The groups as DXF text: the code and the value, each on its own line.
inline std::string groupsText(const Groups& groups) {
  std::string text;
  for (const auto& [code, value] : groups) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

// Starts the toolkit, opens the DXF text written as name in the folder, selects model space
// and draws it into the device. False when a step fails; a failed open or layout also adds a
// test failure with its reason.
inline bool drawDxfText(HctSession& session, const TempFolder& folder, const std::string& name,
                        const std::string& text, HctDevice& device) {
  HctStartFailure failure;
  if (!HctSession::Start(nullptr, &failure)) return false;
  std::string reason;
  if (!session.Open(folder.write(name, text), reason) || !session.SelectLayout(0)) {
    ADD_FAILURE() << reason;
    return false;
  }
  return hctDrawInto(session, device);
}
