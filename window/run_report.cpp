/*
 * Turns an export's outcome into the Japanese text of the message boxes. completionReport and
 * failureReport each build a RunReport from a main sentence, informative lines joined by newlines,
 * and a detail text. Helpers count what was read and reused, name only the files that exist, and
 * pick a cause sentence per FailureKind. isOnDisk, shown and technicalDetail are shared with the
 * boxes, which find paths in this text by matching shown().
 */
#include "run_report.h"

#include <QStringList>
#include <filesystem>

#include "io/file_system.h"
#include "model/date_time.h"

namespace mirebay {

bool isOnDisk(const std::filesystem::path& path) {
  // The empty test comes first, so an unset path is never looked up on disk.
  return !path.empty() && pathExists(path);
}

QString shown(const std::filesystem::path& path) {
  // The boxes match lines against this same string, so reports and boxes must both use shown().
  return QString::fromStdString(path.string());
}

QString technicalDetail(const QString& line) {
  // An empty line gives an empty string, so no details section appears.
  return line.isEmpty() ? QString() : "技術的な詳細（英語）:\n" + line;
}

namespace {

// "12 / 30 件", in a list of what was reused; nothing for a kind the run holds none of.
void addReused(QStringList& parts, const char* kind, int reused, int total, const char* unit) {
  // Reused 12 of 30 entries gives "日記 12 / 30 件"; with a total of 0 the kind is left out.
  if (total > 0) parts << QString("%1 %2 / %3 %4").arg(kind).arg(reused).arg(total).arg(unit);
}

// complete: whether the run read everything, the albums too; a run that ended before its first
// album counts none, which is not the same as an account without albums.
QString counts(const ExportSummary& summary, bool complete) {
  const QString diary =
      QString("日記 %1 件（コメント %2 件）").arg(summary.entries).arg(summary.comments);
  // A complete run, or one that reached an album, gets the full line; a failed run with 0 albums
  // gets the variant saying albums were not read yet.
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
  // The date line counts only reused entries and albums; equal oldest and newest stamps give one
  // date, otherwise "oldest〜newest".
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

// Other, and any value the switch does not list, fall through to the generic sentence after it.
QString causeSentence(FailureKind kind) {
  switch (kind) {
    case FailureKind::Connection:
      return "サイトとの接続に失敗しました。インターネットにつながっているか、設定した SNS "
             "のアドレスが正しいかを確かめてください。";
    case FailureKind::Timeout:
      return "サイトから時間内に返事がありませんでした。しばらくしてからもう一度お試しください。";
    case FailureKind::ServerBusy:
      return "サイトが混み合っているか、サイトでエラーが起きています。しばらくしてからもう一度"
             "お試しください。";
    case FailureKind::Certificate:
      return "サイトの証明書を確かめられなかったため、接続しませんでした。設定した SNS "
             "のアドレスが正しいかを確かめてください。";
    case FailureKind::SignedOut:
      return "ログインしていないか、ログインの有効期限が切れました。もう一度ログインしてください。";
    case FailureKind::File:
      return "ファイルまたはフォルダに書き込めませんでした。保存先の空き容量と、書き込みが"
             "許されているかを確かめてください。";
    case FailureKind::PageField:
      return "ページに必要な項目が見つかりませんでした。サイトの作りが変わった可能性があります。";
    case FailureKind::IncompletePage:
      return "サイトから届いたページが途中で切れていたか、サイトのページではありませんでした。"
             "しばらくしてからもう一度お試しください。";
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

// An earlier export a complete resumed run left in place, and why.
QString keptRunLine(const KeptRun& kept) {
  // Kinds with a count of 0 are left out of the list.
  QStringList held;
  if (kept.entries > 0) held << QString("日記 %1 件").arg(kept.entries);
  if (kept.albums > 0) held << QString("アルバム %1 件").arg(kept.albums);
  if (kept.images > 0) held << QString("画像 %1 枚").arg(kept.images);
  return QString(
             "途中までのエクスポート %1 は残しました。完了したエクスポートにない%2を含んでいます"
             "（サイトから消えたものか、別のアカウントで読んだもの）。要らなくなったら削除して"
             "ください。")
      .arg(shown(kept.document), held.join("、"));
}

QString archiveDetail(const FinishedExport& outcome) {
  // An empty string tells callers there is no archive problem.
  if (outcome.archiveProblem.empty()) return {};
  return QString("閲覧用ページを作れませんでした: %1")
      .arg(QString::fromStdString(outcome.archiveProblem));
}

}  // namespace

QString waitText(std::chrono::seconds wait) {
  const long long seconds = wait.count();
  // Each unit drops the one below its next: 3725 s gives 1 時間 2 分, 90 s gives 1 分 30 秒, 45 s gives
  // 45 秒.
  if (seconds >= 3600) return QString("%1 時間 %2 分").arg(seconds / 3600).arg(seconds % 3600 / 60);
  if (seconds >= 60) return QString("%1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
  return QString("%1 秒").arg(seconds);
}

RunReport completionReport(const FinishedExport& outcome) {
  // A completed run read everything, so counts() shows albums even when there are none.
  QStringList informative{counts(outcome.summary, true)};
  informative << places(outcome);
  for (const KeptRun& kept : outcome.summary.keptRuns) informative << keptRunLine(kept);
  if (!outcome.archiveProblem.empty())
    informative << "閲覧用ページは作れませんでした（詳細を表示）。";
  // The fields are, in order, the main text, the informative lines and the detail.
  return {"エクスポートが完了しました。", informative.join("\n"), archiveDetail(outcome)};
}

RunReport failureReport(const RunFailure& failure) {
  const bool stopped = failure.kind == FailureKind::Stopped;
  // The run's own line is for whoever looks into a fault, and says so; a stop needs none.
  RunReport report{stopped ? causeSentence(failure.kind)
                           : "エクスポートできませんでした。" + causeSentence(failure.kind),
                   {},
                   stopped ? QString() : technicalDetail(failure.message)};
  // The site's requested wait is added only when present and longer than zero.
  if (failure.askedWait && failure.askedWait->count() > 0)
    report.text +=
        QString("サイトからは %1待つよう指示されています。").arg(waitText(*failure.askedWait));
  const QStringList kept = places(failure.kept);
  // With nothing on disk the box says no files were made; otherwise the partial counts
  // (complete=false) come before the file lines.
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
