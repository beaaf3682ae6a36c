#include "core/methods/MethodScriptQuickJS.h"

extern "C" {
#include <quickjs.h>
}

#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "core/items/list/RenInfo.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/methods/MethodScriptRun.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// ---- Memory ---------------------------------------------------------------------------

// The engine's own limit refuses allocations, which some of its paths do not survive;
// the run's count lets the interrupt handler stop the script cleanly instead, and refuses
// only what passes the hard ceiling or the block cap, or what comes once the run must stop.

TJsRun& RunOf(JSMallocState* s) { return *static_cast<TJsRun*>(s->opaque); }

size_t UsableSize(const void* p) { return p == nullptr ? 0 : malloc_usable_size(const_cast<void*>(p)); }

// The engine also keeps malloc_size itself: its garbage collector runs by that figure.
void* JsMalloc(JSMallocState* s, size_t size) {
  TJsRun& run = RunOf(s);
  if (size == 0 || !run.Admit(size, size, TJsRun::TAsk::New)) return nullptr;
  void* p = std::malloc(size);
  if (p == nullptr) return nullptr;
  const size_t got = malloc_usable_size(p);
  s->malloc_count++;
  s->malloc_size += got;
  run.Add(got);
  return p;
}

void JsFree(JSMallocState* s, void* p) {
  if (p == nullptr) return;
  const size_t got = UsableSize(p);
  s->malloc_count--;
  s->malloc_size -= got;
  RunOf(s).Remove(got);
  std::free(p);
}

void* JsRealloc(JSMallocState* s, void* p, size_t size) {
  if (p == nullptr) return JsMalloc(s, size);
  if (size == 0) {
    JsFree(s, p);
    return nullptr;
  }
  TJsRun& run = RunOf(s);
  const size_t old = UsableSize(p);
  if (size > old && !run.Admit(size - old, size, TJsRun::TAsk::Grow)) return nullptr;
  void* q = std::realloc(p, size);
  if (q == nullptr) return nullptr;
  const size_t got = malloc_usable_size(q);
  s->malloc_size = s->malloc_size - old + got;
  run.Remove(old);
  run.Add(got);
  return q;
}

const JSMallocFunctions kAllocator = {JsMalloc, JsFree, JsRealloc, UsableSize};

TJsRun& RunOf(JSContext* ctx) { return *static_cast<TJsRun*>(JS_GetRuntimeOpaque(JS_GetRuntime(ctx))); }

// ---- Owners of engine objects ---------------------------------------------------------

struct TRuntimeFree {
  void operator()(JSRuntime* rt) const { JS_FreeRuntime(rt); }
};
struct TContextFree {
  void operator()(JSContext* ctx) const { JS_FreeContext(ctx); }
};
using TJsRuntime = std::unique_ptr<JSRuntime, TRuntimeFree>;
using TJsContext = std::unique_ptr<JSContext, TContextFree>;

// One owned engine value.
class TJsValue {
 public:
  TJsValue(JSContext* ctx, JSValue value) : ctx_(ctx), value_(value) {}
  ~TJsValue() { JS_FreeValue(ctx_, value_); }
  TJsValue(const TJsValue&) = delete;
  TJsValue& operator=(const TJsValue&) = delete;
  JSValueConst Get() const { return value_; }

 private:
  JSContext* ctx_;
  JSValue value_;
};

// ---- Texts ----------------------------------------------------------------------------

// The engine hands out strings holding lone surrogates as three-byte forms, which are not
// UTF-8; each becomes one U+FFFD, like any other invalid byte.
std::string ToValidUtf8(std::string_view bytes) {
  if (utf8::IsValid(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead == 0xED && pos + 2 < bytes.size() && (static_cast<unsigned char>(bytes[pos + 1]) & 0xE0) == 0xA0) {
      utf8::Append(out, utf8::kReplacement);
      pos += 3;
    } else {
      utf8::Append(out, utf8::Decode(bytes, pos));
    }
  }
  return out;
}

// The value as a UTF-8 text; false with the engine's exception pending when the value
// cannot be converted (a Symbol, an object whose toString throws).
bool ValueToText(JSContext* ctx, JSValueConst value, std::string& out) {
  size_t length = 0;
  const char* bytes = JS_ToCStringLen2(ctx, &length, value, 0);
  if (bytes == nullptr) return false;
  try {
    out = ToValidUtf8(std::string_view(bytes, length));
  } catch (...) {
    JS_FreeCString(ctx, bytes);
    throw;
  }
  JS_FreeCString(ctx, bytes);
  return true;
}

// The value converted to a UTF-8 text; empty when the conversion fails (its exception is
// dropped, so nothing stays pending).
std::string JSValueToString(JSContext* ctx, JSValueConst value) {
  std::string text;
  if (!ValueToText(ctx, value, text)) {
    TJsValue dropped(ctx, JS_GetException(ctx));
    text.clear();
  }
  return text;
}

JSValue NewText(JSContext* ctx, std::string_view text) {
  if (utf8::IsValid(text)) return JS_NewStringLen(ctx, text.data(), text.size());
  const std::string repaired = utf8::Repair(text);
  return JS_NewStringLen(ctx, repaired.data(), repaired.size());
}

// ---- Errors ---------------------------------------------------------------------------

// Takes the pending exception as the run's error. Once the run had to stop, the engine's
// text ("out of memory", "interrupted") says less than the stop's own, which RunScript
// writes when the engine has returned.
void RecordException(JSContext* ctx) {
  TJsValue exception(ctx, JS_GetException(ctx));
  if (RunOf(ctx).Stop() != TJsRun::TStop::None) return;
  std::string text = JSValueToString(ctx, exception.Get());
  // An exception is never a success, whatever its text.
  if (text.empty()) text = kScriptUnknownError;
  ScriptRunState().ScriptLastError = std::move(text);
}

// Ends the script at once: an error no try/catch of the script can hold on to.
JSValue ThrowStop(JSContext* ctx) {
  JS_ThrowInternalError(ctx, "%s", "interrupted");
  JSValue error = JS_GetException(ctx);
  JS_SetUncatchableError(ctx, error, 1);
  return JS_Throw(ctx, error);
}

JSValue ThrowMemoryLimit(JSContext* ctx) {
  RunOf(ctx).SetStop(TJsRun::TStop::Memory);
  return ThrowStop(ctx);
}

// A run that had to stop fails with the stop's reason, whatever the script made of the
// errors it met on the way; a time-out tells the time the script really ran, read once
// the engine has returned.
void RecordStop(const TJsRun& run) {
  std::string text;
  switch (run.Stop()) {
    case TJsRun::TStop::None: return;
    case TJsRun::TStop::Memory: text = kScriptMemoryError; break;
    case TJsRun::TStop::Time: text = fmt::format("{}{}ms", kScriptTimeoutPrefix, run.RunningMs()); break;
    case TJsRun::TStop::Stopped: text = kScriptStoppedError; break;
  }
  TScriptRunState& state = ScriptRunState();
  state.ScriptRunLog.push_back(text);
  state.ScriptLastError = std::move(text);
}

// The global variable `name`; undefined when there is none.
JSValue GlobalValue(JSContext* ctx, const char* name) {
  TJsValue global(ctx, JS_GetGlobalObject(ctx));
  JSValue value = JS_GetPropertyStr(ctx, global.Get(), name);
  if (!JS_IsException(value)) return value;
  TJsValue dropped(ctx, JS_GetException(ctx));
  return JS_UNDEFINED;
}

// Frees the item proxies of `items`, the prelude's array, a slice at a time with a step of
// the batch between two once the script has ended: freed with the engine, over 100,000
// items, they held the window for some 60 ms without a turn. An array the script made
// longer or froze is left to the engine.
void ReleaseItems(JSContext* ctx, JSValueConst items, size_t itemCount, TJsRun& run) {
  constexpr size_t kSlice = 4096;
  if (itemCount <= kSlice || JS_IsArray(ctx, items) != 1) return;
  int64_t length = 0;
  {
    const TJsValue value(ctx, JS_GetPropertyStr(ctx, items, "length"));
    if (JS_ToInt64(ctx, &length, value.Get()) < 0 || length != static_cast<int64_t>(itemCount)) {
      TJsValue dropped(ctx, JS_GetException(ctx));
      return;
    }
  }
  for (size_t left = itemCount; left > 0;) {
    left -= std::min(left, kSlice);
    if (JS_SetPropertyStr(ctx, items, "length", JS_NewInt64(ctx, static_cast<int64_t>(left))) < 0) {
      TJsValue dropped(ctx, JS_GetException(ctx));
      return;
    }
    if (left > 0 && !run.TakeStep()) return;
  }
}

// Called by the engine from time to time while code runs (and by its regular-expression
// matcher); non-zero aborts the code with an exception the script cannot catch. It is
// also a pause point of the running batch. Called from C: must not throw.
int InterruptHandler(JSRuntime* /*rt*/, void* opaque) noexcept {
  TJsRun& run = *static_cast<TJsRun*>(opaque);
  return run.MustStop() || !run.TakeStep() ? 1 : 0;
}

// ---- Native functions -----------------------------------------------------------------

// One call of a native function: its arguments and the item its first argument names
// (null when it names none).
struct TNativeCall {
  JSContext* Ctx;
  int Argc;
  JSValueConst* Argv;
  int32_t Index;
  TRenInfo* Item;
};

using TNativeBody = JSValue (*)(const TNativeCall& call);

// Every native function: called with fewer than `MinArgs` arguments, or (with
// `NeedsItem`) with an index that names no item, it returns undefined and does nothing.
// No C++ exception may unwind through the engine's C frames: each becomes a JavaScript
// error, which ends the script like any other.
template <int MinArgs, bool NeedsItem, TNativeBody Body>
JSValue Native(JSContext* ctx, JSValueConst /*thisValue*/, int argc, JSValueConst* argv) {
  TJsRun& run = RunOf(ctx);
  try {
    // A loop of slow calls would reach the engine's own look only after thousands of
    // them: each call looks first, and is a pause point of the running batch.
    if (run.MustStop() || !run.TakeStep()) return ThrowStop(ctx);
    if (argc < MinArgs) return JS_UNDEFINED;
    TNativeCall call{ctx, argc, argv, 0, nullptr};
    if (JS_ToInt32(ctx, &call.Index, argv[0]) < 0) return JS_EXCEPTION;
    call.Item = GetScriptItem(call.Index);
    if (NeedsItem && call.Item == nullptr) return JS_UNDEFINED;
    return Body(call);
  } catch (const std::bad_alloc&) {
    return ThrowMemoryLimit(ctx);
  } catch (const std::exception& e) {
    return JS_ThrowInternalError(ctx, "%s", e.what());
  } catch (...) {
    return JS_ThrowInternalError(ctx, "%s", "Unexpected error in a native function");
  }
}

// appLog(index, value, ...): logs without an item too (the pre-script's index is -1).
JSValue AppLog(const TNativeCall& call) {
  std::string text;
  for (int i = 1; i < call.Argc; ++i) {
    std::string part;
    if (!ValueToText(call.Ctx, call.Argv[i], part)) return JS_EXCEPTION;
    if (i > 1) text += ", ";
    text += part;
  }
  // Logged text lives outside the engine's heap but counts against the same limit.
  TJsRun& run = RunOf(call.Ctx);
  const size_t cost = text.size() + sizeof(std::string) + (call.Item != nullptr ? text.size() + 2 : 0);
  if (!run.Admit(cost, 0, TJsRun::TAsk::Log)) return ThrowMemoryLimit(call.Ctx);
  run.Add(cost);
  if (run.MustStop()) return ThrowStop(call.Ctx);
  if (call.Item != nullptr) call.Item->Extra().ScriptLog.append(text).append("\r\n");
  ScriptRunState().ScriptRunLog.push_back(std::move(text));
  return JS_UNDEFINED;
}

// The bodies of the three look-ups that take one text after the index.
template <std::string (*Lookup)(TRenInfo& item, int index, const std::string& text)>
JSValue ItemTextLookup(const TNativeCall& call) {
  std::string text;
  if (!ValueToText(call.Ctx, call.Argv[1], text)) return JS_EXCEPTION;
  return NewText(call.Ctx, Lookup(*call.Item, call.Index, text));
}

std::string ExpandTags(TRenInfo& item, int index, const std::string& text) {
  return ReplaceTags(PrepareTags(text), index, item);
}
std::string ExifToolLookup(TRenInfo& item, int /*index*/, const std::string& tag) { return item.ExifToolValue(tag); }
std::string MetadataLookup(TRenInfo& item, int /*index*/, const std::string& key) { return item.GetMetaValue(key); }

// The item properties a script reads by name (lower case); any other name is a
// metadata key.
struct TScriptProperty {
  std::string_view Name;
  JSValue (*Get)(JSContext* ctx, TRenInfo& item);
};

constexpr TScriptProperty kScriptProperties[] = {
    {"name", [](JSContext* c, TRenInfo& i) { return NewText(c, i.Name); }},
    {"newname", [](JSContext* c, TRenInfo& i) { return NewText(c, i.NewName); }},
    {"path", [](JSContext* c, TRenInfo& i) { return NewText(c, i.Path); }},
    {"newpath", [](JSContext* c, TRenInfo& i) { return NewText(c, i.NewPath); }},
    {"ext", [](JSContext* c, TRenInfo& i) { return NewText(c, i.Ext); }},
    {"extension", [](JSContext* c, TRenInfo& i) { return NewText(c, i.Ext); }},
    {"newext", [](JSContext* c, TRenInfo& i) { return NewText(c, i.GetNewExt()); }},
    {"newbasename", [](JSContext* c, TRenInfo& i) { return NewText(c, i.GetNewBasename()); }},
    {"filename", [](JSContext* c, TRenInfo& i) { return NewText(c, i.Filename); }},
    {"errormessage", [](JSContext* c, TRenInfo& i) { return NewText(c, i.ErrorMessage); }},
    {"errorcode", [](JSContext* c, TRenInfo& i) { return JS_NewInt32(c, i.ErrorCode); }},
    // The whole size: files past 4 GiB are common, and a double holds it exactly.
    {"size", [](JSContext* c, TRenInfo& i) { return JS_NewInt64(c, i.Size); }},
};

// An item meeting an operator or a text conversion is asked for these two; giving it
// the ordinary objects' ones makes '' + item "[object Object]" instead of a TypeError
// (no metadata key has these names).
JSValue PlainObjectMethod(JSContext* ctx, const std::string& name) {
  TJsValue plain(ctx, JS_NewObject(ctx));
  if (JS_IsException(plain.Get())) return JS_EXCEPTION;
  return JS_GetPropertyStr(ctx, plain.Get(), name.c_str());
}

JSValue RenInfoProperty(const TNativeCall& call) {
  // The engine asks for Symbol.toPrimitive and the like when an item meets an operator;
  // no item property has a Symbol name.
  if (JS_IsSymbol(call.Argv[1])) return JS_UNDEFINED;
  std::string name;
  if (!ValueToText(call.Ctx, call.Argv[1], name)) return JS_EXCEPTION;
  const std::string lower = utf8::LowerAscii(name);
  for (const TScriptProperty& property : kScriptProperties)
    if (property.Name == lower) return property.Get(call.Ctx, *call.Item);
  if (name == "toString" || name == "valueOf") return PlainObjectMethod(call.Ctx, name);
  return NewText(call.Ctx, call.Item->GetMetaValue(name));
}

// A new folder from a script: control characters dropped (a NUL would cut the path the
// file operations see), a relative folder taken inside the item's own folder.
std::string ScriptNewPath(const TRenInfo& item, std::string_view value) {
  std::string clean;
  clean.reserve(value.size());
  for (char c : value)
    if (static_cast<unsigned char>(c) >= 32) clean.push_back(c);
  return IncludeTrailingSlash(MakeAbsolutePath(clean, item.Path));
}

JSValue SetRenInfoProperty(const TNativeCall& call) {
  if (JS_IsSymbol(call.Argv[1])) return JS_TRUE;
  std::string name;
  if (!ValueToText(call.Ctx, call.Argv[1], name)) return JS_EXCEPTION;
  const std::string lower = utf8::LowerAscii(name);
  if (lower == "newname" || lower == "newpath") {
    std::string value;
    if (!ValueToText(call.Ctx, call.Argv[2], value)) return JS_EXCEPTION;
    if (lower == "newname") {
      call.Item->NewName = std::move(value);
    } else {
      call.Item->NewPath = ScriptNewPath(*call.Item, value);
    }
  }
  return JS_TRUE;
}

struct TNativeFunction {
  const char* Name;
  JSCFunction* Function;
};

// Registered in this order.
constexpr TNativeFunction kNativeFunctions[] = {
    {"appLog", Native<2, false, AppLog>},
    {"parseTags", Native<2, true, ItemTextLookup<ExpandTags>>},
    {"exifToolValue", Native<2, true, ItemTextLookup<ExifToolLookup>>},
    {"metadata", Native<2, true, ItemTextLookup<MetadataLookup>>},
    {"RenInfoProperty", Native<2, true, RenInfoProperty>},
    {"SetRenInfoProperty", Native<3, true, SetRenInfoProperty>},
};

// ---- Generated sources ----------------------------------------------------------------

constexpr std::string_view kPreludeHead[] = {
    R"(var log = function(val) { var valType = typeof val; appLog(app.currentItem == null ? -1 : app.currentIndex, valType == "object" ? JSON.stringify(val, null, 2) : String(val)) };)",
    R"(function RenInfo(index) { this.index = index; this.metadata = function(field) { return metadata(index, field); } };)",
    R"(var renInfoHandler = {get: function(target, prop, receiver) { if (prop == 'index') { return target.index; } if (prop == 'metadata') { return target[prop].bind(target); } return RenInfoProperty(target.index, prop); }, set: function(target, prop, value) { return SetRenInfoProperty(target.index, prop, value); }};)",
};

// The item count goes between the two; the loop's variable is its own (let).
constexpr std::string_view kItemsHead = "var items = []; for (let k = 0; k < ";
constexpr std::string_view kItemsTail = "; k++) items.push(new Proxy(new RenInfo(k), renInfoHandler));";

constexpr std::string_view kPreludeTail[] = {
    R"(var app = {parseTags: function(tags) { return parseTags(app.currentIndex, tags); }, exifToolValue: function(tags) { return exifToolValue(app.currentIndex, tags); }, log: log, currentIndex: 0, currentItem: null, itemCount: items.length, prevItem: null, getItem: function(index) { return items[index]; }, metadata: function(field) { return metadata(app.currentIndex, field); } };)",
    "var console = {log: log};",
    "var document = app;",
    "var window = app;",
};

constexpr std::string_view kCrLf = "\r\n";

}  // namespace

// ---- Run state ------------------------------------------------------------------------

TScriptRunState& ScriptRunState() {
  static TScriptRunState state;
  return state;
}

TRenInfo* GetScriptItem(int64_t index) {
  const TBatchMethod_Script_QuickJS* job = ScriptRunState().ScriptCurrentJob;
  if (job == nullptr || index < 0 || static_cast<uint64_t>(index) >= job->Items.size()) return nullptr;
  return job->Items[static_cast<size_t>(index)];
}

// ---- TBatchMethod_Script_QuickJS ------------------------------------------------------

void TBatchMethod_Script_QuickJS::ResetRunState() {
  g_stopRequested.store(false, std::memory_order_relaxed);
  TScriptRunState& state = ScriptRunState();
  state.ScriptCurrentJob = this;
  state.ScriptLastError.clear();
  state.ScriptRunLog.clear();
  state.ScriptStartTime = NowMs();
  state.ScriptTimeoutMs = ScriptTimeoutFor(Items.size());
}

std::string TBatchMethod_Script_QuickJS::BuildPrelude() const {
  std::string text;
  text.reserve(2048);
  for (std::string_view line : kPreludeHead) text.append(line).append(kCrLf);
  // The item proxies come from a loop, not from one written out per item: over 100,000
  // items that would be megabytes of source, which the engine parses in one call that
  // neither looks at the time nor lets the window take a turn.
  text.append(kItemsHead).append(std::to_string(Items.size())).append(kItemsTail).append(kCrLf);
  for (std::string_view line : kPreludeTail) text.append(line).append(kCrLf);
  return text;
}

std::string TBatchMethod_Script_QuickJS::BuildItemFunction() const {
  // The line break keeps the closing brace out of a line comment that ends the script.
  return "var _itemFunc = function(index, item) { " + Script + "\r\n}";
}

std::string TBatchMethod_Script_QuickJS::BuildMainLoop() const {
  std::string_view result;
  switch (ApplyTo) {
    // The new extension, not the original one: an earlier method may have changed it.
    case TApplyTo::Name: result = "newName+item.newExt"; break;
    case TApplyTo::Extension:
      result = "item.newBasename+((newName!='' && newName[0]=='.')?'':'.')+newName";
      break;
    case TApplyTo::NameAndExtension: result = "newName"; break;
  }
  const std::string_view lines[] = {
      "for (var index=0; index<app.itemCount; index++ ) {",
      "var item = items[index];",
      "app.currentIndex = index;",
      "app.currentItem = item;",
      "var newName = _itemFunc.call(item, index, item);",
      {},  // the assignment, below
      "app.prevItem = item;",
      "}",
  };
  std::string text;
  for (std::string_view line : lines) {
    if (!text.empty()) text += kCrLf;
    if (line.empty()) {
      text.append("item.newName = (newName == undefined) ? item.newName : ").append(result).append(";");
    } else {
      text += line;
    }
  }
  return text;
}

void TBatchMethod_Script_QuickJS::RegisterGlobals(JSContext* ctx) {
  TJsValue global(ctx, JS_GetGlobalObject(ctx));
  for (const TNativeFunction& native : kNativeFunctions) {
    // The property takes the function value over, also when storing it fails.
    if (JS_SetPropertyStr(ctx, global.Get(), native.Name,
                          JS_NewCFunction2(ctx, native.Function, native.Name, 1, JS_CFUNC_generic, 0)) < 0) {
      RecordException(ctx);
      return;
    }
  }
}

void TBatchMethod_Script_QuickJS::EvalScript(JSContext* ctx, const std::string& source) {
  if (!ScriptRunState().ScriptLastError.empty() || RunOf(ctx).Stop() != TJsRun::TStop::None) return;
  // The engine reads the text up to its first NUL (and needs one after it).
  TJsValue result(ctx, JS_Eval(ctx, source.c_str(), std::strlen(source.c_str()), "main", JS_EVAL_TYPE_GLOBAL));
  if (JS_IsException(result.Get())) RecordException(ctx);
}

void TBatchMethod_Script_QuickJS::RunScript() {
  ResetRunState();
  struct TJobGuard {
    ~TJobGuard() { ScriptRunState().ScriptCurrentJob = nullptr; }
  } jobGuard;
  const std::string sources[] = {BuildPrelude(), PreScript, BuildItemFunction(), BuildMainLoop()};

  const TScriptRunState& state = ScriptRunState();
  // Declared in this order so that they are freed context first, run last.
  TJsRun run(ScriptLimits(), Items.size(), state.ScriptStartTime, state.ScriptTimeoutMs);
  TJsRuntime runtime(JS_NewRuntime2(&kAllocator, &run));
  TJsContext context(runtime ? JS_NewContext(runtime.get()) : nullptr);
  if (!context || !run.StartClock()) {
    // Without an engine nothing was computed: that must not look like a sound run.
    ScriptRunState().ScriptLastError = kScriptEngineError;
    return;
  }
  JS_SetRuntimeOpaque(runtime.get(), &run);
  JS_SetInterruptHandler(runtime.get(), InterruptHandler, &run);
  JS_SetCanBlock(runtime.get(), 0);  // Atomics.wait would wait past any time-out

  RegisterGlobals(context.get());
  EvalScript(context.get(), sources[0]);
  // The prelude's own array, whatever the script later names `items`.
  const TJsValue items(context.get(), GlobalValue(context.get(), "items"));
  for (size_t i = 1; i < std::size(sources); ++i) EvalScript(context.get(), sources[i]);
  run.StopClock();
  RecordStop(run);
  ReleaseItems(context.get(), items.Get(), Items.size(), run);
  // What the step hook threw is the batch's failure, not the script's.
  if (run.Failure) std::rethrow_exception(run.Failure);
}

}  // namespace vant
