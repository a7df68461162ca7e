#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace tavrune {

class WrappedCardController;
struct WrappedCard;

// The yearly summary: one card of the service's figures and a button that
// copies them as text to share.
class WrappedPage : public QWidget {
  Q_OBJECT
 public:
  WrappedPage(std::shared_ptr<WrappedCardController> controller, std::function<void()> back, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();
  QWidget* card(const WrappedCard& figures);
  QWidget* tile(const QString& icon, qint64 value, const QString& label, QWidget* parent);
  void share(const QString& text);

  std::shared_ptr<WrappedCardController> controller_;
  QVBoxLayout* body_ = nullptr;
  QWidget* content_ = nullptr;
  QWidget* card_ = nullptr;
};

}  // namespace tavrune
