/*
 * Helpers shared by the program's windows: editor setup, theme colours, window size and place,
 * button rows, F1 help, drop-down contents and CSV export. Window state makes a round trip through
 * the settings store under the form's object name: RestoreWindowSize applies an entry and leaves a
 * note on the form when the screen forced it smaller, and SaveWindowSize reads that note back.
 * Help works through a property too, set per widget and looked up from the focused control
 * outwards. The colour helpers build on the mode remembered at start-up.
 */
#include "gui/widgets/common/GuiHelper.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>

#include "core/items/settings/Config.h"
#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ProgramInfo.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/Ui.h"
#include "gui/core/WindowPlacement.h"
#include "gui/widgets/common/SystemTheme.h"
#include "platform/FileOps.h"

namespace vant {

namespace {

constexpr int kButtonGap = 10;
// Any size tells whether a family is fixed-pitch.
constexpr int kProbePointSize = 10;
const char* const kHelpKeywordProperty = "helpKeyword";
// The client size RestoreWindowSize shrank a window to for a screen smaller than it.
const char* const kShrunkToScreenProperty = "vantShrunkToScreen";

TFormTraits TraitsOf(QWidget* form) {
  // A pending layout has not yet passed its minimum size on to the form; activating it first makes
  // the sizes read below current.
  if (QLayout* layout = form->layout()) layout->activate();
  TFormTraits traits;
  traits.IsMainWindow = qobject_cast<QMainWindow*>(form) != nullptr;
  // A fixed-size form has equal minimum and maximum sizes.
  traits.Sizeable = form->minimumSize() != form->maximumSize();
  const Qt::WindowFlags flags = form->windowFlags();
  // A plain top-level window without customised hints gets every button the window
  // manager offers; any other kind has a maximise button only when asked for.
  traits.HasMaximizeButton =
      flags.testFlag(Qt::WindowMaximizeButtonHint) ||
      (form->windowType() == Qt::Window && !flags.testFlag(Qt::CustomizeWindowHint));
  traits.Size = form->size();
  traits.Minimum = form->minimumSize();
  return traits;
}

// A font of `family` as the editors ask for it: a family the machine lacks falls back
// to a fixed-pitch one.
QFont EditorFont(const QString& family, int pointSize) {
  QFont font(family, pointSize);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

// The desktop for `form`, whose stored place is `entry`: the monitor it opens on is the
// one under its stored place, else its owner's, else the primary one.
TScreenLayout CurrentScreens(const QWidget* form, const TWindowSize& entry) {
  TScreenLayout screens;
  if (QScreen* primary = QGuiApplication::primaryScreen()) screens.VirtualDesktop = primary->virtualGeometry();
  screens.MonitorCount = static_cast<int>(QGuiApplication::screens().size());
  // Wayland does not let a program place its own top-level windows.
  screens.CanPosition = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  QScreen* screen = QGuiApplication::screenAt(QPoint(entry.Left, entry.Top));
  if (!screen && form->parentWidget()) screen = form->parentWidget()->window()->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) screens.Available = screen->availableGeometry();
  // The space the window manager's frame adds around the client area; it is zero while the form
  // has not been framed yet.
  screens.FrameExtra = form->frameGeometry().size() - form->size();
  return screens;
}

}  // namespace

QTreeWidgetItem* AddWholeTextRow(QTreeWidget* list, const QStringList& texts) {
  auto* item = new QTreeWidgetItem(list, texts);
  // A column may be too narrow for its text, so the tooltip repeats it whole.
  for (int c = 0; c < texts.size(); ++c) item->setToolTip(c, texts[c]);
  return item;
}

QString MnemonicRichText(const QString& caption) {
  const qsizetype amp = caption.indexOf(QLatin1Char('&'));
  // With no "&", or one at the very end, there is no letter to underline. Otherwise the parts are
  // escaped separately, so that only the added tags act as markup: "&Save" becomes "<u>S</u>ave".
  if (amp < 0 || amp + 1 >= caption.size()) return caption.toHtmlEscaped();
  return caption.left(amp).toHtmlEscaped() + QStringLiteral("<u>") + caption.mid(amp + 1, 1).toHtmlEscaped() +
         QStringLiteral("</u>") + caption.mid(amp + 2).toHtmlEscaped();
}

void SetLabelColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

// Qt stacks override cursors, so nested wait cursors each undo their own. The destructor also runs
// when an exception leaves the scope.
TWaitCursor::TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

TWaitCursor::~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }

int TAppGuiHelper::ScaleToMonitor(int value, int basePpi) { return ScalePixels(value, basePpi); }

void TAppGuiHelper::ApplyThemeColours() {
  // The mode comes from ApplyStartupColourMode, and the palette read below is the application's,
  // so this belongs after that step. The desktop is asked only when the mode follows it.
  const TColourMode mode = StartupColourMode();
  const bool dark = IsDarkScheme(mode, mode == TColourMode::FollowSystem && IsSystemDarkTheme());
  const QPalette palette = QApplication::palette();
  SetThemeColours(MakeThemeColours(dark, palette.color(QPalette::Dark), palette.color(QPalette::WindowText)));
}

void TAppGuiHelper::SetupEditor(QPlainTextEdit* editor) {
  // The font a family resolves to is what counts; the database's flag first, as it
  // costs nothing.
  const TIsFixedPitch isFixedPitch = [](const QString& family) {
    return QFontDatabase::isFixedPitch(family) && QFontInfo(EditorFont(family, kProbePointSize)).fixedPitch();
  };
  const TEditorOptions options = EditorOptionsFromConfig(
      Config, QFontDatabase::families(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), isFixedPitch);
  const QFont font = EditorFont(options.FontFamily, options.FontSize);
  editor->setFont(font);
  // The stop is measured in the font just chosen: a tab width of 4 with spaces 8 pixels wide gives
  // 32.
  editor->setTabStopDistance(options.TabWidth * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
  // Code is not wrapped: lines scroll sideways.
  editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  if (auto* configurable = dynamic_cast<IConfigurableEditor*>(editor)) configurable->ApplyEditorOptions(options);
  ApplyEditorColours(editor);
}

void TAppGuiHelper::ApplyEditorColours(QPlainTextEdit* editor) {
  const QPalette lineEdit = QApplication::palette("QLineEdit");
  QPalette palette = editor->palette();
  // Colours are copied group by group, so a disabled editor keeps the disabled look of a line
  // edit.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, lineEdit.color(group, QPalette::Base));
    palette.setColor(group, QPalette::Text, lineEdit.color(group, QPalette::Text));
  }
  editor->setPalette(palette);
  if (auto* configurable = dynamic_cast<IConfigurableEditor*>(editor)) {
    // The dark flag is the one held in the theme colours, so ApplyThemeColours has to run before
    // the first editor is coloured.
    configurable->ApplySyntaxColours(JavaScriptSyntaxColours(ThemeColours().Dark));
  }
}

void TAppGuiHelper::SaveWindowSize(QWidget* form) {
  const std::string name = ToUtf8(form->objectName());
  // The object name is the key: forms sharing a name share an entry. The old entry is loaded
  // first, so StoreWindowState has the earlier values at hand when it works out the new ones.
  TWindowSize entry = SettingsStore().WindowSize(name);
  TWindowState state;
  state.Maximized = form->isMaximized();
  state.Pos = form->pos();
  state.Size = form->size();
  if (const QVariant shrunk = form->property(kShrunkToScreenProperty); shrunk.isValid())
    state.ShrunkTo = shrunk.toSize();
  StoreWindowState(entry, TraitsOf(form), state, static_cast<int>(QGuiApplication::screens().size()));
  SettingsStore().SetWindowSize(name, entry);
}

void TAppGuiHelper::RestoreWindowSize(QWidget* form) {
  const TWindowSize entry = SettingsStore().WindowSize(ToUtf8(form->objectName()));
  const TScreenLayout screens = CurrentScreens(form, entry);
  // A window never sized by the user may still be larger than this screen, and so may
  // a minimum size set for a larger one; what does not fit then scrolls.
  const TPlacement placement = PlaceWindow(entry, TraitsOf(form), screens);
  // The minimum goes first, because resize() never goes below the minimum in force; a larger old
  // one would hold the window too big for the screen.
  if (placement.Minimum) form->setMinimumSize(*placement.Minimum);
  if (placement.Resize) form->resize(*placement.Resize);
  // Recorded after the resize, so it holds the size the form really took. An invalid QVariant
  // removes the property, which clears a note left by an earlier restore.
  form->setProperty(kShrunkToScreenProperty, placement.ShrunkToScreen ? QVariant(form->size()) : QVariant());
  if (placement.MoveTo) {
    form->move(*placement.MoveTo);
  } else if (placement.CentreOnOwner && form->parentWidget()) {
    // The parent may be a control inside a window, so its top-level window is the one centred on.
    // The frame size is worked out from the size just applied, hence after the resize.
    const QWidget* owner = form->parentWidget()->window();
    const QSize frame = FrameSizeOf(form->size(), screens.FrameExtra);
    const QPoint centred = CentreOn(owner->frameGeometry(), frame);
    form->move(FitInto(QRect(centred, frame), screens.Available).topLeft());
  }
  // Added to the other state flags, after the normal size and place have been set.
  if (placement.Maximize) form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

QHBoxLayout* TAppGuiHelper::ArrangeOKCancel(QPushButton* ok, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kButtonGap);
  // The leading stretch takes the spare width and pushes the buttons to the right. The row has no
  // parent yet: the caller must add it to a layout.
  row->addStretch(1);
  row->addWidget(ok);
  if (cancel) row->addWidget(cancel);
  return row;
}

QHBoxLayout* TAppGuiHelper::PlaceButtonRight(QPushButton* button) { return ArrangeOKCancel(button, nullptr); }

void TAppGuiHelper::SetHelpKeyword(QWidget* widget, const std::string& keyword) {
  widget->setProperty(kHelpKeywordProperty, ToQString(keyword));
}

std::string TAppGuiHelper::HelpKeyword(const QWidget* widget) {
  // A widget without the property yields "", which ShowHelp takes as a reason to look further out.
  return ToUtf8(widget->property(kHelpKeywordProperty).toString());
}

void TAppGuiHelper::OpenHelpPage(IUi& ui, const std::string& keyword) { ui.OpenUrl(HelpPageUrl(keyword)); }

void TAppGuiHelper::ShowHelp(IUi& ui, QWidget* form, QWidget* control) {
  if (!control) return;
  std::string keyword;
  // The nearest keyword wins: an edit without one inside a group that has one opens the group's
  // page, and the form's own keyword is the last resort. If none is found, the page for an empty
  // keyword is opened.
  for (QWidget* w = control; w && w != form && keyword.empty(); w = w->parentWidget()) keyword = HelpKeyword(w);
  if (keyword.empty() && form) keyword = HelpKeyword(form);
  OpenHelpPage(ui, keyword);
}

void TAppGuiHelper::InstallHelpKey(IUi& ui, QWidget* form) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), form);
  shortcut->setContext(Qt::WindowShortcut);
  // The handler keeps a reference to `ui`, which must outlive the form. The shortcut is the form's
  // child and goes with it. Focus outside the form, or none at all, asks for the form's own page.
  QObject::connect(shortcut, &QShortcut::activated, form, Guarded(ui, [&ui, form] {
                     QWidget* focus = QApplication::focusWidget();
                     ShowHelp(ui, form, focus && form->isAncestorOf(focus) ? focus : form);
                   }));
}

void TAppGuiHelper::FillBatchModeCombo(QComboBox* combo, bool filesMode) {
  // The choice is read before clear() drops it, and kept by its data, as positions may change.
  // With Copy chosen and filesMode now false, findData returns -1 and the first entry, Rename, is
  // selected; an empty list also starts at Rename.
  const QVariant selected = combo->currentData();
  const int mode = selected.isValid() ? selected.toInt() : static_cast<int>(TBatchMode::Rename);
  combo->clear();
  combo->addItem(ToQString(TLang::Text("txtbatchmoderename")), static_cast<int>(TBatchMode::Rename));
  combo->addItem(ToQString(TLang::Text("txtbatchmodemove")), static_cast<int>(TBatchMode::Move));
  if (filesMode) combo->addItem(ToQString(TLang::Text("txtbatchmodecopy")), static_cast<int>(TBatchMode::Copy));
  const int index = combo->findData(mode);
  combo->setCurrentIndex(index >= 0 ? index : 0);
}

void TAppGuiHelper::FillApplyToCombo(QComboBox* combo) {
  // A list already filled keeps its entries and the user's choice. The entries carry no data, so
  // their order is what tells them apart.
  if (combo->count() > 0) return;
  combo->addItem(ToQString(TLang::Text("txtname")));
  combo->addItem(ToQString(TLang::Text("txtextension")));
  combo->addItem(ToQString(TLang::Text("txtnameandextension")));
  combo->setCurrentIndex(0);
}

bool TAppGuiHelper::SaveListToCSV(IUi& ui, QWidget* owner, const TColumnList& columns, const TBatchList& items,
                                  const TAskCsvOptions& askOptions) {
  TFileDialogRequest request;
  request.Filter = "CSV File (*.csv);;All (*)";
  request.DefaultSuffix = "csv";
  // The options are asked for only once a file name is chosen. Cancelling either question returns
  // false before anything is written.
  const std::optional<std::string> fileName = ui.AskSaveFileName(request);
  if (!fileName) return false;
  const std::optional<TCsvOptions> options = askOptions(owner);
  if (!options) return false;
  WriteListCSV(columns, items, *fileName, *options);
  return true;
}

}  // namespace vant
