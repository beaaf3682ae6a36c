// Proves that the QuickJS archive installed by scripts/install-deps.sh links and
// evaluates a script.
#include <gtest/gtest.h>

extern "C" {
#include <quickjs.h>
}

#include <cstring>
#include <string>

// The script runs in a runtime and context made just for this test. Checking for an exception
// first matters, because only a normal result is worth comparing as text.
TEST(QuickJsLink, EvaluatesAScript) {
  JSRuntime* rt = JS_NewRuntime();
  ASSERT_NE(rt, nullptr);
  JSContext* ctx = JS_NewContext(rt);
  ASSERT_NE(ctx, nullptr);
  const char* src = "['a','b','c'].map(s => s.toUpperCase()).join('-') + (6*7)";
  JSValue v = JS_Eval(ctx, src, std::strlen(src), "<smoke>", JS_EVAL_TYPE_GLOBAL);
  ASSERT_FALSE(JS_IsException(v));
  const char* s = JS_ToCString(ctx, v);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string(s), "A-B-C42");
  // Release runs inside out: the string and value need the context, which needs its runtime.
  JS_FreeCString(ctx, s);
  JS_FreeValue(ctx, v);
  JS_FreeContext(ctx);
  JS_FreeRuntime(rt);
}
