/*
 * Lists the items that failed before a batch and asks whether to stop or to go on without them.
 * Ask() builds the dialog on the stack, runs it modally and returns ContinueBatch, which the two
 * buttons set before closing.
 */
#include "gui/widgets/progress/ProgressError.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

TProgressError::TProgressError(const TProgressErrorList& errors, QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("ProgressError"));
  setWindowTitle(tr("Errors has been found"));
  resize(620, 380);
  auto* layout = new QVBoxLayout(this);
  auto* message = Named(new QLabel(tr("Errors has been found in the files selected for the batch. The following "
                                      "files cannot be renamed. Choose an action below. No files have been renamed "
                                      "yet."),
                                   this),
                        "lblMessage");
  message->setWordWrap(true);
  layout->addWidget(message);

  auto* list = Named(new QTreeWidget(this), "ListView1");
  list->setAccessibleName(tr("Errors"));
  list->setHeaderLabels({tr("Filename"), tr("Error")});
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  // Cut at the end: the whole texts are the cells' tooltips.
  list->setTextElideMode(Qt::ElideRight);
  for (const auto& [filename, error] : errors.Rows) AddWholeTextRow(list, {ToQString(filename), ToQString(error)});
  list->setColumnWidth(0, 340);
  layout->addWidget(list, 1);

  auto* statusBar = Named(new QWidget(this), "StatusBar1");
  auto* panels = new QHBoxLayout(statusBar);
  panels->setContentsMargins(2, 0, 2, 0);
  const std::array<std::string, 2> texts = errors.StatusPanels();
  for (size_t i = 0; i < texts.size(); ++i) {
    auto* panel = new QLabel(ToQString(texts[i]), statusBar);
    // Numbers the panels from 0, giving StatusBar1Panel0 and StatusBar1Panel1 for the two texts.
    panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
    panel->setMinimumWidth(150);
    panels->addWidget(panel);
  }
  panels->addStretch(1);
  layout->addWidget(statusBar);

  auto* stop = Named(new QPushButton(tr("Stop batch"), this), "btnStop");
  auto* skip = Named(new QPushButton(tr("Skip erroneous files"), this), "btnSkip");
  stop->setDefault(true);
  // Without this, Skip would become the default button while it has the focus. As it is, Enter
  // presses Stop even then, and skipping takes a click or the space bar.
  skip->setAutoDefault(false);
  connect(stop, &QPushButton::clicked, this, [this] {
    // Both buttons end in accept(), so the dialog's result code does not tell them apart; this
    // flag alone carries the answer.
    ContinueBatch = false;
    accept();
  });
  connect(skip, &QPushButton::clicked, this, [this] {
    ContinueBatch = true;
    accept();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(skip);
  buttons->addWidget(stop);
  layout->addLayout(buttons);
  // Takes the initial focus away from the list, which comes first in the tab order.
  stop->setFocus();
}

// The return value of exec() is ignored on purpose. Escape or the close button rejects the dialog
// without touching ContinueBatch, which starts as false, so dismissing the question counts as
// stopping the batch.
bool TProgressError::Ask(const TProgressErrorList& errors, QWidget* owner) {
  TProgressError dialog(errors, owner);
  dialog.exec();
  return dialog.ContinueBatch;
}

}  // namespace vant
