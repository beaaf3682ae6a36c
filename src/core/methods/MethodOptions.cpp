/*
 * Loads, resets, checks and saves a method's persisted fields by walking its option table. Each
 * row's binder yields a typed pointer into the given method object, and a switch on the row's type
 * picks the conversion; enumerations and sets pass through an integer index or bit mask instead.
 * Both loaders fall back on the row's default, the JSON one by resetting just that row. Fields are
 * written one by one, so an exception from a converter or type check leaves the earlier rows
 * changed and the later ones untouched.
 */
#include "core/methods/MethodOptions.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "core/items/text/TextUtils.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/TextFrame.h"
#include "platform/Errors.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// A field's value is the index into this table, so value 1 is saved as "extension"; reordering the
// words would change what existing files load as.
constexpr std::string_view kApplyToTexts[] = {"name", "extension", "nameandextension"};

template <class T>
T& FieldOf(const TMethodOption& option, TBatchMethod& method) {
  // std::get throws std::bad_variant_access when T is not the pointer type the row's binder
  // returned, so each caller must ask for the type its row builder required.
  return *std::get<T*>(option.Field(method));
}

// Saving reads the fields through the same binder as loading; it never writes them.
TBatchMethod& Unconst(const TBatchMethod& method) { return const_cast<TBatchMethod&>(method); }

std::string DefaultText(const TMethodOption& option) { return std::string(option.TextDefault); }

// A loaded text, with an empty one read as the default where the row says so.
std::string LoadedText(const TMethodOption& option, std::string text) {
  // Without the flag an empty JSON text stays empty, although a missing key gives the default.
  if (text.empty() && (option.Flags & kEmptyIsDefault) != 0) return DefaultText(option);
  return text;
}

// The index of a text in a lenient enumeration's table, or its default.
int LenientEnumIndex(const TMethodOption& option, std::string_view text) {
  // Only the given text is lowered, so a table word must be lowercase to be found: with the
  // ApplyTo words, "Extension" gives 1.
  const std::string lower = utf8::LowerAscii(text);
  const auto& texts = option.Enum->Texts;
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == lower) return static_cast<int>(i);
  return option.NumberDefault;
}

void SetEnum(const TMethodOption& option, TBatchMethod& method, std::string_view text) {
  const TEnumField field = std::get<TEnumField>(option.Field(method));
  int value = option.NumberDefault;
  // Lenient rows never reach StrToEnum, which is what keeps them from raising. A strict row takes
  // the default only for an empty text.
  if ((option.Flags & kUnknownIsDefault) != 0) {
    value = LenientEnumIndex(option, text);
  } else if (!text.empty()) {
    value = StrToEnum(text, option.Enum->Texts, option.Enum->Name);
  }
  field.Set(field.Field, value);
}

std::string EnumText(const TMethodOption& option, const TBatchMethod& method) {
  const TEnumField field = std::get<TEnumField>(option.Field(Unconst(method)));
  return EnumToStr(field.Get(field.Field), option.Enum->Texts, option.Enum->NameOfUnknown());
}

void SetSet(const TMethodOption& option, TBatchMethod& method, std::string_view text) {
  const TEnumField field = std::get<TEnumField>(option.Field(method));
  // Bit i stands for word i: the second and third words together give 2 + 4 = 6.
  field.Set(field.Field, text.empty() ? option.NumberDefault
                                      : static_cast<int>(StrToSet(text, option.Enum->Texts, option.Enum->Name)));
}

std::string SetText(const TMethodOption& option, const TBatchMethod& method) {
  const TEnumField field = std::get<TEnumField>(option.Field(Unconst(method)));
  return SetToStr(static_cast<uint32_t>(field.Get(field.Field)), option.Enum->Texts, option.Enum->NameOfUnknown());
}

// The whole numbers a 32-bit option can hold; 2.0 is one, 1.5 and 9999999999 are not.
bool IsInt32(const TJson& value) {
  // Unsigned first: the library counts unsigned numbers as integers too.
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
  if (value.is_number_integer()) {
    const int64_t n = value.get<int64_t>();
    return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // The range is compared as a double, before any cast, since converting an out-of-range double
    // to an integer is undefined. NaN and infinity fail at isfinite.
    return std::isfinite(d) && std::floor(d) == d && d >= std::numeric_limits<int32_t>::min() &&
           d <= std::numeric_limits<int32_t>::max();
  }
  return false;
}

}  // namespace

const TOptionEnum kApplyToEnum = {kApplyToTexts, "ApplyTo"};

std::string_view OptionKindText(TOptionType type) {
  switch (type) {
    case TOptionType::Bool: return "true or false";
    case TOptionType::Int: return "a whole number from -2147483648 to 2147483647";
    case TOptionType::Lines: return "a list";
    case TOptionType::Text:
    case TOptionType::Enum:
    case TOptionType::Set:
    case TOptionType::LinesText: break;
  }
  return "a text";
}

// Keep this in step with LoadOptionsFromJSON, whose typed reads rely on it, and with
// OptionKindText, which words the failure. LinesText is one JSON text, so it is checked as a text
// and not as an array.
bool OptionAccepts(const TMethodOption& option, const TJson& value) {
  switch (option.Type) {
    case TOptionType::Bool: return value.is_boolean();
    case TOptionType::Int: return IsInt32(value);
    case TOptionType::Lines: return value.is_array();
    case TOptionType::Text:
    case TOptionType::Enum:
    case TOptionType::Set:
    case TOptionType::LinesText: break;
  }
  return value.is_string();
}

void ResetOptions(TBatchMethod& method, std::span<const TMethodOption> options) {
  for (const TMethodOption& option : options) {
    switch (option.Type) {
      case TOptionType::Text: FieldOf<std::string>(option, method) = DefaultText(option); break;
      case TOptionType::Bool: FieldOf<bool>(option, method) = option.NumberDefault != 0; break;
      case TOptionType::Int: FieldOf<int32_t>(option, method) = option.NumberDefault; break;
      case TOptionType::Enum: SetEnum(option, method, {}); break;
      case TOptionType::Set: SetSet(option, method, {}); break;
      case TOptionType::Lines:
      case TOptionType::LinesText:
        FieldOf<std::vector<std::string>>(option, method) = StringsToArray(option.TextDefault);
        break;
    }
  }
}

void LoadOptionsFromStrings(TBatchMethod& method, std::span<const TMethodOption> options,
                            const TKeyValueList& values) {
  for (const TMethodOption& option : options) {
    // The row is skipped, not reset: its field keeps the value it had before the call.
    if (option.LegacyName() == kNotInLegacyForm) continue;
    const std::string& value = values.Value(option.LegacyName());
    switch (option.Type) {
      case TOptionType::Text:
        // An empty value gives the default with or without kEmptyIsDefault. The default is stored
        // as written; only a given value is unescaped.
        if (value.empty()) {
          FieldOf<std::string>(option, method) = DefaultText(option);
        } else {
          FieldOf<std::string>(option, method) =
              (option.Flags & kLegacyLineBreaks) != 0 ? UnescapeLineBreaks(value) : value;
        }
        break;
      case TOptionType::Bool:
        FieldOf<bool>(option, method) = value.empty() ? option.NumberDefault != 0 : LegacyBool(value);
        break;
      case TOptionType::Int:
        FieldOf<int32_t>(option, method) = LegacyInt(value, option.NumberDefault);
        break;
      case TOptionType::Enum: SetEnum(option, method, value); break;
      case TOptionType::Set: SetSet(option, method, value); break;
      case TOptionType::Lines:
      case TOptionType::LinesText:
        // The unescaped temporary lives until the end of the full expression, so the view is valid
        // while StringsToArray reads it; keeping the view in a variable first would leave it
        // dangling.
        FieldOf<std::vector<std::string>>(option, method) =
            StringsToArray(value.empty() ? option.TextDefault : std::string_view(UnescapeLineBreaks(value)));
        break;
    }
  }
}

void LoadOptionsFromJSON(TBatchMethod& method, std::span<const TMethodOption> options, const TJson& obj) {
  for (const TMethodOption& option : options) {
    auto it = obj.find(option.Key);
    if (it == obj.end()) {
      ResetOptions(method, std::span(&option, 1));
      continue;
    }
    if (!OptionAccepts(option, *it))
      throw EVantError(fmt::format("\"{}\" must be {}", option.Key, OptionKindText(option.Type)));
    switch (option.Type) {
      case TOptionType::Text: FieldOf<std::string>(option, method) = LoadedText(option, it->get<std::string>()); break;
      case TOptionType::Bool: FieldOf<bool>(option, method) = it->get<bool>(); break;
      // Reading as double takes 2 and 2.0 alike. A double holds every 32-bit integer exactly, and
      // OptionAccepts has already kept the value in range for the cast.
      case TOptionType::Int: FieldOf<int32_t>(option, method) = static_cast<int32_t>(it->get<double>()); break;
      case TOptionType::Enum: SetEnum(option, method, it->get_ref<const std::string&>()); break;
      case TOptionType::Set: SetSet(option, method, it->get_ref<const std::string&>()); break;
      case TOptionType::Lines: FieldOf<std::vector<std::string>>(option, method) = JSONArrayToStrings(&*it); break;
      case TOptionType::LinesText:
        FieldOf<std::vector<std::string>>(option, method) = StringsToArray(it->get_ref<const std::string&>());
        break;
    }
  }
}

void SaveOptionsToJSON(const TBatchMethod& method, std::span<const TMethodOption> options, TJson& obj) {
  TBatchMethod& fields = Unconst(method);
  for (const TMethodOption& option : options) {
    // A missing key is appended as null before its value is known, so a throwing enumeration
    // converter leaves that null in `obj`. Adding the next key may move the elements, so the
    // reference is good for this pass only.
    TJson& value = obj[option.Key];
    switch (option.Type) {
      case TOptionType::Text: value = FieldOf<std::string>(option, fields); break;
      case TOptionType::Bool: value = FieldOf<bool>(option, fields); break;
      case TOptionType::Int: value = FieldOf<int32_t>(option, fields); break;
      case TOptionType::Enum: value = EnumText(option, method); break;
      case TOptionType::Set: value = SetText(option, method); break;
      case TOptionType::Lines: value = StringsToJSONArray(FieldOf<std::vector<std::string>>(option, fields)); break;
      case TOptionType::LinesText: value = LinesToText(FieldOf<std::vector<std::string>>(option, fields)); break;
    }
  }
}

}  // namespace vant
