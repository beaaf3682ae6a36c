// BatchMethod: the base of every renaming method, the texts under which shared
// enumerations are stored, the legacy settings-text codec, and the table through which
// methods are created by name.
//
// A method rewrites the new names of a whole work list at once (Apply), so methods that
// count or number items see them all in order. The base owns only what every method
// shares: a description, the active switch and the condition. Each concrete method names
// itself by one identity row (TBatchMethodClass) that also carries its option table
// (MethodOptions.h); the base reads and writes the options from that table, after the
// base keys.
//
// The factory is an explicit table, not self-registration by static objects: the order in
// which classes appear decides name look-ups, and static initialisation order across a
// static library is neither fixed nor guaranteed to run at all for unreferenced objects.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/items/tags/TagParser.h"
#include "core/methods/MethodCondition.h"
#include "core/methods/MethodOptions.h"

namespace vant {

class TRenInfo;
class TBatchMethod;

// The items one method works on, in list order; borrowed from the item list.
using TWorkList = std::vector<TRenInfo*>;

// ---------------------------------------------------------------------------------------
// Enumeration converters.
//
// Every persisted enumeration follows one convention: text to value lower-cases the text
// (ASCII letters only) and compares it exactly; the empty text gives value 0; anything
// else raises "<Name> not recognized (<lower-cased text>)". Value to text raises
// "Unknown <Name> (<value>)" outside the enumeration. Method files declare their
// enumerations as a table of texts and call these two.

// Index of the lower-cased text in `texts`; 0 for the empty text.
// Throws EVantError "<enumName> not recognized (%s)".
int StrToEnum(std::string_view text, std::span<const std::string_view> texts, std::string_view enumName);
// Throws EVantError "Unknown <enumName> (%d)" when value is outside `texts`.
std::string EnumToStr(int value, std::span<const std::string_view> texts, std::string_view enumName);

// Sets of enumeration values (bit i = value i) as comma text: the words of the set bits in
// value order, joined by ","; the empty set is the empty text. Reading separates words
// at "," and blanks and converts each as StrToEnum does, except that an empty word
// (",," or a trailing ",") is unknown too. Throws EVantError "<enumName> not recognized
// (%s)"; writing a bit beyond `texts` throws "Unknown <enumName> (%d)" with its value.
uint32_t StrToSet(std::string_view text, std::span<const std::string_view> texts, std::string_view enumName);
std::string SetToStr(uint32_t bits, std::span<const std::string_view> texts, std::string_view enumName);

// What a text method rewrites in a file's new name. Folders are always one whole name.
enum class TApplyTo : uint8_t { Name = 0, Extension = 1, NameAndExtension = 2 };

TApplyTo StrToApplyTo(std::string_view text);  // "ApplyTo not recognized (%s)"
std::string ApplyToToStr(TApplyTo value);      // "Unknown ApplyTo (%d)"

// ---------------------------------------------------------------------------------------
// Settings text: the legacy one-line form of a method's options,
//   key:"value";key2:"value2";
// Inside a value a double quote is written "$?$34$:$" and a semicolon "$?$59$:$";
// methods whose values span lines also escape CR and LF (EscapeLineBreaks).

// An ordered name=value list. Names are compared ASCII case-insensitively, as the old
// string lists that wrote these lines did; the first spelling of a name is kept.
class TKeyValueList {
 public:
  // Replaces the value of an existing name, else appends the pair.
  void Set(std::string_view name, std::string value);
  // The value of `name`, or "" when absent.
  const std::string& Value(std::string_view name) const;
  bool Has(std::string_view name) const;
  size_t Count() const { return pairs_.size(); }
  const std::pair<std::string, std::string>& operator[](size_t i) const { return pairs_[i]; }
  void Clear() { pairs_.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

// Reads one settings-text line. Never throws: text that holds no complete pair gives an
// empty list, and a pair whose value is empty stores nothing.
TKeyValueList ParseKeyValueText(std::string_view line);

// CR -> "$?$13$:$", then LF -> "$?$10$:$"; and back.
std::string EscapeLineBreaks(std::string_view text);
std::string UnescapeLineBreaks(std::string_view text);

// The text of every element of a JSON array (strings as they are, other values in their
// JSON form); a missing or non-array value gives an empty list.
std::vector<std::string> JSONArrayToStrings(const TJson* array);
TJson StringsToJSONArray(const std::vector<std::string>& lines);

// ---------------------------------------------------------------------------------------

// Method factory table.

using TBatchMethodCreate = std::unique_ptr<TBatchMethod> (*)();

// The identity row of a method class: one per class, defined in its method file.
struct TBatchMethodClass {
  std::string_view Name;             // identifier in files: "replace"
  std::string_view LegacyClassName;  // older files: "TRenMethod_Replace"
  std::string_view Caption;          // default (untranslated) caption: "Replace"
  TBatchMethodCreate Create = nullptr;
  std::span<const TMethodOption> Options;  // persisted options, in the order written
  std::span<const std::string_view> OtherKeys = {};  // read besides the options (older files)
};

// The caption of a method class in the user's language: "methodname_<identifier>"
// through the engine services, the row's caption as fallback; empty stays empty.
std::string MethodCaption(const TBatchMethodClass& cls);

// The factory of an identity row.
template <class TMethod>
std::unique_ptr<TBatchMethod> NewMethod() {
  return std::make_unique<TMethod>();
}

// Base of every renaming method. Not copyable: the runner and the method lists hold
// methods through pointers, and the condition owns a compiled expression.
class TBatchMethod {
 public:
  TBatchMethod() = default;
  virtual ~TBatchMethod() = default;
  TBatchMethod(const TBatchMethod&) = delete;
  TBatchMethod& operator=(const TBatchMethod&) = delete;

  std::string Description;
  bool Active = true;
  TBatchMethodCondition Condition;

  // The class's identity row and option table.
  virtual const TBatchMethodClass& Class() const = 0;
  // Rewrites the items of `items`. Per-item problems become item statuses; only invalid
  // input the method cannot work with at all raises.
  virtual void Apply(const TWorkList& items, bool testMode) = 0;
  // The main option texts joined with ":" (may be empty); the runner scans it for tags.
  virtual std::string GetSummary() const = 0;
  // Whether applying the method may read an item's size, dates, attributes or metadata;
  // when no active method of a run does (TBatchRunner::ReadsFileInfo), an owner whose
  // items were listed a moment ago may leave that information unread. Each method class
  // answers for itself, beside its Apply: one that works from its own texts, the names,
  // the folders and the list positions alone returns TextsReadFileInfo(). A method that
  // does not say is taken to read them.
  virtual bool ReadsFileInfo() const { return true; }

  // Display name in the user's language (MethodCaption).
  std::string GetCaption() const;
  // Identifier in method-list files ("add", "replace", ...).
  std::string GetMethodName() const { return std::string(Class().Name); }

  // The three persistence operations run over the option table. Overrides call the base
  // first, then handle what the table cannot say (see MethodOptions.h).
  // Reads the options from a parsed legacy line (booleans stored as "1").
  virtual void LoadFromStrings(const TKeyValueList& values);
  // Never raises for missing keys; a value of the wrong type raises EVantError naming
  // its key.
  virtual void LoadFromJSON(const TJson& obj);
  virtual TJson SaveToJSON() const;

  // Applies the method when it is active and the list is not empty.
  void Execute(const TWorkList& items, bool testMode);
  // Loads description, active switch and options from one settings-text line.
  void LoadLegacy(std::string_view line);

  // Calls `visit` with every text the method keeps (its description, options and
  // condition, as SaveToJSON writes them) and the syntax Apply reads its tags in: a
  // search text (kExpressionText) is an expression's text while the method's regular
  // expressions are on, every other text plain.
  using TTextVisitor = std::function<void(std::string_view text, TTagSyntax syntax)>;
  void ForEachText(const TTextVisitor& visit) const;

 protected:
  // Whether any text the method keeps (ForEachText) holds a tag that reads file
  // information (TagsReadFileInfo).
  bool TextsReadFileInfo() const;
};

class TBatchMethodTable {
 public:
  // Appends a class; a second registration of the same identifier replaces the first.
  void Register(const TBatchMethodClass& cls);
  const std::vector<TBatchMethodClass>& Classes() const { return classes_; }
  // Exact, case-sensitive comparison with the identifiers, then the legacy class names,
  // then the captions, in registration order; nullptr when nothing matches.
  const TBatchMethodClass* Find(std::string_view name) const;
  // A new method for `name` (as Find), or nullptr.
  std::unique_ptr<TBatchMethod> Create(std::string_view name) const;

 private:
  std::vector<TBatchMethodClass> classes_;
};

// The process-wide table, filled on first use by RegisterBuiltinBatchMethods.
const TBatchMethodTable& BatchMethods();

// The one explicit list of method classes (defined in BatchMethod.cpp): every method
// class's identity row, in the order of the method table of the method-list files.
void RegisterBuiltinBatchMethods(TBatchMethodTable& table);

}  // namespace vant
