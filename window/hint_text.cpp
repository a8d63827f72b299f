/*
 * Builds the hint lines shown under the browser from a Hint and a snapshot of the window's state
 * in HintState. hintText picks one text per Hint. The Ready and AnotherExport texts go through
 * helpers that put an output-folder problem first, then the offer of an unfinished export, then
 * the plain instruction. outputProblemText builds a multi-line problem whose first line is what
 * the hint shows, countdownText words the wait before an automatic resume, and startedAt names an
 * unfinished export by the stamp in its file name.
 */
#include "hint_text.h"

#include <optional>

#include "document/document_names.h"
#include "model/date_time.h"
#include "run_report.h"
#include "text/url_parts.h"

namespace mirebay {

namespace {

// Only the host of the SNS base URL, as urlHost gives it; the OutsideSns hint names the whole base
// URL instead.
QString siteName(const HintState& state) {
  return QString::fromStdString(urlHost(state.snsBaseUrl));
}

// outputProblemText puts the hint's line before the first newline; with no newline, section gives
// back the whole string.
QString problemLine(const HintState& state) {
  return state.outputProblem.section('\n', 0, 0);
}

QString readyHint(const HintState& state) {
  // Checked first: with no SNS set, neither a folder problem nor an unfinished export can be acted
  // on.
  if (state.snsBaseUrl.empty())
    return "エクスポートする SNS がまだ設定されていません。「設定…」で SNS のアドレスを入れて"
           "ください。";
  if (!state.outputProblem.isEmpty()) return problemLine(state);
  // Nothing is opened by itself: until 接続, the hint starts with it.
  const QString signIn = (state.connected ? QString("%1 にログインすると")
                                          : QString("「接続」を押して %1 にログインすると"))
                             .arg(siteName(state));
  if (!state.unfinished.empty())
    return QString(
               "途中で終わったエクスポート（%1 に開始）があります。%2、続きから再開するか"
               "選べます。保存先: %3")
        .arg(startedAt(state.unfinished), signIn, shown(state.outputFolder));
  return QString("%1、SNS のページが開いたところでエクスポートが始まります。保存先: %2")
      .arg(signIn, shown(state.outputFolder));
}

// Same order as readyHint after the SNS check, but the next export starts from the run button,
// named by its current text.
QString anotherExportHint(const HintState& state) {
  if (!state.outputProblem.isEmpty()) return problemLine(state);
  if (!state.unfinished.empty())
    return QString(
               "途中で終わったエクスポート（%1 に開始）があります。下の「%2」を押すと、続きから"
               "再開するか最初からかを選べます。保存先: %3")
        .arg(startedAt(state.unfinished), state.runButton, shown(state.outputFolder));
  return QString("もう一度エクスポートするときは、下の「%1」を押してください。保存先: %2")
      .arg(state.runButton, shown(state.outputFolder));
}

}  // namespace

QString hintText(Hint hint, const HintState& state) {
  switch (hint) {
    case Hint::Ready:
      return readyHint(state);
    case Hint::AnotherExport:
      return anotherExportHint(state);
    case Hint::Exporting:
      // resumed only changes the opening sentence; the rest is shared.
      return (state.resumed ? QString("前回の続きからエクスポート中です。")
                            : QString("エクスポート中です。")) +
             QString("終わるまでこのウィンドウを開いたままにしてください。保存先: %1")
                 .arg(shown(state.outputFolder));
    case Hint::LoadFailed:
      return "ページを開けませんでした。上のアドレスとインターネットへの接続を確かめて、もう一度"
             "「接続」を押してください。";
    case Hint::NotSignedIn:
      return "SNS のページですが、ログインが済んでいません（ログイン情報が足りません）。"
             "ポータルからログインし直してください。";
    case Hint::ExportOver:
      return "エクスポートは終わっています。もう一度エクスポートするときは、下の"
             "「もう一度エクスポート」を押してください。";
    case Hint::OutsideSns:
      // The full base URL, not only the host, because this page is on the SNS's host but outside
      // its path.
      return QString(
                 "このページは SNS（%1）の外です。ログインして SNS のページを開くと、"
                 "エクスポートが始まります。")
          .arg(QString::fromStdString(state.snsBaseUrl));
    case Hint::OtherSite:
      return QString(
                 "このページは設定したサイト（%1）のものではありません。別のサイトを"
                 "エクスポートするときは、設定で SNS のアドレスを変えてください。")
          .arg(siteName(state));
    case Hint::OutputProblem:
      return problemLine(state);
    case Hint::SignInAgain:
      return "もう一度ログインしてください。SNS のページが開くと、続きから再開します。";
  }
  // Reached only for a value outside the enumerators, as from a cast, and then the hint is empty.
  return {};
}

QString outputProblemText(const std::filesystem::path& folder, const QString& reason) {
  // %1 appears twice, and arg fills every occurrence of the lowest marker, so the folder shows in
  // the first line and again on its own line.
  return QString(
             "保存先のフォルダ（%1）に保存できません。「設定…」で保存先を変えてください。\n"
             "保存先: %1\n理由: %2")
      .arg(shown(folder), reason);
}

CountdownText countdownText(bool askedBySite, std::chrono::milliseconds left, int attempt) {
  using namespace std::chrono;
  // Adding 999 ms before the truncating cast rounds up: 1 ms left gives 1 s, 1000 ms gives 1 s,
  // 1001 ms gives 2 s.
  const QString wait = waitText(duration_cast<seconds>(left + milliseconds(999)));
  const QString bar =
      askedBySite
          ? QString("サイトの指示で、%1待ってから続きを自動で再開します（%2 回目）。")
                .arg(wait)
                .arg(attempt)
          : QString("サイトとの通信が途切れました。%1後に続きから自動で再開します（%2 回目）。")
                .arg(wait)
                .arg(attempt);
  // The hint is the bar's sentence followed by how to stop the wait.
  return {bar, bar + "やめるときは「中止」を押してください。"};
}

QString startedAt(const std::filesystem::path& document) {
  // A name with no stamp, or with one that isRunStamp rejects, falls back to the file name.
  const std::optional<std::string> stamp = stampOf(document.stem().string());
  if (!stamp || !isRunStamp(*stamp)) return QString::fromStdString(document.filename().string());
  // To the minute: the seconds tell a person nothing here.
  return QString::fromStdString(stampForReading(*stamp).substr(0, 16));
}

}  // namespace mirebay
