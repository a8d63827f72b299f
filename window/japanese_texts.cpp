/*
 * Makes Qt's own dialogs speak Japanese: Qt's catalogue when it is installed, with a small
 * built-in table installed over it.
 */
#include "japanese_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <cstring>

namespace mirebay {

void installJapanese(QCoreApplication& app) {
  // "qt" loads the catalogues of each Qt module that has one (qtbase among them).
  auto* qt = new QTranslator(&app);
  // When the catalogue is missing, load fails and the translator stays uninstalled, and the
  // built-in table covers its few texts.
  if (qt->load("qt_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  // Installed last, asked first.
  auto* own = new JapaneseTexts(&app);
  QCoreApplication::installTranslator(own);
}

// Exact match on context and source; disambiguation and count are ignored. An empty result lets Qt
// try the next translator.
QString JapaneseTexts::translate(const char* context, const char* sourceText, const char*,
                                 int) const {
  struct Text {
    const char* context;
    const char* source;
    const char* japanese;
  };
  static const Text kTexts[] = {
      {"QMessageBox", "Show Details...", "詳細を表示"},
      {"QMessageBox", "Hide Details...", "詳細を隠す"},
      {"QPlatformTheme", "OK", "OK"},
      {"QPlatformTheme", "Cancel", "キャンセル"},
      {"QPlatformTheme", "Close", "閉じる"},
  };
  for (const Text& text : kTexts)
    if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0)
      return QString::fromUtf8(text.japanese);
  return {};
}

}  // namespace mirebay
