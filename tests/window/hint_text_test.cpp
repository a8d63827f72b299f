/*
 * Checks the Japanese texts the window shows: hintText for each Hint and HintState,
 * outputProblemText for the start-up box, and countdownText for the wait before an automatic
 * resume. Each table case applies a change lambda to one base state, so a case states only what
 * differs from it.
 */
#include "hint_text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mirebay;
using namespace std::chrono_literals;

namespace {

// Shared starting state: SNS address, folder and run button set, and connected. The other fields
// keep their defaults, so the plain Ready case shows no unfinished export and no problem.
HintState signedOutState() {
  HintState state;
  state.snsBaseUrl = "https://sns.example.org/sns/";
  state.outputFolder = "/home/ann/exports";
  state.connected = true;
  state.runButton = "もう一度エクスポート";
  return state;
}

}  // namespace

// Each hint in the states that change it: what is missing first, then an unfinished export,
// then the plain sentence.
TEST(HintText, TellsWhatHappensNextInEachState) {
  // One problem text reused by several cases; the folder sentence names its folder, /mnt/full.
  const QString problem = outputProblemText("/mnt/full", "フォルダを作れないか、書き込めません。");
  struct Case {
    Hint hint;
    std::function<void(HintState&)> change;
    const char* expected;
  } cases[] = {
      {Hint::Ready, [](HintState&) {},
       "sns.example.org にログインすると、SNS のページが開いたところでエクスポートが始まります。"
       "保存先: /home/ann/exports"},
      {Hint::Ready, [](HintState& s) { s.connected = false; },
       "「接続」を押して sns.example.org にログインすると、SNS のページが開いたところでエクスポ"
       "ートが始まります。保存先: /home/ann/exports"},
      {Hint::Ready,
       [](HintState& s) { s.unfinished = "/home/ann/exports/tavsns_20240101_120005.txt"; },
       "途中で終わったエクスポート（2024-01-01 12:00 に開始）があります。sns.example.org に"
       "ログインすると、続きから再開するか選べます。保存先: /home/ann/exports"},
      // A document of another name is named as it is.
      {Hint::Ready,
       [](HintState& s) {
         s.connected = false;
         // A name without the timestamp pattern appears in the parentheses as the file name
         // itself.
         s.unfinished = "/home/ann/exports/old.txt";
       },
       "途中で終わったエクスポート（old.txt に開始）があります。「接続」を押して "
       "sns.example.org にログインすると、続きから再開するか選べます。保存先: /home/ann/exports"},
      // An SNS to set comes before the folder, the folder before anything to resume.
      {Hint::Ready,
       [&](HintState& s) {
         // With both an empty SNS address and a folder problem, only the SNS sentence appears,
         // without the 保存先 line.
         s.snsBaseUrl.clear();
         s.outputProblem = problem;
       },
       "エクスポートする SNS がまだ設定されていません。「設定…」で SNS のアドレスを入れてくださ"
       "い。"},
      {Hint::Ready,
       [&](HintState& s) {
         // A folder problem hides the unfinished export and the trailing 保存先 line.
         s.outputProblem = problem;
         s.unfinished = "/home/ann/exports/tavsns_20240101_120005.txt";
       },
       "保存先のフォルダ（/mnt/full）に保存できません。「設定…」で保存先を変えてください。"},
      {Hint::AnotherExport, [](HintState&) {},
       "もう一度エクスポートするときは、下の「もう一度エクスポート」を押してください。保存先: "
       "/home/ann/exports"},
      {Hint::AnotherExport,
       [](HintState& s) {
         // The button label comes from state, so the sentence names whatever label the button
         // shows.
         s.runButton = "エクスポート開始";
         // tavsns_20241231_235959 shows as 2024-12-31 23:59: the seconds are dropped, not rounded
         // up into the next minute.
         s.unfinished = "/home/ann/exports/tavsns_20241231_235959.txt";
       },
       "途中で終わったエクスポート（2024-12-31 23:59 に開始）があります。下の「エクスポート開始」"
       "を押すと、続きから再開するか最初からかを選べます。保存先: /home/ann/exports"},
      {Hint::AnotherExport, [&](HintState& s) { s.outputProblem = problem; },
       "保存先のフォルダ（/mnt/full）に保存できません。「設定…」で保存先を変えてください。"},
      {Hint::Exporting, [](HintState&) {},
       "エクスポート中です。終わるまでこのウィンドウを開いたままにしてください。保存先: "
       "/home/ann/exports"},
      {Hint::Exporting, [](HintState& s) { s.resumed = true; },
       "前回の続きからエクスポート中です。終わるまでこのウィンドウを開いたままにしてください。"
       "保存先: /home/ann/exports"},
      {Hint::OutsideSns, [](HintState&) {},
       "このページは SNS（https://sns.example.org/sns/）の外です。ログインして SNS のページを"
       "開くと、エクスポートが始まります。"},
      {Hint::OtherSite, [](HintState&) {},
       "このページは設定したサイト（sns.example.org）のものではありません。別のサイトをエクス"
       "ポートするときは、設定で SNS のアドレスを変えてください。"},
      {Hint::OutputProblem, [&](HintState& s) { s.outputProblem = problem; },
       "保存先のフォルダ（/mnt/full）に保存できません。「設定…」で保存先を変えてください。"},
  };
  // A fresh base state for each case keeps one case's change from leaking into the next.
  for (const Case& c : cases) {
    HintState state = signedOutState();
    c.change(state);
    EXPECT_EQ(hintText(c.hint, state).toStdString(), c.expected);
  }
}

// The box at start shows the problem whole: the hint's line, the folder, the reason.
TEST(HintText, OutputProblemNamesTheFolderAndTheReason) {
  // The % in the path checks that the folder is inserted literally. The box text is the hint
  // sentence, then the folder line and the reason line, joined by newlines.
  EXPECT_EQ(outputProblemText("/mnt/100%", "書き込めません。").toStdString(),
            "保存先のフォルダ（/mnt/100%）に保存できません。「設定…」で保存先を変えてください。\n"
            "保存先: /mnt/100%\n理由: 書き込めません。");
}

// The wait left is rounded up: the countdown never shows 0 before the run starts again.
TEST(HintText, CountdownRoundsTheWaitUpAndSaysWhoAskedForIt) {
  // 29,001 ms shows as 30 seconds and 1 ms as 1 second, both rounded up. 150,000 ms asked for by
  // the site shows as 2 分 30 秒.
  struct Case {
    bool askedBySite;
    std::chrono::milliseconds left;
    int attempt;
    const char* bar;
  } cases[] = {
      {false, 30'000ms, 1,
       "サイトとの通信が途切れました。30 秒後に続きから自動で再開します（1 回目）。"},
      {false, 29'001ms, 1,
       "サイトとの通信が途切れました。30 秒後に続きから自動で再開します（1 回目）。"},
      {false, 1ms, 3, "サイトとの通信が途切れました。1 秒後に続きから自動で再開します（3 回目）。"},
      {true, 150'000ms, 2,
       "サイトの指示で、2 分 30 秒待ってから続きを自動で再開します（2 回目）。"},
  };
  for (const Case& c : cases) {
    const CountdownText text = countdownText(c.askedBySite, c.left, c.attempt);
    EXPECT_EQ(text.bar.toStdString(), c.bar);
    // The hint is the bar text with the cancel instruction appended.
    EXPECT_EQ(text.hint.toStdString(),
              std::string(c.bar) + "やめるときは「中止」を押してください。");
  }
}
