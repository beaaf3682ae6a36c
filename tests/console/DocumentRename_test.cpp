// End to end: the real vantc renames an Office document, an OpenDocument text and an
// animated GIF by tags that their readers feed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata/builders/GifBuilder.h"
#include "metadata/builders/ZipBuilder.h"
#include "support/TempDir.h"
#include "support/VantcRun.h"

namespace vant {
namespace {

// Each sample is built in memory. The mask supplies only the base name; the extension stays, so
// "<Title>_<Creator>" turns report.docx into Quarterly_Ann.docx.
TEST(DocumentRenameTest, VantcNamesDocumentsAndAnimationsByTheirProperties) {
  const std::string docx = test::ZipBytes(
      {{"[Content_Types].xml", "<Types/>"},
       {"docProps/core.xml",
        "<cp:coreProperties xmlns:cp='c' xmlns:dc='d'><dc:title>Quarterly</dc:title><dc:creator>Ann</dc:creator>"
        "</cp:coreProperties>"}});
  EXPECT_EQ(test::RenameOneWithVantc("report.docx", docx, "<Title>_<Creator>"), std::vector<std::string>{"Quarterly_Ann.docx"});

  // Here the value sits in an attribute, not in element text as in the document above. The
  // namespace names in both samples are short dummies, so the readers must not insist on the real
  // ones.
  const std::string odt = test::ZipBytes(
      {{"mimetype", "application/vnd.oasis.opendocument.text"},
       {"meta.xml",
        "<office:document-meta xmlns:office='o' xmlns:meta='m'><office:meta>"
        "<meta:document-statistic meta:page-count='3' meta:word-count='250'/></office:meta></office:document-meta>"}});
  EXPECT_EQ(test::RenameOneWithVantc("minutes.odt", odt, "<PageCount> pages"), std::vector<std::string>{"3 pages.odt"});

  // Two image blocks, each after its own control block, give the frame count 2; the version comes
  // from the header text "89a".
  const std::string gif = test::GifBuilder("89a", 4, 4).Gce(10).Image().Gce(10).Image().Trailer().Build();
  EXPECT_EQ(test::RenameOneWithVantc("loop.gif", gif, "<GIFVersion>_<FrameCount>"), std::vector<std::string>{"89a_2.gif"});
}

}  // namespace
}  // namespace vant
