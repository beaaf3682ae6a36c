#include "gui/widgets/main/NameServer.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

#include "gui/core/AddHelper.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"

namespace vant {

namespace {

// How long a connect to an existing socket may take before it counts as stale.
constexpr int kProbeTimeoutMs = 500;

// One sender's request while it arrives, and what it holds of the server's budget.
struct TPendingRequest {
  TCopyDataReader Reader;
  size_t Held = 0;
};

}  // namespace

TNameServer::TNameServer(TVantMainController& controller, QObject* parent)
    : QObject(parent), controller_(controller), server_(new QLocalServer(this)), relisten_(new QTimer(this)) {
  // No socket options: with them Qt binds elsewhere and renames the socket over the
  // path, which would silently take the socket from a running window. The folder is
  // private to the user instead.
  connect(server_, &QLocalServer::newConnection, this, &TNameServer::Accept);
  relisten_->setInterval(kRelistenMs);
  connect(relisten_, &QTimer::timeout, this, &TNameServer::ListenAgain);
}

TNameServer::~TNameServer() = default;

QString TNameServer::SocketPath() { return ToQString(NameSocketPath()); }

bool TNameServer::IsListening() const { return server_->isListening(); }

bool TNameServer::Listen() {
  if (server_->isListening()) return true;
  problem_ = MakeNameSocketFolder();
  if (!problem_.empty()) return false;
  const QString path = SocketPath();
  if (QFile::exists(path)) {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(kProbeTimeoutMs)) return false;  // another window answers
    QLocalServer::removeServer(path);
  }
  if (!server_->listen(path)) {
    problem_ = ToUtf8(server_->errorString());
    return false;
  }
  keepListening_ = true;
  relisten_->start();
  return true;
}

void TNameServer::ListenAgain() {
  if (!keepListening_ || server_->isListening()) return;
  // Closed by an error (accepting failed): listen again. When another window answers
  // meanwhile, it receives the names from now on.
  if (!Listen() && problem_.empty()) {
    keepListening_ = false;
    relisten_->stop();
  }
}

void TNameServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    auto request = std::make_shared<TPendingRequest>();
    const auto release = [this, request] {
      held_ -= request->Held;
      request->Held = 0;
    };
    connect(socket, &QLocalSocket::disconnected, this, release);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, request, release] {
      const QByteArray bytes = socket->readAll();
      if (request->Reader.State() != TCopyDataReader::TState::NeedMore) return;
      const auto size = static_cast<size_t>(bytes.size());
      if (held_ + size > kMaxHeldBytes) {
        release();
        socket->disconnectFromServer();
        return;
      }
      held_ += size;
      request->Held += size;
      switch (request->Reader.Feed(std::string_view(bytes.constData(), size))) {
        case TCopyDataReader::TState::NeedMore:
          return;
        case TCopyDataReader::TState::TooLarge:
          release();
          socket->disconnectFromServer();
          return;
        case TCopyDataReader::TState::Complete:
          break;
      }
      // The names are taken off the connection here and now (copied, answered, the
      // connection closed); they are added later from the event loop. Adding may open
      // message boxes, and nothing of a connection may be used once it has closed.
      controller_.QueueIncomingNames(ParseCopyDataNames(request->Reader.Payload()), nullptr);
      release();
      socket->write(&kCopyDataReply, 1);
      socket->flush();
      socket->disconnectFromServer();
      QMetaObject::invokeMethod(this, &TNameServer::NamesQueued, Qt::QueuedConnection);
    });
  }
}

}  // namespace vant
