/*
 * Builds the window's message boxes: each constructor sets the icon, the kProgramName title and
 * the main sentence, then the informative and detailed text, widens the box for any path it names,
 * and adds its buttons with a default and an escape button. CompletionBox and FailureBox delegate
 * to a private constructor, so the RunReport is computed once and feeds both the base class's text
 * and fill(). After the box has run, the caller asks resumeChosen, choice or settingsChosen, which
 * compare clickedButton() with the button pointers stored at construction.
 */
#include "message_boxes.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "hint_text.h"

namespace mirebay {

namespace {

// Widens box so that each line of its informative text that names one of paths fits on one
// line, as far as the screen allows: a message box would otherwise wrap a path at its slashes.
// Called once the box's texts are set, which lay it out anew.
void fitPaths(QMessageBox& box, const std::vector<std::filesystem::path>& paths) {
  // Each whole line is measured, including its label before the path, so the spacer leaves room
  // for the full line.
  const QFontMetrics metrics(box.font());
  int widest = 0;
  // The informative text holds one item per newline-separated line; a line matches by containing
  // shown(path), the same string the reports wrote. An empty path is skipped because every line
  // would contain it.
  for (const QString& line : box.informativeText().split('\n'))
    for (const std::filesystem::path& path : paths)
      if (!path.empty() && line.contains(shown(path)))
        widest = std::max(widest, metrics.horizontalAdvance(line));
  // Nothing is added when no line names a path or the layout is not a grid.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (widest == 0 || !grid) return;
  // Beside the icon's column; a message box is never made wider than about this.
  constexpr int kIconColumn = 80;
  constexpr int kWidest = 760;
  grid->addItem(new QSpacerItem(std::min(widest + kIconColumn, kWidest), 0), grid->rowCount(), 0, 1,
                grid->columnCount());
}

// An action button that opens path and leaves the box open.
void addOpenButton(QMessageBox& box, const QString& label, const std::filesystem::path& path) {
  QPushButton* button = box.addButton(label, QMessageBox::ActionRole);
  // Drops every connection from the button's signals, the box's own included, so a click runs only
  // the lambda below.
  button->disconnect();
  // path is captured by value, so the button works after the caller's path is gone; the box as
  // context ends the connection with it.
  QObject::connect(button, &QPushButton::clicked, &box, [path] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
  });
}

// The buttons that open what a run wrote: its offline archive, its folder.
void addOpenButtons(QMessageBox& box, const FinishedExport& outcome,
                    const std::filesystem::path& outputFolder) {
  if (isOnDisk(outcome.archiveIndex))
    addOpenButton(box, "閲覧用ページを開く", outcome.archiveIndex);
  const std::filesystem::path& document = outcome.summary.document;
  // Falls back to outputFolder when the document does not exist; when neither exists, no folder
  // button is added.
  const std::filesystem::path folder = isOnDisk(document) ? document.parent_path() : outputFolder;
  if (isOnDisk(folder)) addOpenButton(box, "フォルダを開く", folder);
}

void fill(QMessageBox& box, const RunReport& report, const FinishedExport& outcome) {
  box.setInformativeText(report.informative);
  // Detailed text is set only when there is some, so boxes without detail get no details button.
  if (!report.detail.isEmpty()) box.setDetailedText(report.detail);
  fitPaths(box, {outcome.summary.document, outcome.summary.imageFolder, outcome.archiveIndex});
}

}  // namespace

CompletionBox::CompletionBox(const FinishedExport& outcome,
                             const std::filesystem::path& outputFolder, QWidget* parent)
    : CompletionBox(completionReport(outcome), outcome, outputFolder, parent) {}

CompletionBox::CompletionBox(const RunReport& report, const FinishedExport& outcome,
                             const std::filesystem::path& outputFolder, QWidget* parent)
    : QMessageBox(QMessageBox::Information, kProgramName, report.text, QMessageBox::Ok, parent) {
  fill(*this, report, outcome);
  addOpenButtons(*this, outcome, outputFolder);
  // The Ok button doubles as the escape button, so Esc and the window manager's close both work.
  setEscapeButton(QMessageBox::Ok);
}

FailureBox::FailureBox(const RunFailure& failure, const std::filesystem::path& resumable,
                       const std::filesystem::path& outputFolder, QWidget* parent)
    : FailureBox(failureReport(failure), failure, resumable, outputFolder, parent) {}

FailureBox::FailureBox(const RunReport& report, const RunFailure& failure,
                       const std::filesystem::path& resumable,
                       const std::filesystem::path& outputFolder, QWidget* parent)
    : QMessageBox(
          failure.kind == FailureKind::Stopped ? QMessageBox::Information : QMessageBox::Critical,
          kProgramName, report.text, QMessageBox::NoButton, parent) {
  fill(*this, report, failure.kept);
  // Without a resumable document m_resume stays null, and the default button falls back to close.
  if (isOnDisk(resumable)) m_resume = addButton("続きから再開", QMessageBox::AcceptRole);
  QPushButton* close = addButton("閉じる", QMessageBox::RejectRole);
  addOpenButtons(*this, failure.kept, outputFolder);
  setDefaultButton(m_resume ? m_resume : close);
  setEscapeButton(close);
}

bool FailureBox::resumeChosen() const {
  // The null test matters: with no resume button, a null clickedButton() would otherwise equal the
  // null m_resume.
  return m_resume && clickedButton() == m_resume;
}

UnfinishedBox::UnfinishedBox(const std::filesystem::path& document, QWidget* parent)
    : QMessageBox(QMessageBox::Question, kProgramName, "途中で終わったエクスポートがあります。",
                  QMessageBox::NoButton, parent) {
  // The path goes on a line of its own so fitPaths can find and measure it.
  setInformativeText(QString("%1 に始めたエクスポートの続きから再開できます。保存済みの日記や"
                             "画像は、もう一度読み込みません。\n%2")
                         .arg(startedAt(document), shown(document)));
  fitPaths(*this, {document});
  m_resume = addButton("続きから再開", QMessageBox::AcceptRole);
  // Both buttons share AcceptRole; choice() tells them apart by pointer.
  m_afresh = addButton("最初からエクスポート", QMessageBox::AcceptRole);
  QPushButton* later = addButton("あとで", QMessageBox::RejectRole);
  setDefaultButton(m_resume);
  setEscapeButton(later);
}

UnfinishedBox::Choice UnfinishedBox::choice() const {
  if (clickedButton() == m_resume) return Choice::Resume;
  if (clickedButton() == m_afresh) return Choice::Afresh;
  // Esc, the window manager's close and the later button all come out as Later.
  return Choice::Later;
}

OutputProblemBox::OutputProblemBox(const QString& problem, const std::filesystem::path& folder,
                                   QWidget* parent)
    : QMessageBox(QMessageBox::Warning, kProgramName, "保存先のフォルダに保存できません。",
                  QMessageBox::NoButton, parent) {
  // section('\n', 1) keeps the problem from its second line on: "a\nb\nc" gives "b\nc".
  setInformativeText(problem.section('\n', 1) + "\n「設定…」で保存先を変えてください。");
  fitPaths(*this, {folder});
  m_settings = addButton("設定…", QMessageBox::AcceptRole);
  setEscapeButton(addButton("閉じる", QMessageBox::RejectRole));
  setDefaultButton(m_settings);
}

bool OutputProblemBox::settingsChosen() const {
  return clickedButton() == m_settings;
}

HandlerErrorBox::HandlerErrorBox(const QString& sentence, const std::exception& error,
                                 QWidget* parent)
    : QMessageBox(QMessageBox::Critical, kProgramName, sentence, QMessageBox::Ok, parent) {
  setDetailedText(technicalDetail(QString::fromStdString(error.what())));
}

}  // namespace mirebay
