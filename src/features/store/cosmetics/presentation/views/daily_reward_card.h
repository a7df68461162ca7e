#pragma once

#include <QWidget>

#include <memory>

class QPushButton;

namespace tavrune {

class CosmeticsStoreController;

// The daily reward on the empty channel pane: shown only while the loaded
// store says today's reward can be claimed. Its button is busy until the
// claim's reply; a 429 is answered silently.
class DailyRewardCard : public QWidget {
  Q_OBJECT
 public:
  explicit DailyRewardCard(QWidget* parent = nullptr);
  ~DailyRewardCard() override;

  bool busy() const { return busy_; }

 private:
  void rebuild();
  void claim();

  std::shared_ptr<CosmeticsStoreController> controller_;
  QWidget* content_ = nullptr;
  bool busy_ = false;
};

}  // namespace tavrune
