// The DXF filers over a memory stream, with a controller giving the file version.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/dxf/dxf_binary_filer.h"
#include "kit/db/dxf/dxf_text_filer.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

// A filer of type Filer reading bytes (or writing into an empty stream), at version.
template <class Filer>
struct FilerOver {
  explicit FilerOver(std::string text, int version = 23) : bytes(std::move(text)) {
    stream = QvFlatMemStream::newStream(bytes.data(), bytes.size());
    controller.version = version;
    filer = QvSmartPtr<Filer>::adopt(new QvRxObjectImpl<Filer>(stream.get()));
    filer->setController(&controller);
  }
  // Writing: a growing stream.
  explicit FilerOver(int version) {
    written = QvMemoryStream::newStream(256);
    controller.version = version;
    filer = QvSmartPtr<Filer>::adopt(new QvRxObjectImpl<Filer>(written.get()));
    filer->setController(&controller);
  }
  std::string output() const {
    std::string out(std::size_t(written->length()), '\0');
    written->seek(0, kQvSeekFromStart);
    if (!out.empty()) written->getBytes(out.data(), std::uint32_t(out.size()));
    return out;
  }
  std::string bytes;
  QvSmartPtr<QvFlatMemStream> stream;
  QvMemoryStreamPtr written;
  TestController controller;
  QvSmartPtr<Filer> filer;
};

// A text written as a name (code 2) or a string (code 1) in a file of version, and how many
// of its units a filer keeps.
struct TextCutCase {
  const char* what;
  int version;
  bool name;
  std::u16string text;
  std::size_t keptUnits;
};

// Each case written through a filer of type Filer: a text not kept whole is noted cut once (its
// length, the units kept and the text), the output holds at most the longest value and framing
// bytes, and it reads back as the units kept.
template <class Filer>
void expectTextsCut(const std::vector<TextCutCase>& cases, std::size_t framing) {
  for (const TextCutCase& c : cases) {
    SCOPED_TRACE(c.what);
    FilerOver<Filer> out(c.version);
    const QvString text(c.text.c_str(), int(c.text.size()));
    if (c.name) {
      out.filer->writeName(2, text);
    } else {
      out.filer->writeString(1, text);
    }
    const std::vector<QvCutText> cuts = out.filer->takeCutTexts();
    ASSERT_EQ(cuts.size(), c.keptUnits < c.text.size() ? 1u : 0u);
    if (!cuts.empty()) {
      EXPECT_EQ(cuts[0].units, c.text.size());
      EXPECT_EQ(cuts[0].kept, c.keptUnits);
      EXPECT_TRUE(cuts[0].text == text);
    }
    EXPECT_TRUE(out.filer->takeCutTexts().empty());
    const std::string written = out.output();
    EXPECT_LE(written.size(), framing + kQvDxfLongestValueLine);
    FilerOver<Filer> in(written, c.version);
    in.filer->nextGroupCode();
    QvString read;
    in.filer->readString(read);
    EXPECT_EQ(std::u16string(read.c_str(), std::size_t(read.length())), c.text.substr(0, c.keptUnits));
  }
}

// Items as a text file: "code\nvalue\n" for each pair.
inline std::string dxfItems(std::initializer_list<std::pair<int, const char*>> pairs) {
  std::string text;
  for (const auto& [code, value] : pairs) text += std::to_string(code) + "\n" + value + "\n";
  return text;
}

inline std::string narrowOf(const QvString& text) {
  std::string out;
  for (int i = 0; i < text.length(); ++i) out += char(text.charAt(i));
  return out;
}

template <class Call>
int errorCodeOf(Call call) {
  try {
    call();
  } catch (const QvError& error) {
    return int(error.code());
  }
  return 0;
}

// Host services counting the steps of the meters whose text begins with `counted` (a read's or
// a write's own); meters with another text (the database's conversion, a save's preparation)
// nest in them.
struct MeterCountingServices : RecordingServices {
  void startMeter(const QvString& text) override {
    const bool ours = std::string(text.narrowText()).rfind(counted, 0) == 0;
    running.push_back(ours);
    starts += ours ? 1 : 0;
  }
  void stopMeter() override {
    const bool ours = !running.empty() && running.back();
    stops += ours ? 1 : 0;
    if (!running.empty()) running.pop_back();
    if (ours && failStop) throw QvError(eQvOutOfMemory);
  }
  void stepMeter() override { steps += !running.empty() && running.back() ? 1 : 0; }
  std::string counted;
  bool failStop = false;  // our meter's stop fails as when memory runs out
  std::vector<bool> running;
  int starts = 0, stops = 0, steps = 0;
};
