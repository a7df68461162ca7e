#include "app/single_instance.h"

#include "app/launch_url_argument.h"
#include "core/logging/app_logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tavrune {

namespace {

// A hand-over is one line; a launch link is far shorter.
constexpr qsizetype kMaxLine = 4096;
// How long a later start keeps trying a first start that holds the lock but
// is not listening yet (it is still starting), and waits for its answer.
constexpr int kConnectTries = 50;
constexpr int kConnectPauseMs = 100;
constexpr int kAnswerMs = 3000;
// A connection that sends no line in this time is dropped.
constexpr int kSilentConnectionMs = 5000;
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

// Held for the life of the process once this start is the instance.
std::unique_ptr<QLockFile>& instanceLock() {
  static std::unique_ptr<QLockFile> lock;
  return lock;
}

bool takeInstanceLock() {
  if (instanceLock()) return true;
  auto lock = std::make_unique<QLockFile>(instanceSocketPath() + QStringLiteral(".lock"));
  // A lock left by a process that is gone is taken over at once.
  if (!lock->tryLock(0)) return false;
  instanceLock() = std::move(lock);
  return true;
}

// Plain POSIX: the hand-over runs before the toolkit is up.
class UnixConnection {
 public:
  ~UnixConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool connectTo(const QByteArray& path) {
    sockaddr_un address{};
    if (path.size() >= qsizetype(sizeof(address.sun_path))) return false;
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return true;
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  bool sendAll(const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      sent += n;
    }
    return true;
  }
  // The first bytes answered within `ms`, however they come in pieces.
  QByteArray answer(int ms) {
    QByteArray got;
    char buffer[16];
    while (got.size() < kAnswer.size()) {
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      got.append(buffer, n);
    }
    return got;
  }

 private:
  int fd_ = -1;
};

}  // namespace

QString instanceSocketPath() {
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  const QByteArray profile = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toUtf8();
  const QByteArray digest = QCryptographicHash::hash(profile, QCryptographicHash::Sha256).toHex().left(16);
  return runtime + QStringLiteral("/tavrune-") + QString::fromLatin1(digest);
}

InstanceClaim claimInstanceOrHandOver(const QStringList& arguments) {
  if (takeInstanceLock()) return InstanceClaim::First;
  // The link goes as the command line gave it, checked and encoded: one line.
  const QByteArray line = launchUrlFromArguments(arguments).toEncoded() + '\n';
  const QByteArray path = QFile::encodeName(instanceSocketPath());
  for (int i = 0; i < kConnectTries; ++i) {
    UnixConnection connection;
    if (connection.connectTo(path)) {
      if (connection.sendAll(line) && connection.answer(kAnswerMs) == kAnswer) return InstanceClaim::HandedOver;
      return InstanceClaim::Unanswered;
    }
    // The lock may have been left by a client that died between our try and now.
    if (takeInstanceLock()) return InstanceClaim::First;
    QThread::msleep(kConnectPauseMs);
  }
  return InstanceClaim::Unanswered;
}

LaunchLinkServer::LaunchLinkServer(QObject* parent) : QObject(parent) {
  if (!takeInstanceLock()) {
    AppLogger::instance().w(QStringLiteral("Another client holds this profile; links go to it"));
    return;
  }
  const QString path = instanceSocketPath();
  server_ = new QLocalServer(this);
  // The socket is the user's alone: nobody else may hand this client a link.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // We hold the lock, so a socket there is a dead client's.
  QLocalServer::removeServer(path);
  if (!server_->listen(path)) {
    AppLogger::instance().w(QStringLiteral("Could not listen for links: %1").arg(server_->errorString()));
    return;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) take(socket);
  });
}

bool LaunchLinkServer::listening() const { return server_ && server_->isListening(); }

void LaunchLinkServer::take(QLocalSocket* socket) {
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  QTimer::singleShot(kSilentConnectionMs, socket, [socket] { socket->abort(); });
  auto buffer = std::make_shared<QByteArray>();
  connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
    buffer->append(socket->readAll());
    const qsizetype end = buffer->indexOf('\n');
    if (end < 0) {
      if (buffer->size() > kMaxLine) socket->abort();
      return;
    }
    if (end > kMaxLine) {
      socket->abort();
      return;
    }
    const QString text = QString::fromUtf8(buffer->left(end));
    buffer->clear();
    // The same check as the command line's: a link of our schemes, or none.
    const QUrl link = text.isEmpty() ? QUrl() : launchUrlFromArguments({QStringLiteral("tavrune"), text});
    if (!text.isEmpty() && link.isEmpty()) {
      AppLogger::instance().w(QStringLiteral("Dropped a hand-over that is no launch link"));
      socket->abort();
      return;
    }
    socket->write(kAnswer);
    socket->disconnectFromServer();
    Q_EMIT handedOver(link);
  });
}

}  // namespace tavrune
