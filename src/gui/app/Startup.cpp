/*
 * Prepares data folder, settings and colours before a window opens, and collects what went wrong
 * as texts instead of stopping the start. PrepareApplication sets the order: the folder check
 * comes first and creates the folder if needed, and the colours come after loading because they
 * read Config.ColorMode. The steps share the global Config.
 */
#include "gui/app/Startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <iterator>

#include "core/items/list/StatusCodes.h"
#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/common/AppStyle.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/PaintedIcon.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"

namespace vant {

namespace {

// Whether config.json is there but is no JSON object (as opposed to a member of the
// wrong type, which the loader names itself).
bool ConfigDoesNotParse() {
  // Reads the file a second time only to sort the failure; the result is dropped.
  try {
    TConfig::ReadJSONFile();
    return false;
  } catch (const EFileError&) {
    // A file that could not be read says nothing about its content, so it must not count as broken
    // and be moved aside.
    return false;
  } catch (const EVantError&) {
    return true;
  }
}

}  // namespace

std::vector<std::string> LoadSettingsWithWarnings() {
  std::vector<std::string> warnings;
  try {
    SettingsStore().Load();
    warnings = Config.LoadWarnings();
  } catch (const std::exception& e) {
    // Warnings gathered before the exception are kept, and its own text follows them.
    warnings = Config.LoadWarnings();
    std::string text = e.what();
    if (ConfigDoesNotParse()) {
      // Defaults are set before the move, so they hold even when the file cannot be kept aside.
      SettingsStore().SetDefaults();
      try {
        const std::string aside = MoveAside(GetAppPath(apConfigJson));
        text += "\n\nThe file was kept as " + aside + "; the settings start from their defaults.";
      } catch (const std::exception& moveError) {
        text += "\n\nThe settings start from their defaults. The file could not be kept aside: ";
        text += moveError.what();
      }
    }
    warnings.push_back(text);
  }
  return warnings;
}

std::vector<std::string> CheckDataFolder() {
  const std::string folder = GetAppPath(apDataFolder);
  int error = 0;
  if (!ForceDirectories(folder)) {
    error = errno;
  } else {
    // Writing is what the session needs: a folder that exists may still be read-only.
    std::string probe = IncludeTrailingSlash(folder) + ".vantrel-write-test-XXXXXX";
    // mkstemp replaces the six X in place with a unique ending, so probe then names the file to
    // remove, and two programs starting together do not collide.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
      error = errno;
    } else {
      ::close(fd);
      ::unlink(probe.c_str());
    }
  }
  if (error == 0) return {};
  return {"The data folder " + ExcludeTrailingSlash(folder) + " cannot be written: " + std::strerror(error) +
          ".\n\nSettings, the method list and window sizes of this session cannot be saved there."};
}

void RemoveStaleSaves() {
  // Older than any save takes: a younger one may be another window's save in progress.
  constexpr std::chrono::seconds kStale(60);
  const std::string ownFiles[] = {ExtractFileName(GetAppPath(apConfigJson)), ExtractFileName(GetAppPath(apMethodsVant)),
                                  ExtractFileName(GetAppPath(apUpdate))};
  RemoveStaleTemporaries(
      GetAppPath(apDataFolder),
      [&](std::string_view target) {
        // In the data folder only temporaries of these three files are taken; the undo folder
        // below goes by the ".json" ending instead.
        return std::find(std::begin(ownFiles), std::end(ownFiles), target) != std::end(ownFiles);
      },
      kStale);
  RemoveStaleTemporaries(
      GetAppPath(apUndoLists), [](std::string_view target) { return target.ends_with(".json"); }, kStale);
}

std::vector<std::string> PrepareApplication(QApplication& app) {
  std::vector<std::string> warnings = CheckDataFolder();
  RemoveStaleSaves();
  // Settings texts follow those about the data folder.
  for (std::string& warning : LoadSettingsWithWarnings()) warnings.push_back(std::move(warning));
  LoadDefaultStatusTexts();
  ApplyConfiguredColours(app);
  return warnings;
}

void SetDesktopIdentity() {
  QGuiApplication::setDesktopFileName(QStringLiteral("vantrel"));
  // Windows without an icon of their own inherit this one.
  QGuiApplication::setWindowIcon(ProgramIcon());
}

void ApplyConfiguredColours(QApplication& app) {
  ApplyStartupColourMode(app, Config.ColorMode);
  TAppGuiHelper::ApplyThemeColours();
}

}  // namespace vant
