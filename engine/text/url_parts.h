#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirebay {

// A URL's parts as written, neither decoded nor checked:
// scheme "://" [user info "@"] host [":" port] path ["?" query] ["#" fragment].
// The authority ends at the first "/", "?" or "#"; a port is what follows its last ":" unless
// that ":" lies inside an IPv6 literal ("[::1]"). Text without a scheme (letters, digits, "+",
// "-" or "." before "://") is read from the authority on, as "host:port/path".
struct UrlParts {
  std::string_view scheme;  // without "://"
  std::string_view userInfo;
  std::string_view host;                 // an IPv6 literal keeps its brackets
  std::optional<std::string_view> port;  // set, perhaps empty, when a ":" stands after the host
  std::string_view path;                 // from the end of the authority to "?" or "#"
  std::optional<std::string_view> query;
  std::optional<std::string_view> fragment;
  // scheme "://" authority, as written: everything before the path.
  std::string_view origin;
};

// url must outlive the parts, which are views into it.
UrlParts splitUrl(std::string_view url);

// Whether url is absolute with the scheme http or https, in any case.
bool isWebUrl(std::string_view url);

// The host of a URL, without user info and port.
std::string urlHost(std::string_view url);

// url without its fragment; without its query and fragment.
std::string_view urlWithoutFragment(std::string_view url);
std::string_view urlWithoutQuery(std::string_view url);

// Whether url's query holds field ("name=value") as one of its "&"-separated fields, as written.
bool queryHasField(std::string_view url, std::string_view field);

}  // namespace mirebay
