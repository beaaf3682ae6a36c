// The screenshot tool's editor fixtures: the tag palette's pages and the script's
// frame, completion, window and console.

#include <QPlainTextEdit>
#include <QSize>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/methods/MethodScript.h"
#include "gui/app/ScreenshotFixtures.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/TagPalette.h"
#include "gui/widgets/editors/CodeEditor.h"
#include "gui/widgets/editors/InsertTag.h"
#include "gui/widgets/editors/JSConsole.h"
#include "gui/widgets/editors/JSScript.h"
#include "gui/widgets/editors/ScriptCompleter.h"
#include "gui/widgets/methods/MethodFrameScript.h"
#include "metadata/MetaKeys.h"

namespace vant::screenshots {

// The tag palette on one page, as it sits in a panel of the New-name frame's width.
// The favourites and a few metadata keys are made up so those pages show something.
QWidget* TagPalettePage(IUi& ui, QWidget* owner, int page) {
  TConfigStringList favourites;
  favourites.Items = {"<Name>", "<Inc Nr:1>", "<Date Modified:yyyy-mm-dd>"};
  SettingsStore().SetFavouriteTags(favourites);
  for (const char* key : {"Bitrate", "SampleRate", "Channels", "Composer"}) {
    RegisterKey(LowerMetaKey(key), key, {TMetaFileType::mftAudio});
  }
  auto* frame = new QWidget(owner, Qt::Window);
  frame->setObjectName(QStringLiteral("TagPaletteFrame"));
  auto* layout = new QVBoxLayout(frame);
  auto* palette = new TInsertTag(ui, frame);
  layout->addWidget(palette);
  palette->SetActivePage(page);
  if (page == tpImage || page == tpAudio) palette->ToggleMore(page);
  // The page scrolls where the screen is lower than the panel.
  frame->resize(QSize(380, 520).boundedTo(frame->screen()->availableGeometry().size()));
  return frame;
}

// A script that shows every kind of highlighting: reserved words, strings, numbers,
// comments on one line and across lines.
const char* const kSampleScript =
    "// Date prefix from the file's own metadata\n"
    "var taken = item.metadata('Date Taken');\n"
    "if (taken.length > 0) {\n"
    "  log('using ' + taken);\n"
    "  return taken.substr(0, 10) + \" \" + item.name;\n"
    "}\n"
    "/* no date: number the items\n"
    "   instead, from 1 */\n"
    "return `IMG_${index + 1}` + '_' + 0x1F;\n";

// The Script method's frame in a window of the accordion's width, over `script`.
QWidget* ScriptFrame(IUi& ui, QWidget* owner, const char* script, TScriptCompleter** completion) {
  static TBatchMethodScript method;
  method.Script = script;
  auto* window = new QWidget(owner, Qt::Window);
  window->setObjectName(QStringLiteral("ScriptFrameWindow"));
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* frame = new TMethodFrameScript(ui, window);
  layout->addWidget(frame);
  frame->SetMethod(&method);
  window->resize(440, 380);
  if (completion != nullptr) *completion = frame->Completion();
  return window;
}

// The completion pop-up open after "item." with a few metadata keys registered.
QWidget* ScriptCompletionPopup(IUi& ui, QWidget* owner) {
  for (const char* key : {"Date Taken", "ImageWidth", "Artist"}) RegisterKey(LowerMetaKey(key), key, {});
  TScriptCompleter* completion = nullptr;
  QWidget* window = ScriptFrame(ui, owner, "var w = 0;\nreturn item.", &completion);
  QTimer::singleShot(0, window, [window, completion] {
    auto* editor = window->findChild<TCodeEditor*>(QStringLiteral("Editor"));
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    completion->Open();
  });
  return window;
}

QWidget* ScriptWindow(IUi& ui, QWidget* owner) {
  auto* window = new TfrmJSScript(ui, owner);
  window->ShowScriptDescription(QStringLiteral("function(index, item) {"), QStringLiteral("}"));
  window->SetText(QString::fromUtf8(kSampleScript));
  return window;
}

// The console after a run that logged for some items, filtered by file name.
QWidget* ScriptConsole(IUi& ui, QWidget* owner) {
  static TBatchList items;
  if (items.Empty()) {
    const char* const names[] = {"/home/anna/Pictures/beach.jpg", "/home/anna/Pictures/city.jpg",
                                 "/home/anna/Pictures/notes.txt"};
    const char* const logs[] = {"using 2024:07:14 10:31:02\r\n", "no date, numbered\r\n{\r\n  \"n\": 2\r\n}\r\n",
                                "no date, numbered\r\n"};
    for (size_t i = 0; i < 3; ++i) items.Add(std::make_unique<TRenInfo>(names[i], true))->Extra().ScriptLog = logs[i];
  }
  return new TfrmJSConsole(ui, items, TJSConsoleSettings{2, "jpg", "1"}, owner);
}

// The Script method's frame scrolled to the end of a long line: the text stays right
// of the line numbers.
QWidget* ScriptFrameLongLine(IUi& ui, QWidget* owner) {
  static const std::string script = std::string(kSampleScript) +
                                    "var note = 'a long line that runs far beyond the right edge of the editor, "
                                    "so the editor scrolls sideways to show its end';\n";
  QWidget* window = ScriptFrame(ui, owner, script.c_str());
  QTimer::singleShot(0, window, [window] {
    if (auto* editor = window->findChild<QPlainTextEdit*>()) {
      QTextCursor cursor = editor->textCursor();
      cursor.movePosition(QTextCursor::End);
      cursor.movePosition(QTextCursor::PreviousBlock);
      cursor.movePosition(QTextCursor::EndOfBlock);
      editor->setTextCursor(cursor);
      editor->ensureCursorVisible();
    }
  });
  return window;
}

}  // namespace vant::screenshots
