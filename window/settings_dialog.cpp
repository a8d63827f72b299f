/*
 * Builds the settings dialog: three line edits, each with a red problem line under it, a grey note
 * line under the two address fields, and the resume box. Every edit reruns check, which fills
 * those lines from siteAddressFrom, portalUrlProblemText and folderProblemText. check enables OK
 * only when all three pass. chooseFolder opens a non-modal folder chooser that writes into the
 * folder field. stored reads the fields back, with the SNS address normalised the same way check
 * shows it.
 */
#include "settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "io/output_folder.h"
#include "site_address.h"
#include "text/url_parts.h"

namespace mirebay {

namespace {

// A line under a field: red for why its value is refused, grey for a note on what is made of it.
QLabel* lineUnderField(QWidget* parent, const char* color) {
  auto* label = new QLabel(parent);
  // Plain text, so a typed address is shown as it is and not read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setStyleSheet(QString("color: %1;").arg(color));
  // Hidden until showLine gives it text, so an empty line takes no room.
  label->hide();
  return label;
}

QLabel* problemLabel(QWidget* parent) {
  return lineUnderField(parent, "#b00020");
}

QLabel* noteLabel(QWidget* parent) {
  return lineUnderField(parent, "#555");
}

// A field and, under it, why its value is refused or a note on it.
QWidget* fieldWithLines(QWidget* field, QLabel* problem, QLabel* note, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(field);
  layout->addWidget(problem);
  // The folder field has no note line, so note is null there.
  if (note) layout->addWidget(note);
  return box;
}

// Returns true when text is empty, which callers read as the field being accepted. The label is
// hidden in that case.
bool showLine(QLabel* label, const QString& text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
  return text.isEmpty();
}

// The portal field holds what the person typed: one that is only the top page of the SNS's site
// was filled in for an empty field, and shows as empty, so that it follows the SNS.
QString typedPortal(const Settings& settings) {
  // A portal equal to the default built from the stored SNS shows as blank. The placeholder then
  // shows the default, and a later change of SNS moves the portal with it.
  if (settings.portalUrl == defaultPortalUrl(settings.snsBaseUrl)) return {};
  return QString::fromStdString(settings.portalUrl);
}

}  // namespace

QString portalUrlProblemText(const QString& url) {
  // Empty is accepted, since a stored empty portal stands for the top page of the SNS's site.
  if (url.isEmpty()) return {};
  // StrictMode makes a malformed address invalid instead of tolerantly corrected, so the first
  // check refuses it.
  const QUrl parsed(url, QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  if (!parsed.isValid() || (scheme != "http" && scheme != "https"))
    return "アドレスは https:// か http:// で始めてください。";
  if (parsed.host().isEmpty()) return "https:// の後にサイトの名前を入れてください。";
  return {};
}

QString folderProblemText(const QString& folder) {
  // Empty is accepted; the default folder given as placeholder is used then.
  if (folder.isEmpty()) return {};
  const std::filesystem::path path = folder.toStdString();
  // A relative path is refused before the disk is looked at.
  if (!path.is_absolute()) return "フォルダは / から始まる場所で指定してください。";
  switch (outputFolderProblem(path)) {
    case FolderProblem::None:
      return {};
    case FolderProblem::Missing:
      return "このフォルダはありません。";
    case FolderProblem::NotAFolder:
      return "これはフォルダではなくファイルです。";
    case FolderProblem::NotWritable:
      return "このフォルダには保存できません（書き込みが許されていません）。";
  }
  // Reached only when the value matches none of the listed kinds.
  return {};
}

SettingsDialog::SettingsDialog(const Settings& shown, const QString& defaultFolder, QWidget* parent)
    : QDialog(parent),
      m_baseUrl(new QLineEdit(QString::fromStdString(shown.snsBaseUrl), this)),
      m_baseUrlProblem(problemLabel(this)),
      m_baseUrlNote(noteLabel(this)),
      m_portalUrl(new QLineEdit(typedPortal(shown), this)),
      m_portalUrlProblem(problemLabel(this)),
      m_portalUrlNote(noteLabel(this)),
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
      "エクスポートする SNS のアドレスと、ログインするポータルのアドレスを入れてください。SNS "
      "のページのアドレスを貼り付けても構いません。ポータルが空欄のときは、SNS と同じサイトの"
      "トップページを開きます。",
      this);
  intro->setWordWrap(true);
  auto* form = new QFormLayout;
  form->addRow("SNS のアドレス", fieldWithLines(m_baseUrl, m_baseUrlProblem, m_baseUrlNote, this));
  form->addRow("ポータルのアドレス",
               fieldWithLines(m_portalUrl, m_portalUrlProblem, m_portalUrlNote, this));
  form->addRow("保存先フォルダ", fieldWithLines(folderRow, m_folderProblem, nullptr, this));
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
  // Run once here so the lines and the OK button match the shown values before anything is typed.
  check();
}

void SettingsDialog::check() {
  const SiteAddress site = siteAddressFrom(m_baseUrl->text());
  const bool baseOk = showLine(m_baseUrlProblem, site.problem);
  showLine(m_baseUrlNote, site.changed);
  // Trimmed, so spaces around a pasted address neither fail the check nor make the host differ.
  const QString portal = m_portalUrl->text().trimmed();
  const bool portalOk = showLine(m_portalUrlProblem, portalUrlProblemText(portal));
  const bool folderOk = showLine(m_folderProblem, folderProblemText(m_folder->text().trimmed()));
  const std::string base = site.base.toStdString();
  // The placeholder follows the SNS typed so far. When the SNS is refused, base is empty.
  m_portalUrl->setPlaceholderText(QString::fromStdString(defaultPortalUrl(base)));
  // A portal on another site may be right (a sign-in service of its own), but is often a
  // mistyped host: said, not refused.
  const QString portalHost = QString::fromStdString(urlHost(portal.toStdString()));
  const QString snsHost = QString::fromStdString(urlHost(base));
  // Compared only when both addresses pass, as a host taken from a refused one would give a
  // misleading note. An empty portal follows the SNS and so is never another site.
  const bool otherSite = baseOk && portalOk && !portal.isEmpty() &&
                         portalHost.compare(snsHost, Qt::CaseInsensitive) != 0;
  showLine(m_portalUrlNote,
           otherSite ? QString("ポータル（%1）と SNS（%2）は別のサイトです。ポータルでログインした"
                               "後に SNS のページが開くなら、このままで構いません。")
                           .arg(portalHost, snsHost)
                     : QString());
  // The other-site note does not hold back OK; only the three problem lines do.
  m_buttons->button(QDialogButtonBox::Ok)->setEnabled(baseOk && portalOk && folderOk);
}

void SettingsDialog::chooseFolder() {
  // An empty field starts the chooser at the default folder shown as placeholder.
  const QString start = m_folder->text().isEmpty() ? m_folder->placeholderText() : m_folder->text();
  // Neither modal nor waited for: a modal chooser would make Qt drop the window manager's close
  // of the main window, and a close must always end the program. One chooser at a time.
  auto* chooser = new QFileDialog(this, "保存先フォルダを選ぶ", start);
  chooser->setObjectName("folderChooser");
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  chooser->setFileMode(QFileDialog::Directory);
  chooser->setOption(QFileDialog::ShowDirsOnly);
  chooser->setWindowModality(Qt::NonModal);
  // Wide enough that the Japanese places beside the folders are not cut.
  chooser->resize(800, 480);
  // If no child splitter of that name exists, the chooser keeps its own sizes.
  if (auto* places = chooser->findChild<QSplitter*>("splitter")) places->setSizes({180, 620});
  connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& chosen) {
    // An empty selection leaves the field alone. Setting the text fires textChanged, so check runs
    // on the chosen folder.
    if (!chosen.isEmpty()) m_folder->setText(chosen);
  });
  // The button stays disabled until the chooser finishes, which keeps one chooser at a time. The
  // slot's context is the button, so it is not called once the button is destroyed.
  m_chooseButton->setEnabled(false);
  connect(chooser, &QDialog::finished, m_chooseButton,
          [button = m_chooseButton] { button->setEnabled(true); });
  chooser->show();
}

StoredSettings SettingsDialog::stored() const {
  StoredSettings settings;
  // Stored as siteAddressFrom normalises it, the same base the note showed. It is empty for a
  // refused text, but OK is disabled then.
  settings.snsBaseUrl = siteAddressFrom(m_baseUrl->text()).base.toStdString();
  // Trimmed like the text check examined.
  settings.portalUrl = m_portalUrl->text().trimmed().toStdString();
  settings.outputDir = m_folder->text().trimmed().toStdString();
  settings.autoResume = m_autoResume->isChecked();
  return settings;
}

}  // namespace mirebay
