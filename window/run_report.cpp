#include "run_report.h"

#include <QStringList>
#include <filesystem>

#include "io/file_system.h"
#include "model/date_time.h"

namespace mirebay {

bool isOnDisk(const std::filesystem::path& path) {
  return !path.empty() && pathExists(path);
}

QString shown(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

QString technicalDetail(const QString& line) {
  return line.isEmpty() ? QString() : "技術的な詳細（英語）:\n" + line;
}

namespace {

// "12 / 30 件", in a list of what was reused; nothing for a kind the run holds none of.
void addReused(QStringList& parts, const char* kind, int reused, int total, const char* unit) {
  if (total > 0) parts << QString("%1 %2 / %3 %4").arg(kind).arg(reused).arg(total).arg(unit);
}

// complete: whether the run read everything, the albums too; a run that ended before its first
// album counts none, which is not the same as an account without albums.
QString counts(const ExportSummary& summary, bool complete) {
  const QString diary =
      QString("日記 %1 件（コメント %2 件）").arg(summary.entries).arg(summary.comments);
  QString text = complete || summary.albums > 0
                     ? QString("%1、アルバム %2 冊（写真 %3 枚）、保存した画像 %4 枚")
                           .arg(diary)
                           .arg(summary.albums)
                           .arg(summary.pictures)
                           .arg(summary.imagesStored)
                     : QString("%1、保存した画像 %2 枚（アルバムはまだ読んでいません）")
                           .arg(diary)
                           .arg(summary.imagesStored);
  if (summary.reusedEntries + summary.reusedAlbums + summary.reusedImages > 0) {
    QStringList reused;
    addReused(reused, "日記", summary.reusedEntries, summary.entries, "件");
    addReused(reused, "アルバム", summary.reusedAlbums, summary.albums, "冊");
    addReused(reused, "画像", summary.reusedImages, summary.imagesStored, "枚");
    text += "\n前回のエクスポートから再利用: " + reused.join("、");
  }
  if (summary.reusedEntries + summary.reusedAlbums > 0) {
    QString when = QString::fromStdString(stampForReading(summary.oldestReused));
    if (summary.newestReused != summary.oldestReused)
      when += "〜" + QString::fromStdString(stampForReading(summary.newestReused));
    text += QString(
                "\n再利用した日記とアルバムは %1 のエクスポートで読んだときのままです。その後に"
                "サイトで変わった内容は、新しくエクスポートしたときだけに入ります。")
                .arg(when);
  }
  return text;
}

QString causeSentence(FailureKind kind) {
  switch (kind) {
    case FailureKind::Connection:
      return "サイトとの接続に失敗しました。インターネットにつながっているか、設定した SNS "
             "のアドレスが正しいかを確かめてください。";
    case FailureKind::Timeout:
      return "サイトから時間内に返事がありませんでした。しばらくしてからもう一度お試しください。";
    case FailureKind::SignedOut:
      return "ログインしていないか、ログインの有効期限が切れました。もう一度ログインしてください。";
    case FailureKind::File:
      return "ファイルまたはフォルダに書き込めませんでした。保存先の空き容量と、書き込みが"
             "許されているかを確かめてください。";
    case FailureKind::PageField:
      return "ページに必要な項目が見つかりませんでした。サイトの作りが変わった可能性があります。";
    case FailureKind::Stopped:
      return "エクスポートを途中で中止しました。";
    case FailureKind::Other:
      break;
  }
  return "予期しないエラーが発生しました。";
}

// Where the export is, naming only what is on disk.
QStringList places(const FinishedExport& outcome) {
  QStringList lines;
  const ExportSummary& summary = outcome.summary;
  if (isOnDisk(summary.document))
    lines << QString("保存したファイル: %1").arg(shown(summary.document));
  if (isOnDisk(summary.imageFolder))
    lines << QString("画像のフォルダ: %1").arg(shown(summary.imageFolder));
  if (isOnDisk(outcome.archiveIndex))
    lines << QString("閲覧用ページ（ブラウザで読めます）: %1").arg(shown(outcome.archiveIndex));
  return lines;
}

QString archiveDetail(const FinishedExport& outcome) {
  if (outcome.archiveProblem.empty()) return {};
  return QString("閲覧用ページを作れませんでした: %1")
      .arg(QString::fromStdString(outcome.archiveProblem));
}

}  // namespace

RunReport completionReport(const FinishedExport& outcome) {
  QStringList informative{counts(outcome.summary, true)};
  informative << places(outcome);
  if (!outcome.archiveProblem.empty())
    informative << "閲覧用ページは作れませんでした（詳細を表示）。";
  return {"エクスポートが完了しました。", informative.join("\n"), archiveDetail(outcome)};
}

RunReport failureReport(const RunFailure& failure) {
  const bool stopped = failure.kind == FailureKind::Stopped;
  // The run's own line is for whoever looks into a fault, and says so; a stop needs none.
  RunReport report{stopped ? causeSentence(failure.kind)
                           : "エクスポートできませんでした。" + causeSentence(failure.kind),
                   {},
                   stopped ? QString() : technicalDetail(failure.message)};
  const QStringList kept = places(failure.kept);
  if (kept.isEmpty()) {
    report.informative = "ファイルは何も作られていません。";
  } else {
    report.informative = "そこまでの内容は保存されています。\n" +
                         counts(failure.kept.summary, false) + "\n" + kept.join("\n");
  }
  if (const QString archive = archiveDetail(failure.kept); !archive.isEmpty())
    report.detail += (report.detail.isEmpty() ? "" : "\n") + archive;
  return report;
}

}  // namespace mirebay
