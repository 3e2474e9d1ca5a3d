// The dimension variables of DIMSTYLE objects, described once per layout as a table of
// (code, field) rows that one loop reads.
#include <cstddef>
#include <cstdint>

#include "toolkit/codec/bit_reader.h"
#include "toolkit/dwg/detail/table_frame.h"

namespace {

// How a row is read and stored.
enum class Code : uint8_t {
  // The field behind a row of this kind must hold at least kHctRecordNameCapacity - 1 characters,
  // because readRow passes that limit and not the field's own size.
  kTextField,  // T into a name-sized text field
  kDouble,     // BD into a double
  kBitByte,    // B into a byte
  kShortByte,  // BS into a byte
  // Signed, so a negative value of the file reaches the record unchanged.
  kShortWord,  // BS into a 16-bit field
  kCharByte,   // RC into a byte
};

// One step of a layout. The offset carries no type, so the code alone decides how many bytes are
// written at that place in the record.
struct Row {
  Code code;
  size_t offset;
};

// Nothing checks the code against the field's type: kShortWord on a one-byte field would compile
// and overwrite the byte after it. A changed field type in HctDimStyleRecord therefore needs its
// rows changed too.
#define DIM(code, field) Row{Code::code, offsetof(HctDimStyleRecord, field)}

// Row order is read order. The values are bit-packed with no markers between them, so a row moved,
// dropped or given another code shifts every value read after it. The arrowhead block handles have
// no rows here, and this layout's reader leaves them untouched.
constexpr Row kR2000[] = {
    DIM(kTextField, dimpost), DIM(kTextField, dimapost),
    DIM(kDouble, dimscale), DIM(kDouble, dimasz), DIM(kDouble, dimexo), DIM(kDouble, dimdli),
    DIM(kDouble, dimexe), DIM(kDouble, dimrnd), DIM(kDouble, dimdle), DIM(kDouble, dimtp),
    DIM(kDouble, dimtm),
    DIM(kBitByte, dimtol), DIM(kBitByte, dimlim), DIM(kBitByte, dimtih), DIM(kBitByte, dimtoh),
    DIM(kBitByte, dimse1), DIM(kBitByte, dimse2),
    DIM(kShortByte, dimtad), DIM(kShortByte, dimzin), DIM(kShortWord, dimazin),
    DIM(kDouble, dimtxt), DIM(kDouble, dimcen), DIM(kDouble, dimtsz), DIM(kDouble, dimaltf),
    DIM(kDouble, dimlfac), DIM(kDouble, dimtvp), DIM(kDouble, dimtfac), DIM(kDouble, dimgap),
    DIM(kDouble, dimaltrnd),
    DIM(kBitByte, dimalt), DIM(kShortByte, dimaltd),
    DIM(kBitByte, dimtofl), DIM(kBitByte, dimsah), DIM(kBitByte, dimtix), DIM(kBitByte, dimsoxd),
    DIM(kShortWord, dimclrd), DIM(kShortWord, dimclre), DIM(kShortWord, dimclrt),
    DIM(kShortWord, dimadec), DIM(kShortWord, dimdec), DIM(kShortWord, dimtdec),
    DIM(kShortWord, dimaltu), DIM(kShortWord, dimalttd), DIM(kShortByte, dimaunit),
    DIM(kShortWord, dimfrac), DIM(kShortWord, dimlunit), DIM(kShortWord, dimdsep),
    DIM(kShortWord, dimtmove), DIM(kShortByte, dimjust),
    DIM(kBitByte, dimsd1), DIM(kBitByte, dimsd2),
    DIM(kShortByte, dimtolj), DIM(kShortByte, dimtzin), DIM(kShortByte, dimaltz),
    DIM(kShortByte, dimalttz),
    DIM(kBitByte, dimupt),
    DIM(kShortByte, dimfit), DIM(kShortWord, dimlwd), DIM(kShortWord, dimlwe),
};

// R13/R14 up to the arrowhead block names.
constexpr Row kR13Head[] = {
    DIM(kBitByte, dimtol), DIM(kBitByte, dimlim), DIM(kBitByte, dimtih), DIM(kBitByte, dimtoh),
    DIM(kBitByte, dimse1), DIM(kBitByte, dimse2), DIM(kBitByte, dimalt), DIM(kBitByte, dimtofl),
    DIM(kBitByte, dimsah), DIM(kBitByte, dimtix), DIM(kBitByte, dimsoxd),
    DIM(kCharByte, dimaltd), DIM(kCharByte, dimzin),
    DIM(kBitByte, dimsd1), DIM(kBitByte, dimsd2),
    DIM(kCharByte, dimtolj), DIM(kCharByte, dimjust), DIM(kCharByte, dimfit),
    DIM(kBitByte, dimupt),
    DIM(kCharByte, dimtzin), DIM(kCharByte, dimaltz), DIM(kCharByte, dimalttz), DIM(kCharByte, dimtad),
    DIM(kShortWord, dimlunit), DIM(kShortByte, dimaunit), DIM(kShortWord, dimdec),
    DIM(kShortWord, dimtdec), DIM(kShortWord, dimaltu), DIM(kShortWord, dimalttd),
    DIM(kDouble, dimscale), DIM(kDouble, dimasz), DIM(kDouble, dimexo), DIM(kDouble, dimdli),
    DIM(kDouble, dimexe), DIM(kDouble, dimrnd), DIM(kDouble, dimdle), DIM(kDouble, dimtp),
    DIM(kDouble, dimtm), DIM(kDouble, dimtxt), DIM(kDouble, dimcen), DIM(kDouble, dimtsz),
    DIM(kDouble, dimaltf), DIM(kDouble, dimlfac), DIM(kDouble, dimtvp), DIM(kDouble, dimtfac),
    DIM(kDouble, dimgap),
    DIM(kTextField, dimpost), DIM(kTextField, dimapost),
};

#undef DIM

// T must be the field's real type, since the cast hides any mismatch.
template <class T>
T* at(HctDimStyleRecord* out, size_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(out) + offset);
}

// Reads one value from the current bit reader, which moves on by as many bits as the code takes,
// and stores it in the record.
void readRow(const Row& row, HctDimStyleRecord* out) {
  switch (row.code) {
    case Code::kTextField:
      hctReadText(at<char>(out, row.offset), kHctRecordNameCapacity - 1);
      break;
    case Code::kDouble:
      hctReadBitDouble(at<double>(out, row.offset));
      break;
    case Code::kBitByte:
      *at<uint8_t>(out, row.offset) = static_cast<uint8_t>(hctReadBit());
      break;
    // Only the low 8 bits of the 16-bit value survive: 300 would be stored as 44 and -1 as 255.
    case Code::kShortByte:
      *at<uint8_t>(out, row.offset) = static_cast<uint8_t>(hctReadBitShort());
      break;
    case Code::kShortWord:
      *at<int16_t>(out, row.offset) = hctReadBitShort();
      break;
    case Code::kCharByte:
      *at<uint8_t>(out, row.offset) = hctReadRawChar();
      break;
  }
}

// Taking the array by reference lets N come from the table itself, so added rows need no count to
// be updated.
template <size_t N>
void readRows(const Row (&rows)[N], HctDimStyleRecord* out) {
  for (const Row& row : rows) readRow(row, out);
}

}  // namespace

void hctReadDimStyleFieldsR2000(HctDimStyleRecord* out) { readRows(kR2000, out); }

// Follows the older layout's order: the fixed rows, then three arrowhead names, then three
// colours. All of it comes from one bit stream, so these steps can't be swapped.
void hctReadDimStyleFieldsR13(HctDrawing* drawing, HctDimStyleRecord* out) {
  readRows(kR13Head, out);
  HctHandle* arrows[3] = {&out->dimblk, &out->dimblk1, &out->dimblk2};
  // This layout names its arrowhead blocks, while the record holds handles, so each name is looked
  // up in drawing as soon as it is read. The array sets which field gets the first, second and
  // third name.
  for (HctHandle* arrow : arrows) {
    char name[kHctRecordNameCapacity];
    hctReadRecordName(drawing, name, sizeof name);
    *arrow = hctArrowBlockByName(drawing, name);
  }
  out->dimclrd = hctReadBitShort();
  // A negative colour is stored as 0, so -3 becomes 0 while 3 stays 3.
  if (out->dimclrd < 0) out->dimclrd = 0;
  out->dimclre = hctReadBitShort();
  if (out->dimclre < 0) out->dimclre = 0;
  out->dimclrt = hctReadBitShort();
  // Nothing more is read from here on. The fields down to dimtmove have rows in kR2000 but none in
  // kR13Head, so they get fixed values instead of keeping what the caller's record held.
  out->dimlwd = -1;
  out->dimlwe = -1;
  out->dimaltrnd = 0.0;
  out->dimazin = 0;
  out->dimadec = 0;
  out->dimfrac = 0;
  out->dimdsep = 46;
  out->dimtmove = 0;
  // Neither table has a row for this handle; here it is cleared explicitly.
  out->dimldrblk = HctHandle{};
}
