// The checks shared by the tests of the rewrites that write a body at version 400 straight from
// what is held: whatever a rewrite takes it writes as the model read from the same bytes
// writes itself, and what it leaves it leaves the text it appends to untouched.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/modeler/acis/tests/acis_test_support.h"
#include "kit/rx/date_time.h"

namespace AcisRewriteTest {

using Rewrite = bool (*)(std::string_view, const QvDateTime&, std::string&);

inline const QvDateTime& saveTime() {
  static const QvDateTime time = [] {
    QvDateTime made;
    made.setCalendarDate(5, 13, 2022);
    made.setTimeOfDay(8, 1, 59, 0);
    return made;
  }();
  return time;
}

// What the model read from the bytes writes at version 400 when it reads one body; nothing when
// it refuses them or reads more.
inline std::optional<std::string> modelWrites(const std::string& bytes) {
  std::vector<std::unique_ptr<ACIS::File>> models;
  const QvMemoryStreamPtr stream = streamOf(bytes);
  if (!ACIS::File::createFromStream(stream.get(), nullptr, true, models) || models.size() != 1) return std::nullopt;
  if (models.front()->keepsUnreadRecords()) return std::nullopt;
  models.front()->setSaveTime(saveTime());
  const QvMemoryStreamPtr out = QvMemoryStream::newStream();
  if (!models.front()->exportSat(*out, kQvAcisSat | 400, true)) return std::nullopt;
  return bytesOf(*out);
}

// The rewrite of the bytes read from a buffer of their exact size; nothing when it leaves them
// (the text given to append to untouched).
inline std::optional<std::string> rewrittenBy(Rewrite rewrite, const std::string& bytes) {
  const std::vector<char> exact(bytes.begin(), bytes.end());
  std::string out = "before ";
  if (!rewrite(std::string_view(exact.data(), exact.size()), saveTime(), out)) {
    EXPECT_EQ(out, "before ");
    return std::nullopt;
  }
  EXPECT_EQ(out.substr(0, 7), "before ");
  return out.substr(7);
}

// The rewrite takes nothing the model refuses and writes what the model writes.
inline void expectLeftOrAsModel(Rewrite rewrite, const std::string& bytes, const std::string& label) {
  const std::optional<std::string> direct = rewrittenBy(rewrite, bytes);
  if (!direct) return;
  const std::optional<std::string> model = modelWrites(bytes);
  ASSERT_TRUE(model) << label;
  EXPECT_EQ(*direct, *model) << label;
}

// The text with the first from after the first anchor (from the start for an empty anchor)
// replaced by to.
inline std::string replaced(std::string text, const std::string& from, const std::string& to,
                            const std::string& anchor = {}) {
  const std::size_t after = anchor.empty() ? 0 : text.find(anchor);
  EXPECT_NE(after, std::string::npos) << anchor;
  const std::size_t at = after == std::string::npos ? after : text.find(from, after);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace AcisRewriteTest
