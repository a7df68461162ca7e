#pragma once

#include "shared/status/window_layer.h"

#include <QPointer>

namespace tavrune {

class UpdateChecker;
template <typename T>
class ValueNotifier;

// Over every page: the cover while an update is being applied, or the block
// screen of a forced update; nothing otherwise. Both take all input.
class UpdateGate : public WindowLayer {
  Q_OBJECT
 public:
  // Null arguments: the process's checker and update state.
  explicit UpdateGate(QWidget* parent, UpdateChecker* checker = nullptr, ValueNotifier<bool>* applying = nullptr);

  // "none", "applying" or "blocked".
  QString mode() const { return mode_; }

 protected:
  QRect layerRect(const QRect& area) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  QWidget* buildApplying();
  QWidget* buildBlocked();

  QPointer<UpdateChecker> checker_;
  ValueNotifier<bool>* applying_;
  QString mode_ = QStringLiteral("none");
  QWidget* content_ = nullptr;
};

}  // namespace tavrune
