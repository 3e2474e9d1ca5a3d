#include "kit/db/core/rows/dwg_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace {

// A row of a record's list: the place and the DWG codec among other columns.
struct Row {
  const char* member;
  int dwgPlace;
  double byDefault;
  QvDwgCodec dwg = QvDwgCodec::kPlain;
};

std::vector<Row> rowsAt(const std::vector<int>& places) {
  std::vector<Row> rows;
  for (const int place : places) rows.push_back({"member", place, 0.5});
  rows.shrink_to_fit();
  return rows;
}

// The order std::stable_sort gives the rows.
std::vector<const void*> stableOrder(const std::vector<Row>& rows) {
  std::vector<const Row*> order;
  for (const Row& row : rows) order.push_back(&row);
  std::stable_sort(order.begin(), order.end(), [](const Row* a, const Row* b) { return a->dwgPlace < b->dwgPlace; });
  return std::vector<const void*>(order.begin(), order.end());
}

// The order made, up to its null (which must come right after count rows).
std::vector<const void*> madeOrder(const std::vector<Row>& rows) {
  const void* const* order = qvMakeDwgOrder(rows.data(), &rows.front().dwgPlace, sizeof(Row), rows.size());
  EXPECT_EQ(order[rows.size()], nullptr);
  return std::vector<const void*>(order, order + rows.size());
}

std::vector<int> manyPlaces(std::size_t count) {
  std::vector<int> places(count);
  for (std::size_t at = 0; at < count; ++at) places[at] = int((at * 7919) % 13) - 6;
  return places;
}

}  // namespace

// The order is the stable sort by place: ties in list order, whatever the list's own order, the
// last row's place read at the very end of the list.
TEST(DwgOrder, IsTheStableSortOfTheRowsByPlace) {
  const struct {
    const char* what;
    std::vector<int> places;
  } cases[] = {
      {"one row", {4}},
      {"in order", {0, 0, 5, 9}},
      {"reversed", {9, 5, 3, -1}},
      {"ties", {2, 1, 2, 0, 1, 2, 0}},
      {"all at one place", {3, 3, 3, 3, 3}},
      {"the last row first", {1, 1, 1, 1, 0}},
      {"many rows", manyPlaces(5000)},
  };
  for (const auto& [what, places] : cases) {
    SCOPED_TRACE(what);
    const std::vector<Row> rows = rowsAt(places);
    EXPECT_EQ(madeOrder(rows), stableOrder(rows));
  }
}

// Rows that are their places alone (the place at the row's own address).
TEST(DwgOrder, RowsThatAreTheirPlaces) {
  std::vector<int> places = {3, -2, 3, 0, -2};
  places.shrink_to_fit();
  const void* const* order = qvMakeDwgOrder(places.data(), places.data(), sizeof(int), places.size());
  const std::vector<const void*> expected = {&places[1], &places[4], &places[3], &places[0], &places[2], nullptr};
  EXPECT_EQ(std::vector<const void*>(order, order + expected.size()), expected);
}

// Each order made is its own and stays as made while others are made after it.
TEST(DwgOrder, OrdersMadeEarlierStayAsMade) {
  const std::vector<Row> first = rowsAt({5, 4, 3, 2, 1, 0});
  const void* const* kept = qvMakeDwgOrder(first.data(), &first.front().dwgPlace, sizeof(Row), first.size());
  const std::vector<Row> later = rowsAt(manyPlaces(1000));
  for (int made = 0; made < 10; ++made) EXPECT_EQ(madeOrder(later), stableOrder(later));
  EXPECT_EQ(std::vector<const void*>(kept, kept + first.size()), stableOrder(first));
  EXPECT_EQ(kept[first.size()], nullptr);
}

// Given the codecs, the rows without a DWG item are left out and the others keep the stable
// sort's order, the null right after them; without the codecs every row is in the order.
TEST(DwgOrder, RowsWithoutADwgItemAreLeftOutWhenTheCodecsAreGiven) {
  const struct {
    const char* what;
    std::vector<int> places;
    std::vector<bool> filed;
  } cases[] = {
      {"the first left out", {0, 1, 2}, {false, true, true}},
      {"the last left out", {2, 1, 0}, {true, true, false}},
      {"ties around one left out", {1, 0, 1, 0, 1}, {true, true, false, true, true}},
      {"none filed", {3, 3}, {false, false}},
  };
  for (const auto& [what, places, filed] : cases) {
    SCOPED_TRACE(what);
    std::vector<Row> rows = rowsAt(places);
    for (std::size_t at = 0; at < rows.size(); ++at)
      if (!filed[at]) rows[at].dwg = QvDwgCodec::kNone;
    std::vector<const void*> expected;
    for (const void* row : stableOrder(rows))
      if (static_cast<const Row*>(row)->dwg != QvDwgCodec::kNone) expected.push_back(row);
    const void* const* order =
        qvMakeDwgOrder(rows.data(), &rows.front().dwgPlace, sizeof(Row), rows.size(), &rows.front().dwg);
    EXPECT_EQ(std::vector<const void*>(order, order + expected.size()), expected);
    EXPECT_EQ(order[expected.size()], nullptr);
    EXPECT_EQ(madeOrder(rows), stableOrder(rows)) << "without the codecs";
  }
}

// No rows make an order that is its null alone.
TEST(DwgOrder, NoRowsMakeTheNullAlone) {
  const void* const* order = qvMakeDwgOrder(nullptr, nullptr, sizeof(Row), 0);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order[0], nullptr);
}

// The order made at compile time is the same stable sort, as row indices.
TEST(DwgOrder, TheCompileTimeOrderIsTheStableSortToo) {
  using Places = std::array<int, 6>;
  constexpr Places cases[] = {
      {0, 0, 5, 9, 9, 12}, {9, 5, 3, -1, -2, -3}, {2, 1, 2, 0, 1, 2}, {3, 3, 3, 3, 3, 3}, {1, 1, 1, 1, 1, 0},
  };
  for (const Places& places : cases) {
    std::array<std::size_t, 6> expected{};
    std::iota(expected.begin(), expected.end(), std::size_t(0));
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::size_t a, std::size_t b) { return places[a] < places[b]; });
    EXPECT_EQ(qvDwgOrderOfPlaces(places), expected) << ::testing::PrintToString(places);
  }
  constexpr std::array<std::size_t, 3> kAtCompileTime = qvDwgOrderOfPlaces(std::array<int, 3>{2, 0, 2});
  static_assert(kAtCompileTime == std::array<std::size_t, 3>{1, 0, 2});
}
