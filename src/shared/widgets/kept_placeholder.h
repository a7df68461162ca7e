#pragma once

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
  const QPixmap& picture();

  QPlainTextEdit* field_;
  QString text_;
  QPixmap picture_;
  QString pictureKey_;
  bool wasShown_ = false;
  int renders_ = 0;
};

}  // namespace tavrune
