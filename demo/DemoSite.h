#pragma once

#include <memory>
#include <string>
#include <vector>

namespace mirebay::demo {

// The demo SNS site on 127.0.0.1: a sign-in portal under /portal/ and the sample member's diary
// and albums under /sns/. SNS pages and images answer only requests that carry a session the
// portal issued; others are redirected to the portal. Serves until destroyed.
class TDemoSite final {
 public:
  // APort 0 takes any free port. Throws std::runtime_error when the port cannot be bound.
  explicit TDemoSite(int APort = 0);
  ~TDemoSite();
  TDemoSite(const TDemoSite&) = delete;
  TDemoSite& operator=(const TDemoSite&) = delete;

  int Port() const { return FPort; }
  // "http://127.0.0.1:PORT"
  std::string Origin() const;
  // Origin() + "/sns/"
  std::string BaseURL() const;
  // Origin() + "/portal/"
  std::string PortalURL() const;

  // Issues a session as a sign-in at the portal does: the three session cookies as
  // "name=value", in the order authchallenge, PHPSESSID, snsip.
  std::vector<std::string> SignIn();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  int FPort = 0;
};

}  // namespace mirebay::demo
