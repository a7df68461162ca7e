#pragma once

#include "features/games/contentpacks/data/pack_records.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QHBoxLayout;

namespace tavrune {

// In a party game's lobby: switches one of the user's packs of the game's
// kind ("trivia" or "word") on for the channel, or off again. It knows only
// what it did itself: a pack switched on elsewhere is not shown. Nothing in
// a matchmade room ("mm:").
class ContentPackLobbyBar : public QWidget {
  Q_OBJECT
 public:
  ContentPackLobbyBar(QString channel, QString kind, QWidget* parent = nullptr);

  const std::optional<QString>& activeTitle() const { return activeTitle_; }
  bool busy() const { return busy_; }

 private:
  QCoro::Task<> openPicker();
  QCoro::Task<> activate(PackMeta pack);
  QCoro::Task<> deactivate();
  void setBusy(bool busy);
  void rebuild();
  void toast(const QString& key);

  QString channel_;
  QString kind_;
  std::optional<QString> activeTitle_;
  bool busy_ = false;
  QHBoxLayout* row_ = nullptr;
  QPointer<QWidget> shown_;
};

}  // namespace tavrune
