#include "gui/widgets/common/FolderTree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QTreeView>

#include "gui/core/GuiStrings.h"
#include "platform/Paths.h"

namespace vant {

namespace {

// The tree's property holding the path it should keep in view while levels load.
constexpr char kScrollTarget[] = "vantScrollTarget";

// Scrolls the tree to its target again; forgets the target once the user has moved to
// another row.
void KeepTargetInView(QTreeView* tree) {
  const QString target = tree->property(kScrollTarget).toString();
  auto* model = qobject_cast<QFileSystemModel*>(tree->model());
  if (target.isEmpty() || model == nullptr) return;
  const QModelIndex index = model->index(target);
  if (index.isValid() && tree->currentIndex() == index) {
    tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
  } else {
    tree->setProperty(kScrollTarget, QString());
  }
}

// A tree laid out while hidden has no height to centre in: the target is scrolled to
// again when the tree gets its size.
class TScrollKeeper : public QObject {
 public:
  explicit TScrollKeeper(QTreeView* tree) : QObject(tree), tree_(tree) {
    setObjectName(QStringLiteral("FolderTreeScrollKeeper"));
    tree->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) KeepTargetInView(tree_);
    return QObject::eventFilter(watched, event);
  }

 private:
  QTreeView* tree_;
};

// Whether `folder` holds an entry the tree would show: a folder, or with `files` any
// entry, dot-entries not counted. The model offers every folder as expandable until it
// has read it; an arrow on a folder with nothing in it promises what is not there.
// At most kProbeEntries are looked at: a folder that long counts as having some.
bool HasShownEntry(const QByteArray& folder, bool files) {
  constexpr int kProbeEntries = 4096;
  DIR* dir = ::opendir(folder.constData());
  if (dir == nullptr) return false;
  bool found = false;
  int looked = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    if (files || ++looked > kProbeEntries) {
      found = true;
      break;
    }
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
      struct stat st;
      type = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    }
    if (type == DT_DIR) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// The file-system model with arrows only on folders that have something to show.
class TFolderModel : public QFileSystemModel {
 public:
  explicit TFolderModel(QObject* parent) : QFileSystemModel(parent) {
    // A folder that gains or loses entries is looked at again.
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) { Forget(parent); });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent) { Forget(parent); });
  }

  bool hasChildren(const QModelIndex& parent) const override {
    if (!parent.isValid() || !isDir(parent)) return QFileSystemModel::hasChildren(parent);
    // Rows already read answer for themselves.
    if (QFileSystemModel::rowCount(parent) > 0) return true;
    const QString path = filePath(parent);
    auto known = probed_.constFind(path);
    if (known == probed_.constEnd()) {
      known = probed_.insert(path, HasShownEntry(QFile::encodeName(path), filter().testFlag(QDir::Files)));
    }
    return known.value();
  }

 private:
  void Forget(const QModelIndex& parent) { probed_.remove(filePath(parent)); }

  mutable QHash<QString, bool> probed_;
};

}  // namespace

QFileSystemModel* InstallFolderModel(QTreeView* tree, bool showFiles) {
  auto* model = new TFolderModel(tree);
  QDir::Filters filter = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives;
  if (showFiles) filter |= QDir::Files;
  model->setFilter(filter);
  model->setReadOnly(true);
  model->setRootPath(QStringLiteral("/"));
  QAbstractItemModel* old = tree->model();
  tree->setModel(model);
  if (qobject_cast<QFileSystemModel*>(old) != nullptr) delete old;
  for (int column = 1; column < model->columnCount(); ++column) tree->hideColumn(column);
  tree->setHeaderHidden(true);
  tree->setUniformRowHeights(true);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);

  QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, [tree](const QString& folder) {
    if (tree->property(kScrollTarget).toString().startsWith(folder)) KeepTargetInView(tree);
  });
  if (tree->findChild<TScrollKeeper*>(QStringLiteral("FolderTreeScrollKeeper"), Qt::FindDirectChildrenOnly) ==
      nullptr) {
    new TScrollKeeper(tree);
  }
  return model;
}

bool GoToTreePath(QTreeView* tree, const std::string& path) {
  auto* model = qobject_cast<QFileSystemModel*>(tree->model());
  if (model == nullptr || path.empty()) return false;
  const QString target = ToQString(path == "/" ? path : ExcludeTrailingSlash(path));
  const QModelIndex index = model->index(target);
  if (!index.isValid()) return false;
  tree->setCurrentIndex(index);
  tree->expand(index.parent());
  tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
  tree->setProperty(kScrollTarget, target);
  return true;
}

std::string TreePath(const QTreeView* tree, const QModelIndex& index) {
  const auto* model = qobject_cast<const QFileSystemModel*>(tree->model());
  if (model == nullptr || !index.isValid()) return {};
  const QString path = model->filePath(index);
  if (path.isEmpty() || path.contains(QChar::ReplacementCharacter)) return {};
  return ToUtf8(path);
}

}  // namespace vant
