// Commands from other processes on Linux: a D-Bus service on the session bus (the name of the
// desktop entry's id, one object, a method per command and a `Locked` property), the
// second start that calls it (`orvane --eject`), and the tray commands of a start with no
// running copy. The core decides; this file only delivers.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <string>

#include "core/seam.h"

namespace orv::lnx {

inline constexpr char kCommandService[] = "example.orvane.Orvane";
inline constexpr char kCommandPath[] = "/example/orvane/Orvane";
inline constexpr char kCommandInterface[] = "example.orvane.Orvane";

// The running copy's side. Usage: `CommandService service(events); service.setLocked(...)`
// for each change; the object and the name go away with it.
class CommandService : public QDBusVirtualObject {
public:
    explicit CommandService(CoreEvents& events,
                            QDBusConnection bus = QDBusConnection::sessionBus());
    ~CommandService() override;
    CommandService(const CommandService&) = delete;
    CommandService& operator=(const CommandService&) = delete;

    // Whether the name is ours on the bus (false without a session bus, or when it is taken).
    bool registered() const { return registered_; }
    // Stops passing commands on (the exit has begun or the core is going).
    void forgetEvents() { events_ = nullptr; }
    // The drives' lock state, told to listeners with PropertiesChanged when it changes.
    void setLocked(bool locked);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void dispatch(const QDBusMessage& message, QDBusConnection connection);

    CoreEvents* events_;
    QDBusConnection bus_;
    bool registered_ = false;
    bool locked_ = false;
};

// A second start with a command: hands it to the running copy and returns the exit status
// (0 when it was taken; else 1, with one line on standard error). Needs a QCoreApplication.
int SendToRunningCopy(const ProgramCommand& command, const std::string& program,
                      QDBusConnection bus = QDBusConnection::sessionBus());

// A start with a command and no running copy, for the commands that act without the program
// (`--eject`, `--close`): moves the tray, waits for an unmount it needed, returns the exit
// status. Needs a QCoreApplication.
int RunWithoutRunningCopy(const ProgramCommand& command, const std::string& program);

}  // namespace orv::lnx
