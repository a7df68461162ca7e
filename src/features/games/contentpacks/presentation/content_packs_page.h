#pragma once

#include "features/games/contentpacks/data/pack_records.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QPushButton;
class QStackedLayout;
class QScrollArea;
class QVBoxLayout;

namespace tavrune {

// "/packs": the trivia and word packs the user may use (their own and their
// guilds'), a new pack of either kind, and editing or deleting their own.
class ContentPacksPage : public QWidget {
  Q_OBJECT
 public:
  explicit ContentPacksPage(std::function<void()> back, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  const QList<PackMeta>& packs() const { return packs_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<> load();
  QCoro::Task<> createFlow();
  QCoro::Task<> editFlow(PackMeta pack);
  QCoro::Task<> deleteFlow(PackMeta pack);
  void openEditor(const QString& kind, std::optional<Pack> pack);
  QWidget* packTile(const PackMeta& pack);
  void showList();
  void toast(const QString& key);
  void placeNewButton();

  bool loading_ = true;
  QList<PackMeta> packs_;
  QStackedLayout* stack_ = nullptr;
  QLabel* empty_ = nullptr;
  QWidget* listHost_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* spinner_ = nullptr;
  QPushButton* newButton_ = nullptr;
};

}  // namespace tavrune
