// Captions are UTF-8 from the core; bytes that are not UTF-8 show as Qt's replacement
// character, which is a printable character and passes unchanged.
#include "ports/linux/tray/menu_caption.h"

namespace orv::lnx {

namespace {

QString Blanked(const std::string& caption) {
    QString text = QString::fromStdString(caption);
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    }
    return text;
}

}  // namespace

QString PopupCaption(const std::string& caption) {
    QString text = Blanked(caption);
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

QString HostCaption(const std::string& caption) {
    QString text = Blanked(caption);
    text.replace(QLatin1Char('_'), QLatin1String("__"));
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0) text.insert(amp, QLatin1Char('&'));
    return text;
}

}  // namespace orv::lnx
