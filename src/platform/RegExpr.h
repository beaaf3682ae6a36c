// RegExpr: the one wrapper around PCRE2; nobody else calls PCRE2.
//
// Flavour: UTF-8 patterns and subjects; subjects may hold invalid bytes, which simply
// never match a character. "." matches line breaks too, "$" only at the very end.
// Letters are letters in every alphabet: \w \b [[:alpha:]] know "é", "ß", "Σ" and
// full-width letters, \d and [[:digit:]] every decimal digit (Arabic-Indic and
// full-width ones too, as a person reads them), \s every space; \D \W \S are their
// exact complements. \C is refused (it could cut a character in two). Case is respected
// unless the object is made case-insensitive, and then in every alphabet ("É" finds
// "é", "Σ" finds "σ" and "ς").
// Match and backtracking limits turn a runaway pattern into an ERegExprError instead of
// a frozen preview.
//
// Offsets are byte offsets into the subject. A search after an empty match first
// tries a non-empty match at the same place, then moves on by one code point, so a
// walk over all matches always ends.
//
// Replacement templates are expanded by Substitute, our own syntax:
//   $0 or $& the whole match, $1 .. $9 a group, ${nn} any group (a group that did not
//   take part, or does not exist, gives nothing); "$" before anything else is itself.
//   \n \r \t a line feed, carriage return, tab; \\ and \$ the character itself;
//   \l \u the next character in lower / title case (upper case but for the digraph
//   letters); \L \U everything after in lower / upper case until \E; "\" before any
//   other character gives that character. Case works in every alphabet, a capital
//   sigma that ends a word in the subject lowers to "ς", and "ß" keeps its form in
//   upper case (a name does not grow by a letter).
//
// A TRegExpr object is not thread-safe; it keeps a copy of the last subject.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"

namespace vant {

// Every error of the engine: compile errors read
// "Regular expression error: <message> at offset N"; match errors (limits) read
// "Regular expression error: <message>".
class ERegExprError : public EVantError {
 public:
  using EVantError::EVantError;
};

class TRegExpr {
 public:
  TRegExpr();
  // The expression is compiled on first use (or by Compile); an empty expression
  // raises when used.
  explicit TRegExpr(std::string_view expression, bool caseInsensitive = false);
  ~TRegExpr();
  TRegExpr(TRegExpr&&) noexcept;
  TRegExpr& operator=(TRegExpr&&) noexcept;
  TRegExpr(const TRegExpr&) = delete;
  TRegExpr& operator=(const TRegExpr&) = delete;

  const std::string& Expression() const { return expression_; }
  void SetExpression(std::string_view expression);
  bool CaseInsensitive() const { return caseInsensitive_; }
  void SetCaseInsensitive(bool on);

  // Compiles now; throws ERegExprError.
  void Compile();

  // Searches `subject` from byte offset `start` (a start inside a character begins at
  // the next one). Returns whether a match was found; the match then stays available
  // until the next Exec. Throws ERegExprError.
  bool Exec(std::string_view subject, size_t start = 0);
  // Next match in the same subject after the current one. REQUIRES: a successful Exec.
  bool ExecNext();
  // True when the expression matches somewhere in the subject.
  bool Matches(std::string_view subject) { return Exec(subject, 0); }

  // The current match. Group 0 is the whole match; 1..GroupCount() the capture groups.
  int GroupCount() const;
  bool GroupMatched(int group) const;
  size_t MatchPos(int group = 0) const;  // byte offset, or npos when the group did not match
  size_t MatchLen(int group = 0) const;  // 0 when the group did not match
  std::string Match(int group = 0) const;
  const std::string& Subject() const { return subject_; }

  // The template expanded for the current match (see the syntax above).
  std::string Substitute(std::string_view replacementTemplate) const;

  // Every match of `subject` replaced; with `useSubstitution` the replacement is a
  // template, else literal text.
  std::string Replace(std::string_view subject, std::string_view replacement, bool useSubstitution);

  // `text` with every character that has a meaning in a pattern escaped.
  static std::string Quote(std::string_view text);

  static constexpr std::uint32_t kMatchLimit = 10'000'000;
  static constexpr std::uint32_t kDepthLimit = 100'000;
  static constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;
  static constexpr size_t kJitStackBytes = 8 * 1024 * 1024;

 private:
  struct TCompiled;
  std::uint32_t CompileOptions() const;
  bool Run(size_t start, std::uint32_t options);
  void EnsureCompiled();

  std::string expression_;
  bool caseInsensitive_ = false;
  std::unique_ptr<TCompiled> compiled_;
  std::string subject_;
  bool subjectValid_ = true;  // subject_ is valid UTF-8
  bool matched_ = false;
  std::vector<size_t> ovector_;  // pairs of offsets of the current match
};

}  // namespace vant
