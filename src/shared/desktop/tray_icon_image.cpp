/*
 * Loads the tray icon from a file beside the executable, or draws a 64 by 64 disc with a white "T"
 * when that gives no icon.
 */
#include "shared/desktop/tray_icon_image.h"

#include "shared/theme/brand.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace tavrune {

QIcon trayIconImage() {
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/assets/tray_icon.ico");
  if (QFileInfo::exists(path)) {
    QIcon icon(path);
    // An existing file can still yield a null icon; the drawing then takes over.
    if (!icon.isNull()) return icon;
  }
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kBrand());
  p.drawEllipse(QRectF(2, 2, 60, 60));
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setPixelSize(38);
  font.setBold(true);
  p.setFont(font);
  p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("T"));
  p.end();
  return QIcon(pixmap);
}

}  // namespace tavrune
