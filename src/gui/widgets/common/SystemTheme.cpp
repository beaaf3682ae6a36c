/*
 * Asks the desktop for its colour scheme in one blocking D-Bus call. IsSystemDarkTheme takes the
 * address from SessionBusAddress, opens a connection under its own name and hands the first reply
 * argument to IsDarkColorScheme; a failure at any step leaves the answer false.
 */
#include "gui/widgets/common/SystemTheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>

#include <cstdlib>

namespace vant {

namespace {

constexpr int kPortalTimeoutMs = 500;
const char* const kConnectionName = "vantrel-colour-scheme";

}  // namespace

QString SessionBusAddress() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && address[0]) return QString::fromLocal8Bit(address);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Only an absolute directory with an existing "bus" entry counts: /run/user/1000 gives
  // "unix:path=/run/user/1000/bus".
  if (runtime && runtime[0] == '/') {
    const QString socket = QString::fromLocal8Bit(runtime) + QStringLiteral("/bus");
    if (QFileInfo::exists(socket)) return QStringLiteral("unix:path=") + socket;
  }
  return {};
}

bool IsDarkColorScheme(const QVariant& reply) {
  QVariant value = reply;
  // At most three wrappers are taken off; a value nested deeper is still a variant and fails the
  // type check below.
  for (int depth = 0; depth < 3 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth) {
    value = qvariant_cast<QDBusVariant>(value).variant();
  }
  // The type must match exactly: a signed 1 or the text "1" is not converted and gives false.
  if (value.metaType() != QMetaType::fromType<uint>()) return false;
  return value.toUInt() == 1;
}

bool IsSystemDarkTheme() {
  const QString address = SessionBusAddress();
  if (address.isEmpty()) return false;
  bool dark = false;
  {
    QDBusConnection bus = QDBusConnection::connectToBus(address, QString::fromLatin1(kConnectionName));
    if (bus.isConnected()) {
      QDBusMessage call = QDBusMessage::createMethodCall(
          QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
          QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
      call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
      const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
      if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        dark = IsDarkColorScheme(reply.arguments().constFirst());
      }
    }
  }
  // `bus` is already destroyed by the end of the block above; a connection object still alive
  // would keep the connection open after its name is removed.
  QDBusConnection::disconnectFromBus(QString::fromLatin1(kConnectionName));
  return dark;
}

}  // namespace vant
