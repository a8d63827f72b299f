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
      if (status.total == 0) return QStringLiteral("日記一覧");
      return count("日記一覧 %1 / %2 か月", status.done, status.total);
    case RunPhase::DiaryEntries:
      return count("日記 %1 / %2 件", status.done, status.total);
    case RunPhase::DiaryImages:
      return count("日記の画像 %1 / %2 枚", status.done, status.total);
    case RunPhase::AlbumListing:
      if (status.done == 0) return QStringLiteral("アルバム一覧");
      return QStringLiteral("アルバム一覧 %1 ページ").arg(status.done);
    case RunPhase::Albums:
      return count("アルバム %1 / %2 件", status.done, status.total);
    case RunPhase::AlbumImages:
      return count("アルバムの画像 %1 / %2 枚", status.done, status.total);
  }
  return {};
}

QString durationText(const TimeParts& time) {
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

QString timeLeftText(const RunStatus& status) {
  if (!status.timeLeft) return QStringLiteral("見積もり中");
  const TimeParts time = roundTimeLeft(*status.timeLeft);
  const bool nothingLeft = time.hours == 0 && time.minutes == 0 && time.seconds == 0;
  QString text =
      (nothingLeft ? QStringLiteral("残り ") : QStringLiteral("残り 約 ")) + durationText(time);
  if (!status.albumsCounted) text += QStringLiteral("（アルバムはまだ数えていません）");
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
