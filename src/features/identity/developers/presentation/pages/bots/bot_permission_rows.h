#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;

namespace tavrune {

// One dense check row per guild permission bit a bot may hold, in order,
// ticked for the bits set; the sum of the ticked bits is the permission set.
class BotPermissionRows : public QWidget {
  Q_OBJECT
 public:
  explicit BotPermissionRows(qint64 bits, QWidget* parent = nullptr);

  qint64 bits() const;

 private:
  QList<QCheckBox*> boxes_;
};

}  // namespace tavrune
