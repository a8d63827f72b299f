#include "model/links.h"

#include <algorithm>
#include <string_view>

#include "text/ascii.h"
#include "text/pattern.h"

namespace mirebay {

namespace {

// Query cut off, then back to just after the last "/".
std::string baseOf(const std::string& pageUrl) {
  std::string base = pageUrl.substr(0, pageUrl.find('?'));
  if (base.empty() || base.back() != '/') base.erase(base.rfind('/') + 1);
  return base;
}

// Scheme, "://" and host: everything before the first "/" after "://".
std::string originOf(const std::string& url) {
  std::size_t hostStart = url.find("://");
  hostStart = hostStart == std::string::npos ? 0 : hostStart + 3;
  return url.substr(0, url.find('/', hostStart));
}

// Strips the last path segment and everything after it, as a browser does for "../".
std::string parentOf(const std::string& base, const std::string& origin) {
  if (base.size() <= origin.size() + 1) return base;
  std::string parent = base.substr(0, base.size() - 1);
  return parent.substr(0, parent.rfind('/') + 1);
}

// Resolves the path of a relative reference the way a browser does: "." and ".." segments
// are removed, never climbing above the origin.
std::string resolveRelativePath(const std::string& pageBase, const std::string& origin,
                                std::string link) {
  std::string base = pageBase;
  while (true) {
    if (link.rfind("./", 0) == 0) {
      link.erase(0, 2);
    } else if (link.rfind("../", 0) == 0) {
      link.erase(0, 3);
      base = parentOf(base, origin);
    } else if (link == ".") {
      link.clear();
    } else if (link == "..") {
      link.clear();
      base = parentOf(base, origin);
    } else {
      break;
    }
  }
  return base + link;
}

}  // namespace

std::string resolveUrl(const std::string& pageUrl, const std::string& link) {
  if (startsWithAsciiCaseless(link, "http://") || startsWithAsciiCaseless(link, "https://"))
    return link;
  const std::string base = baseOf(pageUrl);
  const std::string origin = originOf(base);
  if (link.rfind("./", 0) == 0) return base + link.substr(2);
  if (link.rfind("//", 0) == 0) return origin.substr(0, origin.find("://") + 1) + link;
  if (link.rfind('/', 0) == 0) return origin + link;
  // Other relative forms as a browser resolves them, so the result is always absolute.
  if (link.empty()) return pageUrl.substr(0, pageUrl.find('#'));
  if (link[0] == '#') return pageUrl.substr(0, pageUrl.find('#')) + link;
  if (link[0] == '?') return pageUrl.substr(0, pageUrl.find_first_of("?#")) + link;
  return resolveRelativePath(base, origin, link);
}

std::string extractImageFileName(const std::string& url) {
  static const Pattern fileName("filename=(.*?)&", PatternOptions::Default);
  Match match = fileName.match(url);
  return match.success() ? match.group(1) : std::string();
}

std::string encodeUrlForRequest(std::string_view url) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  const std::size_t schemeEnd = url.find("://");
  const std::size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  const std::size_t pathStart = std::min(url.find_first_of("/?#", authorityStart), url.size());
  std::string encoded(url.substr(0, pathStart));
  bool inQuery = false;
  for (const char c : url.substr(pathStart)) {
    if (c == '#') break;
    if (c == '?') inQuery = true;
    const auto byte = static_cast<unsigned char>(c);
    // The browser's percent-encode sets: the path's, and the query's of http and https.
    const std::string_view special = inQuery ? "\"<>'" : "\"<>`{}";
    if (byte <= 0x20 || byte >= 0x7F || special.find(c) != std::string_view::npos) {
      encoded += '%';
      encoded += kHexDigits[byte >> 4];
      encoded += kHexDigits[byte & 0xF];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

std::string unescapeAmp(const std::string& link) {
  std::string result;
  result.reserve(link.size());
  std::size_t start = 0;
  for (std::size_t found; (found = link.find("&amp;", start)) != std::string::npos;
       start = found + 5) {
    result.append(link, start, found - start);
    result += '&';
  }
  result.append(link, start);
  return result;
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// scheme://host[:port] in lower case without a default port or user info, then the path with
// its percent-encoding decoded; the query and fragment are dropped.
std::string normalisedUrl(const std::string& url) {
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return url;
  std::string scheme = url.substr(0, schemeEnd);
  for (char& c : scheme) c = foldAscii(c);
  const std::size_t hostStart = schemeEnd + 3;
  const std::size_t pathStart = std::min(url.find_first_of("/?#", hostStart), url.size());
  std::string authority = url.substr(hostStart, pathStart - hostStart);
  authority.erase(0, authority.rfind('@') + 1);
  for (char& c : authority) c = foldAscii(c);
  const std::size_t colon = authority.rfind(':');
  if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    if (port.empty() || (scheme == "http" && port == "80") || (scheme == "https" && port == "443"))
      authority.erase(colon);
  }
  const std::size_t pathEnd = std::min(url.find_first_of("?#", pathStart), url.size());
  std::string path;
  for (std::size_t i = pathStart; i < pathEnd; ++i) {
    if (url[i] == '%' && i + 2 < pathEnd && hexValue(url[i + 1]) >= 0 &&
        hexValue(url[i + 2]) >= 0) {
      path += static_cast<char>(hexValue(url[i + 1]) * 16 + hexValue(url[i + 2]));
      i += 2;
    } else {
      path += url[i];
    }
  }
  if (path.empty()) path = "/";
  return scheme + "://" + authority + path;
}

}  // namespace

bool isUnderBase(const std::string& url, const std::string& base) {
  return startsWithAsciiCaseless(normalisedUrl(url), normalisedUrl(base));
}

}  // namespace mirebay
