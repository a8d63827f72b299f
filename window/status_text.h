#pragma once

#include <QString>

#include "model/run_status.h"

namespace mirebay {

// The status as the window shows it inside the progress bar, for example
// "日記 120 / 340 件 · 残り 約 25 分（アルバムはまだ数えていません） · 経過 3 分 25 秒 · 通信 412
// 回".
QString statusText(const RunStatus& status);

}  // namespace mirebay
