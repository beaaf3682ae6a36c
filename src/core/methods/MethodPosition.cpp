#include "core/methods/MethodPosition.h"

#include <cstdint>

#include "core/items/RenInfo.h"
#include "core/items/StatusCodes.h"
#include "core/methods/MethodFrame.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// An empty position or count option means the first character.
std::string OrOne(std::string text) { return text.empty() ? std::string("1") : text; }

// The switches every option of one method is evaluated with.
struct TPositionRules {
  bool Backwards;
  bool RegularExpressions;

  std::int64_t Position(const std::string& work, const std::string& option, const TFrameItem& at,
                        std::int64_t start) const {
    return EvaluatePosition(work, option, at.Index, start, at.Item, false, Backwards, RegularExpressions);
  }
  std::int64_t Count(const std::string& work, const std::string& option, const TFrameItem& at,
                     std::int64_t start) const {
    return EvaluatePosition(work, option, at.Index, start, at.Item, true, Backwards, RegularExpressions);
  }
};

// Runs one item's transformation; an expression that does not compile gives the item
// 117 and leaves its name as it was.
template <class TBody>
bool CatchRegExprError(const TFrameItem& at, TBody&& body) {
  try {
    return body();
  } catch (const ERegExprError& e) {
    SetRegExprError(at.Item, e);
    return false;
  }
}

std::int64_t Length(std::string_view text) { return static_cast<std::int64_t>(utf8::Length(text)); }

// Moves `count` characters at `from` to before `to` (1-based, as evaluated).
void MoveCharacters(std::string& work, std::int64_t from, std::int64_t count, std::int64_t to, bool backwards) {
  if (backwards && to < 1) to = 1;
  if (from < 1 || count < 1 || to < 1) return;
  if (backwards) {
    // The cut run ends at the source position; one that would begin before the name
    // cannot be cut whole, and cutting part of it would drop or repeat characters.
    from = from - count + 1;
    if (from < 1) return;
    to = to - count + 1;
  }
  const size_t begin = CharPosToOffset(work, from);
  const size_t end = CharPosToOffset(work, from + count);
  std::string piece = work.substr(begin, end - begin);
  if (from + count < to) to = to - Length(piece) + 1;
  if (to < 1) to = 1;  // a target before the name is its start: the piece is never lost
  work.erase(begin, end - begin);
  if (to < Length(work)) {
    work.insert(CharPosToOffset(work, to), piece);
  } else {
    work += piece;
  }
}

}  // namespace

// ---- Add --------------------------------------------------------------------------------

void TBatchMethodAdd::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  const std::string addText = PrepareOption(AddText, code);
  const std::string position = PrepareOption(OrOne(Position), code);
  const TPositionRules rules{Backwards, RegularExpressions};
  std::string buffer;
  const TTextFrame frame{&Condition, ApplyTo, code, false};
  ApplyTextFrame(items, frame, [&](std::string& work, const TFrameItem& at) {
    return CatchRegExprError(at, [&] {
      const std::int64_t pos = rules.Position(work, position, at, 1);
      const std::string& add = ExpandOption(addText, at.Index, at.Item, buffer);
      if (pos > Length(work)) {
        work += add;
      } else if (pos < 0) {
        work.insert(Backwards ? 0 : work.size(), add);
      } else if (pos > 0 || RegularExpressions) {
        work.insert(CharPosToOffset(work, pos), add);
      }
      // Add always writes the extension back behind a dot of its own, so a text added
      // in front of an extension that begins with a dot keeps both dots.
      if (at.Part == TWorkPart::Extension) work.insert(0, ".");
      return true;
    });
  });
}

void TBatchMethodAdd::LoadFromStrings(const TKeyValueList& values) {
  Position = OrOne(values.Value("position"));
  AddText = values.Value("add");
  Backwards = LegacyBool(values.Value("backwards"));
  ApplyTo = StrToApplyTo(values.Value("applyto"));
  RegularExpressions = LegacyBool(values.Value("regularexpressions"));
}

void TBatchMethodAdd::LoadFromJSON(const TJson& obj) {
  TBatchMethod::LoadFromJSON(obj);
  Position = OrOne(obj.value("position", std::string()));
  AddText = obj.value("add", std::string());
  Backwards = obj.value("backwards", false);
  ApplyTo = StrToApplyTo(obj.value("applyto", std::string()));
  RegularExpressions = obj.value("regularexpressions", false);
}

TJson TBatchMethodAdd::SaveToJSON() const {
  TJson obj = TBatchMethod::SaveToJSON();
  obj["position"] = Position;
  obj["add"] = AddText;
  obj["backwards"] = Backwards;
  obj["applyto"] = ApplyToToStr(ApplyTo);
  obj["regularexpressions"] = RegularExpressions;
  return obj;
}

// ---- Remove -----------------------------------------------------------------------------

void TBatchMethodRemove::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  const std::string start = PrepareOption(OrOne(Start), code);
  const std::string count = PrepareOption(OrOne(Count), code);
  const TPositionRules rules{Backwards, RegularExpressions};
  const TTextFrame frame{&Condition, ApplyTo, code, false};
  ApplyTextFrame(items, frame, [&](std::string& work, const TFrameItem& at) {
    return CatchRegExprError(at, [&] {
      std::int64_t pos = rules.Position(work, start, at, 1);
      const std::int64_t cnt = rules.Count(work, count, at, pos);
      if (Backwards && !RegularExpressions) pos = pos - cnt + 1;
      if (pos >= 1 && cnt >= 1) {
        const size_t begin = CharPosToOffset(work, pos);
        work.erase(begin, CharPosToOffset(work, pos + cnt) - begin);
      }
      return true;
    });
  });
}

void TBatchMethodRemove::LoadFromStrings(const TKeyValueList& values) {
  Start = OrOne(values.Value("start"));
  Count = OrOne(values.Value("count"));
  Backwards = LegacyBool(values.Value("backwards"));
  ApplyTo = StrToApplyTo(values.Value("applyto"));
  RegularExpressions = LegacyBool(values.Value("regularexpressions"));
}

void TBatchMethodRemove::LoadFromJSON(const TJson& obj) {
  TBatchMethod::LoadFromJSON(obj);
  Start = OrOne(obj.value("start", std::string()));
  Count = OrOne(obj.value("count", std::string()));
  Backwards = obj.value("backwards", false);
  ApplyTo = StrToApplyTo(obj.value("applyto", std::string()));
  RegularExpressions = obj.value("regularexpressions", false);
}

TJson TBatchMethodRemove::SaveToJSON() const {
  TJson obj = TBatchMethod::SaveToJSON();
  obj["start"] = Start;
  obj["count"] = Count;
  obj["backwards"] = Backwards;
  obj["applyto"] = ApplyToToStr(ApplyTo);
  obj["regularexpressions"] = RegularExpressions;
  return obj;
}

// ---- Move -------------------------------------------------------------------------------

void TBatchMethodMove::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  const std::string from = PrepareOption(OrOne(MoveFrom), code);
  const std::string to = PrepareOption(OrOne(MoveTo), code);
  const std::string count = PrepareOption(OrOne(MoveCount), code);
  const TPositionRules rules{Backwards, RegularExpressions};
  const bool relative = Relative && !RegularExpressions;
  const TTextFrame frame{&Condition, ApplyTo, code, true};
  ApplyTextFrame(items, frame, [&](std::string& work, const TFrameItem& at) {
    return CatchRegExprError(at, [&] {
      const std::int64_t source = rules.Position(work, from, at, 1);
      const std::int64_t target = rules.Position(work, to, at, relative ? source : 1);
      const std::int64_t cnt = rules.Count(work, count, at, source);
      MoveCharacters(work, source, cnt, target, Backwards);
      return true;
    });
  });
}

void TBatchMethodMove::LoadFromStrings(const TKeyValueList& values) {
  ApplyTo = StrToApplyTo(values.Value("applyto"));
  MoveFrom = OrOne(values.Value("movefrom"));
  MoveCount = OrOne(values.Value("movecount"));
  MoveTo = OrOne(values.Value("moveto"));
  Relative = LegacyBool(values.Value("relative"));
  Backwards = LegacyBool(values.Value("backwards"));
  RegularExpressions = LegacyBool(values.Value("regularexpressions"));
}

void TBatchMethodMove::LoadFromJSON(const TJson& obj) {
  TBatchMethod::LoadFromJSON(obj);
  MoveFrom = OrOne(obj.value("movefrom", std::string()));
  MoveCount = OrOne(obj.value("movecount", std::string()));
  MoveTo = OrOne(obj.value("moveto", std::string()));
  Relative = obj.value("relative", false);
  Backwards = obj.value("backwards", false);
  ApplyTo = StrToApplyTo(obj.value("applyto", std::string()));
  RegularExpressions = obj.value("regularexpressions", false);
}

TJson TBatchMethodMove::SaveToJSON() const {
  TJson obj = TBatchMethod::SaveToJSON();
  obj["movefrom"] = MoveFrom;
  obj["movecount"] = MoveCount;
  obj["moveto"] = MoveTo;
  obj["relative"] = Relative;
  obj["backwards"] = Backwards;
  obj["applyto"] = ApplyToToStr(ApplyTo);
  obj["regularexpressions"] = RegularExpressions;
  return obj;
}

void RegisterAddMethods(TBatchMethodTable& table) {
  table.Register({"add", "TRenMethod_Add", "Add",
                  [] { return std::unique_ptr<TBatchMethod>(std::make_unique<TBatchMethodAdd>()); }});
}

void RegisterRemoveMethods(TBatchMethodTable& table) {
  table.Register({"remove", "TRenMethod_Remove", "Remove",
                  [] { return std::unique_ptr<TBatchMethod>(std::make_unique<TBatchMethodRemove>()); }});
}

void RegisterMoveMethods(TBatchMethodTable& table) {
  table.Register({"move", "TRenMethod_Move", "Move",
                  [] { return std::unique_ptr<TBatchMethod>(std::make_unique<TBatchMethodMove>()); }});
}

}  // namespace vant
