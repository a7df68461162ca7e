#include "support/media_namespace.h"

#include "support/test_async.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace tavrune::testing::netns {

const char* const kInsideVariable = "TAVRUNE_VOICE_NETNS_CHILD";
const QString kServerAddress = QStringLiteral("10.200.0.1");
const QString kClientAddress = QStringLiteral("10.200.0.2");
const QString kAdminSecret = QStringLiteral("unused-in-tests");

bool runQuietly(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  return p.waitForFinished(10'000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString whatIsMissing() {
  if (geteuid() != 0) return QStringLiteral("needs root for the network namespace");
  for (const char* tool : {"unshare", "ip", "janus"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty() &&
        !QFile::exists(QStringLiteral("/usr/bin/") + QString::fromLatin1(tool)) &&
        !QFile::exists(QStringLiteral("/usr/sbin/") + QString::fromLatin1(tool))) {
      return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
    }
  }
  if (!QDir(QStringLiteral("/usr/lib/x86_64-linux-gnu/janus/plugins")).exists(QStringLiteral("libjanus_videoroom.so"))) {
    return QStringLiteral("the media server's VideoRoom plugin is not installed");
  }
  if (!runQuietly(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("true")})) {
    return QStringLiteral("unshare -n is not permitted here");
  }
  return QString();
}

void writeFile(const QString& path, const QString& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

// A media server of its own: WebSocket API on the veth address only, ICE on
// the veth only, one room that reports who is talking.
void writeServerConfig(const QString& dir) {
  const QString lib = QStringLiteral("/usr/lib/x86_64-linux-gnu/janus");
  writeFile(dir + "/janus.jcfg", QStringLiteral(R"(general: {
  configs_folder = "%1"
  plugins_folder = "%2/plugins"
  transports_folder = "%2/transports"
  events_folder = "%2/events"
  loggers_folder = "%2/loggers"
  debug_level = 3
  admin_secret = "unused-in-tests"
  token_auth = true
  session_timeout = %3
}
media: { rtp_port_range = "20000-20100" }
nat: {
  ice_enforce_list = "tvr0"
  nice_debug = false
  full_trickle = true
}
plugins: { disable = "libjanus_audiobridge.so,libjanus_echotest.so,libjanus_nosip.so,libjanus_recordplay.so,libjanus_sip.so,libjanus_streaming.so,libjanus_textroom.so,libjanus_videocall.so,libjanus_voicemail.so,libjanus_duktape.so,libjanus_lua.so" }
transports: { disable = "libjanus_pfunix.so,libjanus_rabbitmq.so,libjanus_mqtt.so,libjanus_nanomsg.so" }
events: { broadcast = false }
loggers: { disable = "libjanus_jsonlog.so" }
)")
                                      .arg(dir, lib)
                                      .arg(kSessionTimeoutS));
  writeFile(dir + "/janus.transport.websockets.jcfg",
            QStringLiteral("general: { json = \"compact\"\n ws = true\n ws_port = %1\n ws_ip = \"%2\"\n wss = false }\n"
                           "admin: { admin_ws = false\n admin_wss = false }\n")
                .arg(kServerPort)
                .arg(kServerAddress));
  // The admin interface, where the service adds and revokes tokens.
  writeFile(dir + "/janus.transport.http.jcfg",
            QStringLiteral("general: { http = false\n https = false }\n"
                           "admin: { admin_http = true\n admin_port = %1\n admin_ip = \"%2\"\n"
                           " admin_base_path = \"/admin\"\n admin_https = false }\n")
                .arg(kAdminPort)
                .arg(kServerAddress));
  writeFile(dir + "/janus.plugin.videoroom.jcfg",
            QStringLiteral("general: { }\nroom-%1: {\n description = \"Test room\"\n publishers = 6\n"
                           " audiocodec = \"opus\"\n audiolevel_event = true\n audio_active_packets = 25\n"
                           " audio_level_average = 60\n}\n")
                .arg(kRoom));
}

// Empty when the pair is up, else why it could not be built (a container
// without the right to create links or to write the namespace's settings).
QString buildVethPair() {
  const QStringList steps[] = {
      {"link", "set", "lo", "up"},
      {"link", "add", "tvr0", "type", "veth", "peer", "name", "tvr1"},
      {"addr", "add", kServerAddress + "/24", "dev", "tvr0"},
      {"addr", "add", kClientAddress + "/24", "dev", "tvr1"},
      {"link", "set", "tvr0", "up"},
      {"link", "set", "tvr1", "up"},
  };
  for (const QStringList& step : steps) {
    if (!runQuietly(QStringLiteral("ip"), step)) return QStringLiteral("ip %1 failed").arg(step.join(' '));
  }
  // Both ends of the pair live in this one namespace, and the ICE agents pin
  // their sockets to the interface of their candidate (IP_UNICAST_IF): a
  // check from 10.200.0.2 really leaves through tvr1 and arrives on tvr0 with
  // a source address that is local here, which the kernel drops as martian
  // unless the interface accepts local sources. Without this every check is
  // lost and the server reports "ICE failed".
  for (const char* device : {"tvr0", "tvr1"}) {
    QFile knob(QStringLiteral("/proc/sys/net/ipv4/conf/%1/accept_local").arg(QString::fromLatin1(device)));
    if (!knob.open(QIODevice::WriteOnly) || knob.write("1\n") != 2) {
      return QStringLiteral("cannot let %1 accept local sources").arg(QString::fromLatin1(device));
    }
  }
  return QString();
}

bool listeningOn(int port) {
  QTcpSocket probe;
  probe.connectToHost(kServerAddress, static_cast<quint16>(port));
  return probe.waitForConnected(200);
}

// Both the API and the admin interface, where the service adds tokens.
bool serverListening() { return listeningOn(kServerPort) && listeningOn(kAdminPort); }

bool insideNamespace() { return qEnvironmentVariable(kInsideVariable) == QLatin1String("1"); }

// Runs the current test again under `unshare -n` and reports its outcome as
// this one's.
void runAgainInsideNamespace() {
  const QString missing = whatIsMissing();
  if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(test->name());
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kInsideVariable), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QStringLiteral("unshare"), {QStringLiteral("-n"), QCoreApplication::applicationFilePath(),
                                          QStringLiteral("--gtest_filter=") + filter});
  if (!child.waitForFinished(100'000)) {
    child.kill();
    child.waitForFinished(5000);
    FAIL() << "the namespace run did not end:\n" << child.readAll().toStdString();
  }
  const QString output = QString::fromUtf8(child.readAll());
  if (output.contains(QLatin1String("[  SKIPPED ]"))) GTEST_SKIP() << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Starts the media server of a namespace run on the veth pair; why it
// cannot run here when the pair cannot be built.
QString startServerInNamespace(QProcess& server, const QString& configDir, QStringList* args) {
  if (const QString why = buildVethPair(); !why.isEmpty()) return why;
  writeServerConfig(configDir);
  server.setProcessChannelMode(QProcess::MergedChannels);
  // The server must not outlive a run that is killed on its time limit: it
  // would keep the namespace and its ports alive.
  server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  *args = QStringList{QStringLiteral("-F"), configDir, QStringLiteral("-C"), configDir + QStringLiteral("/janus.jcfg"),
                      QStringLiteral("-N")};
  server.start(QStringLiteral("janus"), *args);
  return QString();
}

NamespaceServer::NamespaceServer(bool video) {
  media.testTone = true;
  media.silentOutput = true;
  media.localAddress = kClientAddress;
  media.testVideo = video;
}

QString NamespaceServer::start() {
  GstWebRtcPeer probe(GstWebRtcPeer::Role::Publisher, media);
  QString why;
  if (!probe.start(&why)) return why;
  return startServerInNamespace(server, configDir.path(), &args);
}

bool NamespaceServer::listening() { return server.waitForStarted(5000) && spinUntil(serverListening, kServerStartLimitMs); }

}  // namespace tavrune::testing::netns
