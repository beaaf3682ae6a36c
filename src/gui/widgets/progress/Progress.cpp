/*
 * Shows a running batch and then its summary, reading everything from the TBatchProgress it refers
 * to and writing the user's choices (stop, items to add, never ask again) straight back into it.
 * The constructor builds a progress page, a hidden error page and a hidden bottom panel. Advance()
 * refreshes the first two during the batch, and ShowSummary() ends that phase and reveals the
 * bottom panel. Every way of closing leads through closeEvent() to Closing(), which refuses until
 * the progress object says the summary is shown.
 */
#include "gui/widgets/progress/Progress.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "gui/core/BatchProgress.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/Theme.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

namespace {

constexpr int kErrorPageWidth = 600;
constexpr int kErrorPageHeight = 400;

// Caps a count at INT_MAX because QProgressBar takes int: 3,000,000,000 becomes 2,147,483,647
// instead of a negative number. Range and position both go through here, so a full batch still
// fills the bar.
int ToBar(size_t value) { return static_cast<int>(std::min<size_t>(value, INT_MAX)); }

}  // namespace

TProgress::TProgress(TBatchProgress& progress, QWidget* owner) : QDialog(owner), progress_(progress) {
  setObjectName(QStringLiteral("Progress"));
  setWindowTitle(tr("Progress"));
  setCursor(Qt::WaitCursor);
  auto* layout = new QVBoxLayout(this);

  pnlProgress_ = Named(new QWidget(this), "pnlProgress");
  auto* page = new QGridLayout(pnlProgress_);
  page->setContentsMargins(4, 4, 4, 4);
  lblPleaseWait_ = Named(new QLabel(tr("Please wait while performing batch..."), pnlProgress_), "lblPleaseWait");
  page->addWidget(lblPleaseWait_, 0, 0, 1, 3);
  page->addWidget(Named(new QLabel(tr("Total amount of files: "), pnlProgress_), "lblTotalFiles"), 1, 0);
  lblTotalFilesValue_ = Named(new QLabel(QString::number(progress_.Total()), pnlProgress_), "lblTotalFilesValue");
  page->addWidget(lblTotalFilesValue_, 1, 1);
  lblErrorsFound_ = Named(new QLabel(tr("Errors found:"), pnlProgress_), "lblErrorsFound");
  page->addWidget(lblErrorsFound_, 2, 0);
  lblErrorsFoundValue_ = Named(new QLabel(QStringLiteral("0"), pnlProgress_), "lblErrorsFoundValue");
  page->addWidget(lblErrorsFoundValue_, 2, 1);
  ProgressBar1_ = Named(new QProgressBar(pnlProgress_), "ProgressBar1");
  ProgressBar1_->setRange(0, ToBar(progress_.Total()));
  ProgressBar1_->setValue(0);
  page->addWidget(ProgressBar1_, 3, 0, 1, 3);
  lblStopped_ = Named(new QLabel(pnlProgress_), "lblStopped");
  lblStopped_->hide();
  // Shares the grid cell of lblPleaseWait_, so only one of the two may be visible at a time;
  // ShowSummary() hides the other before showing this one.
  page->addWidget(lblStopped_, 0, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // Ends the batch between two operations: the one under way completes.
  btnStop_ = Named(new QPushButton(tr("&Stop"), pnlProgress_), "btnStop");
  btnStop_->setAccessibleName(tr("Stop"));
  btnStop_->setAutoDefault(false);
  connect(btnStop_, &QPushButton::clicked, this, [this] {
    // Only leaves a request in the progress object. The window stays open and the button stays
    // disabled until ShowSummary() hides it.
    progress_.RequestStop();
    btnStop_->setEnabled(false);
    lblPleaseWait_->setText(tr("Stopping after the current operation..."));
  });
  buttons->addWidget(btnStop_);
  btnSeeErrors_ = Named(new QPushButton(tr("See Errors"), pnlProgress_), "btnSeeErrors");
  btnSeeErrors_->setAutoDefault(false);
  btnSeeErrors_->hide();
  connect(btnSeeErrors_, &QPushButton::clicked, this, [this] { ShowErrorPage(); });
  buttons->addWidget(btnSeeErrors_);
  page->addLayout(buttons, 4, 0, 1, 3);
  page->setColumnStretch(2, 1);
  page->setRowStretch(5, 1);
  layout->addWidget(pnlProgress_, 1);

  pnlErrors_ = Named(new QWidget(this), "pnlErrors");
  auto* errors = new QVBoxLayout(pnlErrors_);
  errors->setContentsMargins(0, 0, 0, 0);
  ListView1_ = Named(new QTreeWidget(pnlErrors_), "ListView1");
  ListView1_->setAccessibleName(tr("Errors"));
  ListView1_->setHeaderLabels({tr("Filename"), tr("ErrorCode"), tr("Error Desc")});
  ListView1_->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  ListView1_->setRootIsDecorated(false);
  ListView1_->setUniformRowHeights(true);
  // Cut at the end: the whole texts are the cells' tooltips.
  ListView1_->setTextElideMode(Qt::ElideRight);
  ListView1_->setColumnWidth(0, 250);
  ListView1_->setColumnWidth(1, 75);
  errors->addWidget(ListView1_, 1);
  auto* statusBar = Named(new QWidget(pnlErrors_), "StatusBar1");
  auto* panels = new QHBoxLayout(statusBar);
  panels->setContentsMargins(2, 0, 2, 0);
  for (int i = 0; i < 3; ++i) {
    statusPanels_[i] = new QLabel(statusBar);
    statusPanels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
    statusPanels_[i]->setMinimumWidth(150);
    panels->addWidget(statusPanels_[i]);
  }
  panels->addStretch(1);
  errors->addWidget(statusBar);
  pnlErrors_->hide();
  layout->addWidget(pnlErrors_, 1);

  Panel1_ = Named(new QWidget(this), "Panel1");
  auto* bottom = new QHBoxLayout(Panel1_);
  bottom->setContentsMargins(0, 0, 0, 0);
  auto* addLabel = Named(new QLabel(tr("Add files:"), Panel1_), "lblAddFiles");
  cbAddFiles_ = Named(new QComboBox(Panel1_), "cbAddFiles");
  addLabel->setBuddy(cbAddFiles_);
  // activated fires for a choice by the user, not for changes made in code. The clear() and refill
  // in ShowSummary() therefore leave AddFilesIndex alone; currentIndexChanged would overwrite it
  // with -1.
  connect(cbAddFiles_, &QComboBox::activated, this, [this](int index) { progress_.AddFilesIndex = index; });
  chkNeverAskAgain_ = Named(new QCheckBox(tr("Never ask again"), Panel1_), "chkNeverAskAgain");
  connect(chkNeverAskAgain_, &QCheckBox::toggled, this, [this](bool on) { progress_.NeverAskAgain = on; });
  btnOK_ = Named(new QPushButton(tr("OK"), Panel1_), "btnOK");
  btnOK_->setDefault(true);
  connect(btnOK_, &QPushButton::clicked, this, [this] {
    // Set before close(), which runs closeEvent() and so Closing() before it returns.
    okPressed_ = true;
    close();
  });
  bottom->addWidget(addLabel);
  bottom->addWidget(cbAddFiles_);
  bottom->addWidget(chkNeverAskAgain_);
  bottom->addStretch(1);
  bottom->addWidget(btnOK_);
  Panel1_->hide();
  layout->addWidget(Panel1_);

  for (const std::string& entry : progress_.AddFilesEntries()) cbAddFiles_->addItem(ToQString(entry));
  cbAddFiles_->setCurrentIndex(progress_.AddFilesIndex);
  const std::array<std::string, 3> texts = progress_.StatusPanels();
  for (int i = 0; i < 3; ++i) statusPanels_[i]->setText(ToQString(texts[static_cast<size_t>(i)]));
  // Hidden widgets take no room in a layout, so this height covers the progress page alone. The
  // size stays fixed until ShowSummary() or ShowErrorPage() lifts the limits.
  setFixedSize(420, sizeHint().height());
}

void TProgress::Advance() {
  ProgressBar1_->setValue(ToBar(progress_.Position()));
  lblErrorsFoundValue_->setText(QString::number(progress_.Lists().ErrorItems.size()));
  AddErrorRows();
}

// Appends only the rows not yet listed, with rowsShown_ as the index of the next one: with 3 shown
// and 5 present it adds rows 3 and 4, and a repeated call adds nothing. This relies on ErrorRows()
// growing at its end only; removed or reordered rows would not be noticed.
void TProgress::AddErrorRows() {
  const auto& rows = progress_.ErrorRows();
  for (; rowsShown_ < rows.size(); ++rowsShown_) {
    const TProgressErrorRow& row = rows[rowsShown_];
    QTreeWidgetItem* item =
        AddWholeTextRow(ListView1_, {ToQString(row.Filename), ToQString(row.Code), ToQString(row.Text)});
    // The alignment set on the header item does not reach the rows, so each row needs its own.
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
}

void TProgress::ShowSummary() {
  // Picks up errors and progress recorded since the last Advance() call.
  Advance();
  unsetCursor();
  Panel1_->show();
  lblPleaseWait_->hide();
  btnStop_->hide();
  btnSeeErrors_->show();
  // A stop can be requested while the last operation is under way. The count is then 0 and the
  // sentence about finishing the batch is left out.
  if (progress_.Stopped()) {
    QString text = tr("Batch stopped. Not done: %1").arg(progress_.NotDoneCount());
    // What Start does next: the grid shows those items under the names the batch gave them.
    if (progress_.NotDoneCount() > 0)
      text += QLatin1Char('\n') + tr("They keep their new names, so Start finishes the batch.");
    lblStopped_->setText(text);
    lblStopped_->show();
  }
  const std::array<std::string, 3> texts = progress_.StatusPanels();
  for (int i = 0; i < 3; ++i) statusPanels_[i]->setText(ToQString(texts[static_cast<size_t>(i)]));
  cbAddFiles_->clear();
  for (const std::string& entry : progress_.AddFilesEntries()) cbAddFiles_->addItem(ToQString(entry));
  // clear() has reset the current index to -1, so the choice kept in the progress object is
  // selected again.
  cbAddFiles_->setCurrentIndex(progress_.AddFilesIndex);
  const size_t errors = progress_.Lists().ErrorItems.size();
  lblErrorsFoundValue_->setText(QString::number(errors));
  if (errors > 0) {
    SetLabelColour(lblErrorsFound_, ThemeColours().ErrorText);
    SetLabelColour(lblErrorsFoundValue_, ThemeColours().ErrorText);
  }
  // Resizable from now on.
  setMinimumSize(0, 0);
  // setFixedSize() set the minimum and the maximum alike, so both have to be lifted before the
  // resize below can make room for the bottom panel.
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(width(), sizeHint().height());
  btnOK_->setFocus();
}

// Swaps the pages one way: nothing here brings the progress page back. The bottom panel is left as
// it is, so OK stays available after the summary. The size limits are lifted here as well, so the
// resize works whatever state the window was in.
void TProgress::ShowErrorPage() {
  pnlProgress_->hide();
  pnlErrors_->show();
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(kErrorPageWidth, kErrorPageHeight);
}

// Asks for the page's own hidden flag. isVisible() would also be false whenever the window itself
// is closed.
bool TProgress::ErrorPageShown() const { return !pnlErrors_->isHidden(); }

bool TProgress::Closing() {
  if (!progress_.SummaryShown()) return false;
  // The flag is read and cleared before the callback runs, so an OK press counts for one close
  // only. If the window is shown again and closed by its title bar, OnClosing gets false.
  const bool ok = okPressed_;
  okPressed_ = false;
  if (OnClosing) OnClosing(ok);
  return true;
}

void TProgress::closeEvent(QCloseEvent* event) {
  // Not QDialog's own handler: it would go through reject() again.
  if (Closing()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// QDialog::reject() would hide the window without a close event, and OnClosing would not be told.
// Going through close() keeps one path, and the visibility test stops a hidden window from
// reporting a second close.
void TProgress::reject() {
  // Escape closes too, but never while the batch runs.
  if (progress_.SummaryShown() && isVisible()) close();
}

}  // namespace vant
