/*
 * Passes the main window's adding commands on to the controller's Adding() object. It keeps no
 * state beyond the controller reference, so folder mode is asked for anew at each call.
 */
#include "gui/core/AddCommandsLogic.h"

#include "core/items/settings/Config.h"
#include "gui/core/MainAdding.h"
#include "gui/core/MainController.h"

namespace vant {

void TAddCommandsLogic::AddFiles() { controller_.Adding().AddFilesCommand(); }

void TAddCommandsLogic::AddFolders() { controller_.Adding().AddFoldersCommand(); }

void TAddCommandsLogic::LoadList() { controller_.Adding().LoadListCommand(); }

bool TAddCommandsLogic::CsvSourcesAreFolders() const { return !controller_.FileMode(); }

void TAddCommandsLogic::ImportNames(const std::vector<std::string>& sources,
                                    const std::vector<std::string>& newNames) {
  controller_.Adding().ImportNamesFromCsv(sources, newNames);
}

// The sort setting is read at each drop, so a change applies to the next one.
void TAddCommandsLogic::AddDropped(const std::vector<std::string>& names) {
  controller_.Adding().AddDroppedNames(names, Config.DragDropSort);
}

}  // namespace vant
