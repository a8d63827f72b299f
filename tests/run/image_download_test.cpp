/*
 * Tests how an export run downloads the images of a diary entry from a fake SNS: what file names
 * they get, when a body is kept or refused, and what is left on disk when a run stops. The
 * RunImages fixture scripts one entry whose edit page carries the image links; a test then serves
 * each image, runs the export, and checks the image folder, the logged requests and the written
 * document. Each test must call scriptEntryWithImages before run, because the images are reached
 * only through the list, month and edit pages it sets. Cases that each need an empty output use a
 * fresh TempDir, and failingRun points the run at it.
 */
#include <sys/stat.h>

#include <functional>

#include "model/export_error.h"
#include "run/export_run.h"
#include "run_fixture.h"
#include "test_text.h"

using namespace mirebay;
using namespace mirebay::test;

namespace {

// One diary entry whose edit page links the given images; the images are the diary images.
class RunImages : public RunFixture {
 protected:
  // Sets the four pages the run walks: the diary list links month ym=1, that month links edit page
  // id=1, the edit page lists imageLinks, and the view page gives the entry's date. The hrefs are
  // HTML-escaped with &amp;, while the targets served use a plain &.
  void scriptEntryWithImages(const std::vector<std::string>& imageLinks) {
    sns.setPage("/sns/?m=pc&a=page_fh_diary_list",
                diaryListPage({"./?m=pc&amp;a=page_fh_diary_list&amp;ym=1"}));
    sns.setPage("/sns/?m=pc&a=page_fh_diary_list&ym=1&page=1",
                monthPage({"./?m=pc&amp;a=page_h_diary_edit&amp;id=1"}));
    sns.setPage("/sns/?m=pc&a=page_h_diary_edit&id=1", editPage({.imageLinks = imageLinks}));
    sns.setPage("/sns/?m=pc&a=page_fh_diary&id=1", viewPage("2012年<br />5月6日<br />21:30"));
  }
  // Every image is served with the type image/png, whatever the status, so these tests vary only
  // the body and the status.
  void image(const std::string& target, const std::string& body, int status = 200) {
    sns.setPage(target, body, status, "image/png");
  }
  // Keeps the logged targets that contain "img", in the order they were requested. None of the
  // page targets scripted above contain it.
  std::vector<std::string> imageRequests() const {
    std::vector<std::string> images;
    for (const std::string& target : sns.requestTargets())
      if (target.find("img") != std::string::npos) images.push_back(target);
    return images;
  }
  // Lists only the direct entries of the image folder, sorted so that comparisons do not depend on
  // the order the directory yields them.
  std::vector<std::string> storedFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(imageFolder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Every file an export left under folder but its document and journal, staged ones included.
  static std::vector<std::string> imageFilesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().extension() != ".txt" &&
          entry.path().extension() != ".journal")
        files.push_back(entry.path().filename().string());
    return files;
  }
  // A run into folder of an entry whose images are earlierName, stored, and then x.jpg, served
  // by serve: the failure it ends with.
  ExportError failingRun(const std::filesystem::path& folder, const std::string& earlierName,
                         const std::function<void(FakeSns&, const std::string&)>& serve) {
    scriptEntryWithImages(
        {"./img.php?filename=" + earlierName + "&m=pc", "./img.php?filename=x.jpg&m=pc"});
    // The earlier image is served with a good body so that a file exists before x.jpg fails; the
    // cases check that it survives.
    image("/sns/img.php?filename=" + earlierName + "&m=pc", "stored before");
    serve(sns, "/sns/img.php?filename=x.jpg&m=pc");
    // Starts from the fixture's settings but sends the output to folder, so what the run leaves
    // there can be listed alone.
    RunSettings settings = this->settings();
    settings.outputFolder = folder;
    try {
      runExport(settings, {});
    } catch (const ExportError& error) {
      return error;
    }
    // A run that ends without an error is recorded as a failure, and the empty-message error
    // returned makes the caller's message checks fail too.
    ADD_FAILURE() << "the run should fail";
    return ExportError("");
  }
  std::string stored(const std::string& name) const { return readFileBytes(imageFolder() / name); }
  // Gives the message of the error run() is expected to throw.
  std::string runExpectingError() {
    return errorOf([this] { run(); });
  }
};

}  // namespace

TEST_F(RunImages, BodiesAreStoredUnderTheirFileNamesWhateverTheStatus) {
  // The length 10 is passed explicitly because the literal holds an embedded NUL, which would
  // otherwise end the string early.
  const std::string binary("\x89PNG\r\n\x1a\n\0\xff", 10);
  // The first link keeps its &amp; escape, yet it is requested below as &m=pc. The name a%20b.jpg
  // is stored still percent-encoded, as the file list shows.
  scriptEntryWithImages({"./img.php?filename=a_1.jpg&amp;m=pc", "./img.php?filename=a%20b.jpg&m=pc",
                         "./img.php?filename=missing.jpg&m=pc",
                         // The same URL twice: stored twice under its one name.
                         "./img.php?filename=twice.jpg&m=pc", "./img.php?filename=twice.jpg&m=pc"});
  image("/sns/img.php?filename=a_1.jpg&m=pc", binary);
  image("/sns/img.php?filename=a%20b.jpg&m=pc", "space");
  // A 404 body is stored like any other, since only the name decides where it goes.
  image("/sns/img.php?filename=missing.jpg&m=pc", "<html>Not Found</html>", 404);
  image("/sns/img.php?filename=twice.jpg&m=pc", "twice");
  // The two cookies must reach the site joined as "PHPSESSID=s1; snsip=ip", as the loop below
  // checks on every request, pages included.
  run({"PHPSESSID=s1", "snsip=ip"});

  EXPECT_TRUE(completed);
  EXPECT_EQ(storedFiles(),
            (std::vector<std::string>{"a%20b.jpg", "a_1.jpg", "missing.jpg", "twice.jpg"}));
  EXPECT_EQ(stored("a_1.jpg"), binary);
  EXPECT_EQ(stored("a%20b.jpg"), "space");
  EXPECT_EQ(stored("missing.jpg"), "<html>Not Found</html>");
  EXPECT_EQ(stored("twice.jpg"), "twice");
  // Five requests for four files: the repeated twice.jpg link is fetched each time it appears.
  EXPECT_EQ(imageRequests().size(), 5u);
  for (const auto& request : sns.requests())
    EXPECT_EQ(request.cookie, "PHPSESSID=s1; snsip=ip") << request.target;
}

// Two URLs that give one file name never share a file: the first keeps the name, the other gets a
// name of its own, which the document gives it too. A name the site itself gives that looks like
// such a derived one is just another name, and a URL seen again keeps its name.
TEST_F(RunImages, TwoUrlsWithOneFileNameKeepTheirOwnFiles) {
  // Traced in order: same.jpg keeps its name; img2's same.jpg becomes same~2.jpg; the site's own
  // same~2.jpg then collides and becomes same~2~2.jpg; img.php's same.jpg reuses same.jpg; img3
  // takes same~3.jpg; the name noext has no extension, so its copy becomes noext~2.
  scriptEntryWithImages({"./img.php?filename=same.jpg&m=pc", "./img2.php?filename=same.jpg&m=pc",
                         "./img.php?filename=same~2.jpg&m=pc", "./img.php?filename=same.jpg&m=pc",
                         "./img3.php?filename=same.jpg&m=pc", "./img.php?filename=noext&m=pc",
                         "./img2.php?filename=noext&m=pc"});
  image("/sns/img.php?filename=same.jpg&m=pc", "first");
  image("/sns/img2.php?filename=same.jpg&m=pc", "second");
  image("/sns/img.php?filename=same~2.jpg&m=pc", "the site's own");
  image("/sns/img3.php?filename=same.jpg&m=pc", "third");
  image("/sns/img.php?filename=noext&m=pc", "no extension");
  image("/sns/img2.php?filename=noext&m=pc", "no extension 2");
  run();

  ASSERT_TRUE(completed);
  // The document writes its image list with CRLF line ends and eight spaces of indent, one entry
  // per link, the repeated URL included.
  EXPECT_TRUE(contains(documentText(),
                       "\"images\": [\r\n"
                       "        \"same.jpg\",\r\n        \"same~2.jpg\",\r\n"
                       "        \"same~2~2.jpg\",\r\n        \"same.jpg\",\r\n"
                       "        \"same~3.jpg\",\r\n        \"noext\",\r\n"
                       "        \"noext~2\"\r\n      ]"))
      << documentText();
  const std::pair<const char*, const char*> files[] = {
      {"same.jpg", "first"},   {"same~2.jpg", "second"},  {"same~2~2.jpg", "the site's own"},
      {"same~3.jpg", "third"}, {"noext", "no extension"}, {"noext~2", "no extension 2"},
  };
  std::vector<std::string> names;
  for (const auto& [name, body] : files) {
    EXPECT_EQ(stored(name), body) << name;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(storedFiles(), names);
  // Seven requests for six files, because the repeated URL is fetched again.
  EXPECT_EQ(imageRequests().size(), 7u);
}

TEST_F(RunImages, ImagesOnAnotherHostGetNoCookies) {
  // An absolute link to the fake server through "localhost" and outside /sns; the test expects no
  // cookie to be sent with it.
  const std::string other = "http://localhost:" + std::to_string(sns.port());
  scriptEntryWithImages({other + "/img.php?filename=far.jpg&m=pc"});
  image("/img.php?filename=far.jpg&m=pc", "far");
  run({"PHPSESSID=s1"});
  EXPECT_EQ(stored("far.jpg"), "far");
  const auto requests = sns.requests();
  // The album list is requested after the images, so the image request is the one before the last.
  EXPECT_EQ(requests.back().target, "/sns/?m=pc&a=page_fh_album_list&page=1");
  const auto& image = requests[requests.size() - 2];
  EXPECT_EQ(image.target, "/img.php?filename=far.jpg&m=pc");
  EXPECT_EQ(image.cookie, "");
}

TEST_F(RunImages, UnusableFileNamesEndTheRunBeforeAnythingIsCreated) {
  // Each link pairs with a phrase the error must name. The key is matched case-sensitively, an
  // empty value counts as missing, and a name with a slash is refused even if part of it is
  // percent-encoded.
  const std::pair<const char*, const char*> cases[] = {
      {"./img.php?filename=last.jpg", "no \"filename=\""},
      {"./img.php?FILENAME=caps.jpg&m=pc", "no \"filename=\""},
      {"./img.php?filename=&m=pc", "no \"filename=\""},
      {"./img.php?filename=..&m=pc", "\"..\""},
      {"./img.php?filename=.&m=pc", "\".\""},
      {"./img.php?filename=a/b.jpg&m=pc", "\"/\""},
      {"./img.php?filename=..%2F/x&m=pc", "\"/\""},
      {"./img.php?filename=a\\b.jpg&m=pc", "\"\\\""},
  };
  for (const auto& [link, reason] : cases) {
    SCOPED_TRACE(link);
    TempDir folder;
    // The request log is cleared so that each case checks only its own image requests.
    sns.clearRequests();
    scriptEntryWithImages({"./img.php?filename=first.jpg&m=pc", link});
    image("/sns/img.php?filename=first.jpg&m=pc", "first");
    std::string message;
    try {
      // Runs straight into the case's own folder; the second link must fail after first.jpg is
      // stored.
      runExport({base(), folder.path(), pause}, {});
      ADD_FAILURE() << "the run should fail";
    } catch (const ExportError& error) {
      message = error.what();
    }
    EXPECT_NE(message.find(reason), std::string::npos) << message;
    EXPECT_NE(message.find("filename"), std::string::npos) << message;
    // Only the first image was requested and stored; nothing else exists anywhere.
    EXPECT_EQ(imageRequests(), (std::vector<std::string>{"/sns/img.php?filename=first.jpg&m=pc"}));
    std::vector<std::string> everything;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
      everything.push_back(entry.path().lexically_relative(folder.path()).string());
    std::sort(everything.begin(), everything.end());
    // Four entries: the image folder, first.jpg inside it, the run's journal and the document.
    ASSERT_EQ(everything.size(), 4u);
    // The image folder, the first image, the run's journal and the document.
    EXPECT_EQ(everything[1].substr(everything[1].find('/') + 1), "first.jpg");
  }
}

TEST_F(RunImages, ADroppedDownloadLeavesNoFileUnderTheImageName) {
  scriptEntryWithImages({"./img.php?filename=ok.jpg&m=pc", "./img.php?filename=cut.jpg&m=pc"});
  image("/sns/img.php?filename=ok.jpg&m=pc", "ok");
  // The server announces 100000 bytes but closes the connection after 50000, so the body arrives
  // cut short.
  sns.setDropped("/sns/img.php?filename=cut.jpg&m=pc", std::string(50000, 'x'), 100000);
  const std::string message = runExpectingError();
  EXPECT_NE(message.find("/sns/img.php?filename=cut.jpg&m=pc"), std::string::npos) << message;
  EXPECT_EQ(storedFiles(), (std::vector<std::string>{"ok.jpg"}));
  const std::string document = documentText();
  // The document is still written and names cut.jpg, but it holds no albums, which shows the run
  // stopped before reaching them.
  EXPECT_NE(document.find("\"cut.jpg\""), std::string::npos);
  EXPECT_EQ(document.find("albums"), std::string::npos);
  EXPECT_FALSE(completed);
}

TEST_F(RunImages, AnEarlierFileOfTheSameNameIsOnlyReplacedByACompleteBody) {
  scriptEntryWithImages({"./img.php?filename=x.jpg&m=pc", "./img2.php?filename=x.jpg&m=pc"});
  image("/sns/img.php?filename=x.jpg&m=pc", "complete");
  // The second URL announces 1000 bytes and sends only four. Only x.jpg, with the first body, may
  // remain afterwards.
  sns.setDropped("/sns/img2.php?filename=x.jpg&m=pc", "part", 1000);
  runExpectingError();
  EXPECT_EQ(storedFiles(), (std::vector<std::string>{"x.jpg"}));
  EXPECT_EQ(stored("x.jpg"), "complete");
}

// Staged downloads have names of their own: no name the site gives collides with them, a long
// name still fits, and nothing staged is left behind.
TEST_F(RunImages, EveryNameIsStoredWhateverItEndsWith) {
  // 251 bytes plus ".jpg" make 255.
  const std::string longName = std::string(251, 'n') + ".jpg";  // 255 bytes, the most allowed
  scriptEntryWithImages({"./img.php?filename=x.jpg.part&m=pc", "./img.php?filename=x.jpg&m=pc",
                         "./img.php?filename=" + longName + "&m=pc"});
  image("/sns/img.php?filename=x.jpg.part&m=pc", "the .part image");
  image("/sns/img.php?filename=x.jpg&m=pc", "the image");
  image("/sns/img.php?filename=" + longName + "&m=pc", "long");
  run();
  EXPECT_TRUE(completed);
  // Sorted byte order puts the run of 'n's before "x".
  EXPECT_EQ(storedFiles(), (std::vector<std::string>{longName, "x.jpg", "x.jpg.part"}));
  EXPECT_EQ(stored("x.jpg.part"), "the .part image");
  EXPECT_EQ(stored("x.jpg"), "the image");
  EXPECT_EQ(stored(longName), "long");
}

// What is no image (a server error, too large a body) ends the run and leaves no file under its
// name; the files stored before stay, whatever their names.
TEST_F(RunImages, WhatIsNoImageEndsTheRunAndTouchesNoStoredFile) {
  struct Case {
    std::function<void(FakeSns&, const std::string&)> serve;
    std::string cause;
  };
  const Case cases[] = {
      {[](FakeSns& site, const std::string& target) {
         site.setPage(target, "<html>busy</html>", 503);
       },
       "the server answered with status 503"},
      {[](FakeSns& site, const std::string& target) {
         site.setPage(target, "<html>slow down</html>", 429);
       },
       "the server answered with status 429"},
      {[](FakeSns& site, const std::string& target) {
         // Streams 64 KiB chunks with no end, so only the 1 MiB limit set below can stop it.
         site.setEndless(target, std::string(65536, 'e'), "image/jpeg");
       },
       "the image is larger than its limit of 1 MiB"},
      {[](FakeSns& site, const std::string& target) {
         // 64 << 20 is 67108864 zero bytes sent gzip-compressed. The same limit message is
         // expected, so the limit applies to the decoded body, not the bytes on the wire.
         site.setGzipPage(target, std::string(64 << 20, '\0'));
       },
       "the image is larger than its limit of 1 MiB"},
      {[](FakeSns& site, const std::string& target) { site.setDropped(target, "part", 1000); },
       "GET "},
  };
  // 1 << 20 is 1048576 bytes, the "1 MiB" in the expected messages.
  tune = [](RunSettings& settings) { settings.limits.maxImageBytes = 1 << 20; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    TempDir folder;
    // The earlier image is named x.jpg.part, so a staged copy of x.jpg left behind would be told
    // apart from it only by its exact name.
    const std::string message = failingRun(folder.path(), "x.jpg.part", c.serve).what();
    EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    EXPECT_NE(message.find("/sns/img.php?filename=x.jpg&m=pc"), std::string::npos) << message;
    EXPECT_EQ(imageFilesUnder(folder.path()), (std::vector<std::string>{"x.jpg.part"}));
  }
}

TEST_F(RunImages, TooLittleFreeSpaceStopsBeforeTheImage) {
  scriptEntryWithImages({"./img.php?filename=a.jpg&m=pc"});
  image("/sns/img.php?filename=a.jpg&m=pc", "a");
  // 1 << 60 bytes is 1099511627776 MiB (2^60 / 2^20 = 2^40), the figure the message must quote.
  tune = [](RunSettings& settings) { settings.limits.freeSpaceReserve = std::uint64_t{1} << 60; };
  const std::string message = runExpectingError();
  EXPECT_NE(message.find("less than the 1099511627776 MiB kept free: the export stops before image "
                         "a.jpg"),
            std::string::npos)
      << message;
  // The check comes before the download, so the image is never requested and nothing is stored.
  EXPECT_TRUE(imageRequests().empty());
  EXPECT_TRUE(storedFiles().empty());
}

// Storing an image never takes the free space below the reserve: an image whose announced
// length would is refused before its body, one without a length is stopped while it streams.
TEST_F(RunImages, TheFreeSpaceReserveIsNeverCrossed) {
  constexpr std::uint64_t kReserve = std::uint64_t{256} << 20;
  // Free space starts at reserve + room, that is 276 MiB.
  constexpr std::uint64_t kRoom = std::uint64_t{20} << 20;  // free beyond the reserve at first
  std::uint64_t leastFree = UINT64_MAX;
  tune = [&](RunSettings& settings) {
    settings.limits.freeSpaceReserve = kReserve;
    // The disk fills as the image folder does.
    settings.freeSpace = [&](const std::filesystem::path& folder) {
      std::uint64_t used = 0;
      for (const auto& file : std::filesystem::directory_iterator(folder))
        used += std::filesystem::file_size(file.path());
      leastFree = std::min(leastFree, kReserve + kRoom - used);
      return kReserve + kRoom - used;
    };
  };
  scriptEntryWithImages({"./img.php?filename=a.jpg&m=pc"});
  // 20 MiB + 1 byte, one byte more than the room. The announced length is enough to refuse it
  // before the body is read.
  image("/sns/img.php?filename=a.jpg&m=pc", std::string(kRoom + 1, 'a'));
  std::string message = runExpectingError();
  EXPECT_TRUE(contains(message,
                       "and 20 MiB more for the image: the export stops before image "
                       "a.jpg"))
      << message;

  // The same image now comes with no length and never ends, so it can only be stopped while it
  // streams.
  sns.setEndless("/sns/img.php?filename=a.jpg&m=pc", std::string(65536, 'a'), "image/png");
  message = runExpectingError();
  EXPECT_TRUE(contains(message,
                       "MiB kept free and 8 MiB more for the image: the export stops "
                       "during image a.jpg"))
      << message;
  EXPECT_GE(leastFree, kReserve);
  // A low point under reserve + 8 MiB means more than 12 MiB of the 20 MiB room had been written
  // when the run stopped.
  EXPECT_LT(leastFree, kReserve + (std::uint64_t{8} << 20));  // it was streaming when it stopped
  // Nothing named a.jpg may remain anywhere under the output, staged copies included.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(output.path()))
    EXPECT_NE(entry.path().filename(), "a.jpg");
}

// A link, a FIFO or a folder under an image's name is an error; nothing is followed or replaced.
TEST_F(RunImages, ALinkFifoOrFolderUnderAnImageNameStaysAndEndsTheRun) {
  const std::filesystem::path outside = output.path() / "outside.jpg";
  // A real file outside the image folder; the link case points at it, and it must keep these
  // bytes.
  writeFileBytes(outside, "not ours");
  const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
      {"link", [&](const auto& path) { std::filesystem::create_symlink(outside, path); }},
      {"fifo", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"folder", [](const auto& path) { std::filesystem::create_directory(path); }},
  };
  for (const auto& [kind, plant] : cases) {
    SCOPED_TRACE(kind);
    TempDir folder;
    // The obstacle is planted in a folder for each stamp stampsAroundNow gives, so it is in place
    // whichever of them the run uses.
    const std::vector<std::string> stamps = stampsAroundNow();
    for (const std::string& stamp : stamps) {
      std::filesystem::create_directory(folder.path() / stamp);
      plant(folder.path() / stamp / "x.jpg");
    }
    scriptEntryWithImages({"./img.php?filename=x.jpg&m=pc"});
    image("/sns/img.php?filename=x.jpg&m=pc", "new body");
    RunSettings settings = this->settings();
    settings.outputFolder = folder.path();
    // Each case's output folder is its own TempDir, so the obstacles of one case do not meet the
    // next.
    const std::string message = errorOf([&] { runExport(settings, {}); });
    EXPECT_NE(message.find("x.jpg: something other than a regular file is in the way"),
              std::string::npos)
        << message;
    for (const std::string& stamp : stamps) {
      const auto status = std::filesystem::symlink_status(folder.path() / stamp / "x.jpg");
      EXPECT_NE(status.type(), std::filesystem::file_type::regular);
      // Each stamped folder still holds exactly one entry, the planted one, so the run created
      // nothing beside it.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() / stamp),
                              std::filesystem::directory_iterator()),
                1);
    }
  }
  EXPECT_EQ(readFileBytes(outside), "not ours");
}

TEST_F(RunImages, ALinkInPlaceOfTheImageFolderIsNotFollowed) {
  TempDir outside;
  for (const std::string& stamp : stampsAroundNow())
    std::filesystem::create_directory_symlink(outside.path(), output.path() / stamp);
  scriptEntryWithImages({"./img.php?filename=x.jpg&m=pc"});
  image("/sns/img.php?filename=x.jpg&m=pc", "body");
  const std::string message = runExpectingError();
  EXPECT_NE(message.find(": a symbolic link is in the way of the folder"), std::string::npos)
      << message;
  // If the link had been followed, the image would have landed here.
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
}

// An image answered with the site's sign-in page means the session expired: the run ends as
// signed out and the page is not stored as the image. HTML of another kind stays an image body.
TEST_F(RunImages, AnImageAnsweredWithTheSignInPageIsSignedOut) {
  scriptEntryWithImages({"./img.php?filename=page.png&m=pc", "./img.php?filename=gone.png&m=pc"});
  // An HTML 404 that is no sign-in page is stored as page.png's body.
  image("/sns/img.php?filename=page.png&m=pc", "<html><body>Not an image</body></html>", 404);
  // This page starts with a newline and holds a password input; the run treats such a page as the
  // sign-in page.
  sns.setPage("/sns/img.php?filename=gone.png&m=pc",
              "\n<!DOCTYPE html><form method=\"post\"><input type=\"password\" name=\"pw\"></form>",
              200, "text/html");
  const std::string message = runExpectingError();
  EXPECT_NE(message.find("not signed in or has expired"), std::string::npos) << message;
  EXPECT_NE(message.find("filename=gone.png"), std::string::npos) << message;
  // Only the image before the sign-in page is stored.
  EXPECT_EQ(storedFiles(), (std::vector<std::string>{"page.png"}));
  EXPECT_FALSE(completed);
}

// A success that is plainly a page is no image: the run fails naming the image and what came,
// resumably, and nothing is stored under the image's name. A page an image of the SNS was sent
// to outside it is the sign-in page, with or without a password input.
TEST_F(RunImages, APageSentAsASuccessIsNoImage) {
  struct Case {
    const char* what;
    std::function<void(FakeSns&, const std::string&)> serve;
    FailureKind kind;
    std::string cause;
  };
  const Case cases[] = {
      {"an HTML error page",
       [](FakeSns& site, const std::string& target) {
         site.setPage(target,
                      "<!DOCTYPE html>\n<html><head><title>エラー</title></head>"
                      "<body>Internal error</body></html>");
       },
       FailureKind::IncompletePage,
       "gave no image: the answer was an HTML page (status 200, Content-Type \"text/html; "
       "charset=UTF-8\"); nothing was stored as x.jpg"},
      {"an HTML page sent as a JPEG",
       [](FakeSns& site, const std::string& target) {
         // CRLF and uppercase tags before the HTML, while the type claims a JPEG; the body still
         // counts as a page.
         site.setExactPage(target, "\r\n<HTML><body>not found</body></HTML>", "image/jpeg");
       },
       FailureKind::IncompletePage, "the answer was an HTML page (status 200, Content-Type "},
      {"a script's warning",
       [](FakeSns& site, const std::string& target) {
         // Begins with the "<br />" and "<b>Warning</b>" a PHP script prints before a failed
         // readfile.
         site.setExactPage(target, "<br />\n<b>Warning</b>: readfile(/data/x.jpg): failed",
                           "text/html; charset=UTF-8");
       },
       FailureKind::IncompletePage, "the answer was an HTML page"},
      {"an empty page",
       [](FakeSns& site, const std::string& target) { site.setExactPage(target, "", "text/html"); },
       FailureKind::IncompletePage, "the answer was an empty answer"},
      {"text as a page",
       [](FakeSns& site, const std::string& target) {
         site.setExactPage(target, "File not found.", "text/html");
       },
       FailureKind::IncompletePage, "the answer was text"},
      {"the portal's sign-in page",
       [](FakeSns& site, const std::string& target) {
         // The image redirects to a portal page outside /sns with no password field; even so the
         // run takes it as the sign-in page and ends signed out.
         site.setRedirect(target, site.origin() + "/portal/login");
         site.setPage("/portal/login",
                      "<html><body><a href=\"/portal/auth\">ログイン</a></body></html>");
       },
       FailureKind::SignedOut, "not signed in or has expired"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    // Each case runs in a new folder, where before.jpg is stored first and must be the only file
    // left.
    const ExportError error = failingRun(folder.path(), "before.jpg", c.serve);
    const std::string message = error.what();
    EXPECT_EQ(error.kind(), c.kind) << message;
    EXPECT_TRUE(contains(message, c.cause)) << message;
    EXPECT_TRUE(contains(message, "/sns/img.php?filename=x.jpg&m=pc")) << message;
    // Nothing under the image's name, and no staged body either.
    EXPECT_EQ(imageFilesUnder(folder.path()), (std::vector<std::string>{"before.jpg"}));
  }
}

TEST_F(RunImages, TheResumeFetchesAnImageThatCameAsAPage) {
  scriptEntryWithImages({"./img.php?filename=x.jpg&m=pc"});
  // The first run gets an HTML page for the image and fails; the document it leaves is where the
  // resume starts.
  sns.setPage("/sns/img.php?filename=x.jpg&m=pc", "<html><body>busy</body></html>");
  runExpectingError();
  const std::filesystem::path earlier = documentPath();
  image("/sns/img.php?filename=x.jpg&m=pc", "\x89PNG the image");
  // The second run resumes from that document, now with a real body served, and must fetch and
  // store x.jpg.
  tune = [&](RunSettings& settings) { settings.resumeFrom = earlier; };
  run();
  EXPECT_TRUE(completed);
  EXPECT_EQ(stored("x.jpg"), "\x89PNG the image");
}

// Image hosts label images loosely: whatever may be an image is kept as it came.
TEST_F(RunImages, WhatMayBeAnImageIsKeptWhateverItsType) {
  // Each case pairs a body with a Content-Type the server sends, often text/html. Every body must
  // be stored byte for byte, so neither the type nor a leading "<" in what follows decides alone.
  const struct {
    const char* name;
    std::string body;
    const char* type;
  } cases[] = {
      {"octet.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11), "application/octet-stream"},
      {"untyped.jpg",
       std::string("\xFF\xD8\xFF\xE1\0\x10"
                   "Exif",
                   10),
       "text/html; charset=UTF-8"},
      {"png.jpg", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "image/jpeg"},
      {"webp.jpg", std::string("RIFF\x24\0\0\0WEBPVP8 ", 16), "text/html"},
      {"avif.jpg",
       std::string("\0\0\0\x1C"
                   "ftypavif",
                   12),
       "text/html"},
      {"drawing.svg",
       "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<svg "
       "xmlns=\"http://www.w3.org/2000/svg\"/>",
       "text/html"},
      {"text.jpg", "plain words", "image/jpeg"},
      {"binary.jpg", std::string("MZ\x90\0<html>", 9), "text/html"},
  };
  std::vector<std::string> links;
  for (const auto& c : cases) {
    links.push_back(std::string("./img.php?filename=") + c.name + "&m=pc");
    sns.setExactPage(std::string("/sns/img.php?filename=") + c.name + "&m=pc", c.body, c.type);
  }
  scriptEntryWithImages(links);
  run();
  ASSERT_TRUE(completed);
  for (const auto& c : cases) EXPECT_EQ(stored(c.name), c.body) << c.name;
}

// A file name longer than the file system takes is stored shortened, under the name the
// document gives it.
TEST_F(RunImages, ALongFileNameIsStoredShortened) {
  // 300 bytes plus ".jpg" make 304, longer than the 255 the earlier test stored in full.
  const std::string longName = std::string(300, 'n') + ".jpg";
  scriptEntryWithImages(
      {"./img.php?filename=" + longName + "&m=pc", "./img2.php?filename=" + longName + "&m=pc"});
  image("/sns/img.php?filename=" + longName + "&m=pc", "first");
  image("/sns/img2.php?filename=" + longName + "&m=pc", "second");
  run();
  ASSERT_TRUE(completed);
  // Cut to 251 'n's plus ".jpg", which is 255 bytes.
  const std::string first = std::string(251, 'n') + ".jpg";
  // The second copy needs "~2", so two more 'n's go: 249 + 6 = 255 bytes.
  const std::string second = std::string(249, 'n') + "~2.jpg";
  EXPECT_EQ(storedFiles(), (std::vector<std::string>{first, second}));
  EXPECT_EQ(stored(first), "first");
  EXPECT_EQ(stored(second), "second");
  // The document gives both links the shortened names, in link order.
  EXPECT_TRUE(contains(documentText(), "\"" + first + "\",\r\n        \"" + second + "\""))
      << documentText();
}
