#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DateTime.h"
#include "ExportError.h"

namespace mirebay {

using TStringList = std::vector<std::string>;

enum class TPublicFlag : std::uint8_t { pfPublic, pfFriend, pfPrivate };

struct TDiaryComment {
  TDateTime Date;
  std::string Name;
  std::string Body;
  TStringList Images;
};

struct TDiaryData {
  std::string Subject;
  std::string Body;
  TStringList Images;
  std::string Category;
  TPublicFlag PublicFlag = TPublicFlag::pfPrivate;
  TDateTime Date;
  std::vector<TDiaryComment> Comments;
};

struct TAlbumData {
  std::string Title;
  std::string Description;
  std::string CoverURL;
  TPublicFlag PublicFlag = TPublicFlag::pfPrivate;
  TDateTime Date;
};

struct TAlbumPicture {
  std::string URL;
  std::string Description;
};

// "public", "friend" or "private".
std::string PublicFlagToStr(TPublicFlag AFlag);
// Makes a link found on a page absolute against the page's URL.
std::string ResolveURL(const std::string& APageURL, const std::string& ALink);
// The text between the first "filename=" that has an "&" after it and that "&"; else "".
std::string ExtractImageFileName(const std::string& AURL);
// The "authchallenge", "PHPSESSID" and "snsip" pieces of a document.cookie string, in order.
TStringList FilterSessionCookies(const std::string& ACookieString);
// Links on pages hold "&amp;" for "&"; this is the only entity ever decoded.
std::string UnescapeAmp(const std::string& ALink);

using TProgressProc = std::function<void(std::int32_t APosition, std::int32_t AMaximum)>;
using TCompleteProc = std::function<void()>;

// Five steps of 100 positions each; reports only when the integer position changes.
struct TProgress {
  std::int32_t FCurrentStep = -1;
  std::int32_t FTotalSteps = 0;
  std::int32_t FCurrent = 0;
  std::int32_t FTotal = 1;
  TProgressProc FProc;
  std::int32_t FProgressPos = -1;
  std::int32_t FProgressMax = 0;

  void Init(std::int32_t ASteps, TProgressProc AProc);
  void IncStep(std::int32_t ATotal);
  void IncPos();

 private:
  void Report();
};

class TPattern;
// Group 1 of every match, "&amp;" cleaned up, made absolute against APageURL: how every
// extractor collects links.
TStringList CollectLinks(const TPattern& APattern, const std::string& APageURL,
                         const std::string& AText);

// Page extractors: pure functions of a page's URL (or the SNS base URL) and its text.
TStringList ParseMonthLinks(const std::string& APageURL, const std::string& AText);
TStringList ParseEditLinks(const std::string& APageURL, const std::string& AText);
void ParseDiaryEdit(const std::string& AEditURL, const std::string& AText, TDiaryData& AData);
std::vector<TDiaryComment> ParseDiaryComments(const std::string& APageURL,
                                              const std::string& AText);
TStringList ParseAlbumLinks(const std::string& ABaseURL, const std::string& AText);
// APageURL only names the page in an error message.
TAlbumData ParseAlbum(const std::string& ABaseURL, const std::string& AText,
                      const std::string& APageURL = {});
std::vector<TAlbumPicture> ParseAlbumPictures(const std::string& ABaseURL,
                                              const std::string& AText);
// The view page URL of an edit link.
std::string DiaryViewURL(const std::string& AEditURL);
// The date-time of an entry's view page.
TDateTime ParseDiaryDate(const std::string& AViewURL, const std::string& AText);

// One whole export with the program's settings, writing beside the executable. Runs on the
// calling thread; a failure passes out unchanged after the document has been closed.
void RunExport(const TStringList& ACookies, const TProgressProc& AProgress,
               const TCompleteProc& AComplete);

}  // namespace mirebay
