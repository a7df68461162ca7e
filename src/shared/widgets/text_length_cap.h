#pragma once

#include <QObject>

class QPlainTextEdit;

namespace tavrune {

// Keeps a plain text field at most `maxUnits` UTF-16 units long by refusing
// what does not fit of each insertion (a paste in the middle loses its own
// end, never the text after it), without splitting a surrogate pair. The
// caret stays right after what was kept. Made before anyone else listens to
// the field's textChanged, so they see only the capped text; owned by the field.
class TextLengthCap : public QObject {
  Q_OBJECT
 public:
  TextLengthCap(QPlainTextEdit* field, int maxUnits);

  int maxUnits() const { return maxUnits_; }
  void setMaxUnits(int maxUnits);

 private:
  void enforce();

  QPlainTextEdit* field_;
  int maxUnits_;
  int lastPosition_ = 0;
  int lastAdded_ = 0;
};

}  // namespace tavrune
