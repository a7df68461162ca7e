#include "shared/widgets/text_length_cap.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tavrune {

TextLengthCap::TextLengthCap(QPlainTextEdit* field, int maxUnits) : QObject(field), field_(field), maxUnits_(maxUnits) {
  connect(field_->document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
    lastPosition_ = position;
    lastAdded_ = added;
  });
  connect(field_, &QPlainTextEdit::textChanged, this, &TextLengthCap::enforce);
}

void TextLengthCap::setMaxUnits(int maxUnits) {
  maxUnits_ = maxUnits;
  lastAdded_ = 0;
  enforce();
}

void TextLengthCap::enforce() {
  const QString text = field_->toPlainText();
  const int length = static_cast<int>(text.size());
  const int excess = length - maxUnits_;
  if (excess <= 0) return;
  const int insertEnd = std::min(lastPosition_ + lastAdded_, length);
  const int insertStart = std::max(0, insertEnd - lastAdded_);
  // What an insertion brought beyond the cap goes; a text that is too long
  // for another reason (a lowered cap) loses its end.
  const bool inserted = insertEnd > insertStart;
  const int cutEnd = inserted ? insertEnd : length;
  int cutStart = std::max(inserted ? insertStart : 0, cutEnd - excess);
  if (cutStart > 0 && cutStart < length && text.at(cutStart - 1).isHighSurrogate() && text.at(cutStart).isLowSurrogate()) {
    --cutStart;
  }
  QTextCursor c(field_->document());
  c.setPosition(cutStart);
  c.setPosition(cutEnd, QTextCursor::KeepAnchor);
  c.removeSelectedText();  // textChanged again: a second pass cuts any rest
  c.setPosition(std::min(cutStart, static_cast<int>(field_->toPlainText().size())));
  field_->setTextCursor(c);
}

}  // namespace tavrune
