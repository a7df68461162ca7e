// The radar's sweep on a board to fire at: behind its edge a green wedge
// fades evenly from 0.09 to nothing over 0.55 rad, turning at 0.8 rad/s.
#include "features/games/battleship/presentation/battleship_paint_kit.h"

#include <QImage>
#include <QtMath>

#include <gtest/gtest.h>

namespace tavrune::bspaint {
namespace {

QImage bsSweepAlone(qreal side, qint64 nowMs) {
  QImage image(qCeil(side), qCeil(side), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  radarPass(Frame{p, side, side, side / 10, nowMs, nowMs / 1000.0});
  return image;
}

struct BsWedgeMiss {
  int worst = 0;  // the largest step of alpha or green from the wedge's own
  int looked = 0;
  qreal inWedge = 0;  // the mean step of alpha over the wedge
};

// Each pixel a little off the edge's line and the middle against the wedge
// at its angle behind the edge.
BsWedgeMiss bsAgainstTheWedge(const QImage& image, qreal side, qreal theta) {
  BsWedgeMiss miss;
  int wedge = 0;
  const QRgb green = kGreen;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QPointF d(x + 0.5 - side / 2, y + 0.5 - side / 2);
      const qreal rho = std::hypot(d.x(), d.y());
      const qreal behind = std::fmod(theta - std::atan2(d.y(), d.x()) + 4 * M_PI, 2 * M_PI);
      const qreal offLine = behind < M_PI_2 || behind > 3 * M_PI_2 ? rho * std::abs(std::sin(behind)) : rho;
      const qreal offTrail = rho * std::abs(std::sin(behind - 0.55));
      if (rho < 4 || offLine < 2.5 || offTrail < 1.5) continue;
      const qreal a = behind < 0.55 ? 0.09 * 255 * (1 - behind / 0.55) : 0;
      const QRgb px = image.pixel(x, y);
      miss.worst = std::max({miss.worst, qRound(std::abs(qAlpha(px) - a)),
                             qRound(std::abs(qGreen(px) - qGreen(green) * a / 255))});
      ++miss.looked;
      if (behind < 0.55) {
        miss.inWedge += std::abs(qAlpha(px) - a);
        ++wedge;
      }
    }
  }
  miss.inWedge /= std::max(wedge, 1);
  return miss;
}

TEST(BattleshipRadarSweepTest, FadesEvenlyBehindItsEdge) {
  const qint64 now = 1'780'000'000'000;
  for (const qint64 at : {now, now + 1'300, now + 2'900, now + 5'100, now + 7'000}) {
    for (const qreal side : {380.0, 233.0}) {
      SCOPED_TRACE(::testing::Message() << at - now << " ms, " << side << " px");
      const QImage image = bsSweepAlone(side, at);
      const BsWedgeMiss miss = bsAgainstTheWedge(image, side, std::fmod(0.8 * at / 1000.0, 2 * M_PI));
      EXPECT_GT(miss.looked, side * side / 2);
      EXPECT_LE(miss.worst, 3);
      EXPECT_LE(miss.inWedge, 0.6);
    }
  }
}

}  // namespace
}  // namespace tavrune::bspaint
