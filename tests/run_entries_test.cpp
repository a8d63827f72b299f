/*
 * Runs full exports against a scripted diary and checks the entries part of the document, the
 * order of requests and the diary image downloads. ScriptMonth lays out a diary list with one
 * month page, and ScriptEntry adds each entry's edit page, its view page carrying the date and its
 * numbered comment pages. The tests show page text reaching the document unchanged apart from JSON
 * escaping, comment pages read until one yields nothing or page 100, and diary images requested in
 * document order. The parameterised suite breaks the second entry in four ways and checks that the
 * first stays intact and the second leaves nothing.
 */
#include "RunFixture.h"
#include "TestText.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

// Start of the diary listing; it links month pages, and each month's own list is paged from
// page=1.
const std::string DiaryList = "/sns/?m=pc&a=page_fh_diary_list";
const std::string Month1 = "/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1";

// The month page links this edit page; for the same id the run also fetches ViewTarget and the
// comment pages.
std::string EditTarget(int AId) {
  return "/sns/?m=pc&a=page_h_diary_edit&id=" + std::to_string(AId);
}
std::string ViewTarget(int AId) {
  return "/sns/?m=pc&a=page_fh_diary&id=" + std::to_string(AId);
}
// Comment pages are read with order=asc and numbered from 1.
std::string CommentTarget(int AId, int APage) {
  return ViewTarget(AId) + "&order=asc&page=" + std::to_string(APage);
}

class RunEntries : public TRunFixture {
 protected:
  TScopedTimeZone Zone{"Asia/Tokyo"};
  // One month holding the given entries; each entry's edit and view pages must be scripted.
  void ScriptMonth(const std::vector<int>& AIds) {
    Sns.SetPage(DiaryList, DiaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
    std::vector<std::string> links;
    for (int id : AIds)
      links.push_back("./?m=pc&amp;a=page_h_diary_edit&amp;id=" + std::to_string(id));
    Sns.SetPage(Month1, MonthPage(links));
  }
  void ScriptEntry(int AId, const TEditPageFields& AFields,
                   const std::vector<std::vector<TCommentFields>>& ACommentPages = {},
                   const std::string& ADate = "2012年<br />5月6日<br />21:30") {
    Sns.SetPage(EditTarget(AId), EditPage(AFields));
    Sns.SetPage(ViewTarget(AId), ViewPage(ADate));
    // ACommentPages[0] becomes comment page 1; the page after the last scripted one stays
    // unscripted, and the first test expects it to be requested and to end the comments.
    for (std::size_t page = 0; page < ACommentPages.size(); ++page)
      Sns.SetPage(CommentTarget(AId, static_cast<int>(page) + 1), CommentPage(ACommentPages[page]));
  }
  void ScriptImage(const std::string& ATarget, const std::string& ABody) {
    Sns.SetPage(ATarget, ABody, 200, "image/jpeg");
  }
  // Only downloads, recognised by img.php in the target, in the order they were requested.
  std::vector<std::string> ImageRequests() const {
    std::vector<std::string> images;
    for (const std::string& target : Sns.RequestTargets())
      if (target.find("img.php") != std::string::npos) images.push_back(target);
    return images;
  }
};

}  // namespace

TEST_F(RunEntries, PageTextTravelsIntoTheDocumentByteForByte) {
  // Mixes CR LF, quotes, a backslash, a tab, a control byte, a multi-byte character, tags and HTML
  // entities; the expected body keeps each as is apart from JSON escapes, and entities are not
  // decoded.
  const std::string tricky =
      "日本語\r\n\"quoted\" back\\slash\ttab\x01 \xE2\x80\xA8 <b>bold</b> &lt;&amp;&gt; it's";
  ScriptMonth({1});
  ScriptEntry(
      1,
      {.Subject = "件名 &quot;x&quot; \\ <i>",
       .Body = tricky,
       .ImageLinks = {"./img.php?filename=e_1.jpg&amp;m=pc", "/sns/img.php?filename=e_2.jpg&m=pc"},
       .Category = "カテゴリ\t1",
       .Flag = "FRIEND"},
      {{{.Name = "友人 <A>",
         .Body = "ありがとう\r\n\"!\"",
         .PhotoLinks = {"./img.php?filename=c_1.jpg&amp;m=pc"}},
        {.Date = "2012年<br />11月30日<br />23:59", .Name = "b", .Body = ""}},
       {{.Date = "2013年<br />1月1日<br />0:00", .Name = "c", .Body = "third"}}});
  for (const char* name : {"e_1.jpg", "e_2.jpg", "c_1.jpg"})
    ScriptImage("/sns/img.php?filename=" + std::string(name) + "&m=pc", name);
  Run();

  // Only the file name from each image link is written; 0:00 becomes 00:00 and one-digit months
  // and days are padded.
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
  EXPECT_EQ(Document(), expected);
  EXPECT_TRUE(Completed);
  // After the list and two month pages: edit, view, comment pages 1 to 3 (3 yields nothing), then
  // the three images in order.
  const std::vector<std::string> targets = Sns.RequestTargets();
  EXPECT_EQ(std::vector<std::string>(targets.begin() + 3, targets.begin() + 8),
            (std::vector<std::string>{EditTarget(1), ViewTarget(1), CommentTarget(1, 1),
                                      CommentTarget(1, 2), CommentTarget(1, 3)}));
  // Downloads follow document order: the entry's images, then its comments' images.
  EXPECT_EQ(ImageRequests(), (std::vector<std::string>{"/sns/img.php?filename=e_1.jpg&m=pc",
                                                       "/sns/img.php?filename=e_2.jpg&m=pc",
                                                       "/sns/img.php?filename=c_1.jpg&m=pc"}));
}

TEST_F(RunEntries, DiaryImagesAreListedEntryThenItsCommentsInOrder) {
  // Entry 2's comment links a1.jpg again, and the expected names show it is requested a second
  // time rather than skipped.
  ScriptMonth({1, 2});
  ScriptEntry(1, {.ImageLinks = {"./img.php?filename=a1.jpg&amp;m=pc"}},
              {{{.PhotoLinks = {"./img.php?filename=a2.jpg&amp;m=pc"}}},
               {{.PhotoLinks = {"./img.php?filename=a3.jpg&amp;m=pc"}}}});
  ScriptEntry(
      2,
      {.ImageLinks = {"./img.php?filename=b1.jpg&amp;m=pc", "./img.php?filename=b2.jpg&amp;m=pc"}},
      {{{.PhotoLinks = {"./img.php?filename=b3.jpg&amp;m=pc",
                        "./img.php?filename=a1.jpg&amp;m=pc"}}}});
  Run();
  std::vector<std::string> names;
  for (const std::string& target : ImageRequests())
    names.push_back(target.substr(target.find('=') + 1, target.find('&') - target.find('=') - 1));
  EXPECT_EQ(names, (std::vector<std::string>{"a1.jpg", "a2.jpg", "a3.jpg", "b1.jpg", "b2.jpg",
                                             "b3.jpg", "a1.jpg"}));
  // Step 1 has two entries, step 2 seven images: 100, 150, 200, then 214, 228, ...
  const std::vector<int> positions = Positions();
  EXPECT_EQ(std::vector<int>(positions.begin() + 1, positions.begin() + 4),
            (std::vector<int>{100, 150, 200}));
  // With no albums the last position is 400.
  EXPECT_EQ(positions.back(), 400);
}

TEST_F(RunEntries, CommentsFillingAHundredPagesStopThere) {
  ScriptMonth({1});
  ScriptEntry(1, {});
  // Page 1 and pages 2 to 101 each hold one comment, so no page comes back empty and only the
  // limit can end the loop.
  Sns.SetPage(CommentTarget(1, 1), CommentPage({{.Body = "same"}}));
  for (int page = 2; page <= 101; ++page)
    Sns.SetPage(CommentTarget(1, page), CommentPage({{.Body = "same"}}));
  Run();
  const std::vector<std::string> targets = Sns.RequestTargets();
  // Page 100 is read and page 101 never requested, so exactly 100 comments are written.
  EXPECT_EQ(std::count(targets.begin(), targets.end(), CommentTarget(1, 100)), 1);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), CommentTarget(1, 101)), 0);
  EXPECT_EQ(CountOf(Document(), "\"body\": \"same\""), 100u);
}

TEST_F(RunEntries, AnEntryWithoutCommentsOrImagesCostsThreeRequests) {
  ScriptMonth({1});
  // The flag text nobody is expected as private.
  ScriptEntry(1, {.Flag = "nobody"});
  Run();
  EXPECT_EQ(Sns.RequestTargets().size(), 3u + 3u + 1u);  // listing, entry, album list
  const std::string document = Document();
  // No image links give an empty images array, and the unscripted comment page 1 gives an empty
  // comments array with no page 2 request.
  EXPECT_NE(document.find("\"images\": [],"), std::string::npos);
  EXPECT_NE(document.find("\"flag\": \"private\""), std::string::npos);
  EXPECT_NE(document.find("\"comments\": []\r\n"), std::string::npos);
}

TEST_F(RunEntries, AnEditLinkWithoutTheEditActionIsItsOwnViewPage) {
  Sns.SetPage(DiaryList, DiaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  // The month page links an a=diary URL instead of the edit action.
  Sns.SetPage(Month1, MonthPage({"./?m=pc&amp;a=diary&amp;id=5"}));
  // One body holds both the edit and the view markup, since the run fetches this one URL for both.
  Sns.SetPage("/sns/?m=pc&a=diary&id=5",
              EditPage({.Subject = "both"}) + ViewPage("2012年<br />5月6日<br />21:30"));
  Run();
  const std::vector<std::string> targets = Sns.RequestTargets();
  // Fetched twice, as edit page and as view page, and the comment target is built on the same URL.
  EXPECT_EQ(targets.at(3), "/sns/?m=pc&a=diary&id=5");
  EXPECT_EQ(targets.at(4), "/sns/?m=pc&a=diary&id=5");
  EXPECT_EQ(targets.at(5), "/sns/?m=pc&a=diary&id=5&order=asc&page=1");
  EXPECT_TRUE(Completed);
}

TEST_F(RunEntries, AnImageURLWithoutFileNameIsWrittenEmptyThenStopsTheDownload) {
  ScriptMonth({1});
  // No & follows the file name; the images tests show such a link counts as having no filename=.
  ScriptEntry(1, {.ImageLinks = {"./img.php?filename=last.jpg"}});
  try {
    Run();
    FAIL() << "the run should fail";
  } catch (const TExportError& error) {
    EXPECT_NE(std::string(error.what()).find("/sns/img.php?filename=last.jpg"), std::string::npos)
        << error.what();
  }
  // The entry is still written with an empty image name, and the entries array is closed with no
  // albums key; the run fails before any image request, so the image folder stays empty.
  const std::string document = Document();
  EXPECT_NE(document.find("\"images\": [\r\n        \"\"\r\n      ],"), std::string::npos);
  const std::string ending = "\r\n  ]\r\n}";
  EXPECT_EQ(document.substr(document.size() - ending.size()), ending);
  EXPECT_TRUE(ImageRequests().empty());
  EXPECT_TRUE(std::filesystem::is_empty(ImageFolder()));
  EXPECT_FALSE(Completed);
}

// One way to break entry 2: Name labels the instance, InMessage is text the error must contain,
// and Break rescripts one of entry 2's pages.
struct TSecondEntryFailure {
  const char* Name;
  std::string InMessage;
  void (*Break)(TFakeSns& ASns);
};

class RunEntriesFailure : public RunEntries,
                          public ::testing::WithParamInterface<TSecondEntryFailure> {};

// Entry 2's edit page with its subject is fine and only a later page fails, yet nothing of it may
// reach the document, which must end right after entry 1's closing brace.
TEST_P(RunEntriesFailure, LeavesTheFirstEntryCompleteAndNothingOfTheSecond) {
  ScriptMonth({1, 2});
  ScriptEntry(1, {.Subject = "first"});
  ScriptEntry(2, {.Subject = "second"});
  GetParam().Break(Sns);
  try {
    Run();
    // ADD_FAILURE lets the test go on to check the document even if the run does not fail.
    ADD_FAILURE() << "the run should fail";
  } catch (const TExportError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().InMessage), std::string::npos)
        << error.what();
  }
  const std::string document = Document();
  EXPECT_NE(document.find("\"subject\": \"first\""), std::string::npos);
  EXPECT_EQ(document.find("second"), std::string::npos);
  const std::string ending = "\r\n    }\r\n  ]\r\n}";
  EXPECT_EQ(document.substr(document.size() - ending.size()), ending);
  EXPECT_FALSE(Completed);
}

// A month of 13 and an hour of 24 must be refused with the bad number in the message; a view page
// without a time and a dropped comment page must name their target.
INSTANTIATE_TEST_SUITE_P(
    SecondEntry, RunEntriesFailure,
    ::testing::Values(
        TSecondEntryFailure{"InvalidEntryTime", "13",
                            [](TFakeSns& ASns) {
                              ASns.SetPage(ViewTarget(2),
                                           ViewPage("2012年<br />13月6日<br />21:30"));
                            }},
        TSecondEntryFailure{"ViewPageWithoutTime", ViewTarget(2),
                            [](TFakeSns& ASns) { ASns.SetPage(ViewTarget(2), "<html></html>"); }},
        TSecondEntryFailure{"InvalidCommentTime", "24",
                            [](TFakeSns& ASns) {
                              ASns.SetPage(
                                  CommentTarget(2, 1),
                                  CommentPage({{.Date = "2012年<br />5月7日<br />24:00"}}));
                            }},
        TSecondEntryFailure{
            "CommentPageDropped", CommentTarget(2, 1),
            [](TFakeSns& ASns) { ASns.SetDropped(CommentTarget(2, 1), "<html>", 100); }}),
    [](const ::testing::TestParamInfo<TSecondEntryFailure>& AInfo) { return AInfo.param.Name; });
