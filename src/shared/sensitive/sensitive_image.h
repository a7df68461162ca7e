#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;

namespace tavrune {

// Wraps an image view: an image the file host marked as sensitive stays
// behind a cover until the viewer clicks it; then this view shows it for
// the rest of its life. Each view decides alone: revealing one does not
// reveal other views of the same image.
class SensitiveImage : public QWidget {
  Q_OBJECT
 public:
  // Takes ownership of `image`.
  SensitiveImage(const QString& url, QWidget* image, QWidget* parent = nullptr);

  static bool isMarked(const QString& url);

  bool revealed() const { return revealed_; }
  QWidget* image() const { return image_; }

  void reveal();

 private:
  QWidget* image_ = nullptr;
  QPointer<QAbstractButton> cover_;
  bool revealed_ = false;
};

}  // namespace tavrune
