#include "japanese_texts.h"

#include <cstring>

namespace mirebay {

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
