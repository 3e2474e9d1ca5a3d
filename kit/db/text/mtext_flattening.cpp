// Paragraph formatting flattened for files that cannot hold it: the paragraph codes ("\p...;")
// go, and what they did is spelled with blanks and breaks: indents become leading blanks, tabs
// blanks up to their stop, and lines wrapped at the reference width explicit paragraph breaks.
// Every other code stays where it stood. The blanks are bounded: an indent or a tab reaches at
// most the reference width, and all blanks and breaks together keep the flattened text under
// the 65,535 units a text of an older file holds (the contents as they were are kept apart).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/mtext_code_pages.h"
#include "kit/db/text/mtext_iterator.h"
#include "kit/db/text/mtext_layout.h"
#include "kit/db/text/text.h"
#include "kit/gi/context.h"
#include "kit/gi/font.h"

namespace {

constexpr double kZero = 1e-10;
const char16_t kParagraphBreak[] = u"\\P";
// Units a flattened text stays below.
constexpr std::int64_t kMaxFlattenedUnits = 0xFFFF;

class Flattener {
 public:
  Flattener(const QvGiContext& context, const QvMTextRendererData& data) : context_(context), data_(data) {}

  QvString flatten(const QvGiTextStyle& base) {
    const QvString contents = data_.contents;  // the runs point into it
    QvMTextIterator reader(contents.c_str(), true, QvCodePageId(base.codePage()),
                           base.loadedFont(),
                           base.loadedBigFont());
    reader.setConversionMode(true);
    std::vector<TextProps> runs;
    QvMTextStyleStack styles(1);
    styles.back().style = base;
    reader.readRuns(runs, styles, paragraphs_, false);
    if (paragraphs_.empty()) paragraphs_.emplace_back();
    spare_ = std::max<std::int64_t>(0, kMaxFlattenedUnits - 1 - contents.length());
    for (const TextProps& run : runs) take(run);
    return QvString(out_.data(), int(out_.size()));
  }

 private:
  const QvMTextParagraphProps& paragraph() const {
    return paragraphs_[std::min(paragraph_, paragraphs_.size() - 1)];
  }
  double widthOf(const QvGiTextStyle& style, const QvString& text) const {
    if (text.isEmpty()) return 0.0;
    QvGePoint3d low, high, end;
    context_.textExtents(style, text.c_str(), text.length(), true, low, high, &end);
    return end.x;
  }
  void appendSource(const QvString& text) { out_.append(text.c_str(), std::size_t(text.length())); }
  // The run's blanks for amount (the fewest whose width reaches it less half a blank), up to
  // the reference width and as many as the units to spare allow.
  void fill(const TextProps& run, double amount) {
    if (data_.referenceWidth > kZero) amount = std::min(amount, data_.referenceWidth - x_);
    const double blank = widthOf(run.style, QvString(u" "));
    if (!(amount > kZero) || !(blank > kZero)) return;
    const QvString blanks = run.spacesForWidth(std::min(amount, double(spare_ + 1) * blank), context_);
    const std::int64_t count = std::min<std::int64_t>(blanks.length(), spare_);
    out_.append(blanks.c_str(), std::size_t(count));
    spare_ -= count;
    x_ += double(count) * blank;
  }
  void startLine(const TextProps& run) {
    x_ = 0.0;
    const QvMTextParagraphProps& props = paragraph();
    fill(run, lineStartsParagraph_ ? props.firstLineIndent + props.leftIndent : props.leftIndent);
    atLineStart_ = false;
    lineStartsParagraph_ = false;
  }
  // A line wrapped at the reference width ends in a break instead of its trailing blanks; with
  // no units to spare for the break the line runs on.
  void breakLine(const TextProps& run) {
    std::int64_t blanks = 0;
    while (!out_.empty() && out_.back() == u' ') out_.pop_back(), ++blanks;
    spare_ += blanks;
    const std::int64_t breakUnits = std::char_traits<char16_t>::length(kParagraphBreak);
    if (spare_ < breakUnits) {
      out_.append(std::size_t(blanks), u' ');
      spare_ -= blanks;
      return;
    }
    out_.append(kParagraphBreak);
    spare_ -= breakUnits;
    startLine(run);
  }
  void take(const TextProps& run) {
    const bool code = run.textLength == 0 && !run.tab && !run.lineBreak && !run.paragraphBreak && !run.stacked;
    const QvString source = run.sourceText();
    if (code && source.length() >= 2 && source.charAt(0) == u'\\' && source.charAt(1) == u'p') return;
    if (run.paragraphBreak || run.lineBreak) {
      appendSource(source);
      if (run.paragraphBreak) ++paragraph_, lineStartsParagraph_ = true;
      atLineStart_ = true;
      return;
    }
    if (atLineStart_) startLine(run);
    if (run.tab) {
      fill(run, paragraph().nextTabStop(x_) - x_ + widthOf(run.style, QvString(u" ")) / 2.0);
      return;
    }
    const double width = run.stacked ? std::max(widthOf(run.style, run.upperText()), widthOf(run.style, run.lowerText()))
                                     : widthOf(run.style, run.text());
    if (data_.referenceWidth > kZero && x_ > kZero && x_ + width > data_.referenceWidth + kZero) breakLine(run);
    appendSource(source);
    x_ += width;
  }

  const QvGiContext& context_;
  const QvMTextRendererData& data_;
  std::vector<QvMTextParagraphProps> paragraphs_;
  std::size_t paragraph_ = 0;
  std::u16string out_;
  std::int64_t spare_ = 0;  // blanks and breaks the text may still take
  double x_ = 0.0;
  bool atLineStart_ = true;
  bool lineStartsParagraph_ = true;
};

}  // namespace

bool qvHasParagraphFormatting(const QvString& contents) {
  if (qvIsPlainMTextContents(contents)) return false;
  QvMTextIterator scan(contents.c_str(), true, QvCodePageId(0), nullptr, nullptr);
  return !scan.isFreeOfTabsAndParagraphCodes();
}

QvString QvDbMText::flattenParagraphFormatting(const QvGiContext& context) const {
  const QvDbMTextImpl& impl = *mtextImpl();
  QvGiTextStyle base = qvDrawingStyleFromTextStyleId(impl.textStyleId, impl.database());
  base.setTextSize(impl.textHeight);
  base.loadFonts(impl.database());
  return Flattener(context, impl).flatten(base);
}

double qvMTextContentsChecksum(const QvAnsiString& narrow) {
  double sum = 0.0;
  const char* bytes = narrow.c_str();
  for (int i = 0; i < narrow.length(); ++i) sum += double(i + 1) * double(static_cast<unsigned char>(bytes[i]));
  return sum;
}
