// NameServer: TNameServer, the main window's per-user local socket.
//
// The file-manager helper finds the running window through the socket "TVantMain" in
// "$XDG_RUNTIME_DIR/vantrel/" (a private folder of the user; without XDG_RUNTIME_DIR
// one under the temporary folder named after the user id, made private first and
// refused when it is not the user's own) and sends it the selected names (the format
// is in gui/core/CopyData.h). Each complete request is taken off its connection at
// once: its names go to the controller's queue, the one-byte reply goes back and the
// connection is closed; NamesQueued follows from the event loop, never from inside
// the socket's own signal, so nothing of a connection is used after it closed.
//
// Senders that have not finished may hold kMaxHeldBytes together; a connection that
// would pass it is closed. When the server stops listening on its own (Qt closes it
// when accepting fails, at the file-descriptor limit) it listens again a moment later.
//
// A socket left behind by an instance that died is removed after a failed connect;
// when another instance answers on it, this one does not listen (the helper keeps
// talking to the first window, as several windows may run side by side).
#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <string>

#include "gui/core/CopyData.h"

class QLocalServer;
class QTimer;

namespace vant {

class TVantMainController;

class TNameServer : public QObject {
  Q_OBJECT

 public:
  // The bytes all unfinished requests together may hold.
  static constexpr size_t kMaxHeldBytes = kCopyDataMaxPayload;
  // How often a server that stopped listening on its own tries again.
  static constexpr int kRelistenMs = 1000;

  // `controller` must outlive the server.
  TNameServer(TVantMainController& controller, QObject* parent = nullptr);
  ~TNameServer() override;

  // The socket's full path.
  static QString SocketPath();

  // Starts listening. Returns false when another instance listens already or the
  // socket cannot be made; Problem() then says why in the second case.
  bool Listen();
  bool IsListening() const;
  // Why this window cannot receive names ("" while it listens, or when another window
  // receives them).
  const std::string& Problem() const { return problem_; }
  // The bytes unfinished requests hold now.
  size_t HeldBytes() const { return held_; }

 signals:
  // A complete request was queued in the controller (emitted from the event loop).
  void NamesQueued();

 private:
  void Accept();
  void ListenAgain();

  TVantMainController& controller_;
  QLocalServer* server_;
  QTimer* relisten_;
  bool keepListening_ = false;
  size_t held_ = 0;
  std::string problem_;
};

}  // namespace vant
