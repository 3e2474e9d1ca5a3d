/*
 * Reads and writes curve and surface geometry from tables of rows instead of code for each
 * definition. A definition lists its rows, and the same list drives import and export, so the two
 * stay in step as long as both switches treat each token alike. The record around it handles the
 * entity head and its own fields first, then hands the stream to the definition.
 */
#include "kit/modeler/acis/acis_geometry_rows.h"

#include "kit/modeler/acis/acis_records.h"

namespace ACIS {

void GeometryDef::importFields(StreamIn& in) {
  for (const GeometryField& field : fields()) {
    // A row newer than the stream is not in the data; its slot keeps the value it had. A row from
    // 500 is skipped in a stream of version 400.
    if (in.version() < field.from) continue;
    switch (field.token) {
      case GeometryToken::kPosition: vectors_[field.slot] = in.readPosition().asVector(); break;
      case GeometryToken::kVector: vectors_[field.slot] = in.readVector(); break;
      case GeometryToken::kDouble: doubles_[field.slot] = in.readDouble(); break;
      case GeometryToken::kLogical: in.readLogical(logicals_[field.slot]); break;
      // Whether the ends were spelled as words is kept beside the interval, so that export can
      // pass it on.
      case GeometryToken::kInterval: intervalsSpelled_[field.slot] = in.readInterval(intervals_[field.slot]); break;
      case GeometryToken::kSubtype: subtype_ = requiredSubtype(*owningFile(), in); break;
    }
  }
  // Runs after the last row, so a check may compare values from different rows.
  afterImport(in);
}

void GeometryDef::exportFields(StreamOut& out) {
  for (const GeometryField& field : fields()) {
    if (out.version() < field.from) continue;
    switch (field.token) {
      case GeometryToken::kPosition: out.writePosition(pointOf(vectors_[field.slot])); break;
      case GeometryToken::kVector: out.writeVector(vectors_[field.slot]); break;
      case GeometryToken::kDouble: out.writeDouble(doubles_[field.slot]); break;
      case GeometryToken::kLogical: out.writeLogical(logicals_[field.slot]); break;
      case GeometryToken::kInterval:
        out.writeInterval(intervals_[field.slot], intervalsSpelled_[field.slot]);
        break;
      case GeometryToken::kSubtype:
        // Raised only when the row applies to the version written.
        if (subtype_ == nullptr) raise(ErrorCode::kBadData);
        writeSubtype(*subtype_, out);
        break;
    }
  }
}

void GeometryDef::resolveReferences() {
  if (subtype_ != nullptr) subtype_->resolveReferences();
}

void GeometryRecord::importFields(StreamIn& in) {
  Entity::importFields(in);
  // Both optional fields depend on the stream and not on the record, and export must test them in
  // the same order.
  if (in.version() >= 700) extraRef_ = in.readPointer();
  if (!in.standardForm()) keptLong_ = in.readLong();
  geometry().importFields(in);
}

void GeometryRecord::exportFields(StreamOut& out) {
  Entity::exportFields(out);
  if (out.version() >= 700) out.writePointer(extraRef_);
  if (!out.standardForm()) out.writeLong(keptLong_);
  geometry().exportFields(out);
}

void GeometryRecord::resolveReferences(bool collect) {
  Entity::resolveReferences(collect);
  resolve(extraRef_);
  geometry().resolveReferences();
}

}  // namespace ACIS
