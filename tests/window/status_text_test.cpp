/*
 * Checks the Japanese status line that statusText renders for each run status in a table, built
 * with statusOf or guessedStatusOf. Each case sets a phase, done and total counts, a request
 * count, elapsed time and, in some cases, a time-left range. The expected strings fix the exact
 * wording, the rounding and the " · " separators.
 */
#include "status_text.h"

#include <gtest/gtest.h>

#include "status_samples.h"

using namespace mirebay;
using namespace std::chrono_literals;

using mirebay::test::guessedStatusOf;
using mirebay::test::statusOf;

// The expected strings show that bounds are rounded outward. 85s–100s reads 約 1 分 20 秒〜1 分 40 秒,
// 42s–52s reads 約 40〜55 秒, and 1h58m–2h8m reads 1 時間 55 分〜2 時間 10 分. A 1s–3s range reads 5 秒以内,
// and 0s reads 残り 0 秒. Elapsed time is truncated: 6'900ms is 経過 6 秒, and 1h2m5s drops its seconds.
TEST(StatusText, TellsPhaseItemsTimeLeftElapsedAndRequestsInJapanese) {
  struct Case {
    RunStatus status;
    const char* expected;
  } cases[] = {
      {statusOf(RunPhase::DiaryListing, 0, 0, 1, 300ms),
       "日記一覧 · 見積もり中 · 経過 0 秒 · 通信 1 回"},
      {statusOf(RunPhase::DiaryListing, 3, 24, 12, 6'900ms),
       "日記一覧 3 / 24 か月 · 見積もり中 · 経過 6 秒 · 通信 12 回"},
      // The diary alone is counted: told as the diary's, the albums after it.
      {statusOf(RunPhase::DiaryEntries, 120, 340, 412, 205s, TimeLeft{25min + 50s, {}, 37min}),
       "日記 120 / 340 件 · 日記の残り 約 25〜37 分、そのあとアルバム（まだ数えていません） · "
       "経過 3 分 25 秒 · 通信 412 回"},
      {guessedStatusOf(RunPhase::DiaryImages, 35, 812, 7'000, 1h + 2min + 5s,
                       {1h + 58min, 2h + 8min}),
       "日記の画像 35 / 812 枚 · 残り 約 1 時間 55 分〜2 時間 10 "
       "分（アルバムは前回のエクスポートから"
       "推定） · 経過 1 時間 2 分 · 通信 7000 回"},
      {statusOf(RunPhase::DiaryImages, 811, 812, 7'777, 3h, TimeLeft{1s, {}, 3s}),
       "日記の画像 811 / 812 枚 · 日記の残り 5 秒以内、そのあとアルバム（まだ数えていません） · "
       "経過 3 時間 · 通信 7777 回"},
      {statusOf(RunPhase::DiaryImages, 812, 812, 7'777, 3h, TimeLeft{0s, {}, 0s}),
       "日記の画像 812 / 812 枚 · 日記は読み終わり、そのあとアルバム（まだ数えていません） · "
       "経過 3 時間 · 通信 7777 回"},
      {statusOf(RunPhase::AlbumListing, 0, 0, 7'000, 3h),
       "アルバム一覧 · 見積もり中 · 経過 3 時間 · 通信 7000 回"},
      {statusOf(RunPhase::AlbumListing, 2, 0, 7'002, 60s),
       "アルバム一覧 2 ページ · 見積もり中 · 経過 1 分 · 通信 7002 回"},
      {statusOf(RunPhase::Albums, 4, 8, 20, 10s, TimeLeft{42s, 52s}),
       "アルバム 4 / 8 冊 · 残り 約 40〜55 秒 · 経過 10 秒 · 通信 20 回"},
      {statusOf(RunPhase::AlbumImages, 240, 240, 300, 100s, TimeLeft{0ms, 0ms}),
       "アルバムの写真と表紙 240 / 240 枚 · 残り 0 秒 · 経過 1 分 40 秒 · 通信 300 回"},
      {statusOf(RunPhase::AlbumImages, 238, 240, 298, 100s, TimeLeft{1s, 3s}),
       "アルバムの写真と表紙 238 / 240 枚 · 残り 5 秒以内 · 経過 1 分 40 秒 · 通信 298 回"},
      {statusOf(RunPhase::AlbumImages, 1, 240, 61, 30s, TimeLeft{85s, 100s}),
       "アルバムの写真と表紙 1 / 240 枚 · 残り 約 1 分 20 秒〜1 分 40 秒 · 経過 30 秒 · 通信 61 "
       "回"},
      {statusOf(RunPhase::AlbumImages, 1, 240, 61, 30s, TimeLeft{20min + 30s, 29min + 10s}),
       "アルバムの写真と表紙 1 / 240 枚 · 残り 約 20〜30 分 · 経過 30 秒 · 通信 61 回"},
      {statusOf(RunPhase::AlbumImages, 1, 240, 61, 30s, TimeLeft{3h + 3min, 3h + 3min}),
       "アルバムの写真と表紙 1 / 240 枚 · 残り 約 3 時間〜3 時間 5 分 · 経過 30 秒 · 通信 61 回"},
  };
  // The expected line is the failure message, so a mismatch names its case.
  for (const Case& c : cases)
    EXPECT_EQ(statusText(c.status).toStdString(), c.expected) << c.expected;
}
