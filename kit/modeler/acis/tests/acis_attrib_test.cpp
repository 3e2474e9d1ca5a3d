// Attribute records: type names by version and the names each reads under, SAB text blocks of
// the "st" records, and the colours and materials of a face set through its chain.
#include "kit/modeler/acis/acis_attrib_rows.h"
#include "kit/modeler/acis/acis_blend_attrib.h"
#include "kit/modeler/acis/acis_colour_attrib.h"
#include "kit/modeler/acis/acis_render.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;

const std::string kHeader = "400 0 1 0 \n4 seed 12 ACIS 4.00 NT 3 now \n1 9.9999999999999995e-007 1e-010 \n";

// Takes the records as text, each ending in " #" and a line break, and closes them with the end
// line. Pointers in that text count records from 0, while entityAt counts the asmheader as entity
// 0, so the record a pointer calls $2 is entityAt(3).
std::string model(const std::string& records) { return kHeader + records + "End-of-ACIS-data\n"; }

// Reads records under older or differently spelled names and checks the spelling that comes out:
// the doubled "attrib-attrib" is written once and "entityid" turns into "entityId".
TEST(AcisAttribTest, TypeNamesFollowTheVersionAndEveryRegisteredName) {
  File file;
  // After an attribute's name the second, third and fourth pointers are the next attribute, the
  // previous one and the owner. The three records here form one chain, $1 to $2 to $3, all owned
  // by $0; a chain typed with links that disagree would test something else.
  ASSERT_TRUE(readModel(file, model("owner $1 #\n"
                                    "fmesh-lwd-attrib $-1 $2 $-1 $0 #\n"
                                    "id_attribute-st-attrib-attrib $-1 $3 $1 $0 5 #\n"
                                    "entityid-bsi-attrib $-1 $-1 $2 $0 11 12 #\n")));
  // 106 and 107 lie on either side of a change of name: the same record is "fmesh-lwd-attrib" at
  // 106 and "fmesh-eye-attrib" at 107.
  EXPECT_EQ(satRecords(file, 106),
            "owner $1 #\r\nfmesh-lwd-attrib $-1 $2 $-1 $0 #\r\nid_attribute-st-attrib $-1 $3 $1 $0 5 #\r\n"
            "entityId-bsi-attrib $-1 $-1 $2 $0 11 12 #\r\nEnd-of-ACIS-data \r\n");
  EXPECT_NE(satRecords(file, 107).find("fmesh-eye-attrib $-1 $2 $-1 $0 #"), std::string::npos);
  // The record is the third in the text, at $2, and so entity 3. The cast also proves that the
  // long name found a class with typed fields.
  auto* id = dynamic_cast<RowAttrib*>(file.entityAt(3));
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->longValue(0), 5);
}

// In SAB the fields of these records travel as text inside one literal, so the bytes are checked
// first and then the numbers parsed back out of them.
TEST(AcisAttribTest, SabWritesTheIdAndRgbFieldsAsOneTextLiteral) {
  File file;
  ASSERT_TRUE(readModel(file, model("owner $1 #\nid_attribute-st-attrib $-1 $2 $-1 $0 5 #\n"
                                    "rgb_color-st-attrib $-1 $-1 $1 $0 1 0.5 0 #\n")));
  const std::string sab = written(file, kQvAcisSab | 400);
  // Three SAB pointers: the tag 0x0c, then four bytes with the lowest first, giving next 2,
  // previous -1 and owner 0. The length 15 is passed because the bytes hold zeros, at which a
  // plain C string would end.
  const std::string pointers = std::string("\x0c\x02\0\0\0\x0c\xff\xff\xff\xff\x0c\0\0\0\0", 15);
  // Straight after the pointers come the tag 0x12, a four-byte length of 2 and the two characters
  // "5 ", blank included; 0x11 then ends the record. A field written as a binary number would not
  // match.
  EXPECT_NE(sab.find(pointers + "\x12" + std::string("\x02\0\0\0", 4) + "5 \x11"), std::string::npos);
  File again;
  ASSERT_TRUE(readModel(again, sab));
  QvGeVector3d rgb;
  // The owner is asked, not the attribute: the colour is found along its chain, behind the id
  // attribute. The sum 1 + 0.5 + 0 is exact in binary, so plain equality holds.
  ASSERT_TRUE(rgbColorOf(*again.entityAt(1), rgb));
  EXPECT_EQ(rgb.x + rgb.y + rgb.z, 1.5);
  EXPECT_EQ(satRecords(again), satRecords(file));
}

// Covers the narrowing of a stored index, the unpacking of a packed colour, and the output of a
// lookup that finds nothing.
TEST(AcisAttribTest, ColourRecordsReadTheirValues) {
  File file;
  ASSERT_TRUE(readModel(file, model("owner $1 #\ncolor-adesk-attrib $-1 $-1 $-1 $0 70000 #\n")));
  std::int16_t index = 0;
  ASSERT_TRUE(colorIndexOf(*file.entityAt(1), index));
  // The index is handed out in 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(index, 4464);
  // Red is in the high byte and each byte is divided by 255: 0xFF gives 1, 0x80 gives 128/255 and
  // 0x00 gives 0.
  AttribST_attached_rgb_color packed(file, 0xFF8000);
  EXPECT_EQ(packed.rgb().x, 1.0);
  EXPECT_EQ(packed.rgb().y, 128.0 / 255.0);
  EXPECT_EQ(packed.rgb().z, 0.0);
  // The face has an index colour but no true colour. The 9 is a marker showing that a failed
  // lookup leaves the caller's variable as it was.
  std::int32_t colour = 9;
  EXPECT_FALSE(trueColorOf(*file.entityAt(1), colour));
  EXPECT_EQ(colour, 9);
}

// Runs setColor through its flags on one face, each call starting from what the last one left, so
// the order of the steps matters. The fourth argument asks for duplicates to be removed, the fifth
// for a change only where no colour is present, and the last names the kinds to set.
TEST(AcisAttribTest, SetColorUpdatesTheFirstOfEachKindAndRemovesDuplicates) {
  File file;
  ASSERT_TRUE(readModel(file, model("owner $1 #\n"
                                    "color-adesk-attrib $-1 $2 $-1 $0 1 #\n"
                                    "color-adesk-attrib $-1 $3 $1 $0 2 #\n"
                                    "rgb_color-st-attrib $-1 $-1 $2 $0 0 0 1 #\n")));
  Entity& face = *file.entityAt(1);
  EXPECT_TRUE(setColor(face, 0x00FF00, 7, true, false, kIndexColour | kTrueColour));
  std::int16_t index = 0;
  std::int32_t colour = 0;
  ASSERT_TRUE(colorIndexOf(face, index));
  ASSERT_TRUE(trueColorOf(face, colour));
  EXPECT_EQ(index, 7);
  EXPECT_EQ(colour, 0x00FF00);
  // The second index colour and the RGB colour (a kind not asked) are duplicates: removed.
  EXPECT_FALSE(hasColor(face, kRgbColour));
  // Five entities were read. Two colours went and a true colour came, 5 - 2 + 1 = 4: the
  // asmheader, the face, its index colour and its true colour.
  EXPECT_EQ(file.size(), 4u);
  // Only if none: the face has a true colour now.
  EXPECT_FALSE(setColor(face, 0x0000FF, 3, true, true, kIndexColour | kTrueColour));
  ASSERT_TRUE(colorIndexOf(face, index));
  // Still 7 and not 3: the true colour alone was enough to hold back the index colour as well.
  EXPECT_EQ(index, 7);
  // An RGB colour added without removing, then removed alone.
  EXPECT_FALSE(setColor(face, 0x0000FF, 0, false, false, kRgbColour));
  // The call above answered false and yet the colour is there, so its result must not be taken as
  // a sign of whether a colour was set.
  QvGeVector3d rgb;
  ASSERT_TRUE(rgbColorOf(face, rgb));
  EXPECT_EQ(rgb.z, 1.0);
  // Only the kind named in the mask goes; the index and true colours stay on the chain.
  EXPECT_TRUE(removeColor(face, kRgbColour));
  EXPECT_FALSE(hasColor(face, kRgbColour));
  EXPECT_TRUE(hasColor(face, kIndexColour | kTrueColour));
  // The chain as written and read back.
  File again;
  ASSERT_TRUE(readModel(again, written(file, kQvAcisSab)));
  EXPECT_EQ(satRecords(again), satRecords(file));
  ASSERT_TRUE(trueColorOf(*again.entityAt(1), colour));
  EXPECT_EQ(colour, 0x00FF00);
}

TEST(AcisAttribTest, AFacesMaterialIsReplacedAndItsChainKept) {
  File file;
  ASSERT_TRUE(readModel(file, model("owner $1 #\n"
                                    "material-adesk-attrib $-1 $2 $-1 $0 40 0 #\n"
                                    "color-adesk-attrib $-1 $-1 $1 $0 3 #\n")));
  Entity& face = *file.entityAt(1);
  // Material 40 becomes 41 with the colour behind it still linked. The check is made on a copy
  // read back from SAB, so a broken link between the two attributes would show up there.
  setMaterial(face, 41);
  File again;
  ASSERT_TRUE(readModel(again, written(file, kQvAcisSab | 400)));
  std::int32_t material = 0;
  std::int16_t index = 0;
  ASSERT_TRUE(materialOf(*again.entityAt(1), material));
  ASSERT_TRUE(colorIndexOf(*again.entityAt(1), index));
  EXPECT_EQ(material, 41);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(again.size(), 4u);  // the asmheader, the face and its two attributes
}

// The mapper gets no values, only an owner. The expected text is three zeros followed by the
// sixteen numbers of a 4 by 4 identity, and the owner pointer $0 shows that attaching it filled
// that link in.
TEST(AcisAttribTest, AMapperWrittenWithoutValuesHoldsZerosAndTheIdentity) {
  File file;
  ASSERT_TRUE(readModel(file, model("owner $-1 #\n")));
  file.entityAt(1)->attachAttribute(file.make<Adesk_MaterialMapper>());
  EXPECT_NE(satRecords(file).find("materialmapper-adesk-attrib $-1 $-1 $-1 $0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 #"),
            std::string::npos);
}

}  // namespace

namespace {

// One chain has a colour on each side of a material, and a second owner has nothing but a colour,
// so removal has to mend the head, the tail and a chain left empty.
TEST(AcisAttribTest, RemovingAKindOfAttributeFromTheModelMendsEveryChain) {
  File file;
  ASSERT_TRUE(readModel(file, model("owner $1 #\n"
                                    "color-adesk-attrib $-1 $2 $-1 $0 1 #\n"
                                    "material-adesk-attrib $-1 $3 $1 $0 40 0 #\n"
                                    "truecolor-adesk-attrib $-1 $-1 $2 $0 255 #\n"
                                    "other $5 #\n"
                                    "rgb_color-st-attrib $-1 $-1 $-1 $4 0 0 1 #\n")));
  // The material loses both neighbours, so its next and previous become $-1 and the first owner
  // points straight at it. Removed records leave no gaps in the numbering: the material moves from
  // $2 to $1, and the second owner's $5 becomes $-1.
  removeColors(file);
  EXPECT_EQ(satRecords(file), "owner $1 #\r\nmaterial-adesk-attrib $-1 $-1 $-1 $0 40 0 #\r\nother $-1 #\r\n"
                              "End-of-ACIS-data \r\n");
  removeMaterials(file);
  EXPECT_EQ(satRecords(file), "owner $-1 #\r\nother $-1 #\r\nEnd-of-ACIS-data \r\n");
}

}  // namespace

namespace {

// Healing records, read under the names a file gives them: from version 500 they hold one flag,
// written after the pointers; every one is written under its composed name with "attrib_HH" and
// read back as itself; a record whose data ends before the flag keeps false.
TEST(AcisAttribTest, HealingRecordsKeepTheirFlagFromVersion500) {
  struct Row {
    const char* read;
    const char* written;
  };
  // All names are read with a small "attrib_hh". The third and fourth also lack
  // "aggregate_body_attribute" when read, and the written name puts it in.
  const Row rows[] = {
      {"attrib_hh_face_geombuild-attrib_entity_geombuild-individual_entity_attribute-attrib_hh-attrib",
       "attrib_hh_face_geombuild-attrib_entity_geombuild-individual_entity_attribute-attrib_HH-attrib"},
      {"aggregate_analytic_solver_attribute-aggregate_geombuild_base_attribute-aggregate_body_attribute-attrib_hh-attrib",
       "aggregate_analytic_solver_attribute-aggregate_geombuild_base_attribute-aggregate_body_attribute-attrib_HH-attrib"},
      {"aggregate_simgeom_attribute-aggregate_simgeom_base_attribute-attrib_hh-attrib",
       "aggregate_simgeom_attribute-aggregate_simgeom_base_attribute-aggregate_body_attribute-attrib_HH-attrib"},
      {"aggregate_stitch_attribute-aggregate_stitch_base_attribute-attrib_hh-attrib",
       "aggregate_stitch_attribute-aggregate_stitch_base_attribute-aggregate_body_attribute-attrib_HH-attrib"},
      {"individual_simgeom_attribute-simgeom_base_entity_attribute-individual_entity_attribute-attrib_hh-attrib",
       "individual_simgeom_attribute-simgeom_base_entity_attribute-individual_entity_attribute-attrib_HH-attrib"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.read);
    const std::string name = row.read;
    File file;
    ASSERT_TRUE(readModel(file, modelOf(500, "owner $1 #\n" + name + " $-1 $-1 $-1 $0 T #\n")));
    auto* heal = dynamic_cast<RowAttrib*>(file.entityAt(2));
    ASSERT_NE(heal, nullptr);
    // The flag word T is held as the number 1 in the first value slot.
    EXPECT_EQ(heal->longValue(0), 1);
    EXPECT_NE(satRecords(file, 500).find(std::string(row.written) + " $-1 $-1 $-1 $0 T #"), std::string::npos);
    // At 400 the record end follows the owner pointer directly, although the model in memory holds
    // a true flag.
    EXPECT_NE(satRecords(file, 400).find(std::string(row.written) + " $-1 $-1 $-1 $0 #"), std::string::npos);
    File again;
    ASSERT_TRUE(readModel(again, written(file, kQvAcisSat | 500)));
    // The written spelling must itself be a name the reader knows; otherwise the copy would not
    // come back as the same typed record.
    ASSERT_NE(dynamic_cast<RowAttrib*>(again.entityAt(2)), nullptr);
    EXPECT_EQ(satRecords(again, 500), satRecords(file, 500));
    File binary;
    ASSERT_TRUE(readModel(binary, written(file, kQvAcisSab | 500)));
    EXPECT_EQ(satRecords(binary, 500), satRecords(file, 500));

    // Below 500 there is no flag: written at 500 it is false.
    File older;
    ASSERT_TRUE(readModel(older, modelOf(400, "owner $1 #\n" + name + " $-1 $-1 $-1 $0 #\n")));
    EXPECT_NE(satRecords(older, 500).find(std::string(row.written) + " $-1 $-1 $-1 $0 F #"), std::string::npos);
    // A record of 700 whose data ends after the pointers reads with the flag false.
    File bare;
    // At 700 a plain number, here -1, stands after the first pointer of each record, so the 500
    // text used above could not serve here.
    ASSERT_TRUE(readModel(bare, modelOf(700, "owner $-1 -1 $1 #\n" + name + " $-1 -1 $-1 $-1 $0 #\n")));
    ASSERT_NE(dynamic_cast<RowAttrib*>(bare.entityAt(2)), nullptr);
    EXPECT_EQ(dynamic_cast<RowAttrib*>(bare.entityAt(2))->longValue(0), 0);
  }
}

}  // namespace

namespace {

// Cuts the first record whose name starts with "const_" out of the text, without its " #". If
// there is none the whole text comes back, so that a failed check prints what was written.
std::string blendRecordText(File& file, std::int32_t version) {
  const std::string text = words(satRecords(file, version));
  const std::size_t at = text.find("const_");
  return at == std::string::npos ? text : text.substr(at, text.find(" #", at) - at);
}

// Face-face blends hold more values in later versions, in the records' own order (the values
// of 500 before the way of blending of 108), their support surface inline and the kind's own
// values last; vertex blends gain their automatic mode at 400.
TEST(AcisAttribTest, BlendRecordsHoldTheValuesOfTheirVersion) {
  // One model read at 500 holds all the values; writing it at older versions then shows which of
  // them each version leaves out.
  File file;
  ASSERT_TRUE(readModel(file, modelOf(500, "owner $1 #\n"
                                           "const_round-ffblend-blend-sys-attrib $-1 $2 $-1 $0 convex $0 $0 1 2 3 4 set "
                                           "FREE 5 6 cap plane 0 0 0 0 0 1 1 0 0 forward_v I I I I 7 8 0.25 #\n"
                                           "vblend-blend-sys-attrib $-1 $-1 $1 $0 0.5 slope_continuous bl_v_auto_unset #\n")));
  auto* round = dynamic_cast<Attrib_FFblend*>(file.entityAt(2));
  ASSERT_NE(round, nullptr);
  EXPECT_EQ(round->kind(), FFblendKind::kConstRound);
  EXPECT_EQ(round->convexity(), 1);
  EXPECT_EQ(round->firstEntity(), file.entityAt(1));
  // The six numbers share one index though words stand between them: 1 2 3 4, then "set FREE",
  // then 5 6, so index 5 holds 6.
  EXPECT_EQ(round->value(5), 6);
  EXPECT_TRUE(round->setbackDiff(0));
  EXPECT_FALSE(round->setbackDiff(1));
  EXPECT_EQ(round->blendHow(), 1);
  ASSERT_NE(round->supportSurface(), nullptr);
  EXPECT_EQ(std::string(round->supportSurface()->keyword()), "plane");
  EXPECT_EQ(round->extra(0), 0.25);
  // The part common to all versions ends after the first two numbers. The word "FREE" of the input
  // is expected back in small letters.
  const std::string head = "const_round-ffblend-blend-sys-attrib $-1 $2 $-1 $0 convex $0 $0 1 2";
  struct Row {
    std::int32_t version;
    std::string before, after;
  };
  // From 106 to 107 the values 3 4 and the two set words appear, at 108 the word "cap", and at 500
  // the pair 5 6 before it and 7 8 behind the surface.
  const Row rows[] = {
      {106, head + " plane", " 0.25"},
      {107, head + " 3 4 set free plane", " 0.25"},
      {108, head + " 3 4 set free cap plane", " 0.25"},
      {500, head + " 3 4 set free 5 6 cap plane", " 7 8 0.25"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.version);
    const std::string text = blendRecordText(file, row.version);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the expected words.
    EXPECT_EQ(text.rfind(row.before, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - row.after.size()), row.after) << text;
  }
  EXPECT_NE(words(satRecords(file, 400)).find("$0 0.5 slope_continuous bl_v_auto_unset #"), std::string::npos);
  EXPECT_NE(words(satRecords(file, 300)).find("$0 0.5 slope_continuous #"), std::string::npos);
  for (const std::uint32_t form : {kQvAcisSat | 500u, kQvAcisSab | 500u}) {
    File again;
    ASSERT_TRUE(readModel(again, written(file, form)));
    EXPECT_EQ(satRecords(again, 500), satRecords(file, 500)) << form;
  }
}

// The chamfer holds two distances after its surface; an unknown surface word fails the read.
TEST(AcisAttribTest, AChamferKeepsBothDistancesAndAnUnknownSupportFailsTheModel) {
  // Ends just before the support surface, so the same record can be completed once with a plane
  // and once with a word that names no surface.
  const std::string chamfer = "const_chamfer-ffblend-blend-sys-attrib $-1 $-1 $-1 $0 concave $-1 $-1 1 2 3 4 set set "
                              "default ";
  File file;
  ASSERT_TRUE(readModel(file, modelOf(400, "owner $1 #\n" + chamfer + "plane 0 0 0 0 0 1 1 0 0 forward_v I I I I 0.5 0.75 #\n")));
  auto* cut = dynamic_cast<Attrib_FFblend*>(file.entityAt(2));
  ASSERT_NE(cut, nullptr);
  // The numbers behind the plane, 0.5 and 0.75, belong to the chamfer kind itself and are counted
  // apart from the values 1 to 4.
  EXPECT_EQ(cut->extraCount(), 2u);
  EXPECT_EQ(cut->extra(1), 0.75);
  EXPECT_NE(words(satRecords(file, 400)).find("default plane"), std::string::npos);
  File bad;
  EXPECT_FALSE(readModel(bad, modelOf(400, "owner $1 #\n" + chamfer + "blob 1 2 #\n")));
}

}  // namespace

namespace {

// A material's four shaders: parameters read in any order by name (the chrome and plain ones by
// kind), written back in each shader's own order; a render attribute holds its transform only
// when its count is above 0; a shader keyword of another case fails the read.
TEST(AcisAttribTest, RenderRecordsKeepTheirShadersAndTransforms) {
  // Names are counted strings, as in "14 ambient factor". The negative number behind a name goes
  // with the size of the value: -2 before one number, -4 before three. Mirror and phong list their
  // parameters out of order on purpose.
  const std::string material =
      "rh_material-rh_entity $-1 3 5 plain 5 color -4 1 0 0 4 none "
      "6 mirror 9 roughness -2 0.5 13 mirror factor -2 0.25 14 ambient factor -2 0.125 14 diffuse factor -2 "
      "0.375 15 specular factor -2 0.75 "
      "5 phong 8 exponent -2 9 15 specular factor -2 0.5 14 ambient factor -2 1 14 diffuse factor -2 2 "
      "14 specular color -4 0 1 0 #\n";
  File file;
  // The first render attribute ends at its count of 0. The second has a count of 1 and goes on
  // with nine matrix numbers, three of translation, the scale 2 and three flag words.
  ASSERT_TRUE(readModel(file, modelOf(400, "body $2 $-1 $-1 $-1 #\n" + material +
                                           "render-rbase-attrib $-1 $3 $-1 $0 $1 $-1 7 0 #\n"
                                           "render-rbase-attrib $-1 $-1 $2 $0 $1 $1 7 1 1 0 0 0 1 0 0 0 1 0 0 0 2 "
                                           "no_rotate no_reflect no_shear #\n")));
  auto* record = dynamic_cast<RH_Record*>(file.entityAt(2));
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->shaders().size(), 4u);
  // Values are indexed in the shader's own order, not the order read: the ambient factor came
  // third in the text and is value 0.
  EXPECT_EQ(record->shaders()[2].value(0)[0], 0.125);  // the mirror's ambient factor
  EXPECT_EQ(record->shaders()[3].value(3)[0], 9.0);    // the phong's exponent
  const std::string text = words(satRecords(file, 400));
  EXPECT_NE(text.find("4 none 6 mirror 14 ambient factor -2 0.125 14 diffuse factor -2 0.375 15 specular factor "
                      "-2 0.75 13 mirror factor -2 0.25 9 roughness -2 0.5 5 phong 14 ambient factor -2 1 14 "
                      "diffuse factor -2 2 15 specular factor -2 0.5 8 exponent -2 9 14 specular color -4 0 1 0 #"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("render-rbase-attrib $-1 $3 $-1 $0 $1 $-1 7 0 #"), std::string::npos) << text;
  auto* render = dynamic_cast<RBase_attached_render*>(file.entityAt(4));
  ASSERT_NE(render, nullptr);
  EXPECT_EQ(render->renderEntity(1), file.entityAt(2));
  EXPECT_EQ(render->transform().scale, 2.0);
  for (const std::uint32_t form : {kQvAcisSat | 400u, kQvAcisSab | 400u}) {
    File again;
    ASSERT_TRUE(readModel(again, written(file, form)));
    EXPECT_EQ(satRecords(again, 400), satRecords(file, 400)) << form;
  }
  // The count 6 fits "Chrome", so the capital letter is what makes the keyword unknown.
  File capital;
  EXPECT_FALSE(readModel(capital, modelOf(400, "rh_light-rh_entity $-1 0 6 Chrome #\n")));
}

}  // namespace
