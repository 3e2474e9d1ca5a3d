// Xrecord items rewritten between the narrow and the wide form, and damaged items found,
// without result buffers: each must agree with reading the items as result buffers.
#include "kit/db/symtab/xrecord_items.h"

#include <bit>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "kit/db/core/filers/audit_dwg_filer.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/filing_classes_fixture.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/rx/code_page.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/db/symtab/xrec_dxf_filer.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_chunk_runs.h"

namespace {

void putBytes(QvXrecordBytes& bytes, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
}

// One item in the wide form: its code, then the value's bytes as given.
void wideItem(QvXrecordBytes& bytes, int code, std::initializer_list<std::uint64_t> values, int width) {
  putBytes(bytes, std::uint64_t(code), 2);
  for (std::uint64_t value : values) putBytes(bytes, value, width);
}

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// Every kind of value, with the values a read changes: a bool byte that is neither 0 nor 1,
// reals that are not normal numbers, text beyond ASCII, plain ASCII and texts with backslashes.
QvXrecordBytes everyKindWide() {
  QvXrecordBytes bytes;
  wideItem(bytes, 1, {3, u'A', u'b', 0xE9}, 2);
  wideItem(bytes, 2, {4, u'x', u'Y', u'7', 0x7F}, 2);  // plain ASCII
  wideItem(bytes, 3, {7, u'\\', u'U', u'+', u'0', u'0', u'4', u'1'}, 2);  // an escape's text
  wideItem(bytes, 4, {3, u'a', u'\\', u'P'}, 2);
  wideItem(bytes, 290, {2}, 1);
  wideItem(bytes, 280, {0xFE}, 1);
  wideItem(bytes, 70, {0x1234}, 2);
  wideItem(bytes, 90, {0x89ABCDEF}, 4);
  wideItem(bytes, 160, {0x0102030405060708}, 8);
  wideItem(bytes, 40, {bitsOf(std::numeric_limits<double>::quiet_NaN())}, 8);
  wideItem(bytes, 41, {1}, 8);  // the smallest subnormal
  wideItem(bytes, 42, {bitsOf(1.5)}, 8);
  wideItem(bytes, 50, {bitsOf(std::numeric_limits<double>::infinity())}, 8);
  wideItem(bytes, 10, {bitsOf(1.0), bitsOf(-0.0), bitsOf(-2.0)}, 8);
  wideItem(bytes, 330, {0x1F}, 8);
  wideItem(bytes, 310, {3, 7, 0, 9}, 1);
  wideItem(bytes, 300, {0}, 2);
  return bytes;
}

// The items rewritten the way the result buffers read them.
QvXrecordBytes throughResBufs(const QvXrecordBytes& bytes, QvXrecordForm from, QvXrecordForm to) {
  QvXrecordBytes rewritten;
  for (QvXrecordItemCursor cursor(&bytes, from); !cursor.atEnd(); cursor.next())
    qvXrecordAppendItem(rewritten, to, *cursor.currentAsResBuf());
  return rewritten;
}

// The code reading the items as result buffers stops at; 0 when all read.
QvResultCode statusThroughResBufs(const QvXrecordBytes& bytes, QvXrecordForm form) {
  try {
    for (QvXrecordItemCursor cursor(&bytes, form); !cursor.atEnd(); cursor.next()) cursor.currentAsResBuf();
  } catch (const QvError& error) {
    return error.code();
  }
  return eQvOk;
}

using FoundOwners = std::vector<std::pair<std::uint64_t, QvDxfValueKind>>;

// The owner references a cursor finds item by item, up to the first error.
FoundOwners ownersByCursor(const QvXrecordBytes& items, QvXrecordForm form) {
  FoundOwners found;
  try {
    for (QvXrecordItemCursor cursor(&items, form); !cursor.atEnd(); cursor.next()) {
      const QvDxfValueKind kind = qvDxfValueKind(cursor.groupCode());
      if (kind == kQvDxfSoftOwner || kind == kQvDxfHardOwner) found.emplace_back(cursor.currentHandle(), kind);
    }
  } catch (const QvError&) {
  }
  return found;
}

// The owner references the walk finds, and the status it answers (which must be the items').
FoundOwners ownersByWalk(const QvXrecordBytes& items, QvXrecordForm form,
                         std::optional<QvResultCode>* status = nullptr) {
  FoundOwners found;
  const std::optional<QvResultCode> answered =
      qvXrecordForEachOwnerReference(items, form, [&](std::uint64_t handle, QvDxfValueKind kind) {
        found.emplace_back(handle, kind);
      });
  if (status != nullptr) *status = answered;
  return found;
}

}  // namespace

class XrecordItems : public KitWithFilingClasses {};

TEST_F(XrecordItems, RewritingBetweenFormsAgreesWithReadingResultBuffers) {
  const QvXrecordBytes wide = everyKindWide();
  const QvXrecordBytes narrow = throughResBufs(wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow);
  const struct {
    const char* what;
    const QvXrecordBytes& items;
    QvXrecordForm from, to;
  } cases[] = {{"wide to narrow", wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow},
               {"narrow to wide", narrow, QvXrecordForm::kNarrow, QvXrecordForm::kWide},
               {"wide kept", wide, QvXrecordForm::kWide, QvXrecordForm::kWide}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvXrecordBytes expected =
        c.from == c.to ? c.items : throughResBufs(c.items, c.from, c.to);
    EXPECT_EQ(qvXrecordConvertItems(c.items, c.from, c.to), expected);
  }
}

// The pieces of a rewriting hold its bytes one after another, the long run of items that keep
// their bytes (here between two texts) left in place in the items rewritten.
TEST_F(XrecordItems, PiecesOfARewritingHoldItsBytesWithALongKeptRunInPlace) {
  constexpr std::size_t kRun = 60;
  QvXrecordBytes wide;
  wideItem(wide, 1, {2, u'a', u'b'}, 2);
  for (std::size_t i = 0; i < kRun; ++i) wideItem(wide, 90, {0x01010101 * i}, 4);
  const QvXrecordBytes tail = everyKindWide();
  wide.insert(wide.end(), tail.begin(), tail.end());
  const QvXrecordBytes narrow = throughResBufs(wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow);
  const struct {
    const QvXrecordBytes& items;
    QvXrecordForm from, to;
  } cases[] = {{wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow},
               {narrow, QvXrecordForm::kNarrow, QvXrecordForm::kWide},
               {wide, QvXrecordForm::kWide, QvXrecordForm::kWide}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.from) * 2 + int(c.to));
    QvXrecordBytes rewritten = {9, 9};  // cleared first
    const std::vector<QvXrecordPiece> pieces = qvXrecordConvertPieces(c.items, c.from, c.to, rewritten);
    QvXrecordBytes joined;
    std::size_t keptRuns = 0;
    for (const QvXrecordPiece& piece : pieces) {
      const QvXrecordBytes& source = piece.rewritten ? rewritten : c.items;
      ASSERT_LE(piece.at + piece.size, source.size());
      joined.insert(joined.end(), source.begin() + std::ptrdiff_t(piece.at),
                    source.begin() + std::ptrdiff_t(piece.at + piece.size));
      if (!piece.rewritten && piece.size >= kRun * 6) ++keptRuns;
    }
    EXPECT_EQ(joined, c.from == c.to ? c.items : throughResBufs(c.items, c.from, c.to));
    EXPECT_EQ(keptRuns, 1u);
  }
}

// Rewriting every item in turn gives what appending each item by itself and stepping past it
// gives, bytes or error: every kind, cut at every length, in both directions.
TEST_F(XrecordItems, RewritingAllItemsIsAppendingEachInTurnWhereverTheyAreCut) {
  const QvXrecordBytes wide = everyKindWide();
  const QvXrecordBytes narrow = throughResBufs(wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow);
  const auto eachInTurn = [](const QvXrecordBytes& items, QvXrecordForm from, QvXrecordForm to) {
    QvXrecordBytes rewritten;
    for (QvXrecordItemCursor cursor(&items, from); !cursor.atEnd(); cursor.next()) cursor.appendCurrentTo(rewritten, to);
    return rewritten;
  };
  const auto outcome = [](const std::function<QvXrecordBytes()>& rewrite) {
    try {
      return std::pair{rewrite(), eQvOk};
    } catch (const QvError& error) {
      return std::pair{QvXrecordBytes(), error.code()};
    }
  };
  const std::pair<const QvXrecordBytes*, QvXrecordForm> forms[] = {{&wide, QvXrecordForm::kWide},
                                                                   {&narrow, QvXrecordForm::kNarrow}};
  for (const auto& [items, from] : forms) {
    const QvXrecordForm to = from == QvXrecordForm::kWide ? QvXrecordForm::kNarrow : QvXrecordForm::kWide;
    for (std::size_t length = 0; length <= items->size(); ++length) {
      QvXrecordBytes cut(items->begin(), items->begin() + std::ptrdiff_t(length));
      if (length == items->size()) wideItem(cut, 999, {0}, 2);  // and a code of no kind at the end
      ASSERT_EQ(outcome([&] { return qvXrecordConvertItems(cut, from, to); }),
                outcome([&] { return eachInTurn(cut, from, to); }))
          << length;
    }
  }
}

// Copying the items in their own form gives what a cursor appending each in turn gives, the
// items before an error included: every kind and narrow texts plain or not, an escape's and
// an empty one among them, of the system's code page and of another (in the narrow form),
// cut at every length and after a code of no kind, and seeded random runs of the items, each
// copied after bytes already there.
TEST_F(XrecordItems, CopyingItemsInTheirFormIsAppendingEachInTurn) {
  const QvXrecordBytes wide = everyKindWide();
  QvXrecordBytes narrow = throughResBufs(wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow);
  for (const std::uint64_t codePage : {std::uint64_t(kQvCodePageAnsi1252), std::uint64_t(kQvCodePageUndefined)}) {
    const std::vector<std::vector<std::uint64_t>> texts = {
        {'p', 'l', 0x7F, 1}, {'c', 0xE9}, {'a', '\\', 'P'}, {'\\', 'U', '+', '0', '0', 'E', '9'}, {'a', 0, 'b'}, {0x81}, {}};
    for (const std::vector<std::uint64_t>& text : texts) {
      putBytes(narrow, 1, 2);
      putBytes(narrow, text.size(), 2);
      putBytes(narrow, codePage, 1);
      for (const std::uint64_t byte : text) putBytes(narrow, byte, 1);
    }
  }
  const QvXrecordBytes head = {0xAB, 0xCD};
  const auto outcome = [&](const std::function<void(QvXrecordBytes&)>& copy) {
    QvXrecordBytes copied = head;
    return std::pair{copied, qvCodeThrownBy([&] { copy(copied); })};
  };
  const auto compare = [&](const QvXrecordBytes& items, QvXrecordForm form) {
    const auto byCursor = outcome([&](QvXrecordBytes& copied) {
      for (QvXrecordItemCursor cursor(&items, form); cursor.appendCurrentAndNext(copied, form);) {}
    });
    const auto inRuns = outcome([&](QvXrecordBytes& copied) { qvXrecordCopyItems(copied, items, form); });
    return byCursor == inRuns;
  };
  const std::pair<const QvXrecordBytes*, QvXrecordForm> forms[] = {{&wide, QvXrecordForm::kWide},
                                                                   {&narrow, QvXrecordForm::kNarrow}};
  for (const auto& [items, form] : forms) {
    SCOPED_TRACE(form == QvXrecordForm::kWide ? "wide" : "narrow");
    for (std::size_t length = 0; length <= items->size(); ++length) {
      QvXrecordBytes cut(items->begin(), items->begin() + std::ptrdiff_t(length));
      if (length == items->size()) wideItem(cut, 999, {0}, 2);
      EXPECT_TRUE(compare(cut, form)) << length;
    }
    std::vector<QvXrecordItemPlace> places;
    ASSERT_TRUE(qvXrecordItemPlaces(*items, form, places));
    const auto itemAt = [&](std::size_t i) {
      const std::size_t end = i + 1 < places.size() ? places[i + 1].offset : items->size();
      return QvXrecordBytes(items->begin() + places[i].offset, items->begin() + std::ptrdiff_t(end));
    };
    std::mt19937 random(20261231);
    for (int round = 0; round < 200; ++round) {
      QvXrecordBytes run;
      for (std::size_t count = random() % 40; count > 0; --count) {
        const QvXrecordBytes item = itemAt(random() % places.size());
        run.insert(run.end(), item.begin(), item.end());
      }
      if (round % 4 == 3 && !run.empty()) run.resize(random() % run.size());
      EXPECT_TRUE(compare(run, form)) << round;
    }
  }
}

// Long seeded random runs of items (every kind, long texts plain or not, long runs of chunks and
// whole numbers) rewrite in the other form as reading them as result buffers does, past any
// room made for the rewritten bytes at once, and their pieces hold the same bytes.
TEST_F(XrecordItems, LongRunsOfItemsRewriteAsResultBuffersReadThem) {
  std::vector<QvXrecordBytes> kinds;
  const QvXrecordBytes every = everyKindWide();
  std::vector<QvXrecordItemPlace> places;
  ASSERT_TRUE(qvXrecordItemPlaces(every, QvXrecordForm::kWide, places));
  for (std::size_t i = 0; i < places.size(); ++i) {
    const std::size_t end = i + 1 < places.size() ? places[i + 1].offset : every.size();
    kinds.emplace_back(every.begin() + places[i].offset, every.begin() + std::ptrdiff_t(end));
  }
  for (const std::uint64_t odd : {std::uint64_t(u'q'), std::uint64_t(0xE9)}) {
    QvXrecordBytes text;
    putBytes(text, 1, 2);
    putBytes(text, 400, 2);
    for (int i = 0; i < 400; ++i) putBytes(text, i == 397 ? odd : u'a' + i % 26, 2);
    kinds.push_back(text);
  }
  QvXrecordBytes kept;
  for (int i = 0; i < 30; ++i) {
    wideItem(kept, 310 + i % 2, {255}, 1);
    kept.resize(kept.size() + 255, std::uint8_t(i));
  }
  for (int i = 0; i < 30; ++i) wideItem(kept, 90, {std::uint64_t(i)}, 4);
  kinds.push_back(kept);
  std::mt19937 random(20270101);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    QvXrecordBytes wide;
    for (std::size_t count = 100 + random() % 400; count > 0; --count) {
      const QvXrecordBytes& item = kinds[random() % kinds.size()];
      wide.insert(wide.end(), item.begin(), item.end());
    }
    const QvXrecordBytes narrow = throughResBufs(wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow);
    const struct {
      const QvXrecordBytes& items;
      QvXrecordForm from, to;
    } cases[] = {{wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow},
                 {narrow, QvXrecordForm::kNarrow, QvXrecordForm::kWide}};
    for (const auto& c : cases) {
      const QvXrecordBytes expected = throughResBufs(c.items, c.from, c.to);
      ASSERT_EQ(qvXrecordConvertItems(c.items, c.from, c.to), expected);
      QvXrecordBytes rewritten;
      const std::vector<QvXrecordPiece> pieces = qvXrecordConvertPieces(c.items, c.from, c.to, rewritten);
      ASSERT_EQ(qvXrecordJoinPieces(pieces, c.items, rewritten), expected);
    }
  }
}

// A whole number of 16 bits appended directly is the item a result buffer holding it appends,
// in both forms.
TEST_F(XrecordItems, ShortsAppendedDirectlyAreThoseAppendedFromResultBuffers) {
  for (const QvXrecordForm form : {QvXrecordForm::kWide, QvXrecordForm::kNarrow}) {
    for (const int code : {70, 79, 170, 270, 1070}) {
      for (const std::int16_t value : {std::int16_t(0), std::int16_t(1), std::int16_t(-1), std::int16_t(0x1234),
                                       std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()}) {
        const QvResBufPtr buffer = QvResBuf::create(code);
        buffer->setInt16(value);
        QvXrecordBytes fromBuffer = everyKindWide();
        QvXrecordBytes direct = fromBuffer;
        qvXrecordAppendItem(fromBuffer, form, *buffer);
        qvXrecordAppendInt16(direct, code, value);
        EXPECT_EQ(direct, fromBuffer) << code << " " << value;
      }
    }
  }
}

// Narrow items copied in the narrow form one by one give what the result buffers give: texts
// plain or not, marked with the system's code page or another.
TEST_F(XrecordItems, NarrowItemsCopiedNarrowAreThoseOfTheResultBuffers) {
  QvXrecordBytes narrow = throughResBufs(everyKindWide(), QvXrecordForm::kWide, QvXrecordForm::kNarrow);
  const auto narrowText = [&](std::uint64_t codePage, std::initializer_list<std::uint64_t> text) {
    putBytes(narrow, 1, 2);
    putBytes(narrow, text.size(), 2);
    putBytes(narrow, codePage, 1);
    for (const std::uint64_t byte : text) putBytes(narrow, byte, 1);
  };
  narrowText(kQvCodePageAnsi1252, {'p', 'l', 0x7F, 1});
  narrowText(kQvCodePageAnsi1252, {'c', 0xE9});
  narrowText(kQvCodePageUndefined, {'a', 'b'});
  narrowText(kQvCodePageAnsi1252, {});
  narrowText(kQvCodePageAnsi1252, {'a', '\\', 'P'});
  const QvXrecordBytes expected = throughResBufs(narrow, QvXrecordForm::kNarrow, QvXrecordForm::kNarrow);
  QvXrecordBytes copied;
  QvXrecordBytes stepped;
  for (QvXrecordItemCursor cursor(&narrow, QvXrecordForm::kNarrow); !cursor.atEnd(); cursor.next())
    cursor.appendCurrentTo(copied, QvXrecordForm::kNarrow);
  for (QvXrecordItemCursor cursor(&narrow, QvXrecordForm::kNarrow); cursor.appendCurrentAndNext(stepped, QvXrecordForm::kNarrow);) {}
  EXPECT_EQ(copied, expected);
  EXPECT_EQ(stepped, expected);
}

// Wide texts of every length up to 20 units, plain or with one unit that is not at each place,
// rewrite in the narrow form as reading them as result buffers does.
TEST_F(XrecordItems, WideTextsOfEveryLengthNarrowAsResultBuffersReadThem) {
  const std::uint64_t notPlain[] = {0, 0x80, 0x100, u'\\', 0xE9, 0x8041};
  for (std::uint64_t length = 0; length <= 20; ++length) {
    for (std::uint64_t place = 0; place <= length; ++place) {
      for (const std::uint64_t odd : notPlain) {
        QvXrecordBytes items;
        putBytes(items, 1, 2);
        putBytes(items, length, 2);
        // Plain units from the edges of the plain range (1, 127) and letters.
        const auto unit = [&](std::uint64_t i) -> std::uint64_t { return i % 3 == 0 ? 0x7F : i % 3 == 1 ? 1 : u'a' + i; };
        for (std::uint64_t i = 0; i < length; ++i) putBytes(items, i == place ? odd : unit(i), 2);
        SCOPED_TRACE(testing::Message() << length << " units, " << odd << " at " << place);
        EXPECT_EQ(qvXrecordConvertItems(items, QvXrecordForm::kWide, QvXrecordForm::kNarrow),
                  throughResBufs(items, QvXrecordForm::kWide, QvXrecordForm::kNarrow));
      }
    }
  }
}

TEST_F(XrecordItems, DamagedItemsGiveTheCodeReadingThemGives) {
  const QvXrecordBytes none;
  const QvXrecordBytes good = everyKindWide();
  QvXrecordBytes halfCode = good;
  halfCode.push_back(1);
  QvXrecordBytes noKind = good;
  wideItem(noKind, 999, {0}, 2);
  QvXrecordBytes longText = good;
  wideItem(longText, 1, {5, u'x'}, 2);
  QvXrecordBytes shortReal;
  wideItem(shortReal, 40, {0}, 4);
  const struct {
    const char* what;
    const QvXrecordBytes& items;
    QvResultCode code;
  } cases[] = {{"none", none, eQvOk},
               {"every kind", good, eQvOk},
               {"half a group code", halfCode, eQvInvalidIndex},
               {"a code of no kind", noKind, eQvInvalidGroupCode},
               {"a text past the end", longText, eQvInvalidIndex},
               {"a real cut short", shortReal, eQvInvalidIndex}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(qvXrecordItemsStatus(c.items, QvXrecordForm::kWide), c.code);
    EXPECT_EQ(statusThroughResBufs(c.items, QvXrecordForm::kWide), c.code);
  }
  // Cut at every length.
  for (std::size_t length = 0; length <= noKind.size(); ++length) {
    const QvXrecordBytes cut(noKind.begin(), noKind.begin() + std::ptrdiff_t(length));
    ASSERT_EQ(qvXrecordItemsStatus(cut, QvXrecordForm::kWide), statusThroughResBufs(cut, QvXrecordForm::kWide)) << length;
  }
}

// The owner references found by the walk are those a cursor finds item by item, stopping at
// the first error, and the walk answers the items' status: every kind with soft and hard
// owners among them (codes up to the last extended-data code, pointers that are no owners),
// cut at every length, in both forms.
TEST_F(XrecordItems, OwnerReferencesAreThoseACursorFindsUpToTheFirstDamage) {
  QvXrecordBytes wide;
  wideItem(wide, 350, {0x2A}, 8);
  const QvXrecordBytes every = everyKindWide();
  wide.insert(wide.end(), every.begin(), every.end());
  wideItem(wide, 360, {0x1234}, 8);
  wideItem(wide, 330, {0x55}, 8);  // a soft pointer
  wideItem(wide, 1, {2, u'o', u'k'}, 2);
  wideItem(wide, 1071, {0x66}, 4);  // the last extended-data code
  wideItem(wide, 369, {0x77}, 8);
  const QvXrecordBytes narrow = throughResBufs(wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow);
  EXPECT_EQ(ownersByWalk(wide, QvXrecordForm::kWide),
            (FoundOwners{{0x2A, kQvDxfSoftOwner}, {0x1234, kQvDxfHardOwner}, {0x77, kQvDxfHardOwner}}));
  const std::pair<const QvXrecordBytes*, QvXrecordForm> forms[] = {{&wide, QvXrecordForm::kWide},
                                                                   {&narrow, QvXrecordForm::kNarrow}};
  for (const auto& [items, form] : forms) {
    for (std::size_t length = 0; length <= items->size(); ++length) {
      const QvXrecordBytes cut(items->begin(), items->begin() + std::ptrdiff_t(length));
      std::optional<QvResultCode> status;
      ASSERT_EQ(ownersByWalk(cut, form, &status), ownersByCursor(cut, form)) << length;
      ASSERT_EQ(status, std::optional(qvXrecordItemsStatus(cut, form))) << length;
    }
  }
  // A note that raises stops the walk, which then knows no status.
  std::size_t notes = 0;
  const std::optional<QvResultCode> stopped =
      qvXrecordForEachOwnerReference(wide, QvXrecordForm::kWide, [&](std::uint64_t, QvDxfValueKind) {
        ++notes;
        qvRaise(eQvInvalidInput);
      });
  EXPECT_EQ(notes, 1u);
  EXPECT_EQ(stopped, std::nullopt);
}

// The places found in one walk are those a cursor meets stepping over the items, and the walk
// fails where a step raises; the index found for an offset is that of the item the cursor meets
// there, none for any other offset: every kind, a run of binary chunks and a code of no kind,
// cut at every length, in both forms.
TEST_F(XrecordItems, ItemPlacesAreThoseACursorMeetsUpToTheFirstDamage) {
  QvXrecordBytes wide = everyKindWide();
  for (int i = 0; i < 3; ++i) wideItem(wide, 310, {2, 0xAAu + i, 0xBB}, 1);
  wideItem(wide, 999, {0}, 2);
  const QvXrecordBytes narrow = throughResBufs(everyKindWide(), QvXrecordForm::kWide, QvXrecordForm::kNarrow);
  const std::pair<const QvXrecordBytes*, QvXrecordForm> forms[] = {{&wide, QvXrecordForm::kWide},
                                                                   {&narrow, QvXrecordForm::kNarrow}};
  for (const auto& [items, form] : forms) {
    for (std::size_t length = 0; length <= items->size(); ++length) {
      SCOPED_TRACE(testing::Message() << (form == QvXrecordForm::kWide ? "wide" : "narrow") << ", " << length);
      const QvXrecordBytes cut(items->begin(), items->begin() + std::ptrdiff_t(length));
      std::vector<std::pair<std::uint32_t, int>> met;
      bool whole = true;
      try {
        for (QvXrecordItemCursor cursor(&cut, form); !cursor.atEnd(); cursor.next())
          met.emplace_back(cursor.position(), cursor.groupCode());
      } catch (const QvError&) {
        whole = false;
      }
      std::vector<QvXrecordItemPlace> places;
      ASSERT_EQ(qvXrecordItemPlaces(cut, form, places), whole);
      std::vector<std::pair<std::uint32_t, int>> found;
      for (const QvXrecordItemPlace& place : places) found.emplace_back(place.offset, place.code);
      ASSERT_EQ(found, met);
      for (std::size_t offset = 0; offset <= length + 1; ++offset) {
        const auto at = std::find_if(met.begin(), met.end(), [&](const auto& item) { return item.first == offset; });
        const std::optional<std::size_t> index =
            at != met.end() ? std::optional<std::size_t>(std::size_t(at - met.begin())) : std::nullopt;
        ASSERT_EQ(qvXrecordItemIndexAt(cut, form, offset), index) << offset;
      }
    }
  }
}

// Texts, whole numbers and reals (those that are no normal numbers read as 0.0) read where they
// are stored are the values of the result buffers, in both forms: narrow texts beyond ASCII,
// with an escape, with a backslash or cut at a zero byte are decoded as the result buffers
// decode them.
TEST_F(XrecordItems, TextsAndNumbersReadInPlaceAreTheResultBuffersValues) {
  const QvXrecordBytes wide = everyKindWide();
  QvXrecordBytes narrow = throughResBufs(wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow);
  const auto narrowText = [&](std::initializer_list<std::uint8_t> text) {
    putBytes(narrow, 1, 2);
    putBytes(narrow, text.size(), 2);
    narrow.push_back(kQvCodePageAnsi1252);
    narrow.insert(narrow.end(), text.begin(), text.end());
  };
  narrowText({'A', 0xE9, 'b'});
  narrowText({'\\', 'U', '+', '0', '0', '4', '1'});
  narrowText({'R', 'T', 'V', 'S'});
  narrowText({'a', 0, 'b'});
  const struct {
    const char* what;
    const QvXrecordBytes& items;
    QvXrecordForm form;
  } cases[] = {{"wide", wide, QvXrecordForm::kWide}, {"narrow", narrow, QvXrecordForm::kNarrow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int items = 0;
    for (QvXrecordItemCursor cursor(&c.items, c.form); !cursor.atEnd(); cursor.next(), ++items) {
      SCOPED_TRACE(cursor.groupCode());
      const QvResBufPtr buffer = cursor.currentAsResBuf();
      const QvDxfValueKind kind = qvDxfValueKind(cursor.groupCode());
      const bool integer = kind == kQvDxfInt8 || kind == kQvDxfInt16 || kind == kQvDxfInt32 || kind == kQvDxfInt64;
      EXPECT_EQ(cursor.currentText(), qvIsTextKind(kind) ? buffer->getString() : QvString());
      EXPECT_EQ(cursor.currentInteger(), integer ? buffer->getInt64() : 0);
      EXPECT_EQ(cursor.currentHandle(), qvIsReferenceKind(kind) ? buffer->getHandle() : 0u);
      EXPECT_EQ(cursor.currentReal(), kind == kQvDxfReal || kind == kQvDxfAngle ? buffer->getDouble() : 0.0);
      const std::optional<std::span<const std::uint8_t>> chunk = cursor.currentChunk();
      ASSERT_EQ(chunk.has_value(), kind == kQvDxfBinaryChunk);
      if (chunk) {
        const QvBinaryData& bytes = buffer->getBinaryChunk();
        EXPECT_EQ(std::vector<std::uint8_t>(chunk->begin(), chunk->end()), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
      }
      // The text compared and copied where it is stored is the result buffer's.
      const QvString text = qvIsTextKind(kind) ? buffer->getString() : QvString();
      std::u16string units = u"left over";
      cursor.currentTextInto(units);
      EXPECT_EQ(QvString(units.c_str(), int(units.size())), text);
      EXPECT_TRUE(cursor.currentTextIs(text));
      EXPECT_FALSE(cursor.currentTextIs(QvString(text).appendChar(u'x')));
      if (!text.isEmpty()) {
        QvString changed = text;
        changed.setCharAt(text.length() - 1, char16_t(text.charAt(text.length() - 1) + 1));
        EXPECT_FALSE(cursor.currentTextIs(changed));
      }
    }
    EXPECT_EQ(items, c.form == QvXrecordForm::kWide ? 17 : 21);
  }
}

// A text compared where it is stored answers as comparing the text read whole: narrow texts
// plain, beyond ASCII in a single-byte and a double-byte code page, with an escape, a
// backslash or a zero byte after a plain start, and wide texts, each against itself, its
// prefixes, itself with a unit more, each unit changed in turn and its bytes taken unit for
// unit.
TEST_F(XrecordItems, ATextComparedInPlaceAnswersAsTheTextReadWhole) {
  constexpr QvCodePageId kAnsi932 = 38;
  // count plain bytes, the one at at (if below count) replaced by byte.
  const auto plainBytes = [](std::size_t count, std::size_t at, std::uint8_t byte = 0) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(i == at ? byte : std::uint8_t('A' + i % 26));
    return bytes;
  };
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    QvCodePageId codePage;
  } narrowTexts[] = {{"empty", {}, kQvCodePageAnsi1252},
                     {"plain", {'R', 'T', 'V', 'S', '_', '1'}, kQvCodePageAnsi1252},
                     {"beyond ASCII", {'A', 0xE9, 'b'}, kQvCodePageAnsi1252},
                     {"beyond ASCII first", {0xE9, 'b'}, kQvCodePageAnsi1252},
                     {"a double-byte character", {'x', 0x82, 0xA0, 'y'}, kAnsi932},
                     {"a lead byte cut", {'x', 'y', 0x82}, kAnsi932},
                     {"an escape", {'a', 'b', '\\', 'U', '+', '0', '0', '4', '1'}, kQvCodePageAnsi1252},
                     {"a backslash", {'a', '\\', 'P'}, kQvCodePageAnsi1252},
                     {"a zero byte", {'a', 'b', 0, 'c'}, kQvCodePageAnsi1252},
                     {"long and plain", plainBytes(37, 37), kQvCodePageAnsi1252},
                     {"eight plain bytes", plainBytes(8, 8), kQvCodePageAnsi1252},
                     {"thirteen, beyond ASCII last", plainBytes(13, 12, 0x80), kQvCodePageAnsi1252},
                     {"long, beyond ASCII late", plainBytes(29, 17, 0x80), kQvCodePageAnsi1252},
                     {"long, a backslash in the second eight", plainBytes(24, 9, '\\'), kQvCodePageAnsi1252},
                     {"long, a zero byte in the first eight", plainBytes(16, 3, 0), kQvCodePageAnsi1252}};
  const struct {
    const char* what;
    std::u16string units;
  } wideTexts[] = {{"empty", u""}, {"plain", u"RTVS_1"}, {"beyond ASCII", u"A\u00E9\u4E2D"}, {"a backslash", u"a\\P"}};
  const auto candidatesFor = [](const QvString& read, const QvXrecordBytes& raw) {
    std::vector<QvString> candidates{QvString(), read, QvString(read).appendChar(u'x'), QvString(read).appendChar(0)};
    for (int length = 0; length < read.length(); ++length) candidates.push_back(read.leftChars(length));
    for (int at = 0; at < read.length(); ++at) {
      QvString changed = read;
      changed.setCharAt(at, char16_t(read.charAt(at) + 1));
      candidates.push_back(changed);
    }
    std::u16string byteForUnit(raw.begin(), raw.end());
    candidates.push_back(QvString(byteForUnit.c_str(), int(byteForUnit.size())));
    return candidates;
  };
  const auto compare = [&](const QvXrecordBytes& item, QvXrecordForm form, const QvXrecordBytes& raw) {
    const QvXrecordItemCursor cursor(&item, form);
    const QvString read = cursor.currentAsResBuf()->getString();
    for (const QvString& candidate : candidatesFor(read, raw))
      EXPECT_EQ(cursor.currentTextIs(candidate), read == candidate) << candidate.length();
  };
  for (const auto& t : narrowTexts) {
    SCOPED_TRACE(t.what);
    QvXrecordBytes item;
    putBytes(item, 1, 2);
    putBytes(item, t.bytes.size(), 2);
    item.push_back(std::uint8_t(t.codePage));
    item.insert(item.end(), t.bytes.begin(), t.bytes.end());
    compare(item, QvXrecordForm::kNarrow, QvXrecordBytes(t.bytes.begin(), t.bytes.end()));
  }
  for (const auto& t : wideTexts) {
    SCOPED_TRACE(t.what);
    QvXrecordBytes item;
    putBytes(item, 1, 2);
    putBytes(item, t.units.size(), 2);
    for (const char16_t unit : t.units) putBytes(item, unit, 2);
    compare(item, QvXrecordForm::kWide, QvXrecordBytes(item.begin() + 4, item.end()));
  }
}

// Runs of binary chunks among other items, chunks of every length class, are stepped over by
// the walks as a cursor steps over them item by item, wherever the items are cut, in both
// forms: the same damage found, the same owner references noted.
TEST_F(XrecordItems, ChunkRunsAreWalkedAsACursorStepsOverThem) {
  QvXrecordBytes wide;
  wideItem(wide, 102, {5, u'{', u'A', u'C', u'A', u'D'}, 2);
  wideItem(wide, 310, {0}, 1);
  wideItem(wide, 311, {1, 0x41}, 1);
  QvBinaryData full;
  for (int i = 0; i < 255; ++i) full.append(std::uint8_t(i));
  qvXrecordAppendChunk(wide, 319, full);
  wideItem(wide, 360, {0x99}, 8);
  wideItem(wide, 1004, {2, 1, 2}, 1);
  wideItem(wide, 70, {7}, 2);
  wideItem(wide, 310, {3, 4, 5, 6}, 1);
  wideItem(wide, 350, {0x98}, 8);
  wideItem(wide, 310, {2, 0, 0}, 1);
  wideItem(wide, 311, {1, 0x5C}, 1);
  const QvXrecordBytes narrow = throughResBufs(wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow);
  EXPECT_EQ(ownersByWalk(wide, QvXrecordForm::kWide), (FoundOwners{{0x99, kQvDxfHardOwner}, {0x98, kQvDxfSoftOwner}}));
  const std::pair<const QvXrecordBytes*, QvXrecordForm> forms[] = {{&wide, QvXrecordForm::kWide},
                                                                   {&narrow, QvXrecordForm::kNarrow}};
  for (const auto& [items, form] : forms) {
    for (std::size_t length = 0; length <= items->size(); ++length) {
      const QvXrecordBytes cut(items->begin(), items->begin() + std::ptrdiff_t(length));
      ASSERT_EQ(qvXrecordItemsStatus(cut, form), statusThroughResBufs(cut, form)) << length;
      ASSERT_EQ(ownersByWalk(cut, form), ownersByCursor(cut, form)) << length;
    }
  }
}

// An item that cannot be written leaves the bytes it was to be appended to as they were, from
// a result buffer as from the stored items of another form.
TEST_F(XrecordItems, AnItemThatCannotBeWrittenAppendsNothing) {
  const QvString longText(std::u16string(70000, u'x').c_str());
  QvBinaryData longChunk;
  for (int i = 0; i < 256; ++i) longChunk.append(std::uint8_t(i));
  const auto text = [](int code, const QvString& value) {
    QvResBufPtr buffer = QvResBuf::create(code);
    buffer->setString(value);
    return buffer;
  };
  QvResBufPtr chunk = QvResBuf::create(310);
  chunk->setBinaryChunk(longChunk);
  const struct {
    const char* what;
    QvResBufPtr buffer;
    QvXrecordForm form;
    QvResultCode code;
  } buffers[] = {{"a wide text too long", text(1, longText), QvXrecordForm::kWide, eQvStringTooLong},
                 {"a narrow text too long", text(1, longText), QvXrecordForm::kNarrow, eQvStringTooLong},
                 {"a chunk too long", chunk, QvXrecordForm::kWide, eQvInvalidInput},
                 {"a code of no kind", QvResBuf::create(999), QvXrecordForm::kWide, eQvInvalidGroupCode}};
  const QvXrecordBytes before = everyKindWide();
  for (const auto& c : buffers) {
    SCOPED_TRACE(c.what);
    QvXrecordBytes bytes = before;
    EXPECT_EQ(qvCodeThrownBy([&] { qvXrecordAppendItem(bytes, c.form, *c.buffer); }), c.code);
    EXPECT_EQ(bytes, before);
  }
  // Wide units of no single-byte code page grow seven times as escapes in the narrow form.
  QvXrecordBytes wide;
  wideItem(wide, 1, {20000}, 2);
  for (int i = 0; i < 20000; ++i) putBytes(wide, 0x4E00, 2);
  QvXrecordBytes bytes = before;
  EXPECT_EQ(qvCodeThrownBy([&] { QvXrecordItemCursor(&wide, QvXrecordForm::kWide).appendCurrentTo(bytes, QvXrecordForm::kNarrow); }),
            eQvStringTooLong);
  EXPECT_EQ(bytes, before);
}

// A text whose narrow form passes what an item holds is cut, when rewritten into the narrow
// form with a cut to tell, at its last whole character that fits (no escape or pair of escapes
// split), told with its length and the bytes kept; the items after it follow whole. Without a
// cut to tell the rewriting fails.
TEST_F(XrecordItems, TextsTooLongForTheNarrowFormAreCutAtWholeCharactersAndTold) {
  const std::u16string han(1, char16_t(0x4E2D));
  const std::u16string emoji = u"\U0001F600";
  const auto repeated = [](const std::u16string& piece, int times) {
    std::u16string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  const struct {
    const char* what;
    std::u16string text;
    std::uint32_t narrowBytes;  // 0: it fits
    std::u16string kept;
  } rows[] = {
      {"escapes throughout", repeated(han, 20000), 140000, repeated(han, 9362)},
      {"an escape at the cut", std::u16string(65530, u'A') + han + u"B", 65538, std::u16string(65530, u'A')},
      {"a pair of escapes at the cut", std::u16string(65529, u'A') + emoji + u"B", 65544, std::u16string(65529, u'A')},
      {"an escape ending at the limit", std::u16string(65528, u'A') + han + u"B", 65536,
       std::u16string(65528, u'A') + han},
      {"escapes that fit", repeated(han, 9362), 0, repeated(han, 9362)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    QvXrecordBytes wide;
    const QvResBufPtr text = QvResBuf::create(1);
    text->setString(QvString(row.text.c_str(), int(row.text.size())));
    qvXrecordAppendItem(wide, QvXrecordForm::kWide, *text);
    qvXrecordAppendInt16(wide, 70, 5);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> told;
    const QvXrecordBytes narrow = qvXrecordConvertItems(
        wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow,
        [&](std::uint32_t bytes, std::uint32_t kept, const QvString&) { told.emplace_back(bytes, kept); });
    QvXrecordItemCursor cursor(&narrow, QvXrecordForm::kNarrow);
    const QvString read = cursor.currentText();
    EXPECT_EQ(std::u16string(read.c_str(), std::size_t(read.length())), row.kept);
    const std::uint32_t keptBytes = cursor.dataSize() - 3;
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.groupCode(), 70);
    EXPECT_EQ(cursor.currentInteger(), 5);
    EXPECT_FALSE(cursor.next());
    if (row.narrowBytes == 0) {
      EXPECT_TRUE(told.empty());
      continue;
    }
    EXPECT_EQ(told, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{row.narrowBytes, keptBytes}}));
    EXPECT_LE(keptBytes, 65535u);
    EXPECT_EQ(qvCodeThrownBy([&] { qvXrecordConvertItems(wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow); }),
              eQvStringTooLong);
  }
}

// A binary chunk appended without a result buffer gives the bytes and errors of one appended
// from a buffer holding it, for each code of the chunk kind and every length to one past the
// largest.
TEST_F(XrecordItems, ChunksAppendedDirectlyAreThoseAppendedFromResultBuffers) {
  const QvXrecordBytes before = everyKindWide();
  for (const int code : {310, 311, 319, 1004}) {
    for (int length = 0; length <= 256; ++length) {
      SCOPED_TRACE(testing::Message() << "code " << code << ", length " << length);
      QvBinaryData chunk;
      for (int i = 0; i < length; ++i) chunk.append(std::uint8_t(i * 37 + code));
      QvResBufPtr buffer = QvResBuf::create(code);
      buffer->setBinaryChunk(chunk);
      QvXrecordBytes fromBuffer = before;
      QvXrecordBytes direct = before;
      const QvResultCode bufferCode = qvCodeThrownBy([&] { qvXrecordAppendItem(fromBuffer, QvXrecordForm::kWide, *buffer); });
      EXPECT_EQ(qvCodeThrownBy([&] { qvXrecordAppendChunk(direct, code, chunk); }), bufferCode);
      EXPECT_EQ(bufferCode, length <= 255 ? eQvOk : eQvInvalidInput);
      EXPECT_EQ(direct, fromBuffer);
    }
  }
}

// The size of every code's item, stepped over by the cursor, is the size the item was written
// with from a result buffer of the code, in both forms; a code of no value kind is refused.
TEST_F(XrecordItems, EveryCodesItemIsSteppedOverByTheSizeItWasWrittenWith) {
  for (const QvXrecordForm form : {QvXrecordForm::kWide, QvXrecordForm::kNarrow}) {
    for (int code = 0; code <= 0xFFFF; ++code) {
      QvXrecordBytes bytes;
      if (qvDxfValueKind(code) == kQvDxfNoValue) {
        wideItem(bytes, code, {0, 0, 0, 0}, 8);
        EXPECT_EQ(qvCodeThrownBy([&] { QvXrecordItemCursor(&bytes, form).dataSize(); }), eQvInvalidGroupCode) << code;
        continue;
      }
      const QvResBufPtr buffer = QvResBuf::create(code);
      if (qvCodeThrownBy([&] { qvXrecordAppendItem(bytes, form, *buffer); }) != eQvOk) continue;
      ASSERT_GE(bytes.size(), 2u) << code;
      QvXrecordItemCursor cursor(&bytes, form);
      EXPECT_EQ(cursor.dataSize() + 2, bytes.size()) << code;
      EXPECT_FALSE(cursor.next()) << code;
    }
  }
}

// An audit's filer keeps no bytes before it repairs: narrow items written into it are only
// checked, not converted to the wide form, and must fail as converting them fails (an in-memory
// copy converts them).
class XrecordAudit : public KitWithFilingClasses {
 protected:
  void SetUp() override {
    KitWithFilingClasses::SetUp();
    QvDbObject::registerClass();
    QvDbXrecord::registerClass();
  }
  void TearDown() override {
    QvDbXrecord::unregisterClass();
    QvDbObject::unregisterClass();
    KitWithFilingClasses::TearDown();
  }
};

TEST_F(XrecordAudit, AnAuditFailsOnNarrowItemsAsConvertingThemFails) {
  const QvXrecordBytes good = throughResBufs(everyKindWide(), QvXrecordForm::kWide, QvXrecordForm::kNarrow);
  QvXrecordBytes halfCode = good;
  halfCode.push_back(1);
  QvXrecordBytes noKind = good;
  wideItem(noKind, 999, {0}, 2);
  QvXrecordBytes longText = good;
  wideItem(longText, 1, {5, 0x7878}, 2);  // five bytes told, a code page and one byte given
  const struct {
    const char* what;
    const QvXrecordBytes& items;
    QvResultCode code;
  } cases[] = {{"every kind", good, eQvOk},
               {"half a group code", halfCode, eQvInvalidIndex},
               {"a code of no kind", noKind, eQvInvalidGroupCode},
               {"a text past the end", longText, eQvInvalidIndex}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QvSmartPtr<QvDbXrecord> xrecord = QvDbXrecord::newInstance();
    xrecord->xrecordImpl()->form = QvXrecordForm::kNarrow;
    xrecord->xrecordImpl()->changeItems() = c.items;
    const auto writeInto = [&](QvDbDwgFiler& filer) {
      return qvCodeThrownBy([&] {
        if (const QvResultCode code = xrecord->writeDwgFields(&filer); code != eQvOk) qvRaise(code);
      });
    };
    QvStaticRxObject<QvDbAuditDwgFiler> audit(xrecord.get(), nullptr, nullptr);
    QvStaticRxObject<QvDbDwgCopyFiler> copy;
    EXPECT_EQ(writeInto(audit), c.code);
    EXPECT_EQ(writeInto(copy), c.code);
    EXPECT_EQ(audit.tell(), 0u) << "nothing is kept before a repair";
  }
}

// Items read from a DWG filer are those written, whatever their length (below, at and above
// the piece read at a time and the room made at once); items cut short, a count the stream
// cannot hold and a negative count fail the read.
class XrecordDwgItems : public XrecordAudit {
 protected:
  // Binary chunks of exactly length bytes.
  static QvXrecordBytes chunksOf(std::size_t length) {
    QvXrecordBytes items;
    for (std::size_t left = length; left > 0;) {
      const std::size_t data = left >= 261 ? 255 : left > 258 ? 100 : left - 3;
      QvBinaryData chunk;
      for (std::size_t i = 0; i < data; ++i) chunk.append(std::uint8_t(items.size() + i));
      qvXrecordAppendChunk(items, 310 + int(left % 10), chunk);
      left -= data + 3;
    }
    return items;
  }
  // The bytes xrecord's fields make in a copy filer.
  static std::vector<std::uint8_t> filedBytes(const QvDbXrecord& xrecord) {
    QvStaticRxObject<QvDbDwgCopyFiler> filer;
    EXPECT_EQ(xrecord.writeDwgFields(&filer), eQvOk);
    std::vector<std::uint8_t> bytes(std::size_t(filer.length()));
    filer.seek(0, kQvSeekFromStart);
    filer.readBytes(bytes.data(), std::uint32_t(bytes.size()));
    return bytes;
  }
  // The code reading bytes into xrecord gives.
  static QvResultCode readInto(QvDbXrecord& xrecord, const std::vector<std::uint8_t>& bytes) {
    QvStaticRxObject<QvDbDwgCopyFiler> filer;
    filer.writeBytes(bytes.data(), std::uint32_t(bytes.size()));
    filer.seek(0, kQvSeekFromStart);
    return qvCodeThrownBy([&] {
      if (const QvResultCode code = xrecord.readDwgFields(&filer); code != eQvOk) qvRaise(code);
    });
  }
};

TEST_F(XrecordDwgItems, ItemsReadBackAreThoseWrittenAndDamagedCountsFail) {
  constexpr std::size_t kPiece = 4096;
  constexpr std::size_t kRoom = std::size_t(1) << 20;
  for (const std::size_t length : {std::size_t(0), std::size_t(3), kPiece - 1, kPiece, kPiece + 1, kRoom - 1, kRoom,
                                   kRoom + kPiece + 3}) {
    SCOPED_TRACE(length);
    const QvSmartPtr<QvDbXrecord> written = QvDbXrecord::newInstance();
    written->xrecordImpl()->changeItems() = chunksOf(length);
    ASSERT_EQ(written->xrecordImpl()->items().size(), length);
    const std::vector<std::uint8_t> bytes = filedBytes(*written);
    const QvSmartPtr<QvDbXrecord> read = QvDbXrecord::newInstance();
    read->xrecordImpl()->form = QvXrecordForm::kNarrow;
    ASSERT_EQ(readInto(*read, bytes), eQvOk);
    EXPECT_EQ(read->xrecordImpl()->items(), written->xrecordImpl()->items());
    EXPECT_FALSE(read->holdsNarrowForm());
    // The count lies before the items, the merge style after them.
    const std::size_t countAt = bytes.size() - 2 - length - 4;
    const auto withCount = [&](std::uint32_t count) {
      std::vector<std::uint8_t> changed = bytes;
      for (int i = 0; i < 4; ++i) changed[countAt + std::size_t(i)] = std::uint8_t(count >> (8 * i));
      return changed;
    };
    const struct {
      const char* what;
      std::vector<std::uint8_t> bytes;
      bool improper;
    } damaged[] = {{"cut before its end", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 3), false},
                   {"a count one past the stream", withCount(std::uint32_t(length + 3)), false},
                   {"a count past any stream", withCount(0x7FFFFFF0), false},
                   {"a negative count", withCount(0xFFFFFFFF), true}};
    for (const auto& d : damaged) {
      SCOPED_TRACE(d.what);
      const QvSmartPtr<QvDbXrecord> failed = QvDbXrecord::newInstance();
      const QvResultCode code = readInto(*failed, d.bytes);
      EXPECT_NE(code, eQvOk);
      if (d.improper) EXPECT_EQ(code, eQvObjectImproperlyRead);
    }
  }
}

// A copy filer of a version whose files hold the narrow form.
class NarrowCopyFiler : public QvDbDwgCopyFiler {
 public:
  int dwgVersion(int* maintenanceRelease = nullptr) const override {
    if (maintenanceRelease != nullptr) *maintenanceRelease = 0;
    return kQvDwgVersionR2004;
  }
};

// Items written into the other form are the bytes kept for them rewritten while the items and
// their form stand as they were kept for; the items rewritten otherwise.
TEST_F(XrecordDwgItems, ItemsWrittenIntoTheOtherFormAreTheRewrittenBytesKeptForThem) {
  const auto written = [](const QvDbXrecord& xrecord) {
    QvStaticRxObject<NarrowCopyFiler> filer;
    EXPECT_EQ(xrecord.writeDwgFields(&filer), eQvOk);
    std::vector<std::uint8_t> bytes(std::size_t(filer.length()));
    filer.seek(0, kQvSeekFromStart);
    filer.readBytes(bytes.data(), std::uint32_t(bytes.size()));
    return bytes;
  };
  const auto narrowHolding = [](QvXrecordBytes items) {
    QvSmartPtr<QvDbXrecord> xrecord = QvDbXrecord::newInstance();
    xrecord->xrecordImpl()->changeItems() = std::move(items);
    xrecord->xrecordImpl()->form = QvXrecordForm::kNarrow;
    return xrecord;
  };
  QvXrecordBytes wide;
  const QvResBufPtr text = QvResBuf::create(1);
  text->setString(QvString(u"Text"));
  qvXrecordAppendItem(wide, QvXrecordForm::kWide, *text);
  qvXrecordAppendInt16(wide, 70, 5);
  QvXrecordBytes other;
  qvXrecordAppendInt16(other, 70, 6);
  const QvSmartPtr<QvDbXrecord> xrecord = QvDbXrecord::newInstance();
  QvDbXrecordImpl& impl = *xrecord->xrecordImpl();
  impl.changeItems() = wide;
  const std::vector<std::uint8_t> rewritten = written(*xrecord);
  const QvXrecordBytes narrowed = qvXrecordConvertItems(wide, QvXrecordForm::kWide, QvXrecordForm::kNarrow);
  EXPECT_EQ(rewritten, written(*narrowHolding(narrowed)));
  impl.keepRewrittenItems(QvXrecordForm::kNarrow, other);
  EXPECT_EQ(written(*xrecord), written(*narrowHolding(other)));
  impl.form = QvXrecordForm::kNarrow;  // the kept bytes were made from the wide form
  EXPECT_EQ(impl.keptRewrittenItems(QvXrecordForm::kNarrow), nullptr);
  EXPECT_EQ(impl.keptRewrittenItems(QvXrecordForm::kWide), nullptr);
  impl.form = QvXrecordForm::kWide;
  impl.changeItems() = wide;
  EXPECT_EQ(written(*xrecord), rewritten);
}

namespace {

struct FilerPadding {
  virtual ~FilerPadding() = default;
  std::uint64_t padding[3] = {};
};

// An xrecord's filer that offers runs of chunks (taking none, counting the offers), its runs'
// part placed after other bases: the part lies elsewhere than in the plain filer.
class ChunkRunsFiler : public FilerPadding, public QvDbXrecDxfFiler, public QvXrecordChunkRuns {
 public:
  using QvDbXrecDxfFiler::QvDbXrecDxfFiler;
  std::size_t appendChunkRun(QvXrecordBytes&, int) override {
    ++offers;
    return 0;
  }
  int offers = 0;
};

}  // namespace

// Items read through filers of different classes one after another, one that takes runs of
// chunks and one that does not, in either order: each reads every item, and the filer that
// takes runs is offered those after each chunk.
class XrecordDxfItems : public XrecordAudit {};

TEST_F(XrecordDxfItems, ReadAlikeThroughFilersThatTakeChunkRunsOrNot) {
  const QvDbXrecordPtr source = QvDbXrecord::newInstance();
  {
    QvStaticRxObject<QvDbXrecDxfFiler> out(source.get(), nullptr);
    const std::uint8_t chunk[] = {1, 2, 3};
    out.writeString(1, u"before");
    out.writeBinaryChunk(310, chunk, 3);
    out.writeBinaryChunk(310, chunk, 2);
    out.writeInt16(70, 7);
  }
  const QvXrecordBytes expected = source->xrecordImpl()->items();
  const auto read = [](QvDbDxfFiler& filer) {
    QvXrecordBytes bytes;
    QvXrecordForm form = QvXrecordForm::kNarrow;
    qvXrecordReadDxfItems(bytes, form, filer);
    return std::pair{bytes, form};
  };
  const std::pair wide{expected, QvXrecordForm::kWide};
  for (const bool runsFirst : {true, false, true}) {
    SCOPED_TRACE(runsFirst);
    QvStaticRxObject<QvDbXrecDxfFiler> plain(source.get(), nullptr);
    QvStaticRxObject<ChunkRunsFiler> runs(source.get(), nullptr);
    if (runsFirst) EXPECT_EQ(read(runs), wide);
    EXPECT_EQ(read(plain), wide);
    if (!runsFirst) EXPECT_EQ(read(runs), wide);
    EXPECT_EQ(runs.offers, 2);
  }
}

// Items of every storage read one after another through an xrecord's filer: each read gives its
// own code and value, texts taken from earlier items keep theirs, and a pushed-back item reads
// again.
TEST_F(XrecordDxfItems, EachItemReadsItsOwnCodeAndValueAndEarlierTextsKeepTheirs) {
  const QvDbXrecordPtr source = QvDbXrecord::newInstance();
  const std::uint8_t chunk[] = {1, 2, 3};
  {
    QvStaticRxObject<QvDbXrecDxfFiler> out(source.get(), nullptr);
    out.writeString(1, u"first");
    out.writeInt16(70, 7);
    out.writePoint3d(10, QvGePoint3d(1, 2, 3));
    out.writeDouble(40, 2.5);
    out.writeString(1, u"second");
    out.writeBinaryChunk(310, chunk, 3);
    out.writeInt32(90, -5);
  }
  QvStaticRxObject<QvDbXrecDxfFiler> in(source.get(), nullptr);
  QvString first, second;
  QvBinaryData bytes;
  EXPECT_EQ(in.nextGroupCode(), 1);
  in.readString(first);
  EXPECT_EQ(in.nextGroupCode(), 70);
  EXPECT_EQ(in.readInt16(), 7);
  EXPECT_EQ(in.nextGroupCode(), 10);
  EXPECT_EQ(in.readPoint3d(), QvGePoint3d(1, 2, 3));
  EXPECT_EQ(in.nextGroupCode(), 40);
  EXPECT_EQ(in.readDouble(), 2.5);
  in.pushBackItem();
  EXPECT_EQ(in.nextGroupCode(), 40);
  EXPECT_EQ(in.readDouble(), 2.5);
  EXPECT_EQ(in.nextGroupCode(), 1);
  in.readString(second);
  EXPECT_EQ(in.nextGroupCode(), 310);
  in.readBinaryChunk(bytes);
  EXPECT_EQ(in.nextGroupCode(), 90);
  EXPECT_EQ(in.readInt32(), -5);
  EXPECT_TRUE(in.atSubclassDataEnd());
  EXPECT_EQ(first, u"first");
  EXPECT_EQ(second, u"second");
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), std::vector<std::uint8_t>(chunk, chunk + 3));
}

namespace {

// A value written through an xrecord's filer, and the same value set on a result buffer of the
// same code.
struct FiledValue {
  const char* name;
  int code;
  std::function<void(QvDbXrecDxfFiler&)> write;
  std::function<void(QvResBuf&)> set;
};

// The error a step raises, 0 when it raises none.
QvResultCode errorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const QvError& error) {
    return error.code();
  }
  return eQvOk;
}

}  // namespace

// Numbers, bools and reals written through an xrecord's filer, after items already there, in
// either form: the items gain the bytes a result buffer of the code holding the value gives,
// and a code that no such buffer holds the value under (another kind, or outside 0 to 65,535)
// fails as the buffer does, leaving the items as they were.
TEST_F(XrecordDxfItems, ValuesWrittenAreTheBytesOfTheirResultBuffersAndWrongKindsFailAlike) {
  const double nan = std::bit_cast<double>(std::uint64_t(0x7FF8000000000123));
  const std::vector<FiledValue> cases = {
      {"int16", 70, [](QvDbXrecDxfFiler& f) { f.writeInt16(70, -3); }, [](QvResBuf& b) { b.setInt16(-3); }},
      {"int16 extended", 1070, [](QvDbXrecDxfFiler& f) { f.writeInt16(1070, 0x1234); }, [](QvResBuf& b) { b.setInt16(0x1234); }},
      {"int32", 90, [](QvDbXrecDxfFiler& f) { f.writeInt32(90, -2147483647); }, [](QvResBuf& b) { b.setInt32(-2147483647); }},
      {"bool", 290, [](QvDbXrecDxfFiler& f) { f.writeBool(290, true); }, [](QvResBuf& b) { b.setBool(true); }},
      {"real", 40, [](QvDbXrecDxfFiler& f) { f.writeDouble(40, -0.0); }, [](QvResBuf& b) { b.setDouble(-0.0); }},
      {"real nan", 40, [=](QvDbXrecDxfFiler& f) { f.writeDouble(40, nan); }, [=](QvResBuf& b) { b.setDouble(nan); }},
      {"angle", 50, [](QvDbXrecDxfFiler& f) { f.writeAngle(50, 1.25); }, [](QvResBuf& b) { b.setDouble(1.25); }},
      {"int16 of an int32 code", 90, [](QvDbXrecDxfFiler& f) { f.writeInt16(90, 1); }, [](QvResBuf& b) { b.setInt16(1); }},
      {"int32 of an int16 code", 70, [](QvDbXrecDxfFiler& f) { f.writeInt32(70, 1); }, [](QvResBuf& b) { b.setInt32(1); }},
      {"bool of an int16 code", 70, [](QvDbXrecDxfFiler& f) { f.writeBool(70, true); }, [](QvResBuf& b) { b.setBool(true); }},
      {"real of a text code", 1, [](QvDbXrecDxfFiler& f) { f.writeDouble(1, 2.0); }, [](QvResBuf& b) { b.setDouble(2.0); }},
      {"int16 of a negative code", -4, [](QvDbXrecDxfFiler& f) { f.writeInt16(-4, 1); }, [](QvResBuf& b) { b.setInt16(1); }},
      {"real of no value kind", 1080, [](QvDbXrecDxfFiler& f) { f.writeDouble(1080, 1.0); }, [](QvResBuf& b) { b.setDouble(1.0); }},
  };
  for (const QvXrecordForm form : {QvXrecordForm::kNarrow, QvXrecordForm::kWide}) {
    for (const FiledValue& value : cases) {
      SCOPED_TRACE(value.name);
      const QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
      xrecord->xrecordImpl()->form = form;
      QvStaticRxObject<QvDbXrecDxfFiler> out(xrecord.get(), nullptr);
      // Items before, enough of them for the items' room to have grown a few times.
      QvXrecordBytes expected;
      for (std::int16_t n = 0; n < 40; ++n) {
        out.writeInt16(71, n);
        qvXrecordAppendItem(expected, form, *qvNewResBufInt16(71, n));
      }
      const QvResultCode bufferError = errorOf([&] {
        const QvResBufPtr buffer = QvResBuf::create(value.code);
        value.set(*buffer);
        qvXrecordAppendItem(expected, form, *buffer);
      });
      EXPECT_EQ(errorOf([&] { value.write(out); }), bufferError);
      EXPECT_EQ(xrecord->xrecordImpl()->items(), expected);
    }
  }
}
