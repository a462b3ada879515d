// The simulated machine with a journal in front of its shell, its drives and its store, so
// that a test can check the order of their calls across the three; the core runs on it as a
// port's main runs it, and the test reaches it through its events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/sim_machine.h"

namespace orv {

using Journal = std::vector<std::string>;

struct JournalShell : TrayShell {
    JournalShell(sim::SimShell& s, Journal& j) : inner(s), journal(j) {}
    std::uint32_t windowHandle() const override { return inner.windowHandle(); }
    std::uint32_t pictureHandle(const Picture& p) const override { return inner.pictureHandle(p); }
    void notifyIcon(TrayMessage message, const TrayIconRecord& record) override {
        static const char* const kNames[] = {"add", "modify", "delete"};
        inner.notifyIcon(message, record);
        const auto& r = record;
        std::string line = std::string("tray ") + kNames[static_cast<int>(message)];
        if (message == TrayMessage::Modify && (r.uFlags & 16) != 0 && !FieldText(r.szInfo).empty())
            line += " balloon";
        else if (message == TrayMessage::Modify && (r.uFlags & 4) != 0)
            line += " tip=" + FieldText(r.szTip);
        journal.push_back(line);
    }
    void hideFromTaskList() override { inner.hideFromTaskList(); }
    void bringToForeground() override { inner.bringToForeground(); }
    void showPopupMenu(const Menu& m, MenuAlign a) override { inner.showPopupMenu(m, a); }
    void setSessionEndReason(const std::string& reason) override {
        inner.setSessionEndReason(reason);
        journal.push_back(reason.empty() ? "reason released" : "reason " + reason);
    }
    sim::SimShell& inner;
    Journal& journal;
};

struct JournalDrives : DriveSystem {
    JournalDrives(sim::SimDrives& d, Journal& j) : inner(d), journal(j) {}
    DriveNaming naming() const override { return inner.naming(); }
    std::string logicalDriveStrings(std::uint32_t n) override {
        journal.push_back("list drives");
        return inner.logicalDriveStrings(n);
    }
    std::uint32_t driveType(const std::string& d) override { return inner.driveType(d); }
    void queryVolume(const std::string& d, VolumeBuffers& b) override { inner.queryVolume(d, b); }
    TrayMove moveTray(const DoorCommand& c) override {
        journal.push_back(std::string(c.open ? "eject " : "close ") + c.drive);
        return inner.moveTray(c);
    }
    bool setMediaLock(const std::string& p, bool prevent, std::string* reason) override {
        journal.push_back(std::string(prevent ? "lock " : "unlock ") + p);
        return inner.setMediaLock(p, prevent, reason);
    }
    DiskSpace diskSpace(const std::string& n) override { return inner.diskSpace(n); }
    std::size_t characterSize(const std::string& t, std::size_t at) const override {
        return inner.characterSize(t, at);
    }
    sim::SimDrives& inner;
    Journal& journal;
};

struct JournalStore : SettingsStore {
    JournalStore(sim::SimStore& s, Journal& j) : inner(s), journal(j) {}
    std::optional<std::string> read(const std::string& a, const std::string& s,
                                    const std::string& k) override {
        journal.push_back("read " + k);
        return inner.read(a, s, k);
    }
    bool write(const std::string& a, const std::string& s, const std::string& k,
               const std::string& v) override {
        journal.push_back("write " + k);
        return inner.write(a, s, k, v);
    }
    std::optional<WriteFailure> lastWriteFailure() const override {
        return inner.lastWriteFailure();
    }
    bool holdsValues(const std::string& a) override { return inner.holdsValues(a); }
    sim::SimStore& inner;
    Journal& journal;
};

// The simulated machine with the journal in front of its shell, drives and store. The core
// is made and started as the ports' main does it (sim::SimMachine::start, on the journal's
// machine); from then on the test holds only its events, and its state to look at.
class Lifecycle : public testing::Test {
protected:
    Lifecycle()
        : shell(sm.shell, journal),
          drives(sm.drives, journal),
          store(sm.store, journal),
          machine{shell, sm.loop, drives, store, sm.startup, sm.launcher, sm.regional, sm.dialogs} {
    }
    ~Lifecycle() override { end(); }

    // The window is made and the port connects to its events; nothing is started yet.
    CoreEvents& connect() { return program.connect(); }
    CoreEvents& start() { return program.start(); }
    // What the core believes, for what no fake shows.
    const MainState& state() const { return program.state(); }
    // The port's main returns: the window goes with it.
    void end() { program.end(); }
    // Index of the first journal line starting with `prefix`, or -1.
    int first(const std::string& prefix) const {
        for (std::size_t k = 0; k < journal.size(); ++k) {
            if (journal[k].rfind(prefix, 0) == 0) return static_cast<int>(k);
        }
        return -1;
    }
    int last(const std::string& prefix) const {
        for (std::size_t k = journal.size(); k-- > 0;) {
            if (journal[k].rfind(prefix, 0) == 0) return static_cast<int>(k);
        }
        return -1;
    }

    sim::SimMachine sm;
    Journal journal;
    JournalShell shell;
    JournalDrives drives;
    JournalStore store;
    Machine machine;
    sim::SimCore program{machine, sm.loop};
};

}  // namespace orv
