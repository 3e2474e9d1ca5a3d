// The controls of the options dialog's five pages, in dialog order: kind, id (-1 for none),
// text and place in dialog units, as the dialog resources give them.
#pragma once

#include <span>

enum class OptionControlKind {
  GroupBox,
  Static,
  RadioFirst,  // a radio button that starts a group
  Radio,       // a radio button of the group begun last
  Edit,
  DropList,
  ListBox,
  Button,
  ColourButton,
};

struct OptionControlRow {
  OptionControlKind kind;
  int id;
  const char* text;
  int x, y, w, h;
};

// One page: its dialog id and its controls.
struct OptionPageTable {
  int dialogId;
  std::span<const OptionControlRow> controls;
};

// The five pages in catalogue order: 220, 221, 222, 224, 225.
std::span<const OptionPageTable> OptionPageTables();

// The range of a numeric edit: what may be typed there.
struct NumberFieldRange {
  int id;
  int lowest, highest;
};

// The numeric edits of the pages: the custom paper width and height, the margin and the
// custom line width.
std::span<const NumberFieldRange> NumberFieldRanges();
