/*
 * Shows the program settings on five tab pages and turns the user's input into an answer, which is
 * stored only after the dialog has closed with OK. The page builders create the controls,
 * ShowSettings fills them from a settings value, and btnOKClick reads them back into answer_. Most
 * check boxes and selectors are driven by the tables below, which building, loading and storing
 * share. OpenSettings is the way in: it runs the dialog and then either starts the clearing of all
 * settings or stores the answer and updates the main window.
 */
#include "gui/widgets/dialogs/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/items/settings/AppPaths.h"
#include "core/items/system/Lang.h"
#include "gui/core/CommandLineController.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/Ui.h"
#include "gui/widgets/common/AccessibleNames.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/main/MainWindowHost.h"
#include "platform/Errors.h"
#include "platform/Paths.h"

namespace vant {

namespace {

// The check boxes, each bound to one setting; the page they sit on builds them in
// this order.
struct TCheckSetting {
  // The object name of the check box. ShowSettings and btnOKClick find the box by it, so it must
  // be unique within the dialog.
  const char* Name;
  // Only marked for translation here; the page builder passes it to tr() when it creates the box.
  const char* Caption;
  // A pointer to member, so that one loop can read or write a different bool of the settings for
  // each entry.
  bool TProgramSettings::*Member;
};

// A new entry needs no further code: the page builder, ShowSettings and btnOKClick all loop over
// the table.
constexpr TCheckSetting kProgramChecks[] = {
    {"chkShowGrid", QT_TRANSLATE_NOOP("vant::TSettings", "Show grid"), &TProgramSettings::ListGrid},
    {"chkShowHelpGettingStarted", QT_TRANSLATE_NOOP("vant::TSettings", "Show help getting started"),
     &TProgramSettings::HelpGettingStarted},
    {"mniCheckForUpdatesAtStart", QT_TRANSLATE_NOOP("vant::TSettings", "Check for updates at start up"),
     &TProgramSettings::CheckForUpdates},
    {"chkShowMethodButtonBar", QT_TRANSLATE_NOOP("vant::TSettings", "Show add method button bar"),
     &TProgramSettings::MethodQuickAdd},
    {"chkStartButtonLeft", QT_TRANSLATE_NOOP("vant::TSettings", "Show start button to the left"),
     &TProgramSettings::StartButtonLeft},
    {"chkDragDropSort", QT_TRANSLATE_NOOP("vant::TSettings", "Sort items when added with drag and drop"),
     &TProgramSettings::DragDropSort},
    {"chkSkipPreRenaming", QT_TRANSLATE_NOOP("vant::TSettings", "Don't show summary before renaming"),
     &TProgramSettings::SkipPreRenaming},
};
// This entry and kExtensionWarning stand outside the table because their boxes come after the menu
// selectors on the page, not among the other check boxes.
constexpr TCheckSetting kMenuGroupNames = {
    "chkMenuGroupNames", QT_TRANSLATE_NOOP("vant::TSettings", "Show menu group names"), &TProgramSettings::MenuGroupNames};
constexpr TCheckSetting kExtensionWarning = {
    "chkExtensionChangeWarning", QT_TRANSLATE_NOOP("vant::TSettings", "Extension change warning before renaming"),
    &TProgramSettings::ExtensionChangeWarning};
constexpr TCheckSetting kRenamingChecks[] = {
    {"chkUseZeroPadding", QT_TRANSLATE_NOOP("vant::TSettings", "Use zero padding in Inc Nr tags"),
     &TProgramSettings::IncNrZeroPadding},
    {"chkCheckedAffectsIncNr", QT_TRANSLATE_NOOP("vant::TSettings", "Checked state affects Inc Nr tags"),
     &TProgramSettings::IncNrSkipUnchecked},
};
constexpr TCheckSetting kMediaChecks[] = {
    {"chkDontAnalyzeImage", QT_TRANSLATE_NOOP("vant::TSettings", "Don't analyze image metadata"),
     &TProgramSettings::ImageDontAnalyze},
    {"chkDontAnalyzeMusic", QT_TRANSLATE_NOOP("vant::TSettings", "Don't analyze audio metadata"),
     &TProgramSettings::MusicDontAnalyze},
    {"chkDontAnalyzeVideo", QT_TRANSLATE_NOOP("vant::TSettings", "Don't analyze video metadata"),
     &TProgramSettings::VideoDontAnalyze},
    {"chkDontAnalyzeDocument", QT_TRANSLATE_NOOP("vant::TSettings", "Don't analyze document metadata"),
     &TProgramSettings::DocumentDontAnalyze},
};
constexpr TCheckSetting kEditorChecks[] = {
    {"chkScrollPastEndOfLine", QT_TRANSLATE_NOOP("vant::TSettings", "Scroll past end of line"),
     &TProgramSettings::ScriptEditorScrollPastEol},
};

// A texted selector: catalogue texts and the setting value of each entry.
struct TChoice {
  // The key of the text in the language catalogue, looked up when the combo box is filled.
  const char* Text;
  const char* Value;
};
constexpr TChoice kMenuPositions[] = {{"txtauto", "auto"}, {"txttopoflist", "list"}, {"txttopofwindow", "top"}};
// The order matters beyond display: index 2, "normal", is the fallback for this table, and
// UpdateMenuGroupNames tests for index 0, "supercompact".
constexpr TChoice kMenuSizings[] = {
    {"txtsupercompact", "supercompact"}, {"txtcompact", "compact"}, {"txtnormal", "normal"}};
constexpr TChoice kColorModes[] = {{"txtauto", "auto"}, {"txtdark", "dark"}, {"txtlight", "light"}};
// The first five entries are stored as their own index, 0 to 4; the last one is stored as
// kAddFilesAsk. A new entry placed before the last would take the index 5.
constexpr const char* kAddFilesTexts[] = {"txtnone",          "txtallitems",       "txtwitherrors",
                                          "txtwithouterrors", "txtunchangeditems", "txtask"};
constexpr int kAddFilesAsk = 100;
// The setting stores the position in this table, so reordering the entries would change what an
// already saved number means.
constexpr const char* kDateFieldTexts[] = {
    "exifdate_datetaken",  "exifdate_datedigitized", "exifdate_dateoriginal", "exifdate_gpsdatetime",
    "exifdate_modifydate", "exifdate_datecreated",   "exifdate_createdate"};

template <size_t N>
void FillChoices(QComboBox* combo, const TChoice (&choices)[N]) {
  for (const TChoice& choice : choices) combo->addItem(ToQString(TLang::Text(choice.Text)));
}

// The entry whose value is `value`, else `fallback`.
template <size_t N>
int ChoiceIndex(const TChoice (&choices)[N], const std::string& value, int fallback) {
  for (size_t i = 0; i < N; ++i) {
    if (value == choices[i].Value) return static_cast<int>(i);
  }
  return fallback;
}

// The reverse of ChoiceIndex. A combo box without a selection has index -1, which gives the value
// at `fallback`: for kMenuSizings and 2 that is "normal".
template <size_t N>
std::string ChoiceValue(const TChoice (&choices)[N], const QComboBox* combo, int fallback) {
  const int index = combo->currentIndex();
  return choices[index >= 0 && index < static_cast<int>(N) ? index : fallback].Value;
}

// The whole text as a 32-bit whole number.
std::optional<int32_t> WholeNumber(const QString& text) {
  const std::string digits = ToUtf8(text.trimmed());
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first character it cannot use, so the end is checked as well: "12a"
  // yields 12 but ends before the "a" and is refused. 3000000000 does not fit into 32 bits and is
  // refused through the error code. A leading minus is accepted, a leading plus is not.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// QString::number writes plain digits without group separators, as in 25000, so WholeNumber can
// read the text back.
QString Number(int32_t value) { return QString::number(value); }

// A line edit for a number with two small step buttons beside it (`upDownName`); the
// buttons keep the number within [low, high].
QWidget* UpDownEdit(QLineEdit* edit, const char* upDownName, int low, int high, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(edit);
  auto* buttons = Named(new QWidget(box), upDownName);
  auto* column = new QVBoxLayout(buttons);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const int step : {1, -1}) {
    auto* button = new QToolButton(buttons);
    button->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
    button->setAutoRaise(true);
    button->setFixedSize(16, 11);
    button->setAccessibleName(step > 0 ? TSettings::tr("Up") : TSettings::tr("Down"));
    QObject::connect(button, &QToolButton::clicked, edit, [edit, step, low, high] {
      // Text that is no number counts as `low` before the step. With the range 6 to 24 an empty
      // edit becomes 7 on Up, and on Down 5, which the clamp lifts to 6.
      const int value = WholeNumber(edit->text()).value_or(low) + step;
      edit->setText(Number(std::clamp(value, low, high)));
    });
    column->addWidget(button);
  }
  row->addWidget(buttons);
  row->addStretch(1);
  edit->setMaximumWidth(60);
  return box;
}

// The layout is created on the page itself; AddRow relies on that when it takes the parent for its
// labels from form->parentWidget(). Fields keep their size hint instead of stretching across the
// page.
QFormLayout* FormPageLayout(QWidget* page) {
  auto* form = new QFormLayout(page);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->setLabelAlignment(Qt::AlignLeft);
  form->setContentsMargins(12, 12, 12, 12);
  form->setVerticalSpacing(8);
  return form;
}

// A row of `caption` and `field`; `control` is the field's edit where `field` is a
// row of several widgets: the caption names it and Alt+letter moves to it.
void AddRow(QFormLayout* form, const QString& caption, QWidget* field, QWidget* control = nullptr) {
  auto* label = new QLabel(caption, form->parentWidget());
  if (control != nullptr) {
    NameByLabel(label, control);
  } else {
    label->setBuddy(field);
  }
  form->addRow(label, field);
}

}  // namespace

// The order of the steps matters. The pages come first, because some of the buttons and the combo
// box connected below are created by their builders. ShowSettings comes after them, because it
// looks up the check boxes by name and fills controls on every page.
TSettings::TSettings(IUi& ui, const TSettingsShown& shown, QWidget* owner)
    : QDialog(owner), ui_(ui), shown_(shown) {
  setObjectName(QStringLiteral("Settings"));
  setWindowTitle(tr("Settings"));
  TAppGuiHelper::SetHelpKeyword(this, "settings");

  pcSettings_ = Named(new QTabWidget(this), "pcSettings");
  pcSettings_->setAccessibleName(tr("Settings pages"));
  // Every page's tab in view: the dialog is as wide as the tab row.
  pcSettings_->setUsesScrollButtons(false);
  pcSettings_->addTab(BuildEnvironmentPage(), tr("Environment"));
  pcSettings_->addTab(BuildProgramPage(), tr("Program"));
  pcSettings_->addTab(BuildRenamingPage(), tr("Renaming"));
  pcSettings_->addTab(BuildMediaPage(), tr("Media files"));
  pcSettings_->addTab(BuildEditorPage(), tr("JS Script editor"));
  // The dialog opens on the second page, Program.
  pcSettings_->setCurrentIndex(1);

  btnSetDefault_ = Named(new QPushButton(tr("Default"), this), "btnSetDefault");
  btnOK_ = Named(new QPushButton(tr("OK"), this), "btnOK");
  btnOK_->setDefault(true);
  btnCancel_ = Named(new QPushButton(tr("Cancel"), this), "btnCancel");
  auto* buttons = TAppGuiHelper::ArrangeOKCancel(btnOK_, btnCancel_);
  buttons->insertWidget(0, btnSetDefault_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcSettings_, 1);
  layout->addLayout(buttons);

  connect(btnOK_, &QPushButton::clicked, this, Guarded(ui_, [this] { btnOKClick(); }));
  connect(btnCancel_, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnSetDefault_, &QPushButton::clicked, this, Guarded(ui_, [this] { btnSetDefaultClick(); }));
  connect(btnClearSettings_, &QPushButton::clicked, this, Guarded(ui_, [this] { btnClearSettingsClick(); }));
  connect(btnOpenSettingsFolder_, &QPushButton::clicked, this,
          Guarded(ui_, [this] { btnOpenSettingsFolderClick(); }));
  // Connected before ShowSettings runs, so a sizing set there updates the check box as well as one
  // picked by the user.
  connect(cbMenuSizing_, &QComboBox::currentIndexChanged, this, [this] { UpdateMenuGroupNames(); });
  TAppGuiHelper::InstallHelpKey(ui_, this);

  ShowSettings(shown_.Program);
  TAppGuiHelper::RestoreWindowSize(this);
}

QCheckBox* TSettings::CheckBox(const char* name, QWidget* page) {
  return Named(new QCheckBox(page), name);
}

// The language list stays empty here and the radio buttons unchecked; ShowSettings fills in both.
QWidget* TSettings::BuildEnvironmentPage() {
  auto* page = new QWidget(this);
  auto* form = FormPageLayout(page);
  cbLanguage_ = Named(new QComboBox(page), "cbLanguage");
  cbLanguage_->setMaxVisibleItems(16);
  cbLanguage_->setMinimumWidth(200);
  AddRow(form, tr("Language:"), cbLanguage_);

  pnlSettingsFolder_ = Named(new QGroupBox(tr("Settings folder"), page), "pnlSettingsFolder");
  // Both radio buttons have the group box as parent, which makes them exclusive: checking one
  // unchecks the other. That is why btnOKClick needs to read only one of them.
  rbPersonalFolder_ = Named(new QRadioButton(tr("Personal folder"), pnlSettingsFolder_), "rbPersonalFolder");
  rbProgramFolder_ = Named(new QRadioButton(tr("Same folder as executable"), pnlSettingsFolder_), "rbProgramFolder");
  btnOpenSettingsFolder_ = Named(new QPushButton(tr("Open folder.."), pnlSettingsFolder_), "btnOpenSettingsFolder");
  btnClearSettings_ = Named(new QPushButton(tr("Clear settings.."), pnlSettingsFolder_), "btnClearSettings");
  auto* folderLayout = new QVBoxLayout(pnlSettingsFolder_);
  folderLayout->addWidget(rbPersonalFolder_);
  folderLayout->addWidget(rbProgramFolder_);
  auto* folderButtons = new QHBoxLayout;
  folderButtons->addWidget(btnOpenSettingsFolder_);
  folderButtons->addWidget(btnClearSettings_);
  folderButtons->addStretch(1);
  folderLayout->addLayout(folderButtons);
  form->addRow(pnlSettingsFolder_);

  chkExplorerContextMenu_ = Named(new QCheckBox(tr("&File manager context menu"), page), "chkExplorerContextMenu");
  chkVantFileAssociation_ =
      Named(new QCheckBox(tr("Associate .vant files with Vantrel"), page), "chkVantFileAssociation");
  form->addRow(chkExplorerContextMenu_);
  form->addRow(chkVantFileAssociation_);
  return page;
}

QWidget* TSettings::BuildProgramPage() {
  auto* page = new QWidget(this);
  auto* form = FormPageLayout(page);
  edtItemLimit_ = Named(new QLineEdit(page), "edtItemLimit");
  // Ten characters hold the largest 32-bit number, 2147483647, but also larger ones such as
  // 9999999999, which WholeNumber refuses.
  edtItemLimit_->setMaxLength(10);
  // Room for the largest limit a user types: beside its hint, the field was squeezed
  // to a few digits where a large scale left the page narrow.
  edtItemLimit_->setMinimumWidth(edtItemLimit_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
  edtItemLimit_->setMaximumWidth(100);
  // The stored limit is raised to 25000 when it is read: the dialog says so rather
  // than let a smaller number vanish without a word.
  auto* limitRow = new QWidget(page);
  auto* limitLayout = new QHBoxLayout(limitRow);
  limitLayout->setContentsMargins(0, 0, 0, 0);
  limitLayout->addWidget(edtItemLimit_);
  limitLayout->addWidget(Named(new QLabel(tr("(at least 25000; a smaller number counts as 25000)"), limitRow),
                               "lblItemLimitMinimum"),
                         1);
  AddRow(form, tr("Item limit:"), limitRow, edtItemLimit_);
  for (const TCheckSetting& check : kProgramChecks) {
    // The name given here has to be the one from the table, since loading and storing find the box
    // by it.
    form->addRow(Named(new QCheckBox(tr(check.Caption), page), check.Name));
  }
  cbMenuPosition_ = Named(new QComboBox(page), "cbMenuPosition");
  FillChoices(cbMenuPosition_, kMenuPositions);
  AddRow(form, tr("Menu position:"), cbMenuPosition_);
  cbMenuSizing_ = Named(new QComboBox(page), "cbMenuSizing");
  FillChoices(cbMenuSizing_, kMenuSizings);
  cbMenuSizing_->setCurrentIndex(2);
  AddRow(form, tr("Menu sizing:"), cbMenuSizing_);
  chkMenuGroupNames_ = Named(new QCheckBox(tr(kMenuGroupNames.Caption), page), kMenuGroupNames.Name);
  form->addRow(chkMenuGroupNames_);
  form->addRow(Named(new QCheckBox(tr(kExtensionWarning.Caption), page), kExtensionWarning.Name));
  cbColorMode_ = Named(new QComboBox(page), "cbColorMode");
  FillChoices(cbColorMode_, kColorModes);
  AddRow(form, tr("Color mode:"), cbColorMode_);
  return page;
}

QWidget* TSettings::BuildRenamingPage() {
  auto* page = new QWidget(this);
  auto* form = FormPageLayout(page);
  edtWordSeparator_ = Named(new QLineEdit(page), "edtWordSeparator");
  edtWordSeparator_->setMinimumWidth(160);
  AddRow(form, tr("Word separators:"), edtWordSeparator_);
  edtReplaceWith_ = Named(new QLineEdit(page), "edtReplaceWith");
  // At most one character; an empty edit is allowed and is stored as an empty text.
  edtReplaceWith_->setMaxLength(1);
  edtReplaceWith_->setMaximumWidth(40);
  AddRow(form, tr("&Replace unsupported with:"), edtReplaceWith_);
  cbAddFilesAtEnd_ = Named(new QComboBox(page), "cbAddFilesAtEnd");
  // Entries are added in table order, because the index is what gets translated to and from the
  // setting.
  for (const char* text : kAddFilesTexts) cbAddFilesAtEnd_->addItem(ToQString(TLang::Text(text)));
  AddRow(form, tr("Add files when batch ends:"), cbAddFilesAtEnd_);
  for (const TCheckSetting& check : kRenamingChecks) {
    form->addRow(Named(new QCheckBox(tr(check.Caption), page), check.Name));
  }
  return page;
}

QWidget* TSettings::BuildMediaPage() {
  auto* page = new QWidget(this);
  auto* form = FormPageLayout(page);
  cbEXIFFieldForImageDate_ = Named(new QComboBox(page), "cbEXIFFieldForImageDate");
  for (const char* text : kDateFieldTexts) cbEXIFFieldForImageDate_->addItem(ToQString(TLang::Text(text)));
  AddRow(form, tr("Field for image date time operations:"), cbEXIFFieldForImageDate_);
  for (const TCheckSetting& check : kMediaChecks) {
    form->addRow(Named(new QCheckBox(tr(check.Caption), page), check.Name));
  }
  edtGpsPopulationMinimum_ = Named(new QLineEdit(page), "edtGpsPopulationMinimum");
  // The pattern lets only digits be typed, so no minus sign; an empty edit is accepted too and
  // makes OK keep the earlier value.
  edtGpsPopulationMinimum_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtGpsPopulationMinimum_));
  edtGpsPopulationMinimum_->setMaximumWidth(100);
  AddRow(form, tr("Minimum city population for GPS tags:"), edtGpsPopulationMinimum_);
  return page;
}

QWidget* TSettings::BuildEditorPage() {
  auto* page = new QWidget(this);
  auto* form = FormPageLayout(page);
  edtTabIndentSize_ = Named(new QLineEdit(page), "edtTabIndentSize");
  // The third-to-last arguments limit the step buttons to 1 to 9. The inner edit is passed as
  // well, so that the caption belongs to it and not to the surrounding box.
  AddRow(form, tr("Tab indent size:"), UpDownEdit(edtTabIndentSize_, "udTabIndentSize", 1, 9, page), edtTabIndentSize_);
  edtEditorFontSize_ = Named(new QLineEdit(page), "edtEditorFontSize");
  edtEditorFontSize_->setMaxLength(2);
  AddRow(form, tr("Editor font size:"), UpDownEdit(edtEditorFontSize_, "udEditorFontSize", 6, 24, page),
         edtEditorFontSize_);
  for (const TCheckSetting& check : kEditorChecks) {
    form->addRow(Named(new QCheckBox(tr(check.Caption), page), check.Name));
  }
  return page;
}

// Runs at construction and again for the Default button, so it must work on controls that are
// already filled. Only the values in `c` change between the two; the folder location, context menu
// and file association come from shown_, so Default puts them back to their state at opening.
void TSettings::ShowSettings(const TProgramSettings& c) {
  // Without this a second call would append every language again and the indexes would no longer
  // match TLang::Languages().
  cbLanguage_->clear();
  int language = -1;
  const std::vector<TLanguage>& languages = TLang::Languages();
  for (size_t i = 0; i < languages.size(); ++i) {
    cbLanguage_->addItem(ToQString(languages[i].Name));
    if (languages[i].Code == c.Language) language = static_cast<int>(i);
  }
  // A language code that is not in the list leaves -1, so nothing is selected, and btnOKClick then
  // keeps the configured code.
  cbLanguage_->setCurrentIndex(language);

  auto loadChecks = [&](const auto& checks) {
    for (const TCheckSetting& check : checks) {
      findChild<QCheckBox*>(QLatin1String(check.Name))->setChecked(c.*check.Member);
    }
  };
  loadChecks(kProgramChecks);
  loadChecks(kRenamingChecks);
  loadChecks(kMediaChecks);
  loadChecks(kEditorChecks);
  // The two single entries are wrapped in an array because the lambda loops over whatever it is
  // given.
  loadChecks(std::array{kMenuGroupNames, kExtensionWarning});

  edtItemLimit_->setText(Number(c.ListLimit));
  cbMenuPosition_->setCurrentIndex(ChoiceIndex(kMenuPositions, c.MenuPosition, 0));
  cbMenuSizing_->setCurrentIndex(ChoiceIndex(kMenuSizings, c.MenuSizing, 2));
  cbColorMode_->setCurrentIndex(ChoiceIndex(kColorModes, c.ColorMode, 0));
  edtWordSeparator_->setText(ToQString(c.WordSeparator));
  edtReplaceWith_->setText(ToQString(c.ReplaceChar));
  const int lastAddFiles = static_cast<int>(std::size(kAddFilesTexts)) - 1;
  // With six texts lastAddFiles is 5. A stored 100 selects entry 5 and a stored 3 selects entry 3,
  // while 5 or -2 matches nothing and leaves the box without a selection, which OK then stores as
  // 0.
  cbAddFilesAtEnd_->setCurrentIndex(c.AddFilesAfterBatch == kAddFilesAsk ? lastAddFiles
                                    : c.AddFilesAfterBatch >= 0 && c.AddFilesAfterBatch < lastAddFiles
                                        ? c.AddFilesAfterBatch
                                        : -1);
  const int dateField = c.ImageDateField;
  // The table has seven entries, so a stored 7 or more shows the first one.
  cbEXIFFieldForImageDate_->setCurrentIndex(dateField < static_cast<int>(std::size(kDateFieldTexts)) ? dateField : 0);
  edtGpsPopulationMinimum_->setText(Number(c.GpsPopulationMin));
  edtTabIndentSize_->setText(Number(c.ScriptEditorTabSize));
  edtEditorFontSize_->setText(Number(c.ScriptEditorFontSize));
  // Called explicitly because the combo box sends no change signal when its index was already the
  // right one.
  UpdateMenuGroupNames();

  const bool portable = shown_.CanChangeLocation && shown_.Location == 1;
  // Where the location cannot be changed, the personal folder is checked and both buttons are
  // hidden. A hidden button keeps its state, so OK and "Open folder.." still read location 0 from
  // them.
  rbProgramFolder_->setChecked(portable);
  rbPersonalFolder_->setChecked(!portable);
  rbPersonalFolder_->setVisible(shown_.CanChangeLocation);
  rbProgramFolder_->setVisible(shown_.CanChangeLocation);

  chkExplorerContextMenu_->setChecked(shown_.ContextMenu);
  chkVantFileAssociation_->setChecked(shown_.FileAssociation);
}

// Index 0 is "supercompact". The box is only disabled there and keeps its check mark, which is
// still stored on OK.
void TSettings::UpdateMenuGroupNames() { chkMenuGroupNames_->setEnabled(cbMenuSizing_->currentIndex() != 0); }

// Starts from a copy of the settings shown at opening, so that any value without a control in the
// dialog passes through unchanged. Nothing is saved here: the result goes into answer_, which
// OpenSettings reads after the dialog has closed.
void TSettings::btnOKClick() {
  TProgramSettings settings = shown_.Program;
  const std::vector<TLanguage>& languages = TLang::Languages();
  const int language = cbLanguage_->currentIndex();
  if (language >= 0 && language < static_cast<int>(languages.size()) && !languages[language].Code.empty()) {
    // Compared before the new code is assigned, since afterwards the two would be equal and the
    // message could not appear.
    if (languages[language].Code != settings.Language) {
      ui_.ShowMessage(TMessageKind::Information, TLang::Text("msg_info_languagechange"));
    }
    settings.Language = languages[language].Code;
  }

  auto storeChecks = [this, &settings](const auto& checks) {
    for (const TCheckSetting& check : checks) {
      settings.*check.Member = findChild<QCheckBox*>(QLatin1String(check.Name))->isChecked();
    }
  };
  storeChecks(kProgramChecks);
  storeChecks(std::array{kMenuGroupNames, kExtensionWarning});
  // An empty text, "abc" or a number too large for 32 bits becomes 25000. A smaller valid number
  // is passed on as typed.
  settings.ListLimit = WholeNumber(edtItemLimit_->text()).value_or(25000);

  settings.MenuPosition = ChoiceValue(kMenuPositions, cbMenuPosition_, 0);
  settings.MenuSizing = ChoiceValue(kMenuSizings, cbMenuSizing_, 2);

  // An empty mode counts as "auto"; without this, leaving the selector on its first entry would
  // look like a change and show the message.
  if (settings.ColorMode.empty()) settings.ColorMode = "auto";
  if (const std::string mode = ChoiceValue(kColorModes, cbColorMode_, 0); mode != settings.ColorMode) {
    settings.ColorMode = mode;
    ui_.ShowMessage(TMessageKind::Information, TLang::Text("msg_info_colormodechange"));
  }

  settings.ReplaceChar = ToUtf8(edtReplaceWith_->text());
  settings.WordSeparator = ToUtf8(edtWordSeparator_->text());
  const int addFiles = cbAddFilesAtEnd_->currentIndex();
  // The reverse of the mapping in ShowSettings: the last entry, index 5, becomes 100, index 2
  // stays 2, and no selection, -1, becomes 0.
  settings.AddFilesAfterBatch =
      addFiles == static_cast<int>(std::size(kAddFilesTexts)) - 1 ? kAddFilesAsk : std::max(addFiles, 0);
  storeChecks(kRenamingChecks);
  settings.ImageDateField = std::max(cbEXIFFieldForImageDate_->currentIndex(), 0);
  storeChecks(kMediaChecks);
  // For this number and the two below, text that cannot be read keeps the earlier value rather
  // than a fixed default.
  settings.GpsPopulationMin = WholeNumber(edtGpsPopulationMinimum_->text()).value_or(settings.GpsPopulationMin);
  settings.ScriptEditorTabSize = WholeNumber(edtTabIndentSize_->text()).value_or(settings.ScriptEditorTabSize);
  settings.ScriptEditorFontSize = WholeNumber(edtEditorFontSize_->text()).value_or(settings.ScriptEditorFontSize);
  storeChecks(kEditorChecks);
  // The answer must be complete before accept(), which ends exec() in OpenSettings.
  answer_.Program = settings;
  answer_.Location = rbProgramFolder_->isChecked() ? 1 : 0;
  answer_.ContextMenu = chkExplorerContextMenu_->isChecked();
  answer_.FileAssociation = chkVantFileAssociation_->isChecked();
  accept();
}

void TSettings::btnSetDefaultClick() {
  if (ui_.Ask(TLang::Text("msg_info_revertchanges"), TQuestionButtons::YesNo) != TAnswer::Yes) return;
  // Only the controls change. The defaults take effect if the user then presses OK, and Cancel
  // drops them.
  ShowSettings(TSettingsStore::DefaultProgram());
}

void TSettings::btnClearSettingsClick() {
  if (ui_.Ask(TLang::Text("msg_info_clearsettings"), TQuestionButtons::YesNo) != TAnswer::Yes) return;
  // The request is carried by this flag and the dialog closes as if cancelled, so other edits made
  // in it are dropped.
  clearRequested_ = true;
  reject();
}

// Opens the folder of the radio button checked at the moment, which may differ from the location
// in use until OK is pressed.
void TSettings::btnOpenSettingsFolderClick() {
  int location = -1;
  if (rbPersonalFolder_->isChecked()) location = 0;
  if (rbProgramFolder_->isChecked()) location = 1;
  if (location < 0) return;
  // The path is sent as a fully encoded file URL, in which a space becomes %20, for example.
  ui_.OpenUrl(ToUtf8(QUrl::fromLocalFile(ToQString(GetDataFolderForLocation(location))).toString(QUrl::FullyEncoded)));
}

void TSettings::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

// Runs the dialog and acts on its outcome. The clear request is tested before the result, because
// the dialog reports it with a rejected result that would otherwise end as a plain Cancel.
void OpenSettings(IUi& ui, TVantMainController& controller, IMainWindowHost& window) {
  TSettings dialog(ui, ShownSettings(SettingsStore()), &window.HostWidget());
  const int result = dialog.exec();
  if (dialog.ClearSettingsRequested()) {
    // The started instance waits for this process to end before it deletes anything,
    // so the close below cannot write the files again after the deletion.
    QProcess process;
    // A copy of this process's environment with the process id added; only the started instance
    // sees the extra variable.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kClosingPidVariable), QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(env);
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({QStringLiteral("clearsettings")});
    // The new instance is detached so that it outlives this process. If it cannot be started, the
    // exception leaves before the close, and the main window stays open with the settings
    // untouched.
    if (!process.startDetached()) throw EVantError("Could not start " + ToUtf8(process.program()));
    window.HostWidget().close();
    return;
  }
  if (result != QDialog::Accepted) return;
  // Takes both the values shown at opening and the answer. It runs first, so the answer is already
  // stored when the window is told to apply the settings and refresh its items.
  StoreSettingsAnswer(ui, SettingsStore(), dialog.Shown(), dialog.Answer());
  TAppGuiHelper::FillBatchModeCombo(window.BatchModeCombo(), controller.FileMode());
  window.ApplySettings();
  window.RefreshItems();
}

}  // namespace vant
