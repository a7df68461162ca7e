// A hostile room: a state frame whose `joined` list holds 20,000 names, as
// anyone with a guest link can send. One frame is what the page does with a
// state frame: the text parsed, the lobby and the watcher chips updated and
// the lobby laid out and painted at the size a 1400x900 window gives it.
// Poker's lobby is measured on the same frames through its page. The
// funniest-answer duel's end screen is measured on frames with 20,000
// players and scores.
#include "collected_stretch.h"
#include "core/game_ui/game_room_people.h"
#include "core/game_ui/game_socket.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/okey/domain/okey_net_state.h"
#include "features/games/platform/domain/board_game_state.h"
#include "features/games/platform/presentation/game_room_lobby.h"
#include "features/games/platform/presentation/game_score_end.h"
#include "features/games/poker/presentation/controllers/poker_controller.h"
#include "features/games/poker/presentation/poker_page.h"
#include "features/games/quiplash/domain/quiplash_net_state.h"
#include "features/games/quiplash/presentation/quiplash_page.h"
#include "poker_stand_in_room.h"
#include "shared/game_ui/game_challenge_lobby.h"
#include "shared/game_ui/game_watch_chips.h"
#include "support/voice_session_as.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

constexpr int kHostileRoomNames = 20000;

double lobbyBenchRssKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0.0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble();
  }
  return 0.0;
}

// One frame first, outside the count (rows made, fonts and styles loaded),
// then the timed frames, each under the collected stretch, then the growth
// of resident memory across a hundred more. "collected_frames" counts the
// collected frames over every round a bench runs: callgrind's count over it
// is one frame's instructions.
template <typename Frame>
void runHostileFrames(benchmark::State& state, Frame&& frame) {
  static qint64 collectedFrames = 0;
  frame();
  for (auto _ : state) {
    const tavrune::bench::CollectedStretch collected;
    ++collectedFrames;
    frame();
  }
  state.counters["collected_frames"] = static_cast<double>(collectedFrames);
  const double before = lobbyBenchRssKb();
  for (int i = 0; i < 100; ++i) frame();
  state.counters["rss_growth_100_frames_kb"] = lobbyBenchRssKb() - before;
}

// Two frames that differ in every name, so each one changes what is drawn.
QByteArray hostileLobbyFrame(const QString& tag) {
  QJsonArray joined{QStringLiteral("me")};
  for (int i = 1; i < kHostileRoomNames; ++i) joined.append(tag + QString::number(i) + QStringLiteral("<b>X</b>"));
  return QJsonDocument(QJsonObject{{"t", "state"}, {"phase", "lobby"}, {"joined", joined}, {"players", QJsonArray{}},
                                   {"you", "me"}})
      .toJson(QJsonDocument::Compact);
}

struct LobbyBench {
  LobbyBench() {
    window.resize(1400, 900);
    lobby = new tavrune::GameChallengeLobby(args({}), &window);
    lobby->setGeometry(0, 60, 1400, 840);
    chips = new tavrune::GameWatchChips({}, {}, QStringLiteral("me"), false, &window);
    window.show();
    QApplication::processEvents();
  }
  static tavrune::GameChallengeLobbyArgs args(tavrune::RoomNames joined) {
    return tavrune::GameChallengeLobbyArgs{QStringLiteral("Chess"), QStringLiteral("Pick a rival"), QColor(0xFF2E86FF),
                                           std::move(joined), QStringLiteral("me"), {}, {}, {}, {}, {}};
  }
  void frame(const QByteArray& text) {
    const tavrune::BoardGameState s = tavrune::BoardGameFrame(QJsonDocument::fromJson(text).object()).common();
    lobby->update(args(s.joined));
    chips->setPeople(s.players, s.joined.without(s.players), false);
    lobby->render(&screen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QWidget window;
  tavrune::GameChallengeLobby* lobby = nullptr;
  tavrune::GameWatchChips* chips = nullptr;
  QImage screen{1400, 840, QImage::Format_ARGB32_Premultiplied};
};

void BM_HostileLobbyFrame(benchmark::State& state) {
  const QByteArray frames[] = {hostileLobbyFrame(QStringLiteral("a")), hostileLobbyFrame(QStringLiteral("b"))};
  LobbyBench bench;
  int n = 0;
  runHostileFrames(state, [&] { bench.frame(frames[n++ % 2]); });
  state.counters["names"] = kHostileRoomNames;
}
BENCHMARK(BM_HostileLobbyFrame)->Unit(benchmark::kMillisecond);

// The card and word games' lobby on the same frames: the frame parsed and
// read as a card game reads it, the lobby updated in place and painted.
void BM_HostileRoomLobbyFrame(benchmark::State& state) {
  const QByteArray frames[] = {hostileLobbyFrame(QStringLiteral("a")), hostileLobbyFrame(QStringLiteral("b"))};
  const auto args = [](tavrune::RoomNames joined) {
    tavrune::GameRoomLobbyArgs a;
    a.title = QStringLiteral("Okey");
    a.prompt = QStringLiteral("Four players");
    a.rangeText = QStringLiteral("2-4");
    a.needText = QStringLiteral("Two more");
    a.accent = QColor(0xFF2E86FF);
    a.joined = std::move(joined);
    a.me = QStringLiteral("me");
    return a;
  };
  QWidget window;
  window.resize(1400, 900);
  auto* lobby = new tavrune::GameRoomLobby(args({}), &window);
  lobby->setGeometry(0, 60, 1400, 840);
  window.show();
  QApplication::processEvents();
  QImage screen(1400, 840, QImage::Format_ARGB32_Premultiplied);
  int n = 0;
  const auto frame = [&] {
    const std::optional<tavrune::OkeyNetState> s =
        tavrune::OkeyNetState::fromJson(QJsonDocument::fromJson(frames[n++ % 2]).object());
    lobby->update(args(s->joined));
    lobby->render(&screen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  runHostileFrames(state, frame);
}
BENCHMARK(BM_HostileRoomLobbyFrame)->Unit(benchmark::kMillisecond);

// Poker's lobby on the same frames, as its page meets them: the text fed to
// the page's own socket, the snapshot read, the lobby and the watch chips
// updated in place and the page painted. The room stand-in seats the user
// first, so the page shows its lobby and not an error.
void BM_HostilePokerLobbyFrame(benchmark::State& state) {
  tavrune::bench::PokerStandInRoom stand;
  tavrune::testing::FakeService& service = stand.service();
  tavrune::testing::GameServer& server = stand.server();
  server.addUser(QStringLiteral("tok-me"), QStringLiteral("me"));
  tavrune::SecureTokenStore::setCurrentToken(QStringLiteral("tok-me"));
  {
    const std::unique_ptr<tavrune::VoiceSession> voice =
        tavrune::testing::voiceSessionAs(service, QStringLiteral("me"));
    tavrune::PokerPage page(*voice, QStringLiteral("vc-bench-poker-lobby"));
    page.resize(1400, 900);
    page.show();
    QElapsedTimer waited;
    waited.start();
    while (page.controller().state().joined.size() != 1 && waited.elapsed() < 10'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (page.controller().state().joined.size() != 1) {
      state.SkipWithError("the page did not join its room");
    } else {
      const QString frames[] = {QString::fromUtf8(hostileLobbyFrame(QStringLiteral("a"))),
                                QString::fromUtf8(hostileLobbyFrame(QStringLiteral("b")))};
      QImage screen(1400, 900, QImage::Format_ARGB32_Premultiplied);
      int n = 0;
      runHostileFrames(state, [&] {
        page.controller().socket().handleFrame(frames[n++ % 2]);
        page.render(&screen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      });
      state.counters["names"] = kHostileRoomNames;
    }
  }
}
BENCHMARK(BM_HostilePokerLobbyFrame)->Unit(benchmark::kMillisecond);

// The end screen of the answer duel for frames with 20,000 players and as
// many scores, as the page meets them: the text parsed as the game socket
// parses it, the frame decoded (the scores in the text's order), and the end
// view shown updated in place and painted. The two frames rank the players
// differently, so each one changes the rows.
QString hostileQuiplashEndFrame(int shift) {
  QJsonArray players;
  QJsonObject scores;
  for (int i = 0; i < kHostileRoomNames; ++i) {
    const QString name = QStringLiteral("p") + QString::number(i) + QStringLiteral("<b>X</b>");
    players.append(name);
    scores.insert(name, (i + shift) % 97);
  }
  return QString::fromUtf8(QJsonDocument(QJsonObject{{"t", "state"}, {"phase", "end"}, {"joined", players},
                                                     {"players", players}, {"scores", scores}})
                               .toJson(QJsonDocument::Compact));
}

void BM_HostileQuiplashEndFrame(benchmark::State& state) {
  const QString texts[] = {hostileQuiplashEndFrame(0), hostileQuiplashEndFrame(3)};
  const QString me = QStringLiteral("p1<b>X</b>");
  QWidget window;
  window.resize(1400, 900);
  // The duel's socket, cut and all, fed as its connection feeds it.
  tavrune::GameSocket socket(QStringLiteral("quiplash"), QStringLiteral("vc1"),
                             [] { return std::optional<QString>(QStringLiteral("token")); });
  socket.setFrameCut(&tavrune::QuiplashNetState::cutFrame);
  std::optional<tavrune::QuiplashNetState> read;
  QObject::connect(&socket, &tavrune::GameSocket::frameReceived, [&](const QJsonObject& frame) {
    read = tavrune::QuiplashNetState::fromJson(frame, socket.frameText());
  });
  const auto endOf = [&](const QString& text) {
    socket.handleFrame(text);
    return tavrune::quiplashScoreEnd(*read, me);
  };
  tavrune::GameScoreEnd first = endOf(texts[1]);
  first.room = QStringLiteral("vc1");
  auto* view = new tavrune::GameScoreEndView(first, &window);
  view->resize(1400, 900);
  window.show();
  QApplication::processEvents();
  QImage screen(1400, 900, QImage::Format_ARGB32_Premultiplied);
  int n = 0;
  const auto frame = [&] {
    const tavrune::GameScoreEnd end = endOf(texts[n++ % 2]);
    view->setEnd(end);
    view->render(&screen);
    state.counters["rows"] = static_cast<double>(end.lines.size());
  };
  runHostileFrames(state, frame);
}
BENCHMARK(BM_HostileQuiplashEndFrame)->Unit(benchmark::kMillisecond);

}  // namespace
