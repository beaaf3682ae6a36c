#include "gui/widgets/progress/ProgressAdd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

namespace {

TProgressAdd* instance = nullptr;

int ClampToInt(size_t value) {
  return static_cast<int>(std::min<size_t>(value, std::numeric_limits<int>::max()));
}

class TProgressAddHandle : public IProgressAdd {
 public:
  explicit TProgressAddHandle(TProgressAdd* window) : window_(window) {}
  ~TProgressAddHandle() override {
    // Deleting the modal window gives the input back to the main window; the main
    // window must also become the active one again, or keys go nowhere.
    QPointer<QWidget> owner = window_ ? window_->parentWidget() : nullptr;
    const bool wasActive = window_ && window_->isActiveWindow();
    delete window_.data();
    if (owner && wasActive) owner->window()->activateWindow();
  }
  bool Update(size_t position) override {
    if (!window_) return true;
    window_->SetPosition(ClampToInt(position));
    QApplication::processEvents();
    return !window_ || window_->CancelPressed();
  }

 private:
  QPointer<TProgressAdd> window_;
};

}  // namespace

TProgressAdd::TProgressAdd(const QString& text, int maximum, QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("ProgressAdd"));
  setWindowTitle(tr("Please Wait"));
  setWindowModality(Qt::ApplicationModal);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  lblAddingFiles_ = Named(new QLabel(text, this), "lblAddingFiles");
  lblAddingFiles_->setAlignment(Qt::AlignCenter);
  ProgressBar1_ = Named(new QProgressBar(this), "ProgressBar1");
  // A wait that cannot count (a request, a program that prints nothing) shows a busy bar.
  ProgressBar1_->setRange(0, std::max(maximum, 0));
  ProgressBar1_->setValue(0);
  ProgressBar1_->setTextVisible(false);
  // The bar says nothing itself: a screen reader names it by the text above it.
  ProgressBar1_->setAccessibleName(text);
  btnCancel_ = Named(new QPushButton(tr("Cancel"), this), "btnCancel");
  btnCancel_->setDefault(true);
  connect(btnCancel_, &QPushButton::clicked, this, [this] { cancelPressed_ = true; });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(10);
  layout->addWidget(lblAddingFiles_);
  layout->addWidget(ProgressBar1_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnCancel_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  setMinimumWidth(340);
  adjustSize();
  setFixedHeight(sizeHint().height());
  instance = this;
}

TProgressAdd::~TProgressAdd() {
  if (instance == this) instance = nullptr;
}

TProgressAdd* TProgressAdd::Instance() { return instance; }

void TProgressAdd::SetPosition(int position) { ProgressBar1_->setValue(std::min(position, ProgressBar1_->maximum())); }

void TProgressAdd::closeEvent(QCloseEvent* event) {
  cancelPressed_ = true;
  event->ignore();
}

void TProgressAdd::reject() { cancelPressed_ = true; }

std::unique_ptr<IProgressAdd> ShowProgressAddWindow(const std::string& text, size_t maximum, QWidget* owner) {
  // One window at a time: a new one replaces a left-over.
  delete TProgressAdd::Instance();
  if (owner == nullptr) owner = QApplication::activeWindow();
  auto* window = new TProgressAdd(ToQString(text), ClampToInt(maximum), owner);
  if (owner != nullptr) {
    const QWidget* top = owner->window();
    window->move(top->geometry().center() - window->rect().center());
  }
  window->show();
  // Painted before the first slow step.
  QApplication::processEvents();
  return std::make_unique<TProgressAddHandle>(window);
}

}  // namespace vant
