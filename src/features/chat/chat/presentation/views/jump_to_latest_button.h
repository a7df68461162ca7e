#pragma once

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace tavrune {

// The jump-to-latest control of the chat page: a down arrow with the count
// of newer messages since the read marker ("99+" above 99).
class JumpToLatestButton : public QWidget {
  Q_OBJECT
 public:
  explicit JumpToLatestButton(QScrollBar* controller, QWidget* parent = nullptr);

  void setCount(int count);
  void setAtBottom(bool atBottom);
  int count() const { return count_; }
  static QString badgeText(int count);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paintFace(QPaintDevice& device, const QString& badge) const;

  QPointer<QScrollBar> controller_;
  int count_ = 0;
  // What the face shows and how: compared at every paint.
  struct FaceKey {
    int count = -1;
    qreal ratio = 0;
    QSize size;
    QRgb surface = 0;
    QRgb ring = 0;
    QRgb onSurface = 0;
    QRgb brand = 0;
    QFont font;
    bool operator==(const FaceKey&) const = default;
  };
  QPixmap face_;
  FaceKey faceKey_;
};

}  // namespace tavrune
