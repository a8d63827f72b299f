#include "model/links.h"

#include <string_view>

#include "text/ascii.h"
#include "text/pattern.h"
#include "text/url_parts.h"

namespace mirebay {

namespace {

// The page's folder: its origin and its path up to the last "/".
std::string folderOf(const UrlParts& page) {
  const std::string_view path = page.path.empty() ? "/" : page.path;
  return std::string(page.origin) + std::string(path.substr(0, path.rfind('/') + 1));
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

// Appends text with control characters, spaces, non-ASCII bytes and those of special
// percent-encoded.
void appendPercentEncoded(std::string& out, std::string_view text, std::string_view special) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || special.find(c) != std::string_view::npos) {
      out += '%';
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0xF];
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string resolveUrl(const std::string& pageUrl, const std::string& link) {
  if (isWebUrl(link)) return link;
  const UrlParts page = splitUrl(pageUrl);
  const std::string base = folderOf(page);
  const std::string origin(page.origin);
  if (link.rfind("./", 0) == 0) return base + link.substr(2);
  if (link.rfind("//", 0) == 0)
    return page.scheme.empty() ? link : std::string(page.scheme) + ":" + link;
  if (link.rfind('/', 0) == 0) return origin + link;
  // Other relative forms as a browser resolves them, so the result is always absolute.
  if (link.empty()) return std::string(urlWithoutFragment(pageUrl));
  if (link[0] == '#') return std::string(urlWithoutFragment(pageUrl)) + link;
  if (link[0] == '?') return std::string(urlWithoutQuery(pageUrl)) + link;
  return resolveRelativePath(base, origin, link);
}

std::string extractImageFileName(const std::string& url) {
  static const Pattern fileName("filename=(.*?)&", PatternOptions::Default);
  Match match = fileName.match(url);
  return match.success() ? match.group(1) : std::string();
}

std::string encodeUrlForRequest(std::string_view url) {
  const UrlParts parts = splitUrl(url);
  std::string encoded(parts.origin);
  // The browser's percent-encode sets: the path's, and the query's of http and https.
  appendPercentEncoded(encoded, parts.path, "\"<>`{}");
  if (parts.query) {
    encoded += '?';
    appendPercentEncoded(encoded, *parts.query, "\"<>'");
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
  const UrlParts parts = splitUrl(url);
  if (parts.scheme.empty()) return url;
  const std::string scheme = foldedAscii(parts.scheme);
  std::string authority = foldedAscii(parts.host);
  if (const std::optional<std::string_view> port = parts.port;
      port && !port->empty() && !(scheme == "http" && *port == "80") &&
      !(scheme == "https" && *port == "443"))
    authority += ":" + foldedAscii(*port);
  const std::string_view path = parts.path;
  std::string decoded;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && hexValue(path[i + 1]) >= 0 &&
        hexValue(path[i + 2]) >= 0) {
      decoded += static_cast<char>(hexValue(path[i + 1]) * 16 + hexValue(path[i + 2]));
      i += 2;
    } else {
      decoded += path[i];
    }
  }
  if (decoded.empty()) decoded = "/";
  return scheme + "://" + authority + decoded;
}

}  // namespace

bool isUnderBase(const std::string& url, const std::string& base) {
  return startsWithAsciiCaseless(normalisedUrl(url), normalisedUrl(base));
}

}  // namespace mirebay
