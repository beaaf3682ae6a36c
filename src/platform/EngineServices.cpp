/*
 * Keeps one process-wide pointer to the services in use and falls back to a built-in default
 * object while it is null.
 */
#include "platform/EngineServices.h"

namespace vant {

namespace {

// Returns the pointer itself by reference so callers can replace it; as a function-local static it
// is ready even when called during static initialisation.
const TEngineServices*& Installed() {
  static const TEngineServices* services = nullptr;
  return services;
}

}  // namespace

std::string TEngineServices::Translate(std::string_view /*id*/, std::string_view fallback) const {
  return std::string(fallback);
}

std::string TEngineServices::FileTypeName(std::string_view /*fileName*/) const { return {}; }

std::string TEngineServices::FolderTypeName() const { return "Folder"; }

int32_t TEngineServices::IconIndex(std::string_view /*fileName*/, bool /*isFile*/) const { return -1; }

const TEngineServices& EngineServices() {
  static const TEngineServices defaults;
  const TEngineServices* services = Installed();
  return services != nullptr ? *services : defaults;
}

void InstallEngineServices(const TEngineServices* services) { Installed() = services; }

// Scopes may nest, but must end in reverse order for the right pointer to come back.
TEngineServicesScope::TEngineServicesScope(const TEngineServices& services) : previous_(Installed()) {
  Installed() = &services;
}

TEngineServicesScope::~TEngineServicesScope() { Installed() = previous_; }

}  // namespace vant
