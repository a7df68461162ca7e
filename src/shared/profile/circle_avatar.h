#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace tavrune {

// A filled circle showing a picture from the file host when it loads, else
// the user's initial.
class CircleAvatar : public QWidget {
  Q_OBJECT
 public:
  // `imagePath` empty: the initial only. `initialSize` in pixels.
  CircleAvatar(int radius, const QColor& fill, const QString& imagePath, const QString& initial, int initialSize,
               QWidget* parent = nullptr);

  const QString& initial() const { return initial_; }
  const QColor& fill() const { return fill_; }
  bool hasImage() const { return !image_.isNull(); }
  void setImage(const QImage& image);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
  QString initial_;
  int initialSize_;
  QImage image_;
};

}  // namespace tavrune
