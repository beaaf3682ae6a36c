// EngineServices: the one interface through which the engine asks the program that runs
// it for translated texts and desktop services (file-type names, folder caption, icons).
//
// The engine has no catalogue and no desktop of its own: the console runs in English
// with no desktop, the desktop program answers from its catalogues and the shell's type
// database. Each program installs one implementation at start-up; without one the
// defaults below answer (English text, no type names, no icons). It lives in the
// platform layer so every layer can ask it.
//
// Process-wide and main thread only, like the other engine state. Implementations must
// not throw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vant {

class TEngineServices {
 public:
  virtual ~TEngineServices() = default;

  // A user-interface text by catalogue identifier ("methodname_replace"); `fallback` is
  // the English text. Default: the fallback.
  virtual std::string Translate(std::string_view id, std::string_view fallback) const;
  // The desktop's name for the type of a file name (the file need not exist), e.g.
  // "JPEG image"; empty when it has none. Default: empty.
  virtual std::string FileTypeName(std::string_view fileName) const;
  // The caption of a folder's type. Default: "Folder".
  virtual std::string FolderTypeName() const;
  // Index of the small icon for a name in the program's icon list; -1 for none
  // (the default).
  virtual int32_t IconIndex(std::string_view fileName, bool isFile) const;
};

// The installed services, else the defaults.
const TEngineServices& EngineServices();

// Installs `services` (borrowed; it must outlive its use) for the whole process, or the
// defaults again for nullptr. Programs call it once at start-up.
void InstallEngineServices(const TEngineServices* services);

// Installs services for its lifetime and puts the previous ones back (tests).
class TEngineServicesScope {
 public:
  explicit TEngineServicesScope(const TEngineServices& services);
  ~TEngineServicesScope();
  TEngineServicesScope(const TEngineServicesScope&) = delete;
  TEngineServicesScope& operator=(const TEngineServicesScope&) = delete;

 private:
  const TEngineServices* previous_;
};

}  // namespace vant
