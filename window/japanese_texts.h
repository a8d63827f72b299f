#pragma once

#include <QTranslator>

class QCoreApplication;

namespace mirebay {

// The window speaks Japanese whatever the locale: Qt's own translations of its dialogs (the
// folder chooser, the message boxes' buttons), with JapaneseTexts above them.
void installJapanese(QCoreApplication& app);

// The few texts of Qt's own dialogs a person meets in this program, in Japanese, for machines
// without Qt's translations.
class JapaneseTexts final : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override;
};

}  // namespace mirebay
