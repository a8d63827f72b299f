// Time per page of the diary extractors on realistic pages, and of the extractors on pages of
// hostile shapes, with PCRE2's JIT and without it. The JIT switch holds for a whole process, so
// the run re-executes itself once with MIREBAY_PCRE2_NO_JIT=1 for the second set of figures.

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

#include "io/settings.h"
#include "model/records.h"
#include "pages/album_pages.h"
#include "pages/diary_list_pages.h"
#include "pages/diary_pages.h"
#include "pages/sign_in_page.h"
#include "text/pattern.h"

using namespace mirebay;

namespace {

// Runs per timing. The scaling checks pass 3 instead, as each of their pages is up to 4 MB.
constexpr int kRuns = 15;
// Page addresses handed to the extractors together with each page's text.
const std::string kEditUrl =
    "https://sns.example.org/sns/?m=pc&a=page_h_diary_edit&target_c_diary_id=7";
const std::string kCommentUrl =
    "https://sns.example.org/sns/?m=pc&a=page_fh_diary&target_c_diary_id=7&order=asc&page=1";

std::string number(int value) {
  return std::to_string(value);
}

// A navigation or side-bar line: links to other members' pages, none to an image.
std::string navigationLine(int index) {
  // Both links carry entity-escaped ampersands. The day runs 1..31 and the member number 0..96, so
  // line lengths vary as index grows.
  return "<li><a href=\"./?m=pc&amp;a=page_fh_diary&amp;target_c_diary_id=" + number(index) +
         "\" title=\"友達の日記 " + number(index) + "\">友達の日記 (" + number(index % 31 + 1) +
         "日)</a> <a href=\"./?m=pc&amp;a=page_f_home&amp;target_c_member_id=" +
         number(index % 97) + "\">メンバー" + number(index % 97) + "</a></li>";
}

// The text of the editor: Japanese prose with entity-escaped markup, as the textarea holds it.
std::string bodyLine(int index) {
  // Each paragraph carries escaped tags, quotes and an ampersand, a single backslash and a tab.
  // measureEdit requires the extracted body to equal it byte for byte, so any unescaping or
  // whitespace change fails the run.
  return "今日は" + number(index) +
         "番目の段落です。天気が良かったので &lt;b&gt;散歩&lt;/b&gt; に出かけ、"
         "&quot;公園&quot; で写真を撮りました &amp; 昼食を食べました。\\ (タブ\tあり)";
}

// subject and body hold exactly what is put into the page, so that measureEdit can compare what
// the extractor returns against them. text is the whole page.
struct EditPageParts {
  std::string subject = "長い日記 &amp; 写真";
  std::string body;
  std::string text;
};

// About bytes of edit page. lineBreak joins the markup lines and the body's lines: "\n" for
// the site's page as served, "" for a minified single-line page. imageLinks image links stand
// in the photo rows.
EditPageParts editPage(std::size_t bytes, const std::string& lineBreak, int imageLinks) {
  EditPageParts page;
  // A single-line page gets no "\r\n" inside the body either, so no line break occurs anywhere in
  // it.
  const std::string bodyBreak = lineBreak.empty() ? "" : "\r\n";
  // The body grows by whole paragraphs to at least half of bytes, and navigation below to at least
  // a quarter. Navigation appears twice, so a page asked for 1 << 20 bytes comes out at over 1 MiB
  // plus the fixed markup.
  for (int i = 0; page.body.size() < bytes / 2; ++i) page.body += bodyLine(i) + bodyBreak;

  std::string navigation;
  for (int i = 0; navigation.size() < bytes / 4; ++i) navigation += navigationLine(i) + lineBreak;
  std::string photos;
  // Each photo row links the full picture and its thumbnail. measureEdit expects one image per
  // row, so 20 rows must give 20 images.
  for (int i = 1; i <= imageLinks; ++i) {
    photos += "<a href=\"./img.php?filename=d_7_" + number(i) +
              "_abcdef.jpg&amp;m=pc\" target=\"_blank\"><img src=\"./img.php?filename=d_7_" +
              number(i) + "_abcdef.jpg&amp;w=120&amp;h=120&amp;m=pc\" alt=\"\" /></a>" + lineBreak;
  }
  const std::string& n = lineBreak;
  // The fields match measureEdit's checks: the subject input, the textarea body, the category
  // "旅行", and the checked "public" radio button set among two other choices.
  page.text = "<!DOCTYPE html>" + n + "<html lang=\"ja\">" + n + "<head>" + n +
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
              page.subject + "\" size=\"40\" /></td></tr>" + n +
              "<tr><th>本文</th><td><textarea name=\"body\" id=\"mce_editor_textarea\" "
              "rows=\"20\" cols=\"60\">" +
              page.body + "</textarea></td></tr>" + n + "<tr><th>写真</th><td>" + n + photos +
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

// Every fifth comment holds three photos, so comments[4] (i = 5) has three images and comments[0]
// none, as measureComments checks. 200 navigation lines sit both before and after the comments.
std::string commentPage(int count) {
  std::string comments;
  for (int i = 1; i <= count; ++i) {
    std::string photos;
    if (i % 5 == 0) {
      photos = "<ul class=\"photo\">\n";
      for (int p = 1; p <= 3; ++p) {
        photos += "<li><a href=\"./img.php?filename=dc_" + number(i) + "_" + number(p) +
                  ".jpg&amp;m=pc\" target=\"_blank\"><img src=\"./img.php?filename=dc_" +
                  number(i) + "_" + number(p) +
                  ".jpg&amp;w=120&amp;h=120&amp;m=pc\" alt=\"\" /></a></li>\n";
      }
      photos += "</ul>\n";
    }
    comments += "<dl>\n<dt>2012年<br />5月" + number(i % 28 + 1) + "日<br />" + number(i % 24) +
                ":" + number(10 + i % 50) +
                "<br /></dt>\n<dd>\n<div class=\"title\">\n<p class=\"heading\">"
                "<input type=\"checkbox\" name=\"target_c_diary_comment_id[]\" value=\"" +
                number(i) + "\" />\n<a href=\"./?m=pc&amp;a=page_f_home&amp;target_c_member_id=" +
                number(i % 13) + "\">メンバー" + number(i % 13) +
                "</a> さん\n</p>\n</div>\n<div class=\"body\">\n" + photos + "<p class=\"text\">" +
                bodyLine(i) + "<br />\n" + bodyLine(i + 1) + "</p>\n</div>\n</dd>\n</dl>\n";
  }
  std::string navigation;
  for (int i = 0; i < 200; ++i) navigation += navigationLine(i) + "\n";
  return "<html>\n<head>\n<title>日記</title>\n</head>\n<body>\n<ul class=\"globalNav\">\n" +
         navigation +
         "</ul>\n<div class=\"dparts commentList\"><div class=\"parts\">\n"
         "<script type=\"text/javascript\" src=\"./js/comment.js\"></script>\n"
         "<form action=\"./?m=pc&amp;a=page_fh_delete_comment\" method=\"post\">\n" +
         comments + "</form>\n</div></div>\n<ul class=\"sideNav\">\n" + navigation +
         "</ul>\n</body>\n</html>\n";
}

struct Times {
  double wallMs;
  double cpuMs;  // this thread's CPU time: steadier than wall time on a busy machine
};

// CPU time of the calling thread only, in milliseconds: seconds × 1000 plus nanoseconds /
// 1,000,000.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
  // Takes the element at index size / 2 after a partial sort: the 8th smallest of 15 runs, the 2nd
  // of 3.
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Wall and CPU medians are taken separately, so the two figures may come from different runs.
Times medianTimes(const std::function<void()>& action, int runs = kRuns) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuMs();
    action();
    cpu.push_back(threadCpuMs() - cpuStart);
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  return {median(wall), median(cpu)};
}

// Page size is shown in KB as bytes / 1024, next to the two median times.
void print(const char* name, std::size_t bytes, Times times) {
  std::printf("  %-44s %7.1f KB  wall %8.3f ms  cpu %8.3f ms\n", name, bytes / 1024.0, times.wallMs,
              times.cpuMs);
}

// The exception ends the measurements; main prints it and exits with status 1.
void check(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error("wrong result: " + what);
}

void measureEdit(const char* name, const EditPageParts& page, std::size_t images) {
  DiaryEntry data;
  // data is shared by all runs, so the checks below see the result of the last one.
  const Times times = medianTimes([&] { parseDiaryEdit(kEditUrl, page.text, data); });
  check(data.subject == page.subject, std::string(name) + " subject");
  check(data.body == page.body, std::string(name) + " body");
  check(data.images.size() == images, std::string(name) + " image count");
  check(data.category == "旅行", std::string(name) + " category");
  check(data.visibility == Visibility::Public, std::string(name) + " visibility");
  print(name, page.text.size(), times);
}

void measureComments(const char* name, const std::string& page, std::size_t expected) {
  std::vector<DiaryComment> comments;
  const Times times =
      medianTimes([&] { comments = parseDiaryComments(kCommentUrl, page).comments; });
  check(comments.size() == expected, std::string(name) + " comment count");
  // comments[4] is the fifth comment, the first with photos in commentPage.
  check(comments[4].images.size() == 3 && comments[0].images.empty(),
        std::string(name) + " comment photos");
  print(name, page.size(), times);
}

// A comment as the site shows one without its text paragraph (a deleted comment).
std::string commentWithoutText(int i) {
  return "<dl>\n<dt>2012年<br />5月" + number(i % 28 + 1) + "日<br />" + number(i % 24) +
         ":10<br /></dt>\n<dd>\n<div class=\"title\">\n<p class=\"heading\"><input "
         "type=\"checkbox\" "
         "name=\"target_c_diary_comment_id[]\" value=\"" +
         number(i) +
         "\" />\n<a href=\"./?m=pc&amp;a=page_f_home&amp;target_c_member_id=" + number(i) +
         "\">メンバー" + number(i) +
         "</a> さん\n</p>\n</div>\n<div class=\"body\">\n</div>\n</dd>\n</dl>\n";
}

// Only the script and the deletion form surround the comments, without the navigation commentPage
// adds, so the time is that of the comments alone.
std::string commentSection(const std::string& comments) {
  return "<html>\n<body>\n<script type=\"text/javascript\" src=\"./js/comment.js\"></script>\n"
         "<form action=\"./?m=pc&amp;a=page_fh_delete_comment\" method=\"post\">\n" +
         comments + "</form>\n</body>\n</html>\n";
}

template <typename Extract>
void measureHostile(const char* name, const std::string& page, std::size_t expected,
                    const Extract& extract) {
  // extract returns a count, compared with expected after the last run.
  std::size_t found = 0;
  const Times times = medianTimes([&] { found = extract(page); });
  check(found == expected, std::string(name) + ": " + std::to_string(found) + " found");
  print(name, page.size(), times);
}

void measureHostilePages() {
  std::string deleted;
  // Six deleted comments: none of them may come out as a comment.
  for (int i = 1; i <= 6; ++i) deleted += commentWithoutText(i);
  measureHostile("comments: six without their text block", commentSection(deleted), 0,
                 [](const std::string& page) {
                   return parseDiaryComments(kCommentUrl, page).comments.size();
                 });

  std::string headers;
  while (headers.size() < (1 << 20)) headers += "<dl>\n<dt>1年<br />1月1日<br />1:1<br />";
  measureHostile("comments: 1 MB of unterminated headers", commentSection(headers), 0,
                 [](const std::string& page) {
                   return parseDiaryComments(kCommentUrl, page).comments.size();
                 });

  std::string links;
  // count ends as the number of links written, which is how many parseEditLinks must find.
  int count = 0;
  for (; links.size() < (1 << 20); ++count)
    links += "<a href=\"./?m=pc&amp;a=page_h_diary_edit&amp;id=" + number(count) + "\">編集</a> ";
  measureHostile("edit links: 1 MB single line, all links", links, count,
                 [](const std::string& page) { return parseEditLinks(kEditUrl, page).size(); });
  std::string others;
  // Ids continue from count, so none repeats an edit link's. These member-page links must yield no
  // album link.
  while (others.size() < (1 << 20))
    others += "<a href=\"./?m=pc&amp;a=page_f_home&amp;id=" + number(count++) + "\">メンバー</a> ";
  measureHostile("album links: 1 MB single line, no album", others, 0, [](const std::string& page) {
    return parseAlbumLinks("https://sns.example.org/sns/", page).size();
  });

  std::string nearMisses;
  // Each block has a picture link and a "写真を編集" link, then a "</p>" with no paragraph opened
  // before it. None may be taken as a picture.
  for (int i = 0; i < 1000; ++i) {
    nearMisses += "<a href=\"./?m=pc&amp;a=page_fh_album_image_show&amp;id=" + number(i) +
                  "\"><img src=\"./img.php?filename=a" + number(i) +
                  ".jpg\" alt=\"\" /></a><br /><a href=\"./?id=" + number(i) +
                  "\">写真を編集</a></p>";
  }
  measureHostile("pictures: 1,000 near misses on one line", nearMisses, 0,
                 [](const std::string& page) {
                   return parseAlbumPictures("https://sns.example.org/sns/", page).size();
                 });
}

// Appends whole pieces, so the text ends at bytes or up to one piece past it. The scaling checks
// divide its size by the piece's size to count pieces.
std::string repeated(const std::string& piece, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  return text;
}

// The time of an extractor on a hostile page of 1 MB and of 4 MB of the same shape: linear time
// gives a ratio near 4, quadratic near 16; above 10 fails the benchmark. extract returns how many
// items it got wrong: found in near misses, or lost.
void measureScaling(const char* name, const std::string& piece,
                    const std::function<std::size_t(const std::string&)>& extract) {
  Times times[2];
  std::size_t bytes[2] = {1 << 20, 4 << 20};
  for (int i = 0; i < 2; ++i) {
    const std::string page = repeated(piece, bytes[i]);
    // The check runs inside the timed action, so its cost is counted and every run's result is
    // checked.
    times[i] = medianTimes([&] { check(extract(page) == 0, std::string(name) + ": wrong"); }, 3);
  }
  // Worked: 20 ms at 1 MB and 80 ms at 4 MB give x4.0; 320 ms would give x16 and fail. CPU time is
  // used, and the 0.001 floor keeps a near-zero first time from dividing by zero.
  const double ratio = times[1].cpuMs / std::max(times[0].cpuMs, 0.001);
  std::printf("  %-44s 1 MB cpu %8.1f ms, 4 MB cpu %8.1f ms (x%.1f)\n", name, times[0].cpuMs,
              times[1].cpuMs, ratio);
  check(ratio < 10, std::string(name) + ": the time grows faster than the page");
}

void measureScalingPages() {
  const std::string base = "https://sns.example.org/sns/";
  auto albumLinks = [&](const std::string& page) { return parseAlbumLinks(base, page).size(); };
  // Link-and-image pairs whose alt text is not the one an album link has, one per line.
  measureScaling("album links: lines of near misses", "<a href=\"x\"><img alt=\"詳細を見た\">\n",
                 albumLinks);
  // Capitalised tags with the image tag never closed, and no line breaks.
  measureScaling("album links: capitals, one line", "<A HREF=\"x\"><IMG ", albumLinks);
  measureScaling("pictures: lines of near misses",
                 "<a href=\"./?a=page_fh_album_image_show\"><img src=\"x\" alt=\"\" /></a>\n",
                 [&](const std::string& page) { return parseAlbumPictures(base, page).size(); });
  // Every picture's caption paragraph left open: each one's search for its "</p>" once ran to
  // the end of the page. Every picture is kept, with its own caption alone.
  const std::string openCaption =
      "<a href=\"./?a=page_fh_album_image_show\"><img src=\"x\" /></a><a "
      "href=\"y\">写真を編集</a><p class=\"text\">c\n";
  // Returns pictures lost plus pictures whose caption is not exactly "c\n". Worked: 1,000 pieces
  // giving 998 pictures, one with a longer caption, returns 2 + 1 = 3.
  auto captionsWrong = [&](const std::string& page) {
    const std::vector<AlbumPicture> pictures = parseAlbumPictures(base, page);
    return page.size() / openCaption.size() - pictures.size() +
           std::ranges::count_if(pictures,
                                 [](const AlbumPicture& p) { return p.description != "c\n"; });
  };
  measureScaling("pictures: captions never closed", openCaption, captionsWrong);
  // The same with one "</p>" at the very end: each caption once ran to it, a caption output
  // growing with the square of the page.
  measureScaling("pictures: one caption end, at the page's end", openCaption,
                 [&](const std::string& page) { return captionsWrong(page + "</p>"); });
  // Each caption holding an object left open, which lets the blocks after it belong to the
  // caption: each one once ran to the page's one "</p>".
  const std::string objectCaption =
      "<a href=\"./?a=page_fh_album_image_show\"><img src=\"x\" /></a><a "
      "href=\"y\">写真を編集</a><p class=\"text\">c<object>\n";
  measureScaling(
      "pictures: captions holding open objects", objectCaption, [&](const std::string& page) {
        // Here page.size() is taken without the appended "</p>".
        const std::vector<AlbumPicture> pictures = parseAlbumPictures(base, page + "</p>");
        return page.size() / objectCaption.size() - pictures.size() +
               std::ranges::count_if(
                   pictures, [](const AlbumPicture& p) { return p.description != "c<object>\n"; });
      });
  measureScaling("edit links: capitals, lines", "<A HREF=\"x\">\n",
                 [](const std::string& page) { return parseEditLinks(kEditUrl, page).size(); });
  measureScaling("comments: deleted ones", commentWithoutText(3), [](const std::string& page) {
    // commentSection wraps the page inside the timed action, so its copy is included in the time.
    return parseDiaryComments(kCommentUrl, commentSection(page)).comments.size();
  });
  // Comments with nothing closed but their terms, each body holding an object left open: each
  // body ends where the next comment starts, not at the page's end.
  const std::string openComment =
      "<dl>\n<dt>2012年<br />5月4日<br />3:10<br /></dt>\n<dd>\n<div class=\"title\">\n"
      "<p class=\"heading\"><a href=\"./?m=pc\">メンバー</a> さん\n<div class=\"body\">\n"
      "<p class=\"text\">t<object>\n";
  measureScaling("comments: paragraphs left open, open objects", openComment,
                 [&](const std::string& page) {
                   const std::vector<DiaryComment> comments =
                       parseDiaryComments(kCommentUrl, commentSection(page)).comments;
                   return page.size() / openComment.size() - comments.size() +
                          std::ranges::count_if(comments, [](const DiaryComment& c) {
                            // Each comment must keep its own body up to the next comment's start,
                            // and the member name from its heading link.
                            return c.body != "t<object>\n" || c.name != "メンバー";
                          });
                 });
  // The value attribute is never closed. holdsSignInForm's bool becomes 1 if it finds a form, so 0
  // is the only passing result.
  measureScaling("sign-in check: open inputs", "<input type=\"password\" value=\"",
                 [](const std::string& page) { return std::size_t(holdsSignInForm(page)); });
  // Password inputs with no enclosing form, which must not count as a sign-in form.
  measureScaling("sign-in check: inputs outside a form", "<input type=password>",
                 [](const std::string& page) { return std::size_t(holdsSignInForm(page)); });
}

// Returns whether the JIT was in use.
bool runMeasurements() {
  // Compiled only to ask whether patterns in this process use the JIT.
  const Pattern probe("x", PatternOptions::Default);
  std::printf("PCRE2 JIT %s; median of %d runs per page\n", probe.usesJit() ? "on" : "off", kRuns);
  measureEdit("ParseDiaryEdit, 1 MB multi-line, 20 images", editPage(1 << 20, "\n", 20), 20);
  measureEdit("ParseDiaryEdit, 1 MB single line, no image", editPage(1 << 20, "", 0), 0);
  measureComments("ParseDiaryComments, 50 comments", commentPage(50), 50);
  measureHostilePages();
  measureScalingPages();
  // Flushed so this run's figures reach stdout before the child's.
  std::fflush(stdout);
  return probe.usesJit();
}

// Runs this program again with the JIT switched off; its figures follow ours on stdout.
int runWithoutJit() {
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    // Set only in the child, so that the new process starts with the JIT switched off.
    setenv("MIREBAY_PCRE2_NO_JIT", "1", 1);
    // /proc/self/exe names the running executable on Linux, so the same program starts again.
    // _exit after a failed exec leaves the parent's buffered output alone.
    execl("/proc/self/exe", "extract_bench", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return 1;
  // A child killed by a signal counts as a failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main() {
  // Applied before any pattern is built, including runMeasurements' probe.
  mirebay::applyPatternJitSwitch();
  try {
    // With the JIT off, as in the re-executed child, the program ends after one set of figures, so
    // it forks at most once.
    if (!runMeasurements()) return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "extract_bench: %s\n", error.what());
    return 1;
  }
  std::printf("\n");
  std::fflush(stdout);
  return runWithoutJit();
}
