#pragma once

// A real media server for tests, inside a private network namespace: no
// media leaves the machine, and nothing reaches the outside network. A test
// re-runs itself under `unshare -n` (runAgainInsideNamespace); inside, it
// builds a veth pair and starts the server on it (NamespaceServer).
#include "core/media_webrtc/gst_webrtc_peer.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace tavrune::testing::netns {

extern const char* const kInsideVariable;
extern const QString kServerAddress;
extern const QString kClientAddress;
constexpr int kServerPort = 8188;
constexpr int kAdminPort = 7088;
extern const QString kAdminSecret;
constexpr int kRoom = 1234;
// Media runs in real time; these bound how long the real server may take.
constexpr int kMediaLimitMs = 20'000;
// Loading the server's plugins is the slowest step when the machine is busy.
constexpr int kServerStartLimitMs = 45'000;
// The server drops a silent session after this; the clients' keep-alive,
// on the real clock, comes faster so the sessions outlive it.
constexpr int kSessionTimeoutS = 3;
constexpr qint64 kKeepAliveMs = 1000;

bool runQuietly(const QString& program, const QStringList& args);
// Empty when a namespace run can go on here, else why not.
QString whatIsMissing();
void writeFile(const QString& path, const QString& text);
// A media server of its own: WebSocket API on the veth address only, ICE on
// the veth only, one room that reports who is talking.
void writeServerConfig(const QString& dir);
// Empty when the pair is up, else why it could not be built.
QString buildVethPair();
bool listeningOn(int port);
// Both the API and the admin interface, where the service adds tokens.
bool serverListening();
bool insideNamespace();
// Runs the current test again under `unshare -n` and reports its outcome as
// this one's.
void runAgainInsideNamespace();
// Starts the media server of a namespace run on the veth pair; why it
// cannot run here when the pair cannot be built.
QString startServerInNamespace(QProcess& server, const QString& configDir, QStringList* args);

// The media server of a namespace run on the veth pair, and the clients'
// media settings: a test tone, and a test picture when asked for.
struct NamespaceServer {
  explicit NamespaceServer(bool video);
  // Empty once the server is starting, else why the run cannot go on here.
  QString start();
  bool listening();
  std::string output() { return server.readAll().toStdString(); }

  GstPeerSettings media;
  QTemporaryDir configDir;
  QProcess server;
  QStringList args;
};

}  // namespace tavrune::testing::netns
