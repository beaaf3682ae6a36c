// The GPS facets of TRenInfo: the position parsed from the reader's values (put off
// until something asks for it while only the values asked for are kept), its texts, and
// the place names looked up through the run's callback once per item.
#include <fmt/format.h>

#include <cmath>
#include <string>

#include "core/items/list/RenInfo.h"
#include "core/items/text/TextUtils.h"
#include "metadata/MetaData.h"
#include "platform/Utf8.h"

namespace vant {
namespace {

// Rounds half to even, as the position test has always done: 0.5 seconds is no position.
bool RoundsToZero(double v) { return std::nearbyint(v) == 0.0; }

// Metres above sea level, negative below it: EXIF and XMP keep the sign apart, in
// "GPSAltitudeRef" (1 is below sea level).
double GpsAltitudeOf(const TMetaData& m) {
  const double altitude = ParseGpsAltitude(m.GetValue("GPSAltitude"));
  const std::string ref(MetaValueText(m.GetValue("GPSAltitudeRef")));
  const bool below = ref == "1" || utf8::EqualsIgnoreAsciiCase(ref, "Below Sea Level");
  return below && altitude > 0 ? -altitude : altitude;
}

}  // namespace

void TRenInfo::NormalizeGpsMeta() {
  if (!MetaData || GpsParsed) return;
  GpsParsed = true;
  const std::string lat = MetaData->GetValue("GPSLatitude");
  const std::string lon = MetaData->GetValue("GPSLongitude");
  GpsExists = !lat.empty() && !lon.empty();
  if (!GpsExists) return;
  TGpsCoordinate la = ParseGpsCoordinate(lat);
  TGpsCoordinate lo = ParseGpsCoordinate(lon);
  TExtra& extra = Extra();
  extra.GpsLatitudeDegrees = la.Degrees;
  extra.GpsLatitudeMinutes = la.Minutes;
  extra.GpsLatitudeSeconds = la.Seconds;
  extra.GpsLatitudeDirection = la.Direction;
  extra.GpsLongitudeDegrees = lo.Degrees;
  extra.GpsLongitudeMinutes = lo.Minutes;
  extra.GpsLongitudeSeconds = lo.Seconds;
  extra.GpsLongitudeDirection = lo.Direction;
  if (RoundsToZero(la.Degrees) && RoundsToZero(la.Minutes) && RoundsToZero(la.Seconds) && RoundsToZero(lo.Degrees) &&
      RoundsToZero(lo.Minutes) && RoundsToZero(lo.Seconds)) {
    GpsExists = false;
  }
  extra.GpsAltitude = GpsAltitudeOf(*MetaData);
}

void TRenInfo::EnsureGpsParsed() {
  EnsureMetaLoaded();
  if (!gpsPutOff_) return;
  if (KeepsAskedMetaValuesOnly()) ReadMetaAgain();
  gpsPutOff_ = false;
  NormalizeGpsMeta();
}

void TRenInfo::EnsureGpsLocation() {
  EnsureGpsParsed();
  if (!GpsExists || Callbacks == nullptr || !Callbacks->OnFetchGps) return;
  if (!GpsLocationFetched) {
    // The look-up gives a failure to the items itself.
    Callbacks->OnFetchGps(*this);
  } else if (const TExtra& extra = ExtraOrEmpty(); extra.GpsLookupStatus != 0) {
    // Looked up in an earlier run, which reset the status this run started with.
    SetErrorCode(extra.GpsLookupStatus);
    ErrorMessage = extra.GpsLookupMessage;
  }
}

const std::string& TRenInfo::GetGpsCity() {
  EnsureGpsLocation();
  return ExtraOrEmpty().GpsCity;
}

const std::string& TRenInfo::GetGpsState() {
  EnsureGpsLocation();
  return ExtraOrEmpty().GpsState;
}

const std::string& TRenInfo::GetGpsStateShort() {
  EnsureGpsLocation();
  return ExtraOrEmpty().GpsStateShort;
}

const std::string& TRenInfo::GetGpsCountry() {
  EnsureGpsLocation();
  return ExtraOrEmpty().GpsCountry;
}

const std::string& TRenInfo::GetGpsCountryShort() {
  EnsureGpsLocation();
  return ExtraOrEmpty().GpsCountryShort;
}

std::string TRenInfo::GetLatitudeStr() const {
  const TExtra& e = ExtraOrEmpty();
  return fmt::format(
      "{:.4f}", DmsToDecimal(e.GpsLatitudeDegrees, e.GpsLatitudeMinutes, e.GpsLatitudeSeconds, e.GpsLatitudeDirection));
}

std::string TRenInfo::GetLongitudeStr() const {
  const TExtra& e = ExtraOrEmpty();
  return fmt::format("{:.4f}", DmsToDecimal(e.GpsLongitudeDegrees, e.GpsLongitudeMinutes, e.GpsLongitudeSeconds,
                                            e.GpsLongitudeDirection));
}

}  // namespace vant
