#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace tavrune {

// A banner of the service (a profile's, a guild's) across the full width,
// cropped to cover, with rounded corners of `radius`. It keeps its height
// while the picture loads, so what lies below does not move when it comes;
// one that fails to load leaves an empty space, or hides when asked to.
class BannerPicture : public QWidget {
  Q_OBJECT

 public:
  enum class OnFailure { KeepSpace, Hide };

  BannerPicture(const QString& path, int height, int radius, OnFailure onFailure, QWidget* parent = nullptr);

  // The picture drawn (null until it has loaded).
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static QCoro::Task<> load(QPointer<BannerPicture> self, QString url);

  int radius_;
  OnFailure onFailure_;
  QImage image_;
};

}  // namespace tavrune
