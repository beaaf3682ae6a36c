/*
 * Collects Qt's messages in one process-wide list between hold and release, then sends them on in
 * order; a fatal message ends the process at once.
 */
#include "gui/widgets/common/StartupMessages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vant {

namespace {

struct THeld {
  const char* Program = "";
  const char* Hint = "";
  std::vector<std::pair<QtMsgType, QString>> Messages;
};

THeld& Held() {
  static THeld held;
  return held;
}

void HoldMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtFatalMsg) {
    Held().Messages.emplace_back(type, text);
    return;
  }
  const char* display = std::getenv("WAYLAND_DISPLAY");
  // An empty WAYLAND_DISPLAY counts as unset, so DISPLAY is named instead.
  if (!display || !*display) display = std::getenv("DISPLAY");
  const char* hint = Held().Hint;
  std::fprintf(stderr, "%s: the display \"%s\" cannot be opened%s%s\n", Held().Program, display ? display : "",
               *hint ? "; " : "", hint);
  std::fflush(stderr);
  // _Exit runs no destructors or exit handlers on the half-made application.
  std::_Exit(1);
}

}  // namespace

void HoldStartupMessages(const char* program, const char* hint) {
  Held().Program = program;
  Held().Hint = hint;
  qInstallMessageHandler(HoldMessage);
}

void ReleaseStartupMessages() {
  // Qt's own handler must be back first, or the replayed messages would return to HoldMessage and
  // grow the list being walked.
  qInstallMessageHandler(nullptr);
  for (const auto& [type, text] : Held().Messages) qt_message_output(type, QMessageLogContext(), text);
  Held().Messages.clear();
}

}  // namespace vant
