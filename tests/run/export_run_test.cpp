// A run tells a signed-out session from an empty account: the site answers a page of the SNS
// with its sign-in form or sends it away from the SNS.
#include "run/export_run.h"

#include <nlohmann/json.hpp>

#include "model/export_error.h"
#include "run_fixture.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

const std::string kDiaryList = "/sns/?m=pc&a=page_fh_diary_list";
const std::string kSignInForm =
    "<html><body><form action=\"/portal/login\"><input type=\"text\" name=\"id\">"
    "<INPUT class=\"pw\" TYPE='Password' name=\"password\"></form></body></html>";

class SignedOutRun : public RunFixture {
 protected:
  ScopedTimeZone zone{"Asia/Tokyo"};

  std::vector<std::filesystem::path> outputs() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(output.path()))
      found.push_back(entry.path());
    return found;
  }
};

}  // namespace

TEST_F(SignedOutRun, DiaryListAnsweredBySignInFailsAtOnceWithoutADocument) {
  const std::pair<const char*, std::function<void(FakeSns&)>> cases[] = {
      {"redirect to the portal",
       [](FakeSns& site) { site.setRedirect(kDiaryList, site.origin() + "/portal/?login"); }},
      {"sign-in form in its place", [](FakeSns& site) { site.setPage(kDiaryList, kSignInForm); }},
  };
  for (const auto& [name, answer] : cases) {
    SCOPED_TRACE(name);
    sns.clearRequests();
    answer(sns);
    sns.setPage("/portal/?login", kSignInForm);
    const std::string message = errorOf([&] { run(); });
    EXPECT_TRUE(contains(message, "not signed in or has expired")) << message;
    EXPECT_TRUE(contains(message, "sign in again")) << message;
    EXPECT_TRUE(outputs().empty());
    EXPECT_FALSE(completed);
  }
}

TEST_F(SignedOutRun, SessionExpiringMidRunKeepsAWellFormedDocument) {
  sns.setPage(kDiaryList, diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
  sns.setPage(kDiaryList + "&ym=1&page=1", monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1",
                                                      "./?m=pc&amp;a=page_h_diary_edit&amp;id=2"}));
  sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=1", editPage({.subject = "一つ目"}));
  sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1", viewPage("2012年<br />5月6日<br />21:30"));
  sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=2", kSignInForm);
  ExportSummary summary;
  const std::string message = errorOf([&] {
    RunSettings settings = this->settings();
    settings.summary = &summary;
    runExport(settings, {"PHPSESSID=s"}, [](int, int) {}, {});
  });
  EXPECT_TRUE(contains(message, "page_h_diary_edit&id=2")) << message;
  EXPECT_TRUE(contains(message, "not signed in or has expired")) << message;
  const nlohmann::json document = nlohmann::json::parse(readFileBytes(summary.document));
  ASSERT_EQ(document["entries"].size(), 1u);
  EXPECT_EQ(document["entries"][0]["subject"], "一つ目");
  EXPECT_EQ(summary.entries, 1);
}

TEST_F(SignedOutRun, AnAccountWithoutDiaryAndAlbumsStillCompletes) {
  scriptEmptySite();
  run();
  EXPECT_TRUE(completed);
  EXPECT_EQ(documentText(), "{\r\n  \"entries\": [],\r\n  \"albums\": []\r\n}");
}
