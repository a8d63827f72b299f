#include "run_report.h"

namespace mirebay {

namespace {

QString counts(const ExportSummary& summary) {
  return QString("日記 %1 件（コメント %2 件）、アルバム %3 件（写真 %4 枚）、保存した画像 %5 枚")
      .arg(summary.entries)
      .arg(summary.comments)
      .arg(summary.albums)
      .arg(summary.pictures)
      .arg(summary.imagesStored);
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

}  // namespace

QString completionText(const ExportSummary& summary) {
  return QString("エクスポートが完了しました\n\n%1\n\n保存先: %2")
      .arg(counts(summary), QString::fromStdString(summary.document.string()));
}

QString failureText(const RunFailure& failure) {
  QString text = QString("エクスポートに失敗しました\n\n%1\n\n詳細: %2")
                     .arg(causeSentence(failure.kind), failure.message);
  if (failure.kept.document.empty())
    text += "\n\nファイルは何も作られていません。";
  else
    text += QString("\n\nそこまでの内容は保存されています: %1\n%2\n画像フォルダ: %3")
                .arg(counts(failure.kept), QString::fromStdString(failure.kept.document.string()),
                     QString::fromStdString(failure.kept.imageFolder.string()));
  return text;
}

}  // namespace mirebay
