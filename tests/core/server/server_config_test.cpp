/*
 * Checks how ServerConfig builds and judges URLs from the configured service addresses, and how
 * ServiceAddresses::resolve picks those addresses from flags, environment and defaults.
 * ServerConfig keeps its addresses process-wide, so its tests set them first and go back to the
 * defaults at the end. By contrast, resolve returns a value and takes the environment as a
 * function, so its tests leave no state behind.
 */
#include "core/server/server_config.h"

#include <gtest/gtest.h>

using namespace tavrune;

TEST(ServerConfig, FileUrl) {
  ServerConfig::setAddresses({"https://api.example", "https://files.example", "https://web.example"});
  // Relative paths are joined to the files base, with or without a leading slash. Absolute URLs
  // pass unchanged when scheme, host and port match the files or API base, ignoring case, and
  // otherwise give an empty text.
  const std::pair<const char*, const char*> cases[] = {
      {"/uploads/a.png", "https://files.example/uploads/a.png"},
      {"uploads/a.png", "https://files.example/uploads/a.png"},
      {"https://files.example/u/a.png", "https://files.example/u/a.png"},
      {"https://api.example/avatars/b.png", "https://api.example/avatars/b.png"},
      {"HTTPS://FILES.EXAMPLE/c.png", "HTTPS://FILES.EXAMPLE/c.png"},
      // Another host learns the viewer's address: nothing is loaded.
      {"https://cdn.example/a.png", ""},
      {"http://files.example/a.png", ""},
      {"https://files.example:8443/a.png", ""},
      {"https://files.example.evil/a.png", ""},
      // A path that merely starts with "http".
      {"httpdocs/a.png", "https://files.example/httpdocs/a.png"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(ServerConfig::fileUrl(in), want) << in;
  ServerConfig::setAddresses(ServiceAddresses::defaults());
}

TEST(ServiceAddresses, FlagsBeatEnvironmentAndBadValuesKeepDefaults) {
  const auto env = [](const char* name) -> QString {
    if (QByteArray(name) == "TAVRUNE_API_BASE") return "http://127.0.0.1:5000/";
    if (QByteArray(name) == "TAVRUNE_FILES_BASE") return "not a url";
    return {};
  };
  // Uses both flag forms, a separate value and "=". Port 6000 from the flag beats 5000 from the
  // environment, and the unusable files value leaves the default in place.
  const auto a = ServiceAddresses::resolve({"tavrune", "--web-base", "http://127.0.0.1:7000", "--api-base=http://127.0.0.1:6000"}, env);
  EXPECT_EQ(a.apiBase, "http://127.0.0.1:6000");
  EXPECT_EQ(a.filesBase, ServiceAddresses::defaults().filesBase);
  EXPECT_EQ(a.webBase, "http://127.0.0.1:7000");
  const auto b = ServiceAddresses::resolve({"tavrune"}, env);
  EXPECT_EQ(b.apiBase, "http://127.0.0.1:5000");
  // A null lookup means no environment is consulted, and a file URL is refused as a base.
  EXPECT_EQ(ServiceAddresses::resolve({"x", "--api-base", "file:///etc/passwd"}, nullptr).apiBase,
            ServiceAddresses::defaults().apiBase);
}

TEST(ServerConfig, MediaAndPaymentAddressesStayOnTheHostsTheSettingsName) {
  ServiceAddresses addresses{"https://api.example", "https://files.example", "https://web.example", {"pay.example"}};
  ServerConfig::setAddresses(addresses);
  struct Case {
    const char* url;
    bool media;
    bool payment;
  };
  // Media may come from the API and files hosts; payment pages from the API, web and listed
  // payment hosts. Hence the files host fails for payment and the web host for media. A differing
  // port, 8443 here, is enough to fail.
  const Case cases[] = {
      {"https://api.example/hls/a/index.m3u8", true, true},
      {"https://files.example/vod/1/index.m3u8", true, false},
      {"https://web.example/checkout/1", false, true},
      {"https://pay.example/c/pay_1", false, true},
      {"https://PAY.example/c/pay_1", false, true},
      // The payment host only over https, and no look-alike of it.
      {"http://pay.example/c/pay_1", false, false},
      {"https://pay.example.evil/c", false, false},
      {"https://evil.example/?pay.example", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"https://files.example:8443/a.m3u8", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ServerConfig::isServiceAddress(c.url), c.media) << c.url;
    EXPECT_EQ(ServerConfig::isPaymentAddress(c.url), c.payment) << c.url;
  }
  ServerConfig::setAddresses(ServiceAddresses::defaults());
}

TEST(ServiceAddresses, PaymentHostsComeFromTheFlagOrTheEnvironment) {
  const auto env = [](const char* name) -> QString {
    return QByteArray(name) == "TAVRUNE_PAYMENT_HOSTS" ? QStringLiteral("pay.example, Checkout.Example") : QString();
  };
  // The list is split at commas, trimmed and lower-cased, so " Checkout.Example" becomes
  // "checkout.example".
  EXPECT_EQ(ServiceAddresses::resolve({"tavrune"}, env).paymentHosts, (QStringList{"pay.example", "checkout.example"}));
  // The flag replaces the environment's list; the two are not merged.
  EXPECT_EQ(ServiceAddresses::resolve({"tavrune", "--payment-hosts=other.example"}, env).paymentHosts,
            QStringList{"other.example"});
}
