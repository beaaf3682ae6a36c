// MethodRenumber: finds the n-th number in the working text and replaces it, either by
// a fresh sequence (start value plus the item's index times a step) or by the old value
// plus a difference, zero-padded to a chosen or automatic width.
//
// Numbers are runs of the ASCII digits 0-9 (optionally with a "-" in front). Values are
// 64-bit and checked: a number that does not fit gives that item status 101 with the
// message "Number out of range"; the run goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/methods/BatchMethod.h"

namespace vant {

// Both are read leniently: a text they do not know gives the first value.
enum class TRenumberChange : uint8_t { Absolute = 0, Relative = 1 };
enum class TZeroPadType : uint8_t { Auto = 0, Manual = 1, No = 2 };

class TBatchMethodRenumber : public TBatchMethod {
 public:
  static const TBatchMethodClass kClass;  // identity and option table
  const TBatchMethodClass& Class() const override { return kClass; }

  // Widths beyond any possible name are cut to this, so a stored width cannot make
  // the method allocate without bound; such a name fails validation either way.
  static constexpr int32_t kMaxNumberLength = 1024;

  int32_t NumberPosition = 1;  // which number in the text, 1 = the first
  TRenumberChange Change = TRenumberChange::Absolute;
  TApplyTo ApplyTo = TApplyTo::Name;
  int32_t NewNumber = 1;         // first number of the absolute sequence
  int32_t NumberDifference = 1;  // added in relative mode
  int32_t Skip = 1;              // step between consecutive items in absolute mode
  TZeroPadType ZeroPad = TZeroPadType::Auto;
  int32_t NumberLength = 3;  // padding width in manual mode
  bool NegativeNumbers = false;  // a "-" right before the digits belongs to the number

  // The item's index counts every item of the work list, also those the condition
  // leaves out. Automatic padding: relative keeps the old number's digit count;
  // absolute uses the digit count of the largest absolute value of the sequence ("no"
  // pads like "auto"). A negative number pads after its sign ("-005").
  void Apply(const TWorkList& items, bool testMode) override;
  std::string GetSummary() const override { return {}; }
  // From its texts, the names, the folders and the list positions alone.
  bool ReadsFileInfo() const override { return TextsReadFileInfo(); }
  // The older form has no "numberdifference": "newnumber" sets both numbers.
  void LoadFromStrings(const TKeyValueList& values) override;
};

}  // namespace vant
