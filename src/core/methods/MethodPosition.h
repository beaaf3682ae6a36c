// MethodPosition: the three methods that work on character positions of the new name:
// Add inserts a text, Remove deletes a run of characters, Move cuts a run and inserts
// it elsewhere.
//
// Every position or count option is a text: a number, a search text (tags allowed) or,
// with regular expressions on, an expression; EvaluatePosition turns it into a number
// for each item. Positions and counts are characters (code points) in every mode, also
// with expressions, so no count ever cuts a character in half. Backwards counts
// positions from the end of the working text; with expressions on, Backwards and
// Relative play no part in where a match is found.
//
// An option that is empty counts as "1", as it does after loading.
#pragma once

#include <string>

#include "core/methods/BatchMethod.h"

namespace vant {

class TBatchMethodAdd : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  std::string Position = "1";
  std::string AddText;  // tags allowed
  bool Backwards = false;
  TApplyTo ApplyTo = TApplyTo::Name;
  bool RegularExpressions = false;

  // A position past the end appends; a number counted backwards beyond the start
  // prepends; position 0 (a search text not found) inserts nothing, except with an
  // expression, where it inserts at the start. With ApplyTo extension the result always
  // gets a dot in front, so text added before the extension's first character keeps it.
  // An expression that does not compile gives that item status 117 with the engine's
  // message; the next item is still processed.
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return Position + ":" + AddText; }
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }
};

class TBatchMethodRemove : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  std::string Start = "1";
  std::string Count = "1";
  bool Backwards = false;
  TApplyTo ApplyTo = TApplyTo::Name;
  bool RegularExpressions = false;

  // Backwards (without an expression) ends the removed run at the start position. A
  // position or count below 1 removes nothing; a run past the end removes to the end.
  // Expression errors as for Add.
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return Start + ":" + Count; }
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }
};

class TBatchMethodMove : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  TApplyTo ApplyTo = TApplyTo::Name;
  std::string MoveFrom = "1";
  std::string MoveCount = "1";
  std::string MoveTo = "1";
  bool Relative = false;  // the target counts from the source position
  bool Backwards = false;
  bool RegularExpressions = false;

  // Never loses or duplicates characters: a cut run that would begin before the name
  // moves nothing, and a target below the start of the name is the start. Unbalanced
  // tags mark every item that passes the condition, whatever its status. Expression
  // errors as for Add.
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return MoveFrom + ":" + MoveTo + ":" + MoveCount; }
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }
};

}  // namespace vant
