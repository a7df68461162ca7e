#pragma once

#include <QObject>

namespace tavrune {

// An observable integer that only goes up; views that must rebuild on a
// process-wide change (language, text scale) listen to `changed`.
class RevisionCounter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  int value() const { return value_; }
  void raise() {
    ++value_;
    Q_EMIT changed(value_);
  }
  void resetForTesting() { value_ = 0; }

 Q_SIGNALS:
  void changed(int value);

 private:
  int value_ = 0;
};

}  // namespace tavrune
