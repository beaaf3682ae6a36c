/*
 * Answers the program's requests with Qt dialogs and turns each outcome into plain values: UTF-8
 * text, an answer, or nullopt when nothing was chosen. Parent picks the window to sit over anew
 * for each request. Single file names for opening and saving share AskFileName, while choosing
 * several files goes through URLs and LocalPathBytes, so that those names keep their exact bytes.
 */
#include "gui/widgets/common/WidgetUi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

#include "gui/core/GuiStrings.h"
#include "gui/widgets/dialogs/AddDir.h"
#include "gui/widgets/progress/ProgressAdd.h"
#include "platform/FileIO.h"

namespace vant {

namespace {

const QString kTitle = QStringLiteral("Vantrel");

}  // namespace

std::string LocalPathBytes(const QUrl& url) {
  if (!url.isLocalFile()) return {};
  // The fully encoded path is plain ASCII, so toLatin1 loses nothing. Decoding the percent signs
  // then yields raw bytes: "%E9" becomes the single byte 0xE9, which is not valid UTF-8 on its own
  // and would not survive a decoding to QString.
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QWidget* TWidgetUi::Parent() const {
  // The active window may itself be a dialog, and a new one then opens over it. The fallback
  // `owner_` turns null when its widget is destroyed, which leaves the new dialog without a
  // parent.
  if (QWidget* active = QApplication::activeWindow()) return active;
  return owner_.data();
}

void TWidgetUi::ShowMessage(TMessageKind kind, const std::string& text) {
  // Any kind other than Warning and Error is shown as information.
  QMessageBox::Icon icon = QMessageBox::Information;
  if (kind == TMessageKind::Warning) icon = QMessageBox::Warning;
  if (kind == TMessageKind::Error) icon = QMessageBox::Critical;
  QMessageBox box(icon, kTitle, ToQString(text), QMessageBox::Ok, Parent());
  box.exec();
}

TAnswer TWidgetUi::Ask(const std::string& text, TQuestionButtons buttons) {
  const bool withCancel = buttons == TQuestionButtons::YesNoCancel;
  QMessageBox::StandardButtons offered = QMessageBox::Yes | QMessageBox::No;
  if (withCancel) offered |= QMessageBox::Cancel;
  QMessageBox box(QMessageBox::Question, kTitle, ToQString(text), offered, Parent());
  // Closing the box without choosing counts as Cancel, or as No when Cancel is not offered, so it
  // can't be taken for consent.
  box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return TAnswer::Yes;
    case QMessageBox::No:
      return TAnswer::No;
    default:
      return withCancel ? TAnswer::Cancel : TAnswer::No;
  }
}

std::optional<std::string> TWidgetUi::AskFileName(const TFileDialogRequest& request, bool save) {
  QFileDialog dialog(Parent(), ToQString(request.Title), ToQString(request.InitialPath),
                     ToQString(request.Filter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a name that does not exist yet; opening requires an existing file.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.DefaultSuffix.empty()) dialog.setDefaultSuffix(ToQString(request.DefaultSuffix));
  // Qt's option is the negative of the request's field, hence the negation.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
  // An accepted dialog with no selection is treated like a cancelled one, which also keeps
  // constFirst below from reading an empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToUtf8(dialog.selectedFiles().constFirst());
}

std::optional<std::string> TWidgetUi::AskText(const std::string& caption, const std::string& prompt,
                                              const std::string& text) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(Parent(), ToQString(caption), ToQString(prompt), QLineEdit::Normal, ToQString(text), &ok);
  // Only `ok` tells cancelling from confirming an empty field: the first gives nullopt, the second
  // an empty text.
  if (!ok) return std::nullopt;
  return ToUtf8(answer);
}

std::optional<std::string> TWidgetUi::AskSaveFileName(const TFileDialogRequest& request) {
  return AskFileName(request, true);
}

void TWidgetUi::OpenUrl(const std::string& url) {
  const QUrl target(ToQString(url));
  if (QDesktopServices::openUrl(target)) return;
  // Without a launcher (no xdg-open, a bare window manager) nothing would happen at all.
  const QString shown = target.isLocalFile() ? target.toLocalFile() : target.toString();
  ShowMessage(TMessageKind::Error,
              ToUtf8(QCoreApplication::translate("TWidgetUi", "Could not open %1: no program is set up to open it.")
                         .arg(shown)));
}

std::optional<std::string> TWidgetUi::AskOpenFileName(const TFileDialogRequest& request) {
  return AskFileName(request, false);
}

std::optional<std::string> TWidgetUi::AskFolder(const TFileDialogRequest& request) {
  const std::string folder = TAddDir::SelectFolder(*this, Parent(), request.InitialPath);
  // SelectFolder reports that no folder was chosen with an empty text, which becomes nullopt as in
  // the other requests.
  if (folder.empty()) return std::nullopt;
  return folder;
}

std::optional<std::vector<std::string>> TWidgetUi::AskOpenFileNames(const TFileDialogRequest& request) {
  QFileDialog dialog(Parent(), ToQString(request.Title), ToQString(request.InitialPath), ToQString(request.Filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFiles, unlike ExistingFile, allows more than one selection.
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<std::string> names;
  for (const QUrl& url : dialog.selectedUrls()) {
    // The dialog lists names it decoded; one it could not decode comes back changed and
    // names no file, so it is left out instead of being added as a missing item.
    std::string path = LocalPathBytes(url);
    if (!path.empty() && EntryExists(path)) names.push_back(std::move(path));
  }
  // The list can be empty although the dialog was accepted, when each chosen name was left out
  // above. Callers have to expect that as well as nullopt, which stands for a dialog that was not
  // accepted.
  return names;
}

// The caller owns the returned progress object, whose window opens over the same parent as the
// dialogs.
std::unique_ptr<IProgressAdd> TWidgetUi::ShowProgressAdd(const std::string& text, size_t maximum) {
  return ShowProgressAddWindow(text, maximum, Parent());
}

}  // namespace vant
