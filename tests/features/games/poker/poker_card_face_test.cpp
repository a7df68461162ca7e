// Every poker card face shows its rank whole: the letter's foot (the J's
// hook) is not cut off, and the small suit below does not run into it.
#include "features/games/poker/presentation/poker_pieces.h"
#include "features/games/shedding/domain/eights_logic.h"
#include "features/games/shedding/presentation/shed_card_face.h"
#include "shared/drawing/image_difference.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/ink_rows.h"

#include <QDir>
#include <QGridLayout>
#include <QPainter>


namespace tavrune {
namespace {

class PokerCardFaceTest : public testing::UiTest {};

TEST_F(PokerCardFaceTest, EveryRankIsDrawnWholeAboveItsSuit) {
  for (const bool big : {false, true}) {
    for (const qreal dpr : {1.0, 2.0}) {
      for (int s = 0; s < 4; ++s) {
        for (int r = 2; r <= 14; ++r) {
          PkCardView card(PkCard{r, s}, 1.0, big, false);
          SCOPED_TRACE(::testing::Message() << card.rankLabel().toStdString() << card.suitGlyph().toStdString()
                                          << (big ? " big" : " small") << " at " << dpr << "x");
          const QImage image = testing::paintedAt(card, dpr);
          // The rank's corner, inside the border, above the large suit.
          const QRect corner(int(3 * dpr), int(1 * dpr), int(card.width() * 0.6 * dpr), int(card.height() * 0.42 * dpr));
          const testing::InkRun rank = testing::firstInkRun(image, corner, card.inkColor());
          const int whole = testing::wholeInkHeight(card.rankLabel(), card.rankFont(), dpr, card.inkColor());
          EXPECT_NEAR(rank.height(), whole, 1) << "rows " << rank.top << ".." << rank.bottom;
        }
      }
    }
  }
}

// A face is copied from a picture kept per card, size and ratio: each looks
// as painted in place on the cloth, up to a rounding step on its blended
// edge, and no two cards share a picture.
TEST_F(PokerCardFaceTest, EachFaceIsCopiedAsItPaintsInPlace) {
  const QColor cloth(0x2E, 0x8F, 0x58);
  for (const bool big : {false, true}) {
    for (const qreal dpr : {1.0, 2.0}) {
      for (int s = 0; s < 4; ++s) {
        for (int r = 2; r <= 14; ++r) {
          PkCardView card(PkCard{r, s}, big ? 1.0 : 0.85, big, false);
          SCOPED_TRACE(::testing::Message() << card.rankLabel().toStdString() << card.suitGlyph().toStdString()
                                          << (big ? " big" : " small") << " at " << dpr << "x");
          const auto onCloth = [&](const std::function<void(QPainter&)>& paint) {
            QImage image(card.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(cloth);
            QPainter p(&image);
            paint(p);
            return image;
          };
          const QImage inPlace = onCloth([&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            card.paintFace(p);
          });
          const QImage copied = onCloth([&](QPainter& p) { card.render(&p, QPoint(), QRegion(), QWidget::DrawChildren); });
          EXPECT_LE(testing::largestChannelDifference(copied, inPlace), 2);
        }
      }
    }
  }
}

// A full deck of each game's faces, at 1x and 2x, for a look by eye.
TEST_F(PokerCardFaceTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  const QString dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
  QDir().mkpath(dir);
  for (const char* deck : {"poker", "eights"}) {
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, QColor(0xFF14231D));
    host.setPalette(pal);
    auto* grid = new QGridLayout(&host);
    for (int s = 0; s < 4; ++s) {
      for (int r = 0; r < 13; ++r) {
        QWidget* face = QLatin1String(deck) == QLatin1String("poker")
                            ? static_cast<QWidget*>(new PkCardView(PkCard{r + 2, s}, 1.0, r % 2 == 0, false))
                            : static_cast<QWidget*>(new ShedCardFace(ShedDeck::Eights, s * 13 + r, {}));
        grid->addWidget(face, s, r);
      }
    }
    host.adjustSize();
    host.show();
    QApplication::processEvents();
    for (const qreal dpr : {1.0, 2.0}) {
      const QString path = QStringLiteral("%1/card_faces_%2_%3x.png").arg(dir, QLatin1String(deck)).arg(dpr);
      EXPECT_TRUE(testing::paintedAt(host, dpr).save(path)) << path.toStdString();
    }
  }
}

}  // namespace
}  // namespace tavrune
