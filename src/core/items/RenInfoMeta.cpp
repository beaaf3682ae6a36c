// The metadata facets of TRenInfo: its reader, the normalised media values, GPS and
// the lazy look-ups. Until the reader model is in place an item simply has no reader.
#include <fmt/format.h>

#include "core/items/RenInfo.h"

namespace vant {
namespace {

std::string DecimalDegrees(double degrees, double minutes, double seconds, const std::string& direction) {
  double value = degrees + minutes / 60.0 + seconds / 3600.0;
  if (direction == "S" || direction == "W") value = -value;
  return fmt::format("{:.4f}", value);
}

}  // namespace

void TRenInfo::CreateMetaReader() {}

void TRenInfo::LoadMetaInfo() {}

void TRenInfo::EnsureGpsLocation() {
  if (GpsExists && !GpsLocationFetched && OnFetchGps) OnFetchGps(*this);
}

const std::string& TRenInfo::GetGpsCity() {
  EnsureGpsLocation();
  return GpsCity;
}

const std::string& TRenInfo::GetGpsState() {
  EnsureGpsLocation();
  return GpsState;
}

const std::string& TRenInfo::GetGpsStateShort() {
  EnsureGpsLocation();
  return GpsStateShort;
}

const std::string& TRenInfo::GetGpsCountry() {
  EnsureGpsLocation();
  return GpsCountry;
}

const std::string& TRenInfo::GetGpsCountryShort() {
  EnsureGpsLocation();
  return GpsCountryShort;
}

std::string TRenInfo::GetLatitudeStr() const {
  return DecimalDegrees(GpsLatitudeDegrees, GpsLatitudeMinutes, GpsLatitudeSeconds, GpsLatitudeDirection);
}

std::string TRenInfo::GetLongitudeStr() const {
  return DecimalDegrees(GpsLongitudeDegrees, GpsLongitudeMinutes, GpsLongitudeSeconds, GpsLongitudeDirection);
}

}  // namespace vant
