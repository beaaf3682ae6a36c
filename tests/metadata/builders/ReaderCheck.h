// ReaderCheck: small helpers the reader tests share: read bytes with a reader, load a
// committed fixture, and compare a reader's values with what exiftool read from the
// same fixture (tests/fixtures/metadata/<name>.exiftool.json, written by
// scripts/make-metadata-fixtures.sh).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/ByteSource.h"
#include "metadata/MetaData.h"
#include "metadata/MetaFileFactory.h"
#include "support/TempDir.h"

namespace vant::test {

// A reader of class T that has read `bytes` from memory as one file (value budget and
// end-of-read included); exceptions pass.
template <class T>
std::unique_ptr<T> ReadWith(std::string bytes) {
  auto reader = std::make_unique<T>();
  TMemorySource source(std::move(bytes));
  reader->ReadFromSource(source);
  return reader;
}

// The same, keeping what was stored when reading throws.
template <class T>
std::unique_ptr<T> ReadWithNoThrow(std::string bytes) {
  auto reader = std::make_unique<T>();
  try {
    TMemorySource source(std::move(bytes));
    reader->ReadFromSource(source);
  } catch (const std::exception&) {
  }
  return reader;
}

inline std::string FixturePath(std::string_view name) {
  return std::string(VANT_SOURCE_DIR) + "/tests/fixtures/metadata/" + std::string(name);
}
inline std::string LoadFixture(std::string_view name) { return ReadFile(FixturePath(name)); }

// How a value of ours is compared with exiftool's.
enum class TCompare {
  Print,  // equal to exiftool's display text (arrays joined by ", ")
  Num,    // equal to exiftool's plain value (numbers within 1e-9)
  Date,   // same date and time after ParseMetaDateTime
  Dms,    // our "D deg M' S\"" text gives exiftool's decimal degrees (within 1e-6)
};

struct TCrossCheck {
  const char* Key;       // our key
  const char* Exiftool;  // exiftool's "Group:Tag"
  TCompare How;
};

inline std::string ExiftoolText(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_array()) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + ExiftoolText(v[i]);
    return out;
  }
  return v.dump();
}

// Our text values keep the zero bytes EXIF fields end with; exiftool shows none.
inline std::string WithoutZeros(std::string s) {
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

inline double DmsToDegrees(const std::string& text) {
  double d = 0, m = 0, s = 0;
  if (std::sscanf(text.c_str(), "%lf deg %lf' %lf\"", &d, &m, &s) != 3) return NAN;
  return d + m / 60 + s / 3600;
}

// Compares each row's value of `reader` with the fixture's exiftool reading.
inline void ExpectMatchesExiftool(const TMetaData& reader, std::string_view fixture,
                                  const std::vector<TCrossCheck>& rows) {
  const nlohmann::json all = nlohmann::json::parse(ReadFile(FixturePath(std::string(fixture) + ".exiftool.json")));
  for (const TCrossCheck& row : rows) {
    SCOPED_TRACE(std::string(fixture) + ": " + row.Key + " vs " + row.Exiftool);
    const nlohmann::json& side = all[row.How == TCompare::Print ? "print" : "num"];
    ASSERT_TRUE(side.contains(row.Exiftool)) << "exiftool did not read it";
    const nlohmann::json& theirs = side[row.Exiftool];
    const std::string ours = WithoutZeros(reader.GetValue(row.Key));
    ASSERT_FALSE(ours.empty()) << "we did not read it";
    switch (row.How) {
      case TCompare::Print:
        EXPECT_EQ(ours, ExiftoolText(theirs));
        break;
      case TCompare::Num:
        if (theirs.is_number()) {
          EXPECT_NEAR(std::stod(ours), theirs.get<double>(), 1e-9);
        } else {
          EXPECT_EQ(ours, ExiftoolText(theirs));
        }
        break;
      case TCompare::Date: {
        const TDateTime mine = ParseMetaDateTime(ours);
        EXPECT_NE(mine, 0);
        EXPECT_EQ(mine, ParseMetaDateTime(ExiftoolText(theirs)));
        break;
      }
      case TCompare::Dms:
        EXPECT_NEAR(DmsToDegrees(ours), theirs.get<double>(), 1e-6);
        break;
    }
  }
}

// Each extension (any letter case) gives a reader of exactly class T with the kinds.
template <class T>
void ExpectFactoryGives(std::initializer_list<std::pair<const char*, TMetaFileTypes>> cases) {
  for (const auto& [ext, types] : cases) {
    auto reader = TMetaFileFactory::CreateMetaData(ext);
    ASSERT_NE(reader, nullptr) << ext;
    EXPECT_EQ(typeid(*reader), typeid(T)) << ext;
    EXPECT_EQ(reader->FileTypes, types) << ext;
  }
}

}  // namespace vant::test
