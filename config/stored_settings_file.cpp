/*
 * Reads and writes the stored settings as an INI file through QSettings, opening it anew on each
 * call through openFile. Reading turns any absent key into an empty value and leaves autoResume
 * unset unless its key is present. Writing removes the key of every empty or unset value, then
 * syncs and throws ExportError if QSettings reports an error. loadProgramSettings hands the stored
 * values to loadSettings.
 */
#include "stored_settings_file.h"

#include <QSettings>

#include "model/export_error.h"

namespace mirebay {

namespace {

constexpr auto kBaseUrlKey = "site/snsBaseUrl";
constexpr auto kPortalUrlKey = "site/portalUrl";
constexpr auto kOutputDirKey = "output/folder";
constexpr auto kAutoResumeKey = "run/autoResume";

// Named explicitly rather than through QCoreApplication's names, which the headless runner
// does not set, so both programs open the same file.
QSettings openFile() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, "mirebay-exporter",
                   "mirebay-exporter");
}

// An absent key yields an invalid QVariant, whose string is empty, so a missing key reads the same
// as an empty one.
std::string readKey(const QSettings& file, const char* key) {
  return file.value(key).toString().toStdString();
}

void writeKey(QSettings& file, const char* key, const std::string& value) {
  // Removing the key rather than storing "" means a later read cannot tell an empty value from one
  // never stored.
  if (value.empty())
    file.remove(key);
  else
    file.setValue(key, QString::fromStdString(value));
}

}  // namespace

StoredSettings readStoredSettings() {
  const QSettings file = openFile();
  StoredSettings settings{readKey(file, kBaseUrlKey), readKey(file, kPortalUrlKey),
                          std::filesystem::path(readKey(file, kOutputDirKey))};
  // The contains check keeps autoResume unset when the key is absent; toBool alone would turn a
  // missing key into false.
  if (file.contains(kAutoResumeKey)) settings.autoResume = file.value(kAutoResumeKey).toBool();
  return settings;
}

void writeStoredSettings(const StoredSettings& settings) {
  QSettings file = openFile();
  writeKey(file, kBaseUrlKey, settings.snsBaseUrl);
  writeKey(file, kPortalUrlKey, settings.portalUrl);
  writeKey(file, kOutputDirKey, settings.outputDir.string());
  if (settings.autoResume)
    file.setValue(kAutoResumeKey, *settings.autoResume);
  else
    file.remove(kAutoResumeKey);
  // sync forces the write now, so the status check below reports the outcome of this write.
  file.sync();
  if (file.status() != QSettings::NoError)
    throw ExportError("cannot write the settings file " + file.fileName().toStdString(),
                      FailureKind::File);
}

Settings loadProgramSettings() {
  return loadSettings(readStoredSettings());
}

}  // namespace mirebay
