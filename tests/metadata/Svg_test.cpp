// TSvgMeta: size from the root's attributes, title and description, the RDF block of
// the metadata element, and the strict length parser.

#include "metadata/SvgMeta.h"

#include <gtest/gtest.h>

#include "metadata/MetaRobustness.h"
#include "metadata/Xmp.h"
#include "metadata/builders/ReaderCheck.h"

namespace vant {
namespace {

using test::ReadWith;

std::string Svg(const std::string& attributes, const std::string& children = "") {
  return "<?xml version='1.0' encoding='UTF-8'?>\n"
         "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'>\n"
         "<svg xmlns='http://www.w3.org/2000/svg' " + attributes + ">" + children + "</svg>\n";
}

TEST(SvgTest, LengthTexts) {
  // A length is a number with an optional "px" directly behind it; spaces, other units, hex, inf
  // and nan are refused. Halves round to even (2.5 gives 2, 3.5 gives 4, 100.5 gives 100). The
  // range is checked on the rounded value, so -2147483648.4 still fits, while 1e10 gives 0 and is
  // not clamped. A result of 0 therefore stands for both a true zero and a refused text.
  const std::pair<const char*, int32_t> cases[] = {
      {"800px", 800},  {"600", 600},       {"100.5px", 100}, {"100%", 0},      {"21cm", 0},
      {"auto", 0},     {"", 0},            {"2.5", 2},       {"3.5", 4},       {"-2.5", -2},
      {"1e3", 1000},   {"+7", 7},          {".5", 0},        {"0.51", 1},      {"inf", 0},
      {"nan", 0},      {"0x10", 0},        {"1e10", 0},      {"2147483647", INT32_MAX},
      {"-2147483648.4", INT32_MIN},        {"99999999999px", 0}, {" 5", 0},    {"5 ", 0},
      {"1.", 1},       {"e5", 0},          {"1e", 0},        {"px", 0},        {"-12px", -12},
      {"1434.979px", 1435}, {"2.5px", 2},  {"1e3px", 1000},  {"5 px", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseSvgLength(text), value) << '"' << text << '"';
}

TEST(SvgTest, SizeTitleAndDescription) {
  // Only titles directly under the root count, so the one inside the group is ignored. The
  // description joins the text of its nested elements.
  auto svg = ReadWith<TSvgMeta>(Svg("width='800px' height='600' viewBox='0 0 800 600'",
                                    "<title>Logo</title><desc>A <tspan>round</tspan> mark</desc><g><title>Inner</title></g>"));
  EXPECT_EQ(svg->GetValue("ImageWidth"), "800");
  EXPECT_EQ(svg->GetValue("ImageHeight"), "600");
  EXPECT_EQ(svg->GetValue("Title"), "Logo");
  EXPECT_EQ(svg->GetValue("Desc"), "A round mark");
  EXPECT_EQ(svg->Values.Count(), 4u);
  // Both lengths come out as 0, and a size of 0 is not stored at all.
  auto relative = ReadWith<TSvgMeta>(Svg("width='100%' height='0'"));
  EXPECT_TRUE(relative->Values.Empty());
}

TEST(SvgTest, MetadataRdfFillsAnXmpChild) {
  // The two creators of the sequence are joined with a comma and a space when read through the SVG
  // reader.
  auto svg = ReadWith<TSvgMeta>(Svg(
      "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' xmlns:dc='http://purl.org/dc/elements/1.1/' width='10'",
      "<metadata><rdf:RDF><rdf:Description rdf:about=''><dc:creator><rdf:Seq><rdf:li>Ann</rdf:li>"
      "<rdf:li>Bob</rdf:li></rdf:Seq></dc:creator><dc:title>Mark</dc:title></rdf:Description></rdf:RDF></metadata>"));
  const TXmp* xmp = svg->Children.FindChild<TXmp>();
  ASSERT_NE(xmp, nullptr);
  EXPECT_EQ(xmp->Priority, kPriorityXmp);
  EXPECT_EQ(svg->GetValue("Creator"), "Ann, Bob");
  EXPECT_EQ(svg->GetValue("Title"), "Mark");  // the file has no title element of its own
}

TEST(SvgTest, OnlyARootNamedExactlySvgIsRead) {
  // The root's name is compared as written, with prefix and case. The third line shows that the
  // SVG namespace itself isn't required.
  EXPECT_TRUE(ReadWith<TSvgMeta>("<svg:svg xmlns:svg='s' width='5'/>")->Values.Empty());
  EXPECT_TRUE(ReadWith<TSvgMeta>("<SVG width='5'/>")->Values.Empty());
  EXPECT_EQ(ReadWith<TSvgMeta>("<svg width='5'/>")->GetValue("ImageWidth"), "5");
}

TEST(SvgTest, MalformedXmlRaises) {
  // The cut at 150 bytes falls just behind the prolog, inside the root's start tag, so the XML
  // declaration and document type are whole and the root is not.
  EXPECT_THROW(ReadWith<TSvgMeta>(Svg("width='5'").substr(0, 150)), EMetaFormat);
  EXPECT_THROW(ReadWith<TSvgMeta>("not xml at all <"), EMetaFormat);
}

TEST(SvgTest, EntitiesAreNotExpanded) {
  // Expanded, b would be 60 letters, and deeper nesting grows by a factor at each level. The
  // reference stays in the title as text, while the built-in &amp; is still decoded.
  auto svg = ReadWith<TSvgMeta>(
      "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;'>]>"
      "<svg width='3'><title>&b;&amp;</title></svg>");
  EXPECT_EQ(svg->GetValue("ImageWidth"), "3");
  EXPECT_EQ(svg->GetValue("Title"), "&b;&");
}

TEST(SvgTest, SurvivesTruncationAndMutation) {
  // One small document holds the size attributes, both text elements and an RDF block, so that
  // cuts and changed bytes can fall in each of them.
  test::CheckReaderRobustness(
      Svg("xmlns:rdf='r' width='800px' height='600'",
          "<title>Logo</title><desc>d</desc><metadata><rdf:RDF><rdf:Description xmlns:dc='d'><dc:title>T</dc:title>"
          "</rdf:Description></rdf:RDF></metadata>"),
      [] { return std::make_unique<TSvgMeta>(); });
}

}  // namespace
}  // namespace vant
