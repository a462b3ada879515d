// A simulated launcher and regional format: an association table to answer lookups, a
// record of every process started, and number formatting from a chosen NumberFormat.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/automation/disc_space.h"
#include "core/seam.h"

namespace orv::sim {

class SimLauncher : public Launcher {
public:
    bool startProcess(const std::string& commandLine, WindowState state) override {
        if (onLaunch) onLaunch();
        started.push_back({commandLine, state});
        return startSucceeds;
    }
    ClassesValue queryClassesValue(const std::string& subKey,
                                   const std::string& valueName) override;
    std::optional<std::string> associatedOpenCommand(const std::string& extension) override {
        associationsAsked.push_back(extension);
        return associated;
    }
    std::string programFolder() override { return folder; }
    std::string helpFolder() override { return dataFolder.value_or(folder); }
    std::string programName() override { return name; }
    bool openDriveFolder(const std::string& drive) override {
        if (onLaunch) onLaunch();
        openedFolders.push_back(drive);
        return true;
    }
    bool openDocument(const std::string& document) override {
        if (onLaunch) onLaunch();
        openedDocuments.push_back(document);
        return true;
    }

    // Registers a string value (type 1) at subKey; valueName "" is the default value.
    void setString(const std::string& subKey, const std::string& data) {
        keys[subKey] = ClassesValue{true, true, 1, true, data};
    }
    void setValue(const std::string& subKey, const ClassesValue& value) { keys[subKey] = value; }

    std::map<std::string, ClassesValue> keys;  // default values by sub key
    // The association service's answer; nullopt: this machine has none (the registry
    // is read).
    std::optional<std::string> associated;
    std::vector<std::string> associationsAsked;
    struct Start {
        std::string commandLine;
        WindowState state;
    };
    std::vector<Start> started;
    std::vector<std::string> openedFolders;
    std::vector<std::string> openedDocuments;
    bool startSucceeds = true;
    // Runs at each process, folder or document started, before it is recorded: a test notes
    // there what the machine showed at that moment (a balloon already up, or not yet), or
    // throws, as a port's call that fails might.
    std::function<void()> onLaunch;
    std::string folder = "C:\\Program Files\\Orvane";
    std::string name = "orvane";
    // Where a port that keeps its data apart from the program keeps the help page
    // (an installed Linux program: /usr/share/orvane); nullopt: beside the program.
    std::optional<std::string> dataFolder;
};

class SimRegional : public Regional {
public:
    std::string formatNumber(const std::string& plain, int) override {
        return ApplyNumberFormat(plain, format);
    }
    NumberFormat format;  // "1,234.50" by default
};

}  // namespace orv::sim
