#include "gui/widgets/NameServer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <memory>

#include "gui/core/AddHelper.h"
#include "gui/core/CopyData.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"

namespace vant {

namespace {

// How long a connect to an existing socket may take before it counts as stale.
constexpr int kProbeTimeoutMs = 500;

QString SocketFolder() { return ToQString(NameSocketFolder()); }

// The folder, private to the user; false when it cannot be made so.
bool MakePrivateFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  if (!QDir().mkpath(folder)) return false;
  struct stat st;
  if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  return (st.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0;
}

}  // namespace

TNameServer::TNameServer(TVantMainController& controller, QObject* parent)
    : QObject(parent), controller_(controller), server_(new QLocalServer(this)) {
  // No socket options: with them Qt binds elsewhere and renames the socket over the
  // path, which would silently take the socket from a running window. The folder is
  // private to the user instead.
  connect(server_, &QLocalServer::newConnection, this, &TNameServer::Accept);
}

TNameServer::~TNameServer() = default;

QString TNameServer::SocketPath() { return ToQString(NameSocketPath()); }

bool TNameServer::IsListening() const { return server_->isListening(); }

bool TNameServer::Listen() {
  if (server_->isListening()) return true;
  if (!MakePrivateFolder(SocketFolder())) return false;
  const QString path = SocketPath();
  if (QFile::exists(path)) {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(kProbeTimeoutMs)) return false;  // another window answers
    QLocalServer::removeServer(path);
  }
  return server_->listen(path);
}

void TNameServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    auto reader = std::make_shared<TCopyDataReader>();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
      const QByteArray bytes = socket->readAll();
      if (reader->State() != TCopyDataReader::TState::NeedMore) return;
      switch (reader->Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
        case TCopyDataReader::TState::NeedMore:
          return;
        case TCopyDataReader::TState::TooLarge:
          socket->disconnectFromServer();
          return;
        case TCopyDataReader::TState::Complete:
          break;
      }
      // The names are taken off the connection here and now (copied, answered, the
      // connection closed); they are added later from the event loop. Adding may open
      // message boxes, and nothing of a connection may be used once it has closed.
      controller_.QueueIncomingNames(ParseCopyDataNames(reader->Payload()), nullptr);
      socket->write(&kCopyDataReply, 1);
      socket->flush();
      socket->disconnectFromServer();
      QMetaObject::invokeMethod(this, &TNameServer::NamesQueued, Qt::QueuedConnection);
    });
  }
}

}  // namespace vant
