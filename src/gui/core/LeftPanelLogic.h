// LeftPanelLogic: the main window's left panel without widgets: which of its three
// pages shows (methods, item details, folders) and the panel's width kept in the
// settings ("main.leftpanelwidth").
#pragma once

#include <cstddef>

namespace vant {

class TLeftPanelLogic {
 public:
  enum TLeftPage { lpMethods = 0, lpItemDetails = 1, lpFolderPanel = 2 };
  static constexpr size_t kPageCount = 3;
  // One minimum width for the panel, however it is resized.
  static constexpr int kMinimumWidth = 370;

  void ShowPage(TLeftPage page) { page_ = page; }
  TLeftPage Page() const { return page_; }
  bool Shows(size_t page) const { return page == static_cast<size_t>(page_); }

  // The width a window `windowWidth` wide gives the panel for the stored `saved`: at
  // least the minimum, and the minimum when the stored width would leave the list
  // area less than a fifth of the window.
  static int RestoredWidth(int saved, int windowWidth);
  // The width stored at close.
  static int StoredWidth(int width);

 private:
  TLeftPage page_ = lpMethods;
};

}  // namespace vant
