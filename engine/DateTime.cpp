#include "DateTime.h"
#include "ExportError.h"
namespace mirebay {
TDateTime MakeDateTime(std::string_view, std::string_view, std::string_view, std::string_view, std::string_view) { throw TExportError("not implemented"); }
TDateTime MakeDateTime(int, int, int, int, int) { throw TExportError("not implemented"); }
std::string FormatDateTime(const TDateTime&) { throw TExportError("not implemented"); }
std::string MakeStamp() { throw TExportError("not implemented"); }
}  // namespace mirebay
