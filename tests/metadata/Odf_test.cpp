// TOdfMeta: the meta part of OpenDocument packages.

#include "metadata/OdfMeta.h"

#include <gtest/gtest.h>

#include "metadata/MetaRobustness.h"
#include "metadata/builders/ReaderCheck.h"
#include "metadata/builders/ZipBuilder.h"

namespace vant {
namespace {

using test::ReadWith;

// The elements go in unescaped, so they must be well-formed XML and may use only the prefixes
// declared here: office, meta and dc.
std::string Meta(const std::string& elements) {
  return "<?xml version='1.0' encoding='UTF-8'?>\n"
         "<office:document-meta xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0' "
         "xmlns:meta='urn:oasis:names:tc:opendocument:xmlns:meta:1.0' xmlns:dc='http://purl.org/dc/elements/1.1/' "
         "office:version='1.3'><office:meta>" + elements + "</office:meta></office:document-meta>";
}

// The meta text is packed as given, which lets a test hand over damaged or childless XML inside a
// sound ZIP.
std::string Odt(const std::string& meta) {
  return test::ZipBytes({{"mimetype", "application/vnd.oasis.opendocument.text"},
                         {"content.xml", "<office:document-content/>"},
                         {"meta.xml", meta}});
}

// Besides the values that must be stored, this holds three that must not: an empty keyword, an
// empty table count and a second user-defined field.
const std::string kMeta = Meta(
    "<meta:initial-creator>Ann</meta:initial-creator><dc:title>Minutes</dc:title>"
    "<meta:creation-date>2021-03-04T10:20:30</meta:creation-date>"
    "<meta:editing-duration>PT1H2M3S</meta:editing-duration><meta:keyword></meta:keyword>"
    "<meta:user-defined meta:name='Client'>ACME</meta:user-defined>"
    "<meta:user-defined meta:name='Other'>Second</meta:user-defined>"
    "<meta:document-statistic meta:page-count='3' meta:word-count='250' meta:table-count=''/>");

TEST(OdfTest, MetaElementsAndStatistics) {
  auto odt = ReadWith<TOdfMeta>(Odt(kMeta));
  const std::pair<const char*, const char*> expected[] = {
      {"InitialCreator", "Ann"}, {"Title", "Minutes"},       {"CreationDate", "2021-03-04T10:20:30"},
      {"EditingDuration", "PT1H2M3S"}, {"UserDefined", "ACME"}, {"PageCount", "3"},
      {"WordCount", "250"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(odt->GetValue(key), value) << key;
  // The count also shows that the second user-defined field adds no entry; the loop above has
  // shown that "ACME", the first one, was kept.
  EXPECT_EQ(odt->Values.Count(), std::size(expected));  // no Keyword, no empty TableCount
}

TEST(OdfTest, PackagesWithoutAReadableMetaPart) {
  EXPECT_TRUE(ReadWith<TOdfMeta>(test::ZipBytes({{"content.xml", "<x/>"}}))->Values.Empty());
  // Cutting 10 characters leaves the closing root tag as "</office:docu". The values all stand
  // before the cut, yet nothing may be stored from XML that does not end properly.
  EXPECT_TRUE(ReadWith<TOdfMeta>(Odt(kMeta.substr(0, kMeta.size() - 10)))->Values.Empty());
  // A root without children has no meta element to read.
  EXPECT_TRUE(ReadWith<TOdfMeta>(Odt("<office:document-meta/>"))->Values.Empty());
  // A package with a poor meta part reads as empty, but bytes that are no ZIP at all raise.
  EXPECT_THROW(ReadWith<TOdfMeta>("not a package"), EMetaFormat);
}

TEST(OdfTest, SurvivesTruncationAndMutation) {
  test::RobustnessOptions options;
  options.MaxTruncations = 512;
  test::CheckReaderRobustness(Odt(kMeta), [] { return std::make_unique<TOdfMeta>(); }, options);
}

}  // namespace
}  // namespace vant
