/*
 * Builds the option frame for a method and provides the base behaviour that frame classes share.
 * CreateFrameForMethod looks the method's identifier up in a TMethodFrameTable, falls back to the
 * read-only plain frame, and binds the result through the virtual SetMethod, so a derived frame
 * loads its controls at that point. The method pointer stays borrowed from binding until Detach
 * clears it.
 */
#include "gui/widgets/methods/MethodFrame.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/methods/BatchMethod.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/GuiHelper.h"

namespace vant {

namespace {

// Longest value shown in full by the plain frame; longer ones end in "...".
constexpr int kShownValueLength = 80;

// Strings are shown without JSON quotes; other values appear as their JSON text. CRLF has to be
// replaced before the lone LF, or each Windows line end would leave a stray carriage return. A
// text of 85 characters becomes its first 80 plus "...", 83 in all.
QString ShownValue(const TJson& value) {
  QString text = value.is_string() ? ToQString(value.get<std::string>()) : ToQString(value.dump());
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
  text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
  if (text.size() > kShownValueLength) text = text.left(kShownValueLength) + QStringLiteral("...");
  return text;
}

}  // namespace

TMethodFrame::TMethodFrame(QWidget* parent) : QFrame(parent) {}

void TMethodFrame::SetMethod(TBatchMethod* method) { method_ = method; }

// Only the connections of Changed are dropped; the frame itself is not deleted here, so the caller
// still has to dispose of it.
void TMethodFrame::Detach() {
  method_ = nullptr;
  disconnect(this, &TMethodFrame::Changed, nullptr, nullptr);
  hide();
}

void TMethodFrameTable::Register(std::string_view methodName, TMethodFrameCreate create) {
  for (auto& row : rows_) {
    if (row.first == methodName) {
      // Replacing in place keeps one row per identifier, so Find can stop at its first match.
      row.second = create;
      return;
    }
  }
  rows_.emplace_back(std::string(methodName), create);
}

TMethodFrameCreate TMethodFrameTable::Find(std::string_view methodName) const {
  for (const auto& row : rows_) {
    if (row.first == methodName) return row.second;
  }
  return nullptr;
}

const TMethodFrameTable& MethodFrames() {
  static const TMethodFrameTable table = [] {
    TMethodFrameTable t;
    RegisterBuiltinMethodFrames(t);
    return t;
  }();
  return table;
}

TMethodFrame* CreateFrameForMethod(TBatchMethod& method, IUi& ui, QWidget* parent,
                                   const TMethodFrameTable& table) {
  const std::string name = method.GetMethodName();
  const TMethodFrameCreate create = table.Find(name);
  // The frame gets its parent here but no method yet; the keyword for the identifier "script" is
  // "method_script".
  TMethodFrame* frame = create != nullptr ? create(ui, parent) : new TMethodFramePlain(parent);
  TAppGuiHelper::SetHelpKeyword(frame, "method_" + name);
  frame->SetMethod(&method);
  return frame;
}

TMethodFramePlain::TMethodFramePlain(QWidget* parent) : TMethodFrame(parent) {
  setObjectName(QStringLiteral("frmMethodPlain"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 8, 10, 10);
  auto* note = new QLabel(tr("The options of this method cannot be edited here yet. They are kept as they are "
                             "and used by every run."),
                          this);
  note->setObjectName(QStringLiteral("lblPlainNote"));
  note->setWordWrap(true);
  layout->addWidget(note);
  lblOptions_ = new QLabel(this);
  lblOptions_->setObjectName(QStringLiteral("lblPlainOptions"));
  lblOptions_->setTextFormat(Qt::PlainText);
  lblOptions_->setWordWrap(true);
  lblOptions_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(lblOptions_);
}

void TMethodFramePlain::SetMethod(TBatchMethod* method) {
  TMethodFrame::SetMethod(method);
  QStringList lines;
  if (method != nullptr) {
    const TJson options = method->SaveToJSON();
    // The lines follow the order of the class's option list rather than that of the JSON object,
    // and an option that was not saved is skipped. A null method leaves no lines, which empties
    // and hides the label.
    for (const TMethodOption& option : method->Class().Options) {
      const auto it = options.find(std::string(option.Key));
      if (it == options.end()) continue;
      lines << ToQString(option.Key) + QStringLiteral(": ") + ShownValue(*it);
    }
  }
  lblOptions_->setText(lines.join(QLatin1Char('\n')));
  lblOptions_->setVisible(!lines.isEmpty());
}

}  // namespace vant
