// TagsMedia: tags that write an item's normalised media values (audio numbering and
// year, picture size and resolution, play time) and its GPS position and place names.
//
// Numbers that users read as decimals (seconds of arc, sizes in centimetres) are
// rounded on their shortest decimal form, half away from zero, so 12.345 seconds give
// "12.35" as written in the file, not "12.34" from the nearest binary double.
#include <charconv>
#include <cmath>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/items/text/DateFormat.h"
#include "core/items/text/TextUtils.h"
#include "metadata/MediaValues.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// `value` with `decimals` digits after a ".", rounded half away from zero on the
// shortest text that reads back as the same double.
std::string FormatDecimal(double value, int decimals) {
  if (!std::isfinite(value)) return TTagParser::FormatNumber(0, decimals);
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  size_t dot = text.find('.');
  std::string digits(text.substr(0, dot));  // integer digits, then the kept decimals
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  const size_t places = static_cast<size_t>(decimals);
  for (size_t i = 0; i < places; ++i) digits.push_back(i < fraction.size() ? fraction[i] : '0');
  if (fraction.size() > places && fraction[places] >= '5') {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i - 1];
  }
  std::string out;
  bool zero = digits.find_first_not_of('0') == std::string::npos;
  if (negative && !zero) out.push_back('-');
  out.append(digits, 0, digits.size() - places);
  if (places > 0) {
    out.push_back('.');
    out.append(digits, digits.size() - places, places);
  }
  return out;
}

// ---- Audio ----

void FormatTrackNumber(std::string& value, int32_t number, int32_t total, const TTagParams& params) {
  if (number < 1) return;
  size_t width = 1;
  if (Config.IncNrZeroPadding) {
    if (total >= 1) {
      width = static_cast<size_t>(DigitCount(total));
    } else {
      size_t p1 = params.empty() ? 0 : utf8::Length(params[0]);
      width = std::max(p1, static_cast<size_t>(DigitCount(BatchItemCount())));
    }
  }
  value = FormatPaddedInteger(number, width);
}

// A year the file does not hold gives an empty value: a "0" would end up in names.
void TagAudioYear(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  int64_t year = 0;
  if (!TryParseTagInt(item.ExtraOrEmpty().id3Year, year)) return;
  if (!params.empty() && utf8::Length(params[0]) == 2 && params[0][0] != '+' && params[0][0] != '-')
    value = FormatPaddedInteger(year % 100, 2);
  else
    value = FormatPaddedInteger(year, 0);
}

void TagAudioTrack(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  FormatTrackNumber(value, item.Track, item.TrackCount, params);
}

void TagAudioTrackCount(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  value = FormatPaddedInteger(item.TrackCount, 0);
}

void TagAudioDisc(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  FormatTrackNumber(value, item.Disc, item.DiscCount, params);
}

void TagAudioDiscCount(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  value = FormatPaddedInteger(item.DiscCount, 0);
}

// ---- Picture size ----

// A pixel count, or with P2 "inch", "cm" or "mm" the printed size at the item's DPI.
void FormatTagDimension(std::string& value, int32_t count, const TTagParams& params, const TRenInfo& item) {
  if (count < 1) return;
  if (params.size() < 2 || item.DPI < 1) {
    value = FormatTagInteger(count, params);
    return;
  }
  std::string unit = utf8::LowerAscii(params[1]);
  double inches = static_cast<double>(count) / item.DPI;
  double size;
  if (unit == "inch")
    size = inches;
  else if (unit == "cm")
    size = inches * 2.54;
  else if (unit == "mm")
    size = inches * 25.4;
  else {
    value = FormatTagInteger(count, params);
    return;
  }
  value = FormatDecimal(size, 1);
  size_t dot = value.find('.');
  if (dot != std::string::npos) value.replace(dot, 1, UserFormatSettings().DecimalSeparator);
}

void TagWidth(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  FormatTagDimension(value, item.Width, params, item);
}

void TagHeight(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  FormatTagDimension(value, item.Height, params, item);
}

// Every picture has a resolution (72 when the file names none); a file that is no
// picture, or has no reader, has none, and gives an empty value rather than "0".
void TagDpi(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  if (item.DPI >= 1) value = FormatTagInteger(item.DPI, params);
}

// The keys the frame rate and play time tags look up.
constexpr std::string_view kFrameRateKeys[] = {"FrameRate"};
constexpr std::string_view kDurationKeys[] = {"duration"};

// ---- Frame rate ----

// A video's normalised rate: the exact one where the file holds it ("29.97" of an
// NTSC AVI, whose own "FrameRate" key is a whole number). Other items give their
// "FrameRate" value as a key would.
void TagFrameRate(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  value = item.ExtraOrEmpty().VideoFrameRate;
  if (value.empty()) value = item.GetMetaValue(kFrameRateKeys[0]);
}

// ---- GPS ----

// An item without a position gets status 122 unless it already has another status.
void CheckGps(TRenInfo& item) {
  if (!item.GpsExists && item.ErrorCode == scOk) item.SetErrorCode(scNoGps);
}

template <std::string (TRenInfo::*Getter)() const>
void TagGpsDecimal(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  CheckGps(item);
  value = (item.*Getter)();
}

template <double TRenInfo::TExtra::*Field, int Decimals>
void TagGpsNumber(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  CheckGps(item);
  value = FormatDecimal(item.ExtraOrEmpty().*Field, Decimals);
}

template <std::string TRenInfo::TExtra::*Field>
void TagGpsText(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  CheckGps(item);
  value = item.ExtraOrEmpty().*Field;
}

template <const std::string& (TRenInfo::*Getter)()>
void TagGpsPlace(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  CheckGps(item);
  value = (item.*Getter)();
}

// ---- Play time ----

// Readers store whole seconds, a GIF's play time has decimals ("1.5") and exiftool
// writes "1.71 s (approx)" or "0:01:05": all are read, rounded to the nearest second
// (halves up, so half a second still shows).
THms PlayTime(const TRenInfo& item) {
  double seconds = 0;
  if (!ParseDurationText(item.GetMetaValue(kDurationKeys[0]), seconds)) return MillisecondsToHms(0);
  return MillisecondsToHms(static_cast<int64_t>(std::llround(seconds)) * 1000);
}

void TagDuration(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  THms t = PlayTime(item);
  value = FormatDuration(t.Hours, t.Minutes, t.Seconds);
}

// The time-part form of the date tags: two digits, one when P1 has one character.
void FormatTimePart(std::string& value, int64_t number, const TTagParams& params) {
  value = FormatPaddedInteger(number, !params.empty() && utf8::Length(params[0]) == 1 ? 1 : 2);
}

void TagDurationHour(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  FormatTimePart(value, PlayTime(item).Hours, params);
}

void TagDurationMin(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  FormatTimePart(value, PlayTime(item).Minutes, params);
}

void TagDurationSec(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  FormatTimePart(value, PlayTime(item).Seconds, params);
}

using R = TRenInfo;

// Every tag here reads the item's metadata values: they are read first when that was
// put off.
template <TTagMethodFn F>
void Media(TTagParser& parser, std::string& value, const TTagParams& params, int index, TRenInfo& item) {
  item.EnsureMetaLoaded();
  F(parser, value, params, index, item);
}

// The GPS tags read the position, which may be parsed only when first asked for.
template <TTagMethodFn F>
void Gps(TTagParser& parser, std::string& value, const TTagParams& params, int index, TRenInfo& item) {
  item.EnsureGpsParsed();
  F(parser, value, params, index, item);
}

}  // namespace

void AddMediaTags(TTagTable& table) {
  table.AddTag("id3 year", Media<TagAudioYear>, true);
  table.AddTag("audio year", Media<TagAudioYear>, true);
  table.AddTag("id3 track", Media<TagAudioTrack>, true);
  table.AddTag("audio track", Media<TagAudioTrack>, true);
  table.AddTag("id3 trackcount", Media<TagAudioTrackCount>, true);
  table.AddTag("audio trackcount", Media<TagAudioTrackCount>, true);
  table.AddTag("id3 disc", Media<TagAudioDisc>, true);
  table.AddTag("audio disc", Media<TagAudioDisc>, true);
  table.AddTag("id3 disccount", Media<TagAudioDiscCount>, true);
  table.AddTag("audio disccount", Media<TagAudioDiscCount>, true);

  table.AddTag("width", Media<TagWidth>, true);
  table.AddTag("img width", Media<TagWidth>, true);
  table.AddTag("video width", Media<TagWidth>, true);
  table.AddTag("height", Media<TagHeight>, true);
  table.AddTag("img height", Media<TagHeight>, true);
  table.AddTag("video height", Media<TagHeight>, true);
  table.AddTag("img dpi", Media<TagDpi>, true);
  table.AddTag("dpi", Media<TagDpi>, true);
  table.AddTag("framerate", Media<TagFrameRate>, true, false, kFrameRateKeys);

  table.AddTag("gps lat", Gps<TagGpsDecimal<&R::GetLatitudeStr>>, true);
  table.AddTag("gps lat deg", Gps<TagGpsNumber<&R::TExtra::GpsLatitudeDegrees, 0>>, true);
  table.AddTag("gps lat min", Gps<TagGpsNumber<&R::TExtra::GpsLatitudeMinutes, 0>>, true);
  table.AddTag("gps lat sec", Gps<TagGpsNumber<&R::TExtra::GpsLatitudeSeconds, 2>>, true);
  table.AddTag("gps lat dir", Gps<TagGpsText<&R::TExtra::GpsLatitudeDirection>>, false);
  table.AddTag("gps lng", Gps<TagGpsDecimal<&R::GetLongitudeStr>>, false);
  table.AddTag("gps lng deg", Gps<TagGpsNumber<&R::TExtra::GpsLongitudeDegrees, 0>>, true);
  table.AddTag("gps lng min", Gps<TagGpsNumber<&R::TExtra::GpsLongitudeMinutes, 0>>, true);
  table.AddTag("gps lng sec", Gps<TagGpsNumber<&R::TExtra::GpsLongitudeSeconds, 2>>, true);
  table.AddTag("gps lng dir", Gps<TagGpsText<&R::TExtra::GpsLongitudeDirection>>, false);
  table.AddTag("gps alt", Gps<TagGpsNumber<&R::TExtra::GpsAltitude, 0>>, false);
  table.AddTag("gps city", Gps<TagGpsPlace<&R::GetGpsCity>>, false);
  table.AddTag("gps state", Gps<TagGpsPlace<&R::GetGpsState>>, false);
  table.AddTag("gps state short", Gps<TagGpsPlace<&R::GetGpsStateShort>>, false);
  table.AddTag("gps country", Gps<TagGpsPlace<&R::GetGpsCountry>>, false);
  table.AddTag("gps country short", Gps<TagGpsPlace<&R::GetGpsCountryShort>>, false);

  table.AddTag("video duration", Media<TagDuration>, false, false, kDurationKeys);
  table.AddTag("duration", Media<TagDuration>, false, false, kDurationKeys);
  table.AddTag("video hour", Media<TagDurationHour>, true, false, kDurationKeys);
  table.AddTag("duration hour", Media<TagDurationHour>, true, false, kDurationKeys);
  table.AddTag("video min", Media<TagDurationMin>, true, false, kDurationKeys);
  table.AddTag("duration min", Media<TagDurationMin>, true, false, kDurationKeys);
  table.AddTag("video sec", Media<TagDurationSec>, true, false, kDurationKeys);
  table.AddTag("duration sec", Media<TagDurationSec>, true, false, kDurationKeys);
}

}  // namespace vant
