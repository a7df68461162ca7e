#include "features/account/assistant/presentation/ai_page.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "features/account/assistant/data/ai_workbench_requests.h"
#include "shared/theme/button_variant.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/views/list_state.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/views/loading_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QString aiFailureText(const PostJsonResult& reply) {
  return t(aiErrorKey(aiErrorCode(reply.status, reply.json)));
}

QLabel* aiMuted(const QString& text, QWidget* parent) {
  QLabel* label = plainLabel(text, parent);
  label->setWordWrap(true);
  setTextColor(label, currentTheme().onSurfaceVariant);
  return label;
}

}  // namespace

AiPage::AiPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ai_page"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, currentTheme().pageBackground);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(pushedPageBar(t(QStringLiteral("ai_title")), this, [this] { Q_EMIT backRequested(); }));
  body_ = new QStackedWidget(this);
  auto* spinnerHost = loadingView(body_);
  body_->addWidget(spinnerHost);
  auto* main = new QWidget(body_);
  auto* mainColumn = new QVBoxLayout(main);
  mainColumn->setContentsMargins(16, 12, 16, 12);
  auto* card = new QFrame(main);
  card->setObjectName(QStringLiteral("ai_key_card"));
  card->setFrameShape(QFrame::StyledPanel);
  keyCard_ = new QVBoxLayout(card);
  mainColumn->addWidget(card);
  tabs_ = new QTabWidget(main);
  tabs_->setObjectName(QStringLiteral("ai_tabs"));
  tabs_->addTab(new AiChatTab(tabs_), t(QStringLiteral("ai_tab_chat")));
  tabs_->addTab(new AiToolTab(QStringLiteral("translate"), tabs_), t(QStringLiteral("ai_tab_translate")));
  tabs_->addTab(new AiToolTab(QStringLiteral("summary"), tabs_), t(QStringLiteral("ai_tab_summary")));
  tabs_->addTab(new AiToolTab(QStringLiteral("coach"), tabs_), t(QStringLiteral("ai_tab_coach")));
  mainColumn->addWidget(tabs_, 1);
  body_->addWidget(main);
  column->addWidget(body_, 1);
  loadStatus();
}

QCoro::Task<> AiPage::loadStatus() {
  QPointer<AiPage> self(this);
  QCoro::Task<PostJsonResult> asking = fetchAiKeyStatus();
  const PostJsonResult reply = co_await std::move(asking);
  if (!self) co_return;
  if (aiSucceeded(reply.status)) {
    self->configured_ = json::isTrue(reply.json.value(QLatin1StringView("configured")));
    self->provider_ = json::text(reply.json.value(QLatin1StringView("provider")));
    self->hint_ = json::text(reply.json.value(QLatin1StringView("hint")));
  }
  self->loading_ = false;
  self->showKeyCard();
  self->body_->setCurrentIndex(1);
}

void AiPage::showKeyCard() {
  clearListRows(keyCard_, OldRows::goNextTurn);
  QWidget* card = keyCard_->parentWidget();
  if (configured_) {
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(card);
    icon->setPixmap(materialPixmap(QStringLiteral("key"), 20, QColor(0x3b, 0xa5, 0x5d)));
    row->addWidget(icon);
    QLabel* line = plainLabel(t(QStringLiteral("ai_key_active")) + QStringLiteral(" · ") + aiProviderName(provider_) +
                                  QLatin1Char(' ') + hint_,
                              card);
    line->setObjectName(QStringLiteral("ai_key_line"));
    row->addWidget(line, 1);
    auto* remove = new QPushButton(t(QStringLiteral("ai_key_remove")), card);
    remove->setObjectName(QStringLiteral("ai_key_remove"));
    setButtonVariant(remove, ButtonVariant::dangerText);
    connect(remove, &QPushButton::clicked, this, [this] { removeKey(); });
    row->addWidget(remove);
    keyCard_->addLayout(row);
    return;
  }
  QLabel* title = plainLabel(t(QStringLiteral("ai_key_prompt")), card);
  title->setFont(currentTheme().text.titleMedium);
  keyCard_->addWidget(title);
  keyCard_->addWidget(aiMuted(t(QStringLiteral("ai_key_hint")), card));
  keyField_ = new QLineEdit(card);
  keyField_->setObjectName(QStringLiteral("ai_key_field"));
  keyField_->setEchoMode(QLineEdit::Password);
  keyField_->setPlaceholderText(QStringLiteral("sk-… / sk-ant-…"));
  connect(keyField_, &QLineEdit::returnPressed, this, [this] { saveKey(); });
  keyCard_->addWidget(keyField_);
  keySave_ = new QPushButton(t(QStringLiteral("ai_key_save")), card);
  keySave_->setObjectName(QStringLiteral("ai_key_save"));
  setButtonVariant(keySave_, ButtonVariant::filled);
  connect(keySave_, &QPushButton::clicked, this, [this] { saveKey(); });
  keyCard_->addWidget(keySave_);
  keyError_ = plainLabel(QString(), card);
  keyError_->setObjectName(QStringLiteral("ai_key_error"));
  setTextColor(keyError_, currentTheme().error);
  keyError_->hide();
  keyCard_->addWidget(keyError_);
}

QCoro::Task<> AiPage::saveKey() {
  if (!keyField_ || savingKey_) co_return;
  const QString key = keyField_->text().trimmed();
  if (key.isEmpty()) co_return;
  savingKey_ = true;
  keySave_->setEnabled(false);
  keyError_->hide();
  QPointer<AiPage> self(this);
  QCoro::Task<PostJsonResult> storing = storeAiKey(key);
  const PostJsonResult reply = co_await std::move(storing);
  if (!self) co_return;
  self->savingKey_ = false;
  if (self->keySave_) self->keySave_->setEnabled(true);
  if (aiSucceeded(reply.status)) {
    // Accepted: the key goes from the field; the service keeps it.
    if (self->keyField_) self->keyField_->clear();
    self->loadStatus();
    co_return;
  }
  if (self->keyError_) {
    self->keyError_->setText(t(QStringLiteral("ai_key_bad")));
    self->keyError_->show();
  }
}

QCoro::Task<> AiPage::removeKey() {
  QPointer<AiPage> self(this);
  QCoro::Task<PostJsonResult> removing = removeAiKey();
  const PostJsonResult reply = co_await std::move(removing);
  if (!self || !aiSucceeded(reply.status)) co_return;
  QCoro::Task<> reloading = self->loadStatus();
  co_await std::move(reloading);
}

AiChatTab::AiChatTab(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ai_chat_tab"));
  auto* column = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ai_chat_scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* host = new QWidget(scroll);
  bubbles_ = new QVBoxLayout(host);
  bubbles_->addStretch(1);
  scroll->setWidget(host);
  column->addWidget(scroll, 1);
  auto* bar = new QProgressBar(this);
  bar->setRange(0, 0);
  bar->setFixedHeight(3);
  bar->setTextVisible(false);
  bar->hide();
  progress_ = bar;
  column->addWidget(progress_);
  auto* row = new QHBoxLayout;
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("ai_chat_field"));
  field_->setPlaceholderText(t(QStringLiteral("ai_chat_hint")));
  connect(field_, &QLineEdit::returnPressed, this, &AiChatTab::send);
  row->addWidget(field_, 1);
  sendButton_ = new QPushButton(materialIcon(QStringLiteral("send"), currentTheme().onBrand, 20), QString(), this);
  sendButton_->setObjectName(QStringLiteral("ai_chat_send"));
  sendButton_->setToolTip(t(QStringLiteral("send")));
  connect(sendButton_, &QPushButton::clicked, this, &AiChatTab::send);
  row->addWidget(sendButton_);
  column->addLayout(row);
}

void AiChatTab::send() {
  const QString text = field_->text().trimmed();
  if (text.isEmpty() || busy_) return;
  run(text);
}

QCoro::Task<> AiChatTab::run(QString text) {
  history_.addUser(text);
  addBubble(text, true);
  field_->clear();
  busy_ = true;
  sendButton_->setEnabled(false);
  progress_->show();
  QPointer<AiChatTab> self(this);
  QCoro::Task<PostJsonResult> asking = runAiTool(QStringLiteral("chat"), QJsonObject{{QStringLiteral("history"), history_.sent()}});
  const PostJsonResult reply = co_await std::move(asking);
  if (!self) co_return;
  if (aiSucceeded(reply.status)) {
    const QString answer = json::text(reply.json.value(QLatin1StringView("text")));
    self->history_.addAssistant(answer);
    self->addBubble(answer, false);
  } else {
    const QString failure = aiFailureText(reply);
    self->history_.addFailure(failure);
    self->addBubble(failure, false);
  }
  self->busy_ = false;
  self->sendButton_->setEnabled(true);
  self->progress_->hide();
}

void AiChatTab::addBubble(const QString& text, bool mine) {
  QWidget* host = bubbles_->parentWidget();
  QLabel* bubble = plainLabel(text, host);
  bubble->setObjectName(mine ? QStringLiteral("ai_bubble_user") : QStringLiteral("ai_bubble_assistant"));
  bubble->setWordWrap(true);
  bubble->setMaximumWidth(480);
  bubble->setTextInteractionFlags(Qt::TextSelectableByMouse);
  bubble->setStyleSheet(QStringLiteral("color:white;background:%1;border-radius:10px;padding:8px 10px;")
                            .arg(mine ? QStringLiteral("#5865F2") : QStringLiteral("#3a3c43")));
  bubbles_->addWidget(bubble, 0, mine ? Qt::AlignRight : Qt::AlignLeft);
}

AiToolTab::AiToolTab(QString kind, QWidget* parent) : QWidget(parent), kind_(std::move(kind)) {
  setObjectName(QStringLiteral("ai_tool_") + kind_);
  auto* column = new QVBoxLayout(this);
  const QString intro = kind_ == QLatin1String("translate") ? QStringLiteral("ai_translate_intro")
                        : kind_ == QLatin1String("summary") ? QStringLiteral("ai_summary_intro")
                                                            : QStringLiteral("ai_coach_intro");
  column->addWidget(aiMuted(t(intro), this));
  if (kind_ == QLatin1String("translate") || kind_ == QLatin1String("coach")) {
    second_ = new QLineEdit(this);
    second_->setObjectName(QStringLiteral("ai_tool_second"));
    second_->setPlaceholderText(t(kind_ == QLatin1String("translate") ? QStringLiteral("ai_to_lang")
                                                                       : QStringLiteral("ai_which_game")));
    column->addWidget(second_);
  }
  input_ = new QPlainTextEdit(this);
  input_->setObjectName(QStringLiteral("ai_tool_input"));
  input_->setPlaceholderText(t(QStringLiteral("ai_paste_here")));
  input_->setFixedHeight(input_->fontMetrics().lineSpacing() * 6 + 14);
  column->addWidget(input_);
  runButton_ = new QPushButton(t(QStringLiteral("ai_run")), this);
  runButton_->setObjectName(QStringLiteral("ai_tool_run"));
  setButtonVariant(runButton_, ButtonVariant::filled);
  connect(runButton_, &QPushButton::clicked, this, &AiToolTab::runTool);
  column->addWidget(runButton_);
  result_ = plainLabel(QString(), this);
  result_->setObjectName(QStringLiteral("ai_tool_result"));
  result_->setWordWrap(true);
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  result_->setStyleSheet(QStringLiteral("color:white;background:#2b2d31;border-radius:8px;padding:10px;"));
  result_->hide();
  column->addWidget(result_);
  column->addStretch(1);
}

void AiToolTab::runTool() { run(); }

QCoro::Task<> AiToolTab::run() {
  const QString text = input_->toPlainText().trimmed();
  if (text.isEmpty() || busy_) co_return;
  busy_ = true;
  runButton_->setEnabled(false);
  result_->hide();
  QPointer<AiToolTab> self(this);
  const QJsonObject body = aiToolBody(kind_, text, second_ ? second_->text() : QString());
  QCoro::Task<PostJsonResult> asking = runAiTool(kind_, body);
  const PostJsonResult reply = co_await std::move(asking);
  if (!self) co_return;
  const QString shown = aiSucceeded(reply.status) ? json::text(reply.json.value(QLatin1StringView("text")))
                                                  : aiFailureText(reply);
  self->result_->setText(shown);
  self->result_->setVisible(!shown.isEmpty());
  self->busy_ = false;
  self->runButton_->setEnabled(true);
}

}  // namespace tavrune
