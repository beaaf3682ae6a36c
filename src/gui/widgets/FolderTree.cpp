/*
 * Turns a plain tree view into a folder browser over the file system and converts between its rows
 * and paths. The model loads folders in the background, so a row scrolled to by GoToTreePath can
 * drift as others arrive. The target path is therefore kept as a property on the tree, and
 * KeepTargetInView centres it again after each relevant load and each resize. InstallFolderModel
 * must run first, since the other functions do nothing without its model.
 */
#include "gui/widgets/FolderTree.h"

#include <QEvent>
#include <QFileSystemModel>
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
    // An empty target ends the following for good, so later loads cannot pull the view away from
    // the user's row, until GoToTreePath sets a new one.
    tree->setProperty(kScrollTarget, QString());
  }
}

// A tree laid out while hidden has no height to centre in: the target is scrolled to
// again when the tree gets its size.
class TScrollKeeper : public QObject {
 public:
  explicit TScrollKeeper(QTreeView* tree) : QObject(tree), tree_(tree) {
    setObjectName(QStringLiteral("FolderTreeScrollKeeper"));
    // Resizes of the scrolled area reach the viewport, so the filter sits there; the tree owns
    // this object.
    tree->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) KeepTargetInView(tree_);
    return QObject::eventFilter(watched, event);
  }

 private:
  QTreeView* tree_;
};

}  // namespace

QFileSystemModel* InstallFolderModel(QTreeView* tree, bool showFiles) {
  auto* model = new QFileSystemModel(tree);
  QDir::Filters filter = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives;
  if (showFiles) filter |= QDir::Files;
  model->setFilter(filter);
  model->setReadOnly(true);
  model->setRootPath(QStringLiteral("/"));
  QAbstractItemModel* old = tree->model();
  tree->setModel(model);
  // A view does not own its model, so an earlier folder model is deleted here, after the view has
  // let go of it. A model of another kind is left to its owner.
  if (qobject_cast<QFileSystemModel*>(old) != nullptr) delete old;
  for (int column = 1; column < model->columnCount(); ++column) tree->hideColumn(column);
  tree->setHeaderHidden(true);
  tree->setUniformRowHeights(true);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);

  QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, [tree](const QString& folder) {
    // For the target "/home/a/b" a load of "/home" scrolls again, while one of "/usr" is ignored.
    if (tree->property(kScrollTarget).toString().startsWith(folder)) KeepTargetInView(tree);
  });
  // The filter belongs to the tree, not the model, so a second install reuses it.
  if (tree->findChild<TScrollKeeper*>(QStringLiteral("FolderTreeScrollKeeper"), Qt::FindDirectChildrenOnly) ==
      nullptr) {
    new TScrollKeeper(tree);
  }
  return model;
}

bool GoToTreePath(QTreeView* tree, const std::string& path) {
  auto* model = qobject_cast<QFileSystemModel*>(tree->model());
  if (model == nullptr || path.empty()) return false;
  // The root is nothing but a slash and is passed whole; "/home/a/" becomes "/home/a".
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
  // A replacement character marks a name that could not be decoded; converted back it would no
  // longer name the same file, so the row counts as having no path.
  if (path.isEmpty() || path.contains(QChar::ReplacementCharacter)) return {};
  return ToUtf8(path);
}

}  // namespace vant
