// ItemIcons: the small icons the item grid shows beside file and folder names.
//
// Icons come from the file name alone, never from opening the file: the MIME type
// its extension gives, then that type's icon in the desktop's icon theme, else the
// type's generic icon, else the plain file or folder icon the widgets layer hands in.
// Each MIME type is looked up once and gets one index in a list of icons; the
// engine stores only that index on an item (TRenInfo::IconIndex) and keeps no icon
// data. Extensions are cached too, so adding 100,000 files asks the MIME database
// once per distinct extension.
//
// TDesktopServices is the desktop program's engine services: the catalogue texts of
// TLangServices plus these icon indexes. Main thread only.
#pragma once

#include <QIcon>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/items/system/Lang.h"

namespace vant {

class TItemIcons {
 public:
  // The index of the icon for `fileName` (a file when `isFile`, else a folder).
  int32_t IndexOf(std::string_view fileName, bool isFile);
  // The icon of an index; a null icon for an index that is not in the list.
  QIcon Icon(int32_t index) const;
  // Icons for types the theme has nothing for (a style's file and folder icons).
  void SetFallbackIcons(const QIcon& file, const QIcon& folder);
  size_t Count() const { return icons_.size(); }

 private:
  int32_t IndexOfMimeType(const QString& mimeName);

  std::unordered_map<std::string, int32_t> byExtension_;
  std::unordered_map<QString, int32_t> byMimeType_;
  std::vector<QIcon> icons_;
  std::vector<bool> isFolder_;
  QIcon fallbackFile_;
  QIcon fallbackFolder_;
};

// The process-wide icon list of the item grid.
TItemIcons& ItemIcons();

class TDesktopServices : public TLangServices {
 public:
  int32_t IconIndex(std::string_view fileName, bool isFile) const override;
  // The shared MIME database's description of the file's type by its extension
  // ("JPEG image"); empty for a type the database does not know. Kept per extension.
  std::string FileTypeName(std::string_view fileName) const override;

 private:
  mutable std::unordered_map<std::string, std::string> typeNames_;
};

}  // namespace vant
