#include "settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "io/output_folder.h"

namespace mirebay {

namespace {

QLabel* problemLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setStyleSheet("color: #b00020;");
  return label;
}

// A field and, under it, why its value is refused.
QWidget* fieldWithProblem(QWidget* field, QLabel* problem, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(field);
  layout->addWidget(problem);
  return box;
}

bool showProblem(QLabel* label, const QString& problem) {
  label->setText(problem);
  label->setVisible(!problem.isEmpty());
  return problem.isEmpty();
}

}  // namespace

QString baseUrlProblemText(const QString& url) {
  switch (baseUrlProblem(url.toStdString())) {
    case BaseUrlProblem::None:
      return {};
    case BaseUrlProblem::Empty:
      return "SNS のアドレスを入れてください（例: https://sns.example.org/sns/）。";
    case BaseUrlProblem::TooLong:
      return "アドレスが長すぎます。";
    case BaseUrlProblem::Scheme:
      return "アドレスは https:// か http:// で始めてください。";
    case BaseUrlProblem::Host:
      return "https:// の後にサイトの名前（例: sns.example.org）を入れてください。"
             "空白や使えない文字が入っていないか確かめてください。";
    case BaseUrlProblem::Port:
      return "「:」の後にはポート番号（数字）を入れてください。";
    case BaseUrlProblem::Slash:
      return "アドレスの最後に「/」を付けてください。";
    case BaseUrlProblem::Segment:
      return "サイト名の後は「/sns/」のように、SNS のフォルダ一つだけにしてください"
             "（「?」以降は入れません）。";
  }
  return {};
}

QString portalUrlProblemText(const QString& url) {
  if (url.isEmpty()) return {};
  const QUrl parsed(url, QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  if (!parsed.isValid() || (scheme != "http" && scheme != "https"))
    return "アドレスは https:// か http:// で始めてください。";
  if (parsed.host().isEmpty()) return "https:// の後にサイトの名前を入れてください。";
  return {};
}

QString folderProblemText(const QString& folder) {
  if (folder.isEmpty()) return {};
  const std::filesystem::path path = folder.toStdString();
  std::error_code error;
  if (!path.is_absolute()) return "フォルダは / から始まる場所で指定してください。";
  if (!std::filesystem::exists(path, error)) return "このフォルダはありません。";
  if (!std::filesystem::is_directory(path, error)) return "これはフォルダではなくファイルです。";
  if (!isWritableFolder(path))
    return "このフォルダには保存できません（書き込みが許されていません）。";
  return {};
}

SettingsDialog::SettingsDialog(const Settings& shown, const QString& defaultFolder, QWidget* parent)
    : QDialog(parent),
      m_baseUrl(new QLineEdit(QString::fromStdString(shown.snsBaseUrl), this)),
      m_baseUrlProblem(problemLabel(this)),
      m_portalUrl(new QLineEdit(QString::fromStdString(shown.portalUrl), this)),
      m_portalUrlProblem(problemLabel(this)),
      m_folder(new QLineEdit(QString::fromStdString(shown.outputDir.string()), this)),
      m_folderProblem(problemLabel(this)),
      m_autoResume(new QCheckBox("通信が途切れたときは、少し待って自動で続きから再開する", this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setWindowTitle("設定");
  setObjectName("settingsDialog");
  m_baseUrl->setObjectName("baseUrl");
  m_portalUrl->setObjectName("portalUrl");
  m_folder->setObjectName("outputFolder");
  m_autoResume->setObjectName("autoResume");
  m_baseUrl->setPlaceholderText("https://sns.example.org/sns/");
  m_folder->setPlaceholderText(defaultFolder);
  m_autoResume->setChecked(shown.autoResume);
  m_buttons->button(QDialogButtonBox::Cancel)->setText("キャンセル");

  auto* folderRow = new QWidget(this);
  auto* folderLayout = new QHBoxLayout(folderRow);
  folderLayout->setContentsMargins(0, 0, 0, 0);
  folderLayout->addWidget(m_folder, 1);
  m_chooseButton = new QPushButton("選ぶ…", folderRow);
  m_chooseButton->setObjectName("chooseFolder");
  folderLayout->addWidget(m_chooseButton);

  auto* intro = new QLabel(
      "エクスポートする SNS のアドレスと、ログインするポータルのアドレスを入れてください。"
      "空欄のポータルは SNS のサイトのトップページになります。",
      this);
  intro->setWordWrap(true);
  auto* form = new QFormLayout;
  form->addRow("SNS のアドレス", fieldWithProblem(m_baseUrl, m_baseUrlProblem, this));
  form->addRow("ポータルのアドレス", fieldWithProblem(m_portalUrl, m_portalUrlProblem, this));
  form->addRow("保存先フォルダ", fieldWithProblem(folderRow, m_folderProblem, this));
  form->addRow("", m_autoResume);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(form);
  layout->addStretch();
  layout->addWidget(m_buttons);
  setMinimumWidth(620);

  connect(m_baseUrl, &QLineEdit::textChanged, this, &SettingsDialog::check);
  connect(m_portalUrl, &QLineEdit::textChanged, this, &SettingsDialog::check);
  connect(m_folder, &QLineEdit::textChanged, this, &SettingsDialog::check);
  connect(m_chooseButton, &QPushButton::clicked, this, &SettingsDialog::chooseFolder);
  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  check();
}

void SettingsDialog::check() {
  const QString base = m_baseUrl->text().trimmed();
  const bool baseOk = showProblem(m_baseUrlProblem, baseUrlProblemText(base));
  const bool portalOk =
      showProblem(m_portalUrlProblem, portalUrlProblemText(m_portalUrl->text().trimmed()));
  const bool folderOk = showProblem(m_folderProblem, folderProblemText(m_folder->text().trimmed()));
  m_portalUrl->setPlaceholderText(
      baseOk ? QString::fromStdString(defaultPortalUrl(base.toStdString())) : QString());
  m_buttons->button(QDialogButtonBox::Ok)->setEnabled(baseOk && portalOk && folderOk);
}

void SettingsDialog::chooseFolder() {
  const QString start = m_folder->text().isEmpty() ? m_folder->placeholderText() : m_folder->text();
  // Neither modal nor waited for: a modal chooser would make Qt drop the window manager's close
  // of the main window, and a close must always end the program. One chooser at a time.
  auto* chooser = new QFileDialog(this, "保存先フォルダを選ぶ", start);
  chooser->setObjectName("folderChooser");
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  chooser->setFileMode(QFileDialog::Directory);
  chooser->setOption(QFileDialog::ShowDirsOnly);
  chooser->setWindowModality(Qt::NonModal);
  connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& chosen) {
    if (!chosen.isEmpty()) m_folder->setText(chosen);
  });
  m_chooseButton->setEnabled(false);
  connect(chooser, &QDialog::finished, m_chooseButton,
          [button = m_chooseButton] { button->setEnabled(true); });
  chooser->show();
}

StoredSettings SettingsDialog::stored() const {
  StoredSettings settings;
  settings.snsBaseUrl = m_baseUrl->text().trimmed().toStdString();
  settings.portalUrl = m_portalUrl->text().trimmed().toStdString();
  if (settings.portalUrl.empty()) settings.portalUrl = defaultPortalUrl(settings.snsBaseUrl);
  settings.outputDir = m_folder->text().trimmed().toStdString();
  settings.autoResume = m_autoResume->isChecked();
  return settings;
}

}  // namespace mirebay
