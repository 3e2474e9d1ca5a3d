/*
 * Turns MText contents into positioned fragments: plain, in columns or vertical. Layout reads the
 * contents into items through QvMTextIterator, and for horizontal text groups these into words,
 * wraps the words into lines and gives each line a pitch, the distance down to its baseline from
 * the one before. Placing comes after all pitches are known, because attachment needs the total
 * height, and toPlane then turns the result into the text's plane. Chunks and columns point at
 * items held in Layout's lists, so those lists must outlive them. Measured sizes go back to the
 * caller through QvMTextRendererData.
 */
#include "kit/db/text/mtext_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <new>
#include <vector>

#include "kit/db/text/mtext_iterator.h"
#include "kit/db/text/mtext_run_measure.h"
#include "kit/gi/context.h"
#include "kit/gi/font.h"
#include "kit/rx/error.h"

// The points of a line the fragment does not have are left as they were, so underlined and
// overlined must hold their final values before the transform; a flag set afterwards would show
// points still in the old place.
void QvMTextFragmentData::transformBy(const QvGeTransform3d& matrix) {
  position.applyTransform(matrix);
  for (QvGePoint3d& p : underlinePoints)
    if (underlined) p.applyTransform(matrix);
  for (QvGePoint3d& p : overlinePoints)
    if (overlined) p.applyTransform(matrix);
  for (QvGePoint3d& p : boxPoints) p.applyTransform(matrix);
}

// The drawing direction wins over the style: 3 and 4 force vertical, 1 and 2 force horizontal, and
// any other value, such as 0 or 5, leaves the choice to the style.
bool qvIsVerticalText(bool styleVertical, int drawingDirection) {
  if (drawingDirection == 3 || drawingDirection == 4) return true;
  if (drawingDirection == 1 || drawingDirection == 2) return false;
  return styleVertical;
}

namespace {

using namespace qv_mtext;

// One run of the contents with its measures (in the run's own units, x along the baseline).
struct Item {
  TextProps run;
  QvString text;
  QvString upper, lower;  // the parts of a stacked fraction
  double height = 0.0;    // character height
  double advance = 0.0;
  // The ink's box relative to the pen at the item's start, so inkLowX is negative when a glyph
  // reaches left of the pen and inkLowY when it goes below the baseline.
  double inkLowX = 0.0, inkHighX = 0.0, inkLowY = 0.0, inkHighY = 0.0;
  double stackHeight = 0.0;
  bool joinedToPrevious = false;  // a character of a hard-space run after its first: no break before it

  // A stack's text stays empty and its parts are held in upper and lower, so both kinds need their
  // own test here.
  bool hasText() const { return run.stacked ? !upper.isEmpty() || !lower.isEmpty() : !text.isEmpty(); }
  bool endsLine() const { return run.lineBreak; }
  bool endsParagraph() const { return run.paragraphBreak; }
  bool isTab() const { return run.tab; }
  bool stacked() const { return run.stacked; }
  bool noBreak() const { return run.hardSpace; }
  bool startsRun() const { return run.styleBreak; }
  bool beginsWithBlank() const { return !run.stacked && !text.isEmpty() && isBlank(text.charAt(0)); }
  bool endsWithBlank() const { return !run.stacked && !text.isEmpty() && isBlank(text.charAt(text.length() - 1)); }
  double inkWidth() const { return inkHighX - inkLowX; }
  // What follows the ink: the advance beyond the rightmost ink.
  double trailingPart() const { return advance - inkHighX; }

  // The run measured with the item's text: a stack by its parts, other runs with the ink of
  // glyphs measured upright reaching as far as their slant beyond their box.
  void measure(const QvGiContext& context) {
    height = run.style.textSize();
    if (run.stacked) {
      // The stack's ink is taken as its width from the start; it reaches no lower than the
      // line's baseline and as high as both parts.
      run.measureStack(context);
      advance = run.advance;
      inkLowX = inkLowY = 0.0;
      inkHighX = run.stack.stackWidth;
      inkHighY = stackHeight = run.stack.totalHeight;
      return;
    }
    // The item's text is put into the run itself, since readItems has cleared the run's pointer
    // into the contents. This also lets addToWord and splitLongWord change the text and simply
    // measure again.
    run.runText = text;
    run.textInRunText = true;
    run.textLength = text.length();
    run.measure(context);
    advance = run.advance;
    inkLowX = run.minCorner.x, inkHighX = run.maxCorner.x, inkLowY = run.minCorner.y, inkHighY = run.maxCorner.y;
    // The corners were copied afresh just above, so measuring an item a second time does not add
    // the overhang twice.
    if (!measuresSlanted(run.style)) inkLowX += run.leftSlantOverhang, inkHighX += run.rightSlantOverhang;
  }
};

using ItemList = std::list<Item>;  // items keep their addresses as the list grows; empty, it holds no memory

// Serves two purposes: while paragraphs are built it is a word, the unit of wrapping; inside a
// Line it is a stretch that is drawn as one fragment, or as a stack's parts. The pointers are not
// owned and lead into Layout's items or pieces.
struct Chunk {
  double width = 0.0, inkWidth = 0.0, leftBearing = 0.0, firstItemHeight = 0.0, leftOverhang = 0.0;
  std::int32_t verticalAlignment = 0;
  std::vector<Item*> items;

  const Item& first() const { return *items.front(); }
  // Sums advances for width and finds the ink's end for inkWidth. withBearing records where the
  // first ink starts, so that placeLine can put that ink, not the pen, on the margin. An empty
  // chunk gets zero widths and keeps its height and alignment.
  void measure(bool withBearing) {
    width = inkWidth = leftOverhang = leftBearing = 0.0;
    if (items.empty()) return;
    const Item& lead = first();
    if (!lead.stacked()) {
      if (withBearing) leftBearing = lead.inkLowX;
      // Stored as a positive amount: ink starting at -0.5 gives an overhang of 0.5.
      if (lead.inkLowX < 0.0) leftOverhang -= lead.inkLowX;
    }
    firstItemHeight = lead.stacked() ? lead.stackHeight : lead.height;
    verticalAlignment = lead.run.verticalAlignment;
    for (const Item* item : items) width += item->advance;
    inkWidth = width;
    // Looks back past closing tabs to the last other item and takes off what follows its ink. With
    // advances 5 and 3 and the last ink ending at 2.5, width is 8 and inkWidth 7.5. A chunk of
    // tabs alone keeps its full width.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if ((*it)->isTab()) continue;
      inkWidth -= (*it)->trailingPart();
      break;
    }
  }
};

// Gathers its measures as words are appended; pitch, inkWidth and belowBaseline are filled later
// by computePitchForParagraph, which must have run before the line is placed. lowest is zero or
// negative, the deepest ink below the baseline.
struct Line {
  double pitch = 0.0, width = 0.0, lowest = 0.0, top = 0.0, firstBearing = 0.0, inkEnd = 0.0;
  double tallestItemHeight = 0.0, maxCharHeight = 0.0, maxStackHeight = 0.0, lastCharHeight = 0.0;
  double nextGapHeight = 0.0;
  std::vector<Chunk> chunks;
  std::int32_t spacingStyle = 1;
  double startOffset = 0.0, trailingGap = 0.0, inkWidth = 0.0, belowBaseline = 0.0;

  bool empty() const { return chunks.empty(); }
  // startOffset survives, so a line opened without setting a new one is drawn at the same indent
  // as the line before it.
  void reset() {
    const double offset = startOffset;
    *this = Line();
    startOffset = offset;
  }

  void accountItem(const Item& item) {
    maxCharHeight = std::max(maxCharHeight, item.height);
    if (item.stacked()) maxStackHeight = std::max(maxStackHeight, item.stackHeight);
    if (item.hasText()) {
      lastCharHeight = item.height;
      if (!item.stacked()) lowest = std::min(lowest, item.inkLowY);
      trailingGap = item.advance - item.inkHighX;
    }
    // Compared before top is raised, and by ink: the item counts as tallest when its ink passes
    // everything so far. After an item of height 10, one of height 12 whose ink reaches 9 lifts
    // top to 12 but leaves tallestItemHeight at 10.
    if (top < item.inkHighY) tallestItemHeight = item.height;
    top = std::max({top, item.height, item.inkHighY});
    // inkHighX is relative to the item's start, so inkEnd must be taken before width grows by this
    // item's advance.
    inkEnd = width + item.inkHighX;
    width += item.advance;
  }

  // The word's items split into runs of one style: the leading ones join the line's last chunk.
  void appendChunk(const Chunk& word) {
    bool previousWasTab = false;
    for (Item* item : word.items) {
      // Items with neither text nor a break or tab leave no trace in the line, not even their
      // height.
      if (!item->hasText() && !item->endsLine() && !item->endsParagraph() && !item->isTab()) continue;
      // A tab opens a chunk of its own and the item after it in the same word opens the next,
      // because a tab's fragment takes its width from the tab stop and not from glyphs.
      if (chunks.empty() || item->startsRun() || item->isTab() || previousWasTab) chunks.emplace_back();
      chunks.back().items.push_back(item);
      previousWasTab = item->isTab();
      accountItem(*item);
    }
  }

  // Reduces the line to the span between its first and last ink. width is reduced in place, so it
  // is meant to be read after one call, as layOutPlain does; inkWidth is derived anew and comes
  // out the same however often this runs. With inkEnd 20 and a first bearing of 0.5 it is 19.5.
  void applyBearing() {
    if (chunks.empty() || chunks.front().items.empty()) return;
    const Item& lead = chunks.front().first();
    firstBearing = lead.stacked() ? 0.0 : lead.inkLowX;
    width -= trailingGap + firstBearing;
    inkWidth = inkEnd - firstBearing;
  }

  QvMTextLineHeights heights() const {
    return QvMTextLineHeights{tallestItemHeight, maxCharHeight, maxStackHeight, lastCharHeight, nextGapHeight};
  }
  static double gapBelow(const Line& previous, double factor) {
    return qvMTextLineSpacingExtra(previous.heights(), factor);
  }

  // Style 1 lets the pitch follow the tallest content of this line and the heights of the previous
  // one; other styles use a fixed multiple of the text height. For uniform text of height 3 and
  // factor 1 both give 5: 1 + 1 + 3 in style 1, and 5/3 of 3 otherwise.
  void computePitch(bool firstLine, const QvMTextRendererData& data, const Line* previous) {
    const double h = data.textHeight, f = data.lineSpacingFactor;
    spacingStyle = data.lineSpacingStyle;
    applyBearing();
    if (spacingStyle == 1) {
      // The next line reads this through gapBelow, so lines must be computed from top to bottom.
      nextGapHeight = maxCharHeight;
      const double above = std::max(top, maxStackHeight);
      pitch = firstLine || previous == nullptr ? above : h / 3.0 * f + gapBelow(*previous, f) + above;
    } else {
      pitch = firstLine ? h : f * 5.0 / 3.0 * h;
    }
    // The share of the pitch that lies under this baseline; a following paragraph with exact
    // spacing (style 1 below) adds it to its own part. At height 3 it is 2, which with 3 above
    // gives the usual 5.
    belowBaseline = h * 2.0 / 3.0;
  }

  // A paragraph's own spacing replaces the text's; without one, or with style 0, computePitch
  // decides. previous may be null, which counts as a first line. With height 3, factor 1 and
  // uniform text each of the three cases gives 5 for a later line.
  void computePitchForParagraph(bool firstLine, const QvMTextRendererData& data, const Line* previous,
                                const QvMTextParagraphProps& paragraph) {
    if (!paragraph.lineSpacingGiven || paragraph.lineSpacingStyle == 0) {
      computePitch(firstLine, data, previous);
      return;
    }
    const double h = data.textHeight, v = paragraph.lineSpacingFactor;
    const bool first = firstLine || previous == nullptr;
    applyBearing();
    switch (paragraph.lineSpacingStyle) {
      case 1:
        // The content's height plays no part here, so tall characters or stacks do not push the
        // line down.
        pitch = v * h + (first ? 0.0 : previous->belowBaseline);
        belowBaseline = v * h * 2.0 / 3.0;
        break;
      case 3:
        pitch = first ? std::max(maxStackHeight, maxCharHeight)
                      : v * (h / 3.0 + gapBelow(*previous, 1.0) + std::max(top, maxStackHeight));
        belowBaseline = (v + 1.0 / 3.0) * h;
        break;
      default: {
        const double g = v * h;
        // The part of the spacing that exceeds the characters, stretched by the gap's 4/3. With h
        // 3, v 2 and characters of height 3 it is 3 * 4/3 = 4; a first line then gets 3 + 4 = 7
        // and a later one 3 + 4 + 3 = 10, twice the single pitch.
        const double extra = g <= maxCharHeight ? 0.0
                             : (h < maxCharHeight ? g - maxCharHeight : h * (v - 1.0)) * 4.0 / 3.0;
        if (first) {
          pitch = g <= maxCharHeight ? maxCharHeight
                  : h < maxCharHeight ? maxCharHeight + (g - maxCharHeight) * 4.0 / 3.0
                                      : h * ((v - 1.0) * 4.0 / 3.0 + 1.0);
        } else {
          const double p = previous->maxCharHeight;
          // The share left by the previous line, by its tallest character p. The three formulas
          // meet at their limits, so the spacing does not jump: with h 3 and v 2 (g is 6), the
          // first two both give 4 at p = 6 and the last two both give 3 at p = 3.
          const double above = p >= g  ? p * 2.0 / 3.0
                               : p > h ? g * 1.6666666666666665 - p - (g - p) * 4.0 / 3.0
                                       : h * (v + 1.0) / 3.0;
          pitch = above + extra + std::max(maxCharHeight, maxStackHeight);
        }
        belowBaseline = (v + 1.0) * h / 3.0;
        break;
      }
    }
    nextGapHeight = maxCharHeight;
    // placeLine picks its reference height by this style; set to 1, it aligns stacks and small
    // text against the line's real content even when the text's own style is another.
    spacingStyle = 1;
  }
};

}  // namespace

// The gap added under a line for the next one, from four of its heights. For uniform height 3 it
// is a third, 1, at factor 1, and 1.5 + 1.5 = 3 at factor 1.5. A factor below 1 can make the
// result negative, which draws the lines together.
double qvMTextLineSpacingExtra(const QvMTextLineHeights& line, double factor) {
  const double h1 = line.tallestItemHeight, h2 = line.maxCharHeight, h4 = line.lastCharHeight;
  const double h5 = line.nextGapHeight, f = factor;
  if (std::max(h1, h5) < h4) {
    // The last item stands taller than the rest: the gap shrinks by its excess.
    const double t = f * (h2 / 3.0 - (h4 - h1)), w = f * (4.0 / 3.0 * h5 - h4);
    // Both candidates must be positive, or just the factor's part remains. With h1 3, h2 6, h4 4,
    // h5 3.6 and factor 1 they are 1 and 0.8, so the result is 1.
    return (t > 0.0 && w > 0.0 ? std::max(t, w) : 0.0) + (f - 1.0) * h4;
  }
  if (h1 <= h5) return (f - 1.0) * h5 + f * h5 / 3.0;
  if (h5 <= h4) return f * h2 / 3.0 + (f - 1.0) * h1;
  return std::max(f * h2 / 3.0 + (f - 1.0) * h1, f * h5 / 3.0 - (h1 - h5) + (f - 1.0) * h5);
}

// Kind 1 takes the largest of three character heights, leaving out maxCharHeight; any other kind
// yields the stack height, which is 0 for a line without stacks.
double qvMTextLineMetric(const QvMTextLineHeights& line, std::int32_t kind) {
  if (kind == 1) return std::max({line.tallestItemHeight, line.lastCharHeight, line.nextGapHeight});
  return line.maxStackHeight;
}

namespace {

// runColumns remembers lines by their address in this vector, so nothing may be added to it once
// wrapping is done.
struct Paragraph {
  QvMTextParagraphProps props;
  std::vector<Line> lines;
};

// Holds the state of one layout and is used for a single run, since items, paragraphs and out are
// filled and not cleared. context and data are the caller's and must stay alive meanwhile.
struct Layout {
  const QvGiContext& context;
  QvMTextRendererData& data;
  ItemList items;
  ItemList pieces;  // the parts of words split between characters
  std::vector<Paragraph> paragraphs;
  QvMTextFragments out;

  Layout(const QvGiContext& c, QvMTextRendererData& d) : context(c), data(d) {}

  // A width that is zero, negative or no more than a tenth of the text height means no wrapping:
  // at height 2.5 the width must exceed 0.25.
  bool wraps() const { return data.referenceWidth * 10.0 > data.textHeight && data.referenceWidth > 0.0; }

  // ---- Words and paragraphs -----------------------------------------------------------------

  void addToWord(Chunk& word, Item* item) {
    if (!word.items.empty()) {
      Item& last = *word.items.back();
      if (!item->startsRun() && item->hasText() && !item->beginsWithBlank() && !item->isTab() &&
          !item->stacked() && last.hasText() && !last.isTab() && !last.stacked()) {
        last.text.append(item->text);
        last.measure(context);
        return;
      }
    }
    word.items.push_back(item);
  }

  // Collects items into words and wraps them at each paragraph end. A new word starts at a blank,
  // a stack, a tab or a break, and a word closes after text ending in a blank; hard spaces do
  // neither. Text right after a stack stays in the stack's word.
  void buildParagraphs(const std::vector<QvMTextParagraphProps>& records) {
    std::size_t record = 0;
    const auto propsAt = [&](std::size_t i) {
      // With fewer records than paragraphs the last record goes on applying; with none, default
      // properties are used.
      return i < records.size() ? records[i] : (records.empty() ? QvMTextParagraphProps() : records.back());
    };
    Paragraph paragraph{propsAt(record), {}};
    std::vector<Chunk> words;
    Chunk word;
    const auto push = [&] {
      if (!word.items.empty()) words.push_back(std::move(word));
      word = Chunk();
    };
    for (Item& item : items) {
      if (item.hasText()) {
        item.measure(context);
        if (item.stacked()) push();
        if (item.beginsWithBlank()) {
          // Skips both the push before and the one after, so the words on either side of a hard
          // space stay one unit for wrapping.
          if (item.noBreak()) {
            addToWord(word, &item);
            continue;
          }
          push();
        }
        addToWord(word, &item);
        if (!(item.noBreak() || (!item.endsWithBlank() && !item.endsLine()))) push();
        continue;
      }
      push();
      if (item.endsParagraph()) {
        // A paragraph without words still gets the break item as its content, so it yields a line
        // that takes up the break's character height.
        if (words.empty()) words.push_back(Chunk{.items = {&item}});
        wrapWords(paragraph, words);
        paragraphs.push_back(std::move(paragraph));
        words.clear();
        paragraph = Paragraph{propsAt(++record), {}};
        continue;
      }
      // The width depends on where the pen stands, which is known only in wrapWords; giveTabWidth
      // sets it there.
      if (item.isTab()) item.advance = 0.0;
      addToWord(word, &item);
      // With the push above, this leaves a line break alone in its word, which is why wrapWords
      // can recognise it by the word's first item.
      if (item.endsLine()) push();
    }
    push();
    // Contents need not end with a paragraph break; if they do, no empty paragraph is added behind
    // it.
    if (!words.empty()) {
      wrapWords(paragraph, words);
      paragraphs.push_back(std::move(paragraph));
    }
  }

  // ---- Wrapping -----------------------------------------------------------------------------

  void giveTabWidth(Chunk& word, double penX, const QvMTextParagraphProps& props, bool firstTab) {
    Item& tab = *word.items.front();
    double target = props.nextTabStop(penX);
    const double hanging = std::max(0.0, props.leftIndent);
    if (firstTab && props.firstLineIndent < 0.0 && hanging > penX && hanging < target) target = hanging;
    tab.advance = tab.inkHighX = target - penX;
    tab.inkLowX = 0.0;
  }

  // A word too wide for a table cell, cut between characters: each piece as long as its ink
  // fits the room left on its line (one character at least), every piece but the last ending
  // its line.
  void splitLongWord(const Chunk& word, Paragraph& paragraph, Line& line, double limit, double& penX) {
    for (Item* item : word.items) {
      // A stack or a single character cannot be cut and goes on the line even when it passes the
      // limit.
      if (item->stacked() || item->text.length() <= 1) {
        line.appendChunk(Chunk{.items = {item}});
        penX += item->advance;
        continue;
      }
      QvString left = item->text;
      while (!left.isEmpty()) {
        Item piece = *item;
        // The first character is taken without testing the limit; otherwise a cell narrower than
        // one character would keep the loop from ever advancing.
        piece.text = left.substring(0, 1);
        piece.measure(context);
        int taken = 1;
        while (taken < left.length()) {
          Item longer = *item;
          longer.text = left.substring(0, taken + 1);
          longer.measure(context);
          // Each longer beginning is measured as a whole and not summed up. With limit 10, the pen
          // at 0 and characters 3 wide, the third ends at 9 and the fourth at 12, so the piece has
          // three.
          if (penX + longer.inkHighX > limit) break;
          piece = std::move(longer);
          ++taken;
        }
        // The line keeps a pointer to the piece, so it must live in this list, whose nodes do not
        // move as more are added.
        pieces.push_back(std::move(piece));
        line.appendChunk(Chunk{.items = {&pieces.back()}});
        penX += pieces.back().advance;
        left = left.substringFrom(taken);
        // The last piece leaves its line open, and the words that follow continue behind it at
        // penX.
        if (left.isEmpty()) break;
        finishLine(paragraph, line);
        penX = 0.0;
      }
    }
  }

  void finishLine(Paragraph& paragraph, Line& line) {
    paragraph.lines.push_back(line);
    line.reset();
  }

  // Fills lines word by word. The order of the cases matters: fitting words and breaks are settled
  // first, then the exceptions in which an overflowing word still stays on the current line, and
  // what remains opens a new one. Without wrapping, only line breaks end a line.
  void wrapWords(Paragraph& paragraph, std::vector<Chunk>& words) {
    const QvMTextParagraphProps& props = paragraph.props;
    const bool wrapping = wraps();
    const double limit = data.referenceWidth - props.rightIndent;
    Line line;
    double penX = std::max(0.0, props.firstLineIndent + props.leftIndent);
    line.startOffset = penX;
    bool firstTab = true;
    for (Chunk& word : words) {
      const Item& lead = word.first();
      if (lead.isTab()) {
        giveTabWidth(word, penX, props, firstTab);
        firstTab = false;
      }
      // A tab must have its width by now, since this sum decides whether the word fits.
      word.measure(true);
      // Ink is tested, not the advance, so space after the last ink may pass the margin: with the
      // pen at 8, limit 10, advance 3 and ink 2 the word still fits.
      const bool overflows = wrapping && penX + word.inkWidth > limit;
      if (!overflows && !lead.endsLine()) {
        line.appendChunk(word);
        penX += word.width;
        continue;
      }
      if (lead.endsLine()) {
        line.appendChunk(word);
        finishLine(paragraph, line);
        penX = 0.0;
        continue;
      }
      // On an empty line a word that is too wide would gain nothing from a further line, so it
      // stays, except in a table, where it is cut to the cell.
      if (std::abs(word.width) > kZero && line.empty()) {
        if (data.inTableBlock) {
          splitLongWord(word, paragraph, line, limit, penX);
          continue;
        }
        line.appendChunk(word);
        finishLine(paragraph, line);
        penX = 0.0;
        continue;
      }
      // A word behind a lone tab stays with it even when too wide, so the tab is not left on a
      // line by itself.
      if (line.chunks.size() == 1 && line.chunks.front().first().isTab() && !lead.isTab()) {
        line.appendChunk(word);
        penX += word.width;
        continue;
      }
      // A word without ink width hangs over the margin instead of carrying blanks to the start of
      // the next line.
      if (std::abs(word.inkWidth) <= kZero) {
        line.appendChunk(word);
        penX += word.width;
        continue;
      }
      if (line.chunks.size() == 1 && line.chunks.front().items.size() == 1 &&
          line.chunks.front().first().beginsWithBlank() && !paragraph.lines.empty()) {
        line.reset();
        line.appendChunk(word);
        finishLine(paragraph, line);
        penX = 0.0;
        continue;
      }
      finishLine(paragraph, line);
      penX = std::max(0.0, props.leftIndent);
      line.startOffset = penX;
      // The width given above was for the old pen position; on the new line the tab reaches a
      // different stop, and the word has to be measured again with it.
      if (lead.isTab()) {
        giveTabWidth(word, penX, props, true);
        word.measure(true);
      }
      if (data.inTableBlock && word.inkWidth > limit) {
        splitLongWord(word, paragraph, line, limit, penX);
        continue;
      }
      line.appendChunk(word);
      penX += word.width;
    }
    if (!line.empty()) paragraph.lines.push_back(line);
  }

  // ---- Placing ------------------------------------------------------------------------------

  // The under- and overline of a fragment drawn from at, spanning from .. to along the run.
  // Upright-measured glyphs lean by their slant: so do the lines, starting where it puts them.
  static void decorate(QvMTextFragmentData& fragment, const QvGePoint3d& at, double from, double to) {
    const QvGiTextStyle& style = fragment.style;
    fragment.underlined = styleUnderlined(style);
    fragment.overlined = styleOverlined(style);
    const double lean = measuresSlanted(style) ? 0.0 : std::tan(style.obliquingAngle());
    const auto place = [&](double y, QvGePoint3d* points) {
      points[0] = at + QvGeVector3d(from + y * lean, y, 0.0);
      points[1] = at + QvGeVector3d(to + y * lean, y, 0.0);
    };
    place(underlineY(style), fragment.underlinePoints);
    place(overlineY(style), fragment.overlinePoints);
  }

  // The span a run's lines take, relative to its start: a shape font's (measured slanted) from
  // the ink's left end where it lies before the pen; other fonts' (measured upright) from the
  // pen; both as far as the ink or the advance reaches, whichever is further.
  void decorateRun(QvMTextFragmentData& fragment, const QvGePoint3d& at, const QvString& drawn) const {
    if (measuresSlanted(fragment.style)) {
      const TextMeasure m = measureText(context, fragment.style, drawn);
      // Without ink, as for blanks alone, the line simply runs from the start to where the pen
      // ends.
      if (!m.hasInk()) return decorate(fragment, at, 0.0, m.end.x);
      decorate(fragment, at, std::min(m.low.x, 0.0), std::max(m.end.x, m.high.x));
      return;
    }
    // Measured without the slant because decorate adds the lean itself; measuring the slanted
    // style would count it twice.
    const TextMeasure upright = measureText(context, uprightStyle(fragment.style), drawn);
    decorate(fragment, at, 0.0, std::max(upright.hasInk() ? upright.high.x : 0.0, upright.end.x));
  }

  QvMTextFragmentData fragmentOf(const Item& item, const QvGePoint3d& at, bool startsParagraph) const {
    QvMTextFragmentData fragment;
    fragment.copyStyle(item.run);
    fragment.color = item.run.color;
    fragment.position = at;
    fragment.text = item.text;
    fragment.isTab = item.isTab();
    fragment.isField = item.run.fieldText;
    fragment.startsParagraph = startsParagraph;
    return fragment;
  }

  // A measured stack's parts that hold text, split at its position.
  void emitStack(const Item& item, const QvGePoint3d& at, bool startsParagraph) {
    QvMTextFragmentData upper, lower;
    item.run.splitStack(at, upper, lower);
    bool first = true;
    for (QvMTextFragmentData* part : {&upper, &lower}) {
      if (part->text.isEmpty()) continue;
      part->startsParagraph = startsParagraph && first;
      out.push_back(std::move(*part));
      first = false;
    }
  }

  // The chunk becomes one fragment in the style of its first item, with the other items' text
  // appended.
  void emitChunk(const Chunk& chunk, const QvGePoint3d& at, bool startsParagraph, bool lastChunk) {
    const Item& lead = chunk.first();
    if (lead.stacked()) {
      emitStack(lead, at, startsParagraph);
      return;
    }
    QvMTextFragmentData fragment = fragmentOf(lead, at, startsParagraph);
    if (!lead.endsLine()) {
      for (std::size_t i = 1; i < chunk.items.size(); ++i) fragment.text.append(chunk.items[i]->text);
    }
    if (lead.isTab()) {
      // The tab stop fixes this width, so it is handed over as known together with decorations
      // across the whole gap.
      fragment.advance = chunk.width;
      fragment.metricsKnown = true;
      decorate(fragment, at, 0.0, chunk.width);
    } else if (!fragment.text.isEmpty() && (styleUnderlined(lead.run.style) || styleOverlined(lead.run.style))) {
      // At the line's end underlines stop before closing blanks, though the blanks stay in the
      // fragment's text.
      const QvString drawn = lastChunk ? trimmedOfBlanks(fragment.text) : fragment.text;
      if (!drawn.isEmpty()) decorateRun(fragment, at, drawn);
    }
    out.push_back(std::move(fragment));
  }

  // On entry pen.y is the previous baseline and on return this line's own; pen.x is not changed.
  // Centred and right-aligned lines are placed by their ink width, and only left-aligned ones use
  // startOffset.
  void placeLine(Line& line, QvGePoint3d& pen, bool centred, bool right, bool firstOfParagraph) {
    double x = centred ? pen.x - line.inkWidth / 2.0 : right ? pen.x - line.inkWidth : pen.x + line.startOffset;
    pen.y -= line.pitch;
    // The height that aligned items are set against. With a reference of 10 and a first item 4
    // high, alignment 1 lifts the chunk by 3 to the middle and 2 by 6 to the top.
    const double reference = line.spacingStyle == 1
                                 ? std::max({line.maxStackHeight, line.nextGapHeight, line.top})
                                 : line.maxCharHeight;
    const std::size_t made = out.size();
    for (std::size_t i = 0; i < line.chunks.size(); ++i) {
      Chunk& chunk = line.chunks[i];
      // Line chunks are composed anew from the words' items, so their measures are taken here;
      // only the line's first chunk has its ink moved onto the margin.
      chunk.measure(i == 0);
      // A first chunk whose ink starts 0.5 left of the pen is drawn 0.5 further right, and the
      // added 0.5 keeps the next chunk at its proper distance.
      chunk.width += chunk.leftOverhang;
      double y = pen.y;
      if (chunk.verticalAlignment == 1) y += (reference - chunk.firstItemHeight) / 2.0;
      if (chunk.verticalAlignment == 2) y += reference - chunk.firstItemHeight;
      emitChunk(chunk, QvGePoint3d(x - chunk.leftBearing, y, pen.z), firstOfParagraph && i == 0,
                i + 1 == line.chunks.size());
      x += chunk.width;
    }
    // made is the count before this line, so trimming cannot reach into earlier lines, and a line
    // that produced no fragment marks none as its end.
    trimLineEnd(made);
    if (out.size() > made) out.back().endsLine = true;
  }

  // Blank fragments at the line's end lose their decorations; the one before them ends its
  // decorations at its last visible character.
  void trimLineEnd(std::size_t first) {
    std::size_t i = out.size();
    bool passed = false;
    while (i > first && trimmedOfBlanks(out[i - 1].text).isEmpty() && !out[i - 1].isStackBottom) {
      out[i - 1].underlined = out[i - 1].overlined = false;
      passed = true;
      --i;
    }
    // When no blank fragment was passed, emitChunk has already ended the last chunk's decorations
    // at its visible text.
    if (!passed || i == first) return;
    QvMTextFragmentData& reached = out[i - 1];
    const QvString trimmed = trimmedOfBlanks(reached.text);
    if (trimmed.length() == reached.text.length() || !(reached.underlined || reached.overlined)) return;
    // The text itself is shortened here, so the old measures no longer hold and are taken again
    // before the decorations are drawn.
    reached.text = trimmed;
    reached.metricsKnown = false;
    reached.measure(context);
    decorateRun(reached, reached.position, trimmed);
  }

  // Moves x from the edge the text's attachment uses to the one the paragraph's alignment needs,
  // then updates the flags; x must be changed first because it depends on the old ones. With width
  // 100, right attachment at x 100 and a centred paragraph, x becomes 50; a left indent of 10 and
  // a right one of 4 move it to 53, the middle of what is left.
  void alignStart(const QvMTextParagraphProps& props, double& x, bool& centred, bool& right) const {
    if (!props.alignmentGiven) return;
    const double half = data.referenceWidth / 2.0;
    switch (props.alignment) {
      case 2:
        x += right ? -half : centred ? 0.0 : half;
        centred = true, right = false;
        x -= (props.rightIndent - std::max(0.0, props.leftIndent)) / 2.0;
        break;
      case 3:
        x += centred ? half : right ? 0.0 : data.referenceWidth;
        centred = false, right = true;
        x -= props.rightIndent;
        break;
      case 1:
        x -= centred ? half : right ? data.referenceWidth : 0.0;
        centred = false, right = false;
        break;
      default:
        break;
    }
  }

  void placeParagraph(Paragraph& paragraph, QvGePoint3d& pen, bool centred, bool right) {
    const QvMTextParagraphProps& props = paragraph.props;
    if (props.spacingGiven) pen.y -= props.spaceBefore;
    // A copy, so that the sideways shift for this paragraph's alignment does not carry over to the
    // next; only the height is handed back.
    QvGePoint3d linePen = pen;
    alignStart(props, linePen.x, centred, right);
    for (std::size_t i = 0; i < paragraph.lines.size(); ++i)
      placeLine(paragraph.lines[i], linePen, centred, right, i == 0);
    pen.y = linePen.y;
    if (props.spacingGiven) pen.y -= props.spaceAfter;
  }

  // ---- The whole layout ---------------------------------------------------------------------

  void readItems(const QvGiTextStyle& base, bool intoParagraphs = true) {
    const QvString contents = data.contents;
    // With raw set, the iterator's own walk decodes %%c, %%d and %%p.
    QvMTextIterator it(contents.c_str(), true, QvCodePageId(base.codePage()), fontOf(base),
                       base.loadedBigFont());
    it.setFieldsEnabled(data.hasFieldMarkers);
    std::vector<TextProps> runs;
    // readRuns needs at least the text's own style on the stack; braces open further ones above
    // it.
    QvMTextStyleStack styles(1);
    styles.back().style = base;
    std::vector<QvMTextParagraphProps> records;
    it.readRuns(runs, styles, records, false);
    for (TextProps& run : runs) {
      Item item;
      // The strings are taken before the run is moved into the item, as they are read from the
      // run.
      item.text = run.stacked ? QvString() : run.text();
      if (run.stacked) item.upper = run.upperText(), item.lower = run.lowerText();
      item.run = std::move(run);
      item.run.textStart = nullptr;  // the contents go with this call
      item.run.sourceStart = nullptr;
      // Breaks and tabs are not measured later, so this is what gives an empty line its height.
      item.height = item.run.style.textSize();
      items.push_back(std::move(item));
    }
    if (intoParagraphs) buildParagraphs(records);
  }

  void run(const QvGiTextStyle& base) {
    readItems(base);
    layOutPlain();
    toPlane();
  }

  // First pass: pitches and total size; second pass: placing, since middle and bottom attachment
  // have to know the height. previous runs on across paragraphs, so only the very first line
  // counts as a first line.
  void layOutPlain() {
    data.columnBreakCount = 1;
    double height = 0.0, width = 0.0;
    const Line* previous = nullptr;
    for (Paragraph& paragraph : paragraphs) {
      for (Line& line : paragraph.lines) {
        line.computePitchForParagraph(previous == nullptr, data, previous, paragraph.props);
        height += line.pitch;
        width = std::max(width, line.width);
        previous = &line;
      }
    }
    // What lies below the last baseline: a third of the text height in style 2, otherwise the
    // depth of the last line's ink, so a lowest of -0.8 adds 0.8.
    if (data.lineSpacingStyle == 2) height += data.textHeight / 3.0;
    else if (previous != nullptr && previous->lowest < 0.0) height -= previous->lowest;
    data.actualHeight = height;
    data.actualWidth = width;

    // Attachments 1 to 9 run row by row: 6 gives column 2 and row 1, right and middle. Values
    // outside this range are treated as top left.
    const int column = (data.attachment - 1) % 3, row = (data.attachment - 1) / 3;
    const bool validAttachment = data.attachment >= 1 && data.attachment <= 9;
    const bool centred = validAttachment && column == 1, right = validAttachment && column == 2;
    QvGePoint3d pen = data.insertionPoint;
    // Lines are placed downwards from the pen, so it starts half the height above the insertion
    // point for middle attachment and the whole height above it for bottom.
    if (validAttachment && row == 1) pen.y += height / 2.0;
    if (validAttachment && row == 2) pen.y += height;
    for (Paragraph& paragraph : paragraphs) placeParagraph(paragraph, pen, centred, right);
    // endsLine separates lines, so the last fragment of the text does not carry it.
    if (!out.empty()) out.back().endsLine = false;
  }

  // ---- Vertical text -----------------------------------------------------------------------
  //
  // Characters are read top to bottom, one cell of 4/3 of their height each (the character and
  // a third of a gap), the columns following each other along x. Each character is its own
  // fragment, drawn upright at its place in the column.

  struct VerticalColumn {
    std::vector<Item*> items;
    double length = 0.0;  // the cells, less the gap after the last and trailing blanks
    double width = 0.0;   // the widest character's ink
    double tallest = 0.0;
  };

  static double cell(const Item& item) { return item.height * 4.0 / 3.0; }

  // A stack takes its whole height and the third of a gap.
  static double verticalExtent(const Item& item) {
    return item.stacked() ? item.stackHeight + item.height / 3.0 : cell(item) * item.text.length();
  }

  double widestCharacter(const Item& item) const {
    if (item.stacked()) return item.inkWidth();
    double widest = 0.0;
    for (int i = 0; i < item.text.length(); ++i) {
      const TextMeasure m = measureText(context, item.run.style, item.text.substring(i, 1));
      widest = std::max(widest, m.high.x - m.low.x);
    }
    return widest;
  }

  // Fills columns from top to bottom, with referenceWidth limiting their length instead of a
  // line's width. The columns point into items, so splitIntoCharacters must have run before.
  std::vector<VerticalColumn> verticalColumns() {
    std::vector<VerticalColumn> columns;
    VerticalColumn open;
    const bool limited = data.referenceWidth * 10.0 > data.textHeight;
    const auto close = [&] {
      if (open.items.empty()) return;
      const Item& last = *open.items.back();
      int blanks = 0;
      for (int i = last.text.length(); i > 0 && isBlank(last.text.charAt(i - 1)); --i) ++blanks;
      // Three characters of height 3 take 12; without the last gap the length is 11, and 7 if the
      // third one is a blank.
      open.length -= last.height / 3.0 + blanks * cell(last);
      columns.push_back(std::move(open));
      open = VerticalColumn();
    };
    for (auto at = items.begin(); at != items.end(); ++at) {
      Item& item = *at;
      const bool isBreak = !item.hasText() && (item.endsLine() || item.endsParagraph());
      if (isBreak) {
        // A break with nothing before it still makes a column, as long as one character is high,
        // so empty lines keep their place.
        if (open.items.empty()) columns.emplace_back().length = cell(item) - item.height / 3.0;
        close();
        continue;
      }
      if (!item.hasText()) continue;
      // Only stacks need measuring here, for their height and ink width; a character's cell
      // follows from its height alone.
      if (item.stacked()) item.measure(context);
      // A hard-space run goes into one column whole: the column ends before it when the run
      // as a whole does not fit, never inside it.
      double extent = verticalExtent(item);
      for (auto next = std::next(at); next != items.end() && next->joinedToPrevious; ++next)
        extent += verticalExtent(*next);
      // Reaching the limit exactly also ends the column. With limit 10 and cells of 4, two
      // characters fit and the third, at 12, starts a new one. An empty column accepts anything,
      // so an overlong run cannot cause endless empty columns.
      if (limited && !open.items.empty() && !item.joinedToPrevious && open.length + extent >= data.referenceWidth)
        close();
      open.items.push_back(&item);
      open.length += verticalExtent(item);
      open.width = std::max(open.width, widestCharacter(item));
      open.tallest = std::max(open.tallest, item.height);
    }
    close();
    return columns;
  }

  // The distance to the next column. With height 3, factor 1, characters 3 high and ink 2 wide,
  // style 1 gives 3 + 0 + 2 = 5; other styles ignore the content and give 6.
  double columnPitch(const VerticalColumn& column) const {
    const double h = data.textHeight, f = data.lineSpacingFactor;
    return data.lineSpacingStyle == 1 ? f * (h + (column.tallest - h) / 3.0 + column.width) : 2.0 * f * h;
  }

  // Every run cut into single characters: a column may end after any of them.
  void splitIntoCharacters() {
    ItemList characters;
    for (Item& item : items) {
      if (item.stacked() || item.text.length() <= 1) {
        characters.push_back(std::move(item));
        continue;
      }
      for (int i = 0; i < item.text.length(); ++i) {
        Item single = item;
        single.text = item.text.substring(i, 1);
        // Only later characters are marked as joined: the column may end before a hard-space run
        // but not within it.
        single.joinedToPrevious = item.noBreak() && i > 0;
        characters.push_back(std::move(single));
      }
    }
    items.swap(characters);
  }

  void runVertical(const QvGiTextStyle& base) {
    // Each character is placed in its cell by the layout and drawn upright there.
    QvGiTextStyle upright = base;
    upright.setVertical(false);
    readItems(upright, false);
    splitIntoCharacters();
    data.columnBreakCount = 1;
    const std::vector<VerticalColumn> columns = verticalColumns();
    double total = 0.0, longest = 0.0;
    for (const VerticalColumn& column : columns) total += columnPitch(column), longest = std::max(longest, column.length);
    data.actualHeight = longest;
    // The pitch of the last column includes a gap to a column that does not follow, and this takes
    // it off again.
    data.actualWidth = columns.empty() ? 0.0 : total - data.lineSpacingFactor * data.textHeight * 2.0 / 3.0;
    const int horizontal = horizontalMode(), vertical = verticalMode();
    double x = data.insertionPoint.x - (horizontal == 1 ? data.actualWidth / 2.0 : horizontal == 2 ? data.actualWidth : 0.0);
    for (const VerticalColumn& column : columns) {
      // Each column is centred or raised by its own length, not by the longest one's.
      double y = data.insertionPoint.y + (vertical == 1 ? column.length / 2.0 : vertical == 2 ? column.length : 0.0);
      for (const Item* item : column.items) {
        if (item->stacked()) {
          // y is the top of the cell while a fragment's position lies on its baseline, hence the
          // height taken off.
          emitStack(*item, QvGePoint3d(x, y - item->stackHeight, data.insertionPoint.z), false);
          y -= verticalExtent(*item);
          continue;
        }
        for (int i = 0; i < item->text.length(); ++i) {
          QvMTextFragmentData fragment = fragmentOf(*item, QvGePoint3d(x, y - item->height, data.insertionPoint.z), false);
          fragment.text = item->text.substring(i, 1);
          // A blank makes no fragment, but its cell is still passed over below.
          if (!isBlank(fragment.text.charAt(0))) out.push_back(std::move(fragment));
          y -= cell(*item);
        }
      }
      if (!out.empty()) out.back().endsLine = true;
      x += columnPitch(column);
    }
    if (!out.empty()) out.back().endsLine = false;
    toPlane();
  }

  // ---- Columns ------------------------------------------------------------------------------

  int horizontalMode() const { return data.attachment >= 1 && data.attachment <= 9 ? (data.attachment - 1) % 3 : 0; }
  int verticalMode() const { return data.attachment >= 1 && data.attachment <= 9 ? (data.attachment - 1) / 3 : 0; }

  // The first column's own reference edge, such that the whole block is attached at the insertion
  // point. Three columns of 10 with gutters of 2 are 34 wide: centred, the first column's middle
  // lies at -17 + 5 = -12; right-aligned, its right edge lies at -34 + 10 = -24.
  QvGePoint3d firstColumnAnchor(const QvMTextColumnSettings& columns) const {
    const double total = (columns.columnCount - 1) * columns.columnGutter + columns.columnCount * columns.columnWidth;
    QvGePoint3d anchor = data.insertionPoint;
    if (horizontalMode() == 1) anchor.x += -total / 2.0 + columns.columnWidth / 2.0;
    if (horizontalMode() == 2) anchor.x += -total + columns.columnWidth;
    return anchor;
  }

  // Raises one column by its own content, including what reaches below its last baseline, so
  // columns of different length are each centred or set on the bottom.
  QvGePoint3d columnTop(QvGePoint3d anchor, double used, double lowest) const {
    const double content = data.lineSpacingStyle == 2 ? used + data.textHeight / 3.0 : used - std::min(lowest, 0.0);
    if (verticalMode() == 1) anchor.y += content / 2.0;
    if (verticalMode() == 2) anchor.y += content;
    return anchor;
  }

  static double columnHeight(const QvMTextColumnSettings& columns, std::uint32_t index) {
    // Ends the layout when a column is reached for which no height was given; layOutSafely turns
    // it into the result code.
    if (index >= columns.columnHeights.size()) throw QvError(eQvInvalidIndex);
    return columns.columnHeights[index];
  }

  // Walks the already wrapped lines once, noting which line opens each further column and where
  // each column starts; placeColumns then draws from these notes. anchors ends up with one entry
  // more than opening.
  void runColumns(const QvGiTextStyle& base, const QvMTextColumnSettings& columns) {
    readItems(base);
    QvGePoint3d anchor = firstColumnAnchor(columns);
    double limit = data.definedHeight;
    // The number of column breaks allowed: three columns permit two. Once they are used up, the
    // last column takes all remaining lines, even beyond the limit.
    std::uint32_t budget = std::uint32_t(columns.columnCount) - 1u;
    const bool ownHeights = columns.columnType == 2 && !columns.columnAutoHeight;
    if (columns.columnType == 2 && columns.columnAutoHeight) budget = 0xFFFF;
    if (ownHeights) limit = columnHeight(columns, 0);
    data.actualHeight = limit;
    double used = 0.0, lowest = 0.0;
    std::uint32_t breaks = 0;
    std::vector<QvGePoint3d> anchors;
    std::vector<const Line*> opening;
    const Line* previous = nullptr;
    for (Paragraph& paragraph : paragraphs) {
      const QvMTextParagraphProps& props = paragraph.props;
      if (props.spacingGiven) used += props.spaceBefore;
      for (Line& line : paragraph.lines) {
        line.computePitchForParagraph(previous == nullptr, data, previous, props);
        const double reached = used + line.pitch;
        previous = &line;
        // The depth of the line's ink counts too: a baseline at 9.5 with ink down to -0.8 reaches
        // 10.3 and does not fit a limit of 10.
        if (reached - line.lowest > limit && breaks < budget) {
          opening.push_back(&line);
          ++breaks;
          // At a column's top the line needs a first line's pitch, without the gap to the line
          // above it.
          line.computePitchForParagraph(true, data, &line, props);
          // Uses used and lowest of the column just finished, so it must come before both are
          // replaced by the new column's values.
          anchors.push_back(columnTop(anchor, used, lowest));
          anchor.x += columns.columnWidth + columns.columnGutter;
          used = line.pitch;
          if (ownHeights) {
            limit = columnHeight(columns, breaks);
            data.actualHeight = std::max(data.actualHeight, limit);
          }
        } else {
          used = reached;
        }
        lowest = line.lowest;
      }
      if (props.spacingGiven) used += props.spaceAfter;
    }
    // Type 1 counts its columns whether or not text reaches them; otherwise only the columns in
    // use count. With last 2, width 10 and gutter 2 the total width is 34.
    const std::uint32_t last = columns.columnType == 1 ? std::uint32_t(columns.columnCount) - 1u : breaks;
    data.columnBreakCount = std::int32_t(last);
    anchors.push_back(columnTop(anchor, used, lowest));
    data.actualWidth = (double(last) + 1.0) * columns.columnWidth + double(last) * columns.columnGutter;
    placeColumns(columns, anchors, opening);
    if (!out.empty()) out.back().endsLine = false;
    toPlane();
  }

  void placeColumns(const QvMTextColumnSettings& columns, const std::vector<QvGePoint3d>& anchors,
                    const std::vector<const Line*>& opening) {
    const bool centredMode = horizontalMode() == 1, rightMode = horizontalMode() == 2;
    QvMTextRendererData& text = data;
    const double savedWidth = text.referenceWidth;
    // alignStart reads the width from data, which belongs to the caller, so the old value is put
    // back at the end. The lines themselves were wrapped earlier with that old value.
    text.referenceWidth = columns.columnWidth;  // paragraph alignment within a column
    QvGePoint3d pen = anchors.front();
    double columnX = pen.x;
    std::size_t next = 1;
    for (Paragraph& paragraph : paragraphs) {
      const QvMTextParagraphProps& props = paragraph.props;
      if (props.spacingGiven) pen.y -= props.spaceBefore;
      bool centred = centredMode, right = rightMode;
      // alignStart shifts pen.x for one paragraph, so each paragraph starts again from the
      // column's own x.
      pen.x = columnX;
      alignStart(props, pen.x, centred, right);
      for (std::size_t i = 0; i < paragraph.lines.size(); ++i) {
        Line& line = paragraph.lines[i];
        if (std::find(opening.begin(), opening.end(), &line) != opening.end() && next < anchors.size()) {
          // The pen takes both coordinates from the anchor, which also drops space before a
          // paragraph that opens a column, as the height count in runColumns does. Alignment
          // starts afresh from the attachment, since the flags held the paragraph's result.
          pen = anchors[next++];
          columnX = pen.x;
          centred = centredMode, right = rightMode;
          alignStart(props, pen.x, centred, right);
        }
        placeLine(line, pen, centred, right, i == 0);
      }
      if (props.spacingGiven) pen.y -= props.spaceAfter;
    }
    text.referenceWidth = savedWidth;
  }

  // The layout works in the world's x and y directions; this turns it about the insertion point
  // into the text's own plane. The point is moved to the origin, the frame applied, and the point
  // moved back, so it stays fixed itself.
  void toPlane() {
    QvGeVector3d x = data.xDirection, z = data.planeNormal;
    QvGeVector3d y = z.cross(x);
    y.normalizeReturningLength();
    QvGeTransform3d frame;
    frame.setFromFrame(QvGePoint3d(), x, y, z);
    const QvGeVector3d origin = data.insertionPoint - QvGePoint3d();
    const QvGeTransform3d map = QvGeTransform3d::translation(origin) * frame * QvGeTransform3d::translation(-origin);
    if (map.equalsWithin(QvGeTransform3d())) return;
    for (QvMTextFragmentData& fragment : out) fragment.transformBy(map);
  }
};

// Runs the layout into a scratch array; the caller's fragments change only when all of it
// succeeded.
template <class Body>
QvResultCode layOutSafely(QvMTextFragments& fragments, Body body) {
  try {
    QvMTextFragments made = body();
    fragments.insert(fragments.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    return eQvOk;
  } catch (const std::bad_alloc&) {
    return eQvOutOfMemory;
  } catch (const QvError& error) {
    return error.code();
  }
}

}  // namespace

// For text that qvIsVerticalText reports as vertical; data.referenceWidth then limits the columns'
// length.
QvResultCode qvLayOutMTextVertical(const QvGiContext& context, QvMTextRendererData& data,
                                   const QvGiTextStyle& base, QvMTextFragments& fragments) {
  return layOutSafely(fragments, [&] {
    Layout layout(context, data);
    layout.runVertical(base);
    // out is a member, which a plain return would copy. The fragments hold their own text, so they
    // can outlive the layout and its items.
    return std::move(layout.out);
  });
}

// Besides the sizes, data receives the index of the last column in columnBreakCount. Missing
// column heights come back as eQvInvalidIndex with fragments unchanged.
QvResultCode qvLayOutMTextColumns(const QvGiContext& context, QvMTextRendererData& data,
                                  const QvMTextColumnSettings& columns, const QvGiTextStyle& base,
                                  QvMTextFragments& fragments) {
  return layOutSafely(fragments, [&] {
    Layout layout(context, data);
    layout.runColumns(base, columns);
    return std::move(layout.out);
  });
}

// Appends to fragments, so the caller's earlier entries stay in front; empty contents add nothing
// and still return eQvOk.
QvResultCode qvLayOutMText(const QvGiContext& context, QvMTextRendererData& data, const QvGiTextStyle& base,
                           QvMTextFragments& fragments) {
  return layOutSafely(fragments, [&] {
    Layout layout(context, data);
    layout.run(base);
    return std::move(layout.out);
  });
}
