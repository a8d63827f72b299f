#include "HttpClient.h"
#include "ExportError.h"
namespace mirebay {
struct THttpClient::TImpl {};
THttpClient::THttpClient(const std::string&, const std::vector<std::string>&) {}
THttpClient::~THttpClient() = default;
std::string THttpClient::Get(const std::string&) { throw TExportError("not implemented"); }
void THttpClient::Get(const std::string&, const std::function<void(std::string_view)>&) { throw TExportError("not implemented"); }
}  // namespace mirebay
