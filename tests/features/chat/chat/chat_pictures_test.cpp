#include "chat_page_test_env.h"

#include "core/app_kernel/app_settings.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "shared/pictures/picture_cache.h"
#include "shared/pictures/picture_fetch.h"
#include "support/image_bytes.h"

#include <QBuffer>
#include <QPainter>
#include <QSignalSpy>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QByteArray pngOf(int width, int height, QColor colour = QColor(0x40, 0x80, 0xC0)) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return encodedImage(image);
}

class PictureCacheTest : public ChatPageEnv {
 protected:
  PictureCacheOptions options() const {
    PictureCacheOptions o;
    o.serviceBases = {service.baseUrl()};
    return o;
  }
  QString url(const QString& path) const { return service.baseUrl() + path; }
  // Asks until the address has settled one way or the other.
  static bool settle(PictureCache& cache, const QString& address, PictureSource source = PictureSource::Service) {
    cache.picture(address, source);
    return spinUntil([&] {
      const PictureCache::State s = cache.state(address);
      return s == PictureCache::State::Loaded || s == PictureCache::State::Failed;
    });
  }
};

TEST_F(PictureCacheTest, AMissFetchesOnceAndAHitAsksNobody) {
  service.on("GET", "/files/a.png", FakeReply::raw(pngOf(40, 30), 200, "image/png"));
  PictureCache cache(options());
  QSignalSpy settled(&cache, &PictureCache::settled);
  // Three rows asking before the answer is in make one request.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(cache.picture(url("/files/a.png"), PictureSource::Service).isNull());
  EXPECT_EQ(cache.state(url("/files/a.png")), PictureCache::State::Loading);
  ASSERT_TRUE(spinUntil([&] { return settled.count() > 0; }));
  EXPECT_EQ(settled.count(), 1);
  EXPECT_EQ(settled.first().first().toString(), url("/files/a.png"));
  const QImage image = cache.picture(url("/files/a.png"), PictureSource::Service);
  EXPECT_EQ(image.size(), QSize(40, 30));
  EXPECT_EQ(service.count("GET", "/files/a.png"), 1);
  // Picture hosts never see the session's token.
  EXPECT_FALSE(service.requestsTo("GET", "/files/a.png").first().hasHeader("authorization"));
}

TEST_F(PictureCacheTest, LargePicturesAreKeptAtTheShownScale) {
  service.on("GET", "/files/wide.png", FakeReply::raw(pngOf(1600, 800), 200, "image/png"));
  PictureCache cache(options());
  ASSERT_TRUE(settle(cache, url("/files/wide.png")));
  EXPECT_EQ(cache.picture(url("/files/wide.png"), PictureSource::Service).size(), QSize(800, 400));
}

TEST_F(PictureCacheTest, AFailureIsRememberedForAWhile) {
  ScopedVirtualClock clock;
  struct Case {
    const char* name;
    FakeReply reply;
  };
  const Case cases[] = {
      {"missing", FakeReply::error("gone", 404)},
      {"not a picture", FakeReply::raw("hello", 200, "image/png")},
      {"redirected", FakeReply::raw({}, 302, "text/plain")},
      {"server error", FakeReply::error("boom", 500)},
  };
  PictureCache cache(options());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = QStringLiteral("/files/") + QString::fromLatin1(c.name).replace(' ', '_') + ".png";
    service.on("GET", path, c.reply);
    ASSERT_TRUE(settle(cache, url(path)));
    EXPECT_EQ(cache.state(url(path)), PictureCache::State::Failed);
    // Every paint asks again; the network is not.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(cache.picture(url(path), PictureSource::Service).isNull());
    EXPECT_EQ(service.count("GET", path), 1);
  }
  clock->advance(5 * 60 * 1000 + 1);
  service.on("GET", "/files/missing.png", FakeReply::raw(pngOf(10, 10), 200, "image/png"));
  ASSERT_TRUE(settle(cache, url("/files/missing.png")));
  EXPECT_EQ(cache.state(url("/files/missing.png")), PictureCache::State::Loaded);
  EXPECT_EQ(service.count("GET", "/files/missing.png"), 2);
}

TEST_F(PictureCacheTest, ABodyOverTheSizeCapIsNoPicture) {
  service.on("GET", "/files/big.png", FakeReply::raw(pngOf(300, 300), 200, "image/png"));
  PictureCacheOptions o = options();
  o.limits.maxBytes = 200;
  PictureCache cache(o);
  ASSERT_TRUE(settle(cache, url("/files/big.png")));
  EXPECT_EQ(cache.state(url("/files/big.png")), PictureCache::State::Failed);
}

TEST_F(PictureCacheTest, TheLeastRecentlyUsedGoFirstAtEitherCap) {
  for (const char* name : {"/files/1.png", "/files/2.png", "/files/3.png"}) {
    service.on("GET", name, FakeReply::raw(pngOf(100, 100), 200, "image/png"));
  }
  const qint64 one = QImage(100, 100, QImage::Format_ARGB32).sizeInBytes();
  struct Case {
    const char* name;
    int maxEntries;
    qint64 maxBytes;
  };
  for (const Case& c : {Case{"count", 2, 1 << 30}, Case{"bytes", 100, 2 * one + one / 2}}) {
    SCOPED_TRACE(c.name);
    PictureCacheOptions o = options();
    o.maxEntries = c.maxEntries;
    o.maxBytes = c.maxBytes;
    PictureCache cache(o);
    ASSERT_TRUE(settle(cache, url("/files/1.png")));
    ASSERT_TRUE(settle(cache, url("/files/2.png")));
    cache.picture(url("/files/1.png"), PictureSource::Service);  // 1 is used again, 2 is now the oldest
    ASSERT_TRUE(settle(cache, url("/files/3.png")));
    EXPECT_EQ(cache.count(), 2);
    EXPECT_LE(cache.bytes(), c.maxBytes);
    EXPECT_EQ(cache.state(url("/files/1.png")), PictureCache::State::Loaded);
    EXPECT_EQ(cache.state(url("/files/2.png")), PictureCache::State::Missing);
    EXPECT_EQ(cache.state(url("/files/3.png")), PictureCache::State::Loaded);
  }
}

TEST_F(PictureCacheTest, OnlyAllowedHostsAreAskedAtAll) {
  FakeService stranger;
  stranger.on("GET", "/x.png", FakeReply::raw(pngOf(10, 10), 200, "image/png"));
  PictureCache cache(options());
  const QUrl own(service.baseUrl());
  struct Case {
    QString url;
    PictureSource source;
    bool allowed;
  };
  const Case cases[] = {
      {service.baseUrl() + "/files/a.png", PictureSource::Service, true},
      {QStringLiteral("http://%1:%2/a.png").arg(own.host().toUpper()).arg(own.port()), PictureSource::Service, true},
      {stranger.baseUrl() + "/x.png", PictureSource::Service, false},  // another port is another origin
      {QStringLiteral("https://%1:%2/a.png").arg(own.host()).arg(own.port()), PictureSource::Service, false},
      {stranger.baseUrl() + "/x.png", PictureSource::Web, true},
      {"https://pictures.example.org/p.jpg", PictureSource::Web, true},
      {"file:///etc/passwd", PictureSource::Web, false},
      {"ftp://example.org/p.png", PictureSource::Web, false},
      {"/files/relative.png", PictureSource::Service, false},
      {"", PictureSource::Web, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cache.allowed(QUrl(c.url), c.source), c.allowed) << c.url.toStdString();
  }
  // A refused address is no request and shows as failed at once.
  EXPECT_TRUE(cache.picture(stranger.baseUrl() + "/x.png", PictureSource::Service).isNull());
  EXPECT_EQ(cache.state(stranger.baseUrl() + "/x.png"), PictureCache::State::Failed);
  QCoreApplication::processEvents();
  EXPECT_EQ(stranger.count("GET", "/x.png"), 0);
  // The same address from a link preview may be fetched.
  ASSERT_TRUE(settle(cache, stranger.baseUrl() + "/y.png", PictureSource::Web));
  EXPECT_EQ(stranger.count("GET", "/y.png"), 1);
}

// Rows laid out again when a picture they show arrives.
class RowPicturesTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    saved_ = ServerConfig::addresses();
    ServiceAddresses a = saved_;
    a.apiBase = a.filesBase = service.baseUrl();
    ServerConfig::setAddresses(a);
    AppSettings::customEmoji.insert("kervan", "/files/emoji/kervan.png");
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
  }
  void TearDown() override {
    AppSettings::customEmoji.remove("kervan");
    ServerConfig::setAddresses(saved_);
  }
  ServiceAddresses saved_;
};

TEST_F(RowPicturesTest, OnlyTheRowsShowingAPictureAreLaidOutAgain) {
  service.on("GET", "/files/photo.png", FakeReply::raw(pngOf(200, 100), 200, "image/png"));
  service.on("GET", "/files/emoji/kervan.png", FakeReply::raw(pngOf(64, 64), 200, "image/png"));
  QJsonObject photo = chatMsg(2, "bob", "look");
  photo.insert("attachment", "/files/photo.png");
  QJsonObject again = chatMsg(4, "cem", "");
  again.insert("attachment", "/files/photo.png");
  serveNewest(QJsonArray{chatMsg(1, "amy", "plain"), photo, chatMsg(3, "dana", "a :kervan: here"), again});
  auto page = makeModel();
  loadNow(*page);
  MessageListView view(*page, "amy");
  PictureCacheOptions o;
  o.serviceBases = {service.baseUrl()};
  auto cache = std::make_shared<PictureCache>(o);
  view.setPictureCache(cache);
  MessageDelegate& d = *view.messageDelegate();
  MessageListModel& model = *view.listModel();
  const auto before = [&](int row) { return d.layoutFor(model.index(row), 600); };
  const auto plain = before(0);
  const auto waiting = before(1);
  const auto emoji = before(2);
  ASSERT_EQ(waiting->parts.size(), 1u);
  EXPECT_EQ(waiting->parts[0].imageRect.size(), QSizeF(340, 260));  // the placeholder
  EXPECT_TRUE(emoji->body->plainText().contains(":kervan:"));
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  before(3);
  ASSERT_TRUE(spinUntil([&] { return changed.count() >= 3; }));
  QCoreApplication::processEvents();
  // Both rows of the photo and the emoji row, each once; the plain row keeps its layout.
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(d.layoutFor(model.index(0), 600), plain);
  const auto shown = d.layoutFor(model.index(1), 600);
  EXPECT_NE(shown, waiting);
  EXPECT_EQ(shown->parts[0].imageRect.size(), QSizeF(200, 100));
  EXPECT_LT(shown->height, waiting->height);
  EXPECT_FALSE(shown->parts[0].image.isNull());
  EXPECT_EQ(d.layoutFor(model.index(3), 600)->parts[0].imageRect.size(), QSizeF(200, 100));
  EXPECT_FALSE(d.layoutFor(model.index(2), 600)->body->plainText().contains(":kervan:"));
  EXPECT_EQ(service.count("GET", "/files/photo.png"), 1);
}

TEST_F(RowPicturesTest, FailedPicturesShowWhatEachPartAsksFor) {
  for (const char* path : {"/files/gone.png", "/files/gone-preview.png", "/files/gone-sticker.png"}) {
    service.on("GET", path, FakeReply::error("gone", 404));
  }
  QJsonObject m = chatMsg(1, "bob", "");
  m.insert("attachment", "/files/gone.png");
  m.insert("sticker", "/files/gone-sticker.png");
  m.insert("embeds", QJsonArray{QJsonObject{{"url", "https://example.org"}, {"title", "T"},
                                             {"image", service.baseUrl() + "/files/gone-preview.png"}}});
  QJsonObject covered = chatMsg(2, "bob", "");
  covered.insert("attachment", "/files/s_private.png");
  service.on("GET", "/files/s_private.png", FakeReply::raw(pngOf(50, 50), 200, "image/png"));
  serveNewest(QJsonArray{m, covered});
  auto page = makeModel();
  loadNow(*page);
  MessageListView view(*page, "amy");
  PictureCacheOptions o;
  o.serviceBases = {service.baseUrl()};
  view.setPictureCache(std::make_shared<PictureCache>(o));
  MessageDelegate& d = *view.messageDelegate();
  MessageListModel& model = *view.listModel();
  d.layoutFor(model.index(0), 600);
  d.layoutFor(model.index(1), 600);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  ASSERT_TRUE(spinUntil([&] { return changed.count() >= 4; }));  // three failures and the covered picture
  QCoreApplication::processEvents();
  const auto row = d.layoutFor(model.index(0), 600);
  ASSERT_EQ(row->parts.size(), 3u);
  EXPECT_EQ(row->parts[0].kind, RowPart::Kind::Picture);
  EXPECT_TRUE(row->parts[0].broken);
  EXPECT_EQ(row->parts[1].kind, RowPart::Kind::Sticker);
  EXPECT_TRUE(row->parts[1].broken);
  EXPECT_EQ(row->parts[1].imageRect.size(), QSizeF(128, 128));  // the large mark
  EXPECT_EQ(row->parts[2].kind, RowPart::Kind::LinkCard);
  EXPECT_TRUE(row->parts[2].imageRect.isNull());  // a card's failed picture leaves nothing
  // A covered picture stays covered until revealed, then shows itself.
  auto cov = d.layoutFor(model.index(1), 600);
  EXPECT_TRUE(cov->parts[0].sensitive);
  EXPECT_EQ(cov->parts[0].imageRect.size(), QSizeF(340, 260));
  d.revealPicture(cov->parts[0].url);
  model.touch(2);
  cov = d.layoutFor(model.index(1), 600);
  EXPECT_FALSE(cov->parts[0].sensitive);
  EXPECT_EQ(cov->parts[0].imageRect.size(), QSizeF(50, 50));
}

}  // namespace

namespace {

// The box a row fits a picture of this size into, in logical pixels.
QSize shownIn(QSize picture, QSize box) {
  return picture.width() > box.width() || picture.height() > box.height() ? picture.scaled(box, Qt::KeepAspectRatio)
                                                                          : picture;
}

}  // namespace

// The app's cache holds a picture at what the screen shows of it, not at the
// size it was sent in: the offscreen screen here has one device pixel a pixel.
TEST_F(PictureCacheTest, TheAppsCacheHoldsAPhotoAtTheSizeTheScreenShows) {
  service.on("GET", "/files/photo.png", FakeReply::raw(pngOf(640, 420), 200, "image/png"));
  PictureCacheOptions o = PictureCacheOptions::forService();
  o.serviceBases = {service.baseUrl()};
  PictureCache cache(o);
  ASSERT_TRUE(settle(cache, url("/files/photo.png")));
  EXPECT_EQ(cache.picture(url("/files/photo.png"), PictureSource::Service).size(), QSize(400, 262));
}

// Decoded for a density, a picture still fills each box a row puts it in
// with a device pixel per screen pixel (up to what it has) and takes the
// same place as the picture sent.
TEST(RowPictureBox, APictureDecodedForTheScreenFillsEveryRowBoxAsSharplyAsSent) {
  const QSize boxes[] = {QSize(340, 260), QSize(128, 128)};
  const QSize pictures[] = {QSize(640, 420), QSize(800, 400), QSize(2000, 2000), QSize(400, 1000), QSize(120, 90)};
  for (const qreal dpr : {1.0, 1.5, 2.0, 3.0}) {
    PictureLimits limits;
    limits.fitInside = PictureCacheOptions::rowPictureBox(dpr);
    for (const QSize sent : pictures) {
      const QSize decoded = decodePicture(pngOf(sent.width(), sent.height()), limits).size();
      SCOPED_TRACE(QStringLiteral("%1x%2 at %3").arg(sent.width()).arg(sent.height()).arg(dpr).toStdString());
      ASSERT_FALSE(decoded.isEmpty());
      for (const QSize box : boxes) {
        const QSize shown = shownIn(sent, box);
        EXPECT_NEAR(shownIn(decoded, box).width(), shown.width(), 1);
        EXPECT_NEAR(shownIn(decoded, box).height(), shown.height(), 1);
        EXPECT_GE(decoded.width() + 1, std::min<qreal>(sent.width(), shown.width() * dpr));
      }
    }
  }
}
