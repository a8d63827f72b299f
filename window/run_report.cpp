#include "run_report.h"

#include "model/date_time.h"

namespace mirebay {

namespace {

QString counts(const ExportSummary& summary) {
  QString text =
      QString("日記 %1 件（コメント %2 件）、アルバム %3 件（写真 %4 枚）、保存した画像 %5 枚")
          .arg(summary.entries)
          .arg(summary.comments)
          .arg(summary.albums)
          .arg(summary.pictures)
          .arg(summary.imagesStored);
  if (summary.reusedEntries + summary.reusedAlbums + summary.reusedImages > 0)
    text += QString("\n前回の保存から再利用: 日記 %1 / %2 件、アルバム %3 / %4 件、画像 %5 / %6 枚")
                .arg(summary.reusedEntries)
                .arg(summary.entries)
                .arg(summary.reusedAlbums)
                .arg(summary.albums)
                .arg(summary.reusedImages)
                .arg(summary.imagesStored);
  if (summary.reusedEntries + summary.reusedAlbums > 0) {
    QString when = QString::fromStdString(stampForReading(summary.oldestReused));
    if (summary.newestReused != summary.oldestReused)
      when += "〜" + QString::fromStdString(stampForReading(summary.newestReused));
    text += QString(
                "\n再利用した日記とアルバムは %1 の実行で読んだときのままです。その後にサイトで"
                "変わった内容は、新しくエクスポートしたときだけに入ります。")
                .arg(when);
  }
  return text;
}

QString causeSentence(FailureKind kind) {
  switch (kind) {
    case FailureKind::Connection:
      return "サイトに接続できませんでした。ネットワークの接続と SNS "
             "のアドレスを確かめてください。";
    case FailureKind::Timeout:
      return "サイトが時間内に応答しませんでした。しばらくしてからもう一度お試しください。";
    case FailureKind::SignedOut:
      return "ログインしていないか、ログインの有効期限が切れました。もう一度ログインしてください。";
    case FailureKind::File:
      return "ファイルまたはフォルダに書き込めませんでした。保存先の空き容量と書き込みの権限を"
             "確かめてください。";
    case FailureKind::PageField:
      return "ページに必要な項目が見つかりませんでした。サイトの作りが変わった可能性があります。";
    case FailureKind::Stopped:
      return "エクスポートは途中で止められました。";
    case FailureKind::Other:
      break;
  }
  return "思わぬエラーが起きました。";
}

QString archiveLine(const RunOutcome& outcome) {
  if (!outcome.archiveIndex.empty())
    return QString("\nブラウザで読める保存版: %1")
        .arg(QString::fromStdString(outcome.archiveIndex.string()));
  if (!outcome.archiveProblem.isEmpty())
    return QString("\nブラウザで読める保存版は作れませんでした: %1").arg(outcome.archiveProblem);
  return {};
}

}  // namespace

QString completionText(const RunOutcome& outcome) {
  return QString("エクスポートが完了しました\n\n%1\n\n保存先: %2%3")
      .arg(counts(outcome.summary), QString::fromStdString(outcome.summary.document.string()),
           archiveLine(outcome));
}

QString failureText(const RunFailure& failure) {
  QString text = QString("エクスポートに失敗しました\n\n%1\n\n詳細: %2")
                     .arg(causeSentence(failure.kind), failure.message);
  const ExportSummary& kept = failure.kept.summary;
  if (kept.document.empty())
    text += "\n\nファイルは何も作られていません。";
  else
    text += QString("\n\nそこまでの内容は保存されています: %1\n%2\n画像フォルダ: %3%4")
                .arg(counts(kept), QString::fromStdString(kept.document.string()),
                     QString::fromStdString(kept.imageFolder.string()), archiveLine(failure.kept));
  return text;
}

}  // namespace mirebay
