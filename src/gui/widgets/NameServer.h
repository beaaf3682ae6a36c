// NameServer: TNameServer, the main window's per-user local socket.
//
// The file-manager helper finds the running window through the socket "TVantMain" in
// "$XDG_RUNTIME_DIR/vantrel/" (a private folder of the user; without XDG_RUNTIME_DIR
// one under the temporary folder named after the user id) and sends it the selected
// names (the format is in gui/core/CopyData.h). Each complete request is taken off its
// connection at once: its names go to the controller's queue, the one-byte reply goes
// back and the connection is closed; NamesQueued follows from the event loop, never
// from inside the socket's own signal.
//
// A socket left behind by an instance that died is removed after a failed connect;
// when another instance answers on it, this one does not listen (the helper keeps
// talking to the first window, as several windows may run side by side).
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace vant {

class TVantMainController;

class TNameServer : public QObject {
  Q_OBJECT

 public:
  // `controller` must outlive the server.
  TNameServer(TVantMainController& controller, QObject* parent = nullptr);
  ~TNameServer() override;

  // The socket's full path.
  static QString SocketPath();

  // Starts listening. Returns false when another instance listens already or the
  // socket cannot be made (the window then simply receives no names).
  bool Listen();
  bool IsListening() const;

 signals:
  // A complete request was queued in the controller.
  void NamesQueued();

 private:
  void Accept();

  TVantMainController& controller_;
  QLocalServer* server_;
};

}  // namespace vant
