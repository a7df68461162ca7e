#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

namespace tavrune {

// A screen or a window that can be shared, as the media layer names it.
struct CaptureSource {
  enum class Type { screen, window };
  QString id;
  QString name;
  Type type = Type::screen;
  QImage thumbnail;  // may be null
};

// Lists what can be shared. The media-room layer has no source picker of its
// own, so the picker asks this; tests hand in a fixed list.
class CaptureSourceLister {
 public:
  virtual ~CaptureSourceLister() = default;
  virtual QList<CaptureSource> sources(QSize thumbnailSize) = 0;
};

// The screens Qt knows ("screen:<index>"), and on Windows the visible
// top-level windows of other programs ("window:<handle>"). Other platforms
// list no windows.
std::unique_ptr<CaptureSourceLister> platformCaptureSources();

}  // namespace tavrune
