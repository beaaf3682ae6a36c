/*
 * Lets the user pick one of the installed languages and switches the program to it on OK. The
 * combo box holds the languages in the order of TLang::Languages(), so an index in one is an index
 * in the other. AskStartupLanguage runs the dialog, reads the chosen code after it closes and only
 * then writes the settings.
 */
#include "gui/widgets/dialogs/SelectLanguage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

TSelectLanguage::TSelectLanguage(IUi& ui, const std::string& shown, QWidget* owner) : QDialog(owner), ui_(ui) {
  setObjectName(QStringLiteral("SelectLanguage"));
  setWindowTitle(tr("Select Language"));

  cbLanguage_ = Named(new QComboBox(this), "cbLanguage");
  cbLanguage_->setMinimumWidth(220);
  cbLanguage_->setMaxVisibleItems(16);
  const std::vector<TLanguage>& languages = TLang::Languages();
  // Both stay -1 until a match is found. With the languages de, en, fr and shown "nl", selected
  // remains -1 and english becomes 1, so the second entry is preselected.
  int selected = -1;
  int english = -1;
  for (size_t i = 0; i < languages.size(); ++i) {
    cbLanguage_->addItem(ToQString(languages[i].Name));
    if (languages[i].Code == shown) selected = static_cast<int>(i);
    if (languages[i].Code == "en") english = static_cast<int>(i);
  }
  cbLanguage_->setCurrentIndex(selected >= 0 ? selected : english);

  btnOK_ = Named(new QPushButton(tr("OK"), this), "btnOK");
  btnOK_->setDefault(true);
  btnCancel_ = Named(new QPushButton(tr("Cancel"), this), "btnCancel");
  auto* form = new QFormLayout;
  auto* label = Named(new QLabel(tr("Language:"), this), "lblLanguage");
  label->setBuddy(cbLanguage_);
  form->addRow(label, cbLanguage_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addSpacing(8);
  layout->addLayout(TAppGuiHelper::ArrangeOKCancel(btnOK_, btnCancel_));
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnOK_, &QPushButton::clicked, this, Guarded(ui_, [this] { btnOKClick(); }));
  connect(btnCancel_, &QPushButton::clicked, this, [this] { reject(); });
}

void TSelectLanguage::btnOKClick() {
  const std::vector<TLanguage>& languages = TLang::Languages();
  const int index = cbLanguage_->currentIndex();
  // With nothing selected the index is -1: chosen_ stays empty and the dialog still closes with
  // OK.
  if (index >= 0 && index < static_cast<int>(languages.size())) {
    const std::string problem = TLang::SetLanguage(languages[index].Code);
    // A reported problem is only shown; the code is kept as the choice all the same, and start-up
    // goes on with it.
    if (!problem.empty()) ui_.ShowMessage(TMessageKind::Warning, problem);
    chosen_ = languages[index].Code;
  }
  accept();
}

bool AskStartupLanguage(IUi& ui) {
  TSelectLanguage dialog(ui, SettingsStore().Language(), nullptr);
  if (dialog.exec() != QDialog::Accepted) return false;
  // OK without a choice skips the save but still returns true.
  if (!dialog.Chosen().empty()) {
    SettingsStore().SetLanguage(dialog.Chosen());
    // Start-up goes on when the file cannot be written; the user is told why.
    SettingsStore().Save(ui);
  }
  return true;
}

}  // namespace vant
