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
#include "shared/widgets/busy_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrune {

namespace {

constexpr int kBubbleMaxWidth = 480;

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
  // The app bar holds the title and, under it, the tabs; the key card stands
  // between the bar and the tab's contents.
  auto* appBar = new QWidget(this);
  appBar->setObjectName(QStringLiteral("ai_app_bar"));
  appBar->setAutoFillBackground(true);
  QPalette barPal = appBar->palette();
  barPal.setColor(QPalette::Window, currentTheme().appBarBackground);
  appBar->setPalette(barPal);
  auto* barColumn = new QVBoxLayout(appBar);
  barColumn->setContentsMargins(0, 0, 0, 0);
  barColumn->setSpacing(0);
  barColumn->addWidget(pushedPageBar(t(QStringLiteral("ai_title")), appBar, [this] { Q_EMIT backRequested(); }));
  tabs_ = new QTabBar(appBar);
  tabs_->setObjectName(QStringLiteral("ai_tabs"));
  tabs_->setProperty("onAppBar", true);
  tabs_->setExpanding(false);
  tabs_->setUsesScrollButtons(true);
  tabs_->setDrawBase(false);
  tabs_->setElideMode(Qt::ElideNone);
  for (const char* key : {"ai_tab_chat", "ai_tab_translate", "ai_tab_summary", "ai_tab_coach"})
    tabs_->addTab(t(QString::fromLatin1(key)));
  barColumn->addWidget(tabs_);
  column->addWidget(appBar);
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
  pages_ = new QStackedWidget(main);
  pages_->setObjectName(QStringLiteral("ai_tab_pages"));
  pages_->addWidget(new AiChatTab(pages_));
  pages_->addWidget(new AiToolTab(QStringLiteral("translate"), pages_));
  pages_->addWidget(new AiToolTab(QStringLiteral("summary"), pages_));
  pages_->addWidget(new AiToolTab(QStringLiteral("coach"), pages_));
  connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
  mainColumn->addWidget(pages_, 1);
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
  // A bullet per character, as the settings' secret fields show them.
  keyField_->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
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
  setButtonBusy(keySave_, true);
  keyError_->hide();
  QPointer<AiPage> self(this);
  QCoro::Task<PostJsonResult> storing = storeAiKey(key);
  const PostJsonResult reply = co_await std::move(storing);
  if (!self) co_return;
  self->savingKey_ = false;
  setButtonBusy(self->keySave_, false);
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
  // The padding is the frame's margins, not the label's style: a label's
  // height for its width does not count style padding, so a padded label
  // cut its last lines.
  auto* bubble = new QFrame(host);
  bubble->setObjectName(mine ? QStringLiteral("ai_bubble_user_frame") : QStringLiteral("ai_bubble_assistant_frame"));
  bubble->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:10px;}")
                            .arg(bubble->objectName(), mine ? QStringLiteral("#5865F2") : QStringLiteral("#3a3c43")));
  auto* inside = new QVBoxLayout(bubble);
  inside->setContentsMargins(10, 8, 10, 8);
  QLabel* label = plainLabel(text, bubble);
  label->setObjectName(mine ? QStringLiteral("ai_bubble_user") : QStringLiteral("ai_bubble_assistant"));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  setTextColor(label, Qt::white);
  inside->addWidget(label);
  // As wide as the turn's longest line, up to the bubble's greatest width:
  // a short turn is no bar across the column.
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    widest = qMax(widest, label->fontMetrics().horizontalAdvance(line));
  }
  const QMargins around = inside->contentsMargins();
  bubble->setMaximumWidth(qMin(kBubbleMaxWidth, widest + around.left() + around.right() + 2));
  // A row with a stretch on the far side, not an aligned item: the column
  // then asks the bubble its height at the width it really gets.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  if (mine) row->addStretch(1);
  row->addWidget(bubble, 100);
  if (!mine) row->addStretch(1);
  bubbles_->addLayout(row);
}

AiToolTab::AiToolTab(QString kind, QWidget* parent) : QWidget(parent), kind_(std::move(kind)) {
  setObjectName(QStringLiteral("ai_tool_") + kind_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ai_tool_scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  outer->addWidget(scroll);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  auto* column = new QVBoxLayout(content);
  const QString intro = kind_ == QLatin1String("translate") ? QStringLiteral("ai_translate_intro")
                        : kind_ == QLatin1String("summary") ? QStringLiteral("ai_summary_intro")
                                                            : QStringLiteral("ai_coach_intro");
  column->addWidget(aiMuted(t(intro), content));
  if (kind_ == QLatin1String("translate") || kind_ == QLatin1String("coach")) {
    second_ = new QLineEdit(content);
    second_->setObjectName(QStringLiteral("ai_tool_second"));
    second_->setPlaceholderText(t(kind_ == QLatin1String("translate") ? QStringLiteral("ai_to_lang")
                                                                       : QStringLiteral("ai_which_game")));
    column->addWidget(second_);
  }
  input_ = new QPlainTextEdit(content);
  input_->setObjectName(QStringLiteral("ai_tool_input"));
  input_->setPlaceholderText(t(QStringLiteral("ai_paste_here")));
  input_->setFixedHeight(input_->fontMetrics().lineSpacing() * 6 + 14);
  column->addWidget(input_);
  runButton_ = new QPushButton(t(QStringLiteral("ai_run")), content);
  runButton_->setObjectName(QStringLiteral("ai_tool_run"));
  setButtonVariant(runButton_, ButtonVariant::filled);
  connect(runButton_, &QPushButton::clicked, this, &AiToolTab::runTool);
  column->addWidget(runButton_);
  // The dark box's padding is its frame's margins, as in the chat's bubbles.
  resultBox_ = new QFrame(content);
  resultBox_->setObjectName(QStringLiteral("ai_tool_result_box"));
  resultBox_->setStyleSheet(QStringLiteral("#ai_tool_result_box{background:#2b2d31;border-radius:8px;}"));
  auto* inside = new QVBoxLayout(resultBox_);
  inside->setContentsMargins(10, 10, 10, 10);
  result_ = plainLabel(QString(), resultBox_);
  result_->setObjectName(QStringLiteral("ai_tool_result"));
  result_->setWordWrap(true);
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  setTextColor(result_, Qt::white);
  inside->addWidget(result_);
  resultBox_->hide();
  column->addWidget(resultBox_);
  column->addStretch(1);
}

void AiToolTab::runTool() { run(); }

QCoro::Task<> AiToolTab::run() {
  const QString text = input_->toPlainText().trimmed();
  if (text.isEmpty() || busy_) co_return;
  busy_ = true;
  setButtonBusy(runButton_, true);
  result_->setText(QString());
  resultBox_->hide();
  QPointer<AiToolTab> self(this);
  const QJsonObject body = aiToolBody(kind_, text, second_ ? second_->text() : QString());
  QCoro::Task<PostJsonResult> asking = runAiTool(kind_, body);
  const PostJsonResult reply = co_await std::move(asking);
  if (!self) co_return;
  const QString shown = aiSucceeded(reply.status) ? json::text(reply.json.value(QLatin1StringView("text")))
                                                  : aiFailureText(reply);
  self->result_->setText(shown);
  self->resultBox_->setVisible(!shown.isEmpty());
  self->busy_ = false;
  setButtonBusy(self->runButton_, false);
}

}  // namespace tavrune
