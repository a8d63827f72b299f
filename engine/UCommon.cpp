/*
 * Resolves links found on pages against the page's URL as a browser would, and holds small text
 * helpers for image file names, session cookies and "&amp;". ResolveURL chooses by the link's
 * form: absolute, "./", scheme-relative, root-relative, empty, fragment, query, or path-relative.
 * The path-relative case goes through BaseOf, OriginOf and ParentOf.
 */
#include "UCommon.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "AsciiText.h"
#include "Pattern.h"

namespace mirebay {

namespace {

// Query cut off, then back to just after the last "/".
std::string BaseOf(const std::string& APageURL) {
  std::string base = APageURL.substr(0, APageURL.find('?'));
  // For example, "/a/b.php?x" becomes "/a/". A URL with no "/" at all becomes empty, because rfind
  // gives npos and npos + 1 is 0.
  if (base.empty() || base.back() != '/') base.erase(base.rfind('/') + 1);
  return base;
}

// Scheme, "://" and host: everything before the first "/" after "://".
std::string OriginOf(const std::string& AURL) {
  std::size_t hostStart = AURL.find("://");
  hostStart = hostStart == std::string::npos ? 0 : hostStart + 3;
  return AURL.substr(0, AURL.find('/', hostStart));
}

// Strips the last path segment and everything after it, as a browser does for "../".
std::string ParentOf(const std::string& ABase, const std::string& AOrigin) {
  // At the origin plus "/" there is no segment left to strip, so the base stays as it is;
  // ".../a/b/" otherwise becomes ".../a/".
  if (ABase.size() <= AOrigin.size() + 1) return ABase;
  std::string parent = ABase.substr(0, ABase.size() - 1);
  return parent.substr(0, parent.rfind('/') + 1);
}

// Resolves the path of a relative reference the way a browser does: "." and ".." segments
// are removed, never climbing above the origin.
std::string ResolveRelativePath(const std::string& ABase, const std::string& AOrigin,
                                std::string ALink) {
  std::string base = ABase;
  // Leading "./" and "../" are consumed one at a time, so "../../x" climbs twice. A trailing "."
  // or ".." leaves the directory itself.
  while (true) {
    if (ALink.rfind("./", 0) == 0) {
      ALink.erase(0, 2);
    } else if (ALink.rfind("../", 0) == 0) {
      ALink.erase(0, 3);
      base = ParentOf(base, AOrigin);
    } else if (ALink == ".") {
      ALink.clear();
    } else if (ALink == "..") {
      ALink.clear();
      base = ParentOf(base, AOrigin);
    } else {
      break;
    }
  }
  return base + ALink;
}

}  // namespace

// pfPrivate and any value outside the enumerators both give "private".
std::string PublicFlagToStr(TPublicFlag AFlag) {
  switch (AFlag) {
    case TPublicFlag::pfPublic:
      return "public";
    case TPublicFlag::pfFriend:
      return "friend";
    case TPublicFlag::pfPrivate:
      break;
  }
  return "private";
}

std::string ResolveURL(const std::string& APageURL, const std::string& ALink) {
  if (StartsWithAsciiCaseless(ALink, "http://") || StartsWithAsciiCaseless(ALink, "https://"))
    return ALink;
  const std::string base = BaseOf(APageURL);
  const std::string origin = OriginOf(base);
  if (ALink.rfind("./", 0) == 0) return base + ALink.substr(2);
  // This keeps only the page's scheme and colon, as in "https:" followed by the link. Without
  // "://" in the origin, find + 1 is 0 and the link stands alone.
  if (ALink.rfind("//", 0) == 0) return origin.substr(0, origin.find("://") + 1) + ALink;
  if (ALink.rfind('/', 0) == 0) return origin + ALink;
  // Other relative forms as a browser resolves them, so the result is always absolute.
  if (ALink.empty()) return APageURL.substr(0, APageURL.find('#'));
  if (ALink[0] == '#') return APageURL.substr(0, APageURL.find('#')) + ALink;
  if (ALink[0] == '?') return APageURL.substr(0, APageURL.find_first_of("?#")) + ALink;
  return ResolveRelativePath(base, origin, ALink);
}

std::string ExtractImageFileName(const std::string& AURL) {
  // The lazy group stops at the first "&" after "filename=", so "filename=&" gives "". Default
  // options make "filename=" case-sensitive, and a URL that is not valid UTF-8 throws
  // TPatternError.
  static const TPattern fileName("filename=(.*?)&", TPatternOptions::Default);
  TMatch match = fileName.Match(AURL);
  return match.Success() ? match.Group(1) : std::string();
}

// Pieces split on ";" are trimmed of bytes up to 32 and kept when they begin with one of the
// names, compared without ASCII case. Duplicates are all kept.
TStringList FilterSessionCookies(const std::string& ACookieString) {
  static constexpr std::array<std::string_view, 3> sessionNames = {
      "authchallenge=", "PHPSESSID=", "snsip="};
  TStringList kept;
  std::size_t start = 0;
  while (true) {
    std::size_t end = ACookieString.find(';', start);
    std::string_view piece(ACookieString.data() + start,
                           (end == std::string::npos ? ACookieString.size() : end) - start);
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!piece.empty() && isBlank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && isBlank(piece.back())) piece.remove_suffix(1);
    for (std::string_view name : sessionNames) {
      if (StartsWithAsciiCaseless(piece, name)) {
        kept.emplace_back(piece);
        break;
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return kept;
}

std::string UnescapeAmp(const std::string& ALink) {
  std::string result;
  result.reserve(ALink.size());
  std::size_t start = 0;
  // A single pass that does not rescan its output: "&amp;amp;" becomes "&amp;".
  for (std::size_t found; (found = ALink.find("&amp;", start)) != std::string::npos;
       start = found + 5) {
    result.append(ALink, start, found - start);
    result += '&';
  }
  result.append(ALink, start);
  return result;
}

TStringList CollectLinks(const TPattern& APattern, const std::string& APageURL,
                         const std::string& AText) {
  TStringList links;
  // Group(1) throws when a match has no group 1 that took part, so APattern needs a capturing
  // first group.
  for (const TMatch& match : APattern.Matches(AText))
    links.push_back(ResolveURL(APageURL, UnescapeAmp(match.Group(1))));
  return links;
}

}  // namespace mirebay
