// The records of later releases whose texts are UTF-16: read in their own layout, so that
// the values and fonts come out as from the older narrow records.
#include "toolkit/proxy/proxy_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/proxy/tests/proxy_stream_builder.h"

namespace {

// The records of a stream read one by one.
class RecordReader {
 public:
  explicit RecordReader(const ProxyStreamBuilder& builder) : blob_(makeBlob(builder.bytes())) {
    stream_ = hctStreamOpenRead(blob_);
    EXPECT_EQ(hctReadProxyHeader(stream_), 1);
  }
  ~RecordReader() {
    hctStreamFree(stream_);
    hctBlobFree(blob_);
  }
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  // The next record; its type is 0 at the end of the stream.
  const HctProxyPrimitive& next() {
    if (hctNextProxyPrimitive(stream_, record_.get()) != 1) record_->type = 0;
    return *record_;
  }

 private:
  HctBlob* blob_;
  HctStream* stream_ = nullptr;
  std::unique_ptr<HctProxyPrimitive> record_ = std::make_unique<HctProxyPrimitive>();
};

TEST(ProxyStream, WideStyledTextsKeepTheirTypefaceAndFontFile) {
  struct Case {
    const char* name;
    std::u16string typeface, file;
    const char* narrowTypeface;
    const char* narrowFile;
  };
  const Case cases[] = {
      {"TrueType typeface", u"Arial", u"", "Arial", ""},
      {"typeface and file", u"Arial", u"arialbd.ttf", "Arial", "arialbd.ttf"},
      {"shape font file", u"", u"txt.shx", "", "txt.shx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordReader reader(ProxyStreamBuilder().wideStyledText({1, 2, 3}, u"Cell", c.typeface, c.file).circle({0, 0, 0}, 7));
    const HctProxyPrimitive& text = reader.next();
    ASSERT_EQ(text.type, kHctProxyUnicodeTextStyled);
    EXPECT_STREQ(text.text, "Cell");
    EXPECT_STREQ(text.typeface, c.narrowTypeface);
    EXPECT_STREQ(text.font, c.narrowFile);
    EXPECT_STREQ(text.bigFont, "");
    EXPECT_EQ(text.height, 3.0);
    EXPECT_EQ(text.position.z, 3.0);
    const HctProxyPrimitive& circle = reader.next();  // the record after it is read in step
    ASSERT_EQ(circle.type, kHctProxyCircle);
    EXPECT_EQ(circle.radius, 7.0);
  }
}

// A wide text that runs past its record ends the stream, as a narrow one does.
TEST(ProxyStream, AWideTextWithoutItsEndEndsTheStream) {
  ProxyStreamBuilder s;
  s.begin(36).putPoint({0, 0, 0}).putPoint({0, 0, 1}).putPoint({1, 0, 0}).putReal(1).putReal(1).putReal(0);
  for (int i = 0; i < 6; ++i) s.putShort('x');  // no zero unit before the record ends
  s.end().circle({0, 0, 0}, 1);
  RecordReader reader(s);
  EXPECT_EQ(reader.next().type, 0);
}

// A text longer than the record's field (1,023 bytes) is kept cut and marked cut; one at the
// field's size, or one its length value cuts within the field, is not marked.
TEST(ProxyStream, TextsPastTheFieldAreMarkedCut) {
  const std::string atField(1023, 'a');
  const std::string past(1500, 'b');
  const std::u16string widePast(1024, u'c');
  const std::u16string wideEscapes(300, u'\u4e00');  // 7 bytes each kept: 146 fit
  struct Case {
    const char* name;
    ProxyStreamBuilder stream;
    size_t kept;
    uint8_t cut;
  } const cases[] = {
      {"text at the field", ProxyStreamBuilder().text({0, 0, 0}, atField), 1023, 0},
      {"text past the field", ProxyStreamBuilder().text({0, 0, 0}, past), 1023, 1},
      {"styled text past the field", ProxyStreamBuilder().styledText({0, 0, 0}, past, -1, "txt"), 1023, 1},
      {"styled text its length cuts", ProxyStreamBuilder().styledText({0, 0, 0}, past, 10, "txt"), 10, 0},
      {"wide text past the field", ProxyStreamBuilder().wideText({0, 0, 0}, widePast), 1023, 1},
      {"wide text whose escapes pass the field", ProxyStreamBuilder().wideText({0, 0, 0}, wideEscapes), 146 * 7, 1},
      {"wide styled text its length cuts", ProxyStreamBuilder().wideStyledText({0, 0, 0}, widePast, u"", u"", 5), 5, 0},
      {"wide styled text past the field", ProxyStreamBuilder().wideStyledText({0, 0, 0}, widePast, u""), 1023, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordReader reader(ProxyStreamBuilder(c.stream).circle({0, 0, 0}, 7));
    const HctProxyPrimitive& text = reader.next();
    EXPECT_EQ(std::strlen(text.text), c.kept);
    EXPECT_EQ(text.textCut, c.cut);
    EXPECT_EQ(reader.next().type, kHctProxyCircle);  // the record after it is read in step
  }
}

}  // namespace
