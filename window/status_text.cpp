/*
 * Builds the one-line progress text from a RunStatus. It joins the items done in the current phase
 * (with how many were reused), the time left, the time elapsed and the request count, with " · "
 * between them. The time left comes from showTimeLeft. While only the diary is counted, it is told
 * as the diary's part with the albums still to come.
 */
#include "status_text.h"

#include <QStringList>

namespace mirebay {

namespace {

QString count(const char* format, int done, int total) {
  return QString::fromUtf8(format).arg(done).arg(total);
}

QString itemsText(const RunStatus& status) {
  switch (status.phase) {
    case RunPhase::DiaryListing:
      // A listing with no total yet has no count to show.
      if (status.total == 0) return QStringLiteral("日記一覧");
      return count("日記一覧 %1 / %2 か月", status.done, status.total);
    case RunPhase::DiaryEntries:
      return count("日記 %1 / %2 件", status.done, status.total);
    case RunPhase::DiaryImages:
      return count("日記の画像 %1 / %2 枚", status.done, status.total);
    case RunPhase::AlbumListing:
      // Album listing pages are counted only upward, with no total.
      if (status.done == 0) return QStringLiteral("アルバム一覧");
      return QStringLiteral("アルバム一覧 %1 ページ").arg(status.done);
    case RunPhase::Albums:
      return count("アルバム %1 / %2 冊", status.done, status.total);
    case RunPhase::AlbumImages:
      return count("アルバムの写真と表紙 %1 / %2 枚", status.done, status.total);
  }
  return {};
}

QString durationText(const TimeParts& time) {
  // Only the two largest units are shown; seconds are dropped once there are hours, so 1 h 5 m 30
  // s gives "1 時間 5 分".
  if (time.hours > 0) {
    if (time.minutes == 0) return QStringLiteral("%1 時間").arg(time.hours);
    return QStringLiteral("%1 時間 %2 分").arg(time.hours).arg(time.minutes);
  }
  if (time.minutes > 0) {
    if (time.seconds == 0) return QStringLiteral("%1 分").arg(time.minutes);
    return QStringLiteral("%1 分 %2 秒").arg(time.minutes).arg(time.seconds);
  }
  return QStringLiteral("%1 秒").arg(time.seconds);
}

// "20〜30 分" when both ends are in the same unit alone, else each end in full.
QString rangeText(const TimeParts& low, const TimeParts& high) {
  const QString lowText = durationText(low);
  const QString highText = durationText(high);
  // Ends that round to the same text are shown once.
  if (lowText == highText) return highText;
  // "20 分" has one space and "2 分 30 秒" has three. When both ends are single-unit with the same
  // unit character, the unit is written once: 20 分 and 30 分 give "20〜30 分".
  const auto unitAlone = [](const QString& text) { return text.count(QLatin1Char(' ')) == 1; };
  if (unitAlone(lowText) && unitAlone(highText) && lowText.back() == highText.back())
    return lowText.section(QLatin1Char(' '), 0, 0) + QStringLiteral("〜") + highText;
  return lowText + QStringLiteral("〜") + highText;
}

QString timeLeftText(const RunStatus& status) {
  QString text = QStringLiteral("見積もり中");
  if (status.timeLeft) {
    const ShownTimeLeft shown = showTimeLeft(*status.timeLeft);
    // What is counted is the diary; told as its own, so that it is not read as the whole.
    if (shown.moreAfter) {
      const QString then = QStringLiteral("そのあとアルバム（まだ数えていません）");
      switch (shown.form) {
        case ShownTimeLeft::Form::Within:
          return QStringLiteral("日記の残り %1以内、").arg(durationText(shown.high)) + then;
        case ShownTimeLeft::Form::Between:
          return QStringLiteral("日記の残り 約 ") + rangeText(shown.low, shown.high) + "、" + then;
        // Nothing, AtLeast and Unknown all land here and say the diary is done.
        default:
          return QStringLiteral("日記は読み終わり、") + then;
      }
    }
    switch (shown.form) {
      case ShownTimeLeft::Form::Nothing:
        text = QStringLiteral("残り 0 秒");
        break;
      case ShownTimeLeft::Form::Within:
        text = QStringLiteral("残り %1以内").arg(durationText(shown.high));
        break;
      case ShownTimeLeft::Form::Between:
        text = QStringLiteral("残り 約 ") + rangeText(shown.low, shown.high);
        break;
      case ShownTimeLeft::Form::AtLeast:
        text = QStringLiteral("残り %1以上").arg(durationText(shown.low));
        break;
      // Unknown keeps the 見積もり中 text.
      case ShownTimeLeft::Form::Unknown:
        break;
    }
  }
  // A guess takes precedence over not counted. The not-counted note is added only when there is an
  // estimate for it to qualify.
  if (status.albumsGuessed)
    text += QStringLiteral("（アルバムは前回のエクスポートから推定）");
  else if (!status.albumsCounted && status.timeLeft)
    text += QStringLiteral("（アルバムはまだ数えていません）");
  return text;
}

}  // namespace

QString statusText(const RunStatus& status) {
  QString items = itemsText(status);
  if (status.reused > 0) items += QStringLiteral("（うち再利用 %1）").arg(status.reused);
  return QStringList{items, timeLeftText(status),
                     QStringLiteral("経過 ") + durationText(splitElapsed(status.elapsed)),
                     QStringLiteral("通信 %1 回").arg(status.requests)}
      .join(QStringLiteral(" · "));
}

}  // namespace mirebay
