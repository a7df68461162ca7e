#include "features/chat/chat/domain/slash/slash_rules.h"

#include "core/json/json_read.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tavrune::slash {

namespace {

constexpr int kCommandRows = 10;
constexpr int kAutocompleteRows = 10;
constexpr int kUserRows = 8;

SlashPickerItem choiceRow(const QJsonObject& choice) {
  const QString value = json::text(choice.value(QLatin1StringView("value")));
  const QString name = json::text(choice.value(QLatin1StringView("name")));
  SlashPickerItem item;
  item.title = choice.contains(QLatin1StringView("name")) ? name : value;
  item.trailing = value;
  item.value = choice.value(QLatin1StringView("value"));
  return item;
}

}  // namespace

std::optional<QString> slashQueryOf(const QString& text) {
  static const QRegularExpression query(QStringLiteral("\\A/([A-Za-z0-9_-]*)\\z"));
  const QRegularExpressionMatch m = query.match(text);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toLower();
}

QList<SlashCommand> filterSlashCommands(const QList<SlashCommand>& commands, const QString& query) {
  QList<QPair<int, SlashCommand>> ranked;
  for (const SlashCommand& c : commands) {
    if (c.type != 1) continue;
    if (query.isEmpty()) {
      ranked.append({0, c});
      continue;
    }
    const QString name = c.name.toLower();
    int rank = 3;
    if (name.startsWith(query)) rank = 0;
    else if (name.contains(query)) rank = 1;
    else if (c.description.toLower().contains(query)) rank = 2;
    if (rank < 3) ranked.append({rank, c});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second.name < b.second.name;
  });
  QList<SlashCommand> out;
  out.reserve(ranked.size());
  for (const auto& entry : ranked) out.append(entry.second);
  return out;
}

int slashOptionType(const QJsonValue& type) {
  if (type.isDouble()) return static_cast<int>(json::numberInt(type));
  if (!type.isString()) return 3;
  static const QHash<QString, int> byName{{"string", 3},  {"integer", 4}, {"int", 4},           {"boolean", 5},
                                          {"bool", 5},    {"user", 6},    {"channel", 7},       {"role", 8},
                                          {"mentionable", 9}, {"number", 10}, {"attachment", 11}};
  return byName.value(type.toString().toLower(), 3);
}

std::optional<QJsonValue> coerceSlashValue(int type, const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  switch (type) {
    case 4: {
      // Anything but a whole number goes as typed; the bot answers for it.
      const qint64 n = t.toLongLong(&ok);
      return ok ? QJsonValue(n) : QJsonValue(t);
    }
    case 5:
      if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QJsonValue(true);
      if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QJsonValue(false);
      return std::nullopt;
    case 10: {
      const qint64 whole = t.toLongLong(&ok);
      if (ok) return QJsonValue(whole);
      const double d = t.toDouble(&ok);
      return ok && std::isfinite(d) ? QJsonValue(d) : QJsonValue(t);
    }
    default:
      return QJsonValue(t);
  }
}

QList<SlashPickerItem> optionRows(const QJsonObject& option, const QString& composerText, const SlashRowSources& sources) {
  const QString q = composerText.trimmed().toLower();
  QList<SlashPickerItem> rows;
  const QList<QJsonObject> choices = json::objects(option.value(QLatin1StringView("choices")));
  if (!choices.isEmpty()) {
    for (const QJsonObject& choice : choices) {
      const QString label = json::text(choice.value(QLatin1StringView("name"))).toLower();
      const QString value = json::text(choice.value(QLatin1StringView("value"))).toLower();
      if (q.isEmpty() || label.contains(q) || value.contains(q)) rows.append(choiceRow(choice));
    }
    return rows;
  }
  if (json::isTrue(option.value(QLatin1StringView("autocomplete")))) {
    for (const QJsonObject& choice : sources.autocompleteChoices) {
      if (rows.size() == kAutocompleteRows) break;
      rows.append(choiceRow(choice));
    }
    return rows;
  }
  const int type = slashOptionType(option.value(QLatin1StringView("type")));
  if (type == 6) {
    QStringList seen;
    for (const QStringList* list : {&sources.members, &sources.authors}) {
      for (const QString& name : *list) {
        if (name.isEmpty() || seen.contains(name) || !name.toLower().contains(q)) continue;
        seen.append(name);
      }
    }
    for (const QString& name : seen.mid(0, kUserRows)) {
      SlashPickerItem item;
      item.title = QLatin1Char('@') + name;
      item.value = name;
      rows.append(item);
    }
    return rows;
  }
  if (type == 7) {
    for (const auto& [id, name] : sources.channels) {
      if (!name.toLower().contains(q)) continue;
      SlashPickerItem item;
      item.title = QLatin1Char('#') + name;
      item.value = id;
      rows.append(item);
    }
    return rows;
  }
  if (type == 5) {
    for (const bool b : {true, false}) {
      const QString word = b ? QStringLiteral("true") : QStringLiteral("false");
      if (!word.contains(q)) continue;
      SlashPickerItem item;
      item.title = word;
      item.value = b;
      rows.append(item);
    }
    return rows;
  }
  if (type == 8) {
    for (const auto& [id, name] : sources.roles) {
      if (!name.toLower().contains(q)) continue;
      SlashPickerItem item;
      item.title = name;
      item.value = id;
      rows.append(item);
    }
  }
  return rows;
}

bool isSheetPicker(int type) { return type == 6 || type == 7 || type == 8; }

QList<SlashPickerItem> pickerEntries(int type, const SlashRowSources& sources) {
  QList<SlashPickerItem> out;
  if (type == 6) {
    for (const QString& name : sources.members) {
      if (name.isEmpty()) continue;
      SlashPickerItem item;
      item.title = QLatin1Char('@') + name;
      item.value = name;
      out.append(item);
    }
    return out;
  }
  if (type == 7) {
    for (const auto& [id, name] : sources.channels) {
      SlashPickerItem item;
      item.title = QLatin1Char('#') + name;
      item.value = id;
      out.append(item);
    }
    return out;
  }
  for (const auto& [id, name] : sources.roles) {
    SlashPickerItem item;
    item.title = name;
    item.value = id;
    out.append(item);
  }
  return out;
}

QJsonValue sheetOptionValue(int type, const QString& trimmed) {
  if (type != 4 && type != 10) return QJsonValue(trimmed);
  bool ok = false;
  const qint64 whole = trimmed.toLongLong(&ok);
  if (ok) return QJsonValue(whole);
  if (type == 10) {
    const double d = trimmed.toDouble(&ok);
    if (ok && std::isfinite(d)) return QJsonValue(d);
  }
  return QJsonValue(trimmed);
}

QList<SlashPickerItem> commandRows(const QList<SlashCommand>& commands, const QString& query) {
  QList<SlashPickerItem> rows;
  for (const SlashCommand& c : filterSlashCommands(commands, query)) {
    if (rows.size() == kCommandRows) break;
    SlashPickerItem item;
    item.title = QLatin1Char('/') + c.name;
    item.subtitle = c.description;
    item.trailing = QLatin1Char('@') + c.bot;
    item.command = c;
    rows.append(item);
  }
  return rows;
}

}  // namespace tavrune::slash
