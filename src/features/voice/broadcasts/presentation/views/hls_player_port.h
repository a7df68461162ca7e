#pragma once

#include <QUrl>

class QWidget;

namespace tavrune {

// The stream player, from the media module (loaded at the first call). When
// the module cannot be loaded the view stays black, as a stream that does not
// play does.
QWidget* makeHlsPlayer(const QUrl& url, QWidget* parent);

using HlsPlayerMaker = QWidget* (*)(const QUrl& url, QWidget* parent);
void setHlsPlayerMaker(HlsPlayerMaker maker);

}  // namespace tavrune
