// MethodOptions: the table of a method's persisted options, one row per option, from
// which the legacy reader, the JSON reader, the JSON writer and the method-list type
// checks all work. A method states each key once; nothing else spells it.
//
// A method file ends with its table and its identity row, for example:
//
//   constexpr TMethodOption kAddOptions[] = {
//       TextOption<&TBatchMethodAdd::Position>("position", "1", kEmptyIsDefault),
//       TextOption<&TBatchMethodAdd::AddText>("add"),
//       BoolOption<&TBatchMethodAdd::Backwards>("backwards"),
//       ApplyToOption<&TBatchMethodAdd::ApplyTo>(),
//       IntOption<&TBatchMethodAdd::Count>("count", 1),
//       EnumOption<&TBatchMethodAdd::Kind>("kind", kKindEnum),   // {texts, "Kind"}
//       SetOption<&TBatchMethodAdd::Parts>("parts", kPartEnum),  // bit i = word i
//   };
//   constinit const TBatchMethodClass TBatchMethodAdd::kClass = {
//       "add", "TRenMethod_Add", "Add", NewMethod<TBatchMethodAdd>, kAddOptions};
//
// and the class declares `static const TBatchMethodClass kClass;` with
// `const TBatchMethodClass& Class() const override { return kClass; }`; the row is then
// listed once in RegisterBuiltinBatchMethods (BatchMethod.cpp).
//
// Rows are written to JSON in table order, after the base keys. What the table cannot
// say is written in the method's own overrides, which call the base first: a key written
// only in some states (erase it after TBatchMethod::SaveToJSON), a key read only from
// older files, a clamp after loading.
//
// Reading rules, the same for every method:
// - JSON: a missing key gives the row's default. Texts and enumerations must be JSON
//   texts, booleans true/false, numbers whole numbers within 32 bits (checked by the
//   method-list reader, which names the key), lines a JSON list.
// - Legacy "name:"value";" lines: a missing or empty value gives the default; booleans
//   are "1" for true; numbers that are not plain decimal 32-bit integers give the
//   default, as the old reader did.
// - kEmptyIsDefault: an empty text read from either form becomes the default.
// - kUnknownIsDefault: an enumeration whose converters never raise; a text outside its
//   table reads as the default.
// - kLegacyLineBreaks: a text whose legacy value holds its line breaks escaped
//   (UnescapeLineBreaks), as the multi-line script texts do.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace vant {

using TJson = nlohmann::ordered_json;

class TBatchMethod;
class TKeyValueList;

enum class TOptionType : uint8_t {
  Text,       // JSON text
  Bool,       // JSON true/false; legacy "1"/"0"
  Int,        // JSON whole number (32-bit); legacy decimal text
  Enum,       // JSON text from the enumeration's table (TOptionEnum)
  Set,        // JSON text: words of the enumeration's table joined by "," (bit i = word i)
  Lines,      // JSON list of texts; legacy: the lines joined by CR LF, line breaks escaped
  LinesText,  // JSON one text, each line followed by CR LF; legacy: that text, line breaks escaped
};

// The persisted texts of an enumeration and the names its messages use.
struct TOptionEnum {
  std::span<const std::string_view> Texts;
  std::string_view Name;  // "ApplyTo" -> "ApplyTo not recognized (%s)"
  // The name in "Unknown <name> (%d)" when older files' readers spelled it otherwise;
  // empty: Name.
  std::string_view UnknownName = {};

  std::string_view NameOfUnknown() const { return UnknownName.empty() ? Name : UnknownName; }
};

// An enumeration field seen as its index, whatever its underlying type.
struct TEnumField {
  void* Field = nullptr;
  int (*Get)(const void* field) = nullptr;
  void (*Set)(void* field, int value) = nullptr;

  template <class E>
  static TEnumField Of(E& field) {
    return {&field, [](const void* f) { return static_cast<int>(*static_cast<const E*>(f)); },
            [](void* f, int value) { *static_cast<E*>(f) = static_cast<E>(value); }};
  }
};

// The option's field inside one method object.
using TOptionField = std::variant<std::string*, bool*, int32_t*, std::vector<std::string>*, TEnumField>;

enum TOptionFlags : uint8_t {
  kNoOptionFlags = 0,
  kEmptyIsDefault = 1,    // an empty text loads as the default
  kUnknownIsDefault = 2,  // an enumeration text outside the table loads as the default
  kLegacyLineBreaks = 4,  // a text that may span lines: its legacy value has them escaped
  // A search text: the method reads its tags as an expression's text while the
  // method's kExpressionSwitch option is on ("(?<name>" is then no tag).
  kExpressionText = 8,
  kExpressionSwitch = 16,  // the switch that makes the kExpressionText options expressions
};

// The legacy name of an option that the legacy form does not hold.
inline constexpr std::string_view kNotInLegacyForm = "\x01";

struct TMethodOption {
  std::string_view Key;  // JSON key
  TOptionType Type = TOptionType::Text;
  TOptionField (*Field)(TBatchMethod& method) = nullptr;
  std::string_view TextDefault;  // Text and LinesText
  int32_t NumberDefault = 0;     // Int; Bool (0/1); Enum (index)
  const TOptionEnum* Enum = nullptr;
  std::string_view LegacyKey;  // empty: the same as Key; kNotInLegacyForm: not there
  uint8_t Flags = kNoOptionFlags;

  std::string_view LegacyName() const { return LegacyKey.empty() ? Key : LegacyKey; }
};

// ---- Row builders. `Member` is a pointer to the option's field in its method class. ----

namespace detail {
template <class T>
struct TMemberPointer;
template <class C, class T>
struct TMemberPointer<T C::*> {
  using Class = C;
  using Type = T;
};

template <auto Member>
TOptionField BindOption(TBatchMethod& method) {
  using Traits = TMemberPointer<decltype(Member)>;
  // The table belongs to the class, so `method` is always of that class.
  auto& field = static_cast<typename Traits::Class&>(method).*Member;
  if constexpr (std::is_enum_v<typename Traits::Type>) {
    return TEnumField::Of(field);
  } else {
    return &field;
  }
}

// A set of enumeration values held in an integer or enumeration field, bit i = value i.
template <auto Member>
TOptionField BindSetOption(TBatchMethod& method) {
  using Traits = TMemberPointer<decltype(Member)>;
  return TEnumField::Of(static_cast<typename Traits::Class&>(method).*Member);
}

template <auto Member, class Want>
constexpr void RequireField() {
  static_assert(std::is_same_v<typename TMemberPointer<decltype(Member)>::Type, Want>, "option field has another type");
}
}  // namespace detail

template <auto Member>
constexpr TMethodOption TextOption(std::string_view key, std::string_view defaultText = {},
                                   uint8_t flags = kNoOptionFlags, std::string_view legacyKey = {}) {
  detail::RequireField<Member, std::string>();
  return {key, TOptionType::Text, detail::BindOption<Member>, defaultText, 0, nullptr, legacyKey, flags};
}

template <auto Member>
constexpr TMethodOption BoolOption(std::string_view key, bool defaultValue = false, std::string_view legacyKey = {}) {
  detail::RequireField<Member, bool>();
  return {key, TOptionType::Bool, detail::BindOption<Member>, {}, defaultValue ? 1 : 0, nullptr, legacyKey};
}

template <auto Member>
constexpr TMethodOption IntOption(std::string_view key, int32_t defaultValue = 0, std::string_view legacyKey = {}) {
  detail::RequireField<Member, int32_t>();
  return {key, TOptionType::Int, detail::BindOption<Member>, {}, defaultValue, nullptr, legacyKey};
}

template <auto Member>
constexpr TMethodOption EnumOption(std::string_view key, const TOptionEnum& texts, int defaultIndex = 0,
                                   std::string_view legacyKey = {}, uint8_t flags = kNoOptionFlags) {
  static_assert(std::is_enum_v<typename detail::TMemberPointer<decltype(Member)>::Type>, "not an enumeration");
  return {key, TOptionType::Enum, detail::BindOption<Member>, {}, defaultIndex, &texts, legacyKey, flags};
}

// A set of the enumeration's values, stored as its words joined by ","; the field holds
// value i as bit i. Reading takes "," and blanks as separators; an unknown word, the
// empty word between two commas included, raises "<Name> not recognized (%s)".
template <auto Member>
constexpr TMethodOption SetOption(std::string_view key, const TOptionEnum& texts, std::string_view legacyKey = {}) {
  using Field = typename detail::TMemberPointer<decltype(Member)>::Type;
  static_assert(std::is_enum_v<Field> || std::is_unsigned_v<Field>, "not a set of bits");
  return {key, TOptionType::Set, detail::BindSetOption<Member>, {}, 0, &texts, legacyKey};
}

// Lines stored as a JSON list.
template <auto Member>
constexpr TMethodOption LinesOption(std::string_view key, std::string_view legacyKey = {},
                                    uint8_t flags = kNoOptionFlags) {
  detail::RequireField<Member, std::vector<std::string>>();
  return {key, TOptionType::Lines, detail::BindOption<Member>, {}, 0, nullptr, legacyKey, flags};
}

// Lines stored as one JSON text.
template <auto Member>
constexpr TMethodOption LinesTextOption(std::string_view key, std::string_view legacyKey = {}) {
  detail::RequireField<Member, std::vector<std::string>>();
  return {key, TOptionType::LinesText, detail::BindOption<Member>, {}, 0, nullptr, legacyKey};
}

// The shared "applyto" option (name, extension, nameandextension; default name).
extern const TOptionEnum kApplyToEnum;
template <auto Member>
constexpr TMethodOption ApplyToOption() {
  return EnumOption<Member>("applyto", kApplyToEnum);
}

// The shared "regularexpressions" switch (default off) of the methods whose search texts
// (kExpressionText) may be regular expressions.
template <auto Member>
constexpr TMethodOption RegularExpressionsOption() {
  TMethodOption option = BoolOption<Member>("regularexpressions");
  option.Flags = kExpressionSwitch;
  return option;
}

// ---- The readers and the writer the method base runs over a table. ----

// Every option := its default.
void ResetOptions(TBatchMethod& method, std::span<const TMethodOption> options);
// Reads every option from a legacy name=value list. Throws EVantError for an unknown
// enumeration text ("<Name> not recognized (%s)").
void LoadOptionsFromStrings(TBatchMethod& method, std::span<const TMethodOption> options,
                            const TKeyValueList& values);
// Reads every option from a method's JSON object; missing keys give the defaults.
// Throws EVantError naming the key for a value of the wrong type (the method-list
// reader checks first, with the method's name) and the enumeration converters' messages.
void LoadOptionsFromJSON(TBatchMethod& method, std::span<const TMethodOption> options, const TJson& obj);
// Appends every option in table order. Throws EVantError "Unknown <Name> (%d)" for an
// enumeration value outside its table.
void SaveOptionsToJSON(const TBatchMethod& method, std::span<const TMethodOption> options, TJson& obj);

// Whether a JSON value may be loaded into the option, and the words for what it must be
// ("true or false", "a whole number from -2147483648 to 2147483647", ...).
bool OptionAccepts(const TMethodOption& option, const TJson& value);
std::string_view OptionKindText(TOptionType type);

}  // namespace vant
