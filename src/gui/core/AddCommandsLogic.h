// AddCommandsLogic: the main window's ways of adding items, without widgets: the "Add"
// group's "Files", "Folders" and "Load", the CSV import of new names, and names
// dropped on the window. What is added, and how, is the controller's work
// (MainAdding.cpp); this class decides what the commands hand it.
//
// The commands' widgets (TAddCommands, gui/widgets/main) show the dialogs.
#pragma once

#include <string>
#include <vector>

namespace vant {

class TVantMainController;

class TAddCommandsLogic {
 public:
  // `controller` must outlive it.
  explicit TAddCommandsLogic(TVantMainController& controller) : controller_(controller) {}

  void AddFiles();
  void AddFolders();
  void LoadList();

  // The CSV import's sources are folders in folder mode, files in file mode.
  bool CsvSourcesAreFolders() const;
  // The CSV import's answer: the sources it ticked, each with its new name.
  void ImportNames(const std::vector<std::string>& sources, const std::vector<std::string>& newNames);

  // A drop is taken when it holds local names.
  static bool AcceptsDrop(const std::vector<std::string>& names) { return !names.empty(); }
  // Dropped names are added, sorted first when "main.dragdrop.sort" is on.
  void AddDropped(const std::vector<std::string>& names);

 private:
  TVantMainController& controller_;
};

}  // namespace vant
