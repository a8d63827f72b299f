// How a person starts, stops, resumes and sets up exports in the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWebEngineView>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "document/journal_records.h"
#include "generated_account.h"
#include "settings_dialog.h"
#include "stored_settings_file.h"
#include "temp_dir.h"
#include "window_harness.h"
#include "x11_windows.h"

namespace mirebay::test {
namespace {

using CompleteStep = ScriptedRun::CompleteStep;
using FailStep = ScriptedRun::FailStep;
using ProgressStep = ScriptedRun::ProgressStep;

// What a stopped or failed run leaves for a resume: a document with its journal beside it.
std::filesystem::path unfinishedExport(const std::filesystem::path& folder, const char* stamp) {
  const std::filesystem::path document = folder / ("tavsns_" + std::string(stamp) + ".txt");
  writeFileBytes(document, "{");
  writeFileBytes(folder / ("tavsns_" + std::string(stamp) + ".journal"),
                 journalStart("https://sns.example/sns/"));
  return document;
}

// Fills in the settings dialog the window opens next, and presses OK.
class SettingsFiller {
 public:
  explicit SettingsFiller(std::function<void(SettingsDialog&)> fill) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, fill = std::move(fill)] {
      auto* dialog = qobject_cast<SettingsDialog*>(openDialog());
      if (!dialog || m_filled) return;
      m_filled = true;
      fill(*dialog);
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    m_timer.start(20);
  }
  bool filled() const { return m_filled; }

 private:
  QTimer m_timer;
  bool m_filled = false;
};

// 中止 stops a real run as closing does: the document well-formed, no partial file, the journal
// kept; the box offers to go on, and going on takes what was written from the earlier run.
TEST_F(WindowTest, StopButtonStopsTheRunAndOffersToResume) {
  FakeSns account;
  AccountShape shape{.months = 2, .entries = 10, .albums = 1, .picturesPerPage = 2};
  scriptGeneratedAccount(account, shape);
  TempDir output;
  useRun(engineRun(account.baseUrl(), output.path(), std::chrono::milliseconds(40)));
  loadAndSettle(siteUrl("/sns/e2e/home"));
  ASSERT_TRUE(waitFor([&] { return runButton(window())->isVisible(); }));
  EXPECT_EQ(runButton(window())->text(), "中止");
  // Into the entries: the document is open.
  ASSERT_TRUE(waitFor([&] { return progressBar(window())->value() > 150; }));
  m_answer = "続きから再開";
  QTest::mouseClick(runButton(window()), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return m_boxes.size() == 2; }));
  waitUntilReady();

  const BoxSeen& stopped = m_boxes[0];
  EXPECT_EQ(stopped.text, "エクスポートを途中で中止しました。");
  EXPECT_EQ(stopped.icon, QMessageBox::Information);
  EXPECT_EQ(stopped.defaultButton, "続きから再開");
  EXPECT_TRUE(stopped.informative.startsWith("そこまでの内容は保存されています。"));
  const BoxSeen& completed = m_boxes[1];
  EXPECT_EQ(completed.text, "エクスポートが完了しました。");
  EXPECT_TRUE(completed.informative.contains("前回のエクスポートから再利用"))
      << completed.all().toStdString();

  int documents = 0;
  int journals = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(output.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    journals += entry.path().extension() == ".journal";
    if (entry.path().extension() != ".txt") continue;
    ++documents;
    EXPECT_TRUE(nlohmann::json::accept(readFileBytes(entry.path()))) << name;
  }
  // The complete export replaced the stopped one it went on from.
  EXPECT_EQ(documents, 1);
  EXPECT_EQ(journals, 0);
}

// After an export has ended, browsing to a signed-in page starts nothing; the run button or
// Connect does.
TEST_F(WindowTest, AfterAnExportOnlyADeliberateActionStartsAnother) {
  const QUrl home = siteUrl("/sns/three/home");
  loadAndSettle(home);
  ASSERT_TRUE(waitFor([&] { return script().starts() == 1; }));
  script().push(CompleteStep{});
  waitUntilReady();
  EXPECT_TRUE(runButton(window())->isVisible());
  EXPECT_EQ(runButton(window())->text(), "もう一度エクスポート");
  EXPECT_TRUE(hintLabel(window())->text().startsWith("もう一度エクスポートするときは"))
      << hintLabel(window())->text().toStdString();

  loadAndSettle(home);
  loadAndSettle(siteUrl("/sns/httponly/home"));
  EXPECT_EQ(script().starts(), 1);
  EXPECT_TRUE(hintLabel(window())->text().contains("もう一度エクスポート"))
      << hintLabel(window())->text().toStdString();

  // On a signed-in page the button starts at once.
  QTest::mouseClick(runButton(window()), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return script().starts() == 2; }));
  script().push(FailStep{"page lacks a field", {}, FailureKind::PageField});
  waitUntilReady();
  loadAndSettle(home);
  EXPECT_EQ(script().starts(), 2);

  // Connect arms it again: the next signed-in page starts.
  rearm();
  loadAndSettle(home);
  ASSERT_TRUE(waitFor([&] { return script().starts() == 3; }));
  script().push(CompleteStep{});
  waitUntilReady();
}

// A failure that may pass is resumed by itself after a countdown, at most as often as the
// waits allow; one that does not pass is reported at once. 中止 ends a countdown.
TEST_F(WindowTest, PassingFailuresAreResumedAfterACountdown) {
  TempDir output;
  const std::filesystem::path document = unfinishedExport(output.path(), "20240101_120000");
  // How the window looked as each countdown began: noted by the first event after the wait was
  // asked for, so that a loaded machine cannot let the countdown end before the test looks.
  struct Countdown {
    QString bar;
    QString runButton;
    bool browserEnabled;
  };
  std::vector<Countdown> countdowns;
  const auto noteCountdown = [&] {
    QTimer::singleShot(0, [&] {
      countdowns.push_back({progressBar(window())->text(), runButton(window())->text(),
                            window().browser()->isEnabled()});
    });
  };
  window().setRetryWaits([&](int attempt) -> std::optional<std::chrono::milliseconds> {
    if (attempt > 2) return std::nullopt;
    noteCountdown();
    return std::chrono::milliseconds(1500);
  });
  loadAndSettle(siteUrl("/sns/three/home"));
  ASSERT_TRUE(waitFor([&] { return script().starts() == 1; }));
  for (int attempt = 1; attempt <= 2; ++attempt) {
    script().push(ProgressStep{0, 500});
    script().push(FailStep{"connection reset", document, FailureKind::Connection});
    ASSERT_TRUE(waitFor([&] { return countdowns.size() == static_cast<std::size_t>(attempt); }));
    const Countdown& countdown = countdowns.back();
    EXPECT_TRUE(countdown.bar.contains(QRegularExpression("\\d 秒後に続きから自動で再開")))
        << countdown.bar.toStdString();
    EXPECT_TRUE(countdown.bar.contains(QString("（%1 回目）").arg(attempt)))
        << countdown.bar.toStdString();
    EXPECT_EQ(countdown.runButton, "中止");
    EXPECT_FALSE(countdown.browserEnabled);
    ASSERT_TRUE(waitFor([&] { return script().starts() == attempt + 1; }));
    EXPECT_EQ(script().lastResumeFrom(), document);
    EXPECT_EQ(script().lastCookies().size(), 3u);
  }
  EXPECT_TRUE(m_boxes.empty());
  // No wait left: the box, with the resume offered.
  script().push(FailStep{"timed out", document, FailureKind::Timeout});
  ASSERT_TRUE(waitFor([&] { return !m_boxes.empty(); }));
  waitUntilReady();
  EXPECT_EQ(m_boxes[0].defaultButton, "続きから再開");
  EXPECT_EQ(script().starts(), 3);

  // Never retried: a signed-out session, a file failure, a page without a field.
  for (const FailureKind kind :
       {FailureKind::SignedOut, FailureKind::File, FailureKind::PageField}) {
    m_boxes.clear();
    rearm();
    loadAndSettle(siteUrl("/sns/three/home"));
    const int starts = script().starts();
    ASSERT_TRUE(waitFor([&] { return script().running() == 1; }));
    script().push(FailStep{"no", document, kind});
    ASSERT_TRUE(waitFor([&] { return !m_boxes.empty(); }));
    waitUntilReady();
    EXPECT_EQ(script().starts(), starts);
  }

  // 中止 during the countdown, clicked by the first event after it began: the box instead of
  // the resume, and no run when the wait would have ended.
  m_boxes.clear();
  rearm();
  loadAndSettle(siteUrl("/sns/three/home"));
  const int starts = script().starts();
  ASSERT_TRUE(waitFor([&] { return script().running() == 1; }));
  std::chrono::steady_clock::time_point resumeDue;
  window().setRetryWaits([&](int) -> std::optional<std::chrono::milliseconds> {
    resumeDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    QTimer::singleShot(0, [&] { QTest::mouseClick(runButton(window()), Qt::LeftButton); });
    return std::chrono::milliseconds(1500);
  });
  script().push(FailStep{"connection reset", document, FailureKind::Connection});
  ASSERT_TRUE(waitFor([&] { return !m_boxes.empty(); }));
  // Behind the box the bar no longer counts down to a resume that will not come.
  EXPECT_FALSE(m_boxes[0].behind.barText.contains("自動で再開"))
      << m_boxes[0].behind.barText.toStdString();
  waitUntilReady();
  waitFor([&] { return std::chrono::steady_clock::now() > resumeDue; });
  QCoreApplication::processEvents();
  EXPECT_EQ(script().starts(), starts);
  window().setRetryWaits([](int) { return std::nullopt; });
}

// A busy site's wait, longer than the schedule's, is the countdown's, which says the site asked
// for it; one beyond the longest the window waits by itself is told in the box at once, as is a
// refused certificate, neither resumed by itself.
TEST_F(WindowTest, TheWaitABusySiteAsksForIsHonouredAndACertificateNotRetried) {
  using namespace std::chrono_literals;
  TempDir output;
  const std::filesystem::path document = unfinishedExport(output.path(), "20240101_120000");
  QString bar;
  window().setRetryWaits([&](int) -> std::optional<std::chrono::milliseconds> {
    QTimer::singleShot(0, [&] { bar = progressBar(window())->text(); });
    return 100ms;
  });
  loadAndSettle(siteUrl("/sns/three/home"));
  ASSERT_TRUE(waitFor([&] { return script().starts() == 1; }));
  script().push(FailStep{"busy", document, FailureKind::ServerBusy, 2s});
  const auto failed = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] { return script().starts() == 2; }));
  EXPECT_GE(std::chrono::steady_clock::now() - failed, 1900ms);
  EXPECT_TRUE(bar.startsWith("サイトの指示で、2 秒待ってから続きを自動で再開します（1 回目）"))
      << bar.toStdString();
  EXPECT_TRUE(m_boxes.empty());

  const std::pair<FailStep, QString> cases[] = {
      {FailStep{"busy", document, FailureKind::ServerBusy, 2h},
       "エクスポートできませんでした。サイトが混み合っているか、サイトでエラーが起きています。"
       "しばらくしてからもう一度お試しください。サイトからは 2 時間 0 分待つよう指示されて"
       "います。"},
      {FailStep{"GET https://x/ failed: the certificate of x is refused", document,
                FailureKind::Certificate},
       "エクスポートできませんでした。サイトの証明書を確かめられなかったため、接続しませんでした。"
       "設定した SNS のアドレスが正しいかを確かめてください。"},
  };
  for (const auto& [step, text] : cases) {
    m_boxes.clear();
    if (script().running() == 0) {
      rearm();
      loadAndSettle(siteUrl("/sns/three/home"));
      ASSERT_TRUE(waitFor([&] { return script().running() == 1; }));
    }
    const int starts = script().starts();
    script().push(step);
    ASSERT_TRUE(waitFor([&] { return !m_boxes.empty(); }));
    waitUntilReady();
    EXPECT_EQ(m_boxes[0].text, text);
    EXPECT_EQ(m_boxes[0].defaultButton, "続きから再開");
    EXPECT_EQ(script().starts(), starts);
  }
  window().setRetryWaits([](int) { return std::nullopt; });
}

// An unfinished export in the output folder (the program was closed, the machine restarted) is
// named in the hint and offered after sign-in; the newest one. The box is wide enough for the
// document's path on one line, and the resumed run says that it goes on from the earlier one.
TEST_F(WindowTest, UnfinishedExportInTheFolderIsOfferedAfterSignIn) {
  TempDir temp;
  const std::filesystem::path output = temp.path() / "Documents" / "Mirebay Exporter";
  std::filesystem::create_directories(output);
  unfinishedExport(output, "20240101_120000");
  writeFileBytes(output / "tavsns_20240201_100000.txt", "{}");  // complete: no journal
  const std::filesystem::path newest = unfinishedExport(output, "20240301_090000");
  Settings settings{site().baseUrl(), site().origin() + "/portal/", output};
  MainWindow window(settings,
                    [&](const RunSettings& run, const std::vector<std::string>& cookies,
                        RunObserver* observer) { return script().run(run, cookies, observer); });
  EXPECT_TRUE(
      hintLabel(window)->text().contains("途中で終わったエクスポート（2024-03-01 09:00 に開始）"))
      << hintLabel(window)->text().toStdString();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  m_answer = "続きから再開";
  window.browser()->load(siteUrl("/sns/three/home"));
  ASSERT_TRUE(waitFor([&] { return script().starts() == 1; }));
  EXPECT_EQ(script().lastResumeFrom(), newest);
  EXPECT_TRUE(hintLabel(window)->text().startsWith("前回の続きからエクスポート中です。"))
      << hintLabel(window)->text().toStdString();
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].defaultButton, "続きから再開");
  EXPECT_TRUE(m_boxes[0].informative.contains("2024-03-01 09:00"));
  const QString path = QString::fromStdString(newest.string());
  EXPECT_TRUE(m_boxes[0].informative.endsWith("\n" + path));
  EXPECT_GE(m_boxes[0].informativeWidth,
            QFontMetrics(m_boxes[0].informativeFont).horizontalAdvance(path));
  script().push(CompleteStep{});
  ASSERT_TRUE(waitFor([&] { return m_boxes.size() == 2; }));
  EXPECT_TRUE(waitFor([&] { return connectButton(window)->isEnabled(); }));
}

// Once an export started afresh instead has completed, the unfinished one older than it is no
// longer offered, neither by もう一度エクスポート nor at the next start; its files are kept.
TEST_F(WindowTest, AnUnfinishedExportOlderThanACompleteOneIsNoLongerOffered) {
  TempDir output;
  const std::filesystem::path older = unfinishedExport(output.path(), "20240301_090000");
  Settings settings{site().baseUrl(), site().origin() + "/portal/", output.path()};
  const RunFunction run = [&](const RunSettings& settings, const std::vector<std::string>& cookies,
                              RunObserver* observer) {
    return script().run(settings, cookies, observer);
  };
  {
    MainWindow window(settings, run);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    m_answer = "最初からエクスポート";
    window.browser()->load(siteUrl("/sns/three/home"));
    ASSERT_TRUE(waitFor([&] { return script().starts() == 1; }));
    EXPECT_EQ(script().lastResumeFrom(), std::filesystem::path());
    // What the fresh export leaves when it completes.
    writeFileBytes(output.path() / "tavsns_20240401_100000.txt", "{}");
    script().push(CompleteStep{});
    ASSERT_TRUE(waitFor([&] { return m_boxes.size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return runButton(window)->isVisible(); }));
    QTest::mouseClick(runButton(window), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return script().starts() == 2; }));
    EXPECT_EQ(script().lastResumeFrom(), std::filesystem::path());
    EXPECT_EQ(m_boxes.size(), 2u);
    script().push(CompleteStep{});
    ASSERT_TRUE(waitFor([&] { return m_boxes.size() == 3; }));
    EXPECT_TRUE(waitFor([&] { return connectButton(window)->isEnabled(); }));
  }
  MainWindow again(settings, run);
  EXPECT_FALSE(hintLabel(again)->text().contains("途中で終わった"))
      << hintLabel(again)->text().toStdString();
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  again.browser()->load(siteUrl("/sns/three/home"));
  ASSERT_TRUE(waitFor([&] { return script().starts() == 3; }));
  EXPECT_EQ(script().lastResumeFrom(), std::filesystem::path());
  EXPECT_EQ(m_boxes.size(), 3u);
  script().push(CompleteStep{});
  ASSERT_TRUE(waitFor([&] { return m_boxes.size() == 4; }));
  EXPECT_TRUE(waitFor([&] { return connectButton(again)->isEnabled(); }));
  EXPECT_TRUE(std::filesystem::exists(older));
  EXPECT_TRUE(std::filesystem::exists(output.path() / "tavsns_20240301_090000.journal"));
}

// もう一度エクスポート after a run that left an unfinished export offers to go on from it, as
// a start does.
TEST_F(WindowTest, StartingAgainOffersTheExportTheLastRunLeftUnfinished) {
  TempDir output;
  Settings settings{site().baseUrl(), site().origin() + "/portal/", output.path()};
  MainWindow window(settings,
                    [&](const RunSettings& run, const std::vector<std::string>& cookies,
                        RunObserver* observer) { return script().run(run, cookies, observer); });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.browser()->load(siteUrl("/sns/three/home"));
  ASSERT_TRUE(waitFor([&] { return script().starts() == 1; }));
  // The run stops and leaves its document and journal.
  const std::filesystem::path left = unfinishedExport(output.path(), "20240301_090000");
  script().push(FailStep{"stopped", {}, FailureKind::Stopped});
  ASSERT_TRUE(waitFor([&] { return m_boxes.size() == 1; }));
  ASSERT_TRUE(waitFor([&] { return runButton(window)->isVisible(); }));
  EXPECT_EQ(runButton(window)->text(), "もう一度エクスポート");
  // The hint says what the button does now, also after the settings were changed.
  const QString offer = "下の「もう一度エクスポート」を押すと、続きから再開するか";
  EXPECT_TRUE(hintLabel(window)->text().contains(offer)) << hintLabel(window)->text().toStdString();
  SettingsFiller filler([](SettingsDialog&) {});
  QTimer::singleShot(0, &window, &MainWindow::editSettings);
  ASSERT_TRUE(waitFor([&] { return filler.filled() && !openDialog(); }));
  EXPECT_TRUE(hintLabel(window)->text().contains(offer)) << hintLabel(window)->text().toStdString();
  writeStoredSettings({});

  m_answer = "続きから再開";
  QTest::mouseClick(runButton(window), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return script().starts() == 2; }));
  EXPECT_EQ(script().lastResumeFrom(), left);
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[1].text, "途中で終わったエクスポートがあります。");
  script().push(CompleteStep{});
  ASSERT_TRUE(waitFor([&] { return m_boxes.size() == 3; }));
}

// A page of another site says so and offers the settings.
TEST_F(WindowTest, HintNamesTheSiteAndOffersSettingsOnAnother) {
  QUrl other = siteUrl("/portal/");
  other.setHost("localhost");
  loadAndSettle(other);
  EXPECT_TRUE(
      hintLabel(window())->text().contains("設定したサイト（127.0.0.1）のものではありません"))
      << hintLabel(window())->text().toStdString();
  EXPECT_TRUE(hintSettings(window())->isVisible());
  loadAndSettle(siteUrl("/portal/"));
  EXPECT_TRUE(hintLabel(window())->text().startsWith("127.0.0.1 にログインすると"))
      << hintLabel(window())->text().toStdString();
  EXPECT_FALSE(hintSettings(window())->isVisible());
}

// An output folder that cannot be written is told when the window opens, before sign-in.
TEST_F(WindowTest, UnwritableOutputFolderIsReportedAtStart) {
  TempDir output;
  const std::filesystem::path file = output.path() / "file";
  writeFileBytes(file, "x");
  MainWindow window({site().baseUrl(), site().origin() + "/portal/", file}, idleRun());
  window.show();
  ASSERT_TRUE(waitFor([&] { return !m_boxes.empty(); }));
  EXPECT_EQ(m_boxes[0].text, "保存先のフォルダに保存できません。");
  EXPECT_TRUE(m_boxes[0].informative.contains(QString::fromStdString(file.string())));
  EXPECT_TRUE(m_boxes[0].buttons.contains("設定…"));
  EXPECT_TRUE(hintLabel(window)->text().contains("保存先のフォルダ"));
  EXPECT_TRUE(hintSettings(window)->isVisible());
}

// Each field is checked as it is typed, the reason or what is made of it shown beside it; OK
// only when all are right.
TEST(SettingsDialogTest, FieldsAreCheckedAsTyped) {
  TempDir folder;
  SettingsDialog dialog({}, "/default/folder");
  auto* baseUrl = dialog.findChild<QLineEdit*>("baseUrl");
  auto* portalUrl = dialog.findChild<QLineEdit*>("portalUrl");
  auto* outputFolder = dialog.findChild<QLineEdit*>("outputFolder");
  QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  const auto shownLines = [&](const char* color) {
    QString shown;
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (!label->isHidden() && label->styleSheet().contains(color)) shown += label->text();
    return shown;
  };
  struct Case {
    QLineEdit* field;
    QString text;
    const char* reason;  // empty: accepted
    const char* note = "";
  };
  const Case cases[] = {
      {baseUrl, "", "SNS のアドレスを入れてください"},
      {baseUrl, "ftp://sns.example.org/sns/", "https:// か http:// で始めて"},
      {baseUrl, "https://sns.example.org/", "SNS の場所（例: /sns/）"},
      {baseUrl, "https://sns.example.org:x/sns/", "ポート番号"},
      {baseUrl, "https://sns.example.org/sns/index.php?a=page_h_home", "",
       "https://sns.example.org/sns/ を使います"},
      {baseUrl, "https://sns.example.org/sns/", ""},
      {portalUrl, "ftp://x/", "https:// か http:// で始めて"},
      {portalUrl, "https://portal.example.com/login", "",
       "ポータル（portal.example.com）と SNS（sns.example.org）は別のサイトです"},
      {portalUrl, "https://SNS.example.org/login", ""},
      {outputFolder, "relative/folder", "/ から始まる"},
      {outputFolder, QString::fromStdString((folder.path() / "none").string()), "ありません"},
      {outputFolder, QString::fromStdString(folder.path().string()), ""},
      {outputFolder, "", ""},
  };
  for (const Case& c : cases) {
    c.field->setText(c.text);
    const QString problems = shownLines("#b00020");
    if (*c.reason) {
      EXPECT_TRUE(problems.contains(c.reason))
          << c.text.toStdString() << ": " << problems.toStdString();
      EXPECT_FALSE(ok->isEnabled()) << c.text.toStdString();
    } else {
      EXPECT_TRUE(problems.isEmpty()) << c.text.toStdString() << ": " << problems.toStdString();
    }
    const QString notes = shownLines("#555");
    EXPECT_TRUE(*c.note ? notes.contains(c.note) : notes.isEmpty())
        << c.text.toStdString() << ": " << notes.toStdString();
  }
  EXPECT_TRUE(ok->isEnabled());
  // Stored as typed: the portal, the site taken out of a pasted page's address.
  baseUrl->setText("sns.example.org/sns/index.php");
  EXPECT_EQ(dialog.stored().snsBaseUrl, "https://sns.example.org/sns/");
  EXPECT_EQ(dialog.stored().portalUrl, "https://SNS.example.org/login");
  portalUrl->clear();
  EXPECT_EQ(portalUrl->placeholderText(), "https://sns.example.org/");
  EXPECT_EQ(dialog.stored().portalUrl, "");
  EXPECT_EQ(dialog.stored().outputDir, "");
}

// No site set: the dialog opens at start; what it stores is what the window and the next start
// use. A portal left empty follows the SNS when it is changed later.
TEST(SettingsDialogTest, OpensAtStartWithoutASiteAndStoresWhatIsSet) {
  writeStoredSettings({});
  MainWindow window({}, idleRun());
  EXPECT_TRUE(hintLabel(window)->text().contains("まだ設定されていません"));
  // The window waits for the dialog beneath the test's wait, so a timer fills it in.
  SettingsFiller first([](SettingsDialog& dialog) {
    dialog.findChild<QLineEdit*>("baseUrl")->setText("http://127.0.0.1:1/sns/index.php?a=x");
    dialog.findChild<QCheckBox*>("autoResume")->setChecked(false);
  });
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.settings().snsBaseUrl.empty(); }, 30000));
  EXPECT_TRUE(first.filled());
  EXPECT_EQ(window.settings().snsBaseUrl, "http://127.0.0.1:1/sns/");
  EXPECT_EQ(window.settings().portalUrl, "http://127.0.0.1:1/");
  EXPECT_FALSE(window.settings().autoResume);
  EXPECT_EQ(urlEdit(window)->text(), "http://127.0.0.1:1/");
  // Nothing opened by itself: the hint begins with 接続.
  EXPECT_TRUE(hintLabel(window)->text().startsWith("「接続」を押して 127.0.0.1 にログインすると"))
      << hintLabel(window)->text().toStdString();
  EXPECT_TRUE(window.browser()->url().isEmpty());
  StoredSettings stored = readStoredSettings();
  EXPECT_EQ(stored.snsBaseUrl, "http://127.0.0.1:1/sns/");
  EXPECT_EQ(stored.portalUrl, "");
  EXPECT_EQ(stored.autoResume, false);

  // The host was mistyped: corrected, the portal follows it.
  SettingsFiller second([](SettingsDialog& dialog) {
    EXPECT_EQ(dialog.findChild<QLineEdit*>("portalUrl")->text(), "");
    dialog.findChild<QLineEdit*>("baseUrl")->setText("http://127.0.0.2:1/sns/");
  });
  QTimer::singleShot(0, &window, &MainWindow::editSettings);
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.filled() && !openDialog(); }, 30000));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return window.settings().portalUrl == "http://127.0.0.2:1/"; }));
  EXPECT_EQ(urlEdit(window)->text(), "http://127.0.0.2:1/");
  EXPECT_EQ(readStoredSettings().portalUrl, "");
  writeStoredSettings({});
}

// A dialog opened before its window first shows belongs to the window as shown: its
// WM_TRANSIENT_FOR names the window's native window, also once the browser's surface has made Qt
// replace it, so that a window manager keeps the dialog in front.
TEST(SettingsDialogTest, DialogBelongsToTheWindowAsShown) {
  MainWindow window({"http://127.0.0.1:1/sns/", "about:blank"}, idleRun());
  bool checked = false;
  QTimer checker;
  QObject::connect(&checker, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<SettingsDialog*>(openDialog());
    if (!dialog || checked) return;
    checked = true;
    // Long enough for the browser's surface to be made, however slowly.
    QTest::qWait(3000);
    const XConnection x;
    ASSERT_TRUE(x.connected());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(x.transientFor(dialog->winId()), window.winId());
    dialog->reject();
  });
  checker.start(20);
  QTimer::singleShot(0, &window, &MainWindow::editSettings);
  EXPECT_TRUE(QTest::qWaitFor([&] { return checked && !openDialog(); }, 30000));
  EXPECT_TRUE(checked);
}

// Nothing is requested before 接続 or Enter in the address box: the person may first check
// the address or the settings.
TEST_F(WindowTest, NothingIsRequestedBeforeConnect) {
  site().clearRequests();
  MainWindow fresh({site().baseUrl(), site().origin() + "/portal/"}, idleRun());
  fresh.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
  QTest::qWait(2000);
  EXPECT_EQ(site().requestTargets(), std::vector<std::string>{});
  EXPECT_TRUE(fresh.browser()->url().isEmpty());
  QTest::keyClick(urlEdit(fresh), Qt::Key_Return);
  EXPECT_TRUE(waitFor([&] { return fresh.browser()->url() == siteUrl("/portal/"); }));
  EXPECT_TRUE(waitFor([&] { return !site().requestTargets().empty(); }));
  EXPECT_EQ(site().requestTargets().front(), "/portal/");
}

// A close by the window manager while the settings dialog's folder chooser is open ends the
// program, as it does whatever other box is open.
TEST(SettingsDialogTest, WindowManagerCloseWhileChoosingAFolder) {
  MainWindow window({"http://127.0.0.1:1/sns/", "about:blank"}, idleRun());
  // A title of its own, so that only this window is closed.
  const QString title = "Mirebay Exporter folder chooser";
  window.setWindowTitle(title);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTimer opener;
  QObject::connect(&opener, &QTimer::timeout, [&] {
    auto* dialog = window.findChild<SettingsDialog*>();
    if (!dialog || !dialog->isVisible()) return;
    opener.stop();
    dialog->findChild<QPushButton*>("chooseFolder")->click();
  });
  bool closeSent = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* chooser = window.findChild<QFileDialog*>();
    if (!chooser || !chooser->isVisible()) return;
    closer.stop();
    QTest::qWait(300);
    closeSent = QProcess::execute(WM_CLOSE, {title, "main"}) == 0;
  });
  // A chooser that blocks holds every wait beneath it: put away after a while, so that the
  // test ends when the close was dropped.
  QTimer::singleShot(20000, &window, [&] {
    if (auto* chooser = window.findChild<QFileDialog*>()) chooser->reject();
    if (auto* dialog = window.findChild<SettingsDialog*>()) dialog->reject();
  });
  opener.start(20);
  closer.start(20);
  QTimer::singleShot(0, &window, &MainWindow::editSettings);
  EXPECT_TRUE(QTest::qWaitFor([&] { return closeSent && !window.isVisible(); }, 30000));
  EXPECT_TRUE(closeSent);
}

}  // namespace
}  // namespace mirebay::test
