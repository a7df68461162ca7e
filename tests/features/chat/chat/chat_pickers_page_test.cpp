// The chat page's GIF and sticker tools and image paste, end to end against
// the stand-in service: the tool opens its sheet, a tap posts the message.
#include "chat_page_test_env.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/server/server_config.h"
#include "core/uploads/multipart_reader.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/pages/chat_composer_row.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "features/chat/chat/presentation/views/gif_picker.h"
#include "features/chat/chat/presentation/views/picture_grid.h"
#include "features/chat/chat/presentation/views/sticker_sheet.h"
#include "features/chat/chat/presentation/views/voice_recording_bar.h"
#include "features/chat/chat/presentation/controllers/voice_note_controller.h"
#include "features/chat/chat/presentation/controllers/voice_note_recorder.h"
#include "shared/view_shots.h"
#include "support/image_bytes.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QByteArray pickerPng(QColor color, int side = 24) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(color);
  return encodedImage(image);
}

QJsonObject pickerGifItem(const QString& base, const QString& id) {
  auto rendition = [&](const QString& size) {
    return QJsonObject{{"gif", QJsonObject{{"url", base + "/files/gifs/" + id + "-" + size + ".png"}}}};
  };
  return QJsonObject{{"id", id}, {"file", QJsonObject{{"sm", rendition("sm")}, {"md", rendition("md")}}}};
}

class ChatPickersPageTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    L10n::setLang("en");
    AppSettings::resetForTesting();
    ServerConfig::setAddresses({service.baseUrl(), service.baseUrl(), service.baseUrl()});
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    service.on("GET", "/saved", FakeReply::json(QJsonObject{{"saved", QJsonArray{}}}));
    service.on("GET", "/ai/assistant/status", FakeReply::json(QJsonObject{}));
    service.on("POST", "/messages", FakeReply::json(QJsonObject{{"id", 99}}));
    service.on("POST", "/upload", FakeReply::json(QJsonObject{{"url", "/uploads/p.png"}}));
    service.on("GET", "/files/stickers/wave.png", FakeReply::raw(pickerPng(Qt::yellow), 200, "image/png"));
    service.on("GET", "/gif/trending",
               FakeReply::json(QJsonObject{{"data", QJsonObject{{"data", QJsonArray{
                                                                         pickerGifItem(service.baseUrl(), "a"),
                                                                         pickerGifItem(service.baseUrl(), "b")}}}}}));
    for (const char* id : {"a-sm", "b-sm"}) {
      service.on("GET", QStringLiteral("/files/gifs/%1.png").arg(id), FakeReply::raw(pickerPng(Qt::cyan), 200, "image/png"));
    }
    serveNewest(QJsonArray{chatMsg(1)});
    AppSettings::guildStickers = {QJsonObject{{"id", "s1"}, {"name", "wave"}, {"url", "/files/stickers/wave.png"}},
                                  QJsonObject{{"id", "s2"}, {"name", "gone"}, {"url", "/files/stickers/gone.png"}}};
  }
  void TearDown() override {
    AppSettings::resetForTesting();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    QApplication::clipboard()->clear();
    L10n::resetForTesting();
  }

  std::unique_ptr<TextChannelPage> makePage() {
    TextChannelPage::Params p;
    p.channelId = QStringLiteral("c1");
    p.name = QStringLiteral("general");
    p.username = QStringLiteral("amy");
    p.token = QStringLiteral("tok");
    auto page = std::make_unique<TextChannelPage>(p);
    page->resize(1100, 700);
    page->show();
    EXPECT_TRUE(spinUntil([&] { return page->model().loaded(); }));
    return page;
  }

  void type(TextChannelPage& page, const QString& text) {
    QPlainTextEdit* field = page.findChild<QPlainTextEdit*>("composerField");
    field->setFocus();
    QTest::keyClicks(field, text);
  }
  void tapTool(TextChannelPage& page, const char* name) {
    QToolButton* tool = page.findChild<QToolButton*>(name);
    ASSERT_NE(tool, nullptr) << name;
    tool->click();
  }
  // Lets the sheet's slide-in or slide-out finish on the virtual clock.
  void animate() {
    clock->advance(300);
    QCoreApplication::processEvents();
  }
  std::optional<RecordedRequest> waitForPost(int count) {
    EXPECT_TRUE(spinUntil([&] { return service.count("POST", "/messages") >= count; }));
    return service.last("POST", "/messages");
  }
};

}  // namespace

TEST_F(ChatPickersPageTest, AStickerIsSentOnItsOwnAndTheComposerKeepsItsText) {
  auto page = makePage();
  type(*page, "draft text");
  tapTool(*page, "tool_stickers");
  animate();
  QPointer<StickerSheet> sheet = page->findChild<StickerSheet*>();
  ASSERT_NE(sheet, nullptr);
  const QList<PictureCell*>& cells = sheet->grid()->cells();
  ASSERT_EQ(cells.size(), 2);
  EXPECT_EQ(cells[0]->accessibleName(), "Sticker: wave");
  EXPECT_TRUE(spinUntil([&] { return cells[0]->pictureLoaded() && cells[1]->loadFailed(); }));
  cells[0]->click();
  animate();
  const auto post = waitForPost(1);
  ASSERT_TRUE(post);
  EXPECT_EQ(post->jsonObject().value("sticker").toString(), "/files/stickers/wave.png");
  EXPECT_FALSE(post->jsonObject().contains("text"));
  EXPECT_FALSE(post->jsonObject().contains("attachment"));
  EXPECT_EQ(page->composer().text(), "draft text");
  EXPECT_TRUE(!sheet || !sheet->isVisible());
}

TEST_F(ChatPickersPageTest, AChosenGifGoesOutWithTheComposerText) {
  auto page = makePage();
  type(*page, "look");
  tapTool(*page, "tool_GIF");
  animate();
  GifPicker* picker = page->findChild<GifPicker*>();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(spinUntil([&] { return !picker->model().loading(); }));
  EXPECT_EQ(service.count("GET", "/gif/trending"), 1);
  QCoreApplication::processEvents();
  const QList<PictureCell*>& cells = picker->grid()->cells();
  ASSERT_EQ(cells.size(), 2);
  EXPECT_EQ(cells[1]->accessibleName(), "GIF 2");
  EXPECT_NE(page->findChild<QLabel*>("gifAttribution"), nullptr);
  cells[1]->click();
  animate();
  const auto post = waitForPost(1);
  ASSERT_TRUE(post);
  EXPECT_EQ(post->jsonObject().value("attachment").toString(), service.baseUrl() + "/files/gifs/b-md.png");
  EXPECT_EQ(post->jsonObject().value("text").toString(), "look");
  EXPECT_TRUE(page->composer().text().isEmpty());
}

TEST_F(ChatPickersPageTest, ADismissedGifSheetSendsNothing) {
  auto page = makePage();
  tapTool(*page, "tool_GIF");
  animate();
  QPointer<GifPicker> picker = page->findChild<GifPicker*>();
  ASSERT_NE(picker, nullptr);
  QTest::keyClick(picker->searchField(), Qt::Key_Escape);
  animate();
  EXPECT_TRUE(!picker || !picker->isVisible());
  QCoreApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/messages"), 0);
}

TEST_F(ChatPickersPageTest, CtrlVSendsTheClipboardImageAndStillPastesItsText) {
  struct Case {
    const char* name;
    bool image;
    int uploads;
  };
  for (const Case& c : {Case{"image and text", true, 1}, Case{"text only", false, 0}}) {
    SCOPED_TRACE(c.name);
    service.clearLog();
    AppSettings::resetForTesting();  // no draft from the case before
    auto page = makePage();
    auto* mime = new QMimeData;
    mime->setText("from the clipboard");
    if (c.image) mime->setImageData(QImage::fromData(pickerPng(Qt::red)));
    QApplication::clipboard()->setMimeData(mime);
    QPlainTextEdit* field = page->findChild<QPlainTextEdit*>("composerField");
    field->setFocus();
    const qint64 pastedAt = clock->nowMs();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->toPlainText(), "from the clipboard");
    if (c.uploads == 0) {
      // Without an image nothing is uploaded at all: the decision is made on the key press.
      QCoreApplication::processEvents();
      EXPECT_EQ(service.count("POST", "/upload"), 0);
      continue;
    }
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/upload") == 1; }));
    const auto upload = service.last("POST", "/upload");
    const auto parts = parseMultipart(upload->body, multipartBoundary(upload->header("content-type")));
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(parts[0].headers.value("content-disposition").contains(
        QStringLiteral("filename=\"pasted-%1.png\"").arg(pastedAt).toUtf8()));
    EXPECT_FALSE(QImage::fromData(parts[0].body).isNull());
    const auto post = waitForPost(1);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->jsonObject().value("attachment").toString(), "/uploads/p.png");
  }
}

TEST_F(ChatPickersPageTest, TheVoiceToolWithoutAMicrophoneSaysSoAndKeepsTheComposer) {
  if (!QMediaDevices::defaultAudioInput().isNull()) GTEST_SKIP() << "this machine has a microphone";
  auto page = makePage();
  tapTool(*page, "tool_record_voice");
  ASSERT_TRUE(spinUntil([&] {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto bars = page->findChildren<QWidget*>("snackBar", Qt::FindDirectChildrenOnly);
    return !bars.isEmpty() && bars.last()->findChild<QLabel*>("snackText")->text() == L10n::t("mic_unavailable");
  }));
  EXPECT_FALSE(page->voiceNotes().recording());
  EXPECT_TRUE(page->findChild<ChatComposerRow*>()->isVisible());
  EXPECT_FALSE(page->findChild<VoiceRecordingBar*>()->isVisible());
}

namespace {

// Records nothing; enough to show the recording bar.
class ShotVoiceRecorder : public VoiceNoteRecorder {
 public:
  QCoro::Task<bool> hasPermission() override { co_return true; }
  bool start(const QString&) override { return true; }
  QCoro::Task<QString> stop() override { co_return QString(); }
  QString fileExtension() const override { return QStringLiteral("m4a"); }
};

}  // namespace

TEST_F(ChatPickersPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  // More GIFs than one row holds, so the grid wraps.
  QJsonArray gifs;
  for (int i = 0; i < 14; ++i) {
    const QString id = QStringLiteral("g%1").arg(i);
    gifs.append(pickerGifItem(service.baseUrl(), id));
    service.on("GET", "/files/gifs/" + id + "-sm.png",
               FakeReply::raw(pickerPng(QColor::fromHsv(i * 25, 160, 220), 96), 200, "image/png"));
  }
  service.on("GET", "/gif/trending", FakeReply::json(QJsonObject{{"data", QJsonObject{{"data", gifs}}}}));
  for (int i = 0; i < 6; ++i) {
    const QString path = QStringLiteral("/files/stickers/s%1.png").arg(i);
    AppSettings::guildStickers.append(QJsonObject{{"id", QString::number(i)}, {"name", QStringLiteral("s%1").arg(i)}, {"url", path}});
    service.on("GET", path, FakeReply::raw(pickerPng(QColor::fromHsv(200 + i * 20, 140, 230), 80), 200, "image/png"));
  }
  const QList<QSize> sizes{QSize(820, 560), QSize(1400, 900)};
  QPointer<TextChannelPage> shown;
  auto buildPage = [this, &shown](QWidget* host) {
    TextChannelPage::Params p;
    p.channelId = "c1";
    p.name = "general";
    p.username = "amy";
    p.token = "tok";
    auto* page = new TextChannelPage(p, host);
    shown = page;
    return page;
  };
  auto openTool = [this, &shown](const char* tool, auto ready) {
    return [this, &shown, tool, ready] {
      EXPECT_TRUE(spinUntil([&] { return shown && shown->model().loaded(); }));
      if (QToolButton* b = shown->findChild<QToolButton*>(tool)) b->click();
      clock->advance(300);
      // The sheet lies over the whole window, not inside the page.
      EXPECT_TRUE(spinUntil([&] { return ready(shown->window()); }));
      clock->advance(300);
    };
  };
  auto picturesIn = [](PictureGrid* grid) {
    if (!grid || grid->cells().isEmpty()) return false;
    for (PictureCell* c : grid->cells()) {
      if (!c->pictureLoaded() && !c->loadFailed()) return false;
    }
    return true;
  };
  expectShots(saveShots({"chat_gif_picker", buildPage, sizes, openTool("tool_GIF", [&](QWidget* window) {
                           GifPicker* picker = window->findChild<GifPicker*>();
                           return picker && picturesIn(picker->grid());
                         })}),
              2);
  expectShots(saveShots({"chat_sticker_sheet", buildPage, sizes, openTool("tool_stickers", [&](QWidget* window) {
                           StickerSheet* sheet = window->findChild<StickerSheet*>();
                           return sheet && picturesIn(sheet->grid());
                         })}),
              2);
  AppSettings::guildStickers.clear();
  // The empty states: nothing found, no stickers.
  service.on("GET", "/gif/trending", FakeReply::json(QJsonObject{{"data", QJsonObject{{"data", QJsonArray{}}}}}));
  expectShots(saveShots({"chat_gif_picker_empty", buildPage, {QSize(820, 560)}, openTool("tool_GIF", [&](QWidget* window) {
                           GifPicker* picker = window->findChild<GifPicker*>();
                           return picker && !picker->model().loading();
                         })}));
  expectShots(saveShots({"chat_sticker_sheet_empty",
                         [](QWidget* host) {
                           auto* sheet = new StickerSheet({}, host);
                           return sheet;
                         },
                         {QSize(820, 260)}}));
  std::unique_ptr<VoiceNoteController> voice = std::make_unique<VoiceNoteController>(
      [] { return std::make_unique<ShotVoiceRecorder>(); }, [](const QString&) { return QByteArray(); },
      [](QByteArray, QString) -> QCoro::Task<bool> { co_return false; });
  await(voice->toggle());
  clock->advance(75'000);
  expectShots(saveShots({"chat_recording_bar",
                         [&voice](QWidget* host) { return new VoiceRecordingBar(*voice, host); },
                         {QSize(820, 64), QSize(1400, 64)}}),
              2);
}
