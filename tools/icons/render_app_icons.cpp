// render_app_icons OUTPUT_DIR: writes the program's icon into the desktop's
// icon theme layout under OUTPUT_DIR (hicolor/<n>x<n>/apps/<id>.png for each
// size the desktops ask for, and hicolor/scalable/apps/<id>.svg), drawn by
// the same painter as the window's icon, so the menu and the window agree.
#include "core/app_kernel/app_settings.h"
#include "shared/widgets/branding/tavrune_mark.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fputs("usage: render_app_icons OUTPUT_DIR APP_ID\n", stderr);
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor");
  const QString id = QString::fromLocal8Bit(argv[2]);
  const QColor accent = QColor::fromRgba(tavrune::kDefaultAccent);
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(side);
    QDir().mkpath(dir);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      tavrune::paintTavruneMark(painter, QSizeF(side, side), accent);
    }
    if (!image.save(QStringLiteral("%1/%2.png").arg(dir, id), "PNG")) return 1;
  }
  const QString scalable = root + QStringLiteral("/scalable/apps");
  QDir().mkpath(scalable);
  QSvgGenerator svg;
  svg.setFileName(QStringLiteral("%1/%2.svg").arg(scalable, id));
  svg.setSize(QSize(256, 256));
  svg.setViewBox(QRect(0, 0, 256, 256));
  svg.setTitle(QStringLiteral("Tavrune"));
  {
    QPainter painter(&svg);
    tavrune::paintTavruneMark(painter, QSizeF(256, 256), accent);
  }
  return QFile::exists(QStringLiteral("%1/%2.svg").arg(scalable, id)) ? 0 : 1;
}
