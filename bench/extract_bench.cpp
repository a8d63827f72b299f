// Time per page of the diary extractors on realistic pages, with PCRE2's JIT and without it.
// The JIT switch holds for a whole process, so the run re-executes itself once with
// MIREBAY_PCRE2_NO_JIT=1 for the second set of figures.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Pattern.h"
#include "UCommon.h"

using namespace mirebay;

namespace {

constexpr int kRuns = 15;
const std::string kEditURL =
    "https://sns.example.org/sns/?m=pc&a=page_h_diary_edit&target_c_diary_id=7";
const std::string kCommentURL =
    "https://sns.example.org/sns/?m=pc&a=page_fh_diary&target_c_diary_id=7&order=asc&page=1";

std::string Number(int AValue) {
  return std::to_string(AValue);
}

// A navigation or side-bar line: links to other members' pages, none to an image.
std::string NavigationLine(int AIndex) {
  return "<li><a href=\"./?m=pc&amp;a=page_fh_diary&amp;target_c_diary_id=" + Number(AIndex) +
         "\" title=\"友達の日記 " + Number(AIndex) + "\">友達の日記 (" + Number(AIndex % 31 + 1) +
         "日)</a> <a href=\"./?m=pc&amp;a=page_f_home&amp;target_c_member_id=" +
         Number(AIndex % 97) + "\">メンバー" + Number(AIndex % 97) + "</a></li>";
}

// The text of the editor: Japanese prose with entity-escaped markup, as the textarea holds it.
std::string BodyLine(int AIndex) {
  return "今日は" + Number(AIndex) +
         "番目の段落です。天気が良かったので &lt;b&gt;散歩&lt;/b&gt; に出かけ、"
         "&quot;公園&quot; で写真を撮りました &amp; 昼食を食べました。\\ (タブ\tあり)";
}

struct TEditPageParts {
  std::string Subject = "長い日記 &amp; 写真";
  std::string Body;
  std::string Text;
};

// About ABytes of edit page. ALineBreak joins the markup lines and the body's lines: "\n" for
// the site's page as served, "" for a minified single-line page. AImageLinks image links stand
// in the photo rows.
TEditPageParts EditPage(std::size_t ABytes, const std::string& ALineBreak, int AImageLinks) {
  TEditPageParts page;
  const std::string bodyBreak = ALineBreak.empty() ? "" : "\r\n";
  for (int i = 0; page.Body.size() < ABytes / 2; ++i) page.Body += BodyLine(i) + bodyBreak;

  std::string navigation;
  for (int i = 0; navigation.size() < ABytes / 4; ++i) navigation += NavigationLine(i) + ALineBreak;
  std::string photos;
  for (int i = 1; i <= AImageLinks; ++i) {
    photos += "<a href=\"./img.php?filename=d_7_" + Number(i) +
              "_abcdef.jpg&amp;m=pc\" target=\"_blank\"><img src=\"./img.php?filename=d_7_" +
              Number(i) + "_abcdef.jpg&amp;w=120&amp;h=120&amp;m=pc\" alt=\"\" /></a>" + ALineBreak;
  }
  const std::string& n = ALineBreak;
  page.Text = "<!DOCTYPE html>" + n + "<html lang=\"ja\">" + n + "<head>" + n +
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />" + n +
              "<title>日記を編集する</title>" + n + "</head>" + n + "<body>" + n +
              "<form action=\"./\" method=\"get\"><input type=\"text\" name=\"keyword\" value=\"\" "
              "/><input type=\"submit\" value=\"検索\" /></form>" +
              n + "<ul class=\"globalNav\">" + n + navigation + "</ul>" + n +
              "<form action=\"./?m=pc&amp;a=do_h_diary_edit_update\" method=\"post\">" + n +
              "<input type=\"hidden\" name=\"target_c_diary_id\" value=\"7\" />" + n +
              "<table class=\"form\">" + n +
              "<tr><th>タイトル</th><td><input type=\"text\" "
              "class=\"input_text\" name=\"subject\" value=\"" +
              page.Subject + "\" size=\"40\" /></td></tr>" + n +
              "<tr><th>本文</th><td><textarea name=\"body\" id=\"mce_editor_textarea\" "
              "rows=\"20\" cols=\"60\">" +
              page.Body + "</textarea></td></tr>" + n + "<tr><th>写真</th><td>" + n + photos +
              "</td></tr>" + n +
              "<tr><th>カテゴリ</th><td><input type=\"text\" id=\"category\" name=\"category\" "
              "value=\"旅行\" /></td></tr>" +
              n + "<tr><th>公開範囲</th><td>" + n +
              "<input type=\"radio\" name=\"public_flag\" value=\"public\" checked=\"checked\" "
              "/>全員に公開" +
              n +
              "<input type=\"radio\" name=\"public_flag\" value=\"friend\" />マイフレンドまで公開" +
              n + "<input type=\"radio\" name=\"public_flag\" value=\"private\" />公開しない" + n +
              "</td></tr>" + n + "</table>" + n + "</form>" + n + "<ul class=\"sideNav\">" + n +
              navigation + "</ul>" + n + "</body>" + n + "</html>" + n;
  return page;
}

std::string CommentPage(int AComments) {
  std::string comments;
  for (int i = 1; i <= AComments; ++i) {
    std::string photos;
    if (i % 5 == 0) {
      photos = "<ul class=\"photo\">\n";
      for (int p = 1; p <= 3; ++p) {
        photos += "<li><a href=\"./img.php?filename=dc_" + Number(i) + "_" + Number(p) +
                  ".jpg&amp;m=pc\" target=\"_blank\"><img src=\"./img.php?filename=dc_" +
                  Number(i) + "_" + Number(p) +
                  ".jpg&amp;w=120&amp;h=120&amp;m=pc\" alt=\"\" /></a></li>\n";
      }
      photos += "</ul>\n";
    }
    comments += "<dl>\n<dt>2012年<br />5月" + Number(i % 28 + 1) + "日<br />" + Number(i % 24) +
                ":" + Number(10 + i % 50) +
                "<br /></dt>\n<dd>\n<div class=\"title\">\n<p class=\"heading\">"
                "<input type=\"checkbox\" name=\"target_c_diary_comment_id[]\" value=\"" +
                Number(i) + "\" />\n<a href=\"./?m=pc&amp;a=page_f_home&amp;target_c_member_id=" +
                Number(i % 13) + "\">メンバー" + Number(i % 13) +
                "</a> さん\n</p>\n</div>\n<div class=\"body\">\n" + photos + "<p class=\"text\">" +
                BodyLine(i) + "<br />\n" + BodyLine(i + 1) + "</p>\n</div>\n</dd>\n</dl>\n";
  }
  std::string navigation;
  for (int i = 0; i < 200; ++i) navigation += NavigationLine(i) + "\n";
  return "<html>\n<head>\n<title>日記</title>\n</head>\n<body>\n<ul class=\"globalNav\">\n" +
         navigation +
         "</ul>\n<div class=\"dparts commentList\"><div class=\"parts\">\n"
         "<script type=\"text/javascript\" src=\"./js/comment.js\"></script>\n"
         "<form action=\"./?m=pc&amp;a=page_fh_delete_comment\" method=\"post\">\n" +
         comments + "</form>\n</div></div>\n<ul class=\"sideNav\">\n" + navigation +
         "</ul>\n</body>\n</html>\n";
}

struct TTimes {
  double WallMs;
  double CpuMs;  // this thread's CPU time: steadier than wall time on a busy machine
};

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double Median(std::vector<double> AValues) {
  std::nth_element(AValues.begin(), AValues.begin() + AValues.size() / 2, AValues.end());
  return AValues[AValues.size() / 2];
}

TTimes MedianTimes(const std::function<void()>& AAction) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    AAction();
    cpu.push_back(ThreadCpuMs() - cpuStart);
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  return {Median(wall), Median(cpu)};
}

void Print(const char* AName, std::size_t ABytes, TTimes ATimes) {
  std::printf("  %-44s %7.1f KB  wall %8.3f ms  cpu %8.3f ms\n", AName, ABytes / 1024.0,
              ATimes.WallMs, ATimes.CpuMs);
}

void Check(bool ACondition, const std::string& AWhat) {
  if (!ACondition) throw std::runtime_error("wrong result: " + AWhat);
}

void MeasureEdit(const char* AName, const TEditPageParts& APage, std::size_t AImages) {
  TDiaryData data;
  const TTimes times = MedianTimes([&] { ParseDiaryEdit(kEditURL, APage.Text, data); });
  Check(data.Subject == APage.Subject, std::string(AName) + " subject");
  Check(data.Body == APage.Body, std::string(AName) + " body");
  Check(data.Images.size() == AImages, std::string(AName) + " image count");
  Check(data.Category == "旅行", std::string(AName) + " category");
  Check(data.PublicFlag == TPublicFlag::pfPublic, std::string(AName) + " visibility");
  Print(AName, APage.Text.size(), times);
}

void MeasureComments(const char* AName, const std::string& APage, std::size_t AComments) {
  std::vector<TDiaryComment> comments;
  const TTimes times = MedianTimes([&] { comments = ParseDiaryComments(kCommentURL, APage); });
  Check(comments.size() == AComments, std::string(AName) + " comment count");
  Check(comments[4].Images.size() == 3 && comments[0].Images.empty(),
        std::string(AName) + " comment photos");
  Print(AName, APage.size(), times);
}

// Returns whether the JIT was in use.
bool RunMeasurements() {
  const TPattern probe("x", TPatternOptions::Default);
  std::printf("PCRE2 JIT %s; median of %d runs per page\n", probe.UsesJit() ? "on" : "off", kRuns);
  MeasureEdit("ParseDiaryEdit, 1 MB multi-line, 20 images", EditPage(1 << 20, "\n", 20), 20);
  MeasureEdit("ParseDiaryEdit, 1 MB single line, no image", EditPage(1 << 20, "", 0), 0);
  MeasureComments("ParseDiaryComments, 50 comments", CommentPage(50), 50);
  std::fflush(stdout);
  return probe.UsesJit();
}

// Runs this program again with the JIT switched off; its figures follow ours on stdout.
int RunWithoutJit() {
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    setenv("MIREBAY_PCRE2_NO_JIT", "1", 1);
    execl("/proc/self/exe", "extract_bench", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main() {
  try {
    if (!RunMeasurements()) return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "extract_bench: %s\n", error.what());
    return 1;
  }
  std::printf("\n");
  std::fflush(stdout);
  return RunWithoutJit();
}
