#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "support/TempDir.h"

namespace vant {
namespace {

TEST(IniFile, ReadsCaseInsensitivelyAndTrims) {
  TIniFile ini = TIniFile::FromBytes(
      "top=1\r\n[GlobalSettings]\r\n  Location = 1 \r\n; note\r\nname=\"quoted\"\r\nlocation=2\r\n"
      "[other]\r\nbad=12x\r\n");
  EXPECT_EQ(ini.ReadInteger("globalsettings", "LOCATION", 0), 1);  // first value wins
  EXPECT_EQ(ini.ReadString("GLOBALSETTINGS", "name"), "\"quoted\"");
  EXPECT_EQ(ini.ReadString("", "top"), "1");
  EXPECT_EQ(ini.ReadInteger("other", "bad", 7), 7);
  EXPECT_EQ(ini.ReadInteger("other", "missing", -1), -1);
  EXPECT_EQ(ini.ReadString("nosection", "k", "def"), "def");
  EXPECT_EQ(ini.ReadSection("globalsettings"), (std::vector<std::string>{"Location", "name"}));
}

TEST(IniFile, SaveRoundTripAndMissingFile) {
  test::TempDir dir;
  bool loaded = true;
  TIniFile ini = TIniFile::Load(dir / "absent", &loaded);
  EXPECT_FALSE(loaded);
  ini.WriteInteger("globalsettings", "location", 1);
  ini.WriteString("b", "k", "v\xC3\xA9");
  ini.WriteInteger("GLOBALSETTINGS", "Location", 3);  // updates, no second key
  ini.Save(dir / "gs");
  EXPECT_EQ(test::ReadFile(dir / "gs"), "[globalsettings]\nlocation=3\n\n[b]\nk=v\xC3\xA9\n");
  TIniFile back = TIniFile::Load(dir / "gs", &loaded);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(back.ReadInteger("globalsettings", "location", 0), 3);
}

TEST(IniFile, SaveIntoMissingFolderFailsWithPath) {
  test::TempDir dir;
  TIniFile ini;
  ini.WriteString("s", "k", "v");
  try {
    ini.Save(dir / "no/such/folder/file");
    FAIL() << "expected an error";
  } catch (const EFileError& e) {
    EXPECT_NE(std::string(e.what()).find("no/such/folder/file"), std::string::npos);
  }
}

}  // namespace
}  // namespace vant
