// Multiline attributes in files that cannot hold them (versions up to 2007). Before such a save
// a multiline attribute or definition is cut into single-line pieces, one per line of its
// MText, tagged TAG_001, TAG_002…: the object itself is the first piece, the others are new
// attributes of the same reference (definitions of the same block). Everything needed to
// rebuild the multiline form goes into the "ACAD_MLATT" xrecord of the object's extension
// dictionary:
//
//   70 2 (attribute) or 4 (definition), 70 0, 70 the number of pieces after the first,
//   340 each of those pieces, 40 1.0 (a factor of the text height), 2 the tag before the cut,
//   1 "Embedded Object", then the MText's embedded groups.
//
// After a load the xrecord is read back: the pieces after the first are erased, the xrecord
// emptied and the object becomes one multiline attribute again. An xrecord that does not read, or whose pieces are not
// attributes of the same owner, is reported and leaves every piece as it is.
#pragma once

#include <vector>

#include "kit/db/text/attribute.h"

// One stretch of the laid-out multiline form: where its line starts, its text, its marks and
// whether its line ends after it.
struct QvAttributeFragment {
  QvGePoint3d location;
  QvString text;
  bool underline = false;
  bool overline = false;
  bool endsLine = false;
};

// The fragments of mtext, line after line: lines end at line and paragraph breaks (no wrapping
// at the reference width, which needs the fonts' measures); line n starts n line advances
// (5/3 of the text height times the spacing factor) below firstBaseline along the MText's y
// axis.
std::vector<QvAttributeFragment> qvAttributeFragments(const QvDbMText& mtext, const QvGePoint3d& firstBaseline);

// text followed by fragment's text, with the codes that bring underline and overline from
// previous's state (both off without one) to fragment's: those switching off first ("%%u",
// "%%o"), then those switching on ("%%U", "%%O").
QvString qvAppendFragmentText(const QvString& text, const QvAttributeFragment* previous,
                              const QvAttributeFragment& fragment);

// The number of the pieces the name "%ls_%03d" gives.
QvString qvAttributePieceTag(const QvString& tag, int number);

// Cuts object (multiline, resident, open for write) into its pieces for a save as version and
// writes its "ACAD_MLATT" xrecord. An MText without any text is not cut: the object keeps its
// tag and the xrecord counts no further piece.
void qvSplitMultilineAttribute(QvDbAttributeBase& object, int version);

// After a load: when object's extension dictionary holds "ACAD_MLATT", rebuilds the multiline
// form from it, erases the pieces it names and empties the xrecord, which the next cut fills
// again under the same handle (an empty one is passed over). A damaged xrecord is warned of on
// the object and left with its pieces.
void qvMergeMultilineAttribute(QvDbAttributeBase& object);
