#pragma once

#include <QDialog>
#include <QString>

#include "io/settings.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mirebay {

// The person's settings: the SNS, its member portal, the output folder and the automatic
// resume. Each field is checked as it is typed, the reason for a refusal shown beside it, and
// what is made of a pasted address too; OK is offered only when every field is right.
class SettingsDialog final : public QDialog {
  Q_OBJECT

 public:
  // shown: the values the program uses now; defaultFolder: where an empty folder field writes.
  SettingsDialog(const Settings& shown, const QString& defaultFolder, QWidget* parent = nullptr);

  // What to store: the portal as typed (empty: the top page of the SNS's site, whatever the SNS
  // is then), the SNS as taken from what was typed.
  StoredSettings stored() const;

 private:
  void check();
  void chooseFolder();

  QLineEdit* m_baseUrl;
  QLabel* m_baseUrlProblem;
  QLabel* m_baseUrlNote;
  QLineEdit* m_portalUrl;
  QLabel* m_portalUrlProblem;
  QLabel* m_portalUrlNote;
  QLineEdit* m_folder;
  QLabel* m_folderProblem;
  QPushButton* m_chooseButton = nullptr;
  QCheckBox* m_autoResume;
  QDialogButtonBox* m_buttons;
};

// Why a portal URL is refused; empty when it is accepted (an empty one is filled in).
QString portalUrlProblemText(const QString& url);
// Why an output folder cannot be used; empty when it can (an empty one is the default folder).
QString folderProblemText(const QString& folder);

}  // namespace mirebay
