// The least Qt Widgets window that could show a sign-in form: a label, two
// line edits and a button. The start-up bench measures the client against it.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Sign in")));
  auto* name = new QLineEdit;
  name->setPlaceholderText(QStringLiteral("User name"));
  layout->addWidget(name);
  auto* password = new QLineEdit;
  password->setEchoMode(QLineEdit::Password);
  password->setPlaceholderText(QStringLiteral("Password"));
  layout->addWidget(password);
  layout->addWidget(new QPushButton(QStringLiteral("Sign in")));
  window.resize(1200, 800);
  window.show();
  return app.exec();
}
