// The yardstick for the Linux benchmarks: the smallest Qt tray program, one QSystemTrayIcon
// with one icon. With BARE_SWAP_FRAMES=N it swaps between six prebuilt icons every
// millisecond (BARE_SWAP_MS to change) for N frames after docking and prints the CPU time
// per swap. With BARE_TICK_MS=N an empty timer wakes it every N ms: the floor a program
// that wakes as often as the disc watch pays on this machine, whatever it does then.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}
QIcon Frame(int k) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 200, 210));
    p.drawEllipse(1, 1, 14, 14);
    p.setBrush(Qt::white);
    p.drawPie(1, 1, 14, 14, k * 60 * 16, 30 * 16);
    return QIcon(QPixmap::fromImage(image));
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QSystemTrayIcon tray(Frame(0));
    tray.setToolTip("bare");
    tray.show();
    const int frames = qEnvironmentVariableIntValue("BARE_SWAP_FRAMES");
    QIcon icons[6];
    for (int k = 0; k < 6; ++k) icons[k] = Frame(k);
    QTimer swap;
    int shown = 0;
    double cpuStart = 0;
    QElapsedTimer wall;
    if (frames > 0) {
        QObject::connect(&swap, &QTimer::timeout, [&] {
            if (shown == 0) {
                cpuStart = CpuMs();
                wall.start();
            }
            tray.setIcon(icons[shown % 6]);
            if (++shown == frames) {
                swap.stop();
                const double cpu = CpuMs() - cpuStart;
                std::printf("swaps %d cpu_ms %.2f per_swap_ms %.4f wall_ms %lld\n", frames, cpu,
                            cpu / frames, static_cast<long long>(wall.elapsed()));
                std::fflush(stdout);
                QCoreApplication::quit();
            }
        });
        // The same precise timer as the program measured beside it.
        swap.setTimerType(Qt::PreciseTimer);
        const int every = qEnvironmentVariableIsSet("BARE_SWAP_MS")
                              ? qEnvironmentVariableIntValue("BARE_SWAP_MS")
                              : 1;
        QTimer::singleShot(1500, [&swap, every] { swap.start(every); });
    }
    // A coarse timer, as the program's disc watch is: the wake-up alone, with no work.
    QTimer tick;
    if (const int every = qEnvironmentVariableIntValue("BARE_TICK_MS"); every > 0) {
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.setTimerType(Qt::PreciseTimer);  // as the program's timers are
        tick.start(every);
    }
    return app.exec();
}
