// Mounting and unmounting through UDisks2 on the system bus, as file managers do: a user
// at the desktop may unmount and mount removable discs there without root. The calls are
// asynchronous (the answer may wait for a password prompt or a slow disc) and their answers
// arrive through the event loop, so the icon keeps spinning. Where UDisks2 does not answer,
// the plain mounter is asked instead. It must outlive the calls it sent.
// Usage: `auto mounter = std::make_shared<UDisksMounter>();`
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ports/linux/drives/mounter.h"

namespace orv::lnx {

class UDisksMounter : public Mounter {
public:
    // `bus` gives the connection to call on, asked afresh each time: the system bus unless
    // a test passes a private one.
    explicit UDisksMounter(std::shared_ptr<Mounter> fallback = std::make_shared<PlainMounter>(),
                           std::function<QDBusConnection()> bus = {});

    void unmount(const std::string& device, UnmountDone done) override;
    void mount(const std::string& device, MountDone done) override;

    // Calls sent and not yet answered.
    int outstanding() const { return *outstanding_; }
    // Dispatches events until every call is answered or `limitMs` has passed: the program's
    // last eject waits here for its unmount before the process ends.
    void settle(int limitMs);

private:
    using Reply = std::function<void(const QDBusMessage&)>;
    void call(const QString& path, const QString& interface, const QString& method,
              const QVariantList& arguments, Reply reply);
    // The block object of `device`, or nullopt when UDisks2 does not know it or is absent.
    void resolve(const std::string& device, std::function<void(std::optional<QString>)> found);

    std::shared_ptr<Mounter> fallback_;
    std::function<QDBusConnection()> bus_;
    std::shared_ptr<int> outstanding_ = std::make_shared<int>(0);
};

}  // namespace orv::lnx
