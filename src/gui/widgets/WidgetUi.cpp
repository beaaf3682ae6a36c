/*
 * Puts the program's questions and messages to the user through modal Qt dialogs and hands the
 * answers back as plain values. Text comes in as std::string, becomes a QString for Qt, and typed
 * or chosen text returns as UTF-8. Each dialog call blocks until the user closes it, and a
 * cancelled file, folder or text prompt yields nullopt.
 */
#include "gui/widgets/WidgetUi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

#include "gui/core/GuiStrings.h"

namespace vant {

namespace {

const QString kTitle = QStringLiteral("Vantrel");

}  // namespace

QWidget* TWidgetUi::Parent() const {
  // The active window comes first so that a prompt raised from an open dialog sits above that
  // dialog; the owner serves when no window of the application is active.
  if (QWidget* active = QApplication::activeWindow()) return active;
  return owner_.data();
}

void TWidgetUi::ShowMessage(TMessageKind kind, const std::string& text) {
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
  // Escape or closing the box counts as Cancel where that is offered, otherwise as No, so
  // dismissing a question never means Yes.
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
  // Saving must accept a name that does not exist yet; opening takes one existing file.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.DefaultSuffix.empty()) dialog.setDefaultSuffix(ToQString(request.DefaultSuffix));
  // Qt's option is the negative one, hence the inversion.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToUtf8(dialog.selectedFiles().constFirst());
}

std::optional<std::string> TWidgetUi::AskText(const std::string& caption, const std::string& prompt,
                                              const std::string& text) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(Parent(), ToQString(caption), ToQString(prompt), QLineEdit::Normal, ToQString(text), &ok);
  // The flag, not the text, tells cancelling apart: confirming an empty field returns an empty
  // string, not nullopt.
  if (!ok) return std::nullopt;
  return ToUtf8(answer);
}

std::optional<std::string> TWidgetUi::AskSaveFileName(const TFileDialogRequest& request) {
  return AskFileName(request, true);
}

void TWidgetUi::OpenUrl(const std::string& url) {
  QDesktopServices::openUrl(QUrl(ToQString(url)));
}

std::optional<std::string> TWidgetUi::AskOpenFileName(const TFileDialogRequest& request) {
  return AskFileName(request, false);
}

std::optional<std::string> TWidgetUi::AskFolder(const TFileDialogRequest& request) {
  const QString folder =
      QFileDialog::getExistingDirectory(Parent(), ToQString(request.Title), ToQString(request.InitialPath));
  // Qt reports a cancelled folder choice as an empty string.
  if (folder.isEmpty()) return std::nullopt;
  return ToUtf8(folder);
}

}  // namespace vant
