#pragma once

#include "io/settings.h"

namespace mirebay {

// The settings live in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config):
// mirebay-exporter/mirebay-exporter.ini, an INI file both programs read the same way.

// The stored values; an absent file or key reads as empty (not stored).
StoredSettings readStoredSettings();
// Writes every value; an empty or unset one removes its key. Throws ExportError naming the file
// when it cannot be written.
void writeStoredSettings(const StoredSettings& settings);

// The program's settings: environment over the stored file over the built-in defaults.
Settings loadProgramSettings();

}  // namespace mirebay
