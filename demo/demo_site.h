#pragma once

#include <memory>
#include <string>
#include <vector>

namespace mirebay::demo {

// The demo SNS site on 127.0.0.1: a sign-in portal under /portal/ and the sample member's diary
// and albums under /sns/. SNS pages and images answer only requests that carry a session the
// portal issued; others are redirected to the portal. Serves until destroyed.
class DemoSite final {
 public:
  // port 0 takes any free port. Throws std::runtime_error when the port cannot be bound.
  explicit DemoSite(int port = 0);
  ~DemoSite();
  DemoSite(const DemoSite&) = delete;
  DemoSite& operator=(const DemoSite&) = delete;

  int port() const { return m_port; }
  // "http://127.0.0.1:PORT"
  std::string origin() const;
  // Origin() + "/sns/"
  std::string baseUrl() const;
  // Origin() + "/portal/"
  std::string portalUrl() const;

  // Issues a session as a sign-in at the portal does: the three session cookies as
  // "name=value", in the order authchallenge, PHPSESSID, snsip.
  std::vector<std::string> signIn();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  int m_port = 0;
};

}  // namespace mirebay::demo
