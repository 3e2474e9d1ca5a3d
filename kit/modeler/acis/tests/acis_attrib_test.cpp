// Attribute records: type names by version and the names each reads under, SAB text blocks of
// the "st" records, and the colours and materials of a face set through its chain.
#include "kit/modeler/acis/acis_attrib_rows.h"
#include "kit/modeler/acis/acis_colour_attrib.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;

const std::string kHeader = "400 0 1 0 \n4 seed 12 ACIS 4.00 NT 3 now \n1 9.9999999999999995e-007 1e-010 \n";

std::string model(const std::string& records) { return kHeader + records + "End-of-ACIS-data\n"; }

TEST(AcisAttribTest, TypeNamesFollowTheVersionAndEveryRegisteredName) {
  File file;
  ASSERT_TRUE(readModel(file, model("owner $1 #\n"
                                    "fmesh-lwd-attrib $-1 $2 $-1 $0 #\n"
                                    "id_attribute-st-attrib-attrib $-1 $3 $1 $0 5 #\n"
                                    "entityid-bsi-attrib $-1 $-1 $2 $0 11 12 #\n")));
  EXPECT_EQ(satRecords(file, 106),
            "owner $1 #\r\nfmesh-lwd-attrib $-1 $2 $-1 $0 #\r\nid_attribute-st-attrib $-1 $3 $1 $0 5 #\r\n"
            "entityId-bsi-attrib $-1 $-1 $2 $0 11 12 #\r\nEnd-of-ACIS-data \r\n");
  EXPECT_NE(satRecords(file, 107).find("fmesh-eye-attrib $-1 $2 $-1 $0 #"), std::string::npos);
  auto* id = dynamic_cast<RowAttrib*>(file.entityAt(3));
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->longValue(0), 5);
}

TEST(AcisAttribTest, SabWritesTheIdAndRgbFieldsAsOneTextLiteral) {
  File file;
  ASSERT_TRUE(readModel(file, model("owner $1 #\nid_attribute-st-attrib $-1 $2 $-1 $0 5 #\n"
                                    "rgb_color-st-attrib $-1 $-1 $1 $0 1 0.5 0 #\n")));
  const std::string sab = written(file, kQvAcisSab | 400);
  const std::string pointers = std::string("\x0c\x02\0\0\0\x0c\xff\xff\xff\xff\x0c\0\0\0\0", 15);
  EXPECT_NE(sab.find(pointers + "\x12" + std::string("\x02\0\0\0", 4) + "5 \x11"), std::string::npos);
  File again;
  ASSERT_TRUE(readModel(again, sab));
  QvGeVector3d rgb;
  ASSERT_TRUE(rgbColorOf(*again.entityAt(1), rgb));
  EXPECT_EQ(rgb.x + rgb.y + rgb.z, 1.5);
  EXPECT_EQ(satRecords(again), satRecords(file));
}

TEST(AcisAttribTest, ColourRecordsReadTheirValues) {
  File file;
  ASSERT_TRUE(readModel(file, model("owner $1 #\ncolor-adesk-attrib $-1 $-1 $-1 $0 70000 #\n")));
  std::int16_t index = 0;
  ASSERT_TRUE(colorIndexOf(*file.entityAt(1), index));
  EXPECT_EQ(index, 4464);
  AttribST_attached_rgb_color packed(file, 0xFF8000);
  EXPECT_EQ(packed.rgb().x, 1.0);
  EXPECT_EQ(packed.rgb().y, 128.0 / 255.0);
  EXPECT_EQ(packed.rgb().z, 0.0);
  std::int32_t colour = 9;
  EXPECT_FALSE(trueColorOf(*file.entityAt(1), colour));
  EXPECT_EQ(colour, 9);
}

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
  EXPECT_EQ(file.size(), 4u);
  // Only if none: the face has a true colour now.
  EXPECT_FALSE(setColor(face, 0x0000FF, 3, true, true, kIndexColour | kTrueColour));
  ASSERT_TRUE(colorIndexOf(face, index));
  EXPECT_EQ(index, 7);
  // An RGB colour added without removing, then removed alone.
  EXPECT_FALSE(setColor(face, 0x0000FF, 0, false, false, kRgbColour));
  QvGeVector3d rgb;
  ASSERT_TRUE(rgbColorOf(face, rgb));
  EXPECT_EQ(rgb.z, 1.0);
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

TEST(AcisAttribTest, AMapperWrittenWithoutValuesHoldsZerosAndTheIdentity) {
  File file;
  ASSERT_TRUE(readModel(file, model("owner $-1 #\n")));
  file.entityAt(1)->attachAttribute(file.make<Adesk_MaterialMapper>());
  EXPECT_NE(satRecords(file).find("materialmapper-adesk-attrib $-1 $-1 $-1 $0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 #"),
            std::string::npos);
}

}  // namespace

namespace {

TEST(AcisAttribTest, RemovingAKindOfAttributeFromTheModelMendsEveryChain) {
  File file;
  ASSERT_TRUE(readModel(file, model("owner $1 #\n"
                                    "color-adesk-attrib $-1 $2 $-1 $0 1 #\n"
                                    "material-adesk-attrib $-1 $3 $1 $0 40 0 #\n"
                                    "truecolor-adesk-attrib $-1 $-1 $2 $0 255 #\n"
                                    "other $5 #\n"
                                    "rgb_color-st-attrib $-1 $-1 $-1 $4 0 0 1 #\n")));
  removeColors(file);
  EXPECT_EQ(satRecords(file), "owner $1 #\r\nmaterial-adesk-attrib $-1 $-1 $-1 $0 40 0 #\r\nother $-1 #\r\n"
                              "End-of-ACIS-data \r\n");
  removeMaterials(file);
  EXPECT_EQ(satRecords(file), "owner $-1 #\r\nother $-1 #\r\nEnd-of-ACIS-data \r\n");
}

}  // namespace
