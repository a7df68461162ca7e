#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tavrune {

class ProviderContainer;

// The "/gift" route: redeem a typed code, buy a 30- or 365-day gift in the
// browser, and the user's own codes nobody has redeemed yet. One busy state
// covers redeem and purchase.
class GiftPage : public QWidget {
  Q_OBJECT
 public:
  GiftPage(ProviderContainer& container, std::function<void()> onBack, QWidget* parent = nullptr);

  bool busy() const { return busy_; }
  QString message() const;
  void redeem();
  void buy(int days);

 private:
  void setBusy(bool busy);
  void showCodes(const QList<QJsonObject>& codes);
  QWidget* codeRow(const QJsonObject& code, QWidget* parent);

  ProviderContainer& container_;
  QLineEdit* field_ = nullptr;
  QPushButton* redeemButton_ = nullptr;
  QPushButton* month_ = nullptr;
  QPushButton* year_ = nullptr;
  QLabel* message_ = nullptr;
  QWidget* codes_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  bool busy_ = false;
};

}  // namespace tavrune
