// The yardstick for the program's own work per request: the same requests made with one reused
// handle and the same pause after the end of each answer, the answers thrown away. Whatever the
// site adds (its answers, the loopback server noticing a request late) is the same for both.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mirebay::bench {

// Returns the wall time from the first request to the end of the last answer.
inline std::chrono::duration<double> requestLikeAMinimalClient(
    const std::string& origin, const std::vector<std::string>& targets,
    std::chrono::milliseconds pause) {
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 &curl_easy_cleanup);
  curl_easy_setopt(
      curl.get(), CURLOPT_WRITEFUNCTION,
      +[](char*, std::size_t size, std::size_t count, void*) { return size * count; });
  const auto start = std::chrono::steady_clock::now();
  auto answerEnd = start;
  for (const std::string& target : targets) {
    if (answerEnd != start) std::this_thread::sleep_until(answerEnd + pause);
    const std::string url = origin + target;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    if (curl_easy_perform(curl.get()) != CURLE_OK)
      throw std::runtime_error("minimal client: GET " + url + " failed");
    answerEnd = std::chrono::steady_clock::now();
  }
  return answerEnd - start;
}

}  // namespace mirebay::bench
