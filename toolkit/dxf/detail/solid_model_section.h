// The models of solids, regions and bodies that a DXF file of R2013 and later keeps apart
// from the entities, in its ACDSDATA section: each ACDSRECORD record whose "AcDbDs::ID" part
// names an entity's handle (group 320) and whose "ASM_Data" part holds the model's bytes
// (group 94 their count, then chunks of code 310). The opening pass reads the section, the
// entity reader gives each REGION, 3DSOLID and BODY without a text of its own the model its
// handle names.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "toolkit/core/handle.h"
#include "toolkit/dxf/group_reader.h"

class HctDxfSolidModels {
 public:
  // Takes the group the reader read last, the groups of the section in their order (its
  // ENDSEC not among them). A record's model is kept at the record's end (its next group 0
  // or finish) when the record names a non-null handle and holds a model: the bytes of its
  // chunks, at most as many as its count says (only the chunks the file holds are kept, so
  // the count allocates nothing). A record without a count, with a count of 0 or less or
  // without chunks holds none; a later model for the same handle replaces an earlier one.
  // Schema records (ACDSSCHEMA) and the parts of other names are passed over.
  void addGroup(const HctDxfReader& reader);
  // Ends the section: the model of the record in progress is kept.
  void finish();
  // The model kept for the entity of handle, taken out (empty when none).
  std::string takeModel(const HctHandle& handle);
  // Forgets every model and the record in progress.
  void clear();

 private:
  enum class Part : uint8_t { other, id, model };
  void endRecord();

  std::unordered_map<uint64_t, std::string> models_;
  bool inRecord_ = false;
  Part part_ = Part::other;
  HctHandle handle_{};
  int64_t count_ = 0;
  std::string bytes_;
};

// The models of the drawing being loaded (one load runs at a time); hctDxfResetState clears
// them.
HctDxfSolidModels& hctDxfSolidModels();
