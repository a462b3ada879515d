// A session bus of a test's own: dbus-daemon started beside the test (with the session
// configuration, or a configuration file the test wrote), its address, and its end. The
// test's own connections must be closed before the bus ends.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace orv::lnx::test {

class PrivateBus {
public:
    ~PrivateBus() { stop(); }

    // Starts the daemon and reads its address, the first line it prints; an empty
    // `configFile` takes the ordinary session configuration. Fails the test when it cannot.
    void start(const QString& configFile = {}) {
        const QString config =
            configFile.isEmpty() ? QStringLiteral("--session") : "--config-file=" + configFile;
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted(5000)) << "dbus-daemon is not installed";
        ASSERT_TRUE(QTest::qWaitFor([this] { return daemon_.canReadLine(); }, 10000))
            << "dbus-daemon said no address";
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    const QString& address() const { return address_; }
    void stop() {
        if (daemon_.state() == QProcess::NotRunning) return;
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }

private:
    QProcess daemon_;
    QString address_;
};

}  // namespace orv::lnx::test
