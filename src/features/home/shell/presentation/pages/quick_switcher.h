#pragma once

#include "features/home/shell/domain/quick_switch_filter.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace tavrune {

// The search dialog over every channel of every guild; choosing a row
// closes it with that entry.
class QuickSwitcher : public QDialog {
  Q_OBJECT
 public:
  QuickSwitcher(QList<SwitcherEntry> entries, QWidget* parent = nullptr);

  const std::optional<SwitcherEntry>& chosen() const { return chosen_; }
  QLineEdit* field() const { return field_; }
  QListWidget* list() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refill();
  void choose(int row);

  QList<SwitcherEntry> entries_;
  QList<SwitcherEntry> shown_;
  std::optional<SwitcherEntry> chosen_;
  QLineEdit* field_ = nullptr;
  QListWidget* list_ = nullptr;
};

// The status picker's rows: presence key and symbol, in order.
struct PresenceChoice {
  const char* key;
  const char* symbol;
};
const QList<PresenceChoice>& presenceChoices();

}  // namespace tavrune
