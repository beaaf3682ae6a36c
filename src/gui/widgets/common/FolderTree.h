// FolderTree: the file-system tree shown by the add-folder dialog and by the main
// window's folder panel.
//
// Both show the folders (and, in the panel, optionally the files) under "/", folders
// first, dot-entries hidden as the folder walks hide them, read-only, the name column
// only. The model reads each level in the background, so a tree sent to a folder
// scrolls to it again whenever a level above it has loaded (the new rows push it
// down), until the user moves to another row.
//
// A name the system cannot decode as UTF-8 shows with replacement characters; its
// text names another entry or none, so TreePath hands out "" for it.
#pragma once

#include <QModelIndex>

#include <string>

class QFileSystemModel;
class QTreeView;

namespace vant {

// Gives `tree` a new model (owned by the tree; a previous one is deleted) and returns it.
QFileSystemModel* InstallFolderModel(QTreeView* tree, bool showFiles);

// Makes `path` the tree's current (and selected) row and scrolls to it, now and as the
// levels above it load. False when the model has no row for it.
bool GoToTreePath(QTreeView* tree, const std::string& path);

// The path of a row, or "" (no row, or a name that could not be decoded).
std::string TreePath(const QTreeView* tree, const QModelIndex& index);

}  // namespace vant
