// The settings store: one INI file, $XDG_CONFIG_HOME/Orvane/Orvane.ini, with the sections
// [Settings] and [HideMenu]. Usage: `IniSettingsStore store;` for the user's file, or
// `IniSettingsStore store(path, failingWrite)` in tests.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

#include "core/seam.h"
#include "ports/linux/atomic_file.h"
#include "ports/linux/ini_text.h"

namespace orv::lnx {

// Every write replaces the file atomically, so a crash or a full disc never costs the other
// values. A file that cannot be read or parsed reads as missing keys and is renamed aside
// (Orvane.ini.corrupt-<time>) rather than overwritten. A write that cannot reach the disc
// returns false and is kept in memory, so the program works on with what the user chose.
// The application name is not looked at: "Orvane" is the only one, and this file is its.
class IniSettingsStore : public SettingsStore {
public:
    IniSettingsStore();
    explicit IniSettingsStore(std::string filePath, WriteFunction write = {});

    std::optional<std::string> read(const std::string& app, const std::string& section,
                                    const std::string& key) override;
    bool write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;

    const std::string& filePath() const { return path_; }

private:
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Stamp& other) const;
    };
    // Re-reads the file when it changed since the last look; sets a damaged one aside.
    void refresh();
    static Stamp StampOf(const std::string& path);
    // Renames the damaged file aside; false when it is still in place.
    bool setAside();

    std::string path_;
    WriteFunction write_;
    Stamp stamp_;
    IniDocument onDisc_;
    IniDocument unsaved_;          // writes that could not reach the disc this session
    bool damagedInPlace_ = false;  // a damaged file that could not be renamed aside
};

// Where the user's settings file lives: $XDG_CONFIG_HOME/Orvane/Orvane.ini.
std::string DefaultSettingsPath();

}  // namespace orv::lnx
