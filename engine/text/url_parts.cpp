/*
 * Splits a URL into views of its parts without decoding or checking them, and builds the other
 * helpers on that split. Each helper calls splitUrl, or schemeOf for the scheme alone, and then
 * cuts or compares the views it gets back. Every view they return points into the caller's text.
 */
#include "text/url_parts.h"

#include <algorithm>

#include "text/ascii.h"

namespace mirebay {

namespace {

bool isSchemeCharacter(char c) {
  return isAsciiAlphanumeric(c) || c == '+' || c == '-' || c == '.';
}

// The scheme before "://", or nothing when the text does not begin with one.
std::string_view schemeOf(std::string_view url) {
  const std::size_t end = url.find("://");
  if (end == std::string_view::npos || end == 0 || !isAsciiLetter(url[0])) return {};
  const std::string_view scheme = url.substr(0, end);
  return std::ranges::all_of(scheme, isSchemeCharacter) ? scheme : std::string_view();
}

}  // namespace

UrlParts splitUrl(std::string_view url) {
  UrlParts parts;
  parts.scheme = schemeOf(url);
  const std::size_t authorityStart = parts.scheme.empty() ? 0 : parts.scheme.size() + 3;
  const std::size_t pathStart = std::min(url.find_first_of("/?#", authorityStart), url.size());
  parts.origin = url.substr(0, pathStart);

  std::string_view authority = url.substr(authorityStart, pathStart - authorityStart);
  // The last "@" ends the user info, so an "@" inside it stays there: "a@b@host" gives user info
  // "a@b" and host "host".
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    parts.userInfo = authority.substr(0, at);
    authority.remove_prefix(at + 1);
  }
  const std::size_t colon = authority.rfind(':');
  // A "]" after the last colon means that colon lies inside a literal such as "[::1]", which then
  // has no port. "[::1]:80" gives host "[::1]" and port "80".
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    parts.port = authority.substr(colon + 1);
    authority = authority.substr(0, colon);
  }
  parts.host = authority;

  std::string_view rest = url.substr(pathStart);
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    parts.fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  const std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    parts.query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  parts.path = rest;
  return parts;
}

bool isWebUrl(std::string_view url) {
  const std::string_view scheme = schemeOf(url);
  return equalsAsciiCaseless(scheme, "http") || equalsAsciiCaseless(scheme, "https");
}

std::string urlHost(std::string_view url) {
  return std::string(splitUrl(url).host);
}

std::string_view urlWithoutFragment(std::string_view url) {
  const UrlParts parts = splitUrl(url);
  // The 1 counts the "?" before the query, which splitUrl leaves out of query.
  return url.substr(
      0, parts.origin.size() + parts.path.size() + (parts.query ? parts.query->size() + 1 : 0));
}

std::string_view urlWithoutQuery(std::string_view url) {
  const UrlParts parts = splitUrl(url);
  return url.substr(0, parts.origin.size() + parts.path.size());
}

bool queryHasField(std::string_view url, std::string_view field) {
  std::string_view rest = splitUrl(url).query.value_or(std::string_view());
  while (!rest.empty()) {
    const std::size_t split = rest.find('&');
    // The whole field is compared, so "a=1" does not match "a=10".
    if (rest.substr(0, split) == field) return true;
    rest = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
  }
  return false;
}

}  // namespace mirebay
