#define PCRE2_CODE_UNIT_WIDTH 8
#include "platform/RegExpr.h"

#include <fmt/format.h>
#include <pcre2.h>

#include "platform/Utf8.h"

namespace vant {

namespace {

// PCRE2_UCP: \w \d \s \b and the POSIX classes know every alphabet, as caseless
// matching already does. \C (one byte) could split a character and leave a name that
// is not UTF-8, so it is refused.
constexpr std::uint32_t kCompileOptions =
    PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C | PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY;

std::string PcreMessage(int code) {
  PCRE2_UCHAR buf[256];
  int n = pcre2_get_error_message(code, buf, sizeof buf);
  if (n < 0) return fmt::format("error {}", code);
  return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

enum class TCaseMode { None, Lower, Upper };

// Appends text to a substitution result under the \l \u \L \U state. `before` and
// `after` are the text around the piece in the subject (empty for the template's own
// text): they decide whether a capital sigma ends a word when it is lower-cased.
void AppendCased(std::string& out, std::string_view piece, std::string_view before, std::string_view after,
                 TCaseMode& oneShot, TCaseMode mode) {
  size_t pos = 0;
  if (oneShot != TCaseMode::None && !piece.empty()) {
    const size_t n = utf8::SeqLength(piece, 0);
    const std::string_view first = piece.substr(0, n);
    if (oneShot == TCaseMode::Lower) {
      out += utf8::LowerInContext(first, before, n < piece.size() ? piece.substr(n) : after);
    } else {
      // \u capitalises: the title case of the letter, as at the start of a word.
      out += utf8::Title(first);
    }
    oneShot = TCaseMode::None;
    pos = n;
  }
  std::string_view rest = piece.substr(pos);
  switch (mode) {
    case TCaseMode::None:
      out.append(rest);
      break;
    case TCaseMode::Lower: {
      const std::string_view around = pos > 0 ? piece.substr(0, pos) : before;
      out += utf8::LowerInContext(rest, around, after);
      break;
    }
    case TCaseMode::Upper:
      out += utf8::Upper(rest);
      break;
  }
}

}  // namespace

// Two compiled forms of one expression. Code assumes valid UTF-8 and runs under the
// JIT: every name that reaches a method is valid, and checking that once per subject is
// cheaper than letting PCRE2 check it at every match of a walk. Tolerant (compiled on
// the first subject that holds invalid bytes) lets such bytes never match a character;
// it always runs in the interpreter, because the JIT of PCRE2 10.42 gets negated classes
// (\D \W \S) wrong in that mode: they skip every character beyond ASCII.
struct TRegExpr::TCompiled {
  pcre2_code* Code = nullptr;
  pcre2_code* Tolerant = nullptr;
  pcre2_match_data* Data = nullptr;
  pcre2_match_context* Context = nullptr;
  pcre2_jit_stack* JitStack = nullptr;
  int Groups = 0;

  ~TCompiled() {
    if (JitStack) pcre2_jit_stack_free(JitStack);
    if (Data) pcre2_match_data_free(Data);
    if (Context) pcre2_match_context_free(Context);
    if (Tolerant) pcre2_code_free(Tolerant);
    if (Code) pcre2_code_free(Code);
  }
};

namespace {

// Throws ERegExprError with PCRE2's message and the offset of the fault.
pcre2_code* CompileCode(const std::string& expression, std::uint32_t options) {
  int err = 0;
  PCRE2_SIZE errOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(), options, &err,
                                   &errOffset, nullptr);
  if (code == nullptr) {
    throw ERegExprError(fmt::format("Regular expression error: {} at offset {}", PcreMessage(err), errOffset));
  }
  return code;
}

}  // namespace

TRegExpr::TRegExpr() = default;

TRegExpr::TRegExpr(std::string_view expression, bool caseInsensitive)
    : expression_(expression), caseInsensitive_(caseInsensitive) {}

TRegExpr::~TRegExpr() = default;
TRegExpr::TRegExpr(TRegExpr&&) noexcept = default;
TRegExpr& TRegExpr::operator=(TRegExpr&&) noexcept = default;

void TRegExpr::SetExpression(std::string_view expression) {
  if (expression == expression_) return;
  expression_ = expression;
  compiled_.reset();
  matched_ = false;
}

void TRegExpr::SetCaseInsensitive(bool on) {
  if (on == caseInsensitive_) return;
  caseInsensitive_ = on;
  compiled_.reset();
  matched_ = false;
}

void TRegExpr::Compile() {
  compiled_.reset();
  matched_ = false;
  if (expression_.empty()) throw ERegExprError("Regular expression error: empty expression");
  auto c = std::make_unique<TCompiled>();
  c->Code = CompileCode(expression_, CompileOptions());
  // JIT is an optimisation only: without it the interpreter runs the same pattern.
  pcre2_jit_compile(c->Code, PCRE2_JIT_COMPLETE);
  uint32_t captures = 0;
  pcre2_pattern_info(c->Code, PCRE2_INFO_CAPTURECOUNT, &captures);
  c->Groups = static_cast<int>(captures);
  c->Data = pcre2_match_data_create_from_pattern(c->Code, nullptr);
  c->Context = pcre2_match_context_create(nullptr);
  if (c->Data == nullptr || c->Context == nullptr) throw std::bad_alloc();
  pcre2_set_match_limit(c->Context, kMatchLimit);
  pcre2_set_depth_limit(c->Context, kDepthLimit);
  pcre2_set_heap_limit(c->Context, kHeapLimitKiB);
  // The JIT's default 32 KiB stack gives up on long subjects that the limits above
  // would allow; a larger one (address space reserved, used on demand) keeps them on
  // the fast path.
  c->JitStack = pcre2_jit_stack_create(32 * 1024, kJitStackBytes, nullptr);
  if (c->JitStack) pcre2_jit_stack_assign(c->Context, nullptr, c->JitStack);
  compiled_ = std::move(c);
}

void TRegExpr::EnsureCompiled() {
  if (!compiled_) Compile();
}

std::uint32_t TRegExpr::CompileOptions() const { return kCompileOptions | (caseInsensitive_ ? PCRE2_CASELESS : 0); }

bool TRegExpr::Run(size_t start, std::uint32_t options) {
  matched_ = false;
  if (start > subject_.size()) return false;
  pcre2_code* code = compiled_->Code;
  if (subjectValid_) {
    // The text was checked once in Exec; a start inside a character moves on to the
    // next one, where a search may begin.
    while (start < subject_.size() && (static_cast<unsigned char>(subject_[start]) & 0xC0) == 0x80) ++start;
    options |= PCRE2_NO_UTF_CHECK;
  } else {
    if (compiled_->Tolerant == nullptr)
      compiled_->Tolerant = CompileCode(expression_, CompileOptions() | PCRE2_MATCH_INVALID_UTF);
    code = compiled_->Tolerant;
  }
  auto match = [&](std::uint32_t extra) {
    return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject_.data()), subject_.size(), start, options | extra,
                       compiled_->Data, compiled_->Context);
  };
  int rc = match(0);
  // The JIT's own stack is small; the interpreter's limits are the ones we mean.
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) rc = match(PCRE2_NO_JIT);
  if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) return false;
  if (rc < 0) throw ERegExprError("Regular expression error: " + PcreMessage(rc));
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(compiled_->Data);
  const size_t pairs = static_cast<size_t>(compiled_->Groups) + 1;
  ovector_.assign(ov, ov + 2 * pairs);
  // Groups beyond the highest one set in this match are stale in the match data.
  for (size_t i = static_cast<size_t>(rc); i < pairs; ++i) ovector_[2 * i] = ovector_[2 * i + 1] = PCRE2_UNSET;
  matched_ = true;
  return true;
}

bool TRegExpr::Exec(std::string_view subject, size_t start) {
  EnsureCompiled();
  subject_.assign(subject);
  subjectValid_ = utf8::IsValid(subject_);
  return Run(start, 0);
}

bool TRegExpr::ExecNext() {
  if (!matched_) return false;
  size_t from = ovector_[0];
  size_t to = ovector_[1];
  if (to > from) return Run(to, 0);
  // An empty match: first a non-empty match at the same place, then one code point on.
  if (to < from) to = from;  // \K can put the start after the end
  if (Run(to, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED)) return true;
  if (to >= subject_.size()) return false;
  return Run(to + utf8::SeqLength(subject_, to), 0);
}

int TRegExpr::GroupCount() const { return compiled_ ? compiled_->Groups : 0; }

bool TRegExpr::GroupMatched(int group) const {
  return matched_ && group >= 0 && static_cast<size_t>(group) * 2 + 1 < ovector_.size() &&
         ovector_[2 * group] != PCRE2_UNSET;
}

size_t TRegExpr::MatchPos(int group) const {
  return GroupMatched(group) ? ovector_[2 * group] : std::string::npos;
}

size_t TRegExpr::MatchLen(int group) const {
  if (!GroupMatched(group)) return 0;
  size_t a = ovector_[2 * group];
  size_t b = ovector_[2 * group + 1];
  return b > a ? b - a : 0;
}

std::string TRegExpr::Match(int group) const {
  if (!GroupMatched(group)) return {};
  return subject_.substr(MatchPos(group), MatchLen(group));
}

std::string TRegExpr::Substitute(std::string_view tpl) const {
  std::string out;
  TCaseMode oneShot = TCaseMode::None;
  TCaseMode mode = TCaseMode::None;
  auto put = [&](std::string_view piece) { AppendCased(out, piece, {}, {}, oneShot, mode); };
  auto putGroup = [&](int group) {
    if (!GroupMatched(group)) return;
    const std::string_view subject = subject_;
    const size_t from = MatchPos(group);
    const size_t to = from + MatchLen(group);
    AppendCased(out, subject.substr(from, to - from), subject.substr(0, from), subject.substr(to), oneShot, mode);
  };
  size_t i = 0;
  while (i < tpl.size()) {
    char c = tpl[i];
    if (c == '$' && i + 1 < tpl.size()) {
      char n = tpl[i + 1];
      if (n >= '0' && n <= '9') {
        putGroup(n - '0');
        i += 2;
        continue;
      }
      if (n == '&') {
        putGroup(0);
        i += 2;
        continue;
      }
      if (n == '{') {
        size_t close = tpl.find('}', i + 2);
        std::string_view digits =
            close == std::string_view::npos ? std::string_view() : tpl.substr(i + 2, close - i - 2);
        bool ok = !digits.empty() && digits.size() <= 4 &&
                  digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (ok) {
          int group = 0;
          for (char d : digits) group = group * 10 + (d - '0');
          putGroup(group);
          i = close + 1;
          continue;
        }
      }
      put("$");
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < tpl.size()) {
      char n = tpl[i + 1];
      i += 2;
      switch (n) {
        case 'n': put("\n"); break;
        case 'r': put("\r"); break;
        case 't': put("\t"); break;
        case 'l': oneShot = TCaseMode::Lower; break;
        case 'u': oneShot = TCaseMode::Upper; break;
        case 'L': mode = TCaseMode::Lower; break;
        case 'U': mode = TCaseMode::Upper; break;
        case 'E': mode = TCaseMode::None; oneShot = TCaseMode::None; break;
        default: {
          // Any other escaped character stands for itself (a whole code point).
          size_t start = i - 1;
          size_t len = utf8::SeqLength(tpl, start);
          put(tpl.substr(start, len));
          i = start + len;
          break;
        }
      }
      continue;
    }
    // Plain text up to the next "$" or "\\" goes in as one piece.
    size_t end = i + 1;
    while (end < tpl.size() && tpl[end] != '$' && tpl[end] != '\\') ++end;
    put(tpl.substr(i, end - i));
    i = end;
  }
  return out;
}

std::string TRegExpr::Replace(std::string_view subject, std::string_view replacement, bool useSubstitution) {
  std::string out;
  size_t last = 0;
  for (bool found = Exec(subject); found; found = ExecNext()) {
    size_t from = MatchPos(0);
    size_t to = from + MatchLen(0);
    if (from < last) continue;
    out.append(subject_, last, from - last);
    if (useSubstitution) {
      out += Substitute(replacement);
    } else {
      out.append(replacement);
    }
    last = to;
  }
  out.append(subject_, last, std::string::npos);
  return out;
}

std::string TRegExpr::Quote(std::string_view text) {
  static constexpr std::string_view kMeta = "\\^$.|?*+()[]{}-/#";
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    if (kMeta.find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace vant
