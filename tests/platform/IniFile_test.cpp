/*
 * Checks reading, changing and saving of ini text, mostly from strings in memory and through
 * temporary files where loading and saving matter. Section and key names match in any letter case,
 * and the first spelling and the first value read are the ones kept. Reading a number falls back
 * to the caller's default when the text is not wholly a number. Writing to an existing key
 * replaces its value in place.
 */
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
  // Keys before the first section header belong to the section with the empty name.
  EXPECT_EQ(ini.ReadString("", "top"), "1");
  EXPECT_EQ(ini.ReadInteger("other", "bad", 7), 7);
  EXPECT_EQ(ini.ReadInteger("other", "missing", -1), -1);
  EXPECT_EQ(ini.ReadString("nosection", "k", "def"), "def");
  // The second "location" is dropped and the spelling of the first is kept.
  EXPECT_EQ(ini.ReadSection("globalsettings"), (std::vector<std::string>{"Location", "name"}));
}

// Numbers beyond 32 bits were cast: "location=4294967297" became 1.
TEST(IniFile, Int32ValuesNeverWrap) {
  const struct {
    const char* value;
    int32_t read;
    bool invalid;
  } cases[] = {
      {"1", 1, false},          {"+7", 7, false},          {"-2147483648", INT32_MIN, false},
      {"2147483647", INT32_MAX, false}, {"2147483648", 5, true}, {"4294967297", 5, true},
      {"-2147483649", 5, true}, {"99999999999999999999", 5, true}, {"1.0", 5, true},
      {"", 5, true},
  };
  for (const auto& c : cases) {
    TIniFile ini = TIniFile::FromBytes(std::string("[s]\nk=") + c.value + "\n");
    // The flag starts as the opposite of what is expected, so the test passes only if ReadInt32
    // sets it both ways.
    bool invalid = !c.invalid;
    EXPECT_EQ(ini.ReadInt32("s", "k", 5, &invalid), c.read) << c.value;
    EXPECT_EQ(invalid, c.invalid) << c.value;
  }
  bool invalid = true;
  // A missing key gives the default without being invalid, unlike the empty value in the table
  // above, which is present but no number.
  EXPECT_EQ(TIniFile().ReadInt32("s", "missing", 5, &invalid), 5);
  EXPECT_FALSE(invalid);
}

// Each key was compared with every earlier key of its section: 200,000 keys took 38 s.
// The index keeps the first of repeated keys, in any letter case, and file order.
TEST(IniFile, ManyKeysKeepTheFirstOfEachInFileOrder) {
  std::string text = "[Methods]\n";
  for (int i = 0; i < 20000; ++i) text += "Method" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  // The repeats come once in the same section and once under a second header that differs in case;
  // both must join the first section without adding keys, so the count stays 20000.
  text += "METHOD7=again\n[methods]\nmethod8=again\n[Other]\nk=v\n";
  TIniFile ini = TIniFile::FromBytes(text);
  const std::vector<std::string> keys = ini.ReadSection("methods");
  ASSERT_EQ(keys.size(), 20000u);
  EXPECT_EQ(keys.front(), "Method0");
  EXPECT_EQ(keys.back(), "Method19999");
  EXPECT_EQ(ini.ReadString("METHODS", "method7"), "7");
  EXPECT_EQ(ini.ReadString("methods", "METHOD8"), "8");
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Methods", "Other"}));
  // The write finds "k" by its other spelling, so the section still lists the one key as it was
  // first written.
  ini.WriteString("other", "K", "w");
  EXPECT_EQ(ini.ReadSection("Other"), (std::vector<std::string>{"k"}));
  EXPECT_EQ(ini.ReadString("other", "k"), "w");
}

TEST(IniFile, SaveRoundTripAndMissingFile) {
  test::TempDir dir;
  bool loaded = true;
  // A missing file is no error: loaded turns false and the object is empty but ready to be written
  // to.
  TIniFile ini = TIniFile::Load(dir / "absent", &loaded);
  EXPECT_FALSE(loaded);
  ini.WriteInteger("globalsettings", "location", 1);
  ini.WriteString("b", "k", "v\xC3\xA9");
  ini.WriteInteger("GLOBALSETTINGS", "Location", 3);  // updates, no second key
  ini.Save(dir / "gs");
  // Sections and keys are saved in the order they were added, with a blank line between sections,
  // and text beyond ASCII goes out byte for byte.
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
    // Reached only if Save returns normally; the folders above the file are not created for it.
    FAIL() << "expected an error";
  } catch (const EFileError& e) {
    EXPECT_NE(std::string(e.what()).find("no/such/folder/file"), std::string::npos);
  }
}

}  // namespace
}  // namespace vant
