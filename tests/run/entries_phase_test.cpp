/*
 * Tests of the entries phase of an export run against a scripted fake SNS. Each test scripts the
 * diary list, one month and each entry's edit, view and comment pages through RunEntries, then
 * runs the export. It then checks the exact document text, the order of requested targets and the
 * reported progress positions. The fixture holds the Asia/Tokyo zone, so every created_at carries
 * +09:00. The parameterized suite breaks the second of two entries in four ways and checks that
 * the first stays whole in a document that still closes properly.
 */
#include "model/export_error.h"
#include "run_fixture.h"
#include "site_targets.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

// Page 1 of the month link that scriptMonth puts on the list, after its "&amp;" are replaced. Page
// 2 is never scripted, yet the run still requests it, as the request order checked below shows.
const std::string kMonth1 = "/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1";

class RunEntries : public RunFixture {
 protected:
  // A member, so the zone holds for the whole test; the expected times such as
  // 2012-05-06T21:30:00.000+09:00 depend on it.
  ScopedTimeZone zone{"Asia/Tokyo"};
  // One month holding the given entries; each entry's edit and view pages must be scripted.
  void scriptMonth(const std::vector<int>& ids) {
    // The link is given as the page holds it, with "&amp;", so it also exercises resolving it to
    // kMonth1.
    sns.setPage(kDiaryList, diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
    std::vector<std::string> links;
    for (int id : ids)
      links.push_back("./?m=pc&amp;a=page_h_diary_edit&amp;id=" + std::to_string(id));
    sns.setPage(kMonth1, monthPage(links));
  }
  // commentPages[0] becomes comment page 1, and the page after the last scripted one is left
  // unscripted. The default date becomes 2012-05-06T21:30:00.000+09:00 in the document.
  void scriptEntry(int id, const EditPageFields& fields,
                   const std::vector<std::vector<CommentFields>>& commentPages = {},
                   const std::string& date = "2012年<br />5月6日<br />21:30") {
    sns.setPage(editTarget(id), editPage(fields));
    sns.setPage(viewTarget(id), viewPage(date));
    for (std::size_t page = 0; page < commentPages.size(); ++page)
      sns.setPage(commentTarget(id, static_cast<int>(page) + 1), commentPage(commentPages[page]));
  }
  void scriptImage(const std::string& target, const std::string& body) {
    // Status 200 with an image content type; the tests use the file name itself as the body.
    sns.setPage(target, body, 200, "image/jpeg");
  }
  // Keeps only the img.php targets, in request order, so the tests can check which downloads
  // happened and in what sequence.
  std::vector<std::string> imageRequests() const {
    std::vector<std::string> images;
    for (const std::string& target : sns.requestTargets())
      if (target.find("img.php") != std::string::npos) images.push_back(target);
    return images;
  }
};

}  // namespace

TEST_F(RunEntries, PageTextTravelsIntoTheDocumentByteForByte) {
  const std::string tricky =
      "日本語\r\n\"quoted\" back\\slash\ttab\x01 \xE2\x80\xA8 <b>bold</b> &lt;&amp;&gt; it's";
  scriptMonth({1});
  // One image link is relative with "&amp;" and one is absolute; both resolve to
  // /sns/img.php?filename=...&m=pc. The flag "FRIEND" is written as "friend". The first comment
  // gives no date, so its time comes from CommentFields' default, shown below as 2012-05-07T08:05.
  scriptEntry(
      1,
      {.subject = "件名 &quot;x&quot; \\ <i>",
       .body = tricky,
       .imageLinks = {"./img.php?filename=e_1.jpg&amp;m=pc", "/sns/img.php?filename=e_2.jpg&m=pc"},
       .category = "カテゴリ\t1",
       .flag = "FRIEND"},
      {{{.name = "友人 <A>",
         .body = "ありがとう\r\n\"!\"",
         .photoLinks = {"./img.php?filename=c_1.jpg&amp;m=pc"}},
        {.date = "2012年<br />11月30日<br />23:59", .name = "b", .body = ""}},
       {{.date = "2013年<br />1月1日<br />0:00", .name = "c", .body = "third"}}});
  for (const char* name : {"e_1.jpg", "e_2.jpg", "c_1.jpg"})
    scriptImage("/sns/img.php?filename=" + std::string(name) + "&m=pc", name);
  run();

  // Lines end in CR LF with two-space indents. Keys come in a fixed order: subject, body, images,
  // category, flag, created_at, comments. The images lists hold file names only.
  const std::string expected =
      "{\r\n"
      "  \"entries\": [\r\n"
      "    {\r\n"
      "      \"subject\": \"件名 &quot;x&quot; \\\\ <i>\",\r\n"
      "      \"body\": \"日本語\\r\\n\\\"quoted\\\" back\\\\slash\\ttab\\u0001 \\u2028 <b>bold</b> "
      "&lt;&amp;&gt; it's\",\r\n"
      "      \"images\": [\r\n"
      "        \"e_1.jpg\",\r\n"
      "        \"e_2.jpg\"\r\n"
      "      ],\r\n"
      "      \"category\": \"カテゴリ\\t1\",\r\n"
      "      \"flag\": \"friend\",\r\n"
      "      \"created_at\": \"2012-05-06T21:30:00.000+09:00\",\r\n"
      "      \"comments\": [\r\n"
      "        {\r\n"
      "          \"created_at\": \"2012-05-07T08:05:00.000+09:00\",\r\n"
      "          \"name\": \"友人 <A>\",\r\n"
      "          \"body\": \"ありがとう\\r\\n\\\"!\\\"\",\r\n"
      "          \"images\": [\r\n"
      "            \"c_1.jpg\"\r\n"
      "          ]\r\n"
      "        },\r\n"
      "        {\r\n"
      "          \"created_at\": \"2012-11-30T23:59:00.000+09:00\",\r\n"
      "          \"name\": \"b\",\r\n"
      "          \"body\": \"\",\r\n"
      "          \"images\": []\r\n"
      "        },\r\n"
      "        {\r\n"
      "          \"created_at\": \"2013-01-01T00:00:00.000+09:00\",\r\n"
      "          \"name\": \"c\",\r\n"
      "          \"body\": \"third\",\r\n"
      "          \"images\": []\r\n"
      "        }\r\n"
      "      ]\r\n"
      "    }\r\n"
      "  ],\r\n"
      "  \"albums\": []\r\n"
      "}";
  EXPECT_EQ(documentText(), expected);
  EXPECT_TRUE(completed);
  // After the list and two month pages: edit, view, comment pages 1 to 3 (3 yields nothing), then
  // the three images in order.
  const std::vector<std::string> targets = sns.requestTargets();
  // Index 0 is the diary list and indexes 1 and 2 are month pages 1 and 2, so the entry's requests
  // start at index 3. Comment page 3 is unscripted and ends the comment paging.
  EXPECT_EQ(std::vector<std::string>(targets.begin() + 3, targets.begin() + 8),
            (std::vector<std::string>{editTarget(1), viewTarget(1), commentTarget(1, 1),
                                      commentTarget(1, 2), commentTarget(1, 3)}));
  EXPECT_EQ(imageRequests(), (std::vector<std::string>{"/sns/img.php?filename=e_1.jpg&m=pc",
                                                       "/sns/img.php?filename=e_2.jpg&m=pc",
                                                       "/sns/img.php?filename=c_1.jpg&m=pc"}));
}

TEST_F(RunEntries, DiaryImagesAreListedEntryThenItsCommentsInOrder) {
  scriptMonth({1, 2});
  // Entry 2's comment repeats a1.jpg, and the expected names show it downloaded a second time,
  // giving seven requests.
  scriptEntry(1, {.imageLinks = {"./img.php?filename=a1.jpg&amp;m=pc"}},
              {{{.photoLinks = {"./img.php?filename=a2.jpg&amp;m=pc"}}},
               {{.photoLinks = {"./img.php?filename=a3.jpg&amp;m=pc"}}}});
  scriptEntry(
      2,
      {.imageLinks = {"./img.php?filename=b1.jpg&amp;m=pc", "./img.php?filename=b2.jpg&amp;m=pc"}},
      {{{.photoLinks = {"./img.php?filename=b3.jpg&amp;m=pc",
                        "./img.php?filename=a1.jpg&amp;m=pc"}}}});
  run();
  std::vector<std::string> names;
  for (const std::string& target : imageRequests())
    names.push_back(target.substr(target.find('=') + 1, target.find('&') - target.find('=') - 1));
  EXPECT_EQ(names, (std::vector<std::string>{"a1.jpg", "a2.jpg", "a3.jpg", "b1.jpg", "b2.jpg",
                                             "b3.jpg", "a1.jpg"}));
  // Step 1 has two entries, step 2 seven images: 100, 150, 200, then 214, 228, ...
  const std::vector<int> positions = reportedPositions();
  // Each step spans 100 positions. Two entries advance by 50 each, and seven images by 100/7 each:
  // 200 + 100/7 = 214.28 is reported as 214, and 200 + 200/7 = 228.57 as 228.
  EXPECT_EQ(std::vector<int>(positions.begin() + 1, positions.begin() + 4),
            (std::vector<int>{100, 150, 200}));
  EXPECT_EQ(positions.back(), 400);
}

// Comments are read to the last page however many there are; comment pages that show the same
// comments again stop the run there, naming the page.
TEST_F(RunEntries, CommentsAreReadToTheLastPageAndARepeatingPagerStopsTheRun) {
  scriptMonth({1});
  scriptEntry(1, {});
  // Each page has a different body, so none repeats. Page 106 is unscripted and is the last one
  // requested.
  for (int page = 1; page <= 105; ++page)
    sns.setPage(commentTarget(1, page), commentPage({{.body = "c" + std::to_string(page)}}));
  run();
  std::vector<std::string> targets = sns.requestTargets();
  EXPECT_EQ(std::count(targets.begin(), targets.end(), commentTarget(1, 106)), 1);
  EXPECT_EQ(countOf(documentText(), "\"body\": \"c"), 105u);
  EXPECT_TRUE(completed);

  // The second run reuses the fixture, so the requests are cleared to count only this run's. Pages
  // 1 to 5 now show the same comment: page 2 adds nothing new, so the error names page 2 and page
  // 3 is never requested.
  sns.clearRequests();
  for (int page = 1; page <= 5; ++page)
    sns.setPage(commentTarget(1, page), commentPage({{.body = "same"}}));
  const std::string message = errorOf([this] { run(); });
  EXPECT_PRED2(contains, message, commentTarget(1, 2));
  EXPECT_PRED2(contains, message, "pager does not end");
  targets = sns.requestTargets();
  EXPECT_EQ(std::count(targets.begin(), targets.end(), commentTarget(1, 3)), 0);
}

// Deleted comments are left out; each real comment keeps its own author, date and text, and a
// page of deleted comments does not end the paging.
TEST_F(RunEntries, DeletedCommentsLeaveTheOthersWhole) {
  scriptMonth({1});
  // Page 2 holds only deleted comments, one of them repeated from page 1. Paging still goes on to
  // page 3 and stops at unscripted page 4.
  const CommentFields deletedA{
      .date = "2012年<br />5月3日<br />18:40", .name = "a", .deleted = true};
  const CommentFields deletedB{
      .date = "2012年<br />5月4日<br />07:00", .name = "c", .deleted = true};
  scriptEntry(1, {},
              {{deletedA, {.date = "2012年<br />5月7日<br />08:05", .name = "b", .body = "hi"}},
               {deletedA, deletedB},
               {{.date = "2012年<br />5月8日<br />10:00", .name = "d", .body = "one"},
                deletedB,
                {.date = "2012年<br />5月9日<br />11:00", .name = "e", .body = "two"}}});
  run();
  const std::string document = documentText();
  // Cuts the text from the comments key up to its closing bracket line, so only the comment array
  // is compared.
  const std::string comments = document.substr(document.find("\"comments\": ["));
  EXPECT_EQ(comments.substr(0, comments.find("\r\n      ]")),
            "\"comments\": [\r\n"
            "        {\r\n"
            "          \"created_at\": \"2012-05-07T08:05:00.000+09:00\",\r\n"
            "          \"name\": \"b\",\r\n"
            "          \"body\": \"hi\",\r\n"
            "          \"images\": []\r\n"
            "        },\r\n"
            "        {\r\n"
            "          \"created_at\": \"2012-05-08T10:00:00.000+09:00\",\r\n"
            "          \"name\": \"d\",\r\n"
            "          \"body\": \"one\",\r\n"
            "          \"images\": []\r\n"
            "        },\r\n"
            "        {\r\n"
            "          \"created_at\": \"2012-05-09T11:00:00.000+09:00\",\r\n"
            "          \"name\": \"e\",\r\n"
            "          \"body\": \"two\",\r\n"
            "          \"images\": []\r\n"
            "        }");
  const std::vector<std::string> targets = sns.requestTargets();
  EXPECT_EQ(std::count(targets.begin(), targets.end(), commentTarget(1, 4)), 1);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), commentTarget(1, 5)), 0);
}

TEST_F(RunEntries, AnEntryWithoutCommentsOrImagesCostsThreeRequests) {
  scriptMonth({1});
  scriptEntry(1, {.flag = "nobody"});
  run();
  // Requests: the list and month pages 1 and 2, then edit, view and comment page 1, then album
  // list page 1. A flag of "nobody" is written as "private".
  EXPECT_EQ(sns.requestTargets().size(), 3u + 3u + 1u);  // listing, entry, album list
  const std::string document = documentText();
  EXPECT_NE(document.find("\"images\": [],"), std::string::npos);
  EXPECT_NE(document.find("\"flag\": \"private\""), std::string::npos);
  EXPECT_NE(document.find("\"comments\": []\r\n"), std::string::npos);
}

// The link lacks the edit action, so the same target is requested twice, first as the edit page
// and then as the view page. Its comment pages follow with "&order=asc&page=1" appended. The body
// joins an edit page and a view page so that both reads find their fields.
TEST_F(RunEntries, AnEditLinkWithoutTheEditActionIsItsOwnViewPage) {
  sns.setPage(kDiaryList, diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  sns.setPage(kMonth1, monthPage({"./?m=pc&amp;a=diary&amp;id=5"}));
  sns.setPage("/sns/?m=pc&a=diary&id=5",
              editPage({.subject = "both"}) + viewPage("2012年<br />5月6日<br />21:30"));
  run();
  const std::vector<std::string> targets = sns.requestTargets();
  EXPECT_EQ(targets.at(3), "/sns/?m=pc&a=diary&id=5");
  EXPECT_EQ(targets.at(4), "/sns/?m=pc&a=diary&id=5");
  EXPECT_EQ(targets.at(5), "/sns/?m=pc&a=diary&id=5&order=asc&page=1");
  EXPECT_TRUE(completed);
}

// The entry is written with an empty string in its images list, and the error names the resolved
// URL. No img.php request is made and the image folder stays empty. The document closes after the
// entries array, with no albums key.
TEST_F(RunEntries, AnImageURLWithoutFileNameIsWrittenEmptyThenStopsTheDownload) {
  scriptMonth({1});
  scriptEntry(1, {.imageLinks = {"./img.php?filename=last.jpg"}});
  try {
    run();
    FAIL() << "the run should fail";
  } catch (const ExportError& error) {
    EXPECT_NE(std::string(error.what()).find("/sns/img.php?filename=last.jpg"), std::string::npos)
        << error.what();
  }
  const std::string document = documentText();
  EXPECT_NE(document.find("\"images\": [\r\n        \"\"\r\n      ],"), std::string::npos);
  const std::string ending = "\r\n  ]\r\n}";
  EXPECT_EQ(document.substr(document.size() - ending.size()), ending);
  EXPECT_TRUE(imageRequests().empty());
  EXPECT_TRUE(std::filesystem::is_empty(imageFolder()));
  EXPECT_FALSE(completed);
}

// name becomes the parameter's test name, inMessage must appear in the error, and breakSite
// rescripts pages of the fake site.
struct SecondEntryFailure {
  const char* name;
  std::string inMessage;
  void (*breakSite)(FakeSns& sns);
};

class RunEntriesFailure : public RunEntries,
                          public ::testing::WithParamInterface<SecondEntryFailure> {};

TEST_P(RunEntriesFailure, LeavesTheFirstEntryCompleteAndNothingOfTheSecond) {
  scriptMonth({1, 2});
  scriptEntry(1, {.subject = "first"});
  scriptEntry(2, {.subject = "second"});
  // Runs after scriptEntry, so its setPage replaces entry 2's well-scripted page.
  GetParam().breakSite(sns);
  try {
    run();
    ADD_FAILURE() << "the run should fail";
  } catch (const ExportError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().inMessage), std::string::npos)
        << error.what();
  }
  const std::string document = documentText();
  EXPECT_NE(document.find("\"subject\": \"first\""), std::string::npos);
  // Nothing of entry 2 reaches the document, not even its subject. The ending shows entry 1's
  // object closed, then the entries array, then the document.
  EXPECT_EQ(document.find("second"), std::string::npos);
  const std::string ending = "\r\n    }\r\n  ]\r\n}";
  EXPECT_EQ(document.substr(document.size() - ending.size()), ending);
  EXPECT_FALSE(completed);
}

INSTANTIATE_TEST_SUITE_P(
    SecondEntry, RunEntriesFailure,
    ::testing::Values(
        SecondEntryFailure{"InvalidEntryTime", "13",
                           [](FakeSns& sns) {
                             // Month 13 is out of range; the error must contain "13".
                             sns.setPage(viewTarget(2), viewPage("2012年<br />13月6日<br />21:30"));
                           }},
        SecondEntryFailure{"ViewPageWithoutTime", viewTarget(2),
                           [](FakeSns& sns) { sns.setPage(viewTarget(2), "<html></html>"); }},
        SecondEntryFailure{"InvalidCommentTime", "24",
                           [](FakeSns& sns) {
                             // Hour 24 is refused; the error must contain "24".
                             sns.setPage(commentTarget(2, 1),
                                         commentPage({{.date = "2012年<br />5月7日<br />24:00"}}));
                           }},
        SecondEntryFailure{
            "CommentPageDropped", commentTarget(2, 1),
            [](FakeSns& sns) { sns.setDropped(commentTarget(2, 1), "<html>", 100); }}),
    [](const ::testing::TestParamInfo<SecondEntryFailure>& info) { return info.param.name; });
