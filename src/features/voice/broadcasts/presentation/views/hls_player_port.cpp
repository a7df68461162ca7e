#include "features/voice/broadcasts/presentation/views/hls_player_port.h"

#include "core/media_module/media_module.h"

#include <QWidget>

namespace tavrune {

namespace {

HlsPlayerMaker& maker() {
  static HlsPlayerMaker registered = nullptr;
  return registered;
}

}  // namespace

void setHlsPlayerMaker(HlsPlayerMaker registered) { maker() = registered; }

QWidget* makeHlsPlayer(const QUrl& url, QWidget* parent) {
  if (loadMediaModule(MediaModule::QtMedia) && maker()) return maker()(url, parent);
  auto* black = new QWidget(parent);
  black->setObjectName(QStringLiteral("hls_player_unavailable"));
  black->setAttribute(Qt::WA_StyledBackground);
  black->setStyleSheet(QStringLiteral("background:black;"));
  return black;
}

}  // namespace tavrune
