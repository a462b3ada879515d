// STUB: placeholder until this concern is written.

#include "core/automation/launch.h"
namespace orv {
std::string GetFileExtension(const std::string&) { return {}; }
bool ReplaceText(std::string&, const std::string&, const std::string&) { return false; }
std::string QueryRegValue(Launcher&, const std::string&, const std::string&) { return {}; }
std::string BuildDocumentCommand(const std::string& t, const std::string&) { return t; }
bool LaunchDocument(Launcher&, const std::string&) { return false; }
std::string QuoteArgument(const std::string& a) { return a; }
}
