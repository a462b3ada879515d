// Starting the program associated with a document: the extension, the class, the open
// command template and the command line that results. Pure text work over the Launcher seam.
#pragma once

#include <string>

#include "core/seam.h"

namespace orv {

// The characters after the last "." of `filePath` (a "." in a folder name counts too);
// empty when there is none.
std::string GetFileExtension(const std::string& filePath);
// Replaces every occurrence of `pattern`; inserted text is not searched again. An empty
// pattern matches nothing. True when at least one occurrence was replaced.
bool ReplaceText(std::string& target, const std::string& pattern, const std::string& replacement);
// The text of a string value (up to its first NUL), the decimal number of a 32-bit value,
// else the empty text (missing key or value, failed read, any other type).
std::string QueryRegValue(Launcher& launcher, const std::string& subKey,
                          const std::string& valueName);
// The command line for `document` with `commandTemplate`: every "%1" becomes the document,
// or, with no marker, a blank and the document are appended. A document holding a blank
// is put in quotation marks, except at a marker the template already quotes ("%1").
std::string BuildDocumentCommand(const std::string& commandTemplate, const std::string& document);
// The open command template for documents with `extension` (".htm"): the association
// service's answer when the launcher has one, else the class's command from the registry;
// empty when none is found.
std::string OpenCommandTemplate(Launcher& launcher, const std::string& extension);
// Starts the open command of the document's type, maximized; with no command found, asks
// the launcher to open the document itself. True when something was started; false for no
// extension, or when nothing could be started.
bool LaunchDocument(Launcher& launcher, const std::string& document);
// The drive for the explorer's command line. The explorer reads its command line by rules
// of its own, not the C runtime's, so a backslash is never doubled: the drive goes as held
// ("D:\"), and only a value holding a blank or a quotation mark (a hand-edited store) is
// put in quotation marks, with any quotation mark of its own left out.
std::string ExplorerArgument(const std::string& drive);

}  // namespace orv
