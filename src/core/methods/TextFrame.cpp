/*
 * Cuts the editable part out of each item's new name, hands it to a callback and writes the
 * changed text back. One work part is chosen per item and used for both the cut and the write, so
 * the rest of the name survives. Option texts are prepared before the loop, and their shared
 * status code reaches it through the frame. The remaining helpers serve the callbacks: tag
 * expansion, character offsets, cached expressions and conversion of older option values.
 */
#include "core/methods/TextFrame.h"

#include <charconv>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

TWorkPart WorkPartOf(const TRenInfo& item, TApplyTo applyTo) {
  if (!item.isFile || applyTo == TApplyTo::NameAndExtension) return TWorkPart::Whole;
  return applyTo == TApplyTo::Extension ? TWorkPart::Extension : TWorkPart::Name;
}

namespace {

// The extension of a name with its dot, as SplitExt finds it, without a copy.
std::string_view ExtensionOf(std::string_view name) {
  // A dot counts only after the first character of the last path component. ".profile" has its dot
  // at 0, equal to start, and "a.b/c" has it at 1, before start 4, so both yield no extension.
  const size_t slash = name.rfind('/');
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot <= start) return {};
  return name.substr(dot);
}

}  // namespace

std::string GetWorkText(const TRenInfo& item, TWorkPart part) {
  switch (part) {
    case TWorkPart::Name: {
      const std::string_view name = item.NewName;
      return std::string(name.substr(0, name.size() - ExtensionOf(name).size()));
    }
    case TWorkPart::Extension: {
      std::string_view ext = ExtensionOf(item.NewName);
      if (!ext.empty()) ext.remove_prefix(1);
      return std::string(ext);
    }
    case TWorkPart::Whole:
      break;
  }
  return item.NewName;
}

void SetWorkText(TRenInfo& item, TWorkPart part, std::string_view result) {
  switch (part) {
    case TWorkPart::Name: {
      const std::string_view ext = ExtensionOf(item.NewName);
      // ext is a view into item.NewName, so the result is built in a separate string; changing
      // NewName in place could overwrite or free those bytes before they are appended.
      std::string name;
      name.reserve(result.size() + ext.size());
      name.append(result).append(ext);
      item.NewName = std::move(name);
      return;
    }
    case TWorkPart::Extension:
      item.NewName = ChangeExtension(item.NewName, result);
      return;
    case TWorkPart::Whole:
      item.NewName.assign(result);
      return;
  }
}

std::string PrepareOption(std::string_view text, int& code, TTagSyntax syntax) {
  std::string prepared = PrepareTags(text, syntax);
  ValidateOption(prepared, code, syntax);
  return prepared;
}

void ValidateOption(std::string_view prepared, int& code, TTagSyntax syntax) {
  if (code == scOk) code = ValidateTags(prepared, syntax);
}

std::string PrepareSearchOption(std::string_view text, int& code, std::string& message, TTagSyntax syntax) {
  std::string prepared = PrepareTags(text, syntax);
  ValidateSearchOption(prepared, code, message, syntax);
  return prepared;
}

void ValidateSearchOption(std::string_view prepared, int& code, std::string& message, TTagSyntax syntax) {
  if (code != scOk) return;
  code = ValidateTags(prepared, syntax);
  // Written only when this text is the one that fails; after an earlier failure the message stays
  // as it was.
  if (code != scOk) message = TTagParser::BracketHint(prepared, syntax);
}

const std::string& ExpandOption(const std::string& prepared, int index, TRenInfo& item, std::string& buffer,
                                TTagSyntax syntax) {
  // The returned reference points at either prepared or buffer, so it is good only until that
  // string changes or ends.
  if (prepared.find('<') == std::string::npos) return prepared;
  buffer = ReplaceTags(prepared, index, item, syntax);
  return buffer;
}

void ApplyTextFrame(const TWorkList& items, const TTextFrame& frame, const TTextTransform& transform) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    // Stepping comes before the condition, so skipped items count as steps too. A false result
    // ends the loop, and items already rewritten keep their new names.
    if (!BatchItemStep()) return;
    TRenInfo& item = *items[i];
    if (frame.Condition != nullptr && !frame.Condition->Matches(item)) continue;
    if (frame.Code != scOk) {
      if (frame.CodeOverridesAnyStatus || item.ErrorCode < scUnknownError) {
        item.SetErrorCode(frame.Code);
        item.ErrorMessage = frame.CodeMessage;
      }
      continue;
    }
    const TWorkPart part = WorkPartOf(item, frame.ApplyTo);
    text = GetWorkText(item, part);
    // The index counts skipped items as well: if only the first and third items match, they get 0
    // and 2.
    const TFrameItem frameItem{item, static_cast<int>(i), part};
    if (transform(text, frameItem)) SetWorkText(item, part, text);
  }
}

size_t CharPosToOffset(std::string_view text, std::int64_t position) {
  // Returning early keeps zero and negative positions from wrapping to a huge size_t. Position 3
  // skips two characters, however many bytes they take.
  if (position <= 1) return 0;
  return utf8::ByteOffset(text, static_cast<size_t>(position - 1));
}

void SetRegExprError(TRenInfo& item, const ERegExprError& error) {
  item.SetErrorCode(scInvalidRegExpr);
  item.ErrorMessage = error.what();
}

TRegExpr& TRegExprCache::Get(size_t slot, std::string_view expression, bool caseInsensitive) {
  if (slot >= slots_.size()) slots_.resize(slot + 1);
  // Recompiling destroys the slot's previous object, so a reference from an earlier Get for the
  // same slot must not be used afterwards. Growing the vector moves only the pointers, and
  // references to other slots stay good.
  std::unique_ptr<TRegExpr>& re = slots_[slot];
  if (!re || re->Expression() != expression || re->CaseInsensitive() != caseInsensitive)
    re = std::make_unique<TRegExpr>(expression, caseInsensitive);
  return *re;
}

std::string_view BackslashGroupsToDollar(std::string_view replacement, std::string& buffer) {
  if (replacement.find('\\') == std::string_view::npos) return replacement;
  buffer.clear();
  for (size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    // Both characters are consumed as a pair. "\1" becomes "$1", while in "\\1" the two
    // backslashes pair up and are kept, leaving the 1 as plain text. A lone backslash at the end
    // is copied unchanged.
    if (c == '\\' && i + 1 < replacement.size()) {
      const char next = replacement[i + 1];
      buffer += next >= '0' && next <= '9' ? '$' : '\\';
      buffer += next;
      ++i;
    } else {
      buffer += c;
    }
  }
  return buffer;
}

bool LegacyBool(std::string_view value) { return value == "1"; }

int32_t LegacyInt(std::string_view value, int32_t fallback) {
  int32_t number = 0;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(value.data(), end, number);
  // Requiring ptr to reach the end rejects partly numeric text: "12" gives 12, "12a" gives the
  // fallback, as does a number too large for int32_t.
  return ec == std::errc() && ptr == end && !value.empty() ? number : fallback;
}

std::string LinesToText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace vant
