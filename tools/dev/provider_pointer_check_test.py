#!/usr/bin/env python3
"""Cases of provider_pointer_check: what it must find and what it must pass."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import provider_pointer_check as check  # noqa: E402

FOUND = [
    "ModerationController* m = appContainer().read(moderationControllerProvider).get();",
    "QPointer<X> worn(container_->read(userCosmeticsProvider).get());",
    "deps.gateway = container.read(gatewayClientProvider).get();",
    "auto* page = new Page(*appContainer().read(broadcastSessionProvider), true);",
    "IdentityStore& identity = *container_.read(identityStoreProvider);",
    "x = ref.watch(gatewayClientProvider).get();",
    "y = appContainer().read(vodsProvider(streamer)).get();",
    "z = appContainer().read(\n    gatewayClientProvider).get();",
]
PASSED = [
    "auto moderation = appContainer().read(moderationControllerProvider);",
    "GatewayClient* g = keptValue(appContainer(), gatewayClientProvider);",
    "appContainer().read(guildsControllerProvider)->currentGuilds();",
    "const Held h = c.read(p); T* t = h.get();",
    "int n = a * read(x);  // a product, not a dereference",
    "// appContainer().read(p).get() in a comment",
    "session_.read(buffer);",
]


def main():
    failed = 0
    for text in FOUND:
        if not check.findings(text):
            print(f"not found: {text!r}")
            failed += 1
    for text in PASSED:
        got = check.findings(text)
        if got:
            print(f"wrongly found {got}: {text!r}")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
