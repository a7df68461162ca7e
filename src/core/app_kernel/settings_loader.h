#pragma once

namespace tavrune {

class PreferencesStore;

// Reads every settings key of the store into AppSettings and L10n, each key on
// its own: a missing or mistyped value gives the key's default.
void loadAppSettings(const PreferencesStore& store);

}  // namespace tavrune
