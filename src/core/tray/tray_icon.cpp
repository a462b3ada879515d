// STUB: placeholder until this concern is written.

#include "core/tray/tray_icon.h"
namespace orv {
std::string TipField(const std::string& t) { return t; }
std::string BalloonTextField(const std::string& t) { return t; }
std::string BalloonTitleField(const std::string& t) { return t; }
TrayRecordBytes EncodeTrayRecord(const TrayIconRecord&) { return {}; }
TrayIconRecord DecodeTrayRecord(const TrayRecordBytes&) { return {}; }
std::string FieldText(const std::string& f) { return f; }
TrayIcon::TrayIcon(TrayShell& shell, const std::int32_t& colour) : shell_(shell), colour_(colour) {}
void TrayIcon::TrayAddIcon(const std::string&) {}
void TrayIcon::TrayUpdateIcon(const std::string&, const Picture&) {}
void TrayIcon::TrayRemoveIcon() {}
void TrayIcon::TrayClearBalloon() {}
void TrayIcon::TrayShowBalloon(const std::string&, const std::string&) {}
void TrayIcon::setIconByColour() {}
void TrayIcon::send(TrayMessage) {}
}
