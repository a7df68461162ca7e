#include "core/time/clock.h"
#include "features/chat/chat/presentation/controllers/voice_note_controller.h"
#include "features/chat/chat/presentation/controllers/voice_note_recorder.h"
#include "support/test_async.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// What the scripted recorder does and what it was asked.
struct FakeRecorderScript {
  bool permission = true;
  bool permissionThrows = false;
  qint64 permissionDelayMs = 0;  // the user takes this long to answer
  bool starts = true;
  QString stoppedPath = QStringLiteral("/rec/1.m4a");
  bool stopThrows = false;
  qint64 stopDelayMs = 0;  // the encoder takes this long to finish the file
  QStringList calls;
  int made = 0;
};

class FakeVoiceNoteRecorder : public VoiceNoteRecorder {
 public:
  explicit FakeVoiceNoteRecorder(FakeRecorderScript& script) : script_(script) { ++script_.made; }
  ~FakeVoiceNoteRecorder() override { script_.calls << QStringLiteral("released"); }

  QCoro::Task<bool> hasPermission() override {
    script_.calls << QStringLiteral("permission");
    if (script_.permissionThrows) throw std::runtime_error("no permission service");
    if (script_.permissionDelayMs > 0) {
      QCoro::Task<> waiting = Clock::instance().sleep(script_.permissionDelayMs);
      co_await std::move(waiting);
    }
    co_return std::as_const(script_.permission);
  }
  bool start(const QString& baseName) override {
    script_.calls << QStringLiteral("start ") + baseName;
    return script_.starts;
  }
  QCoro::Task<QString> stop() override {
    script_.calls << QStringLiteral("stop");
    if (script_.stopThrows) throw std::runtime_error("encoder broke");
    const QString path = script_.stoppedPath;
    if (script_.stopDelayMs > 0) {
      QCoro::Task<> finishing = Clock::instance().sleep(script_.stopDelayMs);
      co_await std::move(finishing);
    }
    co_return path;
  }
  QString fileExtension() const override { return QStringLiteral("m4a"); }
  void breakOff() { emit failed(); }

 private:
  FakeRecorderScript& script_;
};

class VoiceNoteControllerTest : public ::testing::Test {
 protected:
  VoiceNoteControllerTest() { rebuild(); }

  void rebuild() {
    voice = std::make_unique<VoiceNoteController>(
        [this] {
          auto r = std::make_unique<FakeVoiceNoteRecorder>(script);
          recorder = r.get();
          return r;
        },
        [this](const QString& path) -> QByteArray {
          reads << path;
          if (!files.contains(path)) throw std::runtime_error("unreadable");
          return files.value(path);
        },
        [this](QByteArray bytes, QString name) -> QCoro::Task<bool> {
          if (sendThrows) throw std::runtime_error("connection reset");
          sent.append({name, bytes});
          co_return true;
        });
    QObject::connect(voice.get(), &VoiceNoteController::notice, [this](const QString& key) { notices << key; });
  }

  void startRecording() {
    await(voice->toggle());
    ASSERT_TRUE(voice->recording());
  }

  ScopedVirtualClock clock{1'780'000'000'000};
  FakeRecorderScript script;
  FakeVoiceNoteRecorder* recorder = nullptr;
  QMap<QString, QByteArray> files{{"/rec/1.m4a", "AUDIO"}};
  bool sendThrows = false;
  QStringList reads;
  QList<QPair<QString, QByteArray>> sent;
  QStringList notices;
  std::unique_ptr<VoiceNoteController> voice;
};

}  // namespace

TEST_F(VoiceNoteControllerTest, RecordsThenSendsTheFileNamedForWhenItEnded) {
  startRecording();
  EXPECT_EQ(script.calls, (QStringList{"permission", "start 1780000000000"}));
  clock->advance(3'000);
  EXPECT_EQ(voice->elapsedSeconds(), 3);
  await(voice->toggle());
  EXPECT_FALSE(voice->recording());
  EXPECT_EQ(reads, QStringList{"/rec/1.m4a"});
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].first, "voice-1780000003000.m4a");
  EXPECT_EQ(sent[0].second, "AUDIO");
  EXPECT_TRUE(notices.isEmpty());
  // The recorder is kept for the next note.
  startRecording();
  EXPECT_EQ(script.made, 1);
  EXPECT_EQ(voice->elapsedSeconds(), 0);
}

TEST_F(VoiceNoteControllerTest, TheTickerCountsWithoutLimitAndTheBarWrapsAtTheHour) {
  startRecording();
  clock->advance(61 * 60 * 1000);
  EXPECT_TRUE(voice->recording());
  EXPECT_EQ(voice->elapsedSeconds(), 61 * 60);
  EXPECT_EQ(VoiceNoteController::elapsedText(voice->elapsedSeconds()), "01:00");
  struct Case {
    int seconds;
    const char* text;
  };
  for (const Case& c : {Case{0, "00:00"}, Case{9, "00:09"}, Case{65, "01:05"}, Case{3599, "59:59"}, Case{3725, "02:05"}}) {
    EXPECT_EQ(VoiceNoteController::elapsedText(c.seconds), c.text) << c.seconds;
  }
}

TEST_F(VoiceNoteControllerTest, StartFailuresSayWhyAndLeaveItIdle) {
  struct Case {
    const char* name;
    bool permission;
    bool permissionThrows;
    bool starts;
    const char* notice;
    QStringList calls;
  };
  const QList<Case> cases{
      {"refused", false, false, true, "mic_denied", {"permission"}},
      {"no input device", true, false, false, "mic_unavailable", {"permission", "start 1780000000000"}},
      {"permission check broke", true, true, true, "mic_unavailable", {"permission"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    voice.reset();
    script = FakeRecorderScript{};
    script.permission = c.permission;
    script.permissionThrows = c.permissionThrows;
    script.starts = c.starts;
    notices.clear();
    rebuild();
    await(voice->toggle());
    EXPECT_FALSE(voice->recording());
    EXPECT_EQ(notices, QStringList{c.notice});
    EXPECT_EQ(script.calls, c.calls);
    EXPECT_EQ(clock->activeTimers(), 0);
  }
}

TEST_F(VoiceNoteControllerTest, NothingIsSentUnlessAWholeFileWasRecorded) {
  struct Case {
    const char* name;
    QString path;
    bool stopThrows;
    bool sendThrows;
    int reads;
    QStringList notices;
  };
  files.insert("/rec/empty.m4a", QByteArray());
  const QList<Case> cases{
      {"no file", "", false, false, 0, {}},
      {"stop failed", "/rec/1.m4a", true, false, 0, {}},
      {"empty file", "/rec/empty.m4a", false, false, 1, {}},
      {"unreadable file", "/rec/gone.m4a", false, false, 1, {"upload_failed"}},
      {"upload or post threw", "/rec/1.m4a", false, true, 1, {"upload_failed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    voice.reset();
    script = FakeRecorderScript{};
    script.stoppedPath = c.path;
    script.stopThrows = c.stopThrows;
    sendThrows = c.sendThrows;
    reads.clear();
    notices.clear();
    rebuild();
    startRecording();
    await(voice->stopAndSend());
    EXPECT_FALSE(voice->recording());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(reads.size(), c.reads);
    EXPECT_EQ(notices, c.notices);
  }
}

TEST_F(VoiceNoteControllerTest, CancelStopsTheRecorderAndSendsNothing) {
  startRecording();
  clock->advance(2'000);
  await(voice->cancel());
  EXPECT_FALSE(voice->recording());
  EXPECT_EQ(script.calls.last(), "stop");
  EXPECT_TRUE(reads.isEmpty());
  EXPECT_TRUE(sent.isEmpty());
  EXPECT_EQ(clock->activeTimers(), 0);
  // A stop that fails while cancelling is ignored.
  startRecording();
  script.stopThrows = true;
  await(voice->cancel());
  EXPECT_FALSE(voice->recording());
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(VoiceNoteControllerTest, ARecorderThatBreaksOffEndsTheRecordingUnsent) {
  startRecording();
  recorder->breakOff();
  EXPECT_FALSE(voice->recording());
  EXPECT_EQ(notices, QStringList{"mic_unavailable"});
  EXPECT_EQ(clock->activeTimers(), 0);
  await(voice->stopAndSend());
  EXPECT_TRUE(sent.isEmpty());
}

TEST_F(VoiceNoteControllerTest, ClosingThePageDiscardsTheRecording) {
  startRecording();
  voice.reset();
  EXPECT_EQ(script.calls.last(), "released");
  EXPECT_TRUE(sent.isEmpty());
  EXPECT_EQ(clock->activeTimers(), 0);
}

TEST_F(VoiceNoteControllerTest, ATapWhileTheRecorderStartsIsIgnored) {
  script.permissionDelayMs = 1'000;
  auto first = launch([&]() -> QCoro::Task<> { co_await voice->toggle(); });
  await(voice->toggle());
  EXPECT_FALSE(voice->recording());
  clock->advance(1'000);
  await(std::move(first));
  EXPECT_TRUE(voice->recording());
  EXPECT_EQ(script.calls, (QStringList{"permission", "start 1780000001000"}));
}

TEST_F(VoiceNoteControllerTest, ARecordingLeavesNothingOnDiskOnceSentFailedOrCancelled) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto recorded = [&](const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("AUDIO");
    f.close();
    files.insert(path, "AUDIO");
    script.stoppedPath = path;
    return path;
  };
  const QString sentFile = recorded("sent.m4a");
  startRecording();
  await(voice->stopAndSend());
  EXPECT_EQ(sent.size(), 1);
  EXPECT_FALSE(QFile::exists(sentFile));

  const QString failedFile = recorded("failed.m4a");
  sendThrows = true;
  startRecording();
  await(voice->stopAndSend());
  EXPECT_EQ(notices, QStringList{"upload_failed"});
  EXPECT_FALSE(QFile::exists(failedFile));

  const QString cancelledFile = recorded("cancelled.m4a");
  startRecording();
  await(voice->cancel());
  EXPECT_FALSE(QFile::exists(cancelledFile));
}

TEST_F(VoiceNoteControllerTest, AStopThatDoesNotFinishTheFileInTimeIsGivenUp) {
  startRecording();
  script.stopDelayMs = 60'000;
  QCoro::Task<> stopping = voice->toggle();
  clock->advance(VoiceNoteController::kStopLimitMs - 1);
  EXPECT_TRUE(voice->recording());
  clock->advance(1);
  EXPECT_FALSE(voice->recording()) << "the bar gives way to the composer again";
  EXPECT_EQ(notices, QStringList{"mic_unavailable"});
  // The next note starts at once; the late file of the first is never sent.
  script.stopDelayMs = 0;
  startRecording();
  clock->advance(60'000);
  EXPECT_TRUE(voice->recording());
  EXPECT_TRUE(sent.isEmpty());
  EXPECT_TRUE(reads.isEmpty());
  await(voice->toggle());
  EXPECT_EQ(sent.size(), 1);
}
