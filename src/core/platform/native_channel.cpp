#include "core/platform/native_channel.h"

#include "core/platform/native_channel_portable.h"

#include <QHash>

namespace tavrune {

namespace {

struct Registry {
  NativeChannelFactory factory;
  QHash<QString, std::shared_ptr<NativeChannel>> channels;
};

Registry& registry() {
  static Registry r;
  return r;
}

std::unique_ptr<NativeChannel> platformChannel(const QString& name) {
  // The Windows host's channels are not wired yet; every platform answers
  // through the portable stand-in until then.
  return std::make_unique<PortableNativeChannel>(name);
}

}  // namespace

NativeChannel& nativeChannel(const QString& name) {
  auto& r = registry();
  auto it = r.channels.find(name);
  if (it == r.channels.end()) {
    std::shared_ptr<NativeChannel> made = r.factory ? r.factory(name) : platformChannel(name);
    it = r.channels.insert(name, std::move(made));
  }
  return **it;
}

void setNativeChannelFactory(NativeChannelFactory factory) {
  auto& r = registry();
  r.channels.clear();
  r.factory = std::move(factory);
}

}  // namespace tavrune
