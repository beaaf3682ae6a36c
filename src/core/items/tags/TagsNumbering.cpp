// TagsNumbering: the tags that number the items of a batch and draw random values.
//
// A counter's value for the item at position k is start + step * k, computed in 64 bits
// with every step checked: a value that leaves the range is a tag error, never a wrapped
// number. k is the index the method passes, or, when unchecked items are skipped, the
// number of checked items before it in the work list. Zero padding is wide enough for
// the last value of the batch, so every name of one run has the same width.
#include <algorithm>
#include <random>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/items/text/TextUtils.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

constexpr int64_t kMaxRandomLetters = 1024;

// The first parameter of a numbering tag counts as absent when it is empty.
const std::string* NumberParam(const TTagParams& params, size_t i) {
  if (i >= params.size() || (i == 0 && params[0].empty())) return nullptr;
  return &params[i];
}

int64_t CheckedSequence(int64_t start, int64_t step, int64_t k) {
  int64_t offset = 0, value = 0;
  if (__builtin_mul_overflow(step, k, &offset) || __builtin_add_overflow(start, offset, &value))
    throw ETagError("Number out of range");
  return value;
}

// Position of the item in the numbering.
int64_t NumberingPosition(int index) {
  if (index < 0) index = 0;
  if (BatchSkipsUnchecked()) return static_cast<int64_t>(CountCheckedBefore(static_cast<size_t>(index)));
  return index;
}

// Position of the batch's last item (a batch of 0 items is numbered as one of 1).
int64_t LastPosition() {
  return std::max<int64_t>(BatchItemCount(), 1) - 1;
}

// Digits of a number's magnitude; the sign is not a digit.
size_t MagnitudeDigits(int64_t number, int base) {
  return static_cast<size_t>(DigitCount(number, base));
}

// Start text, start and step of the counters ("inc nr", "dec nr", "inc hex", "inc roman",
// "inc nrdir"): P1 defaults to "1", P2 to 1.
struct TCounter {
  std::string_view startText = "1";
  int64_t start = 1;
  int64_t step = 1;

  explicit TCounter(const TTagParams& params) {
    if (const std::string* p1 = NumberParam(params, 0)) startText = *p1;
    start = ParseTagInt(startText);
    if (const std::string* p2 = NumberParam(params, 1)) step = ParseTagInt(*p2);
  }

  // Characters of the start text, without a sign: "001" asks for three digits.
  size_t StartWidth() const {
    std::string_view digits = startText;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    return utf8::Length(digits);
  }

  // `value` in `base`, zero-padded to the start text and to the digits of the value at
  // position `lastK` when zero padding is on.
  std::string Format(int64_t value, int64_t lastK, int base) const {
    if (!Config.IncNrZeroPadding) return FormatPaddedInteger(value, 0, base);
    int64_t last = CheckedSequence(start, step, lastK);
    return FormatPaddedInteger(value, std::max(StartWidth(), MagnitudeDigits(last, base)), base);
  }
};

std::mt19937_64& RandomEngine() {
  // Seeded once per process: reseeding per pattern from the clock repeats values for
  // patterns prepared within the same tick.
  static std::mt19937_64 engine = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  return engine;
}

void TagNumItems(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo&) {
  value = FormatTagInteger(BatchItemCount(), params);
}

void TagIncNr(TTagParser&, std::string& value, const TTagParams& params, int index, TRenInfo&) {
  TCounter counter(params);
  int64_t number = CheckedSequence(counter.start, counter.step, NumberingPosition(index));
  value = counter.Format(number, LastPosition(), 10);
}

void TagDecNr(TTagParser&, std::string& value, const TTagParams& params, int index, TRenInfo&) {
  TCounter counter(params);
  int64_t k = LastPosition() - NumberingPosition(index);
  int64_t number = CheckedSequence(counter.start, counter.step, k);
  value = counter.Format(number, LastPosition(), 10);
}

void TagIncAlpha(TTagParser&, std::string& value, const TTagParams& params, int index, TRenInfo&) {
  std::string_view startText = "A";
  if (const std::string* p1 = NumberParam(params, 0)) startText = *p1;
  bool lowerCase = startText[0] >= 'a' && startText[0] <= 'z';
  int64_t step = 1;
  if (const std::string* p2 = NumberParam(params, 1)) step = ParseTagInt(*p2);
  int64_t start = LettersToInt(startText, lowerCase);
  value = IntToLetters(CheckedSequence(start, step, NumberingPosition(index)), lowerCase);
}

void TagIncHex(TTagParser&, std::string& value, const TTagParams& params, int index, TRenInfo&) {
  TCounter counter(params);
  int64_t number = CheckedSequence(counter.start, counter.step, NumberingPosition(index));
  value = counter.Format(number, LastPosition(), 16);
}

void TagIncRoman(TTagParser&, std::string& value, const TTagParams& params, int index, TRenInfo&) {
  TCounter counter(params);
  int64_t number = CheckedSequence(counter.start, counter.step, NumberingPosition(index));
  if (number > kMaxRoman) throw ETagError("Number too large for roman numerals");
  // Roman numerals have no zero and no negative numbers: both give an empty value.
  value = number < 1 ? std::string() : IntToRoman(number);
}

void TagRand(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo&) {
  int64_t minimum = 0, maximum = 2147483647;
  if (const std::string* p1 = NumberParam(params, 0)) minimum = ParseTagInt(*p1);
  if (const std::string* p2 = NumberParam(params, 1)) maximum = ParseTagInt(*p2);
  int64_t low = std::min(minimum, maximum);
  uint64_t distance = static_cast<uint64_t>(std::max(minimum, maximum)) - static_cast<uint64_t>(low);
  int64_t number = low;
  if (distance > 0) {
    std::uniform_int_distribution<uint64_t> draw(0, distance - 1);
    number = static_cast<int64_t>(static_cast<uint64_t>(low) + draw(RandomEngine()));
  }
  value = FormatPaddedInteger(number, MagnitudeDigits(maximum, 10));
}

void TagRandStr(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo&) {
  int64_t length = 8;
  if (const std::string* p1 = NumberParam(params, 0)) length = ParseTagInt(*p1);
  if (length < 0) length = 8;
  if (length > kMaxRandomLetters) throw ETagError("Random text too long");
  std::uniform_int_distribution<int> draw(0, 24);  // "a" to "y"
  value.resize(static_cast<size_t>(length));
  for (char& c : value) c = static_cast<char>('a' + draw(RandomEngine()));
}

void TagIncNrDir(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  TCounter counter(params);
  int64_t number = 0;  // an unchecked item while skipping: no counter moves
  if (item.Checked || !BatchSkipsUnchecked())
    number = NextFolderNumber(ExtractFilePath(item.Filename), counter.start, counter.step);
  item.EnsureFolderCounts();
  int64_t entries = item.isFile ? item.FilesInDir : item.DirsInDir;
  value = counter.Format(number, std::max<int64_t>(entries, 1) - 1, 10);
}

}  // namespace

void AddNumberingTags(TTagTable& table) {
  table.AddTag("num items", TagNumItems, true, true);
  table.AddTag("inc nr", TagIncNr, true, true);
  table.AddTag("dec nr", TagDecNr, true, true);
  table.AddTag("inc alpha", TagIncAlpha, false, true);
  table.AddTag("inc hex", TagIncHex, false, true);
  table.AddTag("inc roman", TagIncRoman, false, true);
  table.AddTag("rand", TagRand, true);
  table.AddTag("rand str", TagRandStr, false, true);
  table.AddTag("inc nrdir", TagIncNrDir, false, true);
}

}  // namespace vant
