/*
 * Splits a cookie string at ";", trims each piece and keeps those that start with one of three
 * session names, compared without ASCII case. A second pass picks one spelling per name and drops
 * the pieces written with any other spelling. The kept pieces stay in their original order.
 */
#include "model/session_cookies.h"

#include <array>
#include <string_view>

#include "text/ascii.h"

namespace mirebay {

std::vector<std::string> filterSessionCookies(const std::string& cookieString) {
  static constexpr std::array<std::string_view, 3> sessionNames = {
      "authchallenge=", "PHPSESSID=", "snsip="};
  struct Kept {
    std::string piece;
    std::size_t name;  // index in sessionNames
  };
  std::vector<Kept> kept;
  std::size_t start = 0;
  while (true) {
    std::size_t end = cookieString.find(';', start);
    std::string_view piece(cookieString.data() + start,
                           (end == std::string::npos ? cookieString.size() : end) - start);
    // Bytes 0 to 32, the controls and space, count as blank.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!piece.empty() && isBlank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && isBlank(piece.back())) piece.remove_suffix(1);
    for (std::size_t name = 0; name < sessionNames.size(); ++name) {
      if (startsWithAsciiCaseless(piece, sessionNames[name])) {
        kept.push_back({std::string(piece), name});
        break;
      }
    }
    // The last piece has no ";" after it. An empty string gives one empty piece, which matches no
    // name.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The spelling kept for each name; repeats of that spelling stay, the later one counting.
  std::array<std::string, 3> spelling;
  for (const Kept& cookie : kept) {
    const std::string_view written =
        std::string_view(cookie.piece).substr(0, sessionNames[cookie.name].size());
    // The exact spelling replaces any variant, and otherwise the first spelling seen stays. For
    // "phpsessid=a; PHPSESSID=b" it becomes "PHPSESSID=".
    if (spelling[cookie.name].empty() || written == sessionNames[cookie.name])
      spelling[cookie.name] = written;
  }
  std::vector<std::string> pieces;
  // starts_with compares case exactly, so in that example only "PHPSESSID=b" is kept.
  for (Kept& cookie : kept)
    if (cookie.piece.starts_with(spelling[cookie.name])) pieces.push_back(std::move(cookie.piece));
  return pieces;
}

}  // namespace mirebay
