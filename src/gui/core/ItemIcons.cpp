/*
 * Turns a file name into a small index and that index back into an icon. A name is cut down to its
 * lower-cased extension, the extension leads to a MIME type and the type to an index, with a cache
 * for each of the last two steps, so different extensions of one type share an icon. The list only
 * grows, so an index once handed out keeps its meaning. Type descriptions follow the same route by
 * extension but have their own cache.
 */
#include "gui/core/ItemIcons.h"

#include <QMimeDatabase>
#include <QMimeType>

#include "gui/core/GuiStrings.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

const QString kFolderType = QStringLiteral("inode/directory");

}  // namespace

int32_t TItemIcons::IndexOf(std::string_view fileName, bool isFile) {
  if (!isFile) return IndexOfMimeType(kFolderType);
  // The extension decides alone; names without one share one entry.
  std::string ext = utf8::LowerAscii(SplitExt(ExtractFileName(fileName)).Ext);
  if (auto it = byExtension_.find(ext); it != byExtension_.end()) return it->second;
  static const QMimeDatabase database;
  // The made-up base name keeps the answer dependent on the extension alone, as the cache key is.
  // A real name such as "Makefile" could match a whole-name pattern, and its type would then be
  // cached for every file without an extension.
  const QMimeType type =
      database.mimeTypeForFile(QStringLiteral("name") + ToQString(ext), QMimeDatabase::MatchExtension);
  const int32_t index = IndexOfMimeType(type.isValid() ? type.name() : QStringLiteral("application/octet-stream"));
  byExtension_.emplace(std::move(ext), index);
  return index;
}

int32_t TItemIcons::IndexOfMimeType(const QString& mimeName) {
  if (auto it = byMimeType_.find(mimeName); it != byMimeType_.end()) return it->second;
  const bool folder = mimeName == kFolderType;
  QIcon icon;
  if (folder) {
    icon = QIcon::fromTheme(QStringLiteral("folder"));
  } else {
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(mimeName);
    icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
  }
  // The size before the push is the new entry's index. icons_ and isFolder_ must grow together,
  // since Icon reads both at the same index.
  const auto index = static_cast<int32_t>(icons_.size());
  icons_.push_back(icon);
  isFolder_.push_back(folder);
  byMimeType_.emplace(mimeName, index);
  return index;
}

QIcon TItemIcons::Icon(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= icons_.size()) return {};
  const QIcon& icon = icons_[static_cast<size_t>(index)];
  // A null icon is stored as it is and replaced only here, so fallback icons set later also serve
  // indexes handed out earlier.
  if (!icon.isNull()) return icon;
  return isFolder_[static_cast<size_t>(index)] ? fallbackFolder_ : fallbackFile_;
}

void TItemIcons::SetFallbackIcons(const QIcon& file, const QIcon& folder) {
  fallbackFile_ = file;
  fallbackFolder_ = folder;
}

TItemIcons& ItemIcons() {
  static TItemIcons icons;
  return icons;
}

int32_t TDesktopServices::IconIndex(std::string_view fileName, bool isFile) const {
  return ItemIcons().IndexOf(fileName, isFile);
}

std::string TDesktopServices::FileTypeName(std::string_view fileName) const {
  std::string ext = utf8::LowerAscii(SplitExt(ExtractFileName(fileName)).Ext);
  if (auto it = typeNames_.find(ext); it != typeNames_.end()) return it->second;
  static const QMimeDatabase database;
  // By the name alone: reading every file's content for its type would be slow.
  const QMimeType type =
      database.mimeTypeForFile(QStringLiteral("name") + ToQString(ext), QMimeDatabase::MatchExtension);
  // The database's default type means "unknown" and gives an empty text, which is cached too, so
  // an unknown extension is looked up once.
  std::string name = type.isValid() && !type.isDefault() ? ToUtf8(type.comment()) : std::string();
  return typeNames_.emplace(std::move(ext), std::move(name)).first->second;
}

}  // namespace vant
