#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QString>

class QPlainTextEdit;

namespace tavrune {

// Shows an empty plain text field's hint from a picture drawn once per text,
// size, font, colours and direction. The toolkit lays its own hint out and
// shapes it again on every paint of the empty field, each caret blink's
// included; this one is laid at the same place, under the caret, as it is.
class KeptPlaceholder : public QObject {
  Q_OBJECT
 public:
  explicit KeptPlaceholder(QPlainTextEdit* field);

  void setText(const QString& text);
  QString text() const { return text_; }
  // Whether the field shows the hint now: it is empty, with nothing being composed.
  bool shown() const;
  // How often the picture was drawn.
  int renders() const { return renders_; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What the picture was drawn for; compared at each paint.
  struct PictureKey {
    QString text;
    QSize size;
    qreal ratio = 0;
    QFont font;
    QRgb ink = 0;
    QRgb fill = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    qreal margin = 0;
    bool operator==(const PictureKey&) const = default;
  };

  const QPixmap& picture();

  QPlainTextEdit* field_;
  QString text_;
  QPixmap picture_;
  PictureKey pictureKey_;
  bool wasShown_ = false;
  int renders_ = 0;
};

}  // namespace tavrune
