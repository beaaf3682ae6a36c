// TOOXmlMeta: document properties of the core, extended and custom parts of Office
// packages, and packages that are broken in one part or as a whole.

#include "metadata/OOXmlMeta.h"

#include <gtest/gtest.h>

#include "metadata/MetaRobustness.h"
#include "metadata/ZipPackage.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/ZipBuilder.h"

namespace vant {
namespace {

using test::ReadWith;

// Two elements test more than plain copying: the empty keywords element must store nothing, and
// the escaped ampersand must be decoded, giving "Bob & Co".
const std::string kCore =
    "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\n"
    "<cp:coreProperties xmlns:cp='http://schemas.openxmlformats.org/package/2006/metadata/core-properties' "
    "xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:dcterms='http://purl.org/dc/terms/'>"
    "<dc:title>Report</dc:title><dc:creator>Ann</dc:creator><cp:keywords></cp:keywords>"
    "<cp:lastModifiedBy>Bob &amp; Co</cp:lastModifiedBy><cp:revision>4</cp:revision>"
    "<dcterms:created xsi:type='dcterms:W3CDTF'>2021-03-04T10:20:30Z</dcterms:created>"
    "</cp:coreProperties>";

std::string App(const std::string& elements) {
  return "<?xml version='1.0'?><Properties xmlns='http://schemas.openxmlformats.org/officeDocument/2006/extended-properties' "
         "xmlns:vt='vt'>" + elements + "</Properties>";
}

// The name attribute becomes the key and the text of the typed child the value, for lpwstr and i4
// alike. The last property has a value but no key to store it under.
const std::string kCustom =
    "<?xml version='1.0'?><Properties xmlns:vt='vt'>"
    "<property fmtid='{D5CDD505}' pid='2' name='Client'><vt:lpwstr>ACME</vt:lpwstr></property>"
    "<property fmtid='{D5CDD505}' pid='3' name='client budget'><vt:i4>1200</vt:i4></property>"
    "<property pid='4'><vt:lpwstr>no name</vt:lpwstr></property>"
    "</Properties>";

// The order of the parts matters because the first value of a key wins: core, then app, then
// custom. The custom part is included by default, so Client is expected even in tests that only
// vary the other two.
std::string Package(const std::string& core, const std::string& app, const std::string& custom = kCustom) {
  return test::ZipBytes({{"[Content_Types].xml", "<Types/>"},
                         {"word/document.xml", "<w:document xmlns:w='w'><w:body/></w:document>"},
                         {"docProps/core.xml", core},
                         {"docProps/app.xml", app},
                         {"docProps/custom.xml", custom}});
}

TEST(OOXmlTest, CoreExtendedAndCustomProperties) {
  auto docx = ReadWith<TOOXmlMeta>(Package(kCore, App("<Pages>12</Pages><Words>3400</Words><Company>Initech</Company>"
                                                      "<HeadingPairs><vt:vector><vt:variant><vt:lpstr>Title</vt:lpstr>"
                                                      "</vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant>"
                                                      "</vt:vector></HeadingPairs>")));
  // HeadingPairs is a nested vector whose leaf texts are joined without a separator, so "Title"
  // and "1" become "Title1".
  const std::pair<const char*, const char*> expected[] = {
      {"Title", "Report"},         {"Creator", "Ann"},   {"LastModifiedBy", "Bob & Co"},
      {"Revision", "4"},           {"Created", "2021-03-04T10:20:30Z"},
      {"Pages", "12"},             {"Words", "3400"},   {"Company", "Initech"},
      {"HeadingPairs", "Title1"},  {"Client", "ACME"},  {"client budget", "1200"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(docx->GetValue(key), value) << key;
  // Five core, four extended and two custom values make 11. The exact count catches a stray key,
  // which the loop above would not notice.
  EXPECT_EQ(docx->Values.Count(), std::size(expected));  // no Keywords, no nameless property
  // Custom names keep their spelling in the key registry.
  ASSERT_NE(FindMetaKey("client budget"), nullptr);
}

TEST(OOXmlTest, SlidesAndCompanyOfOtherPackages) {
  // The extended part alone is enough: the reader needs neither a content types entry nor a main
  // document.
  auto pptx = ReadWith<TOOXmlMeta>(test::ZipBytes({{"docProps/app.xml", App("<Slides>17</Slides>")}}));
  EXPECT_EQ(pptx->GetValue("Slides"), "17");
  auto xlsx = ReadWith<TOOXmlMeta>(test::ZipBytes({{"docProps/app.xml", App("<Company>ACME</Company>")}}));
  EXPECT_EQ(xlsx->GetValue("Company"), "ACME");
}

TEST(OOXmlTest, PartsAreReadInArchiveOrderFirstValueWins) {
  // The extended part comes first in this archive, so its Title is kept.
  auto docx = ReadWith<TOOXmlMeta>(
      test::ZipBytes({{"docProps/app.xml", App("<Title>From app</Title>")}, {"docProps/core.xml", kCore}}));
  EXPECT_EQ(docx->GetValue("Title"), "From app");
  EXPECT_EQ(docx->GetValue("Creator"), "Ann");
}

TEST(OOXmlTest, ABrokenPartCostsOnlyItsOwnValues) {
  // The root element is never closed, but the title before the break is complete. It must still be
  // missing, so values of a part may not be kept until the whole part has parsed. Pages and Client
  // come from later parts and show that reading goes on.
  auto docx = ReadWith<TOOXmlMeta>(Package("<cp:coreProperties><dc:title>Report</dc:title>", App("<Pages>2</Pages>")));
  EXPECT_EQ(docx->GetValue("Title"), "");
  EXPECT_EQ(docx->GetValue("Pages"), "2");
  EXPECT_EQ(docx->GetValue("Client"), "ACME");
}

// The lower-case docprops folder holds a valid core part, so only the spelling of its path keeps
// it from being read. A package that cannot be opened at all throws, unlike one with a single
// broken part.
TEST(OOXmlTest, PackagesWithoutPropertiesAndForeignFiles) {
  EXPECT_TRUE(ReadWith<TOOXmlMeta>(test::ZipBytes({{"word/document.xml", "<w/>"}, {"docprops/core.xml", kCore}}))
                  ->Values.Empty());
  EXPECT_THROW(ReadWith<TOOXmlMeta>("PK\3\4 this is no archive"), EMetaFormat);
  // libzip takes an empty file for an empty archive.
  EXPECT_TRUE(ReadWith<TOOXmlMeta>("")->Values.Empty());
}

TEST(OOXmlTest, OversizedPartIsPassedOver) {
  // 17 MiB of padding deflate to a few KiB: the part is refused, not inflated.
  const std::string big = App("<Pages>9</Pages>" + std::string(kMaxZipPartBytes + 1024, ' '));
  auto docx = ReadWith<TOOXmlMeta>(test::ZipBytes({{"docProps/app.xml", big}, {"docProps/core.xml", kCore}}));
  EXPECT_EQ(docx->GetValue("Pages"), "");
  EXPECT_EQ(docx->GetValue("Title"), "Report");
}

TEST(OOXmlTest, SurvivesTruncationAndMutation) {
  test::RobustnessOptions options;
  // With more than 512 bytes, the middle lengths are sampled: a 2000-byte package gives a step of
  // 2000 / 512 + 1 = 4, so every fourth length is read there, while both ends are still cut byte
  // by byte. The number of mutations keeps its default.
  options.MaxTruncations = 512;
  test::CheckReaderRobustness(Package(kCore, App("<Pages>12</Pages>")), [] { return std::make_unique<TOOXmlMeta>(); },
                              options);
}

}  // namespace
}  // namespace vant
