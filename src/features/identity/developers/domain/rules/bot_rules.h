#pragma once

#include <QString>

#include <optional>

namespace tavrune {

// The bot user name typed into the add dialog: trimmed, with one leading "@"
// dropped. An "@" inside the name stays, so "my@bot" is not taken for
// another bot's "mybot".
QString typedBotName(const QString& typed);

// The link that opens the add-to-server dialog for a bot in the client.
QString botInstallLink(const QString& apiBase, const QString& bot);

// The bot an install link of this service names ("<api base>/add-bot/<bot>",
// the bot one plain name); none for any other address, so no other link
// opens the dialog.
std::optional<QString> botOfInstallLink(const QString& url, const QString& apiBase);

// The subtitle's second line: "<servers> servers · <commands> commands".
QString botCountsLine(int servers, int commands);

}  // namespace tavrune
