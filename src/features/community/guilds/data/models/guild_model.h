#pragma once

#include "features/community/guilds/domain/entities/guild.h"

#include <QJsonObject>

namespace tavrune {

// The JSON form of a channel inside a guild object of GET "/guilds". The
// reader never fails: a missing, null or mistyped value takes its default.
class GuildChannelModel {
 public:
  GuildChannelModel() = default;
  explicit GuildChannelModel(GuildChannelFields fields) : f_(std::move(fields)) {}

  static GuildChannelModel fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  GuildChannel toEntity() const { return GuildChannel(f_); }

  const GuildChannelFields& fields() const { return f_; }

  bool operator==(const GuildChannelModel&) const = default;
  QString toString() const;

 private:
  GuildChannelFields f_;
};

using GuildModelFields = GuildFieldsOf<GuildChannelModel>;

// The JSON form of one guild object of GET "/guilds".
class GuildModel {
 public:
  GuildModel() = default;
  explicit GuildModel(GuildModelFields fields) : f_(std::move(fields)) {}

  static GuildModel fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  Guild toEntity() const;

  const GuildModelFields& fields() const { return f_; }

  bool operator==(const GuildModel&) const = default;
  QString toString() const;

 private:
  GuildModelFields f_;
};

size_t qHash(const GuildChannelModel& m, size_t seed = 0);
size_t qHash(const GuildModel& m, size_t seed = 0);

}  // namespace tavrune
