// Edge cases of lists, blobs and cursors, as one table of named cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/blob_reader.h"
#include "toolkit/core/context.h"
#include "toolkit/core/list.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"

namespace {

// A list of nodes whose payload is one byte each: 'a', 'b', ...
struct Letters {
  // Made by the member initializer, so the list exists before the constructor body appends to it.
  HctList* list = hctListNew();
  // Addresses only: the nodes belong to the list. A node that a case unlinks is no longer freed by
  // the destructor, so the case puts it back or frees it itself.
  std::vector<HctListNode*> nodes;
  explicit Letters(int count) {
    for (int i = 0; i < count; ++i) {
      char c = static_cast<char>('a' + i);
      // The first append to the empty list also sets the cursor, so a new Letters with at least
      // one node starts with its cursor on nodes[0].
      nodes.push_back(hctListAppendCopy(&c, 1, list));
    }
  }
  ~Letters() { hctListFree(list); }
  // Payloads from first to last, and checked against last to first.
  std::string forward() const {
    // Walking the next links while comparing each previous link and owner checks the whole
    // structure, so a case that compares the returned string also proves the links sound in both
    // directions.
    std::string s;
    const HctListNode* previous = nullptr;
    for (const HctListNode* n = list->first; n != nullptr; n = n->next) {
      EXPECT_EQ(n->previous, previous);
      EXPECT_EQ(n->owner, list);
      s += static_cast<char>(*hctNodePayload(n));
      previous = n;
    }
    // On an empty list previous is still null here, so last has to be null too.
    EXPECT_EQ(list->last, previous);
    EXPECT_EQ(static_cast<size_t>(list->count), s.size());
    return s;
  }
};

// Makes a node that belongs to no list. It is built in a scratch list and unlinked before that
// list is freed, which would otherwise take the node with it. The caller owns the node until a
// list accepts it.
HctListNode* letterNode(char c) {
  HctList* scratch = hctListNew();
  HctListNode* node = hctListAppendCopy(&c, 1, scratch);
  hctListUnlinkNode(scratch, node);
  hctListFree(scratch);
  return node;
}

std::vector<uint8_t> pattern(size_t count) {
  std::vector<uint8_t> bytes(count);
  // Gives 3, 10, 17 and so on, modulo 256. Since 7 is odd, no value repeats within 256 bytes, so a
  // byte read from a wrong nearby offset shows up.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

// A blob holding bytes, written in one go.
HctBlob* blobWith(const std::vector<uint8_t>& bytes, int16_t chunkSize = kHctDefaultChunkSize) {
  HctBlob* blob = hctBlobNew(chunkSize);
  HctStream* s = hctStreamOpenWrite(blob);
  EXPECT_EQ(hctStreamWrite(s, bytes.data(), bytes.size()), 1);
  // Closing stores the last, partly filled chunk in the blob and ends the cursor, so there is no
  // hctStreamFree after it.
  EXPECT_EQ(hctStreamClose(s), 1);
  return blob;
}

// Reads the blob in a single transfer of the size it reports. For an empty blob the read of zero
// bytes is expected to return 0, not 1.
std::vector<uint8_t> readAll(HctBlob* blob) {
  std::vector<uint8_t> bytes(static_cast<size_t>(hctBlobSize(blob)));
  HctStream* s = hctStreamOpenRead(blob);
  EXPECT_EQ(hctStreamRead(s, bytes.data(), bytes.size()), bytes.empty() ? 0 : 1);
  hctStreamFree(s);
  return bytes;
}

// One row of the table below. The function returns void, so an ASSERT_ inside it leaves only that
// function; the fixture's TearDown still runs.
struct EdgeCase {
  const char* name;
  std::function<void()> run;
};

const EdgeCase kCases[] = {
    // --- Lists ---------------------------------------------------------------------------
    {"CursorToForeignNodeRefused", [] {
       Letters a(2), b(1);
       EXPECT_EQ(hctListSetCursor(a.list, a.nodes[1]), 0);
       // A node of another list gives -1 and leaves the cursor where it was. Null, by contrast, is
       // a valid position: it clears the cursor and returns 0.
       EXPECT_EQ(hctListSetCursor(a.list, b.nodes[0]), -1);
       EXPECT_EQ(hctListCursor(a.list), a.nodes[1]);
       EXPECT_EQ(hctListSetCursor(a.list, nullptr), 0);
       EXPECT_EQ(hctListCursor(a.list), nullptr);
       EXPECT_EQ(hctListSetCursor(nullptr, nullptr), -1);
     }},
    {"AppendSetsCursorOnlyOnEmptyList", [] {
       Letters a(1);
       EXPECT_EQ(hctListCursor(a.list), a.nodes[0]);
       // With the cursor cleared but a node still present, the append below must leave the cursor
       // null; only an append to an empty list sets it.
       hctListSetCursor(a.list, nullptr);
       EXPECT_EQ(hctListAppend(a.list, letterNode('z')), 1);
       EXPECT_EQ(hctListCursor(a.list), nullptr);
       EXPECT_EQ(a.forward(), "az");
       // The two refusals differ: a null node gives 0, a null list gives -1.
       EXPECT_EQ(hctListAppend(a.list, nullptr), 0);
       EXPECT_EQ(hctListAppend(nullptr, nullptr), -1);
     }},
    {"ReadNextPastTheLast", [] {
       Letters a(2);
       hctListSetCursor(a.list, a.nodes[1]);
       char c = 0;
       // Reading the last node succeeds and moves the cursor off the end to null; it is the
       // following read that returns 0.
       EXPECT_EQ(hctListReadNext(a.list, &c, 1), 1);
       EXPECT_EQ(c, 'b');
       EXPECT_EQ(hctListCursor(a.list), nullptr);
       EXPECT_EQ(hctListReadNext(a.list, &c, 1), 0);
     }},
    {"ReadNextNeverCopiesPastThePayload", [] {
       Letters a(1);
       char out[4] = {'x', 'x', 'x', 'x'};
       // Four bytes are asked of a one-byte payload. The read succeeds, copies the 'a' and fills
       // the other three with zeros, so no 'x' remains.
       EXPECT_EQ(hctListReadNext(a.list, out, sizeof out), 1);
       EXPECT_EQ(std::string(out, 4), std::string("a\0\0\0", 4));
     }},
    {"ClearFreesEveryNodeAndLeavesAnEmptyListInUse", [] {
       Letters a(3);
       hctListSetCursor(a.list, a.nodes[1]);
       // From here on the pointers in a.nodes dangle, so the rest of the case goes through the
       // list and the fresh node.
       hctListClear(a.list);  // the sanitizer build sees a node left behind
       EXPECT_EQ(hctListCount(a.list), 0);
       EXPECT_EQ(hctListHead(a.list), nullptr);
       EXPECT_EQ(hctListTail(a.list), nullptr);
       EXPECT_EQ(hctListCursor(a.list), nullptr);
       const char c = 'x';
       HctListNode* fresh = hctListAppendCopy(&c, 1, a.list);
       // The cleared list counts as empty again, so its first append sets the cursor as on a new
       // list.
       EXPECT_EQ(hctListCursor(a.list), fresh);
       EXPECT_EQ(a.forward(), "x");
       hctListClear(a.list);
       hctListClear(a.list);  // an empty list stays as it is
       EXPECT_EQ(a.forward(), "");
     }},
    {"UnlinkUnderCursorMovesCursorOn", [] {
       Letters a(3);
       hctListSetCursor(a.list, a.nodes[1]);
       // The cursor stood on the removed node and moves to its successor. The node comes back with
       // both links null and now belongs to the case, which frees it at the end.
       HctListNode* run = hctListUnlinkNode(a.list, a.nodes[1]);
       EXPECT_EQ(run, a.nodes[1]);
       EXPECT_EQ(run->next, nullptr);
       EXPECT_EQ(run->previous, nullptr);
       EXPECT_EQ(hctListCursor(a.list), a.nodes[2]);
       EXPECT_EQ(a.forward(), "ac");
       hctListFreeNode(run);
     }},
    {"UnlinkRunAtEndClearsCursor", [] {
       Letters a(4);
       hctListSetCursor(a.list, a.nodes[3]);
       // Removes c and d from "abcd". The cursor was on d and nothing follows the run, so it
       // becomes null. Inside the run the link from c to d is kept.
       HctListNode* run = hctListUnlink(a.list, a.nodes[2], a.nodes[3]);
       ASSERT_EQ(run, a.nodes[2]);
       EXPECT_EQ(run->next, a.nodes[3]);
       EXPECT_EQ(a.nodes[3]->next, nullptr);
       EXPECT_EQ(hctListCursor(a.list), nullptr);
       EXPECT_EQ(a.forward(), "ab");
       // The run is a chain: it goes back in front.
       EXPECT_EQ(hctListInsertFront(a.list, run), 2);
       EXPECT_EQ(a.forward(), "cdab");
     }},
    {"UnlinkWholeListEmptiesIt", [] {
       Letters a(3);
       // A run that covers both ends must reset first, last, cursor and count together. The insert
       // afterwards returns the 3 nodes to the list, which then frees them with the rest.
       HctListNode* run = hctListUnlink(a.list, a.nodes[0], a.nodes[2]);
       EXPECT_EQ(a.list->first, nullptr);
       EXPECT_EQ(a.list->last, nullptr);
       EXPECT_EQ(a.list->cursor, nullptr);
       EXPECT_EQ(a.list->count, 0);
       EXPECT_EQ(hctListInsertAtEnd(a.list, run), 3);
       EXPECT_EQ(a.forward(), "abc");
     }},
    {"UnlinkRefusesReversedOrForeignRuns", [] {
       Letters a(3), b(1);
       // Following the next links from the third node does not reach the first, so the run is
       // refused. A run ending in another list, and a node asked of a list that does not hold it,
       // are refused likewise, and a keeps its three nodes.
       EXPECT_EQ(hctListUnlink(a.list, a.nodes[2], a.nodes[0]), nullptr);
       EXPECT_EQ(hctListUnlink(a.list, a.nodes[0], b.nodes[0]), nullptr);
       EXPECT_EQ(hctListUnlinkNode(b.list, a.nodes[0]), nullptr);
       EXPECT_EQ(a.forward(), "abc");
       Letters empty(0);
       EXPECT_EQ(hctListUnlinkTail(empty.list), nullptr);
     }},
    {"InsertChainPositions", [] {
       Letters a(2);
       hctListSetCursor(a.list, a.nodes[1]);
       HctListNode* x = letterNode('x');
       // Only the next link is set by hand. The insert has to fill in the previous links and the
       // owners of both nodes, which forward() then checks.
       x->next = letterNode('y');
       // The chain goes after the given node and the result is the number of nodes added, here 2.
       EXPECT_EQ(hctListInsertChain(a.list, a.nodes[0], x), 2);
       EXPECT_EQ(a.forward(), "axyb");
       EXPECT_EQ(hctListCursor(a.list), a.nodes[1]);
       EXPECT_EQ(hctListInsertBeforeCursor(a.list, letterNode('m')), 1);
       EXPECT_EQ(a.forward(), "axymb");
       // Inserting before the first node also has to move the list's first pointer.
       EXPECT_EQ(hctListInsertBefore(a.list, a.nodes[0], letterNode('f')), 1);
       EXPECT_EQ(a.forward(), "faxymb");
       EXPECT_EQ(hctListInsertChain(a.list, nullptr, nullptr), 0);
       Letters b(1);
       HctListNode* stray = letterNode('s');
       // A position in another list gives -2, while a null list, or a missing cursor below, gives
       // -1. A refused chain stays with the caller, which is why the same stray node can be
       // offered again and again here.
       EXPECT_EQ(hctListInsertChain(a.list, b.nodes[0], stray), -2);
       EXPECT_EQ(hctListInsertChain(nullptr, nullptr, stray), -1);
       hctListSetCursor(a.list, nullptr);
       EXPECT_EQ(hctListInsertBeforeCursor(a.list, stray), -1);
       // Nodes still linked elsewhere, and looping chains, are refused untouched.
       EXPECT_EQ(hctListInsertFront(a.list, b.nodes[0]), -2);
       // The same refusal as above, but hctListAppend reports it as 0 instead of -2.
       EXPECT_EQ(hctListAppend(a.list, b.nodes[0]), 0);
       EXPECT_EQ(b.forward(), "a");
       HctListNode* loop = letterNode('l');
       // Two nodes that point at each other: following next would not end, so the loop must be
       // detected before anything is linked. The null owner checked below shows that no node was
       // taken over.
       stray->next = loop;
       loop->next = stray;
       EXPECT_EQ(hctListInsertAtEnd(a.list, stray), -2);
       EXPECT_EQ(stray->owner, nullptr);
       EXPECT_EQ(a.forward(), "faxymb");
       // hctListFreeNode releases one node and does not follow next, so both nodes of the loop are
       // freed separately.
       hctListFreeNode(loop);
       hctListFreeNode(stray);
     }},
    {"AppendRecordModes", [] {
       // The link fields come first, so the record itself can serve as a list node, and the letter
       // directly behind them is the payload byte that forward() reads.
       struct Record {
         HctListNode link;
         char letter;
       };
       Letters a(1);
       // The list stores copies: r is changed and reused for the next calls, yet the 'f' stored
       // first stays. Mode -1 puts the record at the front, -2 at the end and -3 before the given
       // node, so "a" becomes "fa", "fae" and then "fmae".
       Record r{{}, 'f'};
       EXPECT_NE(hctListAppendRecord(&r, sizeof r, a.list, -1, nullptr), nullptr);
       r.letter = 'e';
       EXPECT_NE(hctListAppendRecord(&r, sizeof r, a.list, -2, nullptr), nullptr);
       r.letter = 'm';
       EXPECT_NE(hctListAppendRecord(&r, sizeof r, a.list, -3, a.nodes[0]), nullptr);
       EXPECT_EQ(a.forward(), "fmae");
       // Too small to hold the link fields, or larger than a node may be.
       EXPECT_EQ(hctListAppendRecord(&r, sizeof(HctListNode) - 1, a.list, -2, nullptr), nullptr);
       EXPECT_EQ(hctGetLastError(), 223);
       std::vector<uint8_t> big(kHctMaxNodeSize + 1);
       EXPECT_EQ(hctListAppendRecord(big.data(), big.size(), a.list, -2, nullptr), nullptr);
       // The limit counts the link fields as well: a payload of exactly kHctMaxNodeSize bytes goes
       // over it once they are added, and the append fails with 222.
       EXPECT_EQ(hctListAppendCopy(big.data(), kHctMaxNodeSize, a.list), nullptr);
       EXPECT_EQ(hctGetLastError(), 222);
       EXPECT_EQ(a.forward(), "fmae");
     }},
    {"ListMemoryShortage", [] {
       hctSysFailAllocationAfter(0);
       EXPECT_EQ(hctListNew(), nullptr);
       EXPECT_EQ(hctGetLastError(), 218);
       // Allocation has to work while the list itself is made; the failure is armed again so that
       // it hits the node. The codes tell the two apart: 218 for the list, 222 for the node.
       hctSysFailAllocationAfter(-1);
       Letters a(0);
       hctSysFailAllocationAfter(0);
       EXPECT_EQ(hctListAppendCopy("q", 1, a.list), nullptr);
       EXPECT_EQ(hctGetLastError(), 222);
       hctSysFailAllocationAfter(-1);
       EXPECT_EQ(a.forward(), "");
     }},
    // --- Blobs and cursors -----------------------------------------------------------------
    {"ExactChunkThenOneMore", [] {
       HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
       HctStream* s = hctStreamOpenWrite(blob);
       std::vector<uint8_t> bytes = pattern(4097);
       EXPECT_EQ(hctStreamWrite(s, bytes.data(), 4096), 1);
       // A chunk is stored as soon as it is full, so 4096 bytes already make one.
       EXPECT_EQ(hctListCount(s->fields.chunks), 1);
       // Byte 4097 waits in the cursor's buffer: the stream size counts it, but the list still has
       // one chunk. Closing stores it as a second chunk with a payload of 1 byte.
       EXPECT_EQ(hctStreamPutByte(s, bytes[4096]), 1);
       EXPECT_EQ(hctStreamSize(s), 4097);
       EXPECT_EQ(hctListCount(s->fields.chunks), 1);
       EXPECT_EQ(hctStreamClose(s), 1);
       EXPECT_EQ(hctListCount(blob->chunks), 2);
       EXPECT_EQ(hctNodePayloadSize(blob->chunks->last), 1u);
       EXPECT_EQ(hctBlobSize(blob), 4097);
       EXPECT_EQ(readAll(blob), bytes);
       hctBlobFree(blob);
     }},
    {"ReadExactlyWhatRemains", [] {
       // Ten bytes in chunks of 4, 4 and 2.
       HctBlob* blob = blobWith(pattern(10), 4);
       HctStream* s = hctStreamOpenRead(blob);
       uint8_t out[11] = {};
       EXPECT_EQ(hctStreamRead(s, out, 3), 1);
       // Filling the buffer with a marker lets the check below see whether the refused read copied
       // anything. A read is all or nothing: 8 bytes asked with 7 left gives 0 and leaves the
       // position at 3.
       std::memset(out, 0xEE, sizeof out);
       EXPECT_EQ(hctStreamRead(s, out, 8), 0);  // 7 remain
       EXPECT_EQ(out[0], 0xEE);                 // nothing copied
       EXPECT_EQ(hctStreamTell(s), 3);          // nothing moved
       // Takes 1 byte from the first chunk, 4 from the second and 2 from the third, so out[6] is
       // byte 9 of the blob.
       EXPECT_EQ(hctStreamRead(s, out, 7), 1);
       EXPECT_EQ(out[6], pattern(10)[9]);
       uint8_t b = 0;
       EXPECT_EQ(hctStreamGetByte(s, &b), 0);
       hctStreamFree(s);
       hctBlobFree(blob);
     }},
    {"SeekWithinAndAcrossChunks", [] {
       const std::vector<uint8_t> bytes = pattern(20);
       HctBlob* blob = blobWith(bytes, 8);
       HctStream* s = hctStreamOpenRead(blob);
       uint8_t b = 0;
       // The chunks hold 8, 8 and 4 bytes. Reading at 5 leaves the cursor at 6, so the seek to 6
       // moves nothing; 3 goes back within the chunk, 17 jumps over the middle one, 16 and 8 are
       // first bytes of chunks, and 19 and 7 are last bytes.
       for (int32_t offset : {5, 6, 3, 17, 16, 8, 0, 19, 7}) {
         ASSERT_EQ(hctStreamSeek(s, offset), 1) << offset;
         EXPECT_EQ(hctStreamTell(s), offset);
         ASSERT_EQ(hctStreamGetByte(s, &b), 1) << offset;
         EXPECT_EQ(b, bytes[static_cast<size_t>(offset)]) << offset;
       }
       // The position just behind the last byte is valid although nothing can be read there; one
       // further, or a negative offset, is refused.
       EXPECT_EQ(hctStreamSeek(s, 20), 1);
       EXPECT_EQ(hctStreamGetByte(s, &b), 0);
       EXPECT_EQ(hctStreamSeek(s, 21), 0);
       EXPECT_EQ(hctStreamSeek(s, -1), 0);
       hctStreamFree(s);
       // A total that is a whole number of chunks: seeking to it leaves nothing to read.
       HctBlob* even = blobWith(pattern(16), 8);
       s = hctStreamOpenRead(even);
       EXPECT_EQ(hctStreamSeek(s, 16), 1);
       EXPECT_EQ(hctStreamGetByte(s, &b), 0);
       hctStreamFree(s);
       hctBlobFree(even);
       hctBlobFree(blob);
     }},
    {"UngetAfterReadOnly", [] {
       HctBlob* blob = blobWith(pattern(6), 4);
       HctStream* s = hctStreamOpenRead(blob);
       uint8_t b = 0;
       EXPECT_EQ(hctStreamUngetByte(s, 9), 0);  // nothing read yet
       EXPECT_EQ(hctStreamGetByte(s, &b), 1);
       // The byte put back need not be the one read: the next read returns 0x55, not the 3 that
       // the pattern starts with.
       EXPECT_EQ(hctStreamUngetByte(s, 0x55), 1);
       EXPECT_EQ(hctStreamTell(s), 0);
       EXPECT_EQ(hctStreamGetByte(s, &b), 1);
       EXPECT_EQ(b, 0x55);
       hctStreamFree(s);
       hctBlobFree(blob);
     }},
    {"AppendContinuesPartialChunk", [] {
       std::vector<uint8_t> bytes = pattern(10);
       HctBlob* blob = blobWith(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), 4);
       HctStream* s = hctStreamOpenAppend(blob);
       EXPECT_EQ(hctStreamSize(s), 6);
       // The stored chunks hold 4 and 2 bytes. The first two new bytes fill the second chunk and
       // the other two start a third, so the count is 3, not 4.
       EXPECT_EQ(hctStreamWrite(s, bytes.data() + 6, 4), 1);
       EXPECT_EQ(hctStreamClose(s), 1);
       EXPECT_EQ(hctListCount(blob->chunks), 3);
       EXPECT_EQ(readAll(blob), bytes);
       // Fill the last chunk, then append after a full last chunk.
       for (uint8_t b : {0xAB, 0xAC}) {
         // The third chunk holds 2 bytes, so each pass reopens it, adds one byte and stores it
         // again. After both passes it is full and the count is still 3.
         s = hctStreamOpenAppend(blob);
         EXPECT_EQ(hctStreamPutByte(s, b), 1);
         EXPECT_EQ(hctStreamClose(s), 1);
         bytes.push_back(b);
       }
       EXPECT_EQ(hctListCount(blob->chunks), 3);
       s = hctStreamOpenAppend(blob);
       // The last chunk is full at this point, so this byte has to open a fourth one.
       EXPECT_EQ(hctStreamPutByte(s, 0xAD), 1);
       EXPECT_EQ(hctStreamClose(s), 1);
       bytes.push_back(0xAD);
       EXPECT_EQ(hctListCount(blob->chunks), 4);
       EXPECT_EQ(readAll(blob), bytes);
       // Appending to an empty blob starts it.
       HctBlob* fresh = hctBlobNew(4);
       s = hctStreamOpenAppend(fresh);
       EXPECT_EQ(hctStreamPutByte(s, 1), 1);
       EXPECT_EQ(hctStreamClose(s), 1);
       EXPECT_EQ(hctBlobSize(fresh), 1);
       hctBlobFree(fresh);
       hctBlobFree(blob);
     }},
    {"FailedAppendKeepsTheStoredBytes", [] {
       const std::vector<uint8_t> bytes = pattern(6);
       HctBlob* blob = blobWith(bytes, 4);
       HctStream* s = hctStreamOpenAppend(blob);
       ASSERT_NE(s, nullptr);
       EXPECT_EQ(hctStreamPutByte(s, 0x77), 1);
       // Armed after the byte was accepted, so the shortage hits the close, which has to store the
       // reopened last chunk with its third byte. The close returns 0, and the two bytes stored
       // there before must still be in the blob. The cursor is gone even so and is not freed.
       hctSysFailAllocationAfter(0);
       EXPECT_EQ(hctStreamClose(s), 0);
       hctSysFailAllocationAfter(-1);
       EXPECT_EQ(hctBlobSize(blob), 6);
       EXPECT_EQ(readAll(blob), bytes);
       hctBlobFree(blob);
     }},
    {"FreeingAnAppendCursorKeepsTheData", [] {
       const std::vector<uint8_t> bytes = pattern(6);
       HctBlob* blob = blobWith(bytes, 4);
       // An append cursor freed without a close, with nothing written, must leave the partly
       // filled last chunk in place.
       hctStreamFree(hctStreamOpenAppend(blob));
       EXPECT_EQ(readAll(blob), bytes);
       hctBlobFree(blob);
     }},
    {"RewindKeepsWrittenBytes", [] {
       HctBlob* blob = hctBlobNew(4);
       HctStream* s = hctStreamOpenWrite(blob);
       // The four bytes fill the first chunk, while the two of the short stay in the buffer.
       EXPECT_EQ(hctStreamPutLong(s, 0x01020304), 1);
       EXPECT_EQ(hctStreamPutShort(s, -2), 1);
       // Rewinding stores the partial chunk and turns the write cursor into a read cursor at
       // offset 0, so both values come back without a close. Afterwards it is released with
       // hctStreamFree.
       EXPECT_EQ(hctStreamRewind(s), 1);
       int32_t l = 0;
       int16_t h = 0;
       EXPECT_EQ(hctStreamReadLong(s, &l), 1);
       EXPECT_EQ(hctStreamReadShort(s, &h), 1);
       EXPECT_EQ(l, 0x01020304);
       EXPECT_EQ(h, -2);
       EXPECT_EQ(hctStreamPutByte(s, 1), 0);  // a read cursor does not write
       hctStreamFree(s);
       EXPECT_EQ(hctBlobSize(blob), 6);
       // Values are stored low byte first: 0x01020304 becomes 4, 3, 2, 1, and -2, which is 0xFFFE,
       // becomes 0xFE, 0xFF.
       EXPECT_EQ(readAll(blob), (std::vector<uint8_t>{4, 3, 2, 1, 0xFE, 0xFF}));
       hctBlobFree(blob);
     }},
    {"BufferedBytesAreTheChunkNowLoaded", [] {
       // Chunks of 4 over 10 bytes: each step skips bytes the buffer holds, or reads one
       // through an ordinary read when it holds none, and ends where reads would.
       const std::vector<uint8_t> bytes = pattern(10);
       HctBlob* blob = blobWith(bytes, 4);
       HctStream* s = hctStreamOpenRead(blob);
       const uint8_t* held = nullptr;
       EXPECT_EQ(hctStreamBufferedBytes(s, &held), 0u);  // nothing loaded yet
       std::vector<uint8_t> got;
       // Per step: the bytes the buffer should hold and how many to skip (0: read one).
       const std::pair<size_t, size_t> steps[] = {{0, 0}, {3, 1}, {2, 2}, {0, 0}, {3, 3}, {0, 0}, {1, 1}};
       // Position 0 holds nothing, and reading one byte loads the first chunk with 3 left.
       // Skipping 1 and then 2 empties it at offset 4. The second chunk goes as one read and a
       // skip of 3, the last as one read and a skip of 1, which makes 10 bytes.
       for (const auto& [holding, take] : steps) {
         const size_t count = hctStreamBufferedBytes(s, &held);
         SCOPED_TRACE(testing::Message() << "at " << hctStreamTell(s));
         ASSERT_EQ(count, holding);
         if (take == 0) {
           uint8_t b = 0;
           ASSERT_EQ(hctStreamGetByte(s, &b), 1);
           got.push_back(b);
           continue;
         }
         // The bytes are copied out before the skip because held points at the cursor's own
         // buffer, which a later read fills with another chunk.
         got.insert(got.end(), held, held + take);
         hctStreamSkipBuffered(s, take);
       }
       EXPECT_EQ(got, bytes);
       EXPECT_EQ(hctStreamTell(s), 10);
       EXPECT_EQ(hctStreamBufferedBytes(s, &held), 0u);
       uint8_t b = 0;
       EXPECT_EQ(hctStreamGetByte(s, &b), 0);
       hctStreamFree(s);
       HctStream* w = hctStreamOpenAppend(blob);
       EXPECT_EQ(hctStreamBufferedBytes(w, &held), 0u);  // a write cursor holds none to read
       EXPECT_EQ(held, nullptr);
       hctStreamFree(w);
       EXPECT_EQ(hctStreamBufferedBytes(nullptr, &held), 0u);
       hctBlobFree(blob);
     }},
    {"TwoReadCursorsAreIndependent", [] {
       const std::vector<uint8_t> bytes = pattern(12);
       HctBlob* blob = blobWith(bytes, 4);
       HctStream* a = hctStreamOpenRead(blob);
       HctStream* b = hctStreamOpenRead(blob);
       std::vector<uint8_t> outA(12), outB(12);
       // The cursors take turns two bytes at a time and so are in the middle of the same chunk
       // together; a shared position or buffer would mix up their output.
       for (size_t i = 0; i < 12; i += 2) {
         ASSERT_EQ(hctStreamRead(a, outA.data() + i, 2), 1);
         ASSERT_EQ(hctStreamRead(b, outB.data() + i, 2), 1);
       }
       EXPECT_EQ(outA, bytes);
       EXPECT_EQ(outB, bytes);
       hctStreamFree(a);
       hctStreamFree(b);
       hctBlobFree(blob);
     }},
    {"RewritingABlobReplacesItsChunks", [] {
       // The first three bytes of both patterns are equal, so only the length can show whether
       // chunks of the old nine bytes were left behind.
       HctBlob* blob = blobWith(pattern(9), 4);
       HctBlob* same = blobWith(pattern(3), 4);
       HctStream* s = hctStreamOpenWrite(blob);
       EXPECT_EQ(hctStreamWrite(s, pattern(3).data(), 3), 1);
       EXPECT_EQ(hctStreamClose(s), 1);
       EXPECT_EQ(readAll(blob), readAll(same));
       hctBlobFree(same);
       hctBlobFree(blob);
     }},
    {"WriteAtChecksItsRange", [] {
       std::vector<uint8_t> bytes = pattern(10);
       HctBlob* blob = blobWith(bytes, 4);
       const uint8_t patch[4] = {0xA0, 0xA1, 0xA2, 0xA3};
       // Bytes 3 to 6 are replaced: one at the end of the first chunk and three at the start of
       // the second.
       EXPECT_EQ(hctBlobWriteAt(blob, 3, patch, 4), 1);  // across a chunk boundary
       std::memcpy(bytes.data() + 3, patch, 4);
       EXPECT_EQ(readAll(blob), bytes);
       EXPECT_EQ(hctBlobWriteAt(blob, 8, patch, 2), 1);   // ends at total
       EXPECT_EQ(hctBlobWriteAt(blob, 8, patch, 3), 0);   // one past total
       EXPECT_EQ(hctBlobWriteAt(blob, 10, patch, 1), 0);
       EXPECT_EQ(hctBlobWriteAt(blob, -1, patch, 1), 0);
       EXPECT_EQ(hctBlobWriteAt(blob, 0, patch, -1), 0);
       EXPECT_EQ(hctBlobWriteAt(nullptr, 0, patch, 1), 0);
       // The expected bytes take over just the accepted write of two bytes at offset 8. The
       // comparison therefore also shows that the refused calls changed nothing.
       std::memcpy(bytes.data() + 8, patch, 2);
       EXPECT_EQ(readAll(blob), bytes);
       HctBlob* empty = hctBlobNew(4);
       // A write at an offset replaces existing bytes and does not extend the blob, so even offset
       // 0 is out of range when it is empty.
       EXPECT_EQ(hctBlobWriteAt(empty, 0, patch, 1), 0);
       hctBlobFree(empty);
       hctBlobFree(blob);
     }},
    {"ReaderReadsWhatAStreamReads", [] {
       const std::vector<uint8_t> bytes = pattern(30);
       // The sizes before the last one add up to 30, the whole pattern, so the final read of 1
       // byte finds nothing.
       const size_t sizes[] = {3, 0, 8, 5, 1, 9, 4, 1};  // one after another; the last past the end
       for (int16_t chunkSize : {1, 4, 7, 4096}) {
         // 0: whole; 1: the total claims 3 bytes more than the chunks hold; 2: the last chunk lost.
         for (int damage : {0, 1, 2}) {
           SCOPED_TRACE("chunk size " + std::to_string(chunkSize) + ", damage " + std::to_string(damage));
           HctBlob* blob = blobWith(bytes, chunkSize);
           if (damage == 1) blob->total += 3;
           // With a chunk size of 4096 the lost chunk is the only one: the blob then still claims
           // 30 bytes but has no chunk at all.
           if (damage == 2) hctListFreeNode(hctListUnlinkTail(blob->chunks));
           HctStream* stream = hctStreamOpenRead(blob);
           HctBlobReader reader(blob);
           for (size_t size : sizes) {
             std::vector<uint8_t> fromStream(size, 0xEE);
             std::vector<uint8_t> fromReader(size, 0xEE);
             const bool read = hctStreamRead(stream, fromStream.data(), size) == 1;
             // The stream's result is the reference: the reader has to succeed and fail at the
             // same reads. The bytes are compared just for reads that succeeded, as the content of
             // the buffer after a failed one is not part of the agreement.
             EXPECT_EQ(reader.read(fromReader.data(), size), read) << size;
             if (read) EXPECT_EQ(fromReader, fromStream) << size;
           }
           hctStreamFree(stream);
           hctBlobFree(blob);
         }
       }
       uint8_t byte = 0;
       HctBlobReader none(nullptr);
       EXPECT_FALSE(none.read(&byte, 1));
     }},
    {"CursorsOneAfterAnotherStartClean", [] {
       // A cursor's block may serve the next cursor: that one must start afresh, and two
       // cursors open at once never share a block.
       const std::vector<uint8_t> bytes = pattern(5000);
       HctBlob* first = blobWith(bytes);
       HctStream* a = hctStreamOpenRead(first);
       HctStream* b = hctStreamOpenRead(first);
       ASSERT_NE(a, b);
       std::vector<uint8_t> fromA(3000), fromB(5000);
       // The blob's chunks hold 4096 and 904 bytes. Cursor a stops in the middle of the first one
       // while b runs to the end, so the two blocks are released in different states before the
       // next cursors open.
       EXPECT_EQ(hctStreamRead(a, fromA.data(), fromA.size()), 1);
       EXPECT_EQ(hctStreamRead(b, fromB.data(), fromB.size()), 1);
       EXPECT_EQ(fromB, bytes);
       EXPECT_TRUE(std::equal(fromA.begin(), fromA.end(), bytes.begin()));
       hctStreamFree(a);
       hctStreamFree(b);
       HctBlob* second = blobWith({9, 8, 7});  // after a write cursor stopped mid-chunk
       // Must begin at offset 0 with no leftover of the three bytes written just before or of the
       // earlier reads.
       HctStream* c = hctStreamOpenRead(first);
       uint8_t byte = 0;
       EXPECT_EQ(hctStreamGetByte(c, &byte), 1);
       EXPECT_EQ(byte, bytes[0]);
       hctStreamFree(c);
       EXPECT_EQ(readAll(second), (std::vector<uint8_t>{9, 8, 7}));
       EXPECT_EQ(hctBlobSize(second), 3);
       hctBlobFree(first);
       hctBlobFree(second);
     }},
    {"CursorMemoryShortage", [] {
       HctBlob* blob = hctBlobNew(4);
       hctSysFailAllocationAfter(0);  // the cursor with its buffer
       EXPECT_EQ(hctStreamOpenRead(blob), nullptr);
       EXPECT_EQ(hctGetLastError(), 210);
       hctSysFailAllocationAfter(-1);
       HctStream* s = hctStreamOpenWrite(blob);
       // Three bytes fit into the buffer of a chunk of 4 without storing a chunk. The fourth
       // completes it, and storing it needs the allocation that is made to fail.
       EXPECT_EQ(hctStreamWrite(s, "abc", 3), 1);
       hctSysFailAllocationAfter(0);  // the chunk stored by the fourth byte
       EXPECT_EQ(hctStreamPutByte(s, 'd'), 0);
       EXPECT_EQ(hctGetLastError(), 222);
       hctSysFailAllocationAfter(-1);
       // The failed byte does not spoil the cursor: once allocation works again it can still be
       // closed with success.
       EXPECT_EQ(hctStreamClose(s), 1);
       hctBlobFree(blob);
     }},
    {"NullArgumentsFailCleanly", [] {
       EXPECT_EQ(hctBlobFree(nullptr), 0);
       EXPECT_EQ(hctBlobSize(nullptr), 0);
       // A chunk size of 0 is refused and gives no blob.
       EXPECT_EQ(hctBlobNew(0), nullptr);
       EXPECT_EQ(hctStreamOpenWrite(nullptr), nullptr);
       EXPECT_EQ(hctStreamOpenRead(nullptr), nullptr);
       EXPECT_EQ(hctStreamClose(nullptr), 0);
       HctHandle h{};
       // With a null stream the read calls below leave error 162 and the write calls 163.
       EXPECT_EQ(hctStreamReadHandle(nullptr, &h), 0);
       EXPECT_EQ(hctGetLastError(), 162);
       EXPECT_EQ(hctStreamWriteHandle(nullptr, &h), 0);
       EXPECT_EQ(hctGetLastError(), 163);
       EXPECT_EQ(hctStreamWritePoint2dChecked(nullptr, 1, 2), 0);
       EXPECT_EQ(hctGetLastError(), 163);
       HctDictionaryEntry entry{};
       EXPECT_EQ(hctStreamReadNameRecord(nullptr, &entry), 0);
       EXPECT_EQ(hctGetLastError(), 162);
       EXPECT_EQ(hctStreamWriteNameRecord(nullptr, &entry), 0);
       EXPECT_EQ(hctGetLastError(), 163);
     }},
    {"StringsAndTypedValuesRoundTrip", [] {
       // A chunk of 5 bytes is smaller than a real, so each 8-byte value is split over chunks on
       // the way in and out.
       HctBlob* blob = hctBlobNew(5);
       HctStream* s = hctStreamOpenWrite(blob);
       HctDictionaryEntry entry{};
       std::strcpy(entry.name, "ACAD_GROUP");
       entry.handle = hctHandleFromU32(0xD);
       EXPECT_EQ(hctStreamWriteString(s, "layer 0"), 1);
       EXPECT_EQ(hctStreamWriteString(s, ""), 1);
       EXPECT_EQ(hctStreamWriteNameRecord(s, &entry), 1);
       EXPECT_EQ(hctStreamPutPoint3d(s, 1.5, -2.25, 1e300), 1);
       EXPECT_EQ(hctStreamPutReal(s, 0.1), 1);
       EXPECT_EQ(hctStreamClose(s), 1);
       // Strings take a two-byte length and their characters, with no terminator stored, so the
       // empty one costs 2 bytes. A name record takes 520 bytes however short its name is.
       EXPECT_EQ(hctBlobSize(blob), 2 + 7 + 2 + 520 + 24 + 8);
       s = hctStreamOpenRead(blob);
       char text[8];
       // The capacity excludes the terminator: "layer 0" has exactly 7 characters and fills the
       // buffer of 8.
       EXPECT_EQ(hctStreamReadString(s, text, 7), 1);
       EXPECT_STREQ(text, "layer 0");
       EXPECT_EQ(hctStreamReadString(s, text, 7), 1);
       EXPECT_STREQ(text, "");
       HctDictionaryEntry back{};
       EXPECT_EQ(hctStreamReadNameRecord(s, &back), 1);
       EXPECT_STREQ(back.name, "ACAD_GROUP");
       EXPECT_EQ(back.handle, entry.handle);
       double reals[4] = {};
       // The point and the single real lie next to each other as plain reals, so one array read of
       // four picks up both.
       EXPECT_EQ(hctStreamReadRealArray(s, reals, 4), 1);
       EXPECT_EQ(reals[0], 1.5);
       EXPECT_EQ(reals[1], -2.25);
       EXPECT_EQ(reals[2], 1e300);
       EXPECT_EQ(reals[3], 0.1);
       EXPECT_EQ(hctStreamReadRealArray(s, reals, 1), 0);
       int32_t l = 7;
       // At the end of the data this call fails and also sets the value to 0, so the 7 does not
       // survive.
       EXPECT_EQ(hctStreamReadLongZ(s, &l), 0);
       EXPECT_EQ(l, 0);
       hctStreamFree(s);
       // A stored name without its terminator stays within its field.
       s = hctStreamOpenAppend(blob);
       std::memset(entry.name, 'n', sizeof entry.name);
       EXPECT_EQ(hctStreamWriteNameRecord(s, &entry), 1);
       EXPECT_EQ(hctStreamClose(s), 1);
       s = hctStreamOpenRead(blob);
       // Steps back one record from the end, to the one just appended.
       EXPECT_EQ(hctStreamSeek(s, hctBlobSize(blob) - 520), 1);
       EXPECT_EQ(hctStreamReadNameRecord(s, &back), 1);
       EXPECT_EQ(std::strlen(back.name), 511u);
       hctStreamFree(s);
       hctBlobFree(blob);
     }},
    {"TransfersOfEverySizeAcrossChunksComeBackInOrder", [] {
       // Chunks of 16 bytes: transfers of 1, 2, 4 and 8 bytes and others that stop short of a
       // chunk's end, end at it and cross it.
       const std::vector<size_t> sizes = {1, 2, 4, 8, 1, 8, 4, 2, 3, 5, 2};
       std::vector<uint8_t> bytes(40);
       // Each byte is its offset plus one, so no two are equal; after the seek to offset 4 further
       // down, the first byte expected is 5.
       std::iota(bytes.begin(), bytes.end(), uint8_t{1});
       HctBlob* blob = hctBlobNew(16);
       HctStream* s = hctStreamOpenWrite(blob);
       size_t at = 0;
       for (size_t size : sizes) {
         ASSERT_EQ(hctStreamWrite(s, bytes.data() + at, size), 1) << at;
         at += size;
         EXPECT_EQ(hctStreamSize(s), static_cast<int32_t>(at)) << at;
       }
       ASSERT_EQ(at, bytes.size());
       EXPECT_EQ(hctStreamClose(s), 1);
       EXPECT_EQ(blob->total, 40);
       EXPECT_EQ(hctListCount(blob->chunks), 3);
       // Read back by the sizes in their order and in the other, each time then past the end.
       for (const std::vector<size_t>& order : {sizes, std::vector<size_t>(sizes.rbegin(), sizes.rend())}) {
         s = hctStreamOpenRead(blob);
         at = 0;
         for (size_t size : order) {
           uint8_t out[8] = {};
           ASSERT_EQ(hctStreamRead(s, out, size), 1) << at;
           EXPECT_EQ(std::memcmp(out, bytes.data() + at, size), 0) << at;
           at += size;
           EXPECT_EQ(hctStreamTell(s), static_cast<int32_t>(at)) << at;
         }
         uint8_t b = 0;
         EXPECT_EQ(hctStreamGetByte(s, &b), 0);
         EXPECT_EQ(hctStreamTell(s), 40);
         hctStreamFree(s);
       }
       s = hctStreamOpenRead(blob);
       EXPECT_EQ(hctStreamSeek(s, 4), 1);
       uint8_t b = 0;
       for (uint8_t expected = 5; expected <= 40; ++expected) {
         ASSERT_EQ(hctStreamGetByte(s, &b), 1) << int{expected};
         EXPECT_EQ(b, expected);
       }
       EXPECT_EQ(hctStreamRead(s, &b, 1), 0);
       hctStreamFree(s);
       hctBlobFree(blob);
     }},
    {"StringLengthAboveCapacityLeavesBufferUntouched", [] {
       HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
       HctStream* s = hctStreamOpenWrite(blob);
       EXPECT_EQ(hctStreamWriteString(s, "abcdef"), 1);
       // The first string takes 2 + 6 bytes, so this short lies at offset 8, where the second read
       // below takes it for a length of -1.
       EXPECT_EQ(hctStreamPutShort(s, -1), 1);
       // 40000 does not fit into the signed 16-bit length. The write is refused before anything is
       // stored, which is why a later read finds nothing after the short.
       EXPECT_EQ(hctStreamWriteString(s, std::string(40000, 'x').c_str()), 0);
       EXPECT_EQ(hctStreamClose(s), 1);
       s = hctStreamOpenRead(blob);
       char text[6] = {'k', 'k', 'k', 'k', 'k', 'k'};
       // The length 6 is one over the capacity 5, and the length is checked before any character
       // is copied, so the buffer keeps its marks.
       EXPECT_EQ(hctStreamReadString(s, text, 5), 0);
       EXPECT_EQ(std::string(text, 6), "kkkkkk");
       EXPECT_EQ(hctStreamSeek(s, 8), 1);
       EXPECT_EQ(hctStreamReadString(s, text, 5), 0);  // negative length
       EXPECT_EQ(hctStreamReadString(s, text, 5), 0);  // nothing left to read
       EXPECT_EQ(std::string(text, 6), "kkkkkk");
       hctStreamFree(s);
       hctBlobFree(blob);
     }},
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class StoreEdgeCase : public ::testing::TestWithParam<EdgeCase> {
 protected:
  // Cases switch the allocation failure on and off themselves, but an ASSERT_ that fails in
  // between returns early; this keeps the failure from reaching the next case.
  void TearDown() override { hctSysFailAllocationAfter(-1); }
};

TEST_P(StoreEdgeCase, Holds) { GetParam().run(); }

// The names become part of the test names, as in
// ListBlobStream/StoreEdgeCase.Holds/ReadNextPastTheLast, so each must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ListBlobStream, StoreEdgeCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

}  // namespace
