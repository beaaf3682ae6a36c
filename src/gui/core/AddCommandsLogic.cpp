#include "gui/core/AddCommandsLogic.h"

#include "core/items/settings/Config.h"
#include "gui/core/MainController.h"

namespace vant {

void TAddCommandsLogic::AddFiles() { controller_.AddFilesCommand(); }

void TAddCommandsLogic::AddFolders() { controller_.AddFoldersCommand(); }

void TAddCommandsLogic::LoadList() { controller_.LoadListCommand(); }

bool TAddCommandsLogic::CsvSourcesAreFolders() const { return !controller_.FileMode(); }

void TAddCommandsLogic::ImportNames(const std::vector<std::string>& sources,
                                    const std::vector<std::string>& newNames) {
  controller_.ImportNamesFromCsv(sources, newNames);
}

void TAddCommandsLogic::AddDropped(const std::vector<std::string>& names) {
  controller_.AddDroppedNames(names, Config.DragDropSort);
}

}  // namespace vant
