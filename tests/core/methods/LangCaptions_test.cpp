// The method and collision-rule captions the methods layer keeps as defaults are the
// English texts of their catalogue identifiers, so a catalogue entry written against
// the table of texts also matches what the methods show untranslated.
#include <gtest/gtest.h>

#include <string>

#include "core/items/system/LangTexts.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/NameCollisionRules.h"

namespace vant {
namespace {

std::string WithoutUnderscores(std::string_view id) {
  std::string out;
  for (char c : id)
    if (c != '_') out += c;
  return out;
}

TEST(LangCaptions, MethodCaptionsAreTheirTextsEnglishDefaults) {
  size_t checked = 0;
  for (const TBatchMethodClass& cls : BatchMethods().Classes()) {
    if (cls.Caption.empty()) continue;
    const char* english = LangDefault("methodname_" + std::string(cls.Name));
    ASSERT_NE(english, nullptr) << cls.Name;
    EXPECT_EQ(cls.Caption, english) << cls.Name;
    ++checked;
  }
  EXPECT_GT(checked, 0u);
}

TEST(LangCaptions, CollisionRuleCaptionsAreTheirTextsEnglishDefaults) {
  TNameCollisionRuleManager manager;
  for (size_t i = 0; i < TNameCollisionRuleManager::kRuleCount; ++i) {
    const TNameCollisionRuleInfo& info = manager.GetRuleInfo(i);
    const char* english = LangDefault("txtnamecollisionrule_" + WithoutUnderscores(info.Id));
    ASSERT_NE(english, nullptr) << info.Id;
    EXPECT_EQ(info.Caption, english) << info.Id;
  }
}

}  // namespace
}  // namespace vant
