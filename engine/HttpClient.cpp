#include "HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <mutex>

#include "AsciiText.h"
#include "ExportError.h"

namespace mirebay {

namespace {

struct TCurlEasyDeleter {
  void operator()(CURL* AHandle) const { curl_easy_cleanup(AHandle); }
};
using TCurlEasy = std::unique_ptr<CURL, TCurlEasyDeleter>;

struct TCurlSlistDeleter {
  void operator()(curl_slist* AList) const { curl_slist_free_all(AList); }
};
using TCurlSlist = std::unique_ptr<curl_slist, TCurlSlistDeleter>;

using TSink = std::function<void(std::string_view)>;

void InitCurlOnce() {
  static std::once_flag once;
  // A throw leaves the flag unset, so the next client tries again.
  std::call_once(once, [] {
    CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK)
      throw TExportError(std::string("HTTP client: curl_global_init failed: ") +
                         curl_easy_strerror(code));
  });
}

bool IsBlank(char AChar) {
  return AChar == ' ' || AChar == '\t';
}

// Control characters would split or cut the cookie-file line curl parses (tab, CR, LF, NUL).
bool HoldsControl(std::string_view AText) {
  for (unsigned char c : AText)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

std::string_view TrimBlanks(std::string_view AText) {
  while (!AText.empty() && IsBlank(AText.front())) AText.remove_prefix(1);
  while (!AText.empty() && IsBlank(AText.back())) AText.remove_suffix(1);
  return AText;
}

// A cookie name for a message: quoted, control characters shown as \xNN.
std::string QuoteName(std::string_view AName) {
  static const char digits[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (unsigned char c : AName) {
    if (c < 0x20 || c == 0x7F) {
      quoted += "\\x";
      quoted += digits[c >> 4];
      quoted += digits[c & 0xF];
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

struct TCookie {
  std::string Name;
  std::string Value;
};

// APosition counts from 1. Messages name the position and the name, never the value.
TCookie ParseCookie(std::size_t APosition, std::string_view AText) {
  std::string where = "HTTP client: cookie " + std::to_string(APosition);
  std::size_t equals = AText.find('=');
  if (equals == std::string_view::npos)
    throw TExportError(where + " is not of the form name=value (no \"=\")");
  std::string_view name = TrimBlanks(AText.substr(0, equals));
  std::string_view value = TrimBlanks(AText.substr(equals + 1));
  if (name.empty()) throw TExportError(where + " has an empty name");
  where += " (" + QuoteName(name) + ")";
  if (HoldsControl(name)) throw TExportError(where + ": the name holds a control character");
  if (HoldsControl(value)) throw TExportError(where + ": the value holds a control character");
  return {std::string(name), std::string(value)};
}

// One cookie of curl's store, from its cookie-file line.
struct TStoredCookie {
  std::string Line;
  std::string Domain;  // without "#HttpOnly_" and a leading dot
  bool TailMatch = false;
  std::string Path;
  std::string Name;
};

std::vector<TStoredCookie> StoredCookies(CURL* AHandle) {
  curl_slist* raw = nullptr;
  CURLcode code = curl_easy_getinfo(AHandle, CURLINFO_COOKIELIST, &raw);
  TCurlSlist lines(raw);
  if (code != CURLE_OK)
    throw TExportError(std::string("HTTP client: cannot read the cookie store: ") +
                       curl_easy_strerror(code));
  std::vector<TStoredCookie> cookies;
  for (curl_slist* line = lines.get(); line; line = line->next) {
    // domain, tailmatch, path, secure, expiry, name, value
    std::vector<std::string_view> fields;
    std::string_view rest(line->data);
    for (std::size_t tab; (tab = rest.find('\t')) != std::string_view::npos;) {
      fields.push_back(rest.substr(0, tab));
      rest.remove_prefix(tab + 1);
    }
    fields.push_back(rest);
    if (fields.size() < 6) continue;
    std::string_view domain = fields[0];
    if (domain.starts_with("#HttpOnly_")) domain.remove_prefix(10);
    if (domain.starts_with(".")) domain.remove_prefix(1);
    cookies.push_back({line->data, std::string(domain), fields[1] == "TRUE", std::string(fields[2]),
                       std::string(fields[5])});
  }
  return cookies;
}

// What the write callback needs; an exception from the sink waits here until curl has
// returned, since it must not unwind through curl's C frames.
struct TTransfer {
  const TSink* Sink = nullptr;
  std::exception_ptr Error;
};

size_t WriteToSink(char* AData, size_t ASize, size_t ACount, void* ATransfer) {
  auto* transfer = static_cast<TTransfer*>(ATransfer);
  size_t length = ASize * ACount;
  if (length == 0) return 0;
  try {
    (*transfer->Sink)(std::string_view(AData, length));
  } catch (...) {
    transfer->Error = std::current_exception();
    return 0;  // fewer bytes than offered: curl aborts with CURLE_WRITE_ERROR
  }
  return length;
}

}  // namespace

struct THttpClient::TImpl {
  TCurlEasy Handle;
  char ErrorBuffer[CURL_ERROR_SIZE] = {};
  std::string CookieHost;
  // Names of the given cookies that no response has replaced yet.
  std::vector<std::string> OwnCookieNames;

  template <typename TValue>
  void SetOption(CURLoption AOption, TValue AValue, const char* AName) {
    CURLcode code = curl_easy_setopt(Handle.get(), AOption, AValue);
    if (code != CURLE_OK)
      throw TExportError(std::string("HTTP client: cannot set ") + AName + ": " +
                         (ErrorBuffer[0] ? ErrorBuffer : curl_easy_strerror(code)));
  }

  void Configure() {
    SetOption(CURLOPT_ERRORBUFFER, ErrorBuffer, "CURLOPT_ERRORBUFFER");
    SetOption(CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL");
    SetOption(CURLOPT_PROTOCOLS_STR, "http,https", "CURLOPT_PROTOCOLS_STR");
    SetOption(CURLOPT_REDIR_PROTOCOLS_STR, "http,https", "CURLOPT_REDIR_PROTOCOLS_STR");
    SetOption(CURLOPT_FOLLOWLOCATION, 1L, "CURLOPT_FOLLOWLOCATION");
    SetOption(CURLOPT_MAXREDIRS, 5L, "CURLOPT_MAXREDIRS");
    SetOption(CURLOPT_CONNECTTIMEOUT, 60L, "CURLOPT_CONNECTTIMEOUT");
    // Less than 1 byte/s for 60 s: a stalled request ends, a long live download does not.
    SetOption(CURLOPT_LOW_SPEED_LIMIT, 1L, "CURLOPT_LOW_SPEED_LIMIT");
    SetOption(CURLOPT_LOW_SPEED_TIME, 60L, "CURLOPT_LOW_SPEED_TIME");
    SetOption(CURLOPT_ACCEPT_ENCODING, "gzip", "CURLOPT_ACCEPT_ENCODING");
    SetOption(CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
    SetOption(CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
    SetOption(CURLOPT_WRITEFUNCTION, &WriteToSink, "CURLOPT_WRITEFUNCTION");
    // Starts the cookie engine with an empty store; responses' cookies are kept from here on.
    SetOption(CURLOPT_COOKIEFILE, "", "CURLOPT_COOKIEFILE");
  }

  void AddCookies(const std::string& AHost, const std::vector<std::string>& ACookies) {
    if (AHost.empty() || HoldsControl(AHost) || AHost.find(' ') != std::string::npos)
      throw TExportError("HTTP client: the cookie host \"" + AHost +
                         "\" is empty or holds a blank or control character");
    CookieHost = AHost.starts_with(".") ? AHost.substr(1) : AHost;
    for (std::size_t i = 0; i < ACookies.size(); ++i) {
      TCookie cookie = ParseCookie(i + 1, ACookies[i]);
      // Tailmatch TRUE covers the subdomains of a name; curl matches an IP address exactly.
      std::string line = CookieHost + "\tTRUE\t/\tFALSE\t0\t" + cookie.Name + "\t" + cookie.Value;
      SetOption(CURLOPT_COOKIELIST, line.c_str(), "CURLOPT_COOKIELIST");
      if (std::find(OwnCookieNames.begin(), OwnCookieNames.end(), cookie.Name) ==
          OwnCookieNames.end())
        OwnCookieNames.push_back(std::move(cookie.Name));
    }
    if (OwnCookieNames.empty()) return;
    // curl drops a cookie line it dislikes without an error; a missing session cookie would
    // otherwise show up only as pages of a signed-out visitor.
    std::vector<TStoredCookie> stored = StoredCookies(Handle.get());
    for (const std::string& name : OwnCookieNames)
      if (std::none_of(stored.begin(), stored.end(),
                       [&](const TStoredCookie& AStored) { return AStored.Name == name; }))
        throw TExportError("HTTP client: cookie " + QuoteName(name) +
                           " was refused by the cookie store");
  }

  bool IsOwnDomainCookie(const TStoredCookie& ACookie, bool ATailMatch) const {
    return ACookie.TailMatch == ATailMatch && ACookie.Path == "/" &&
           EqualsAsciiCaseless(ACookie.Domain, CookieHost);
  }

  // A response that sets one of our names for our host without a Domain attribute makes a
  // host-only cookie, which curl keeps beside ours (it compares the subdomain flag too) and
  // sends as a second value. Same name, domain and path: the response's cookie replaces ours.
  void DropReplacedCookies() {
    if (OwnCookieNames.empty()) return;
    std::vector<TStoredCookie> stored = StoredCookies(Handle.get());
    std::vector<std::string> replaced;
    for (const TStoredCookie& cookie : stored)
      if (IsOwnDomainCookie(cookie, false) &&
          std::find(OwnCookieNames.begin(), OwnCookieNames.end(), cookie.Name) !=
              OwnCookieNames.end())
        replaced.push_back(cookie.Name);
    if (replaced.empty()) return;
    // curl offers no removal of one cookie: empty the store and put back all the others.
    SetOption(CURLOPT_COOKIELIST, "ALL", "CURLOPT_COOKIELIST");
    for (const TStoredCookie& cookie : stored) {
      bool isReplaced = IsOwnDomainCookie(cookie, true) &&
                        std::find(replaced.begin(), replaced.end(), cookie.Name) != replaced.end();
      if (!isReplaced) SetOption(CURLOPT_COOKIELIST, cookie.Line.c_str(), "CURLOPT_COOKIELIST");
    }
    std::erase_if(OwnCookieNames, [&](const std::string& AName) {
      return std::find(replaced.begin(), replaced.end(), AName) != replaced.end();
    });
  }

  void Perform(const std::string& AURL, const TSink& ASink) {
    TTransfer transfer;
    transfer.Sink = &ASink;
    SetOption(CURLOPT_HTTPGET, 1L, "CURLOPT_HTTPGET");
    SetOption(CURLOPT_URL, AURL.c_str(), "CURLOPT_URL");
    SetOption(CURLOPT_WRITEDATA, static_cast<void*>(&transfer), "CURLOPT_WRITEDATA");
    ErrorBuffer[0] = '\0';
    CURLcode code = curl_easy_perform(Handle.get());
    // Also after a failure: a redirect on the way may have set cookies.
    DropReplacedCookies();
    if (transfer.Error) std::rethrow_exception(transfer.Error);
    if (code != CURLE_OK) {
      std::string cause = ErrorBuffer[0] ? ErrorBuffer : curl_easy_strerror(code);
      while (!cause.empty() && (cause.back() == '\n' || cause.back() == '\r')) cause.pop_back();
      throw TExportError("GET " + AURL + " failed: " + cause);
    }
  }
};

THttpClient::THttpClient(const std::string& ACookieHost, const std::vector<std::string>& ACookies)
    : FImpl(std::make_unique<TImpl>()) {
  InitCurlOnce();
  FImpl->Handle.reset(curl_easy_init());
  if (!FImpl->Handle) throw TExportError("HTTP client: curl_easy_init failed");
  FImpl->Configure();
  FImpl->AddCookies(ACookieHost, ACookies);
}

THttpClient::~THttpClient() = default;

std::string THttpClient::Get(const std::string& AURL) {
  std::string body;
  FImpl->Perform(AURL, [&body](std::string_view APiece) { body.append(APiece); });
  return body;
}

void THttpClient::Get(const std::string& AURL, const TSink& ASink) {
  FImpl->Perform(AURL, ASink);
}

}  // namespace mirebay
