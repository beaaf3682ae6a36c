// ScriptCompleter: TScriptCompleter, the completion pop-up of the Script method's
// editor (objectName "SynCompletion1").
//
// Bound to one TCodeEditor, it opens when a "." is typed or on Ctrl+Space, with the
// entries of ScriptCompletion (gui/core) for the word before the dot, narrowed by
// what has been typed of the token at the caret. While it is open, typing narrows it
// further and closes it when nothing fits or the caret leaves the token. A list that
// holds one entry is not shown: that entry is inserted at once. Return, Enter or Tab
// inserts the selected entry in place of the token; Escape closes the pop-up.
#pragma once

#include <QObject>
#include <QString>

class QCompleter;
class QStringListModel;

namespace vant {

class TCodeEditor;

class TScriptCompleter : public QObject {
  Q_OBJECT

 public:
  // The completer belongs to `editor` (its Qt parent) and is bound to it.
  explicit TScriptCompleter(TCodeEditor* editor);

  // Opens the pop-up for the caret's position, or inserts a single fitting entry.
  void Open();
  bool IsOpen() const;
  // The entries the pop-up shows now (empty when closed).
  QStringList VisibleEntries() const;
  // Replaces the caret's token with what `entry` inserts.
  void Insert(const QString& entry);

  QCompleter* Completer() const { return completer_; }

 private:
  void KeyHandled(const QString& text);
  void Close();

  TCodeEditor* editor_;
  QCompleter* completer_;
  QStringListModel* model_;
  QString context_;  // the context word the open pop-up was made for
};

}  // namespace vant
