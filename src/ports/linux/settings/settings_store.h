// The settings store: one INI file, $XDG_CONFIG_HOME/Orvane/Orvane.ini, with the sections
// [Settings] and [HideMenu]. Usage: `IniSettingsStore store;` for the user's file, or
// `IniSettingsStore store(path, failingWrite)` in tests.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

#include "core/seam.h"
#include "ports/linux/settings/atomic_file.h"
#include "ports/linux/settings/ini_text.h"

namespace orv::lnx {

// Every write replaces the file atomically, so a crash or a full disc never costs the other
// values; a write of the value already stored, with nothing else pending, touches nothing.
// A symbolic link stays a link and the file it points to is replaced.
// A damaged file is read as far as it can be (ReadIni), and it is kept aside
// (Orvane.ini.corrupt-<time>) before the first rewrite that would drop any of its lines.
// A path that is no regular file (a FIFO, a folder, a device) is never opened for reading,
// and a file over 1 MiB is not read: both count as damaged files of which nothing could be
// read; what was salvaged reads as if the file held nothing else. Only the first-run mark
// ([Settings] OpenExplore) can fail to read: when not one value of a damaged or unreadable
// file could be read, or the file is a link to something that is no file, no one can say
// what it held, and a first run's seeding would turn back on what the user turned off.
// A write that cannot reach the disc returns false and is kept in memory, so the program
// works on with what the user chose.
// The application name is not looked at: "Orvane" is the only one, and this file is its.
class IniSettingsStore : public SettingsStore {
public:
    IniSettingsStore();
    explicit IniSettingsStore(std::string filePath, WriteFunction write = {});

    std::optional<std::string> read(const std::string& app, const std::string& section,
                                    const std::string& key) override;
    bool write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override;
    // Any value in the file or kept from a failed write; true when the file could not be
    // read at all.
    bool holdsValues(const std::string& app) override;
    // The file and the system's reason (strerror); nullopt for a link to what is no file,
    // which is how a user keeps no settings.
    std::optional<WriteFailure> lastWriteFailure() const override;

    const std::string& filePath() const { return path_; }

    static constexpr std::size_t kMaxFileBytes = 1 << 20;

private:
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Stamp& other) const;
    };
    // Re-reads the file when it changed since the last look.
    void refresh();
    static Stamp StampOf(const std::string& path);
    // Keeps the damaged file where the user can find it; false when that failed.
    bool setAside();
    // Notes errno's account of a failed write and returns false.
    bool failed();
    // Nothing says whether the file held the first-run mark.
    bool markUnknown() const;

    std::string path_;
    WriteFunction write_;
    Stamp stamp_;
    IniDocument onDisc_;
    IniDocument unsaved_;                  // writes that could not reach the disc this session
    bool damaged_ = false;                 // the file on disc could not be wholly read
    bool keptAside_ = false;               // ...and a copy of it is already kept aside
    bool linkedAway_ = false;              // a symbolic link to something that is no regular file
    std::optional<WriteFailure> failure_;  // why the last write failed
};
// Where the user's settings file lives: $XDG_CONFIG_HOME/Orvane/Orvane.ini.
std::string DefaultSettingsPath();

}  // namespace orv::lnx
