#include "model/session_cookies.h"

#include <array>
#include <string_view>

#include "text/ascii.h"

namespace mirebay {

std::vector<std::string> filterSessionCookies(const std::string& cookieString) {
  static constexpr std::array<std::string_view, 3> sessionNames = {
      "authchallenge=", "PHPSESSID=", "snsip="};
  std::vector<std::string> kept;
  std::size_t start = 0;
  while (true) {
    std::size_t end = cookieString.find(';', start);
    std::string_view piece(cookieString.data() + start,
                           (end == std::string::npos ? cookieString.size() : end) - start);
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!piece.empty() && isBlank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && isBlank(piece.back())) piece.remove_suffix(1);
    for (std::string_view name : sessionNames) {
      if (startsWithAsciiCaseless(piece, name)) {
        kept.emplace_back(piece);
        break;
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return kept;
}

}  // namespace mirebay
